// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/leaveout.h"

#include "qsl/cardwish.h"
#include "log/fields.h"
#include "log/qsodigest.h"
#include "qsl/cardstate.h"
#include "log/samecall.h"
#include "base/wording.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace morvel {

namespace {

constexpr std::size_t kKept = static_cast<std::size_t>(-1);

std::string StationOf(std::string_view entry)
{
    return CallStem(FieldView(entry, "<call:"));
}

} // namespace

LeaveOutReason StationWishReason(LabelKind kind, CardRoute route)
{
    const bool bureau = kind == LabelKind::Qso && route == CardRoute::Bureau;
    // Most stations give no text or one of a few; each text is read once.
    auto wishes = std::make_shared<std::unordered_map<std::string, CardWish>>();
    return {"the station's wish", [bureau, wishes](std::string_view entry) {
                const std::string_view via = FieldView(entry, "<qsl_via:");
                if (via.empty())
                    return false;
                auto found = wishes->find(std::string(via));
                if (found == wishes->end())
                    found = wishes->emplace(std::string(via), CardWishOf(via)).first;
                return found->second == CardWish::NoPaperCard || (bureau && found->second == CardWish::DirectOnly);
            }};
}

LeaveOutReason SlotConfirmedReason(std::shared_ptr<const DxccMatrix> matrix, const DxccView& view)
{
    return {"slot confirmed",
            [matrix = std::move(matrix), view](std::string_view entry) { return matrix->slotConfirmed(entry, view); }};
}

LeaveOutReason AlreadySentReason(const QslLedger& sent)
{
    return {"already sent", [&sent](std::string_view entry) { return sent.markOf(entry) != nullptr; }};
}

LeaveOutReason NoPostalAddressReason(const AddressBook& book)
{
    return {"no postal address", [&book](std::string_view entry) { return !HasPostalAddress(entry, book); }};
}

char SentVia(const LabelOptions& options)
{
    return options.kind == LabelKind::Qso && options.route == CardRoute::Bureau ? kViaBureau : kViaDirect;
}

LeaveOutReason NoReplyDueReason(const QslLedger* sent, const QslLedger* received)
{
    return {"no reply due", [sent, received](std::string_view entry) { return !ReplyDue(entry, sent, received); }};
}

std::vector<LeaveOutReason> LeaveOutReasons(const LabelOptions& options, const QslLedger* sent,
                                            const QslLedger* received)
{
    std::vector<LeaveOutReason> reasons;
    if (options.skipRefused)
        reasons.push_back(StationWishReason(options.kind, options.route));
    if (options.skipSent && sent)
        reasons.push_back(AlreadySentReason(*sent));
    if (options.repliesOnly)
        reasons.push_back(NoReplyDueReason(sent, received));
    return reasons;
}

LabelSelection SelectForLabels(const std::vector<std::string_view>& entries,
                               const std::vector<LeaveOutReason>& reasons, LabelKind kind)
{
    std::vector<std::size_t> reasonOf(entries.size(), kKept);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t r = 0; r < reasons.size(); ++r) {
            if (reasons[r].leavesOut(entries[i])) {
                reasonOf[i] = r;
                break;
            }
        }
    }
    if (kind == LabelKind::Address) {
        // A station keeps its label while any of its QSOs stays.
        std::unordered_set<std::string> staying;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (reasonOf[i] == kKept)
                staying.insert(StationOf(entries[i]));
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (reasonOf[i] != kKept && staying.count(StationOf(entries[i])))
                reasonOf[i] = kKept;
        }
    }
    LabelSelection selection;
    selection.listed = entries.size();
    selection.counts.assign(reasons.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (reasonOf[i] == kKept) {
            selection.kept.push_back(i);
        } else {
            selection.leftOut.push_back({i, reasonOf[i]});
            ++selection.counts[reasonOf[i]];
        }
    }
    return selection;
}

LabelPick PickForLabels(const std::vector<std::string_view>& entries, const LabelOptions& options,
                        const SelectionRules& rules)
{
    LabelPick pick;
    pick.reasons = LeaveOutReasons(options, rules.sent, rules.received);
    if (rules.neededMatrix)
        pick.reasons.push_back(SlotConfirmedReason(rules.neededMatrix, rules.neededView));
    if (options.kind == LabelKind::Address && !rules.noStreet && options.addresses)
        pick.reasons.push_back(NoPostalAddressReason(*options.addresses));
    pick.selection = SelectForLabels(entries, pick.reasons, options.kind);
    pick.kept = KeptEntries(entries, pick.selection);
    return pick;
}

std::size_t StationsWithoutStreet(const std::vector<std::string_view>& entries, const LabelSelection& selection,
                                  const AddressBook& book)
{
    std::unordered_set<std::string> stations;
    std::size_t without = 0;
    for (const std::size_t i : selection.kept) {
        if (stations.insert(StationOf(entries[i])).second && !HasPostalAddress(entries[i], book))
            ++without;
    }
    return without;
}

std::vector<std::string_view> KeptEntries(const std::vector<std::string_view>& entries,
                                          const LabelSelection& selection)
{
    std::vector<std::string_view> kept;
    kept.reserve(selection.kept.size());
    for (const std::size_t i : selection.kept)
        kept.push_back(entries[i]);
    return kept;
}

std::string SelectionCounts(const LabelSelection& selection, const std::vector<LeaveOutReason>& reasons)
{
    std::string text = Quantity(selection.listed, "QSO", "QSOs") + " listed, "
        + std::to_string(selection.leftOut.size()) + " left out";
    std::string why;
    for (std::size_t r = 0; r < reasons.size() && r < selection.counts.size(); ++r) {
        if (selection.counts[r] == 0)
            continue;
        why += why.empty() ? " (" : ", ";
        why += reasons[r].name + ": " + std::to_string(selection.counts[r]);
    }
    if (!why.empty())
        text += why + ')';
    return text + ", " + std::to_string(selection.kept.size()) + " on labels";
}

std::vector<std::string> LeftOutStations(const std::vector<std::string_view>& entries,
                                         const LabelSelection& selection,
                                         const std::vector<LeaveOutReason>& reasons)
{
    struct Station {
        std::string call;
        std::string_view via;
        std::size_t qsos = 0;
        std::vector<std::size_t> reasons;
    };
    std::vector<Station> stations;
    std::unordered_map<std::string, std::size_t> index;
    for (const LeftOutQso& qso : selection.leftOut) {
        const std::string_view entry = entries[qso.entry];
        const auto [at, added] = index.emplace(StationOf(entry), stations.size());
        if (added)
            stations.push_back({std::string(FieldView(entry, "<call:")), FieldView(entry, "<qsl_via:"), 0, {}});
        Station& station = stations[at->second];
        ++station.qsos;
        if (station.via.empty())
            station.via = FieldView(entry, "<qsl_via:");
        bool known = false;
        for (const std::size_t r : station.reasons)
            known = known || r == qso.reason;
        if (!known)
            station.reasons.push_back(qso.reason);
    }
    std::vector<std::string> lines;
    for (const Station& station : stations) {
        std::string line = station.call + ", " + Quantity(station.qsos, "QSO", "QSOs");
        for (std::size_t i = 0; i < station.reasons.size(); ++i)
            line += (i == 0 ? ", " : " and ") + reasons[station.reasons[i]].name;
        if (!station.via.empty()) {
            line += ": \"";
            line.append(station.via);
            line += '"';
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace morvel
