// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace morvel {

class TForm1;
class TForm2;

// The program's windows keep their sizes and places between runs. The first
// time, the QSL window opens beside the main window and the label dialog
// beside the QSL window, so that neither covers the list it serves.
void RememberWindowPlaces(TForm1& form1, TForm2& form2);

} // namespace morvel
