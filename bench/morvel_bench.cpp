// SPDX-License-Identifier: GPL-3.0-or-later
// Speed and memory of the main window's commands on generated downloads.
//
//   morvel_bench generate DIR COUNT    writes logNk_{ascending,descending,
//                                      shuffled,contrived}.adi of COUNT QSOs
//   morvel_bench station DIR           writes station5000.adi: 20,000 QSOs,
//                                      5,000 of them with one station
//   morvel_bench read FILE [quiet|every|baseline]
//                                      reads FILE through the window
//   morvel_bench browse FILE           selection, call search, same-station list
//   morvel_bench write FILE DIR        both writers, with their memory
//   morvel_bench labels FILE OUT.pdf [address] [outlines] [perLabel=N] [route] [cty=PATH] [book=FILE]
//                                      label sheets of the listed QSOs as PDF;
//                                      route: sorted by QSL route in the bundles
//                                      of the country file (cty= or the usual places)
//   morvel_bench dxcc FILE             the DXCC × band matrix against the
//                                      plain line pass, median of 3 each
//   morvel_bench dxccwindow FILE       opening the DXCC window, with the file
//                                      only chosen and with it read
//   morvel_bench ledger DIR            marks 10,000 QSOs as sent, reads a
//                                      ledger of 100,000 records
//   morvel_bench countries [CTY.csv]   loads the country file and resolves
//                                      1,000,000 calls, median of 5 each
//   morvel_bench cards FILE DIR        a LoTW report of one confirmation for
//                                      every tenth QSO, chosen and matched,
//                                      against the plain line pass; one card
//                                      marked beside 100,000 in the ledger
//
// Each prints "name value unit" lines.

#include "awards/countryfile.h"
#include "base/ascii.h"
#include "awards/dxccmatrix.h"
#include "cardswindow/cardswindow.h"
#include "dxccwindow/dxccwindow.h"
#include "fakedialogs.h"
#include "log/fields.h"
#include "labels/labeldialog.h"
#include "logbook.h"
#include "log/loglist.h"
#include "log/logread.h"
#include "log/adifrecords.h"
#include "qsl/lotwreport.h"
#include "widgets/listbox.h"
#include "log/recordfilter.h"
#include "log/recordreader.h"
#include "files/savefile.h"
#include "utils/settings.h"
#include "mainwindow/tform1.h"
#include "qsl/qslledger.h"
#include "files/readfile.h"
#include "log/qsodigest.h"
#include "qsl/cardstate.h"
#include "qslwindow/tform2.h"

#include <QAbstractItemView>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace morvel;

namespace {

// Whether the figures that follow were taken on a busy machine.
bool busy = false;

void Report(const std::string& name, double value, const char* unit)
{
    std::printf("%-40s %12.2f %s%s\n", name.c_str(), value, unit, busy ? " busy" : "");
    std::fflush(stdout);
}

double LoadAverage()
{
    std::ifstream loadavg("/proc/loadavg");
    double load = 0;
    loadavg >> load;
    return load;
}

// Before a measurement: waits up to a minute for the load average of the
// last minute to fall below 1.5 and prints it. Figures taken at a higher load
// say little on two cores and are marked "busy".
void AwaitIdle()
{
    double load = LoadAverage();
    for (int waited = 0; load >= 1.5 && waited < 60; waited += 5) {
        ::sleep(5);
        load = LoadAverage();
    }
    busy = load >= 1.5;
    std::printf("%-40s %12.2f%s\n", "load average (1 minute)", load, busy ? " busy" : "");
    std::fflush(stdout);
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

long PeakRssKb()
{
    return StatusKb("VmHWM");
}

// Starts a new peak: from here on VmHWM counts from the present size.
void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Processor time of this process: on a shared machine it varies less than the
// time on the clock.
double CpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

std::string FieldLine(const char* tag, const std::string& value)
{
    return std::string("<") + tag + ":" + std::to_string(value.size()) + ">" + value + "\n";
}

std::string Call(int station)
{
    return "Q" + std::to_string(station % 10) + std::string(1, char('A' + station % 26))
        + std::string(1, char('A' + (station / 26) % 26)) + std::string(1, char('A' + (station / 676) % 26));
}

// About 700 bytes, one field a line in name order, as the log service writes them.
std::string QrzRecord(std::mt19937& random, int id, int day, int minute, const std::string& baseCall)
{
    static const char* bands[] = {"10m", "15m", "20m", "40m", "80m", "2m"};
    static const char* modes[] = {"FT8", "SSB", "CW", "FT4", "PSK31", "JT65"};
    static const char* conts[] = {"EU", "NA", "SA", "AS", "AF", "OC"};
    std::string call = baseCall;
    if (random() % 20 == 0)
        call += "/P";
    const int year = 2000 + day / 372, month = 1 + (day / 31) % 12, dayOfMonth = 1 + day % 31;
    char date[16], time[8];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, dayOfMonth);
    std::snprintf(time, sizeof time, "%02d%02d", minute / 60, minute % 60);
    std::string r;
    r += FieldLine("app_qrzlog_logid", std::to_string(100000000 + id));
    r += FieldLine("app_qrzlog_status", "C");
    r += FieldLine("band", bands[random() % 6]);
    r += FieldLine("call", call);
    r += FieldLine("comment", "Generated QSO for speed tests, with a comment of ordinary length, about as long as many users write.");
    r += FieldLine("cont", conts[random() % 6]);
    r += FieldLine("country", "Some Country of the World");
    r += FieldLine("distance", std::to_string(random() % 20000));
    r += FieldLine("dxcc", std::to_string(random() % 500));
    r += FieldLine("email", "someone@example.invalid");
    r += FieldLine("eqsl_qsl_rcvd", random() % 2 ? "Y" : "N");
    r += FieldLine("eqsl_qsl_sent", random() % 2 ? "Y" : "N");
    r += FieldLine("freq", "14.074");
    r += FieldLine("gridsquare", "JO" + std::to_string(10 + random() % 90));
    r += FieldLine("lotw_qsl_rcvd", random() % 2 ? "Y" : "N");
    r += FieldLine("mode", modes[random() % 6]);
    r += FieldLine("my_city", "Hometown");
    r += FieldLine("my_rig", "Transceiver and a wire antenna");
    r += FieldLine("my_gridsquare", "JO62qm");
    r += FieldLine("name", "Firstname Lastname");
    r += FieldLine("qsl_rcvd", "N");
    r += FieldLine("qsl_sent", "N");
    r += FieldLine("qso_date", date);
    r += FieldLine("qth", "Some Town Near A River");
    r += FieldLine("rst_rcvd", "-10");
    r += FieldLine("rst_sent", "-12");
    r += FieldLine("station_callsign", "N0CALL");
    r += FieldLine("time_off", time);
    r += FieldLine("time_on", time);
    r += FieldLine("tx_pwr", "100");
    return r + "<eor>\n\n";
}

// A record whose display prefix reads another time than the record: its time
// comes first, then the record, whose call value starts with a time tag. In
// the record that tag stands after the time field and is not read; in the
// display prefix the call column holds it in front of the date column, so the
// whole entry's "<time_on:" reads the first four digits of the date.
std::string Contrived(const std::string& record)
{
    const std::size_t at = record.find("<time_on:4>");
    const std::size_t call = record.find("<call:");
    const std::size_t open = record.find('>', call);
    const std::string value = "<time_on:4>" + record.substr(open + 1, record.find('\n', open) - open - 1);
    return record.substr(at, 16) + record.substr(0, call) + FieldLine("call", value)
        + record.substr(record.find('\n', open) + 1);
}

const char* kHeader = "QRZLogbook download for n0call\n    <ADIF_VER:5>3.0.4\n    <eoh>\n\n";

void WriteFile(const std::string& path, const std::vector<std::string>& records)
{
    std::ofstream out(path, std::ios::binary);
    out << kHeader;
    for (const std::string& r : records)
        out << r;
}

int Generate(const std::string& dir, int count)
{
    std::mt19937 random(42);
    std::vector<std::string> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        records.push_back(QrzRecord(random, i, i / 30, (i * 47) % 1440, Call(static_cast<int>(random() % static_cast<unsigned>(count / 5)))));
    const std::string base = dir + "/log" + std::to_string(count / 1000) + "k_";
    WriteFile(base + "ascending.adi", records);
    std::reverse(records.begin(), records.end());
    WriteFile(base + "descending.adi", records);
    std::shuffle(records.begin(), records.end(), random);
    WriteFile(base + "shuffled.adi", records);
    // One record in a thousand, the first among them.
    for (std::size_t i = 0; i < records.size(); i += 1000)
        records[i] = Contrived(records[i]);
    WriteFile(base + "contrived.adi", records);
    return 0;
}

int GenerateStation(const std::string& dir)
{
    std::mt19937 random(43);
    std::vector<std::string> records;
    for (int i = 0; i < 20000; ++i)
        records.push_back(QrzRecord(random, i, i / 30, (i * 47) % 1440, i % 4 == 0 ? "Q1BIG" : Call(i)));
    WriteFile(dir + "/station5000.adi", records);
    return 0;
}

// The simplest honest read of the same bytes: the file in blocks of 1 MB,
// split into lines at LF, CR LF and a lone CR, the lines of a record joined in
// one buffer used again from record to record, "<eor>" found in any letter
// case, records counted; nothing allocated per line.
double PlainPassMs(const std::string& path)
{
    QElapsedTimer clock;
    clock.start();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::printf("error: cannot open %s\n", path.c_str());
        return 0;
    }
    std::vector<char> block(std::size_t(1) << 20);
    std::string record;
    record.reserve(std::size_t(1) << 16);
    std::size_t records = 0;
    bool afterCr = false;
    auto endOfLine = [&](std::size_t from) {
        for (std::size_t at = record.find('<', from); at != std::string::npos; at = record.find('<', at + 1)) {
            if (at + 4 < record.size() && (record[at + 1] | 0x20) == 'e' && (record[at + 2] | 0x20) == 'o'
                && (record[at + 3] | 0x20) == 'r' && record[at + 4] == '>') {
                ++records;
                record.clear();
                return;
            }
        }
    };
    std::size_t lineStart = 0;
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), file)) > 0;) {
        const char* p = block.data();
        const char* const end = p + got;
        if (afterCr && *p == '\n')
            ++p;
        afterCr = false;
        while (p < end) {
            const char* q = p;
            while (q < end && *q != '\n' && *q != '\r')
                ++q;
            record.append(p, static_cast<std::size_t>(q - p));
            if (q == end)
                break;
            endOfLine(lineStart > 4 ? lineStart - 4 : 0);
            lineStart = record.size();
            p = q + 1;
            if (*q == '\r') {
                if (p == end)
                    afterCr = true;
                else if (*p == '\n')
                    ++p;
            }
        }
    }
    endOfLine(lineStart > 4 ? lineStart - 4 : 0);
    std::fclose(file);
    if (records == 0)
        std::printf("no record\n");
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The read as first written down: every record compared with every listed
// entry, keys and ids recomputed from the text at each comparison.
double BaselineMs(const std::string& path)
{
    QElapsedTimer clock;
    clock.start();
    LineSource source;
    source.open(path);
    std::vector<std::string> list;
    const FilterSettings none;
    auto key = [](const std::string& text) { return QsoTimeKey(text, "<qso_date:", "time_on:"); };
    do {
        const std::string r = ReadRecord(source);
        bool isNew = true;
        if (!list.empty()) {
            const std::string id = FieldValue(r, "<app_qrzlog_logid:");
            isNew = !id.empty();
            for (const std::string& e : list) {
                if (isNew && FieldValue(e, "<app_qrzlog_logid:") == id)
                    isNew = false;
            }
        }
        if (!isNew || !PassesFilter(r, none))
            continue;
        const std::int32_t k = key(r);
        std::string prefix(55, ' ');
        if (list.empty() || key(list.back()) < k) {
            list.push_back(prefix + r);
            continue;
        }
        prefix[0] = 'S';
        std::size_t i = list.size();
        while (i > 0 && key(list[i - 1]) > k)
            --i;
        list.insert(list.begin() + static_cast<long>(i), prefix + r);
    } while (!source.atEnd());
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Handles what the window has waiting (the list's layout, the repaints the
// read asked for) until nothing is left: the window is then idle.
void SettleWindow()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QApplication::sendPostedEvents();
    while (dispatcher->processEvents(QEventLoop::AllEvents))
        QApplication::sendPostedEvents();
}

// What the user waits for: from the click on "read" until the list and the
// counters are on screen and the window is idle.
double ReadThroughWindow(TForm1& form, test::FakeDialogs& dialogs, const QString& path, double* clickMs = nullptr)
{
    dialogs.openNames.push_back(path);
    form.findChild<QPushButton*>(QStringLiteral("BtInFileName"))->click();
    SettleWindow();
    QElapsedTimer clock;
    clock.start();
    form.findChild<QPushButton*>(QStringLiteral("BtRead"))->click();
    if (clickMs)
        *clickMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    SettleWindow();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A window on the offscreen platform, after a throw-away one, so that the
// footprint counts what Qt loads once.
struct Window {
    test::FakeDialogs dialogs;
    Logbook logbook;
    TForm1 form{logbook};

    Window()
    {
        {
            Logbook other;
            TForm1 warmUp(other);
            warmUp.show();
            QApplication::processEvents();
        }
        form.show();
        QApplication::processEvents();
    }
    template <typename T>
    T* get(const char* name)
    {
        return form.findChild<T*>(QLatin1String(name));
    }
};

// One read a process, so that its peak memory is its own. extra: "" shows
// progress as the program does, "quiet" shows it only at the end, "every"
// repaints after every record, "baseline" runs the plain algorithm instead.
int Read(const QString& path, const std::string& extra)
{
    const std::string file = QFile::encodeName(path).toStdString();
    if (extra == "baseline") {
        Report("plain algorithm (baseline)", BaselineMs(file), "ms");
        return 0;
    }
    const double fileBytes = static_cast<double>(QFile(path).size());
    AwaitIdle();
    Report("file size", fileBytes / (1 << 20), "MB");
    double cpu = CpuMs();
    const double plainMs = PlainPassMs(file);
    const double plainCpuMs = CpuMs() - cpu;
    Report("plain line pass", plainMs, "ms");
    if (extra == "core") {
        // The core's read alone, into a list of its own, in a process of its own.
        ResetPeakRss();
        const long emptyKb = PeakRssKb();
        LogList list;
        cpu = CpuMs();
        QElapsedTimer clock;
        clock.start();
        ReadIntoList(file, FilterSettings{}, list);
        const double coreMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        Report("read, core alone (no window)", coreMs, "ms");
        Report("  / plain line pass", coreMs / plainMs, "x");
        Report("  the same in processor time", (CpuMs() - cpu) / plainCpuMs, "x");
        Report("  peak over footprint / file", static_cast<double>(PeakRssKb() - emptyKb) * 1024.0 / fileBytes, "x");
        Report("  size now over footprint / file", static_cast<double>(StatusKb("VmRSS") - emptyKb) * 1024.0 / fileBytes, "x");
        return 0;
    }
    Window w;
    if (extra == "quiet")
        w.form.setProgressInterval(1 << 30);
    if (extra == "every")
        w.form.setProgressInterval(0);
    // The footprint is the program's size now, not the peak of its start.
    ResetPeakRss();
    const long emptyKb = PeakRssKb();
    cpu = CpuMs();
    double clickMs = 0;
    const double readMs = ReadThroughWindow(w.form, w.dialogs, path, &clickMs);
    const double readCpuMs = CpuMs() - cpu;
    const long peakKb = PeakRssKb();
    Report(extra.empty() ? "read through window" : "read, progress " + extra, readMs, "ms");
    Report("  of it the click's handler", clickMs, "ms");
    Report("read / plain line pass", readMs / plainMs, "x");
    Report("the same in processor time", readCpuMs / plainCpuMs, "x");
    Report("listed entries", static_cast<double>(w.logbook.list().size()), "");
    Report("empty footprint", static_cast<double>(emptyKb) / 1024.0, "MB");
    Report("peak memory", static_cast<double>(peakKb) / 1024.0, "MB");
    Report("peak over footprint / file", static_cast<double>(peakKb - emptyKb) * 1024.0 / fileBytes, "x");
    if (extra == "again") {
        // The same read once more after "clr": the list's memory is there
        // already, so the system clears no fresh page for it.
        w.dialogs.yesNoAnswers.push_back(true);
        w.get<QPushButton>("BtClearLists")->click();
        QTest::keyClick(w.get<QLineEdit>("EdFmode"), Qt::Key_Return);
        cpu = CpuMs();
        const double againMs = ReadThroughWindow(w.form, w.dialogs, path);
        Report("read again after clr", againMs, "ms");
        Report("  / plain line pass, clock / processor time", againMs / plainMs, "x");
        Report("  processor time / plain", (CpuMs() - cpu) / plainCpuMs, "x");
    }
    if (!w.dialogs.errors.isEmpty())
        std::printf("error: %s\n", qPrintable(w.dialogs.errors.first()));
    return 0;
}

// Runs step times; reports the mean and the slowest step, each with the
// repaint that the step caused.
template <typename Step>
void Time(const std::string& name, int times, Step step)
{
    AwaitIdle();
    double total = 0, slowest = 0;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer clock;
        clock.start();
        step(i);
        QApplication::processEvents();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        total += ms;
        slowest = std::max(slowest, ms);
    }
    Report(name + ", mean", total / times, "ms");
    Report(name + ", slowest", slowest, "ms");
}

int Browse(const QString& path)
{
    Window w;
    ReadThroughWindow(w.form, w.dialogs, path);
    QApplication::processEvents();
    auto* list = w.get<ListBox>("ListBox1");
    const int count = list->count();
    Report("listed entries", count, "");
    std::mt19937 random(7);
    // The first show after a read puts the station's entries in order.
    Time("first line shown after the read", 1, [&](int) { list->setItemIndex(count / 2); });
    Time("selection move, random line", 200, [&](int) {
        list->setItemIndex(static_cast<int>(random() % static_cast<unsigned>(count)));
    });
    Time("arrow key", 200, [&](int) { QTest::keyClick(list, Qt::Key_Up); });
    // A click on a visible line: the detail panel and the same-station list
    // follow (the handler runs for the selection change and for the click).
    Time("click on a line, same-station list shown", 100, [&](int i) {
        const QModelIndex row = list->model()->index(list->indexAt(QPoint(4, 4)).row() + i % 8, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    });
    auto* search = w.get<QLineEdit>("EScall");
    // The station with the most QSOs near the end of the list: every Enter
    // steps to its next earlier QSO.
    search->setText(QString::fromStdString(FieldValue(w.logbook.list().textAt(static_cast<std::size_t>(count) - 1), "<call:")));
    Time("call search step", 20, [&](int) { QTest::keyClick(search, Qt::Key_Return); });
    return 0;
}

int Write(const QString& path, const QString& outDir)
{
    Window w;
    ReadThroughWindow(w.form, w.dialogs, path);
    QApplication::processEvents();
    Report("listed entries", static_cast<double>(w.logbook.list().size()), "");
    const QString adif = outDir + "/written.adi";
    const QString text = outDir + "/list.txt";
    for (const QString& name : {adif, text}) {
        QFile::remove(name);
        QFile::remove(name + ".bak");
    }
    auto measure = [&](const char* name, const char* button, const QString& out) {
        w.dialogs.saveNames.push_back(out);
        const long before = StatusKb("VmRSS");
        ResetPeakRss();
        QElapsedTimer clock;
        clock.start();
        w.get<QPushButton>(button)->click();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        Report(std::string(name), ms, "ms");
        Report(std::string(name) + ", file size", static_cast<double>(QFile(out).size()) / (1 << 20), "MB");
        Report(std::string(name) + ", memory above the start", static_cast<double>(PeakRssKb() - before) / 1024.0, "MB");
        if (!w.dialogs.messages.isEmpty())
            std::printf("message: %s\n", qPrintable(w.dialogs.messages.takeLast().replace("\r\n", " ")));
    };
    measure("write.ADI", "BtFwrite", adif);
    w.get<QCheckBox>("CBff")->setChecked(true);
    w.get<QCheckBox>("CBmult")->setChecked(true);
    measure("write Textfile, mult and FF", "BtFwtext", text);
    if (!w.dialogs.errors.isEmpty())
        std::printf("error: %s\n", qPrintable(w.dialogs.errors.first()));
    for (const QString& name : {adif, text})
        QFile::remove(name);
    return 0;
}

// Reads FILE, then writes the labels of every listed QSO with the dialog's
// defaults (QSO labels on Avery L7160, 4 a label, sorted by call).
int Labels(const QString& file, const QString& out, const QStringList& extra)
{
    // The dialog keeps its settings and the QSL window its files; these runs
    // must not touch the user's.
    const QString path = QFileInfo(file).absoluteFilePath(), pdf = QFileInfo(out).absoluteFilePath();
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    // "book=FILE": the address book the address labels take; without one
    // they print what the log has.
    QString bookFile;
    for (const QString& option : extra) {
        if (option.startsWith(QLatin1String("book=")))
            bookFile = QFileInfo(option.mid(5)).absoluteFilePath();
    }
    QDir::setCurrent(home.path());
    {
        QFile defaults(home.filePath(QStringLiteral("QSLdefaults.txt")));
        defaults.open(QIODevice::WriteOnly);
    }
    const bool book = !bookFile.isEmpty() && QFile::copy(bookFile, home.filePath(QStringLiteral("QSLaddresses.adi")));
    test::FakeDialogs dialogs;
    Logbook logbook;
    logbook.setCountryFilePlaces(CountryFilePlaces());
    for (const QString& option : extra) {
        if (option.startsWith(QLatin1String("cty=")))
            logbook.setCountryFilePlaces({QFileInfo(option.mid(4)).absoluteFilePath().toStdString()});
    }
    TForm1 form(logbook);
    TForm2 qsl(logbook);
    form.setQslWindow(&qsl);
    ReadThroughWindow(form, dialogs, path);
    Report("listed entries", static_cast<double>(logbook.list().size()), "");
    qsl.findChild<QPushButton*>(QStringLiteral("BtLabels"))->click();
    auto* dialog = qsl.findChild<LabelDialog*>();
    if (extra.contains(QStringLiteral("address"))) {
        dialog->findChild<QRadioButton*>(QStringLiteral("RbAddressLabels"))->setChecked(true);
        dialog->findChild<QCheckBox*>(QStringLiteral("CbNoStreet"))->setChecked(!book);
    }
    if (extra.contains(QStringLiteral("outlines")))
        dialog->findChild<QCheckBox*>(QStringLiteral("CbOutline"))->setChecked(true);
    if (extra.contains(QStringLiteral("route")))
        dialog->findChild<QComboBox*>(QStringLiteral("CbSort"))->setCurrentText(QStringLiteral("QSL route"));
    // "perLabel=6": QSOs on one QSO label.
    for (const QString& option : extra) {
        if (option.startsWith(QLatin1String("perLabel=")))
            dialog->findChild<QSpinBox*>(QStringLiteral("SbPerLabel"))->setValue(option.mid(9).toInt());
    }
    QFile::remove(pdf);
    dialogs.saveNames.push_back(pdf);
    QElapsedTimer clock;
    clock.start();
    dialog->findChild<QPushButton*>(QStringLiteral("BtPdf"))->click();
    Report("labels to PDF", static_cast<double>(clock.nsecsElapsed()) / 1e6, "ms");
    Report("PDF size", static_cast<double>(QFile(pdf).size()) / 1024.0, "kB");
    Report("peak memory", static_cast<double>(PeakRssKb()) / 1024.0, "MB");
    for (const QString& message : dialogs.messages + dialogs.errors)
        std::printf("%s\n", qPrintable(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    return dialogs.errors.isEmpty() ? 0 : 1;
}

struct Medians {
    double wallMs = 0, cpuMs = 0;
};

// Runs step three times and reports the median of the time on the clock and
// of the processor time (which the other work of a shared machine moves less).
// A step that returns its own times (clock, processor) reports those.
// Waits for an idle machine, then runs step runs times and gives the times on
// the clock and in processor time, each sorted. A step that returns its own
// times (clock, processor) gives those.
template <typename Step>
void TimedRuns(int runs, Step step, std::vector<double>& ms, std::vector<double>& cpu)
{
    AwaitIdle();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = CpuMs();
        if constexpr (std::is_same_v<decltype(step()), std::pair<double, double>>) {
            const auto [stepMs, stepCpu] = step();
            ms.push_back(stepMs);
            cpu.push_back(stepCpu);
        } else {
            step();
            ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            cpu.push_back(CpuMs() - cpuStart);
        }
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
}

template <typename Step>
Medians Median3(const std::string& name, Step step)
{
    std::vector<double> ms, cpu;
    TimedRuns(3, step, ms, cpu);
    Report(name + ", median of 3", ms[1], "ms");
    Report(name + ", slowest", ms[2], "ms");
    Report(name + ", processor, median", cpu[1], "ms");
    return {ms[1], cpu[1]};
}

int Dxcc(const QString& path)
{
    const std::string file = QFile::encodeName(path).toStdString();
    Report("file size", static_cast<double>(QFile(path).size()) / (1 << 20), "MB");
    const Medians plain = Median3("plain line pass", [&] { PlainPassMs(file); });
    DxccMatrix last;
    const Medians matrix = Median3("DXCC matrix", [&] {
        DxccMatrix read;
        const ReadResult result = ReadDxccMatrix(file, read);
        if (!result.ok())
            std::printf("error: %s\n", result.reason.c_str());
        last = std::move(read);
    });
    Report("matrix / plain line pass", matrix.wallMs / plain.wallMs, "x");
    Report("the same in processor time", matrix.cpuMs / plain.cpuMs, "x");
    Report("QSOs in the matrix", static_cast<double>(last.admitted()), "");
    Report("entities", static_cast<double>(last.entityCount()), "");
    return 0;
}

// From the click on "dxcc" until the window is on screen with its table and
// the count of the main list.
int DxccWindowOpening(const QString& path)
{
    for (const bool read : {false, true}) {
        Window w;
        if (read)
            ReadThroughWindow(w.form, w.dialogs, path);
        else
            w.form.chooseInputFile(path);
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        w.get<QPushButton>("BtDxcc")->click();
        QApplication::processEvents();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        Report(read ? "DXCC window, file read (list counted)" : "DXCC window, file chosen", ms, "ms");
        Report("  listed entries", static_cast<double>(w.logbook.list().size()), "");
        if (!w.dialogs.errors.isEmpty())
            std::printf("error: %s\n", qPrintable(w.dialogs.errors.first()));
    }
    return 0;
}

// The ledger: marking 10,000 listed QSOs after a print, each time into a new
// file; reading a ledger of 100,000 records, as the label dialog does when it
// opens and before each print.
int Ledger(const std::string& dir)
{
    std::mt19937 random(44);
    std::vector<std::string> qsos;
    for (int i = 0; i < 100000; ++i)
        qsos.push_back(std::string(kPrefixLength, ' ')
                       + QrzRecord(random, i, i / 30, (i * 47) % 1440, Call(static_cast<int>(random() % 20000u))));
    const std::vector<std::string_view> all(qsos.begin(), qsos.end());
    const std::vector<std::string_view> batch(all.begin(), all.begin() + 10000);
    const std::string marked = dir + "/QSLsent10k.adi";
    bool ok = true;
    Median3("mark 10k QSOs as sent", [&] {
        std::remove(marked.c_str());
        ok = MarkAsSent(marked, batch, UtcDateToday(), kViaBureau).added == batch.size() && ok;
    });
    std::remove(marked.c_str());

    // Where the QSL window of the dialog below finds it.
    const std::string ledger = dir + "/" + kQslLedgerFile;
    std::remove(ledger.c_str());
    ok = MarkAsSent(ledger, all, UtcDateToday(), kViaBureau).added == all.size() && ok;
    Report("ledger of 100k records, size", static_cast<double>(QFile(QString::fromStdString(ledger)).size()) / (1 << 20), "MB");
    std::size_t held = 0;
    Median3("read a ledger of 100k records", [&] {
        QslLedger read;
        ok = ReadQslLedger(ledger, read).ok() && ok;
        held = read.size();
    });
    Report("records held", static_cast<double>(held), "");

    // The label dialog opening with the 100,000 QSOs listed: it reads the
    // ledger and counts what it leaves out.
    test::FakeDialogs dialogs;
    QString counts;
    Logbook logbook(dir);
    for (const std::string& qso : qsos) {
        const std::string_view record = std::string_view(qso).substr(kPrefixLength);
        logbook.list().insert(qso.substr(0, kPrefixLength), record, RecordSummary(record).key());
    }
    Median3("label dialog opens, 100k listed and sent", [&] {
        TForm2 qsl(logbook);
        QElapsedTimer clock;
        clock.start();
        const double cpu = CpuMs();
        qsl.findChild<QPushButton*>(QStringLiteral("BtLabels"))->click();
        const std::pair<double, double> times{static_cast<double>(clock.nsecsElapsed()) / 1e6, CpuMs() - cpu};
        counts = qsl.findChild<QLabel*>(QStringLiteral("LbCounts"))->text();
        return times;
    });
    std::printf("%s\n", qPrintable(counts));
    ok = dialogs.errors.isEmpty() && ok;
    std::remove(ledger.c_str());
    std::remove((dir + "/QSLdefaults.txt").c_str());
    if (!ok)
        std::printf("error: the ledger could not be written or read\n");
    return ok && held == all.size() ? 0 : 1;
}

// The median of five runs of step, on the clock and in processor time. A
// step that returns its own times (clock, processor) reports those.
template <typename Step>
Medians Median5(const std::string& name, Step step)
{
    std::vector<double> ms, cpu;
    TimedRuns(5, step, ms, cpu);
    Report(name + ", median of 5", ms[2], "ms");
    Report(name + ", processor, median of 5", cpu[2], "ms");
    return {ms[2], cpu[2]};
}

// A LoTW report of one confirmation for every tenth QSO of the digest, in
// the shape of LoTW's own (upper-case tags, the time with seconds, the band in
// upper case, mode groups, and the 25 fields LoTW writes in each record); one
// confirmation in a hundred is for a QSO two hours later, which the file
// lacks.
std::string LotwReportFor(const QsoDigest& digest)
{
    std::string report = "ARRL Logbook of the World Status Report\r\nGenerated for n0call\r\n\r\n"
                         "<PROGRAMID:4>LoTW\r\n<APP_LoTW_NUMREC:6>100000\r\n\r\n<eoh>\r\n";
    // One field a line, as LoTW writes them.
    const auto field = [&report](const char* name, std::string_view value) {
        AppendAdifField(report, name, value);
        report.replace(report.size() - 1, 1, "\r\n");
    };
    for (std::size_t i = 0, n = 0; i < digest.size(); i += 10, ++n) {
        const std::string qso = digest.record(i);
        std::string station(FieldView(qso, "<station_callsign:"));
        if (station.empty())
            station = "N0CALL";
        field("APP_LoTW_OWNCALL", station);
        field("STATION_CALLSIGN", station);
        field("MY_DXCC", "230");
        field("MY_COUNTRY", "FEDERAL REPUBLIC OF GERMANY");
        field("APP_LoTW_MY_DXCC_ENTITY_STATUS", "Current");
        field("MY_CQ_ZONE", "14");
        field("MY_ITU_ZONE", "28");
        field("MY_GRIDSQUARE", "JO62QM");
        field("CALL", FieldView(qso, "<call:"));
        field("BAND", UpperAscii(FieldView(qso, "<band:")));
        field("FREQ", "14.07400");
        const std::string_view mode = FieldView(qso, "<mode:");
        field("MODE", mode);
        const ModeClass modeClass = ModeClassOf(mode);
        field("APP_LoTW_MODEGROUP", modeClass == ModeClass::Cw ? "CW" : modeClass == ModeClass::Phone ? "PHONE" : "DATA");
        field("QSO_DATE", FieldView(qso, "<qso_date:"));
        std::string time(FieldView(qso, "<time_on:").substr(0, 4));
        if (n % 100 == 99 && time.size() == 4)
            time[0] = time[0] == '0' ? '2' : '0';
        field("TIME_ON", time + "17");
        field("QSL_RCVD", "Y");
        field("QSLRDATE", "20240102");
        field("DXCC", FieldView(qso, "<dxcc:"));
        field("COUNTRY", "SOME COUNTRY OF THE WORLD");
        field("APP_LoTW_DXCC_ENTITY_STATUS", "Current");
        field("PFX", "Q2");
        field("APP_LoTW_2xQSL", "Y");
        field("CQZ", "14");
        field("ITUZ", "28");
        field("GRIDSQUARE", "JO50AB");
        report += "<eor>\r\n\r\n";
    }
    return report;
}

// The cards received and the LoTW report against the plain line pass:
// - the file's short QSOs (the digest), which the cards window and the LoTW
//   report work on, read alone;
// - the LoTW report chosen, in the core: the file's short QSOs read, the
//   report's file read, its records read and matched;
// - the same in the DXCC window, from the click on "LoTW report..." (the
//   file dialog answered at once) until the window shows the table with the
//   report's confirmations and the line of its counts: the core's work above,
//   then the matrix with the report's confirmations and the table made anew.
//   The window is open on the file before (its matrix read, not timed), with
//   no report chosen, as when a user chooses the first report;
// - marking one card with 100,000 records in the received ledger.
int Cards(const QString& path, const std::string& dir)
{
    QTemporaryDir home;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    const std::string file = QFile::encodeName(path).toStdString();
    QsoDigest digest;
    if (!ReadQsoDigest(file, digest).ok()) {
        std::printf("error: cannot read %s\n", file.c_str());
        return 1;
    }
    const std::string reportFile = dir + "/lotwreport.adi";
    {
        const std::string report = LotwReportFor(digest);
        std::ofstream out(reportFile, std::ios::binary);
        out << report;
        if (!out.flush()) {
            std::printf("error: cannot write %s\n", reportFile.c_str());
            return 1;
        }
    }
    Report("file size", static_cast<double>(QFile(path).size()) / (1 << 20), "MB");
    Report("QSOs", static_cast<double>(digest.size()), "");
    Report("report size", static_cast<double>(QFile(QString::fromStdString(reportFile)).size()) / (1 << 20), "MB");
    // Every figure with the file in the system's cache: a file read from the
    // disk costs the first pass the kernel's work of filling the cache.
    PlainPassMs(file);
    const Medians plain = Median5("plain line pass", [&] { PlainPassMs(file); });
    // What the QSOs and the report chosen make is freed after their time is
    // taken, as the window keeps it; the parts below free theirs inside it.
    Median5("the file's short QSOs alone", [&] {
        QElapsedTimer clock;
        clock.start();
        const double cpu = CpuMs();
        QsoDigest read;
        ReadQsoDigest(file, read);
        return std::pair<double, double>{static_cast<double>(clock.nsecsElapsed()) / 1e6, CpuMs() - cpu};
    });
    LotwMatch last;
    const Medians match = Median5("LoTW report chosen: QSOs and report read, matched", [&] {
        QElapsedTimer clock;
        clock.start();
        const double cpu = CpuMs();
        auto read = std::make_unique<QsoDigest>();
        ReadQsoDigest(file, *read);
        std::string bytes;
        ReadWholeFile(reportFile, bytes);
        const LotwReport report(std::move(bytes));
        LotwMatch matched = MatchLotwReport(report.records(), *read);
        const std::pair<double, double> times{static_cast<double>(clock.nsecsElapsed()) / 1e6, CpuMs() - cpu};
        last = std::move(matched);
        return times;
    });
    Report("matching / plain line pass, processor", match.cpuMs / plain.cpuMs, "x");
    Report("matching / plain line pass, clock", match.wallMs / plain.wallMs, "x");
    std::printf("%s\n", LotwCountsText(last).c_str());
    // Its parts: the report's file, the report read (its file and records),
    // the matching alone.
    {
        Median5("  the report's file read alone", [&] {
            std::string bytes;
            ReadWholeFile(reportFile, bytes);
        });
        LotwReport report;
        Median5("  the report read: its file and its records", [&] {
            std::string bytes;
            ReadWholeFile(reportFile, bytes);
            report = LotwReport(std::move(bytes));
        });
        QsoDigest read;
        ReadQsoDigest(file, read);
        Median5("  matched alone", [&] { last = MatchLotwReport(report.records(), read); });
    }

    QString shown;
    const Medians window = Median5("LoTW report chosen in the DXCC window", [&] {
        AppSettings().remove(QStringLiteral("Dxcc/lotwReport"));
        Window w;
        w.form.chooseInputFile(path);
        w.get<QPushButton>("BtDxcc")->click();
        QApplication::processEvents();
        QWidget* dxcc = w.form.dxccWindow();
        w.dialogs.openNames.push_back(QString::fromStdString(reportFile));
        QElapsedTimer clock;
        clock.start();
        const double cpu = CpuMs();
        dxcc->findChild<QPushButton*>(QStringLiteral("BtDxccLotw"))->click();
        QApplication::processEvents();
        const std::pair<double, double> times{static_cast<double>(clock.nsecsElapsed()) / 1e6, CpuMs() - cpu};
        shown = dxcc->findChild<QLabel*>(QStringLiteral("LbDxccLotw"))->text();
        return times;
    });
    Report("the window / plain line pass, processor", window.cpuMs / plain.cpuMs, "x");
    Report("the window / plain line pass, clock", window.wallMs / plain.wallMs, "x");
    std::printf("%s\n", qPrintable(shown));
    AppSettings().remove(QStringLiteral("Dxcc/lotwReport"));
    std::remove(reportFile.c_str());

    // 100,000 cards received, then one card more at a time.
    const std::string ledger = dir + "/" + kReceivedLedgerFile;
    std::remove(ledger.c_str());
    std::vector<std::string> first;
    for (std::size_t i = 0; i < digest.size() && first.size() < 100000; ++i)
        first.push_back(digest.record(i));
    MarkInLedger(LedgerKind::Received, ledger, std::vector<std::string_view>(first.begin(), first.end()), UtcDateToday(),
                 kViaBureau);
    std::size_t next = first.size();
    Median5("mark one card, 100k records in the ledger", [&] {
        const std::string qso = digest.record(next++ % digest.size());
        const std::vector<std::string_view> card{qso};
        MarkInLedger(LedgerKind::Received, ledger, card, UtcDateToday(), kViaBureau);
    });

    // The same in the cards window, which finds the ledger in the current
    // folder: from the click on "received" until the window shows the new
    // state, the ledger read again and the replies due counted over the file.
    // Typing the call, Enter and Space come before and are not timed.
    // A file of no more QSOs than the ledger holds has none left to mark.
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(dir));
    if (digest.size() > first.size()) {
        Window w;
        w.form.chooseInputFile(path);
        w.get<QPushButton>("BtCards")->click();
        QApplication::processEvents();
        QWidget* cards = w.form.cardsWindow();
        auto* call = cards->findChild<QLineEdit*>(QStringLiteral("EdCardCall"));
        auto* table = cards->findChild<QAbstractItemView*>(QStringLiteral("TvCardQsos"));
        auto* received = cards->findChild<QPushButton*>(QStringLiteral("BtCardReceived"));
        QString note;
        Median5("mark one card in the cards window, 100k in the ledger", [&] {
            // A station with a QSO not yet received.
            for (;;) {
                const std::size_t qso = first.size() + next++ % (digest.size() - first.size());
                call->setText(QString::fromStdString(std::string(digest.field(qso, QsoDigest::kCall))));
                QTest::keyClick(call, Qt::Key_Return);
                QTest::keyClick(table, Qt::Key_Space);
                const QAbstractItemModel* model = table->model();
                bool ticked = false;
                for (int row = 0; row < model->rowCount(); ++row)
                    ticked = ticked || model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
                if (ticked)
                    break;
            }
            QElapsedTimer clock;
            clock.start();
            const double cpu = CpuMs();
            received->click();
            QApplication::processEvents();
            const std::pair<double, double> times{static_cast<double>(clock.nsecsElapsed()) / 1e6, CpuMs() - cpu};
            note = cards->findChild<QLabel*>(QStringLiteral("LbCardNote"))->text() + QStringLiteral(" | ")
                + cards->findChild<QLabel*>(QStringLiteral("LbCardCounts"))->text();
            return times;
        });
        std::printf("%s\n", qPrintable(note));
        if (!w.dialogs.errors.isEmpty())
            std::printf("error: %s\n", qPrintable(w.dialogs.errors.first()));
    }
    QDir::setCurrent(oldCurrent);
    std::remove(ledger.c_str());
    return 0;
}

} // namespace

// The processor time of step, five times: the median and the slowest.
template <typename Step>
void CpuMedian5(const std::string& name, Step step)
{
    std::vector<double> cpu;
    for (int run = 0; run < 5; ++run) {
        const double start = CpuMs();
        step();
        cpu.push_back(CpuMs() - start);
    }
    std::sort(cpu.begin(), cpu.end());
    Report(name + ", processor, median of 5", cpu[2], "ms");
    Report(name + ", processor, slowest", cpu[4], "ms");
}

// Loading cty.csv, and resolving a million calls made of its own prefixes and
// exact calls: plain calls, portable forms before and after the call, /P,
// call areas after the call, /MM, and prefixes it does not know.
int Countries(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes).ok() || bytes.empty()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    AwaitIdle();
    CpuMedian5("load the country file", [&] {
        CountryFile file;
        ReadCountryFile(path, file);
    });
    CountryFile file;
    ReadCountryFile(path, file);
    std::vector<std::string> prefixes;
    for (const CountryEntry& entry : file.entries())
        prefixes.push_back(entry.prefix);
    std::mt19937 random(27);
    std::vector<std::string> calls;
    calls.reserve(1000000);
    const char* const forms[] = {"%s%dABC", "%s%dXY/P", "%s/DL%dABC", "G%dABC/%s", "%s%dABC/%d", "%s%dZZ/MM", "Q%dQ%s"};
    for (int i = 0; i < 1000000; ++i) {
        const std::string& prefix = prefixes[random() % prefixes.size()];
        const int digit = static_cast<int>(random() % 10);
        char call[64];
        const char* form = forms[random() % std::size(forms)];
        if (form == forms[3] || form == forms[6])
            std::snprintf(call, sizeof call, form, digit, prefix.c_str());
        else
            std::snprintf(call, sizeof call, form, prefix.c_str(), digit, digit);
        calls.emplace_back(call);
    }
    std::uint64_t placed = 0;
    AwaitIdle();
    CpuMedian5("resolve 1,000,000 calls", [&] {
        for (const std::string& call : calls)
            placed += file.find(call).dxcc() != 0;
    });
    Report("calls placed, of 5,000,000", static_cast<double>(placed), "");
    return 0;
}

int main(int argc, char* argv[])
{
    const std::string command = argc >= 2 ? argv[1] : "";
    if (command == "generate" && argc >= 4)
        return Generate(argv[2], std::stoi(argv[3]));
    if (command == "station" && argc >= 3)
        return GenerateStation(argv[2]);
    if (command == "countries")
        return Countries(argc >= 3 ? argv[2] : kSystemCountryFile);
    if (command == "dxcc" && argc >= 3)
        return Dxcc(QString::fromLocal8Bit(argv[2]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (command == "read" && argc >= 3)
        return Read(QString::fromLocal8Bit(argv[2]), argc >= 4 ? argv[3] : "");
    if (command == "browse" && argc >= 3)
        return Browse(QString::fromLocal8Bit(argv[2]));
    if (command == "write" && argc >= 4)
        return Write(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (command == "dxccwindow" && argc >= 3)
        return DxccWindowOpening(QString::fromLocal8Bit(argv[2]));
    if (command == "ledger" && argc >= 3)
        return Ledger(argv[2]);
    if (command == "cards" && argc >= 4)
        return Cards(QString::fromLocal8Bit(argv[2]), argv[3]);
    if (command == "labels" && argc >= 4) {
        QStringList extra;
        for (int i = 4; i < argc; ++i)
            extra << QString::fromLocal8Bit(argv[i]);
        return Labels(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), extra);
    }
    std::fprintf(stderr,
                 "usage: morvel_bench generate DIR COUNT | station DIR | read FILE [quiet|every|baseline]"
                 " | browse FILE | write FILE DIR | labels FILE OUT.pdf [address] [outlines] [perLabel=N] [route] [cty=PATH] [book=FILE] | ledger DIR | countries [CTY.csv]"
                 " | dxcc FILE | dxccwindow FILE | cards FILE DIR\n");
    return 2;
}
