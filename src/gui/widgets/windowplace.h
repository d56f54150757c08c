// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window that keeps its size and place between runs. They are kept with
// QSettings (~/.config/Morvel/Morvel.conf on Linux, under "windows/" and the
// window's objectName) whenever the shown window moves, is resized or is
// hidden, and given back before it is shown again, within the window's own
// size limits and on a screen that is there. Until a place is kept, a window
// given a neighbour opens beside it (to its right, else to its left, else as
// far right as the screen allows), so that it does not cover the neighbour.
// Where the platform places the windows itself (Wayland), it has its way.

class QWidget;

namespace morvel {

// One call, before the window is first shown; the window owns what it makes.
void RememberWindowPlace(QWidget* window, const QWidget* neighbour = nullptr);

} // namespace morvel
