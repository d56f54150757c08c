// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the program's windows as a user would, on a real download, and
// writes what they write: the listed QSOs as ADIF (write.ADI) and the QSO
// labels as a PDF (QSL window, lbl, PDF…). scripts/windows.sh runs it on
// Linux and under Wine and compares the two: the ADIF byte for byte, the PDF
// by the words and their places.
//
// Usage: morvel_exports DOWNLOAD.adi OUTPUT_FOLDER
// Writes OUTPUT_FOLDER/selected.adi and OUTPUT_FOLDER/labels.pdf; settings
// and the QSL window's files go to a folder of its own, removed at the end.

#include "utils/dialogs.h"
#include "utils/filenames.h"
#include "logbook.h"
#include "labels/labeldialog.h"
#include "mainwindow/tform1.h"
#include "qslwindow/tform2.h"
#include "widgets/listbox.h"
#include "windowsstart.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

using namespace morvel;

namespace {

// Answers every dialog at once: the file to read, the names to save under,
// No to every question; messages go to standard error.
class ScriptedDialogs final : public Dialogs {
public:
    ScriptedDialogs(QString download, QDir output) : download_(std::move(download)), output_(std::move(output)) {}

    QString openFileName(QWidget*, const FileDialogOptions&) override { return download_; }
    QString saveFileName(QWidget*, const FileDialogOptions& options) override
    {
        const QString name = options.defaultSuffix == QLatin1String("pdf") ? QStringLiteral("labels.pdf")
                                                                           : QStringLiteral("selected.adi");
        saved << name;
        return output_.filePath(name);
    }
    void message(QWidget*, const QString& text) override { print(text); }
    bool askYesNo(QWidget*, const QString&, const QString& text) override
    {
        print(text);
        return false;
    }
    QString askPassword(QWidget*, const QString&, const QString&) override { return {}; }
    void errorReport(QWidget*, const QString& text) override
    {
        print(text);
        failed = true;
    }
    bool printWithPreview(QWidget*, QPrinter&, const std::function<void(QPrinter*)>&) override { return false; }

    QStringList saved;
    bool failed = false;

private:
    static void print(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }

    QString download_;
    QDir output_;
};

bool Click(QWidget& window, const char* name)
{
    auto* button = window.findChild<QPushButton*>(QLatin1String(name));
    if (!button) {
        std::fprintf(stderr, "no button %s in %s\n", name, qPrintable(window.objectName()));
        return false;
    }
    button->click();
    QApplication::processEvents();
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // The program's own choices of the platform: text measured as morvel.exe
    // measures it.
    UseFreeTypeFonts(argc, argv);
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DOWNLOAD.adi OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    AddShippedFonts();
    const QString download = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QDir output(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    QTemporaryDir work;
    if (!work.isValid() || !output.exists()) {
        std::fprintf(stderr, "no folder to work in\n");
        return 1;
    }
    // The settings of this run alone, the same on every system: the label
    // dialog starts from its defaults.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, work.path());
    ScriptedDialogs dialogs(download, output);
    Dialogs::setInstance(&dialogs);

    bool done = false;
    {
        Logbook logbook(FileNameBytes(work.path()));
        TForm1 form1(logbook);
        TForm2 form2(logbook);
        form1.setQslWindow(&form2);
        form1.show();
        done = Click(form1, "BtInFileName") && Click(form1, "BtRead") && logbook.list().size() > 0
            && Click(form1, "BtFwrite");
        if (done) {
            form1.findChild<ListBox*>(QStringLiteral("ListBox1"))->setItemIndex(0);
            done = Click(form1, "BtDetail") && Click(form2, "BtLabels");
        }
        auto* labels = form2.findChild<LabelDialog*>();
        done = done && labels && Click(*labels, "BtPdf");
        std::fprintf(stderr, "%zu QSOs read; written: %s\n", logbook.list().size(),
                     qPrintable(dialogs.saved.join(QStringLiteral(", "))));
    }
    Dialogs::setInstance(nullptr);
    return done && !dialogs.failed && dialogs.saved.size() == 2 ? 0 : 1;
}
