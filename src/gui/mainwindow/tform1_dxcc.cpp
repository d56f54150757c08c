// SPDX-License-Identifier: GPL-3.0-or-later
// DXCC and bands: the matrix of the chosen file in a window of its own.

#include "mainwindow/tform1.h"

#include "dxccmatrix.h"
#include "dxccwindow/dxccwindow.h"
#include "filemessages.h"
#include "filenames.h"
#include "widgets/listbox.h"
#include "widgets/showntext.h"
#include "widgets/windowplace.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace morvel {

void TForm1::BtDxccClick()
{
    QString problem;
    std::shared_ptr<const DxccMatrix> matrix = fileMatrix(problem);
    if (!matrix) {
        if (inFileName_.empty())
            Dialogs::instance().message(this, problem);
        else
            Dialogs::instance().errorReport(this, problem);
        return;
    }
    if (!dxccWindow_) {
        dxccWindow_ = new DxccWindow(log_, this);
        dxccWindow_->setEntrySelector([this](std::size_t index) { selectListed(index); });
        if (rememberDxccWindowPlace_)
            RememberWindowPlace(dxccWindow_, this);
    }
    dxccWindow_->setMatrix(std::move(matrix), inFileName_);
    dxccWindow_->show();
    dxccWindow_->raise();
    dxccWindow_->activateWindow();
}

void TForm1::selectListed(std::size_t index)
{
    // The detail panel and the same-station list follow the selection, as
    // after a click; selecting the line that is selected already shows it again.
    const int line = static_cast<int>(index);
    if (ListBox1->itemIndex() == line)
        ListBox1Click();
    else
        ListBox1->setItemIndex(line);
}

std::shared_ptr<const DxccMatrix> TForm1::fileMatrix(QString& problem)
{
    if (inFileName_.empty()) {
        problem = QStringLiteral("No file is chosen: choose one with [filename].");
        return nullptr;
    }
    // The whole file counts, whatever the filters and the list hold. The
    // label dialog asks each time it comes to the front, so the file is read
    // again only when it has changed.
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(inFileName_)));
    if (!fileMatrix_ || fileMatrixName_ != inFileName_ || !file.exists() || fileMatrixSize_ != file.size()
        || fileMatrixModified_ != file.lastModified()) {
        fileMatrix_.reset();
        auto matrix = std::make_shared<DxccMatrix>();
        const ReadResult read = ReadDxccMatrix(inFileName_, *matrix);
        if (!read.ok()) {
            problem = ReadErrorText(inFileName_, read);
            return nullptr;
        }
        fileMatrix_ = std::move(matrix);
        fileMatrixName_ = inFileName_;
        fileMatrixSize_ = file.size();
        fileMatrixModified_ = file.lastModified();
    }
    return fileMatrix_;
}

NeededSlots TForm1::neededSlots()
{
    NeededSlots needed;
    // The DXCC window's view once it has been opened; the award's until then.
    if (dxccWindow_)
        needed.view = dxccWindow_->view();
    needed.matrix = fileMatrix(needed.problem);
    return needed;
}

void TForm1::listChanged()
{
    if (dxccWindow_)
        dxccWindow_->listChanged();
}

} // namespace morvel
