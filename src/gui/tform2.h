#pragma once
// The QSL window: address label, QSL card text and eQSL upload lines for one
// QSO handed over by the main window.

#include <QWidget>

#include <string>

namespace morvel {

class TForm2 : public QWidget {
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Puts one QSO (a record text or a whole log entry) into the window.
    void FillQslWindow(const std::string& record);
    // Shows the window, not modally, and brings it to the front.
    void showWindow();

private:
    std::string currentQso_;
};

} // namespace morvel
