// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DXCC matrix with the confirmations that the file itself does not show:
// the paper cards entered into the received ledger (Q) and the QSOs that a
// LoTW report confirms (L).

#include "awards/dxccmatrix.h"
#include "log/qsodigest.h"
#include "qsl/lotwreport.h"
#include "qsl/qslledger.h"

#include <memory>

namespace morvel {

// base is the matrix of a file and digest its QSOs, read from the same file.
// match, when given, was made against matchDigest: the same QSOs, or those
// of an earlier read of the file, whose QSOs are then found again by their
// log ids. Only the QSOs that the ledger or the match name are looked at.
// Without anything to add the result is base itself.
std::shared_ptr<const DxccMatrix> WithConfirmations(std::shared_ptr<const DxccMatrix> base, const QsoDigest& digest,
                                                    const QslLedger& received, const LotwMatch* match,
                                                    const QsoDigest* matchDigest);

} // namespace morvel
