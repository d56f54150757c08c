// SPDX-License-Identifier: GPL-3.0-or-later
// The DXCC × band matrix against a plain count over the records: which
// records are admitted (a log id of six bytes or more, each id once), which
// lack an entity or a band, the QSOs and confirmations of each entity, band
// and mode class, the most frequent country spelling; and for every view,
// the table's counts against the plain slots (confirmed never more than
// worked, the cells adding up to the QSOs counted).
//
// Input: one record text a line.

#include "dxccmatrix.h"
#include "plain.h"

#include <map>
#include <set>

namespace {

constexpr std::size_t kMaxRecords = 400;

using morvel::ModeClass;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    return text;
}

// 0 for no number: empty, not all digits, or more than nine digits after
// the leading zeros.
std::uint32_t PlainEntity(const std::string& value)
{
    if (value.empty() || !plain::AllOf(value, plain::IsDigit))
        return 0;
    const std::size_t first = value.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    if (value.size() - first > 9)
        return 0;
    return std::uint32_t(std::stoul(value.substr(first)));
}

ModeClass PlainClass(const std::string& mode)
{
    const std::string upper = plain::Upper(mode);
    if (upper == "CW")
        return ModeClass::Cw;
    for (const char* phone : {"SSB", "USB", "LSB", "AM", "FM", "DIGITALVOICE", "SSTV", "FAX", "ATV"}) {
        if (upper == phone)
            return ModeClass::Phone;
    }
    return ModeClass::Digital;
}

unsigned PlainConfirmations(const std::string& record)
{
    const auto received = [&](const char* tag) {
        const std::string value = plain::FieldValue(record, tag);
        return value == "Y" || value == "V";
    };
    return (received("<lotw_qsl_rcvd:") ? morvel::kConfirmLotw : 0u)
        | (received("<qsl_rcvd:") ? morvel::kConfirmPaper : 0u) | (received("<eqsl_qsl_rcvd:") ? morvel::kConfirmEqsl : 0u);
}

struct PlainCell {
    std::int64_t qsos = 0;
    unsigned confirmations = 0;
};

struct PlainMatrix {
    std::int64_t admitted = 0, withoutEntity = 0, withoutBand = 0;
    // entity → lower-case band → class → cell
    std::map<std::uint32_t, std::map<std::string, std::map<ModeClass, PlainCell>>> slots;
    std::map<std::uint32_t, std::vector<std::pair<std::string, std::int64_t>>> spellings;

    PlainCell cell(std::uint32_t entity, const std::string& band, ModeClass modeClass) const
    {
        PlainCell sum;
        const auto e = slots.find(entity);
        if (e == slots.end() || e->second.count(band) == 0)
            return sum;
        for (const auto& [c, cell] : e->second.at(band)) {
            if (modeClass == ModeClass::All || c == modeClass) {
                sum.qsos += cell.qsos;
                sum.confirmations |= cell.confirmations;
            }
        }
        return sum;
    }

    std::string name(std::uint32_t entity) const
    {
        std::string best;
        std::int64_t most = 0;
        for (const auto& [spelling, count] : spellings.at(entity)) {
            if (count > most) {
                best = spelling;
                most = count;
            }
        }
        return best;
    }
};

PlainMatrix Count(const std::vector<std::string>& records)
{
    PlainMatrix matrix;
    std::set<std::string> ids;
    for (const std::string& record : records) {
        const std::string id = plain::FieldValue(record, "<app_qrzlog_logid:");
        if (id.size() < 6 || !ids.insert(id).second)
            continue;
        ++matrix.admitted;
        const std::uint32_t entity = PlainEntity(plain::FieldValue(record, "<dxcc:"));
        const std::string band = plain::FieldValue(record, "<band:");
        if (entity == 0) {
            ++matrix.withoutEntity;
            continue;
        }
        if (band.empty()) {
            ++matrix.withoutBand;
            continue;
        }
        PlainCell& cell = matrix.slots[entity][Lower(band)][PlainClass(plain::FieldValue(record, "<mode:"))];
        ++cell.qsos;
        cell.confirmations |= PlainConfirmations(record);
        auto& spellings = matrix.spellings[entity];
        const std::string country = plain::FieldValue(record, "<country:");
        if (country.empty())
            continue;
        bool known = false;
        for (auto& [spelling, count] : spellings) {
            if (spelling == country) {
                ++count;
                known = true;
            }
        }
        if (!known)
            spellings.emplace_back(country, 1);
    }
    return matrix;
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
    const PlainMatrix expected = Count(records);

    FUZZ_CHECK(matrix.admitted() == expected.admitted);
    FUZZ_CHECK(matrix.withoutEntity() == expected.withoutEntity);
    FUZZ_CHECK(matrix.withoutBand() == expected.withoutBand);
    FUZZ_CHECK(matrix.entityCount() == expected.slots.size());
    std::set<std::string> bands;
    for (const auto& [entity, byBand] : expected.slots) {
        for (const auto& [band, cells] : byBand)
            bands.insert(band);
    }
    FUZZ_CHECK(matrix.bandCount() == bands.size());
    const ModeClass classes[] = {ModeClass::All, ModeClass::Cw, ModeClass::Phone, ModeClass::Digital};
    std::int64_t counted = 0;
    for (std::size_t e = 0; e < matrix.entityCount(); ++e) {
        const std::uint32_t entity = matrix.entityNumber(e);
        FUZZ_CHECK(expected.slots.count(entity) == 1);
        FUZZ_CHECK(matrix.entityName(e) == expected.name(entity));
        for (std::size_t b = 0; b < matrix.bandCount(); ++b) {
            FUZZ_CHECK(matrix.band(b) == Lower(matrix.band(b)) && bands.count(matrix.band(b)) == 1);
            for (const ModeClass modeClass : classes) {
                const morvel::DxccCell cell = matrix.cell(e, b, modeClass);
                const PlainCell plainCell = expected.cell(entity, matrix.band(b), modeClass);
                FUZZ_CHECK(cell.qsos == plainCell.qsos && cell.confirmations == plainCell.confirmations);
            }
            counted += matrix.cell(e, b, ModeClass::All).qsos;
        }
    }
    FUZZ_CHECK(counted == matrix.admitted() - matrix.withoutEntity() - matrix.withoutBand());

    // Each record's slot, for the slots that the views confirm.
    std::vector<std::pair<std::uint32_t, std::string>> recordSlots;
    for (const std::string& record : records)
        recordSlots.emplace_back(PlainEntity(plain::FieldValue(record, "<dxcc:")), Lower(plain::FieldValue(record, "<band:")));

    for (const ModeClass modeClass : classes) {
        for (const unsigned kinds : {morvel::kAwardConfirmations, unsigned(morvel::kConfirmEqsl), 7u}) {
            const morvel::DxccView view{modeClass, kinds};
            const morvel::DxccTable table = morvel::MakeDxccTable(matrix, view);
            int slotsWorked = 0, slotsConfirmed = 0;
            std::set<std::uint32_t> worked, confirmed;
            for (const auto& [entity, byBand] : expected.slots) {
                for (const auto& [band, cells] : byBand) {
                    const PlainCell cell = expected.cell(entity, band, modeClass);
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
                const bool inMatrix = expected.cell(entity, band, ModeClass::All).qsos > 0;
                FUZZ_CHECK(matrix.slotConfirmed(records[r], view)
                           == (inMatrix && (expected.cell(entity, band, modeClass).confirmations & kinds) != 0));
            }
        }
    }
    return 0;
}
