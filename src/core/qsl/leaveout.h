// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which listed QSOs stay off the labels, and why.
//
// Each reason is a test of one QSO; the reasons are tested in order and a
// QSO left out counts for the first reason that leaves it out. Address labels
// are one per station: a station keeps its label, with all its QSOs, while
// any of its QSOs is kept.

#include "qsl/addressbook.h"
#include "awards/dxccmatrix.h"
#include "qsl/labels.h"
#include "qsl/qslledger.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

struct LeaveOutReason {
    std::string name; // "the station's wish"
    std::function<bool(std::string_view entry)> leavesOut;
};

// The reasons the options ask for, in the order they are tested. sent is
// the QSL ledger, which must outlive the reasons; without it no QSO counts
// as sent.
// received is the ledger of the cards received, for "only replies".
std::vector<LeaveOutReason> LeaveOutReasons(const LabelOptions& options, const QslLedger* sent = nullptr,
                                            const QslLedger* received = nullptr);

// QSOs that are no reply due: no card received (download or received
// ledger), or their own card sent (download or sent ledger).
LeaveOutReason NoReplyDueReason(const QslLedger* sent, const QslLedger* received);

// QSOs whose station does not take the cards the labels are for: no paper
// card at all, or on QSO labels by the bureau, no bureau card.
LeaveOutReason StationWishReason(LabelKind kind, CardRoute route);

// QSOs the QSL ledger holds, matched by log id: their card went out already.
LeaveOutReason AlreadySentReason(const QslLedger& sent);

// QSOs whose envelope cannot be posted: the address book holds no street
// address for the station, nor for its manager where it names one
// (HasPostalAddress). The book must outlive the reason.
LeaveOutReason NoPostalAddressReason(const AddressBook& book);

// The qsl_sent_via letter of the cards the labels are for: the route of QSO
// labels; address labels are for direct envelopes.
char SentVia(const LabelOptions& options);

// QSOs whose DXCC entity-band slot the view of the matrix confirms: a card
// for them brings no new confirmation. A QSO without an entity is kept.
LeaveOutReason SlotConfirmedReason(std::shared_ptr<const DxccMatrix> matrix, const DxccView& view);

struct LeftOutQso {
    std::size_t entry = 0;  // index into the listed entries
    std::size_t reason = 0; // index into the reasons
};

struct LabelSelection {
    std::size_t listed = 0;
    std::vector<std::size_t> kept;    // indexes into the listed entries, in list order
    std::vector<LeftOutQso> leftOut;  // in list order
    std::vector<std::size_t> counts;  // QSOs left out for each reason
};

LabelSelection SelectForLabels(const std::vector<std::string_view>& entries,
                               const std::vector<LeaveOutReason>& reasons, LabelKind kind);

// The entries that stay, for LayOutLabels.
std::vector<std::string_view> KeptEntries(const std::vector<std::string_view>& entries,
                                          const LabelSelection& selection);

// "25 QSOs listed, 4 left out (the station's wish: 4), 21 on labels".
std::string SelectionCounts(const LabelSelection& selection, const std::vector<LeaveOutReason>& reasons);

// Everything besides the options that decides which listed QSOs are
// printed; each must outlive the selection made with it.
struct SelectionRules {
    const QslLedger* sent = nullptr;     // "already sent"; none: no QSO counts as sent
    const QslLedger* received = nullptr; // for "only replies"
    // "needed only": the matrix whose confirmed slots in the view are left
    // out; none while the rule is off.
    std::shared_ptr<const DxccMatrix> neededMatrix;
    DxccView neededView;
    // Address labels for stations without a street address too.
    bool noStreet = false;
};

struct LabelPick {
    std::vector<LeaveOutReason> reasons; // in the order they are tested
    LabelSelection selection;
    std::vector<std::string_view> kept;  // the entries that stay, for LayOutLabels
};

// The whole selection, made once for an action: the reasons the options
// ask for (LeaveOutReasons), then "slot confirmed", then on address labels
// "no postal address" (options.addresses), last, so that a QSO left out
// for another reason counts there.
LabelPick PickForLabels(const std::vector<std::string_view>& entries, const LabelOptions& options,
                        const SelectionRules& rules);

// The stations on the labels whose envelope the book cannot fill with a
// street address (HasPostalAddress), each station once.
std::size_t StationsWithoutStreet(const std::vector<std::string_view>& entries, const LabelSelection& selection,
                                  const AddressBook& book);

// One line a station left out, in list order, with its QSOs, the reasons and
// its <qsl_via: text: "Q1AAA, 2 QSOs, the station's wish: \"NO QSL\"".
std::vector<std::string> LeftOutStations(const std::vector<std::string_view>& entries,
                                         const LabelSelection& selection,
                                         const std::vector<LeaveOutReason>& reasons);

} // namespace morvel
