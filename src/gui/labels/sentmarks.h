// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label dialog's side of the QSL ledger: reading it, with a report when
// the file is there but cannot be read, and marking the QSOs of labels that
// went out as sent, when the user wants that.

#include "base/results.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace morvel {

class Logbook;

// The report of a ledger that is there but cannot be read: it is left as it is.
void ReportUnreadableLedger(QWidget* parent, const std::string& path, const ReadResult& read);

// Asks whether to mark the QSOs on the labels that the logbook's ledger does
// not hold yet ("Mark the 149 QSOs on these labels as sent? 4186 others are
// marked already.") and on Yes appends them, sent via the route letter; a
// failure is reported. A folder that takes no file is named first. The
// number of records added; none when there was nothing to mark or the user
// said No.
std::size_t OfferToMarkAsSent(QWidget* parent, Logbook& logbook, const std::vector<std::string_view>& qsos, char via);

} // namespace morvel
