// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names between the dialogs and the files. A name on disk is bytes; Qt
// hands names over as text decoded from UTF-8, so a name that is not UTF-8
// comes back with U+FFFD in place of its odd bytes and no longer names its
// file. The program keeps names as bytes and finds those bytes again here.

#include <QString>

#include <string>

namespace morvel {

// The bytes of a name that a dialog or the command line gave as text. Each
// part of the path that holds U+FFFD and does not name an entry of its folder
// as it stands takes the bytes of the one entry there that reads as that
// part; with none or several, the part stays as it is (and will not open).
std::string FileNameBytes(const QString& name);

} // namespace morvel
