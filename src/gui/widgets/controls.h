// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1String>
#include <QRect>
#include <QWidget>

namespace morvel {

// A control with its form name as objectName, for a window that lays out
// its controls.
template <typename Widget>
Widget* Named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A control with its form name as objectName, at its place in the form.
template <typename Widget>
Widget* Make(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* widget = Named<Widget>(parent, name);
    widget->setGeometry(geometry);
    return widget;
}

} // namespace morvel
