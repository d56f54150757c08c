// SPDX-License-Identifier: GPL-3.0-or-later
#include "qsl/labels.h"

#include "qsl/addressbook.h"
#include "base/ascii.h"
#include "awards/countryfile.h"
#include "base/csv.h"
#include "log/fields.h"
#include "qsl/qslcard.h"
#include "log/qsodigest.h"
#include "qsl/cardstate.h"
#include "log/samecall.h"
#include "base/wording.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace morvel {

namespace {

// Figures are compared to a hundredth of a millimetre, the precision the
// makers give them in.
constexpr double kTolerance = 0.005;
constexpr double kMinLabelWidth = 10.0, kMinLabelHeight = 8.0;

LabelSheet Preset(const char* product, const char* alsoSold, const char* paper, int columns, int rows,
                  double width, double height, double left, double top, double pitchX, double pitchY)
{
    const bool a4 = std::string_view(paper) == "A4";
    return {product, alsoSold, paper, a4 ? 210.0 : 215.9, a4 ? 297.0 : 279.4, columns, rows,
            width, height, left, top, pitchX, pitchY};
}

std::string Millimetres(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f mm", value);
    return text;
}

// Runs of letters, digits and '/'; everything else separates words.
// A place as an envelope takes it: a comma that a log doubles ("A,, B")
// or leaves at the end ("Sometown,") goes.
std::string TidyPlace(std::string_view place)
{
    std::string tidy;
    for (const char c : place) {
        if (c == ',') {
            std::size_t end = tidy.size();
            while (end > 0 && tidy[end - 1] == ' ')
                --end;
            if (end > 0 && tidy[end - 1] == ',')
                continue;
        }
        tidy += c;
    }
    while (!tidy.empty() && (tidy.back() == ',' || tidy.back() == ' '))
        tidy.pop_back();
    return tidy;
}

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto inWord = [&](std::size_t at) { return IsAsciiLetter(text[at]) || IsAsciiDigit(text[at]) || text[at] == '/'; };
        while (i < text.size() && !inWord(i))
            ++i;
        const std::size_t from = i;
        while (i < text.size() && inWord(i))
            ++i;
        if (i > from)
            words.push_back(text.substr(from, i - from));
    }
    return words;
}

bool IsManagerCall(std::string_view word, std::string_view ownCall)
{
    return IsCallsignShaped(word) && !SameCall(word, ownCall);
}

// What the labels and the sort need of one QSO, taken once.
struct Qso {
    std::size_t index = 0;
    std::string_view entry;
    std::string stem;    // CallStem of the <call: value: the station
    std::string manager; // empty when there is none
    std::string country; // upper-cased, for the QSL route
    std::string route;   // the manager, else the call, upper-cased
    std::size_t bundle = 0; // index into the run's bundles, with a country file
};

// The route is that of the card: a manager named for direct cards only is
// none for a card by the bureau.
Qso TakeQso(std::size_t index, std::string_view entry, CardRoute route)
{
    const std::string_view call = FieldView(entry, "<call:");
    Qso qso{index, entry, CallStem(call), QslManager(FieldView(entry, "<qsl_via:"), call, route),
            UpperAscii(FieldView(entry, "<country:")), {}, 0};
    qso.route = qso.manager.empty() ? UpperAscii(TrimmedBlanks(call)) : qso.manager;
    return qso;
}

// The bundle "—" of the calls that the file cannot place.
constexpr const char* kNoCountryBundle = "\xE2\x80\x94";

// Puts each QSO in the bundle of its route call; bundles in their order.
std::vector<LabelBundle> TakeBundles(std::vector<Qso>& qsos, const CountryFile& countries)
{
    std::vector<LabelBundle> bundles;
    std::unordered_map<std::string, std::size_t> known;
    for (Qso& qso : qsos) {
        LabelBundle bundle = LabelBundleOf(qso.route, countries);
        const auto [found, isNew] = known.try_emplace(bundle.name, bundles.size());
        if (isNew)
            bundles.push_back(std::move(bundle));
        qso.bundle = found->second;
    }
    // The bundles in order, "—" last; the QSOs follow their bundles.
    std::vector<std::size_t> order(bundles.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool noneA = bundles[a].name == kNoCountryBundle, noneB = bundles[b].name == kNoCountryBundle;
        return noneA != noneB ? noneB : bundles[a].name < bundles[b].name;
    });
    std::vector<std::size_t> rank(bundles.size());
    std::vector<LabelBundle> sorted;
    for (std::size_t r = 0; r < order.size(); ++r) {
        rank[order[r]] = r;
        sorted.push_back(bundles[order[r]]);
    }
    for (Qso& qso : qsos)
        qso.bundle = rank[qso.bundle];
    return sorted;
}

// Date and time as the record writes them, for the order within a station.
std::string WhenOf(std::string_view entry)
{
    return std::string(FieldView(entry, "<qso_date:")) + std::string(FieldView(entry, "<time_on:"));
}

void SortQsos(std::vector<Qso>& qsos, LabelSort sort, bool bundled)
{
    // Stable, so that the QSOs of one station stay in list order.
    switch (sort) {
    case LabelSort::ListOrder:
        break;
    case LabelSort::Call:
        std::stable_sort(qsos.begin(), qsos.end(), [](const Qso& a, const Qso& b) { return a.stem < b.stem; });
        break;
    case LabelSort::QslRoute:
        if (bundled) {
            // Bundle, route call, then date and time; the station comes
            // before the date so that the stations of one manager do not
            // interleave and each keeps its labels together.
            std::stable_sort(qsos.begin(), qsos.end(), [](const Qso& a, const Qso& b) {
                if (a.bundle != b.bundle)
                    return a.bundle < b.bundle;
                if (a.route != b.route)
                    return a.route < b.route;
                if (a.stem != b.stem)
                    return a.stem < b.stem;
                return WhenOf(a.entry) < WhenOf(b.entry);
            });
            break;
        }
        // Cards to one manager travel together; the station breaks ties, so
        // that the stations of one manager do not interleave.
        std::stable_sort(qsos.begin(), qsos.end(), [](const Qso& a, const Qso& b) {
            const std::string& routeA = a.manager.empty() ? a.stem : a.manager;
            const std::string& routeB = b.manager.empty() ? b.stem : b.manager;
            if (a.country != b.country)
                return a.country < b.country;
            if (routeA != routeB)
                return routeA < routeB;
            return a.stem < b.stem;
        });
        break;
    }
}

// What a card says where the log has no report.
constexpr const char* kNoReport = "\xE2\x80\x94";

QsoRow RowOf(std::string_view entry, const QslLedger* received)
{
    std::string_view mode = FieldView(entry, "<submode:");
    if (mode.empty())
        mode = FieldView(entry, "<mode:");
    const std::string_view report = TrimmedBlanks(FieldView(entry, "<rst_sent:"));
    return {DateText(entry), std::string(FieldView(entry, "<time_on:").substr(0, 4)),
            LowerAscii(FieldView(entry, "<band:")), std::string(mode),
            report.empty() ? std::string(kNoReport) : std::string(report),
            CardReceived(entry, received) ? "TNX QSL" : "PSE QSL"};
}

std::string CallAsPrinted(std::string_view call, bool slashedZero)
{
    return slashedZero ? WithSlashedZero(call) : std::string(call);
}

Label QsoLabel(const Qso& first, bool slashedZero)
{
    Label label;
    label.heading = "To Radio " + CallAsPrinted(FieldView(first.entry, "<call:"), slashedZero);
    if (!first.manager.empty())
        label.heading += " via " + CallAsPrinted(first.manager, slashedZero);
    return label;
}

std::vector<Label> QsoLabels(const std::vector<Qso>& qsos, int perLabel, bool slashedZero, const QslLedger* received)
{
    std::vector<Label> labels;
    const Qso* first = nullptr;
    for (const Qso& qso : qsos) {
        if (labels.empty() || first->stem != qso.stem || first->bundle != qso.bundle
            || labels.back().rows.size() >= static_cast<std::size_t>(perLabel)) {
            labels.push_back(QsoLabel(qso, slashedZero));
            first = &qso;
        }
        labels.back().entries.push_back(qso.index);
        labels.back().rows.push_back(RowOf(qso.entry, received));
    }
    return labels;
}

std::vector<Label> AddressLabels(const std::vector<Qso>& qsos, bool addressCall, bool slashedZero,
                                 const AddressBook* book)
{
    std::vector<Label> labels;
    std::unordered_set<std::string_view> stations;
    for (const Qso& qso : qsos) {
        if (!stations.insert(qso.stem).second)
            continue;
        Label label;
        label.entries.push_back(qso.index);
        if (book)
            label.lines = BookAddressLines(qso.entry, *book, addressCall, slashedZero);
        if (label.lines.empty())
            label.lines = SheetAddressLines(qso.entry, qso.manager, addressCall, slashedZero);
        labels.push_back(std::move(label));
    }
    return labels;
}

} // namespace

std::string LabelSheetName(const LabelSheet& sheet)
{
    if (sheet.product.empty())
        return "custom";
    return sheet.product + " (" + sheet.paper + ", " + std::to_string(sheet.columns) + " \xC3\x97 "
        + std::to_string(sheet.rows) + ")";
}

const std::vector<LabelSheet>& LabelSheetPresets()
{
    static const std::vector<LabelSheet> presets{
        Preset("Avery L7160", "Herma 4677", "A4", 3, 7, 63.50, 38.10, 7.20, 15.15, 66.04, 38.10),
        Preset("Avery L7161", "", "A4", 3, 6, 63.50, 46.56, 7.21, 8.82, 66.04, 46.56),
        Preset("Avery L7163", "Herma 4678", "A4", 2, 7, 99.06, 38.10, 4.67, 15.15, 101.60, 38.10),
        Preset("Avery L7159", "", "A4", 3, 8, 64.00, 33.86, 6.46, 13.06, 66.54, 33.86),
        Preset("Zweckform 3475 / 3490", "", "A4", 3, 8, 70.00, 36.00, 0, 4.43, 70.00, 36.00),
        Preset("Zweckform 3422", "", "A4", 3, 8, 70.00, 35.00, 0, 8.43, 70.00, 35.00),
        Preset("Zweckform 3664", "", "A4", 3, 8, 70.00, 33.80, 0, 13.23, 70.00, 33.80),
        Preset("Zweckform 3474", "", "A4", 3, 8, 70.00, 37.10, 0, 0, 70.00, 37.10),
        Preset("Avery 5160 / 8160", "", "Letter", 3, 10, 66.68, 25.40, 4.78, 12.70, 69.85, 25.40),
        Preset("Avery 5161", "", "Letter", 2, 10, 101.60, 25.40, 3.96, 12.70, 106.36, 25.40),
        Preset("Avery 5162", "", "Letter", 2, 7, 101.60, 33.87, 3.96, 21.17, 106.36, 33.87),
        Preset("Avery 5163", "", "Letter", 2, 5, 101.60, 50.80, 3.96, 12.70, 106.36, 50.80),
    };
    return presets;
}

std::string LabelSheetProblem(const LabelSheet& s)
{
    if (s.pageWidth <= 0 || s.pageHeight <= 0)
        return "The page needs a width and a height.";
    if (s.columns < 1 || s.rows < 1)
        return "The sheet needs at least one column and one row.";
    if (s.labelWidth < kMinLabelWidth || s.labelHeight < kMinLabelHeight)
        return "A label must be at least " + Millimetres(kMinLabelWidth) + " wide and " + Millimetres(kMinLabelHeight)
            + " high to hold text.";
    if (s.left < 0 || s.top < 0)
        return "The margins to the first label cannot be negative.";
    if (s.columns > 1 && s.pitchX + kTolerance < s.labelWidth)
        return "The labels overlap: the horizontal pitch (" + Millimetres(s.pitchX) + ") is less than the label width ("
            + Millimetres(s.labelWidth) + ").";
    if (s.rows > 1 && s.pitchY + kTolerance < s.labelHeight)
        return "The labels overlap: the vertical pitch (" + Millimetres(s.pitchY) + ") is less than the label height ("
            + Millimetres(s.labelHeight) + ").";
    const double right = s.left + (s.columns - 1) * s.pitchX + s.labelWidth;
    if (right > s.pageWidth + kTolerance)
        return "The labels run off the page: the last column ends at " + Millimetres(right) + ", the page is "
            + Millimetres(s.pageWidth) + " wide.";
    const double bottom = s.top + (s.rows - 1) * s.pitchY + s.labelHeight;
    if (bottom > s.pageHeight + kTolerance)
        return "The labels run off the page: the last row ends at " + Millimetres(bottom) + ", the page is "
            + Millimetres(s.pageHeight) + " high.";
    return {};
}

RectMm LabelCellRect(const LabelSheet& sheet, int cell, double offsetX, double offsetY)
{
    const int column = cell % sheet.columns, row = cell / sheet.columns;
    return {sheet.left + column * sheet.pitchX + offsetX, sheet.top + row * sheet.pitchY + offsetY,
            sheet.labelWidth, sheet.labelHeight};
}

RectMm LabelTextRect(const LabelSheet& sheet, const RectMm& label)
{
    const double left = std::max(label.x + kLabelPaddingX, kPaperEdgeMargin);
    const double top = std::max(label.y + kLabelPaddingY, kPaperEdgeMargin);
    const double right = std::min(label.right() - kLabelPaddingX, sheet.pageWidth - kPaperEdgeMargin);
    const double bottom = std::min(label.bottom() - kLabelPaddingY, sheet.pageHeight - kPaperEdgeMargin);
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

LabelRun LayOutLabels(const std::vector<std::string_view>& entries, const LabelOptions& options)
{
    std::vector<Qso> qsos;
    qsos.reserve(entries.size());
    // Address labels are for envelopes, which go direct.
    const CardRoute route = options.kind == LabelKind::Qso ? options.route : CardRoute::Direct;
    for (std::size_t i = 0; i < entries.size(); ++i)
        qsos.push_back(TakeQso(i, entries[i], route));
    const bool bundled = options.sort == LabelSort::QslRoute && options.countries != nullptr;
    std::vector<LabelBundle> bundles;
    if (bundled)
        bundles = TakeBundles(qsos, *options.countries);
    SortQsos(qsos, options.sort, bundled);

    LabelRun run;
    run.labels = options.kind == LabelKind::Qso
        ? QsoLabels(qsos, std::max(1, options.perLabel), options.slashedZero, options.received)
        : AddressLabels(qsos, options.addressCall, options.slashedZero, options.addresses);
    if (bundled) {
        std::vector<std::size_t> bundleOf(entries.size());
        for (const Qso& qso : qsos)
            bundleOf[qso.index] = qso.bundle;
        const bool separators =
            options.kind == LabelKind::Qso && options.route == CardRoute::Bureau && options.bundleLabels;
        std::vector<Label> labels;
        labels.reserve(run.labels.size() + (separators ? bundles.size() : 0));
        std::size_t separatorAt = 0;
        for (Label& label : run.labels) {
            const LabelBundle& bundle = bundles[bundleOf[label.entries.front()]];
            if (run.bundles.empty() || run.bundles.back().name != bundle.name) {
                run.bundles.push_back(bundle);
                if (separators) {
                    separatorAt = labels.size();
                    Label separator;
                    separator.separator = true;
                    separator.heading = bundle.name;
                    labels.push_back(std::move(separator));
                }
            }
            ++run.bundles.back().cards;
            if (separators)
                labels[separatorAt].lines = {bundle.entity, Quantity(run.bundles.back().cards, "card", "cards")};
            labels.push_back(std::move(label));
        }
        run.labels = std::move(labels);
    }

    const LabelSheet& sheet = options.sheet;
    const int cells = std::max(1, sheet.cells());
    const int first = std::clamp(options.start, 1, cells) - 1;
    for (std::size_t i = 0; i < run.labels.size(); ++i) {
        Label& label = run.labels[i];
        const std::size_t slot = static_cast<std::size_t>(first) + i;
        label.page = static_cast<int>(slot / static_cast<std::size_t>(cells));
        label.cell = static_cast<int>(slot % static_cast<std::size_t>(cells));
        label.rect = LabelCellRect(sheet, label.cell, options.offsetX, options.offsetY);
        label.textRect = LabelTextRect(sheet, label.rect);
    }
    run.pages = run.labels.empty() ? 0 : run.labels.back().page + 1;
    return run;
}

std::vector<std::string> SheetAddressLines(std::string_view entry, const std::string& manager, bool addressCall,
                                           bool slashedZero)
{
    std::vector<std::string> lines;
    const auto add = [&lines](std::string_view line) {
        if (!line.empty())
            lines.emplace_back(line);
    };
    const std::string_view name = TrimmedBlanks(FieldView(entry, "<name:"));
    add(name);
    // Every envelope names someone: without a name, the call.
    if (addressCall || name.empty())
        add(CallAsPrinted(TrimmedBlanks(FieldView(entry, "<call:")), slashedZero));
    std::string place = TidyPlace(TrimmedBlanks(FieldView(entry, "<qth:")));
    const std::string_view state = TrimmedBlanks(FieldView(entry, "<state:"));
    if (!state.empty())
        place += (place.empty() ? "" : ", ") + std::string(state);
    add(place);
    add(PostalCountry(TrimmedBlanks(FieldView(entry, "<country:"))));
    if (!manager.empty())
        add("via " + CallAsPrinted(manager, slashedZero));
    return lines;
}

std::string StationManager(std::string_view entry, const AddressBook& book)
{
    const std::string_view call = FieldView(entry, "<call:");
    std::string manager = QslManager(FieldView(entry, "<qsl_via:"), call);
    if (manager.empty()) {
        if (const AddressEntry* station = book.find(call))
            manager = QslManager(station->qslVia, call);
    }
    return manager;
}

std::vector<std::string> BookAddressLines(std::string_view entry, const AddressBook& book, bool addressCall,
                                          bool slashedZero)
{
    const std::string_view call = TrimmedBlanks(FieldView(entry, "<call:"));
    const std::string manager = StationManager(entry, book);
    const AddressEntry* managed = manager.empty() ? nullptr : book.find(manager);
    // An address of the book begins with the name where it knows one; the
    // ADIF ADDRESS field holds the whole address, the name first. Only an
    // address with nothing but its country names no one: the call does.
    bool named = false;
    if (managed) {
        std::vector<std::string> lines = EnvelopeLines(*managed, &named);
        if (lines.size() <= 1)
            lines.insert(lines.begin(), CallAsPrinted(managed->call, slashedZero));
        lines.insert(lines.begin(), "QSL for " + CallAsPrinted(call, slashedZero));
        return lines;
    }
    const AddressEntry* station = book.find(call);
    if (!station)
        return {};
    std::vector<std::string> lines = EnvelopeLines(*station, &named);
    if (!call.empty() && (addressCall || lines.size() <= 1))
        lines.insert(lines.begin() + (lines.empty() || lines.size() <= 1 ? 0 : 1), CallAsPrinted(call, slashedZero));
    if (!manager.empty())
        lines.push_back("via " + CallAsPrinted(manager, slashedZero));
    return lines;
}

bool HasPostalAddress(std::string_view entry, const AddressBook& book)
{
    const std::string manager = StationManager(entry, book);
    const AddressEntry* envelope = book.find(manager.empty() ? FieldView(entry, "<call:") : std::string_view(manager));
    return envelope && HasStreet(*envelope);
}

std::string WithSlashedZero(std::string_view call)
{
    std::string printed;
    for (const char c : call) {
        if (c == '0')
            printed += "\xC3\x98";
        else
            printed += c;
    }
    return printed;
}

LabelBundle LabelBundleOf(std::string_view routeCall, const CountryFile& countries)
{
    const CallCountry country = countries.find(routeCall);
    if (!country)
        return {kNoCountryBundle, "no country", 0};
    LabelBundle bundle{country.entity->prefix, country.entity->name, 0};
    // The USA's bureau sorts by call area.
    constexpr std::uint32_t kUnitedStates = 291;
    if (country.dxcc() == kUnitedStates) {
        const std::size_t digit = country.located.find_first_of("0123456789");
        if (digit != std::string::npos)
            bundle.name += country.located[digit];
    }
    return bundle;
}

std::string LabelBundlesCsv(const std::vector<LabelBundle>& bundles)
{
    std::string csv = "bundle,entity,cards\r\n";
    for (const LabelBundle& bundle : bundles) {
        AppendCsvField(csv, bundle.name);
        csv += ',';
        AppendCsvField(csv, bundle.entity);
        csv += ',' + std::to_string(bundle.cards) + "\r\n";
    }
    return csv;
}

bool IsCallsignShaped(std::string_view word)
{
    if (word.size() < 3 || word.size() > 12)
        return false;
    bool digit = false, letter = false;
    for (const char c : word) {
        if (IsAsciiDigit(c))
            digit = true;
        else if (IsAsciiLetter(c))
            letter = true;
        else if (c != '/')
            return false;
    }
    return digit && letter;
}

namespace {

bool IsBureauWord(std::string_view word)
{
    const std::string upper = UpperAscii(word);
    return upper == "BURO" || upper == "BUREAU" || upper == "BURO/" || upper == "BURAU";
}

// Whether the manager named at word at of the text is for direct cards
// only: "DIRECT" stands before it in its phrase (up to a comma or a
// semicolon), and another phrase names a bureau.
bool DirectOnlyManager(std::string_view qslVia, std::string_view managerWord)
{
    const auto at = static_cast<std::size_t>(managerWord.data() - qslVia.data());
    const std::size_t from = qslVia.find_last_of(",;", at);
    const std::string_view phrase = qslVia.substr(from == std::string_view::npos ? 0 : from + 1,
                                                  at - (from == std::string_view::npos ? 0 : from + 1));
    bool direct = false;
    for (const std::string_view word : Words(phrase))
        direct = direct || UpperAscii(word) == "DIRECT";
    if (!direct)
        return false;
    const std::string rest = std::string(qslVia.substr(0, at - phrase.size()))
        + std::string(qslVia.substr(std::min(qslVia.size(), at + managerWord.size())));
    for (const std::string_view word : Words(rest)) {
        if (IsBureauWord(word))
            return true;
    }
    return false;
}

} // namespace

std::string QslManager(std::string_view qslVia, std::string_view ownCall, CardRoute route)
{
    const std::string_view whole = TrimmedBlanks(qslVia);
    if (IsManagerCall(whole, ownCall))
        return UpperAscii(whole);
    const std::vector<std::string_view> words = Words(qslVia);
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (UpperAscii(words[i]) == "VIA" && IsManagerCall(words[i + 1], ownCall)) {
            if (route == CardRoute::Bureau && DirectOnlyManager(qslVia, words[i + 1]))
                return {};
            return UpperAscii(words[i + 1]);
        }
    }
    return {};
}

} // namespace morvel
