#include "tform2.h"

namespace morvel {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("address label + eQSL"));
}

TForm2::~TForm2() = default;

void TForm2::FillQslWindow(const std::string& record)
{
    currentQso_ = record;
}

void TForm2::showWindow()
{
    show();
    raise();
    activateWindow();
}

} // namespace morvel
