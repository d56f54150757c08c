// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Label sheets for the listed QSOs: which QSO goes on which label, in which
// order, at which place on which page, and the text each label holds.
//
// The input is the main list's entries (or bare record texts) in list order;
// every value is found with FieldValue, as in the windows. Places and sizes
// are millimetres from the top-left corner of the paper. Drawing is left to
// the caller: nothing here knows fonts.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvel {

class CountryFile;
class QslLedger;
class AddressBook;

struct LabelSheet {
    std::string product;   // "Avery L7160"; empty for a sheet of the user's own
    std::string alsoSold;  // the same sheet under another maker's number
    std::string paper;     // "A4", "Letter"; empty for a page of the user's own
    double pageWidth = 0, pageHeight = 0;
    int columns = 0, rows = 0;
    double labelWidth = 0, labelHeight = 0;
    double left = 0, top = 0;      // paper edge to the first label
    double pitchX = 0, pitchY = 0; // one label's corner to the next one's, across and down

    int cells() const { return columns * rows; }
};

// "Avery L7160 (A4, 3 × 7)"; "custom" for a sheet without a product.
std::string LabelSheetName(const LabelSheet& sheet);

// The sheets of the shops, with the makers' figures; the first is the default.
const std::vector<LabelSheet>& LabelSheetPresets();

// Why labels cannot be printed on the sheet (nothing to print on, labels
// that overlap or run off the paper), or empty when they can.
std::string LabelSheetProblem(const LabelSheet& sheet);

enum class LabelKind { Qso, Address };
enum class LabelSort { ListOrder, Call, QslRoute };
// How the cards of QSO labels travel; address labels are for direct envelopes.
enum class CardRoute { Bureau, Direct };

struct LabelOptions {
    LabelKind kind = LabelKind::Qso;
    LabelSheet sheet;
    int start = 1;    // cell of the first label on the first page, from 1
    int perLabel = 4; // QSOs on one QSO label
    LabelSort sort = LabelSort::Call;
    double offsetX = 0, offsetY = 0; // moves every label, for a printer that is off
    CardRoute route = CardRoute::Bureau;
    // Leaves out the QSOs whose station takes no cards of this route.
    bool skipRefused = true;
    // Leaves out the QSOs the QSL ledger holds: their card went out already.
    bool skipSent = true;
    // The call on address labels: off, since a call on an envelope marks
    // post that may hold money.
    bool addressCall = false;
    // A zero in a call printed as Ø, as many cards do, so that it is no O.
    bool slashedZero = false;
    // Places the route calls of "QSL route" in bundles (see LabelBundleOf);
    // without it that sort goes by the record's <country: text. It must
    // outlive the run.
    const CountryFile* countries = nullptr;
    // QSO labels via the bureau in bundles: a separator label before each.
    bool bundleLabels = true;
    // Leaves out the QSOs that are no reply due (see ReplyDue).
    bool repliesOnly = false;
    // The ledger of the cards received, beside the download's qsl_rcvd: a
    // QSO either names gets "TNX QSL". None: the download alone tells.
    const QslLedger* received = nullptr;
    // The postal addresses that address labels take where the book has
    // one; must outlive the run.
    const AddressBook* addresses = nullptr;
};

struct RectMm {
    double x = 0, y = 0, width = 0, height = 0;
    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

// Text keeps this far inside its label, and this far from the paper's edge
// where labels run to the edge (printers cannot print there).
constexpr double kLabelPaddingX = 3.0;
constexpr double kLabelPaddingY = 2.0;
constexpr double kPaperEdgeMargin = 4.0;

// One row of a QSO label: date YYYY-MM-DD, UTC HHMM, band in lower case as
// ADIF writes it ("80m"), mode (the submode where there is one), report sent
// ("—" where the log has none), "TNX QSL" where the QSO's card was received
// (by the download or the received ledger), else "PSE QSL".
using QsoRow = std::array<std::string, 6>;

struct Label {
    int page = 0; // from 0
    int cell = 0; // from 0, across then down
    RectMm rect;
    RectMm textRect;
    // Indexes into the input, in the order the label shows them; an address
    // label names the QSO it was made from.
    std::vector<std::size_t> entries;
    // QSO labels: "To Radio CALL", with " via MANAGER" when there is one,
    // then one row a QSO.
    std::string heading;
    std::vector<QsoRow> rows;
    // Address labels: the lines of SheetAddressLines. A separator label:
    // heading "K4", then "United States" and "12 cards".
    std::vector<std::string> lines;
    // A separator label, which begins a bundle and holds no QSO.
    bool separator = false;
};

// The cards of one country that go to the bureau together.
struct LabelBundle {
    std::string name;   // the main prefix ("DL"; "K4" for the USA's call area 4); "—" for no country
    std::string entity; // "Fed. Rep. of Germany"; "no country"
    int cards = 0;      // the bundle's labels, separators not counted
};

struct LabelRun {
    std::vector<Label> labels;
    int pages = 0;
    // With a country file and the sort "QSL route": the bundles in the
    // order of the labels.
    std::vector<LabelBundle> bundles;
};

// The rectangle of a cell (from 0) with the offsets, and where text may go in it.
RectMm LabelCellRect(const LabelSheet& sheet, int cell, double offsetX, double offsetY);
RectMm LabelTextRect(const LabelSheet& sheet, const RectMm& label);

// The labels for the entries, placed from the start cell on; the start is
// taken into 1..cells. The sheet must have no LabelSheetProblem.
LabelRun LayOutLabels(const std::vector<std::string_view>& entries, const LabelOptions& options);

// An address as the post expects it, for the sheets (the QSL window's own
// label keeps the text as it is): name, the call where addressCall asks for
// it, the place with the state where there is one ("TORRANCE, CA"), the
// country, then "via MANAGER" where the station has a manager, so that the
// envelope goes to the manager. Values are trimmed of blanks at both ends,
// and the place of doubled and trailing commas; an empty value gives no line.
std::vector<std::string> SheetAddressLines(std::string_view entry, const std::string& manager, bool addressCall,
                                           bool slashedZero = false);

// An address label from the address book: the envelope goes to the
// station's manager, under a line "QSL for CALL", where the station names
// one (its qsl_via, else the book's) and the book has the manager's
// address; else to the station where the book has its address. Empty where
// the book has neither: SheetAddressLines then makes the label.
std::vector<std::string> BookAddressLines(std::string_view entry, const AddressBook& book, bool addressCall,
                                          bool slashedZero = false);

// Whether the envelope of an address label can be posted: the book has a
// street address for the station, or for its manager where it names one.
bool HasPostalAddress(std::string_view entry, const AddressBook& book);

// The manager of a QSO's station: its qsl_via, else the book's (QslManager).
std::string StationManager(std::string_view entry, const AddressBook& book);

// A call with each zero as Ø.
std::string WithSlashedZero(std::string_view call);

// The bundle of a route call (the manager's call, else the station's): its
// DXCC entity's main prefix and name by the country file, the USA split by
// the call area digit of the part of the call that named the country (a
// part without a digit stays "K"). A call the file cannot place (an unknown
// prefix, /MM, /AM) goes to the bundle "—", "no country", which comes last.
LabelBundle LabelBundleOf(std::string_view routeCall, const CountryFile& countries);

// The bundles as CSV (RFC 4180, CR LF): "bundle,entity,cards", then one line
// a bundle in the order given.
std::string LabelBundlesCsv(const std::vector<LabelBundle>& bundles);

// A callsign as the manager rule reads one: 3 to 12 letters, digits and '/',
// at least one digit and one letter.
bool IsCallsignShaped(std::string_view word);

// The QSL manager named by a <qsl_via: value, upper-cased: the value itself
// when it is one callsign, else the first callsign-shaped word right after a
// word "via" (any letter case). Never the station's own call; empty when
// there is none. For a card by the bureau, a manager named for direct cards
// only, where the text names a bureau as well ("via DARC-bureau, direct via
// DK5ON"), is none: that card goes to the station's own bureau.
std::string QslManager(std::string_view qslVia, std::string_view ownCall, CardRoute route = CardRoute::Direct);

} // namespace morvel
