// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/lookupqueue.h"

#include "log/fields.h"
#include "log/samecall.h"
#include "qsl/labels.h"

namespace morvel {

void LookUpQueue::addStationsOf(const std::vector<std::string_view>& entries)
{
    for (const std::string_view entry : entries)
        add(FieldView(entry, "<call:"));
    for (const std::string_view entry : entries)
        add(QslManager(FieldView(entry, "<qsl_via:"), FieldView(entry, "<call:")));
}

bool LookUpQueue::add(std::string_view call)
{
    std::string station = CallStem(call);
    if (station.empty() || !met_.insert(station).second)
        return false;
    const AddressEntry* held = book_.find(station);
    if (!MayLookUpAgain(held, today_)) {
        ++(held->source == kSourceEdited ? edited_ : recent_);
        return false;
    }
    calls_.push_back(std::move(station));
    return true;
}

} // namespace morvel
