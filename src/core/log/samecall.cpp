// SPDX-License-Identifier: GPL-3.0-or-later
#include "log/samecall.h"

#include "log/fields.h"

namespace morvel {

std::string CallStem(std::string_view call)
{
    std::string upper = UpperAscii(call);
    const std::size_t slash = upper.find('/');
    if (slash == std::string::npos)
        return upper;
    const std::size_t p = slash + 1; // 1-based position of the '/'
    if (2 * p < upper.size())
        return upper.substr(p);
    return upper.substr(0, slash);
}

bool SameCall(std::string_view a, std::string_view b)
{
    return CallStem(a) == CallStem(b);
}

} // namespace morvel
