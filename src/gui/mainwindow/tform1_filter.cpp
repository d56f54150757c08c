// SPDX-License-Identifier: GPL-3.0-or-later
// Selection: the filter controls arm the read; their settings feed the record filter.

#include "mainwindow/tform1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace morvel {

namespace {

FlagWanted Wanted(const QRadioButton* no, const QRadioButton* yes)
{
    if (no->isChecked())
        return FlagWanted::N;
    if (yes->isChecked())
        return FlagWanted::Y;
    return FlagWanted::Any;
}

std::string Bytes(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

void TForm1::FilterChange()
{
    if (Lbok1->text() == QLatin1String("ok")) {
        BtRead->setEnabled(true);
        readArmed_ = true;
    }
}

void TForm1::FilterKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        BtRead->setEnabled(true);
        readArmed_ = true;
    }
}

FilterSettings TForm1::currentFilter() const
{
    FilterSettings s;
    auto wanted = [this](std::size_t group) { return Wanted(groups_[group].no, groups_[group].yes); };
    s.lotwQslRcvd = wanted(0);
    s.eqslQslSent = wanted(1);
    s.eqslQslRcvd = wanted(2);
    s.qslSent = wanted(3);
    s.qslRcvd = wanted(4);
    s.mode = Bytes(EdFmode);
    s.band = Bytes(EdFband);
    s.cont = Bytes(EdFcont);
    s.dxcc = Bytes(EdFDXCC);
    s.from = Bytes(EdFvon);
    s.until = Bytes(EdFtil);
    return s;
}

} // namespace morvel
