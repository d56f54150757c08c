#include "dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace morvel {

namespace {

class StandardDialogs final : public Dialogs {
public:
    QString openFileName(QWidget* parent, const FileDialogOptions& options) override
    {
        QFileDialog dialog(parent, options.title);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // The name is taken as typed; the read command finds out whether it opens.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setViewMode(QFileDialog::Detail);
        return run(dialog, options);
    }

    QString saveFileName(QWidget* parent, const FileDialogOptions& options) override
    {
        QFileDialog dialog(parent, options.title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        return run(dialog, options);
    }

    void message(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(parent, programName(), text);
    }

    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
        QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }

    void errorReport(QWidget* parent, const QString& text) override
    {
        QMessageBox::critical(parent, programName(), text);
    }

private:
    static QString programName() { return QStringLiteral("Morvel"); }

    static QString run(QFileDialog& dialog, const FileDialogOptions& options)
    {
        if (!options.nameFilter.isEmpty())
            dialog.setNameFilter(options.nameFilter);
        if (!options.defaultSuffix.isEmpty())
            dialog.setDefaultSuffix(options.defaultSuffix);
        if (!options.startFolder.isEmpty())
            dialog.setDirectory(options.startFolder);
        if (!options.selectFile.isEmpty())
            dialog.selectFile(options.selectFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

Dialogs* g_override = nullptr;

} // namespace

Dialogs& Dialogs::instance()
{
    static StandardDialogs standard;
    return g_override ? *g_override : standard;
}

void Dialogs::setInstance(Dialogs* dialogs)
{
    g_override = dialogs;
}

} // namespace morvel
