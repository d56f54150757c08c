// SPDX-License-Identifier: GPL-3.0-or-later
#include "awards/countryfile.h"

#include "base/ascii.h"
#include "files/readfile.h"

#include <algorithm>
#include <charconv>

namespace morvel {

namespace {

constexpr std::size_t kFields = 10;
// What a message quotes of a line that holds no entity.
constexpr std::size_t kShownText = 40;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

template <typename Number>
bool TakeNumber(std::string_view text, Number& number)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && at == end;
}

// Parts after the call that name no place: portable, mobile, low power,
// alternative address, beacon, jamboree, rover, lighthouse, the marks of a
// licence upgrade in the USA, any one letter and any number.
bool IsPlainMark(std::string_view part)
{
    // An anniversary number ("/70") names no place either.
    if (std::all_of(part.begin(), part.end(), IsAsciiDigit))
        return true;
    static constexpr std::string_view kMarks[] = {"P", "M", "QRP", "QRPP", "A", "B", "J", "R", "LH", "JOTA", "AE", "AG"};
    return part.size() == 1 || std::find(std::begin(kMarks), std::end(kMarks), part) != std::end(kMarks);
}

} // namespace

void CountryFile::parse(std::string_view bytes)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    text_ = UpperAscii(bytes);
    entries_.clear();
    entities_.clear();
    exact_.clear();
    prefixes_.clear();
    longestPrefix_ = 0;
    badLines_ = 0;
    firstBadLine_ = 0;
    firstBadReason_.clear();
    firstBadText_.clear();
    // The names keep the file's letter case; only the keys are upper-cased.
    std::size_t lineNumber = 0;
    for (std::size_t at = 0; at < text_.size();) {
        std::size_t end = text_.find('\n', at);
        if (end == std::string::npos)
            end = text_.size();
        ++lineNumber;
        const std::string_view line = Trimmed(std::string_view(text_).substr(at, end - at));
        const std::size_t nameAt = at;
        at = end + 1;
        if (line.empty())
            continue;
        std::string reason;
        const std::size_t before = entries_.size();
        if (!takeLine(line, reason)) {
            ++badLines_;
            if (firstBadLine_ == 0) {
                firstBadLine_ = lineNumber;
                firstBadReason_ = reason;
                firstBadText_ = std::string(Trimmed(bytes.substr(nameAt, end - nameAt)).substr(0, kShownText));
            }
            continue;
        }
        // The name as the file spells it.
        CountryEntry& entry = entries_[before];
        const std::size_t nameFrom = bytes.find(',', nameAt) + 1;
        entry.name = std::string(Trimmed(bytes.substr(nameFrom, bytes.find(',', nameFrom) - nameFrom)));
    }
}

namespace {

// The fields of a line, the last one holding the rest of it; how many there
// are.
std::size_t SplitFields(std::string_view line, std::string_view (&fields)[kFields])
{
    std::size_t count = 0;
    for (std::string_view rest = line; count < kFields; ++count) {
        const std::size_t comma = count + 1 < kFields ? rest.find(',') : std::string_view::npos;
        fields[count] = Trimmed(rest.substr(0, comma));
        if (comma == std::string_view::npos)
            return count + 1;
        rest.remove_prefix(comma + 1);
    }
    return count;
}

// The entity or region of a line's first nine fields; false, with the
// reason, when one is not what it must be.
bool TakeEntry(const std::string_view (&fields)[kFields], CountryEntry& entry, std::string& reason)
{
    std::string_view prefix = fields[0];
    entry.region = !prefix.empty() && prefix.front() == '*';
    if (entry.region)
        prefix.remove_prefix(1);
    if (prefix.empty()) {
        reason = "it has no main prefix";
        return false;
    }
    entry.prefix = std::string(prefix);
    entry.continent = std::string(fields[3]);
    if (!TakeNumber(fields[2], entry.dxcc) || entry.dxcc == 0) {
        reason = "its DXCC number is no number";
        return false;
    }
    if (!TakeNumber(fields[4], entry.cqZone) || !TakeNumber(fields[5], entry.ituZone) || entry.cqZone < 0
        || entry.ituZone < 0 || entry.cqZone > 127 || entry.ituZone > 127) {
        reason = "a zone is no number";
        return false;
    }
    if (!TakeNumber(fields[6], entry.latitude) || !TakeNumber(fields[7], entry.longitude)
        || !TakeNumber(fields[8], entry.utcOffset)) {
        reason = "its position or time offset is no number";
        return false;
    }
    return true;
}

} // namespace

bool CountryFile::takeLine(std::string_view line, std::string& reason)
{
    std::string_view fields[kFields];
    const std::size_t count = SplitFields(line, fields);
    if (count < kFields) {
        reason = "it has " + std::to_string(count) + " fields, not " + std::to_string(kFields);
        return false;
    }
    CountryEntry entry;
    if (!TakeEntry(fields, entry, reason))
        return false;
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(std::move(entry));
    if (!entries_.back().region)
        entities_.try_emplace(entries_.back().dxcc, index);
    std::string_view list = fields[9];
    if (const std::size_t end = list.find(';'); end != std::string_view::npos)
        list = list.substr(0, end);
    while (!list.empty()) {
        const std::size_t blank = std::min(list.find(' '), list.size());
        takeToken(list.substr(0, blank), index);
        list.remove_prefix(std::min(list.size(), blank + 1));
    }
    return true;
}

void CountryFile::takeToken(std::string_view token, std::uint32_t index)
{
    const bool exact = !token.empty() && token.front() == '=';
    if (exact)
        token.remove_prefix(1);
    Target target;
    target.entry = index;
    const std::size_t overrides = std::min(token.find_first_of("([<{~"), token.size());
    const std::string_view key = token.substr(0, overrides);
    // Overrides in any order; one that is not closed ends them.
    for (std::string_view rest = token.substr(overrides); !rest.empty();) {
        const char open = rest.front();
        const char close = open == '(' ? ')' : open == '[' ? ']' : open == '<' ? '>' : open == '{' ? '}' : '~';
        const std::size_t end = rest.find(close, 1);
        if (end == std::string_view::npos)
            break;
        const std::string_view value = rest.substr(1, end - 1);
        int zone = 0;
        if (open == '(' && TakeNumber(value, zone) && zone > 0 && zone <= 127)
            target.cqZone = static_cast<std::int8_t>(zone);
        else if (open == '[' && TakeNumber(value, zone) && zone > 0 && zone <= 127)
            target.ituZone = static_cast<std::int8_t>(zone);
        else if (open == '{' && value.size() == 2)
            std::copy(value.begin(), value.end(), target.continent);
        rest.remove_prefix(end + 1);
    }
    if (key.empty())
        return;
    // The first line that names a prefix or call keeps it.
    if (exact) {
        exact_.try_emplace(key, target);
    } else {
        prefixes_.try_emplace(key, target);
        longestPrefix_ = std::max(longestPrefix_, key.size());
    }
}

const CountryEntry* CountryFile::entity(std::uint32_t dxcc) const
{
    const auto found = entities_.find(dxcc);
    return found == entities_.end() ? nullptr : &entries_[found->second];
}

std::vector<const CountryEntry*> CountryFile::entities() const
{
    std::vector<const CountryEntry*> entities;
    for (const CountryEntry& entry : entries_) {
        if (!entry.region && entity(entry.dxcc) == &entry)
            entities.push_back(&entry);
    }
    return entities;
}

CallCountry CountryFile::answer(const Target& target, std::string located) const
{
    CallCountry country;
    country.entry = &entries_[target.entry];
    country.entity = country.entry;
    if (country.entry->region) {
        if (const CountryEntry* entity = this->entity(country.entry->dxcc))
            country.entity = entity;
    }
    country.continent = target.continent[0] ? std::string(target.continent, 2) : country.entry->continent;
    country.cqZone = target.cqZone ? target.cqZone : country.entry->cqZone;
    country.ituZone = target.ituZone ? target.ituZone : country.entry->ituZone;
    country.located = std::move(located);
    return country;
}

const CountryFile::Target* CountryFile::longestPrefix(std::string_view part) const
{
    for (std::size_t length = std::min(part.size(), longestPrefix_); length > 0; --length) {
        const auto found = prefixes_.find(part.substr(0, length));
        if (found != prefixes_.end())
            return &found->second;
    }
    return nullptr;
}

CallCountry CountryFile::find(std::string_view call) const
{
    const std::string upper = UpperAscii(Trimmed(call));
    if (upper.empty())
        return {};
    if (const auto found = exact_.find(upper); found != exact_.end())
        return answer(found->second, upper);

    // The parts that may name the country, and a call area given after the call.
    std::string_view parts[8];
    std::size_t count = 0;
    char area = 0;
    std::string_view rest = upper;
    for (bool first = true; !rest.empty(); first = false) {
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        const std::string_view part = rest.substr(0, slash);
        rest.remove_prefix(std::min(rest.size(), slash + 1));
        if (part.empty())
            continue;
        if (!first && (part == "MM" || part == "AM"))
            return {};
        if (!first && part.size() == 1 && IsAsciiDigit(part.front()))
            area = part.front();
        else if ((first || !IsPlainMark(part)) && count < std::size(parts))
            parts[count++] = part;
    }
    if (count == 0)
        return {};
    if (count == 1 && area == 0 && parts[0].size() < upper.size()) {
        if (const auto found = exact_.find(parts[0]); found != exact_.end())
            return answer(found->second, std::string(parts[0]));
    }
    std::string_view place = parts[0];
    for (std::size_t i = 1; i < count; ++i) {
        if (parts[i].size() < place.size())
            place = parts[i];
    }
    std::string located(place);
    if (area != 0) {
        const std::size_t digit = located.find_last_of("0123456789");
        if (digit != std::string::npos)
            located[digit] = area;
    }
    const Target* target = longestPrefix(located);
    return target ? answer(*target, std::move(located)) : CallCountry{};
}

ReadResult ReadCountryFile(const std::string& path, CountryFile& file)
{
    std::string bytes;
    const ReadResult result = ReadWholeFile(path, bytes);
    file.parse(bytes);
    return result;
}

CountryFileSearch FindCountryFile(const std::vector<std::string>& places)
{
    CountryFileSearch search;
    for (const std::string& place : places) {
        auto file = std::make_shared<CountryFile>();
        search.read = ReadCountryFile(place, *file);
        if (search.read.missing()) {
            search.missing.push_back(place);
            continue;
        }
        search.path = place;
        search.noEntity = search.read.ok() && file->entities().empty();
        search.firstBadLine = file->firstBadLine();
        search.firstBadReason = file->firstBadReason();
        search.firstBadText = file->firstBadText();
        if (search.read.ok() && !search.noEntity)
            search.file = std::move(file);
        return search;
    }
    return search;
}

} // namespace morvel
