// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/dialogs.h"

#include "utils/filemessages.h"
#include "utils/filenames.h"
#include "utils/startfolders.h"

#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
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
        // Qt orders buttons of different roles by the platform's habit; two
        // buttons of one role keep the order in which they were added.
        QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::ActionRole);
        QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::ActionRole);
        box.setDefaultButton(no);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }

    QString askPassword(QWidget* parent, const QString& title, const QString& text) override
    {
        bool ok = false;
        const QString password = QInputDialog::getText(parent, title, text, QLineEdit::Password, QString(), &ok);
        return ok ? password : QString();
    }

    void errorReport(QWidget* parent, const QString& text) override
    {
        QMessageBox::critical(parent, programName(), text);
    }

    bool printWithPreview(QWidget* parent, QPrinter& printer, const std::function<void(QPrinter*)>& paint) override
    {
        // The preview's print button opens the system's print dialog.
        QPrintPreviewDialog dialog(&printer, parent);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        return dialog.exec() == QDialog::Accepted;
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

Dialogs& Dialogs::standard()
{
    static StandardDialogs dialogs;
    return dialogs;
}

Dialogs& Dialogs::instance()
{
    return g_override ? *g_override : standard();
}

void Dialogs::setInstance(Dialogs* dialogs)
{
    g_override = dialogs;
}

SavedAs SaveAs(QWidget* parent, FileDialogOptions& dialog, const std::string& inputFile,
               const std::function<void(const ByteSink&)>& produce, const SaveOptions& options,
               const std::function<void()>& undo)
{
    SavedAs saved;
    dialog.startFolder = SaveDialogFolder(inputFile);
    saved.name = Dialogs::instance().saveFileName(parent, dialog);
    if (saved.name.isEmpty())
        return saved;
    saved.path = FileNameBytes(saved.name);
    try {
        saved.result = SaveFile(saved.path, produce, options);
    } catch (...) {
        if (undo)
            undo();
        throw;
    }
    if (!saved.result.ok()) {
        // The next dialog offers the same place to try again.
        dialog.selectFile = saved.name;
        if (undo)
            undo();
        Dialogs::instance().errorReport(parent, SaveErrorText(saved.path, saved.result));
        return saved;
    }
    // The name is offered again, in the folder where the next dialog starts.
    dialog.selectFile = QFileInfo(saved.name).fileName();
    RememberSavedFile(saved.name);
    return saved;
}

SavedAs SaveAs(QWidget* parent, FileDialogOptions& dialog, const std::string& inputFile, std::string_view bytes,
               const SaveOptions& options)
{
    return SaveAs(parent, dialog, inputFile, [bytes](const ByteSink& put) { put(bytes); }, options);
}

} // namespace morvel
