// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label dialog's side of the address book: the report of a book that
// cannot be read, the import from another logger's ADIF file, forgetting
// every address, and the count of labels without a street.

#include "qsl/leaveout.h"
#include "base/results.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace morvel {

class AddressBook;
class Logbook;

// The report of a book that is there but cannot be read: it is left as it is.
void ReportUnreadableAddressBook(QWidget* parent, const std::string& path, const ReadResult& read);

// Asks for an ADIF file and takes its addresses into the logbook's book
// (entries typed by hand stay). What it did, for the line of counts; empty
// when the user cancelled or nothing was done (a failure is reported).
QString ImportAddressFile(QWidget* parent, Logbook& logbook);

// Asks "Forget the N postal addresses in the book?" (No is the default) and
// on Yes empties the book and its backup. What it did; empty otherwise.
QString ForgetAddresses(QWidget* parent, Logbook& logbook);

// "3 labels without a street address": the stations on the address labels
// whose envelope the book cannot fill with a street address.
QString NoStreetCount(const std::vector<std::string_view>& entries, const LabelSelection& selection,
                      const AddressBook& book);

} // namespace morvel
