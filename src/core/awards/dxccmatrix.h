// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DXCC × band matrix of a logbook: for every DXCC entity and every band,
// how many QSOs the log holds and how that slot is confirmed.
//
// It is taken from the whole file, never from the main list: every record
// that the read command would admit (a log id of six bytes or more, each id
// once) counts, whatever the filters say, so that a confirmation by a QSO
// outside the list still counts. Values are found with the windows' rules
// (FieldView, lengths as the file means them). A view picks a mode class and
// the confirmation kinds that count; the DXCC award counts LoTW and paper.
// With the country file, a record without an entity number takes the one of
// its call, and entities are named by the file.

#include "log/idset.h"
#include "files/largeblocks.h"
#include "platform/lockedappend.h"
#include "base/results.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvel {

class CountryFile;

// CW; phone (SSB, USB, LSB, AM, FM, DIGITALVOICE and the image modes SSTV,
// FAX, ATV); every other mode, an empty one too, is digital.
enum class ModeClass { All, Cw, Phone, Digital };
// The class of a <mode: value, in any letter case: Cw, Phone or Digital.
ModeClass ModeClassOf(std::string_view mode);

// Confirmation kinds as bits: a value Y or V of lotw_qsl_rcvd, qsl_rcvd,
// eqsl_qsl_rcvd.
enum ConfirmKind : unsigned { kConfirmLotw = 1u, kConfirmPaper = 2u, kConfirmEqsl = 4u };
constexpr unsigned kAwardConfirmations = kConfirmLotw | kConfirmPaper;

struct DxccView {
    ModeClass modeClass = ModeClass::All;
    unsigned kinds = kAwardConfirmations;
};

// What places a QSO in the matrix: the values of its dxcc (else, with the
// country file, its call), band and mode fields.
struct QsoSlotValues {
    std::string_view dxcc, call, band, mode;
};

// The band as its column names it: the value in lower case.
std::string BandColumnName(std::string_view band);
// The place of a band (lower case) among ADIF's bands from the longest wave
// to the shortest; an unknown band comes after all of them.
int BandRank(std::string_view band);

struct DxccCell {
    std::int64_t qsos = 0;
    unsigned confirmations = 0; // ConfirmKind bits of the slot's QSOs
};

// "L", "Q", "E" in that order for the kinds the cell holds; "W" for a cell
// worked without any of them; empty for a cell not worked.
std::string CellLetters(const DxccCell& cell);

class DxccMatrix {
public:
    // countries, where given, places records without an entity number by
    // their <call: and names the entities.
    explicit DxccMatrix(std::shared_ptr<const CountryFile> countries = nullptr);
    const CountryFile* countries() const { return countries_.get(); }

    // Takes one record text as the reader gives it; the header and records
    // the read command would not admit are passed over.
    void add(std::string_view record);
    // After a file's last record: the log ids that kept a second record of
    // an id out are no longer needed, and their memory goes back (a matrix
    // copied afterwards does not copy them). A record added after this
    // counts as one of a new file.
    void endOfFile();

    // Records admitted, and those of them left out of the matrix for want of
    // an entity number (none, not a number, or 0) or of a band.
    std::int64_t admitted() const { return admitted_; }
    std::int64_t withoutEntity() const { return withoutEntity_; }
    std::int64_t withoutBand() const { return withoutBand_; }
    // Records counted whose entity was taken from the call.
    std::int64_t entityFromCall() const { return entityFromCall_; }

    std::size_t entityCount() const { return entities_.size(); }
    std::uint32_t entityNumber(std::size_t entity) const { return entities_[entity].number; }
    // The entity's name in the country file; without one (or for a number
    // it does not know) the most frequent spelling of <country: among the
    // entity's records, of equally frequent ones the one met first.
    std::string entityName(std::size_t entity) const;

    // Bands in the order met; bandOrder() gives the column order.
    std::size_t bandCount() const { return bands_.size(); }
    const std::string& band(std::size_t band) const { return bands_[band]; }
    std::vector<std::size_t> bandOrder() const;

    // The slot's QSOs of one mode class, or of all.
    DxccCell cell(std::size_t entity, std::size_t band, ModeClass modeClass) const;

    // The entity and band of a record; false when it has no entity number or
    // no band, or when the matrix has no QSO in that slot.
    bool slotOf(std::string_view record, std::size_t& entity, std::size_t& band) const;
    // Whether the record is a QSO of the slot in the mode class (or any).
    bool inSlot(std::string_view record, std::size_t entity, std::size_t band, ModeClass modeClass) const;
    // Whether the record lies in a slot that the view's kinds confirm.
    bool slotConfirmed(std::string_view record, const DxccView& view) const;

    // Adds confirmations that the file does not show (a card in the received
    // ledger, a LoTW report) to the slot and mode class of a QSO of the
    // matrix, given by its values.
    void confirm(const QsoSlotValues& qso, unsigned kinds);

private:
    struct Entity {
        std::uint32_t number = 0;
        std::vector<std::pair<std::string, std::int64_t>> spellings;
        std::vector<DxccCell> cells; // band × the three mode classes
    };

    std::size_t bandIndex(std::string_view band) const;
    std::size_t addBand(std::string_view band);
    // The entity number of a record's <dxcc: value, else of its call.
    std::uint32_t entityNumberOf(std::string_view dxcc, std::string_view record, bool& fromCall) const;
    // The slot of an entity number and a band; false when the matrix has no
    // QSO there.
    bool slotOf(std::uint32_t number, std::string_view band, std::size_t& entity, std::size_t& bandIndex) const;

    std::shared_ptr<const CountryFile> countries_;
    std::vector<Entity> entities_;
    std::unordered_map<std::uint32_t, std::size_t> entityIndex_;
    std::vector<std::string> bands_;
    // The log ids met so far, each once.
    IdSet logIds_;
    std::int64_t admitted_ = 0;
    std::int64_t withoutEntity_ = 0;
    std::int64_t withoutBand_ = 0;
    std::int64_t entityFromCall_ = 0;
};

// What a view shows: a row for each entity worked in it (by entity number),
// a column for each band worked in it (in band order), and the totals.
struct DxccTable {
    struct Row {
        // Index into the matrix's entities; npos for an entity not worked.
        std::size_t entity = 0;
        std::uint32_t number = 0;
        std::string name;
        int bandsConfirmed = 0;
        std::vector<DxccCell> cells; // one per column; only the view's kinds
        bool worked = true;
    };
    std::vector<std::size_t> bandIndexes;
    std::vector<std::string> bands;
    std::vector<Row> rows;
    std::vector<int> entitiesWorked;    // per column
    std::vector<int> entitiesConfirmed; // per column
    int totalWorked = 0;     // entities with a QSO on any band
    int totalConfirmed = 0;  // entities confirmed on any band
    int slotsWorked = 0;
    int slotsConfirmed = 0;
    int entitiesNotWorked = 0; // rows of entities not worked
};

// notWorked adds a row, after the rows worked, for each entity of the
// matrix's country file that the view has no QSO with, its cells empty.
DxccTable MakeDxccTable(const DxccMatrix& matrix, const DxccView& view, bool notWorked = false);

// The table as CSV (RFC 4180, CRLF line ends): "dxcc,name," and the bands,
// then one line per row in the order given: number, name, and each band's
// letters, or W, or nothing where not worked.
std::string DxccCsv(const DxccTable& table, const std::vector<std::size_t>& rowOrder);

// The matrix of a whole file; what was read before a failure stays counted.
ReadResult ReadDxccMatrix(const std::string& path, DxccMatrix& matrix);

// The matrix of the file a path names, read again only when the path or the
// file has changed since the last read.
class DxccMatrixFile {
public:
    // The matrix of the file at path as it is now, with the country file;
    // none when it cannot be read (result() says why) or path is empty.
    std::shared_ptr<const DxccMatrix> refresh(const std::string& path,
                                              std::shared_ptr<const CountryFile> countries = nullptr);
    const ReadResult& result() const { return result_; }
    // How many times a file was read.
    int reads() const { return reads_; }

private:
    std::string path_;
    std::shared_ptr<const CountryFile> countries_;
    platform::FileStamp stamp_;
    std::shared_ptr<const DxccMatrix> matrix_;
    ReadResult result_;
    int reads_ = 0;
};

} // namespace morvel
