// SPDX-License-Identifier: GPL-3.0-or-later
// The QSL window's text files against a plain reading: the lines of a file
// (a line ends at LF, CR LF or a lone CR), written back each with CR LF;
// the settings' lines, at least seven, each valid UTF-8 (a line that is not
// is Latin-1), and written and read again the same.
//
// Input: the file's bytes.

#include "qsl/eqsl.h"
#include "plain.h"
#include "qsl/qslfiles.h"

namespace {

// Every line end as LF.
std::string Normalised(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += bytes[i];
        }
    }
    return text;
}

std::vector<std::string> PlainLines(std::string_view bytes)
{
    const std::string text = Normalised(bytes);
    if (text.empty())
        return {};
    std::vector<std::string> lines = plain::Split(text, '\n');
    if (text.back() == '\n')
        lines.pop_back();
    return lines;
}

bool IsUtf8(const std::string& line)
{
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t length = plain::Utf8Length(line, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::vector<std::string> PlainSettings(std::string_view bytes)
{
    if (plain::StartsWith(bytes, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    std::vector<std::string> lines = PlainLines(bytes);
    for (std::string& line : lines) {
        if (IsUtf8(line))
            continue;
        std::string utf8;
        for (const char c : line) {
            const unsigned byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                utf8 += c;
            } else {
                utf8 += char(0xC0 | (byte >> 6));
                utf8 += char(0x80 | (byte & 0x3F));
            }
        }
        line = utf8;
    }
    while (lines.size() < 7)
        lines.emplace_back();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> lines = morvel::SplitTextLines(bytes);
    FUZZ_CHECK(lines == PlainLines(bytes));
    std::string written;
    for (const std::string& line : lines)
        written += line + "\r\n";
    FUZZ_CHECK(morvel::JoinTextLines(lines) == written);
    FUZZ_CHECK(morvel::SplitTextLines(written) == lines);

    const std::vector<std::string> settings = morvel::QslSettingsLines(bytes);
    FUZZ_CHECK(settings == PlainSettings(bytes));
    FUZZ_CHECK(settings.size() >= morvel::kQslSettingsLines);
    for (const std::string& line : settings) {
        FUZZ_CHECK(IsUtf8(line));
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    }
    // A first line that begins with a byte order mark loses it when read
    // again, as any file's first byte order mark.
    if (!plain::StartsWith(settings[0], "\xEF\xBB\xBF"))
        FUZZ_CHECK(morvel::QslSettingsLines(morvel::JoinTextLines(settings)) == settings);
    return 0;
}
