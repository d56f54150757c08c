// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a QSO's paper card came in or went out, as the download says it
// (qsl_rcvd, qsl_sent Y or V) or the QSL ledgers do, and so whether a reply
// is due.

#include "log/qsodigest.h"
#include "qsl/qslledger.h"

#include <cstddef>
#include <string_view>

namespace morvel {

// A QSO's paper card, as the download (qsl_rcvd, qsl_sent) or the ledgers
// say; either ledger may be missing.
bool CardReceived(std::string_view qso, const QslLedger* received);
bool CardSent(std::string_view qso, const QslLedger* sent);
// A reply is due when the QSO's card was received and its own card was not
// sent.
bool ReplyDue(std::string_view qso, const QslLedger* sent, const QslLedger* received);

// The replies due among all QSOs of a digest.
std::size_t RepliesDue(const QsoDigest& digest, const QslLedger* sent, const QslLedger* received);

} // namespace morvel
