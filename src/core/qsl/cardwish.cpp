// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/cardwish.h"

#include "log/fields.h"

#include <string>
#include <vector>

namespace morvel {

namespace {

// Words of the text; an empty word stands where a phrase ends.
using Words = std::vector<std::string>;

// One place of a phrase: the words that may stand there, and how often.
struct Slot {
    std::vector<std::string> words;
    enum { One, Optional, Any } times = One;
};
using Phrase = std::vector<Slot>;

// "NO|NOT PAPER? QSL*": alternatives split by '|'; '?' after a place makes
// it optional, '*' lets it stand any number of times.
Phrase MakePhrase(std::string_view text)
{
    Phrase phrase;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view place = text.substr(at, end - at);
        at = end + 1;
        if (place.empty())
            continue;
        Slot slot;
        if (place.back() == '?' || place.back() == '*') {
            slot.times = place.back() == '?' ? Slot::Optional : Slot::Any;
            place.remove_suffix(1);
        }
        std::size_t from = 0;
        while (from <= place.size()) {
            std::size_t bar = place.find('|', from);
            if (bar == std::string_view::npos)
                bar = place.size();
            slot.words.emplace_back(place.substr(from, bar - from));
            from = bar + 1;
        }
        phrase.push_back(std::move(slot));
    }
    return phrase;
}

bool Fits(const Slot& slot, const std::string& word)
{
    if (word.empty())
        return false;
    for (const std::string& w : slot.words) {
        if (w == word)
            return true;
    }
    return false;
}

// Where the phrase ends when it starts at word `at`, or npos.
std::size_t MatchEnd(const Words& words, std::size_t at, const Phrase& phrase, std::size_t slot = 0)
{
    if (slot == phrase.size())
        return at;
    const Slot& s = phrase[slot];
    const bool fits = at < words.size() && Fits(s, words[at]);
    if (s.times == Slot::Any) {
        // As many as stand there, then fewer.
        if (fits) {
            const std::size_t end = MatchEnd(words, at + 1, phrase, slot);
            if (end != std::string::npos)
                return end;
        }
        return MatchEnd(words, at, phrase, slot + 1);
    }
    if (fits) {
        const std::size_t end = MatchEnd(words, at + 1, phrase, slot + 1);
        if (end != std::string::npos)
            return end;
    }
    return s.times == Slot::Optional ? MatchEnd(words, at, phrase, slot + 1) : std::string::npos;
}

// Finds the phrases in the words; with blankOut the words of each match
// count for nothing afterwards.
bool FindAny(Words& words, const std::vector<Phrase>& phrases, bool blankOut)
{
    bool found = false;
    for (const Phrase& phrase : phrases) {
        for (std::size_t at = 0; at < words.size(); ++at) {
            const std::size_t end = MatchEnd(words, at, phrase);
            if (end == std::string::npos || end == at)
                continue;
            found = true;
            if (!blankOut)
                return true;
            for (std::size_t i = at; i < end; ++i)
                words[i].clear();
        }
    }
    return found;
}

std::vector<Phrase> MakePhrases(std::initializer_list<std::string_view> texts)
{
    std::vector<Phrase> phrases;
    for (std::string_view text : texts)
        phrases.push_back(MakePhrase(text));
    return phrases;
}

// Words that may stand between "ONLY" and what it qualifies ("ONLY QSL CARD
// BY DIRECT", "I ONLY CONFIRM QSO VIA EQSL", "DIRECT TO ME ONLY").
#define FILLER "VIA|TO|THROUGH|BY|CONFIRM|QSO|QSOS|QSL|QSLS|CARD|CARDS|ME|REPLY*"
#define ONLINE "LOTW|EQSL|OQRS|QRZLOG|ELECTRONIC"
#define CARDS "QSL|QSLS|CARD|CARDS"

const std::vector<Phrase>& NoBureau()
{
    static const std::vector<Phrase> phrases = MakePhrases({
        "NO|NOT PAPER? " CARDS "? VIA? INCOMING? QSL? BUREAU",
        "DIRECT " FILLER " ONLY",
        "ONLY " FILLER " DIRECT",
    });
    return phrases;
}

const std::vector<Phrase>& NoPaper()
{
    static const std::vector<Phrase> phrases = MakePhrases({
        "NO|NOT MORE? PAPER",
        "NO MORE? " CARDS,
        "NO NEED TO SEND",
        "NOT NECESSARY TO SEND",
        "QSL|CARD IS NOT NEEDED",
        "DONT NORMALLY? EXCHANGE|QSL",
        "DO NOT NORMALLY? EXCHANGE|QSL",
        "DONT SEND OUT? YOUR|MY? PAPER? " CARDS,
        "DO NOT SEND OUT? YOUR|MY? PAPER? " CARDS,
    });
    return phrases;
}

const std::vector<Phrase>& OnlineOnly()
{
    static const std::vector<Phrase> phrases = MakePhrases({
        ONLINE " ONLY",
        "ONLY " FILLER " " ONLINE,
    });
    return phrases;
}

// A whole text of a plain refusal: "No", "No, thanks".
bool IsPlainNo(const Words& words)
{
    static const Phrase no = MakePhrase("NO THANKS|THANK? YOU?");
    Words plain;
    for (const std::string& word : words) {
        if (!word.empty())
            plain.push_back(word);
    }
    return !plain.empty() && MatchEnd(plain, 0, no) == plain.size();
}

bool OffersDirect(const Words& words)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "DIRECT" && (i == 0 || (words[i - 1] != "NO" && words[i - 1] != "NOT")))
            return true;
    }
    return false;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool EndsPhrase(char c)
{
    return std::string_view(",;.:!?()[]{}*").find(c) != std::string_view::npos;
}

bool InWord(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || byte >= 0x80;
}

Words WordsOf(std::string_view qslVia)
{
    std::string text = UpperAscii(qslVia);
    ReplaceAll(text, "E-QSL", "EQSL");
    ReplaceAll(text, "EQSL.CC", "EQSL");
    ReplaceAll(text, "\xE2\x80\x99", "'"); // the typographic apostrophe
    ReplaceAll(text, "'", "");
    Words words;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty())
            words.push_back(word == "BURO" ? "BUREAU" : word);
        word.clear();
    };
    for (const char c : text) {
        if (InWord(c)) {
            word += c;
            continue;
        }
        endWord();
        if (EndsPhrase(c) && (words.empty() || !words.back().empty()))
            words.emplace_back();
    }
    endWord();
    return words;
}

} // namespace

CardWish CardWishOf(std::string_view qslVia)
{
    Words words = WordsOf(qslVia);
    const bool offersDirect = OffersDirect(words);
    if (IsPlainNo(words))
        return CardWish::NoPaperCard;
    const bool directOnly = FindAny(words, NoBureau(), true);
    if (FindAny(words, NoPaper(), false))
        return CardWish::NoPaperCard;
    if (FindAny(words, OnlineOnly(), false))
        return offersDirect ? CardWish::DirectOnly : CardWish::NoPaperCard;
    return directOnly ? CardWish::DirectOnly : CardWish::Any;
}

} // namespace morvel
