// Speed and memory of the main window's commands on generated downloads.
//
//   morvel_bench generate DIR          writes the downloads
//   morvel_bench read FILE [quiet|every|baseline]
//                                      reads FILE through the window
//   morvel_bench browse FILE DIR       selection, call search and both writers
//   morvel_bench labels FILE OUT.pdf [address] [outlines]
//                                      label sheets of the listed QSOs as PDF
//
// Each prints "name value unit" lines.

#include "fakedialogs.h"
#include "fields.h"
#include "labeldialog.h"
#include "listbox.h"
#include "recordfilter.h"
#include "recordreader.h"
#include "savefile.h"
#include "tform1.h"
#include "tform2.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace morvel;

namespace {

void Report(const char* name, double value, const char* unit)
{
    std::printf("%-28s %12.1f %s\n", name, value, unit);
    std::fflush(stdout);
}

long PeakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

std::string FieldLine(const char* tag, const std::string& value)
{
    return std::string("<") + tag + ":" + std::to_string(value.size()) + ">" + value + "\n";
}

// About 700 bytes, one field a line in name order, as the log service writes them.
std::string QrzRecord(std::mt19937& random, int id, int day, int minute, int stations)
{
    static const char* bands[] = {"10m", "15m", "20m", "40m", "80m", "2m"};
    static const char* modes[] = {"FT8", "SSB", "CW", "FT4", "PSK31", "JT65"};
    static const char* conts[] = {"EU", "NA", "SA", "AS", "AF", "OC"};
    const int station = static_cast<int>(random() % static_cast<unsigned>(stations));
    std::string call = "Q" + std::to_string(station % 10) + std::string(1, char('A' + station % 26))
        + std::string(1, char('A' + (station / 26) % 26)) + std::string(1, char('A' + (station / 676) % 26));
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

int Generate(const std::string& dir)
{
    for (int count : {10000, 100000}) {
        std::mt19937 random(42);
        std::vector<std::string> records;
        records.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            records.push_back(QrzRecord(random, i, i / 30, (i * 47) % 1440, count / 5));
        const std::string header = "QRZLogbook download for n0call\n    <ADIF_VER:5>3.0.4\n    <eoh>\n\n";
        auto write = [&](const char* order) {
            std::ofstream out(dir + "/log" + std::to_string(count / 1000) + "k_" + order + ".adi", std::ios::binary);
            out << header;
            for (const std::string& r : records)
                out << r;
        };
        write("ascending");
        std::reverse(records.begin(), records.end());
        write("descending");
        std::shuffle(records.begin(), records.end(), random);
        write("shuffled");
    }
    return 0;
}

double PlainPassMs(const std::string& path)
{
    QElapsedTimer clock;
    clock.start();
    LineSource source;
    source.open(path);
    std::size_t bytes = 0;
    while (!source.atEnd())
        bytes += source.readLine().size();
    if (bytes == 0)
        std::printf("empty file\n");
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
    long recordNo = 0;
    auto key = [](const std::string& text) { return QsoTimeKey(text, "<qso_date:", "time_on:"); };
    do {
        const std::string r = ReadRecord(source);
        ++recordNo;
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

double ReadThroughWindow(TForm1& form, test::FakeDialogs& dialogs, const QString& path)
{
    dialogs.openNames.push_back(path);
    form.findChild<QPushButton*>(QStringLiteral("BtInFileName"))->click();
    QElapsedTimer clock;
    clock.start();
    form.findChild<QPushButton*>(QStringLiteral("BtRead"))->click();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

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
    Report("file size", static_cast<double>(QFile(path).size()) / 1024.0, "kB");
    Report("plain line pass", PlainPassMs(file), "ms");
    test::FakeDialogs dialogs;
    {
        // A throw-away window first, so that the footprint counts what Qt loads once.
        TForm1 warmUp;
        warmUp.show();
        QApplication::processEvents();
    }
    TForm1 form;
    form.show();
    QApplication::processEvents();
    if (extra == "quiet")
        form.setProgressInterval(1 << 30);
    if (extra == "every")
        form.setProgressInterval(0);
    const long emptyKb = PeakRssKb();
    const double readMs = ReadThroughWindow(form, dialogs, path);
    const long peakKb = PeakRssKb();
    Report(extra.empty() ? "read through window" : ("read, progress " + extra).c_str(), readMs, "ms");
    Report("listed entries", static_cast<double>(form.logList().size()), "");
    Report("empty footprint", static_cast<double>(emptyKb) / 1024.0, "MB");
    Report("peak memory", static_cast<double>(peakKb) / 1024.0, "MB");
    Report("peak over footprint / file",
           static_cast<double>(peakKb - emptyKb) * 1024.0 / static_cast<double>(QFile(path).size()), "x");
    if (dialogs.errors.size())
        std::printf("error: %s\n", qPrintable(dialogs.errors.first()));
    return 0;
}

template <typename Body>
double AverageMs(int times, Body body)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < times; ++i)
        body(i);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6 / times;
}

int Browse(const QString& path, const QString& outDir)
{
    test::FakeDialogs dialogs;
    TForm1 form;
    form.show();
    QApplication::processEvents();
    ReadThroughWindow(form, dialogs, path);
    auto* list = form.findChild<ListBox*>(QStringLiteral("ListBox1"));
    const int count = list->count();
    std::mt19937 random(7);
    Report("selection move", AverageMs(200, [&](int) {
               list->setItemIndex(static_cast<int>(random() % static_cast<unsigned>(count)));
               QApplication::processEvents();
           }), "ms");
    Report("arrow key", AverageMs(200, [&](int) {
               QTest::keyClick(list, Qt::Key_Up);
               QApplication::processEvents();
           }), "ms");
    auto* search = form.findChild<QLineEdit*>(QStringLiteral("EScall"));
    search->setText(QString::fromStdString(FieldValue(form.logList().textAt(static_cast<std::size_t>(count) - 1), "<call:")));
    Report("call search step", AverageMs(20, [&](int) {
               QTest::keyClick(search, Qt::Key_Return);
               QApplication::processEvents();
           }), "ms");

    const QString adif = outDir + "/written.adi";
    QFile::remove(adif);
    QFile::remove(adif + ".bak");
    dialogs.saveNames.push_back(adif);
    QElapsedTimer clock;
    clock.start();
    form.findChild<QPushButton*>(QStringLiteral("BtFwrite"))->click();
    Report("ADIF write", static_cast<double>(clock.nsecsElapsed()) / 1e6, "ms");
    QFile written(adif);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    const std::string copy = QFile::encodeName(outDir + "/copy.adi").toStdString();
    clock.restart();
    {
        std::ofstream out(copy, std::ios::binary);
        out.write(bytes.constData(), bytes.size());
    }
    Report("copy, no flush to disk", static_cast<double>(clock.nsecsElapsed()) / 1e6, "ms");
    clock.restart();
    SaveFile(copy, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    Report("copy, flushed to disk", static_cast<double>(clock.nsecsElapsed()) / 1e6, "ms");

    form.findChild<QCheckBox*>(QStringLiteral("CBff"))->setChecked(true);
    form.findChild<QCheckBox*>(QStringLiteral("CBmult"))->setChecked(true);
    dialogs.saveNames.push_back(outDir + "/list.txt");
    clock.restart();
    form.findChild<QPushButton*>(QStringLiteral("BtFwtext"))->click();
    Report("text list, mult and FF", static_cast<double>(clock.nsecsElapsed()) / 1e6, "ms");
    Report("text list size", static_cast<double>(QFile(outDir + "/list.txt").size()) / 1024.0, "kB");
    if (dialogs.errors.size())
        std::printf("error: %s\n", qPrintable(dialogs.errors.first()));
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
    QDir::setCurrent(home.path());
    {
        QFile defaults(home.filePath(QStringLiteral("QSLdefaults.txt")));
        defaults.open(QIODevice::WriteOnly);
    }
    test::FakeDialogs dialogs;
    TForm1 form;
    TForm2 qsl;
    form.setQslWindow(&qsl);
    ReadThroughWindow(form, dialogs, path);
    Report("listed entries", static_cast<double>(form.logList().size()), "");
    qsl.findChild<QPushButton*>(QStringLiteral("BtLabels"))->click();
    auto* dialog = qsl.findChild<LabelDialog*>();
    if (extra.contains(QStringLiteral("address")))
        dialog->findChild<QRadioButton*>(QStringLiteral("RbAddressLabels"))->setChecked(true);
    if (extra.contains(QStringLiteral("outlines")))
        dialog->findChild<QCheckBox*>(QStringLiteral("CbOutline"))->setChecked(true);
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

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::string(argv[1]) == "generate")
        return Generate(argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc >= 3 && std::string(argv[1]) == "read")
        return Read(QString::fromLocal8Bit(argv[2]), argc >= 4 ? argv[3] : "");
    if (argc >= 4 && std::string(argv[1]) == "browse")
        return Browse(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 4 && std::string(argv[1]) == "labels") {
        QStringList extra;
        for (int i = 4; i < argc; ++i)
            extra << QString::fromLocal8Bit(argv[i]);
        return Labels(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), extra);
    }
    std::fprintf(stderr, "usage: morvel_bench generate DIR | read FILE [baseline] | browse FILE DIR"
                         " | labels FILE OUT.pdf [address] [outlines]\n");
    return 2;
}
