// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a start on Windows needs beyond Qt; nothing on other systems, whose
// packages bring the fonts and whose programs always have their terminal.

namespace morvel {

#ifdef _WIN32
// Text is measured and drawn by Qt's FreeType engine rather than by GDI,
// unless a platform was chosen (-platform, QT_QPA_PLATFORM): each label
// takes the largest size at which its text fits, and FreeType measures as
// on Linux, so that a sheet comes out the same on both systems. Called
// before the application object is made.
void UseFreeTypeFonts(int argc, char* argv[]);
// morvel.exe is a program of the desktop, without a console of its own: the
// answers to --help and --version go to the console it was started from.
void AnswerInParentConsole();
// The fonts that the labels ask for (DejaVu Sans and Sans Mono), which the
// installer puts in the program's folder "fonts" rather than the system's.
void AddShippedFonts();
#else
inline void UseFreeTypeFonts(int, char*[]) {}
inline void AnswerInParentConsole() {}
inline void AddShippedFonts() {}
#endif

} // namespace morvel
