#include "endonsignal.h"
#include "tform1.h"
#include "tform2.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvel"));
    morvel::EndOnSignals(app);

    morvel::TForm1 form1;
    // Created right after the main window and kept hidden until a QSO is handed over.
    morvel::TForm2 form2;
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    form1.setQslWindow(&form2);
    form1.show();
    return morvel::EndRequested() ? 0 : app.exec();
}
