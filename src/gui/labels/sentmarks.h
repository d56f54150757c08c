// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label dialog's side of the QSL ledger: reading it, with a report when
// the file is there but cannot be read, and marking the QSOs of labels that
// went out as sent, when the user wants that.

#include "qslledger.h"

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace morvel {

// The report of a ledger that is there but cannot be read: it is left as it is.
void ReportUnreadableLedger(QWidget* parent, const std::string& path, const ReadResult& read);

// Asks "Mark the N QSOs on these labels as sent?" and on Yes appends the QSOs
// the ledger does not hold yet, sent via the route letter; a failure is
// reported. True when the ledger took them.
bool OfferToMarkAsSent(QWidget* parent, const std::string& path, const std::vector<std::string_view>& qsos, char via);

} // namespace morvel
