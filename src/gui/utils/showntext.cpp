// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils/showntext.h"

#include "base/utf8.h"

namespace morvel {

QString ShownText(std::string_view bytes)
{
    std::size_t complete = 0;
    if (IsUtf8UpToCut(bytes, complete))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(complete));
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace morvel
