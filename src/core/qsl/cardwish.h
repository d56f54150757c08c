// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a station asks of paper cards, read from the free text of its
// <qsl_via: value ("NO QSL", "DIRECT ONLY", "VIA BURO OR LOTW").

#include <string_view>

namespace morvel {

enum class CardWish {
    Any,         // no objection: bureau or direct
    DirectOnly,  // paper cards direct, none through the bureau
    NoPaperCard, // no paper card at all (LoTW, eQSL or OQRS only)
};

// The text is taken in upper case, "BURO" as "BUREAU", "E-QSL" and "EQSL.CC"
// as "EQSL", apostrophes dropped ("DON'T" as "DONT") and other punctuation as
// blanks; commas, full stops, brackets and the like also end a phrase, so
// that "DIRECT (ONLY SAE)" is no "DIRECT ONLY". Then:
// - a refusal of the bureau ("NO BUREAU", "NOT BUREAU MEMBER", "NO QSL VIA
//   BURO", "DIRECT ONLY", "ONLY QSL CARD BY DIRECT") marks the text direct
//   only, and its words count for nothing else, so that "NO QSL VIA BUREAU"
//   is no "NO QSL";
// - a refusal of paper in what is left ("NO QSL", "NO PAPER", "NO NEED TO
//   SEND", "DON'T NORMALLY EXCHANGE", "NO THANKS" as the whole text) means
//   no paper card;
// - "ONLY" beside LoTW, eQSL or OQRS ("LOTW ONLY", "ONLY VIA EQSL") means no
//   paper card too, unless the text also offers direct cards ("ONLY LOTW OR
//   DIRECT"): then direct only.
// A mere mention of LoTW or eQSL beside the bureau is no objection.
CardWish CardWishOf(std::string_view qslVia);

} // namespace morvel
