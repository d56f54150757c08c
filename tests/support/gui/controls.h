// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of a window under test.

#include <QWidget>

namespace morvel::test {

// The control of the window with that objectName; a name the window lacks
// ends the test run, as no test can go on without its control.
template <typename T>
T* child(const QWidget* window, const char* name)
{
    T* control = window->findChild<T*>(QLatin1String(name));
    if (!control)
        qFatal("%s has no control %s", qPrintable(window->objectName()), name);
    return control;
}

} // namespace morvel::test
