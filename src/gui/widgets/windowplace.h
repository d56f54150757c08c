// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window that keeps its size and place between runs. They are kept with
// QSettings (~/.config/Morvel/Morvel.conf on Linux, under "windows/" and the
// window's objectName) whenever the shown window moves, is resized or is
// hidden, and given back before it is shown again, within the window's own
// size limits and on a screen that is there. Places are the frame's, the
// title bar and borders that the window manager draws around the window.
// Until a place is kept, the window without a neighbour (the main window)
// opens in the screen's top left corner, and every other window where its
// frame covers none of the program's windows that are open, as far as the
// screen allows, else where it covers the least, beside its neighbour where
// it can; its title bar stays on the screen. Where the platform places the
// windows itself (Wayland), it has its way.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace morvel {

// One call, before the window is first shown; the window owns what it makes.
void RememberWindowPlace(QWidget* window, const QWidget* neighbour = nullptr);

// Where a window of the outer size (frame included) opens on the screen
// among the open windows (their frames): the place inside the screen, as
// far as the window fits, that covers the least of them. The candidates, in
// the order that breaks ties: right of the neighbour, left of it, below it,
// above it, the same beside each other window, the screen's corners, then
// every place where an edge of the window meets an edge of the screen or of
// another window.
QPoint FreePlace(const QSize& outer, const QRect& screen, const QList<QRect>& open, const QRect& neighbour);

} // namespace morvel
