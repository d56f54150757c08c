// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which stations a look-up in a callbook asks for, in order: the stations
// of the entries, then the QSL managers that their qsl_via names, then the
// managers that the callbook's answers name, each station once. A station
// whose book entry the user typed, or one younger than a year, is not asked.

#include "qsl/addressbook.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace morvel {

class LookUpQueue {
public:
    // The book is looked at as each station is queued, and must outlive
    // the queue; today is YYYYMMDD.
    LookUpQueue(const AddressBook& book, std::string today) : book_(book), today_(std::move(today)) {}

    // The stations of the entries (record texts or log entries), then the
    // managers their qsl_via names.
    void addStationsOf(const std::vector<std::string_view>& entries);
    // One station, such as a manager that an answer names: true when it is
    // queued, false when it was met before or is not to be asked.
    bool add(std::string_view call);

    const std::vector<std::string>& calls() const { return calls_; }
    std::size_t size() const { return calls_.size(); }
    bool empty() const { return calls_.empty(); }
    // The stations met that are not asked: looked up within a year, and
    // typed by hand.
    int recent() const { return recent_; }
    int edited() const { return edited_; }

private:
    const AddressBook& book_;
    std::string today_;
    std::vector<std::string> calls_;
    std::unordered_set<std::string> met_;
    int recent_ = 0;
    int edited_ = 0;
};

// Whether a callbook still answers: a run of look-ups stops once this many
// stations in a row got no answer within the time allowed, rather than wait
// that long for every station left.
class CallbookPatience {
public:
    static constexpr int kStalledAfter = 3;

    void answered() { unanswered_ = 0; }
    void unanswered() { ++unanswered_; }
    bool exhausted() const { return unanswered_ >= kStalledAfter; }

private:
    int unanswered_ = 0;
};

} // namespace morvel
