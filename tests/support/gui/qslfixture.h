// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A QSL window under test on a settings file in the working folder, holding
// a QSO, with its dialogs answered by FakeDialogs.

#include "controls.h"
#include "fakedialogs.h"
#include "logbook.h"
#include "mainwindow/tform1.h"
#include "qslwindow/tform2.h"
#include "qsos.h"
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

// The program's two windows over one logbook, as main() makes them. The end
// of the run is the main window closing, which saves the QSL window's
// settings; it comes with the end of the object at the latest.
struct QslProgram {
    explicit QslProgram(std::string folder = {}) : logbook(std::move(folder)) { main.setQslWindow(&qsl); }
    ~QslProgram() { end(); }
    void end() { main.close(); }

    Logbook logbook;
    TForm1 main{logbook};
    TForm2 qsl{logbook};
};

struct QslFixture {
    FakeDialogs dialogs;
    std::unique_ptr<QslProgram> program;
    TForm2* form = nullptr;

    // Writes the settings file, makes the window and shows it, then hands it
    // the QSO unless record is empty. False when the window does not come up.
    bool open(const QByteArray& settings = kQslSettings, const QByteArray& record = EqslExampleQso())
    {
        if (!WriteAll(QString::fromLatin1(kQslDefaultsFile), settings))
            return false;
        program = std::make_unique<QslProgram>();
        form = &program->qsl;
        form->showWindow();
        if (!QTest::qWaitForWindowExposed(form) || !QTest::qWaitForWindowActive(form))
            return false;
        if (!record.isEmpty())
            form->FillQslWindow(record.toStdString());
        return true;
    }

    template <typename T>
    T* get(const char* name) const
    {
        return child<T>(form, name);
    }
    void click(const char* name) { QTest::mouseClick(get<QWidget>(name), Qt::LeftButton); }
};

} // namespace morvel::test
