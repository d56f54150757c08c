// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding single bytes in record texts sixteen at a time.
//
// A record of a download is some 700 bytes in 30 short fields, and the read
// looks for a few bytes ('<', ':') in every one of them. A library search
// called once for each field costs more in the call than in the search; these
// loops stay inline and look at a whole block of bytes in one step.

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morvel {

// Calls visit(at) for each byte c in [begin, end), in order, until visit
// returns false. Reads nothing outside the range.
template <typename Visit>
void ForEachByte(const char* begin, const char* end, char c, Visit visit)
{
    const char* p = begin;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
        while (hits != 0) {
            if (!visit(p + __builtin_ctz(hits)))
                return;
            hits &= hits - 1;
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == c && !visit(p))
            return;
    }
}

// The first byte c in [begin, end), or end.
inline const char* FindByte(const char* begin, const char* end, char c)
{
    const char* found = end;
    ForEachByte(begin, end, c, [&](const char* at) {
        found = at;
        return false;
    });
    return found;
}

} // namespace morvel
