// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The look-up of postal addresses in a callbook, for the stations of the
// address labels: one request at a time behind a progress dialog ("looking
// up addresses", Cancel), each address found saved into the book at once,
// so that a run that ends early loses nothing.
//
// Asked are the stations (and the managers they name, in the log or in the
// callbook's answer) whose book entry is missing or a year old; an entry
// typed by hand is never asked again. A failure of one station (no answer,
// a wrong one, the service's error) ends that station's look-up with its
// reason and the run goes on with the next.

#include "addresses/callbook.h"

#include <QString>

#include <string_view>
#include <vector>

class QWidget;

namespace morvel {

class Logbook;

// Looks up the stations of the entries; what happened, for the line of
// counts: "look-up at HamQTH: 12 found, 3 not found, 1 failed (...)".
// Empty when nothing was asked (the user cancelled the password, or a
// message said why).
QString LookUpAddresses(QWidget* parent, Logbook& logbook, const std::vector<std::string_view>& entries,
                        const CallbookSettings& settings);

} // namespace morvel
