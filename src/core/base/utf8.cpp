// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/utf8.h"

namespace morvel {

namespace {

// What a lead byte announces: the character's length and the range of its
// second byte (narrower than 80..BF where overlong forms, surrogates or
// values above U+10FFFF would begin). Length 0: no lead byte.
struct Lead {
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Lead LeadOf(unsigned char c)
{
    if (c < 0x80)
        return {1, 0, 0};
    if (c >= 0xC2 && c <= 0xDF)
        return {2};
    if (c >= 0xE0 && c <= 0xEF)
        return {3, static_cast<unsigned char>(c == 0xE0 ? 0xA0 : 0x80), static_cast<unsigned char>(c == 0xED ? 0x9F : 0xBF)};
    if (c >= 0xF0 && c <= 0xF4)
        return {4, static_cast<unsigned char>(c == 0xF0 ? 0x90 : 0x80), static_cast<unsigned char>(c == 0xF4 ? 0x8F : 0xBF)};
    return {};
}

// How many of the bytes from at on, up to the announced length, fit the
// character that lead announces.
std::size_t FittingBytes(std::string_view text, std::size_t at, const Lead& lead)
{
    std::size_t i = 1;
    for (; i < lead.length && at + i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[at + i]);
        const bool fits = i == 1 ? c >= lead.low && c <= lead.high : (c & 0xC0) == 0x80;
        if (!fits)
            break;
    }
    return i;
}

} // namespace

std::size_t Utf8CharLength(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    const Lead lead = LeadOf(static_cast<unsigned char>(text[at]));
    if (lead.length == 0)
        return 0;
    return FittingBytes(text, at, lead) == lead.length ? lead.length : 0;
}

bool IsUtf8UpToCut(std::string_view text, std::size_t& complete)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8CharLength(text, at);
        if (length == 0)
            break;
        at += length;
    }
    complete = at;
    if (at == text.size())
        return true;
    // What is left must be the start of one character that the cut ended.
    const Lead lead = LeadOf(static_cast<unsigned char>(text[at]));
    const std::size_t left = text.size() - at;
    return lead.length > left && FittingBytes(text, at, lead) == left;
}

} // namespace morvel
