// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/confirmations.h"

#include <vector>

namespace morvel {

std::shared_ptr<const DxccMatrix> WithConfirmations(std::shared_ptr<const DxccMatrix> base, const QsoDigest& digest,
                                                    const QslLedger& received, const LotwMatch* match,
                                                    const QsoDigest* matchDigest)
{
    if (!matchDigest || (match && match->logIds.empty()))
        match = nullptr;
    if (received.size() == 0 && !match)
        return base;
    // What confirms each QSO of the file.
    std::vector<unsigned char> kinds(digest.size(), 0);
    for (std::size_t k = 0; k < received.size(); ++k) {
        const std::size_t i = digest.byLogId(received.logIdAt(k));
        if (i < kinds.size())
            kinds[i] |= kConfirmPaper;
    }
    if (match) {
        for (const std::size_t matched : match->qsoOf) {
            if (matched >= matchDigest->size())
                continue;
            const std::size_t i = matchDigest == &digest ? matched : digest.byLogId(matchDigest->logId(matched));
            if (i < kinds.size())
                kinds[i] |= kConfirmLotw;
        }
    }
    auto matrix = std::make_shared<DxccMatrix>(*base);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] != 0)
            matrix->confirm({digest.field(i, QsoDigest::kDxcc), digest.field(i, QsoDigest::kCall),
                             digest.field(i, QsoDigest::kBand), digest.field(i, QsoDigest::kMode)},
                            kinds[i]);
    }
    return matrix;
}

} // namespace morvel
