// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A QSL window under test on a settings file in the working folder, holding
// a QSO, with its dialogs answered by FakeDialogs.

#include "fakedialogs.h"
#include "qslwindow/tform2.h"
#include "testhelpers.h"

#include <QTest>

#include <memory>

namespace morvel::test {

// Settings as a user keeps them; line 3 is the base of the eQSL message.
inline const QByteArray kQslSettings = "N0CALL QSL confirmation to radio\r\n"
                                       "RIG: test rig\r\n"
                                       "Tnx fer the kind QSO, 73\r\n"
                                       "unused\r\n"
                                       "N1ME\r\n"
                                       "secret\r\n"
                                       "Springfield\r\n";

// The QSO of the card and eQSL examples.
inline QByteArray ExampleQso()
{
    return Field("call", "N0CALL") + Field("qso_date", "20201017") + Field("time_on", "1234")
        + Field("time_off", "1236") + Field("mode", "JT65B") + Field("band", "20m") + Field("freq", "14.076")
        + Field("rst_sent", "-12") + Field("tx_pwr", "50") + Field("name", "Ann Example") + Field("qth", "Springfield")
        + Field("country", "Utopia") + Field("email", "n0call@example.org") + "<eor>";
}

struct QslFixture {
    FakeDialogs dialogs;
    std::unique_ptr<TForm2> form;

    // Writes the settings file, makes the window and shows it, then hands it
    // the QSO unless record is empty. False when the window does not come up.
    bool open(const QByteArray& settings = kQslSettings, const QByteArray& record = ExampleQso())
    {
        if (!WriteAll(QString::fromLatin1(kQslDefaultsFile), settings))
            return false;
        form = std::make_unique<TForm2>();
        form->showWindow();
        if (!QTest::qWaitForWindowExposed(form.get()) || !QTest::qWaitForWindowActive(form.get()))
            return false;
        if (!record.isEmpty())
            form->FillQslWindow(record.toStdString());
        return true;
    }

    template <typename T>
    T* get(const char* name) const
    {
        return child<T>(form.get(), name);
    }
    void click(const char* name) { QTest::mouseClick(get<QWidget>(name), Qt::LeftButton); }
};

} // namespace morvel::test
