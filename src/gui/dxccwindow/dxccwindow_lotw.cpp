// SPDX-License-Identifier: GPL-3.0-or-later
// The DXCC window's LoTW report: its counts, its choice, and the list of the
// confirmations that confirm no single QSO.
#include "dxccwindow/dxccwindow.h"

#include "logbook.h"
#include "utils/filemessages.h"
#include "utils/showntext.h"
#include "widgets/controls.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvel {

void DxccWindow::showLotw()
{
    const LotwMatch* match = logbook_.lotwMatch();
    const std::string& path = logbook_.lotwReportPath();
    BtDxccUnmatched->setEnabled(match && !match->unmatched.empty());
    if (path.empty())
        LbDxccLotw->setText(QStringLiteral("No LoTW report chosen."));
    else if (!match)
        LbDxccLotw->setText(logbook_.lotwProblem());
    else
        LbDxccLotw->setText(ShownText(LotwCountsText(*match)));
    LbDxccLotw->setToolTip(path.empty() ? QString() : ShownPath(path));
}

void DxccWindow::BtDxccLotwClick()
{
    if (!logbook_.lotwReportPath().empty())
        lotwDialog_.startFolder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(logbook_.lotwReportPath()))).absolutePath();
    const QString name = Dialogs::instance().openFileName(this, lotwDialog_);
    if (name.isEmpty())
        return;
    const QString refused = logbook_.chooseLotwReport(QFile::encodeName(name).toStdString());
    if (!refused.isEmpty())
        Dialogs::instance().errorReport(this, refused);
}

void DxccWindow::BtDxccUnmatchedClick()
{
    const LotwMatch* match = logbook_.lotwMatch();
    if (!match)
        return;
    delete unmatched_;
    auto* window = new QWidget(this, Qt::Window);
    unmatched_ = window;
    window->setObjectName(QStringLiteral("LotwUnmatched"));
    window->setWindowTitle(QStringLiteral("LoTW confirmations without a single QSO"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* table = Named<QTableWidget>(window, "TvLotwUnmatched");
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels({QStringLiteral("call"), QStringLiteral("date"), QStringLiteral("UTC"),
                                      QStringLiteral("band"), QStringLiteral("mode"), QStringLiteral("why")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setRowCount(static_cast<int>(match->unmatched.size()));
    const std::vector<LotwRecord>& records = logbook_.lotwRecords();
    for (int row = 0; row < table->rowCount(); ++row) {
        const LotwUnmatched& unmatched = match->unmatched[static_cast<std::size_t>(row)];
        const LotwRecord& record = records[unmatched.record];
        const QString cells[] = {ShownText(record.call), ShownText(record.date), ShownText(record.time),
                                 ShownText(record.band), ShownText(record.mode), ShownText(LotwUnmatchedText(unmatched, records, *logbook_.qsoDigest()))};
        for (int column = 0; column < 6; ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* save = Named<QPushButton>(window, "BtLotwUnmatchedAdif");
    save->setText(QStringLiteral("save as ADIF\u2026"));
    save->setToolTip(QStringLiteral("Writes these records, as the report holds them, for your logger"));
    connect(save, &QPushButton::clicked, window, [this, window] {
        RunGuarded(window, [this, window] {
            const LotwMatch* now = logbook_.lotwMatch();
            if (!now)
                return;
            SaveAs(window, unmatchedDialog_, fileName_, LotwUnmatchedAdif(logbook_.lotwRecords(), *now));
        });
    });
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(table, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    layout->addLayout(buttons);
    window->resize(560, 300);
    window->show();
}

} // namespace morvel
