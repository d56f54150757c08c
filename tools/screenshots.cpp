// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the README's pictures from the real windows: reads a logbook download
// through the main window, selects a QSO, opens the QSL window for it and
// composes eQSL lines, opens the DXCC window, then saves each window as a PNG.
//
// Real downloads hold other amateurs' names, towns, addresses and e-mail
// addresses. Before the window sees a record, every field that is not on the
// list below is dropped and the personal ones get made-up values, the same
// for all QSOs with one station; grid squares keep their first four
// characters. The QSL window works in a folder of its own with its built-in,
// made-up settings.
//
// Usage: morvel_screenshots DOWNLOAD.adi OUTPUT_FOLDER   (offscreen platform)

#include "utils/dialogs.h"
#include "cardswindow/cardswindow.h"
#include "dxccwindow/dxccwindow.h"
#include "qsl/eqsl.h"
#include "log/fields.h"
#include "logbook.h"
#include "widgets/listbox.h"
#include "mainwindow/tform1.h"
#include "qslwindow/tform2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>

using namespace morvel;

namespace {

// Fields that tell nothing about a person; they stay as they are.
const std::set<std::string> kKept = {
    "app_qrzlog_logid", "app_qrzlog_status", "app_qrzlog_qsldate", "band", "band_rx", "call", "cont", "country",
    "cqz", "distance", "dxcc", "eqsl_qsl_rcvd", "eqsl_qsl_sent", "eqsl_qslrdate", "eqsl_qslsdate", "freq", "freq_rx",
    "ituz", "lotw_qsl_rcvd", "lotw_qsl_sent", "lotw_qslrdate", "lotw_qslsdate", "mode", "pfx", "qsl_rcvd",
    "qsl_rcvd_via", "qsl_sent", "qsl_sent_via", "qslrdate", "qslsdate", "qso_date", "qso_date_off", "rst_rcvd",
    "rst_sent", "rx_pwr", "submode", "time_off", "time_on", "tx_pwr"};

const char* const kNames[] = {"Alex", "Sam", "Robin", "Kim", "Chris", "Jo", "Toni", "Lee", "Max", "Nico"};
const char* const kTowns[] = {"Northfield", "Lakeside", "Hillcrest", "Riverton", "Elmwood",
                              "Fairview",   "Brookdale", "Oakridge", "Westmoor", "Pinehurst"};
const char* const kComments[] = {"tnx fer QSO", "nice signal", "73 es gl", "first QSO", "QSL via bureau"};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string AdifField(const std::string& tag, const std::string& value)
{
    return '<' + tag + ':' + std::to_string(value.size()) + '>' + value;
}

// The made-up value of a personal field, or false for a field that is dropped.
bool MadeUp(const std::string& tag, const std::string& value, std::size_t station, std::string& out)
{
    const std::string name = kNames[station % std::size(kNames)];
    const std::string town = kTowns[station / 7 % std::size(kTowns)];
    if (tag == "name")
        out = name;
    else if (tag == "qth")
        out = town;
    else if (tag == "address")
        out = name + ", " + std::to_string(station % 90 + 1) + " Example Road, " + town;
    else if (tag == "email")
        out = Lower(name) + "@example.org";
    else if (tag == "comment")
        out = kComments[station % std::size(kComments)];
    else if (tag == "gridsquare")
        out = value.substr(0, 4);
    else
        return false;
    return true;
}

// One record, its fields anonymized; text outside the fields is dropped.
std::string Anonymized(const std::string& record, std::size_t station)
{
    std::string result;
    std::size_t at = 0;
    while ((at = record.find('<', at)) != std::string::npos) {
        const std::size_t colon = record.find(':', at);
        const std::size_t close = record.find('>', at);
        if (colon == std::string::npos || close == std::string::npos || close < colon)
            break;
        const std::string tag = Lower(record.substr(at + 1, colon - at - 1));
        const std::size_t length = std::strtoul(record.c_str() + colon + 1, nullptr, 10);
        const std::string value = record.substr(close + 1, length);
        std::string madeUp;
        if (kKept.count(tag))
            result += AdifField(tag, value) + '\n';
        else if (MadeUp(tag, value, station, madeUp))
            result += AdifField(tag, madeUp) + '\n';
        at = close + 1 + length;
    }
    return result;
}

std::string AnonymizedDownload(const std::string& download)
{
    const std::string lower = Lower(download);
    std::size_t at = lower.find("<eoh>");
    at = at == std::string::npos ? 0 : at + 5;
    std::string result = "Logbook download, personal fields made up\n<eoh>\n\n";
    QHash<QByteArray, std::size_t> stations;
    for (std::size_t end; (end = lower.find("<eor>", at)) != std::string::npos; at = end + 5) {
        const std::string record = download.substr(at, end - at);
        const QByteArray call = QByteArray::fromStdString(UpperAscii(FieldValue(record, "<call:")));
        const std::size_t station = stations.value(call, stations.size());
        stations.insert(call, station);
        result += Anonymized(record, station) + "<eor>\n\n";
    }
    return result;
}

// Nothing may wait for a click here: messages go to standard error.
class PrintedDialogs final : public Dialogs {
public:
    QString openFileName(QWidget*, const FileDialogOptions&) override { return {}; }
    QString saveFileName(QWidget*, const FileDialogOptions&) override { return {}; }
    void message(QWidget*, const QString& text) override { print(text); }
    bool askYesNo(QWidget*, const QString&, const QString& text) override
    {
        print(text);
        return false;
    }
    QString askPassword(QWidget*, const QString&, const QString& text) override
    {
        print(text);
        return {};
    }
    void errorReport(QWidget*, const QString& text) override
    {
        print(text);
        failed = true;
    }
    bool printWithPreview(QWidget*, QPrinter&, const std::function<void(QPrinter*)>&) override { return false; }
    bool failed = false;

private:
    static void print(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A QSO in the later part of the list whose station has several QSOs listed,
// so that the same-station list shows them.
int ChooseEntry(const LogList& log)
{
    QHash<QByteArray, int> count;
    for (std::size_t i = 0; i < log.size(); ++i)
        ++count[QByteArray::fromStdString(FieldValue(log.textAt(i), "<call:"))];
    for (std::size_t i = log.size() * 2 / 3; i < log.size(); ++i) {
        const std::string_view entry = log.textAt(i);
        const int same = count.value(QByteArray::fromStdString(FieldValue(entry, "<call:")));
        if (same >= 3 && same <= 5 && !FieldValue(entry, "<gridsquare:").empty() && !FieldValue(entry, "<name:").empty())
            return static_cast<int>(i);
    }
    return static_cast<int>(log.size()) - 1;
}

bool Save(QWidget& window, const QString& path)
{
    window.repaint();
    QApplication::processEvents();
    if (window.grab().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// The built-in settings with a made-up eQSL login, so that the QSL window
// composes its lines.
QByteArray PictureSettings()
{
    std::vector<std::string> lines = BuiltInQslSettings();
    lines[4] = "N1ME";
    lines[5] = "my-password";
    return QByteArray::fromStdString(JoinTextLines(lines));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DOWNLOAD.adi OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir output(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    // A fixed folder, so that the file name shown in the main window, and so
    // the picture, stays the same from run to run.
    QDir work(QDir::temp().filePath(QStringLiteral("morvel-screenshots")));
    work.removeRecursively();
    work.mkpath(QStringLiteral("."));
    const QString download = work.filePath(QStringLiteral("logbook.adi"));
    if (!WriteFile(download, QByteArray::fromStdString(AnonymizedDownload(input.readAll().toStdString())))
        || !WriteFile(work.filePath(QString::fromLatin1(kQslDefaultsFile)), PictureSettings())) {
        std::fprintf(stderr, "cannot write in %s\n", qPrintable(work.path()));
        return 1;
    }
    // The QSL window keeps its files in the working folder; the dialogs'
    // folders stay out of the user's settings.
    QDir::setCurrent(work.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, work.path());
    PrintedDialogs dialogs;
    Dialogs::setInstance(&dialogs);

    int status = 0;
    {
        Logbook logbook;
        // The country file as the program finds it: entity names of the file.
        logbook.setCountryFilePlaces(CountryFilePlaces());
        TForm1 form1(logbook);
        TForm2 form2(logbook);
        form1.setQslWindow(&form2);
        // Wide enough for the whole row of the writers.
        form1.resize(880, 600);
        form1.show();
        form1.chooseInputFile(download);
        form1.findChild<QPushButton*>(QStringLiteral("BtRead"))->click();
        form1.findChild<ListBox*>(QStringLiteral("ListBox1"))->setItemIndex(ChooseEntry(logbook.list()));
        form1.findChild<QPushButton*>(QStringLiteral("BtDetail"))->click();
        form2.findChild<QPushButton*>(QStringLiteral("Bt1st"))->click();
        form2.findChild<QPushButton*>(QStringLiteral("BtQSL"))->click();
        form1.findChild<QPushButton*>(QStringLiteral("BtDxcc"))->click();
        // The entities with the most bands confirmed first.
        if (form1.dxccWindow())
            emit form1.dxccWindow()->findChild<QTableView*>(QStringLiteral("TvDxcc"))->horizontalHeader()->sectionClicked(2);
        // The cards desk with the chosen QSO's station listed and one QSO ticked.
        form1.findChild<QPushButton*>(QStringLiteral("BtCards"))->click();
        auto* cards = form1.findChild<CardsWindow*>();
        if (cards) {
            cards->resize(620, 280);
            auto* call = cards->findChild<QLineEdit*>(QStringLiteral("EdCardCall"));
            call->setText(QString::fromStdString(FieldValue(form1.selectedRecord(), "<call:")));
            emit call->returnPressed();
            auto* table = cards->findChild<QTableView*>(QStringLiteral("TvCardQsos"));
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(table, &space);
        }
        if (!cards || !Save(*cards, output.filePath(QStringLiteral("cards-window.png"))))
            status = 1;
        if (!Save(form1, output.filePath(QStringLiteral("main-window.png")))
            || !Save(form2, output.filePath(QStringLiteral("qsl-window.png")))
            || !form1.dxccWindow() || !Save(*form1.dxccWindow(), output.filePath(QStringLiteral("dxcc-window.png")))
            || dialogs.failed)
            status = 1;
    }
    Dialogs::setInstance(nullptr);
    work.removeRecursively();
    return status;
}
