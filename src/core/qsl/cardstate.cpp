// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/cardstate.h"

#include "log/fields.h"

namespace morvel {

namespace {

// As the download writes a received or sent state; the matrix takes V too.
bool Yes(std::string_view value)
{
    return value == "Y" || value == "V";
}

} // namespace

bool CardReceived(std::string_view qso, const QslLedger* received)
{
    return Yes(FieldView(qso, "<qsl_rcvd:")) || (received && received->markOf(qso));
}

bool CardSent(std::string_view qso, const QslLedger* sent)
{
    return Yes(FieldView(qso, "<qsl_sent:")) || (sent && sent->markOf(qso));
}

bool ReplyDue(std::string_view qso, const QslLedger* sent, const QslLedger* received)
{
    return CardReceived(qso, received) && !CardSent(qso, sent);
}

std::size_t RepliesDue(const QsoDigest& digest, const QslLedger* sent, const QslLedger* received)
{
    // The QSOs whose card was received are those the download says so of,
    // and those of the received ledger's log ids; each is counted once.
    const auto notSent = [&](std::size_t i) { return !digest.sentByDownload(i) && !(sent && sent->find(digest.logId(i))); };
    std::size_t due = 0;
    for (std::size_t i = 0; i < digest.size(); ++i)
        due += digest.receivedByDownload(i) && notSent(i);
    if (received) {
        for (std::size_t k = 0; k < received->size(); ++k) {
            const std::size_t i = digest.byLogId(received->logIdAt(k));
            due += i < digest.size() && !digest.receivedByDownload(i) && notSent(i);
        }
    }
    return due;
}

} // namespace morvel
