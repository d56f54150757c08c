// SPDX-License-Identifier: GPL-3.0-or-later
// The DXCC × band matrix against a plain count over the records: which
// records are admitted (a log id of six bytes or more, each id once), which
// lack an entity or a band, the QSOs and confirmations of each entity, band
// and mode class, the most frequent country spelling; and for every view,
// the table's counts against the plain slots (confirmed never more than
// worked, the cells adding up to the QSOs counted).
//
// Input: one record text a line.

#include "awards/dxccmatrix.h"
#include "plain.h"

#include <map>
#include <set>

namespace {

constexpr std::size_t kMaxRecords = 400;

using morvel::ModeClass;

using PlainMatrix = plain::DxccCount;
using PlainCell = plain::DxccCell;
using plain::Lower;

PlainCell Cell(const PlainMatrix& matrix, std::uint32_t entity, const std::string& band, ModeClass modeClass)
{
    return matrix.cell(entity, band, static_cast<int>(modeClass));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plain::Input input(data, size);
    std::vector<std::string> records;
    while (!input.rest().empty() && records.size() < kMaxRecords)
        records.push_back(input.line());

    morvel::DxccMatrix matrix;
    for (const std::string& record : records)
        matrix.add(record);
    const PlainMatrix expected(records);

    FUZZ_CHECK(matrix.admitted() == expected.admitted);
    FUZZ_CHECK(matrix.withoutEntity() == expected.withoutEntity);
    FUZZ_CHECK(matrix.withoutBand() == expected.withoutBand);
    FUZZ_CHECK(matrix.entityCount() == expected.byEntity.size());
    std::set<std::string> bands;
    for (const auto& [entity, byBand] : expected.byEntity) {
        for (const auto& [band, cells] : byBand)
            bands.insert(band);
    }
    FUZZ_CHECK(matrix.bandCount() == bands.size());
    const ModeClass classes[] = {ModeClass::All, ModeClass::Cw, ModeClass::Phone, ModeClass::Digital};
    std::int64_t counted = 0;
    for (std::size_t e = 0; e < matrix.entityCount(); ++e) {
        const std::uint32_t entity = matrix.entityNumber(e);
        FUZZ_CHECK(expected.byEntity.count(entity) == 1);
        FUZZ_CHECK(matrix.entityName(e) == expected.name(entity));
        for (std::size_t b = 0; b < matrix.bandCount(); ++b) {
            FUZZ_CHECK(matrix.band(b) == Lower(matrix.band(b)) && bands.count(matrix.band(b)) == 1);
            for (const ModeClass modeClass : classes) {
                const morvel::DxccCell cell = matrix.cell(e, b, modeClass);
                const PlainCell plainCell = Cell(expected, entity, matrix.band(b), modeClass);
                FUZZ_CHECK(cell.qsos == plainCell.qsos && cell.confirmations == plainCell.confirmations);
            }
            counted += matrix.cell(e, b, ModeClass::All).qsos;
        }
    }
    FUZZ_CHECK(counted == matrix.admitted() - matrix.withoutEntity() - matrix.withoutBand());

    // Each record's slot, for the slots that the views confirm.
    std::vector<std::pair<std::uint32_t, std::string>> recordSlots;
    for (const std::string& record : records)
        recordSlots.emplace_back(plain::DxccEntity(plain::FieldValue(record, "<dxcc:")), Lower(plain::FieldValue(record, "<band:")));

    for (const ModeClass modeClass : classes) {
        for (const unsigned kinds : {morvel::kAwardConfirmations, unsigned(morvel::kConfirmEqsl), 7u}) {
            const morvel::DxccView view{modeClass, kinds};
            const morvel::DxccTable table = morvel::MakeDxccTable(matrix, view);
            int slotsWorked = 0, slotsConfirmed = 0;
            std::set<std::uint32_t> worked, confirmed;
            for (const auto& [entity, byBand] : expected.byEntity) {
                for (const auto& [band, cells] : byBand) {
                    const PlainCell cell = Cell(expected, entity, band, modeClass);
                    if (cell.qsos > 0) {
                        ++slotsWorked;
                        worked.insert(entity);
                    }
                    if (cell.confirmations & kinds) {
                        ++slotsConfirmed;
                        confirmed.insert(entity);
                    }
                }
            }
            FUZZ_CHECK(table.slotsWorked == slotsWorked && table.slotsConfirmed == slotsConfirmed);
            FUZZ_CHECK(table.totalWorked == int(worked.size()) && table.totalConfirmed == int(confirmed.size()));
            FUZZ_CHECK(table.rows.size() == worked.size());
            FUZZ_CHECK(table.slotsConfirmed <= table.slotsWorked && table.totalConfirmed <= table.totalWorked);
            std::int64_t qsos = 0;
            for (const morvel::DxccTable::Row& row : table.rows) {
                FUZZ_CHECK(row.cells.size() == table.bands.size());
                for (std::size_t column = 0; column < row.cells.size(); ++column) {
                    qsos += row.cells[column].qsos;
                    FUZZ_CHECK((row.cells[column].confirmations & ~kinds) == 0);
                    FUZZ_CHECK(row.cells[column].confirmations == 0 || row.cells[column].qsos > 0);
                }
            }
            for (std::size_t column = 0; column < table.bands.size(); ++column)
                FUZZ_CHECK(table.entitiesConfirmed[column] <= table.entitiesWorked[column]);
            if (modeClass == ModeClass::All)
                FUZZ_CHECK(qsos == counted);

            for (std::size_t r = 0; r < records.size(); ++r) {
                const auto& [entity, band] = recordSlots[r];
                const bool inMatrix = Cell(expected, entity, band, ModeClass::All).qsos > 0;
                FUZZ_CHECK(matrix.slotConfirmed(records[r], view)
                           == (inMatrix && (Cell(expected, entity, band, modeClass).confirmations & kinds) != 0));
            }
        }
    }
    return 0;
}
