// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window under test, with its dialogs answered by FakeDialogs.

#include "controls.h"
#include "fakedialogs.h"
#include "log/fields.h"
#include "logbook.h"
#include "mainwindow/entrymodels.h"
#include "mainwindow/tform1.h"
#include "qsos.h"
#include "testhelpers.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace morvel::test {

// Makes the logbook's main list hold exactly these records as log entries,
// in this order (each must be dated no earlier than the one before), as a
// read would list them, and tells the windows that show it.
inline void List(Logbook& logbook, const QList<QByteArray>& records)
{
    LogList& list = logbook.list();
    list.clear();
    std::int64_t number = 1;
    for (const QByteArray& record : records) {
        const std::string text = record.toStdString();
        const std::int32_t key = RecordSummary(text).key();
        list.insert(BuildDisplayPrefix(text, ++number, list.notSimplyAppended(key)), text, key);
    }
    logbook.listHasChanged();
}

struct Form1Fixture {
    FakeDialogs dialogs;
    Logbook logbook;
    TForm1 form{logbook};

    template <typename T>
    T* get(const char* name) const
    {
        return child<T>(&form, name);
    }
    QString text(const char* name) const
    {
        if (auto* label = form.findChild<QLabel*>(QLatin1String(name)))
            return label->text();
        return get<QLineEdit>(name)->text();
    }
    bool enabled(const char* name) const { return get<QWidget>(name)->isEnabled(); }
    void click(const char* name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }

    void chooseFile(const QString& path)
    {
        dialogs.openNames.push_back(path);
        click("BtInFileName");
    }
    void readFile(const QString& path)
    {
        chooseFile(path);
        click("BtRead");
    }

    QListView* list(const char* name = "ListBox1") const { return get<QListView>(name); }
    QList<QByteArray> entries(const char* name = "ListBox1") const
    {
        QList<QByteArray> result;
        const QAbstractItemModel* model = list(name)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->index(row, 0).data(EntryRole).toByteArray();
        return result;
    }
    // Field values of the listed entries, in list order.
    QList<QByteArray> column(const char* tag, const char* name = "ListBox1") const
    {
        QList<QByteArray> values;
        for (const QByteArray& e : entries(name))
            values << QByteArray::fromStdString(FieldValue(e.toStdString(), tag));
        return values;
    }
    int selectedRow(const char* name = "ListBox1") const
    {
        const QModelIndexList rows = list(name)->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.constFirst().row();
    }
    void clickRow(int row, const char* name = "ListBox1", Qt::MouseButton button = Qt::LeftButton)
    {
        QListView* view = list(name);
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), button, {}, view->visualRect(index).center());
    }
};

} // namespace morvel::test
