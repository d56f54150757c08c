// SPDX-License-Identifier: GPL-3.0-or-later
// Selection: the filter controls arm the read; their settings feed the record filter.

#include "mainwindow/tform1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvel {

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

} // namespace morvel
