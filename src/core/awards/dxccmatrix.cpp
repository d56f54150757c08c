// SPDX-License-Identifier: GPL-3.0-or-later
#include "awards/dxccmatrix.h"

#include "base/ascii.h"
#include "awards/countryfile.h"
#include "base/csv.h"
#include "log/fields.h"
#include "log/recordreader.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace morvel {

namespace {

// The tags the matrix reads, the slot's own first: a record's slot needs
// only those three.
enum MatrixTag { kDxcc, kBand, kMode, kLogId, kCountry, kLotw, kPaper, kEqsl, kCall, kMatrixTags };
constexpr std::size_t kSlotTags = 3;
constexpr std::string_view kTags[kMatrixTags] = {
    "<dxcc:", "<band:", "<mode:", "<app_qrzlog_logid:", "<country:", "<lotw_qsl_rcvd:", "<qsl_rcvd:", "<eqsl_qsl_rcvd:",
    "<call:",
};

constexpr TagSet kTagSet(kTags);

// The values of the first count tags, found in one pass over the record.
struct RecordValues {
    RecordValues(std::string_view record, std::size_t count) : fields(kTagSet, record, count) {}
    std::string_view operator[](MatrixTag tag) const { return fields.value(tag); }

    RecordFields fields;
};

// The ADIF band list, from the longest wave to the shortest.
constexpr std::string_view kAdifBands[] = {
    "2190m", "630m", "560m", "160m", "80m", "60m", "40m", "30m", "20m", "17m", "15m",
    "12m", "10m", "8m", "6m", "5m", "4m", "2m", "1.25m", "70cm", "33cm", "23cm",
    "13cm", "9cm", "6cm", "3cm", "1.25cm", "6mm", "4mm", "2.5mm", "2mm", "1mm", "submm",
};

// The entity number of a <dxcc: value; 0 for none, for a value that is not
// a number and for a number too large to be one.
std::uint32_t EntityNumber(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && value[i] == '0')
        ++i;
    if (value.empty() || value.size() - i > 9)
        return 0;
    std::uint32_t number = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < '0' || value[i] > '9')
            return 0;
        number = number * 10 + static_cast<std::uint32_t>(value[i] - '0');
    }
    return number;
}

bool Received(std::string_view value)
{
    return value == "Y" || value == "V";
}

unsigned Confirmations(const RecordValues& values)
{
    return (Received(values[kLotw]) ? kConfirmLotw : 0u) | (Received(values[kPaper]) ? kConfirmPaper : 0u)
        | (Received(values[kEqsl]) ? kConfirmEqsl : 0u);
}

constexpr std::size_t kClasses = 3;

std::size_t ClassSlot(ModeClass modeClass)
{
    return static_cast<std::size_t>(modeClass) - 1;
}

} // namespace

ModeClass ModeClassOf(std::string_view mode)
{
    if (SameIgnoringCase(mode, "cw"))
        return ModeClass::Cw;
    static constexpr std::string_view kPhone[] = {"ssb", "usb", "lsb", "am", "fm", "digitalvoice", "sstv", "fax", "atv"};
    for (const std::string_view phone : kPhone) {
        if (SameIgnoringCase(mode, phone))
            return ModeClass::Phone;
    }
    return ModeClass::Digital;
}

std::string BandColumnName(std::string_view band)
{
    return LowerAscii(band);
}

int BandRank(std::string_view band)
{
    const auto* found = std::find(std::begin(kAdifBands), std::end(kAdifBands), band);
    return static_cast<int>(found - std::begin(kAdifBands));
}

std::string CellLetters(const DxccCell& cell)
{
    if (cell.qsos == 0)
        return {};
    std::string letters;
    if (cell.confirmations & kConfirmLotw)
        letters += 'L';
    if (cell.confirmations & kConfirmPaper)
        letters += 'Q';
    if (cell.confirmations & kConfirmEqsl)
        letters += 'E';
    return letters.empty() ? std::string("W") : letters;
}

DxccMatrix::DxccMatrix(std::shared_ptr<const CountryFile> countries) : countries_(std::move(countries)) {}

std::uint32_t DxccMatrix::entityNumberOf(std::string_view dxcc, std::string_view record, bool& fromCall) const
{
    fromCall = false;
    const std::uint32_t number = EntityNumber(dxcc);
    if (number != 0 || !countries_)
        return number;
    const std::uint32_t ofCall = countries_->find(FieldView(record, "<call:")).dxcc();
    fromCall = ofCall != 0;
    return ofCall;
}

void DxccMatrix::endOfFile()
{
    logIds_ = IdSet();
}

std::size_t DxccMatrix::bandIndex(std::string_view band) const
{
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        if (SameIgnoringCase(band, bands_[b]))
            return b;
    }
    return bands_.size();
}

std::size_t DxccMatrix::addBand(std::string_view band)
{
    const std::size_t b = bandIndex(band);
    if (b == bands_.size())
        bands_.push_back(BandColumnName(band));
    return b;
}

void DxccMatrix::add(std::string_view record)
{
    const RecordValues values(record, kMatrixTags);
    const std::string_view logId = values[kLogId];
    if (logId.size() < 6 || !logIds_.insert(logId))
        return;
    ++admitted_;
    std::uint32_t number = EntityNumber(values[kDxcc]);
    bool fromCall = false;
    if (number == 0 && countries_) {
        number = countries_->find(values[kCall]).dxcc();
        fromCall = number != 0;
    }
    if (number == 0) {
        ++withoutEntity_;
        return;
    }
    if (values[kBand].empty()) {
        ++withoutBand_;
        return;
    }
    entityFromCall_ += fromCall;
    const auto [found, isNew] = entityIndex_.try_emplace(number, entities_.size());
    if (isNew) {
        entities_.emplace_back();
        entities_.back().number = number;
    }
    Entity& entity = entities_[found->second];
    if (const std::string_view country = values[kCountry]; !country.empty()) {
        auto spelling = std::find_if(entity.spellings.begin(), entity.spellings.end(),
                                     [&](const auto& known) { return known.first == country; });
        if (spelling == entity.spellings.end())
            entity.spellings.emplace_back(std::string(country), 1);
        else
            ++spelling->second;
    }
    const std::size_t band = addBand(values[kBand]);
    if (entity.cells.size() <= band * kClasses)
        entity.cells.resize((band + 1) * kClasses);
    DxccCell& cell = entity.cells[band * kClasses + ClassSlot(ModeClassOf(values[kMode]))];
    ++cell.qsos;
    cell.confirmations |= Confirmations(values);
}

std::string DxccMatrix::entityName(std::size_t entity) const
{
    if (countries_) {
        if (const CountryEntry* known = countries_->entity(entities_[entity].number))
            return known->name;
    }
    const auto& spellings = entities_[entity].spellings;
    auto best = spellings.begin();
    for (auto it = spellings.begin(); it != spellings.end(); ++it) {
        if (it->second > best->second)
            best = it;
    }
    return best == spellings.end() ? std::string() : best->first;
}

std::vector<std::size_t> DxccMatrix::bandOrder() const
{
    std::vector<std::size_t> order(bands_.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int rankA = BandRank(bands_[a]), rankB = BandRank(bands_[b]);
        return rankA != rankB ? rankA < rankB : bands_[a] < bands_[b];
    });
    return order;
}

DxccCell DxccMatrix::cell(std::size_t entity, std::size_t band, ModeClass modeClass) const
{
    const std::vector<DxccCell>& cells = entities_[entity].cells;
    DxccCell sum;
    for (std::size_t c = 0; c < kClasses; ++c) {
        const std::size_t at = band * kClasses + c;
        if (at >= cells.size() || (modeClass != ModeClass::All && c != ClassSlot(modeClass)))
            continue;
        sum.qsos += cells[at].qsos;
        sum.confirmations |= cells[at].confirmations;
    }
    return sum;
}

bool DxccMatrix::slotOf(std::uint32_t number, std::string_view band, std::size_t& entity, std::size_t& bandIndex) const
{
    const auto found = entityIndex_.find(number);
    if (found == entityIndex_.end())
        return false;
    entity = found->second;
    bandIndex = this->bandIndex(band);
    return bandIndex < bands_.size() && cell(entity, bandIndex, ModeClass::All).qsos > 0;
}

bool DxccMatrix::slotOf(std::string_view record, std::size_t& entity, std::size_t& band) const
{
    const RecordValues values(record, kSlotTags);
    bool fromCall = false;
    return slotOf(entityNumberOf(values[kDxcc], record, fromCall), values[kBand], entity, band);
}

bool DxccMatrix::inSlot(std::string_view record, std::size_t entity, std::size_t band, ModeClass modeClass) const
{
    std::size_t recordEntity = 0, recordBand = 0;
    if (!slotOf(record, recordEntity, recordBand) || recordEntity != entity || recordBand != band)
        return false;
    return modeClass == ModeClass::All || ModeClassOf(RecordValues(record, kSlotTags)[kMode]) == modeClass;
}

bool DxccMatrix::slotConfirmed(std::string_view record, const DxccView& view) const
{
    std::size_t entity = 0, band = 0;
    return slotOf(record, entity, band) && (cell(entity, band, view.modeClass).confirmations & view.kinds) != 0;
}

void DxccMatrix::confirm(const QsoSlotValues& qso, unsigned kinds)
{
    std::uint32_t number = EntityNumber(qso.dxcc);
    if (number == 0 && countries_)
        number = countries_->find(qso.call).dxcc();
    std::size_t entity = 0, band = 0;
    if (!slotOf(number, qso.band, entity, band))
        return;
    std::vector<DxccCell>& cells = entities_[entity].cells;
    const std::size_t at = band * kClasses + ClassSlot(ModeClassOf(qso.mode));
    if (at < cells.size() && cells[at].qsos > 0)
        cells[at].confirmations |= kinds;
}

DxccTable MakeDxccTable(const DxccMatrix& matrix, const DxccView& view, bool notWorked)
{
    DxccTable table;
    std::vector<std::size_t> entities(matrix.entityCount());
    std::iota(entities.begin(), entities.end(), std::size_t(0));
    std::sort(entities.begin(), entities.end(),
              [&](std::size_t a, std::size_t b) { return matrix.entityNumber(a) < matrix.entityNumber(b); });
    for (const std::size_t band : matrix.bandOrder()) {
        const bool worked = std::any_of(entities.begin(), entities.end(), [&](std::size_t entity) {
            return matrix.cell(entity, band, view.modeClass).qsos > 0;
        });
        if (worked) {
            table.bandIndexes.push_back(band);
            table.bands.push_back(matrix.band(band));
        }
    }
    const std::size_t columns = table.bands.size();
    table.entitiesWorked.assign(columns, 0);
    table.entitiesConfirmed.assign(columns, 0);
    for (const std::size_t entity : entities) {
        DxccTable::Row row;
        row.entity = entity;
        row.number = matrix.entityNumber(entity);
        row.cells.reserve(columns);
        bool worked = false;
        for (std::size_t column = 0; column < columns; ++column) {
            DxccCell cell = matrix.cell(entity, table.bandIndexes[column], view.modeClass);
            cell.confirmations &= view.kinds;
            if (cell.qsos > 0) {
                worked = true;
                ++table.entitiesWorked[column];
                ++table.slotsWorked;
            }
            if (cell.confirmations != 0) {
                ++row.bandsConfirmed;
                ++table.entitiesConfirmed[column];
                ++table.slotsConfirmed;
            }
            row.cells.push_back(cell);
        }
        if (!worked)
            continue;
        row.name = matrix.entityName(entity);
        ++table.totalWorked;
        table.totalConfirmed += row.bandsConfirmed > 0;
        table.rows.push_back(std::move(row));
    }
    if (notWorked && matrix.countries()) {
        std::unordered_map<std::uint32_t, bool> worked;
        for (const DxccTable::Row& row : table.rows)
            worked[row.number] = true;
        for (const CountryEntry* entity : matrix.countries()->entities()) {
            if (worked.count(entity->dxcc))
                continue;
            DxccTable::Row row;
            row.entity = std::string::npos;
            row.number = entity->dxcc;
            row.name = entity->name;
            row.cells.assign(columns, DxccCell{});
            row.worked = false;
            table.rows.push_back(std::move(row));
            ++table.entitiesNotWorked;
        }
    }
    return table;
}

std::string DxccCsv(const DxccTable& table, const std::vector<std::size_t>& rowOrder)
{
    std::string csv = "dxcc,name";
    for (const std::string& band : table.bands) {
        csv += ',';
        AppendCsvField(csv, band);
    }
    csv += "\r\n";
    for (const std::size_t r : rowOrder) {
        const DxccTable::Row& row = table.rows[r];
        csv += std::to_string(row.number);
        csv += ',';
        AppendCsvField(csv, row.name);
        for (const DxccCell& cell : row.cells) {
            csv += ',';
            csv += CellLetters(cell);
        }
        csv += "\r\n";
    }
    return csv;
}

ReadResult ReadDxccMatrix(const std::string& path, DxccMatrix& matrix)
{
    const ReadResult result = ReadRecordTexts(path, [&matrix](std::string_view record) { matrix.add(record); });
    matrix.endOfFile();
    return result;
}

std::shared_ptr<const DxccMatrix> DxccMatrixFile::refresh(const std::string& path,
                                                          std::shared_ptr<const CountryFile> countries)
{
    if (path.empty()) {
        path_.clear();
        matrix_.reset();
        result_ = ReadResult::Failed(ReadResult::Stage::Missing, {});
        return nullptr;
    }
    const platform::FileStamp stamp = platform::StampOf(path);
    if (path == path_ && stamp == stamp_ && countries == countries_ && (matrix_ || result_.unreadable()))
        return matrix_;
    path_ = path;
    countries_ = countries;
    stamp_ = stamp;
    ++reads_;
    auto matrix = std::make_shared<DxccMatrix>(std::move(countries));
    result_ = ReadDxccMatrix(path, *matrix);
    if (result_.ok())
        matrix_ = std::move(matrix);
    else
        matrix_.reset();
    return matrix_;
}

} // namespace morvel
