// SPDX-License-Identifier: GPL-3.0-or-later
// A station's wish from its qsl_via text, against what the rule promises to
// ignore: the letter case, blanks (how many, and at either end), other
// punctuation in place of a blank, one phrase-ending mark for another,
// "BURO" for "BUREAU" as a word, and apostrophes ("DON'T" as "DONT").
//
// Input: the qsl_via text.

#include "qsl/cardwish.h"
#include "plain.h"

namespace {

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return lower;
}

std::string ReplaceBytes(std::string_view text, char from, std::string_view to)
{
    std::string result;
    for (char c : text) {
        if (c == from)
            result += to;
        else
            result += c;
    }
    return result;
}

// Bytes that stand inside a word, or join its pieces (apostrophes).
bool InWordOrApostrophe(char c)
{
    return plain::IsLetter(c) || plain::IsDigit(c) || static_cast<unsigned char>(c) >= 0x80 || c == '\'';
}

// Each word BURO, in any letter case, as BUREAU.
std::string BureauSpelledOut(std::string_view text)
{
    const std::string upper = plain::Upper(text);
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        const bool word = upper.compare(at, 4, "BURO") == 0 && (at == 0 || !InWordOrApostrophe(text[at - 1]))
            && (at + 4 == text.size() || !InWordOrApostrophe(text[at + 4]));
        if (word) {
            result += "BUREAU";
            at += 4;
        } else {
            result += text[at++];
        }
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const morvel::CardWish wish = morvel::CardWishOf(text);

    FUZZ_CHECK(morvel::CardWishOf(plain::Upper(text)) == wish);
    FUZZ_CHECK(morvel::CardWishOf(Lower(text)) == wish);
    FUZZ_CHECK(morvel::CardWishOf("  " + std::string(text) + " \t") == wish);
    FUZZ_CHECK(morvel::CardWishOf(ReplaceBytes(text, ' ', "   ")) == wish);
    FUZZ_CHECK(morvel::CardWishOf(ReplaceBytes(text, ' ', "/")) == wish);
    FUZZ_CHECK(morvel::CardWishOf(ReplaceBytes(text, ';', ",")) == wish);
    FUZZ_CHECK(morvel::CardWishOf(BureauSpelledOut(text)) == wish);
    // Without '-', '.' or a byte above ASCII, no apostrophe can split or join
    // "E-QSL", "EQSL.CC" or the typographic apostrophe's three bytes.
    bool ascii = true;
    for (const char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii && text.find_first_of("-.") == std::string_view::npos)
        FUZZ_CHECK(morvel::CardWishOf(ReplaceBytes(text, '\'', "")) == wish);
    return 0;
}
