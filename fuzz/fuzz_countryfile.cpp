// SPDX-License-Identifier: GPL-3.0-or-later
// The country file (cty.csv): the calls it places against a plain lookup
// over the file's own prefixes and exact calls, in the file's order (an
// exact call first, else the longest prefix, the first line that names it),
// and what any answer must be: an entry of the file, its entity of the same
// DXCC number, the same whatever the letter case and the blanks around it.
//
// Input: the file's bytes, then optionally a NUL byte and calls one a line;
// the calls made of every line's prefixes and exact calls are looked up too.

#include "awards/countryfile.h"
#include "plain.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

struct PlainToken {
    std::string key;
    bool exact = false;
    std::size_t entry = 0; // index among the lines taken
};

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The prefixes and exact calls of every line the file takes, in its order.
// Whether a line is taken is asked of the line alone.
std::vector<PlainToken> PlainTokens(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::vector<PlainToken> tokens;
    std::size_t taken = 0;
    std::size_t from = 0;
    while (from <= bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = Trim(bytes.substr(from, end - from));
        from = end + 1;
        if (line.empty())
            continue;
        morvel::CountryFile alone;
        alone.parse(line);
        if (alone.entries().size() != 1)
            continue;
        std::string_view list = line;
        for (int comma = 0; comma < 9; ++comma)
            list = list.substr(list.find(',') + 1);
        list = Trim(list);
        list = list.substr(0, list.find(';'));
        std::size_t at = 0;
        while (at <= list.size()) {
            std::size_t blank = list.find(' ', at);
            if (blank == std::string_view::npos)
                blank = list.size();
            std::string_view token = list.substr(at, blank - at);
            at = blank + 1;
            PlainToken plainToken;
            plainToken.exact = !token.empty() && token.front() == '=';
            if (plainToken.exact)
                token.remove_prefix(1);
            plainToken.key = plain::Upper(token.substr(0, token.find_first_of("([<{~")));
            plainToken.entry = taken;
            if (!plainToken.key.empty())
                tokens.push_back(plainToken);
        }
        ++taken;
    }
    return tokens;
}

// The line of a call without '/': the first exact call equal to it, else of
// the longest prefix the first one; npos for none.
std::size_t PlainEntry(const std::vector<PlainToken>& tokens, const std::string& call)
{
    for (const PlainToken& token : tokens) {
        if (token.exact && token.key == call)
            return token.entry;
    }
    for (std::size_t length = call.size(); length > 0; --length) {
        for (const PlainToken& token : tokens) {
            if (!token.exact && token.key == call.substr(0, length))
                return token.entry;
        }
    }
    return std::string::npos;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return lower;
}

bool Same(const morvel::CallCountry& a, const morvel::CallCountry& b)
{
    return a.entity == b.entity && a.entry == b.entry && a.located == b.located && a.cqZone == b.cqZone
        && a.ituZone == b.ituZone && a.continent == b.continent;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view bytes = input.substr(0, nul);
    morvel::CountryFile file;
    file.parse(bytes);
    const std::vector<morvel::CountryEntry>& entries = file.entries();
    const std::vector<PlainToken> tokens = PlainTokens(bytes);
    FUZZ_CHECK(tokens.empty() || tokens.back().entry < entries.size());

    std::vector<std::string> calls;
    if (nul != std::string_view::npos) {
        std::string_view rest = input.substr(nul + 1);
        while (!rest.empty() && calls.size() < 200) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            calls.emplace_back(rest.substr(0, end));
            rest.remove_prefix(std::min(rest.size(), end + 1));
        }
    }
    for (std::size_t i = 0; i < tokens.size() && i < 200; ++i) {
        calls.push_back(tokens[i].key);
        calls.push_back(tokens[i].key + "7QQ");
        calls.push_back("DL/" + tokens[i].key + "1A/P");
    }

    for (const std::string& call : calls) {
        const morvel::CallCountry country = file.find(call);
        FUZZ_CHECK(!country.entity == !country.entry);
        if (country) {
            FUZZ_CHECK(country.entry >= entries.data() && country.entry < entries.data() + entries.size());
            FUZZ_CHECK(country.entity->dxcc == country.entry->dxcc);
            FUZZ_CHECK(file.entity(country.dxcc()) == country.entity || country.entity == country.entry);
            FUZZ_CHECK(!country.located.empty());
            FUZZ_CHECK(country.cqZone >= 0 && country.cqZone <= 127 && country.ituZone >= 0 && country.ituZone <= 127);
        }
        FUZZ_CHECK(Same(file.find(Lower(call)), country));
        FUZZ_CHECK(Same(file.find(" \t" + call + " "), country));
        // A call of letters and digits alone: exact call, else longest prefix.
        const std::string upper = plain::Upper(Trim(call));
        bool simple = !upper.empty();
        for (const char c : upper)
            simple = simple && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        if (simple) {
            const std::size_t expected = PlainEntry(tokens, upper);
            FUZZ_CHECK(expected == std::string::npos ? !country : country.entry == &entries[expected]);
        }
    }
    return 0;
}
