// SPDX-License-Identifier: GPL-3.0-or-later
// The look-up of postal addresses in a callbook: the tests' own small XML
// answers of HamQTH and QRZ, served on 127.0.0.1, and a keyring of the
// tests' own. Found, not found, a refused login, an expired key, an answer
// that is no XML, one that never comes, a cancelled run, the rule of the
// year and of addresses typed by hand, and an address that is not HTTPS.

#include "adifreader.h"
#include "addresses/callbook.h"
#include "form1fixture.h"
#include "addresses/keyring.h"
#include "addresses/addresslookup.h"
#include "labels/labeldialog.h"
#include "qsl/qslledger.h"
#include "qslwindow/tform2.h"
#include "standin.h"
#include "utils/settings.h"
#include "testunits.h"
#include "workfolder.h"

#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <functional>

namespace tst_callbook {

using namespace morvel;
using namespace morvel::test;

// A callbook on 127.0.0.1: each request takes the next answer; a stalled
// one is never answered.
class FakeCallbook : public QObject {
public:
    struct Answer {
        QByteArray body;
        bool stall = false;
    };

    FakeCallbook()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/xml").arg(server_.serverPort()); }

    std::deque<Answer> answers;
    // The request targets, "/xml?u=...", in the order asked.
    QList<QByteArray> requests;
    // Runs as a request comes in, before it is answered.
    std::function<void()> onRequest;

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        requests << buffer.split(' ').value(1);
        buffer.clear();
        if (onRequest)
            onRequest();
        const Answer answer = answers.empty() ? Answer{"<nothing", false} : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (answer.stall)
            return;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

class FakeKeyring final : public Keyring {
public:
    bool available = true;
    QHash<QString, QString> stored;
    int reads = 0;

    Status read(const QString& key, QString& secret, QString& why) override
    {
        ++reads;
        if (!available) {
            why = QStringLiteral("no secret service");
            return Status::Unavailable;
        }
        if (!stored.contains(key))
            return Status::Missing;
        secret = stored.value(key);
        return Status::Found;
    }
    bool write(const QString& key, const QString& secret, QString& why) override
    {
        if (!available) {
            why = QStringLiteral("no secret service");
            return false;
        }
        stored.insert(key, secret);
        return true;
    }

private:
    StandIn<Keyring> inPlace_{this, "FakeKeyring"};
};

const QByteArray kHamQthKey = "<?xml version=\"1.0\"?>\n<HamQTH version=\"2.8\" xmlns=\"https://www.hamqth.com\">"
                              "<session><session_id>5e55i0n</session_id></session></HamQTH>";
const QByteArray kHamQthWrongLogin = "<HamQTH><session><error>Wrong user name or password</error></session></HamQTH>";
const QByteArray kHamQthNotFound = "<HamQTH><session><error>Callsign not found</error></session></HamQTH>";
const QByteArray kHamQthExpired =
    "<HamQTH><session><error>Session does not exist or expired</error></session></HamQTH>";

QByteArray HamQthFound(const QByteArray& call, const QByteArray& via = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<HamQTH version=\"2.8\" xmlns=\"https://www.hamqth.com\"><search>"
           "<callsign>" + call.toLower() + "</callsign><nick>Jo</nick><adr_name>Jo Doe</adr_name>"
           "<adr_street1>1 Main St</adr_street1><adr_street2></adr_street2><adr_city>Torrance</adr_city>"
           "<adr_zip>90501</adr_zip><adr_country>United States</adr_country><us_state>CA</us_state>"
           "<country>United States</country><qsl_via>" + via + "</qsl_via></search></HamQTH>";
}

const QByteArray kQrzKey = "<?xml version=\"1.0\" ?>\n<QRZDatabase version=\"1.34\" xmlns=\"http://xmldata.qrz.com\">"
                           "<Session><Key>k3y</Key><Count>12</Count></Session></QRZDatabase>";
const QByteArray kQrzTimeout = "<QRZDatabase version=\"1.34\"><Session><Error>Session Timeout</Error></Session>"
                               "</QRZDatabase>";
const QByteArray kQrzFound = "<QRZDatabase version=\"1.34\" xmlns=\"http://xmldata.qrz.com\"><Callsign>"
                             "<call>G4ABC</call><fname>Ann</fname><name>Smith</name><addr1>2 High Street</addr1>"
                             "<addr2>Leeds</addr2><zip>LS1 1AA</zip><country>England</country></Callsign>"
                             "<Session><Key>k3y</Key></Session></QRZDatabase>";

// The QSOs as entries of a list.
struct Listed {
    std::vector<std::string> texts;
    explicit Listed(const QList<QByteArray>& qsos)
    {
        for (const QByteArray& qso : qsos)
            texts.push_back(qso.toStdString());
    }
    std::vector<std::string_view> views() const { return {texts.begin(), texts.end()}; }
};

QByteArray Lines(const AddressEntry* entry)
{
    if (!entry)
        return "<none>";
    QByteArray joined;
    for (const std::string& line : entry->lines)
        joined += (joined.isEmpty() ? "" : " | ") + QByteArray::fromStdString(line);
    return joined;
}

class TestCallbook : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void foundNotFoundAndManager();
    void wrongPassword();
    void expiredKeyThenSuccess();
    void malformedAndStalledAnswers();
    void cancelKeepsWhatWasFound();
    void stalledServerStopsTheRun();
    void yearAndTypedByHand();
    void noKeyringAsksOncePerRun();
    void refusedAddresses_data();
    void refusedAddresses();
    void plainHttpElsewhereSendsNoLogin();
    void dialogLooksUpAndSaysWhat();

private:
    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<FakeKeyring> keyring_;
    std::unique_ptr<Logbook> logbook_;
    std::unique_ptr<FakeCallbook> server_;
    QWidget parent_;
    int user_ = 0;

    // Settings for the fake server, each test with a user of its own, since
    // passwords asked for stay in memory for the run.
    CallbookSettings settings(const char* service = "hamqth")
    {
        CallbookSettings settings;
        settings.service = QLatin1String(service);
        settings.user = QStringLiteral("user%1").arg(++user_);
        settings.timeoutMs = 5000;
        settings.hamqthUrl = server_->url();
        settings.qrzUrl = server_->url();
        return settings;
    }
    QString lookUp(const QList<QByteArray>& qsos, const CallbookSettings& settings)
    {
        const Listed listed(qsos);
        return LookUpAddresses(&parent_, *logbook_, listed.views(), settings);
    }
    const AddressEntry* entry(const char* call)
    {
        logbook_->addressBook().refresh();
        return logbook_->addressBook().book().find(call);
    }
};

void TestCallbook::init()
{
    folder_ = std::make_unique<WorkFolder>();
    QVERIFY(folder_->isValid());
    dialogs_ = std::make_unique<FakeDialogs>();
    keyring_ = std::make_unique<FakeKeyring>();
    logbook_ = std::make_unique<Logbook>();
    server_ = std::make_unique<FakeCallbook>();
}

void TestCallbook::cleanup()
{
    server_.reset();
    logbook_.reset();
    keyring_.reset();
    dialogs_.reset();
    folder_.reset();
}

void TestCallbook::foundNotFoundAndManager()
{
    const CallbookSettings hamqth = settings();
    server_->answers = {{kHamQthKey}, {HamQthFound("K1ABC", "via W1MGR")}, {kHamQthNotFound}, {HamQthFound("W1MGR")}};
    dialogs_->passwords = {QStringLiteral("s3cret&+")};
    const QString note = lookUp({Worked("K1ABC/P"), Worked("DL1XYZ"), Worked("K1ABC")}, hamqth);
    QCOMPARE(note, QStringLiteral("look-up at HamQTH: 2 found, 1 not found, 0 failed"));

    QCOMPARE(dialogs_->passwordPrompts.size(), 1);
    QVERIFY(dialogs_->passwordPrompts[0].startsWith(QStringLiteral("callbook password|")));
    QVERIFY(dialogs_->passwordPrompts[0].contains(hamqth.user));
    QCOMPARE(keyring_->stored.value(QStringLiteral("callbook/hamqth/") + hamqth.user), QStringLiteral("s3cret&+"));
    // One login, then one question a station, the manager last.
    QCOMPARE(server_->requests.size(), 4);
    QCOMPARE(server_->requests[0], "/xml?u=" + hamqth.user.toLatin1() + "&p=s3cret%26%2B");
    QCOMPARE(server_->requests[1], QByteArray("/xml?id=5e55i0n&callsign=K1ABC&prg=Morvel"));
    QCOMPARE(server_->requests[2], QByteArray("/xml?id=5e55i0n&callsign=DL1XYZ&prg=Morvel"));
    QCOMPARE(server_->requests[3], QByteArray("/xml?id=5e55i0n&callsign=W1MGR&prg=Morvel"));

    const AddressEntry* k1abc = entry("K1ABC");
    QCOMPARE(Lines(k1abc), QByteArray("Jo Doe | 1 Main St | Torrance, CA 90501 | USA"));
    QCOMPARE(k1abc->source, std::string("hamqth"));
    QCOMPARE(k1abc->date, UtcDateToday());
    QCOMPARE(k1abc->qslVia, std::string("via W1MGR"));
    QVERIFY(entry("W1MGR"));
    QVERIFY(!entry("DL1XYZ"));
    QCOMPARE(dialogs_->errors, QStringList());
}

void TestCallbook::wrongPassword()
{
    const CallbookSettings hamqth = settings();
    keyring_->stored.insert(QStringLiteral("callbook/hamqth/") + hamqth.user, QStringLiteral("old"));
    server_->answers = {{kHamQthWrongLogin}};
    QCOMPARE(lookUp({Worked("K1ABC"), Worked("DL1XYZ")}, hamqth),
             QStringLiteral("look-up at HamQTH: 0 found, 0 not found, 2 failed (HamQTH refused the login: Wrong user "
                            "name or password: 2)"));
    // One login only: the second station fails at once.
    QCOMPARE(server_->requests.size(), 1);
    QCOMPARE(dialogs_->passwordPrompts.size(), 0);

    // The next run asks for the password rather than take the keyring's again.
    server_->answers = {{kHamQthKey}, {HamQthFound("K1ABC")}, {kHamQthNotFound}};
    dialogs_->passwords = {QStringLiteral("new")};
    QCOMPARE(lookUp({Worked("K1ABC"), Worked("DL1XYZ")}, hamqth),
             QStringLiteral("look-up at HamQTH: 1 found, 1 not found, 0 failed"));
    QCOMPARE(dialogs_->passwordPrompts.size(), 1);
    QCOMPARE(keyring_->stored.value(QStringLiteral("callbook/hamqth/") + hamqth.user), QStringLiteral("new"));
}

void TestCallbook::expiredKeyThenSuccess()
{
    const CallbookSettings qrz = settings("qrz");
    dialogs_->passwords = {QStringLiteral("pw")};
    // The first station's key has expired: one more login, then the answer.
    // The second's expires again right after the new login: it fails.
    server_->answers = {{kQrzKey}, {kQrzTimeout}, {kQrzKey}, {kQrzFound}, {kQrzTimeout}, {kQrzKey}, {kQrzTimeout}};
    QCOMPARE(lookUp({Worked("G4ABC"), Worked("G4XYZ")}, qrz),
             QStringLiteral("look-up at QRZ: 1 found, 0 not found, 1 failed (the login key expired again right after a "
                            "new login: 1)"));
    QCOMPARE(server_->requests.size(), 7);
    QCOMPARE(server_->requests[0], "/xml?username=" + qrz.user.toLatin1() + "&password=pw&agent=Morvel");
    QCOMPARE(server_->requests[3], QByteArray("/xml?s=k3y&callsign=G4ABC"));
    QCOMPARE(Lines(entry("G4ABC")), QByteArray("Ann Smith | 2 High Street | Leeds | LS1 1AA | UNITED KINGDOM"));
    QCOMPARE(entry("G4ABC")->source, std::string("qrz"));
}

void TestCallbook::malformedAndStalledAnswers()
{
    CallbookSettings hamqth = settings();
    hamqth.timeoutMs = 300;
    dialogs_->passwords = {QStringLiteral("pw")};
    server_->answers = {{kHamQthKey},
                        {"<HamQTH><search><callsign>k1abc</callsign>"},
                        {"<QRZDatabase><Callsign><call>W1AW</call></Callsign></QRZDatabase>"},
                        {QByteArray(), true},
                        {HamQthFound("G4ABC")}};
    QCOMPARE(lookUp({Worked("K1ABC"), Worked("W1AW"), Worked("DL1XYZ"), Worked("G4ABC")}, hamqth),
             QStringLiteral("look-up at HamQTH: 1 found, 0 not found, 3 failed (the answer is not the expected XML: 2; "
                            "no answer within 0.3 s: 1)"));
    QCOMPARE(Lines(entry("G4ABC")), QByteArray("Jo Doe | 1 Main St | Torrance, CA 90501 | USA"));
    QCOMPARE(logbook_->addressBook().book().size(), std::size_t(1));
}

void TestCallbook::stalledServerStopsTheRun()
{
    CallbookSettings hamqth = settings();
    hamqth.timeoutMs = 200;
    dialogs_->passwords = {QStringLiteral("pw")};
    // One login, one address, then a service that takes requests and never
    // answers: the login is not sent again, and three stations in a row
    // without an answer end the run.
    server_->answers = {{kHamQthKey}, {HamQthFound("K1ABC")}, {{}, true}, {{}, true}, {{}, true}, {{}, true}};
    const QString note = lookUp({Worked("K1ABC"), Worked("DL1XYZ"), Worked("G4ABC"), Worked("F5ABC"), Worked("I2ABC"),
                                 Worked("OE1ABC")},
                                hamqth);
    QCOMPARE(note, QStringLiteral("look-up at HamQTH: 1 found, 0 not found, 3 failed (no answer within 0.2 s: 3); "
                                  "HamQTH did not answer for 3 stations in a row; 2 stations not asked"));
    QCOMPARE(server_->requests.size(), 5);
    QVERIFY(server_->requests[4].startsWith("/xml?id=5e55i0n&callsign=F5ABC"));
    QVERIFY(entry("K1ABC"));

    // A login that is never answered counts as the station's unanswered
    // request and is tried again with the next one.
    const CallbookSettings other = [&] {
        CallbookSettings s = settings();
        s.timeoutMs = 200;
        return s;
    }();
    dialogs_->passwords = {QStringLiteral("pw")};
    server_->requests.clear();
    server_->answers = {{{}, true}, {{}, true}, {{}, true}};
    QCOMPARE(lookUp({Worked("W1AAA"), Worked("W2BBB"), Worked("W3CCC"), Worked("W4DDD")}, other),
             QStringLiteral("look-up at HamQTH: 0 found, 0 not found, 3 failed (no answer within 0.2 s: 3); "
                            "HamQTH did not answer for 3 stations in a row; 1 station not asked"));
    QCOMPARE(server_->requests.size(), 3);
    for (const QByteArray& request : server_->requests)
        QVERIFY2(request.startsWith("/xml?u="), request.constData());
}

void TestCallbook::cancelKeepsWhatWasFound()
{
    const CallbookSettings hamqth = settings();
    dialogs_->passwords = {QStringLiteral("pw")};
    server_->answers = {{kHamQthKey}, {HamQthFound("K1ABC")}, {HamQthFound("DL1XYZ")}};
    // Cancel is pressed while the second station is asked.
    server_->onRequest = [this] {
        if (server_->requests.size() == 3) {
            auto* progress = parent_.findChild<QProgressDialog*>(QStringLiteral("LookupProgress"));
            QVERIFY(progress);
            QCOMPARE(progress->labelText().section(QLatin1Char('\n'), 0, 0), QStringLiteral("looking up addresses"));
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    };
    const QString note = lookUp({Worked("K1ABC"), Worked("DL1XYZ"), Worked("G4ABC")}, hamqth);
    QCOMPARE(note, QStringLiteral("look-up at HamQTH: 1 found, 0 not found, 0 failed, cancelled after 1 station (2 left)"));
    QVERIFY(entry("K1ABC"));
    QVERIFY(!entry("DL1XYZ"));
    const AdifText file = ReadAdifText(ReadAll(QStringLiteral("QSLaddresses.adi")));
    QCOMPARE(file.records.size(), 1);
    QCOMPARE(file.unended.size(), 0);
}

void TestCallbook::yearAndTypedByHand()
{
    AddressBook book;
    const std::string today = UtcDateToday();
    const auto put = [&book](const char* call, std::string_view source, const std::string& date) {
        AddressEntry held;
        held.call = call;
        held.lines = {"Someone", "1 Road", "Town"};
        held.source = std::string(source);
        held.date = date;
        book.put(held);
    };
    put("K1ABC", kSourceEdited, "20100101");
    put("DL1XYZ", kSourceHamQth, today);
    put("G4ABC", kSourceQrz, YearBefore(YearBefore(today)));
    QVERIFY(logbook_->addressBook().save(book).ok());

    const CallbookSettings hamqth = settings();
    dialogs_->passwords = {QStringLiteral("pw")};
    server_->answers = {{kHamQthKey}, {HamQthFound("G4ABC")}};
    QCOMPARE(lookUp({Worked("K1ABC"), Worked("DL1XYZ"), Worked("G4ABC")}, hamqth),
             QStringLiteral("look-up at HamQTH: 1 found, 0 not found, 0 failed, 2 not asked (looked up within a year: "
                            "1, typed by hand: 1)"));
    QCOMPARE(server_->requests.size(), 2);
    QCOMPARE(entry("G4ABC")->date, today);
    QCOMPARE(Lines(entry("K1ABC")), QByteArray("Someone | 1 Road | Town"));

    // Nothing left to ask: no password, no request.
    QCOMPARE(lookUp({Worked("K1ABC"), Worked("DL1XYZ")}, settings()),
             QStringLiteral("look-up at HamQTH: nothing to ask, 2 not asked (looked up within a year: 1, typed by "
                            "hand: 1)"));
    QCOMPARE(server_->requests.size(), 2);
    QCOMPARE(dialogs_->passwordPrompts.size(), 1);
}

void TestCallbook::noKeyringAsksOncePerRun()
{
    keyring_->available = false;
    const CallbookSettings hamqth = settings();
    dialogs_->passwords = {QStringLiteral("pw")};
    server_->answers = {{kHamQthKey}, {kHamQthNotFound}, {kHamQthKey}, {kHamQthNotFound}};
    lookUp({Worked("K1ABC")}, hamqth);
    lookUp({Worked("DL1XYZ")}, hamqth);
    QCOMPARE(dialogs_->passwordPrompts.size(), 1);
    QVERIFY(dialogs_->passwordPrompts[0].contains(QStringLiteral("memory only")));
    QVERIFY(keyring_->stored.isEmpty());
    QCOMPARE(dialogs_->unexpected, 0);

    // A cancelled prompt asks nothing.
    dialogs_->passwords = {QString()};
    QCOMPARE(lookUp({Worked("G4ABC")}, settings()), QString());
    QCOMPARE(server_->requests.size(), 4);
}

void TestCallbook::refusedAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refused");
    QTest::newRow("https") << QStringLiteral("https://www.hamqth.com/xml.php") << false;
    QTest::newRow("http loopback") << QStringLiteral("http://127.0.0.1:8080/xml.php") << false;
    QTest::newRow("http localhost") << QStringLiteral("http://localhost/x") << false;
    QTest::newRow("http ::1") << QStringLiteral("http://[::1]:80/x") << false;
    QTest::newRow("http elsewhere") << QStringLiteral("http://www.hamqth.com/xml.php") << true;
    QTest::newRow("http private range") << QStringLiteral("http://192.168.1.2/xml.php") << true;
    QTest::newRow("http loopback-looking name") << QStringLiteral("http://127.0.0.1.example.com/x") << true;
    QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/x") << true;
    QTest::newRow("no host") << QStringLiteral("xml.php") << true;
}

void TestCallbook::refusedAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, refused);
    QCOMPARE(!RefusedAddress(QUrl(url)).isEmpty(), refused);
}

void TestCallbook::plainHttpElsewhereSendsNoLogin()
{
    CallbookSettings hamqth = settings();
    hamqth.hamqthUrl = QStringLiteral("http://callbook.invalid/xml.php");
    keyring_->stored.insert(QStringLiteral("callbook/hamqth/") + hamqth.user, QStringLiteral("pw"));
    const QString note = lookUp({Worked("K1ABC")}, hamqth);
    QVERIFY2(note.startsWith(QStringLiteral("look-up refused: the address \"http://callbook.invalid/xml.php\" is not "
                                            "HTTPS")),
             qPrintable(note));
    QCOMPARE(dialogs_->errors.size(), 1);
    // Neither the keyring nor the user was asked for the password.
    QCOMPARE(keyring_->reads, 0);
    QCOMPARE(dialogs_->passwordPrompts.size(), 0);

    // The client refuses it too, whoever asks.
    CallbookClient client(hamqth, QStringLiteral("pw"));
    const CallbookAnswer answer = client.lookUp("K1ABC", "20261217");
    QCOMPARE(answer.kind, CallbookAnswer::Kind::Failed);
    QVERIFY(answer.reason.contains(QStringLiteral("not HTTPS")));
}

void TestCallbook::dialogLooksUpAndSaysWhat()
{
    TForm2 form(*logbook_);
    List(*logbook_, {Worked("G4ABC"), Worked("K1ABC", Field("qsl_via", "NO QSL"))});
    QSettings settings = AppSettings();
    settings.setValue(QStringLiteral("Callbook/qrzUrl"), server_->url());
    QTest::mouseClick(child<QPushButton>(&form, "BtLabels"), Qt::LeftButton);
    auto* dialog = form.findChild<LabelDialog*>(QStringLiteral("LabelDialog"));
    QVERIFY(dialog);
    child<QComboBox>(dialog, "CbCallbook")->setCurrentText(QStringLiteral("QRZ"));
    auto* user = child<QLineEdit>(dialog, "EdCallbookUser");
    user->setText(QStringLiteral("dialoguser"));
    emit user->editingFinished();
    dialogs_->passwords = {QStringLiteral("pw")};
    server_->answers = {{kQrzKey}, {kQrzFound}};
    QTest::mouseClick(child<QPushButton>(dialog, "BtLookup"), Qt::LeftButton);
    // The station that refuses cards is not asked.
    QCOMPARE(server_->requests.size(), 2);
    QCOMPARE(child<QLabel>(dialog, "LbResult")->text(), QStringLiteral("look-up at QRZ: 1 found, 0 not found, 0 failed"));
    settings.sync();
    QCOMPARE(settings.value(QStringLiteral("Callbook/service")).toString(), QStringLiteral("qrz"));
    QCOMPARE(settings.value(QStringLiteral("Callbook/user")).toString(), QStringLiteral("dialoguser"));
    QVERIFY(!settings.contains(QStringLiteral("Callbook/password")));
    QCOMPARE(dialogs_->unexpected, 0);
}

MORVEL_TEST_UNIT(TestCallbook)

} // namespace tst_callbook

#include "tst_callbook.moc"
