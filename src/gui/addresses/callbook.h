// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The callbooks that know postal addresses: the XML services of HamQTH and
// QRZ, spoken over HTTPS with Qt Network, one request at a time.
//
// Both log in with a user name and password and answer with a key that
// later requests carry; a key that expires is renewed by one more login.
// The base addresses are settings, so that a test can serve answers of its
// own: plain HTTP is taken only for the loopback host, and every other
// address must be HTTPS, whose certificate Qt checks; a login is never sent
// anywhere else.
//
// Settings, in Morvel.conf's group Callbook/: service (hamqth or qrz),
// user, timeoutMs (10000), hamqthUrl and qrzUrl. The password is no
// setting: it lives in the keyring (keyring.h), or in memory for one run.

#include "qsl/addressbook.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

namespace morvel {

struct CallbookService {
    QString key;   // "hamqth", as the settings and the book name it
    QString title; // "HamQTH"
};

// HamQTH first: it is free with an account.
const std::vector<CallbookService>& CallbookServices();
// The index of a service's key in CallbookServices(); 0 for an unknown one.
int CallbookIndex(const QString& key);

struct CallbookSettings {
    QString service = QStringLiteral("hamqth");
    QString user;
    int timeoutMs = 10000;
    QString hamqthUrl = QStringLiteral("https://www.hamqth.com/xml.php");
    QString qrzUrl = QStringLiteral("https://xmldata.qrz.com/xml/current/");

    QString title() const;
    QString url() const;
};

CallbookSettings LoadCallbookSettings();
void SaveCallbookSettings(const CallbookSettings& settings);

// Why a login may not be sent to the address; empty when it may: HTTPS, or
// plain HTTP to 127.0.0.1, ::1 or localhost.
QString RefusedAddress(const QUrl& url);

struct CallbookAnswer {
    enum class Kind {
        Found,
        NotFound,   // the service does not know the call
        WrongLogin, // the service refused the user name or password
        Failed,     // no answer, a wrong one, or an error of the service
        Cancelled,
    };
    Kind kind = Kind::Failed;
    QString reason;      // why it failed: "no answer within 10 s"
    bool unanswered = false; // the service did not answer within the time allowed
    AddressEntry entry;  // when found: the address, its source and date
};

// The answer of a service as it parses it, for a test or a fuzzer: the
// fields of the answer's XML (element names in lower case, the first of
// each name), or false when it is not well-formed XML.
bool CallbookFields(const QByteArray& xml, std::vector<std::pair<QString, QString>>& fields);

// The value of the first field of that name, and whether there is one.
QString CallbookField(const std::vector<std::pair<QString, QString>>& fields, const char* name);
bool HasCallbookField(const std::vector<std::pair<QString, QString>>& fields, const char* name);

// The entry of a found station from the fields of HamQTH's or QRZ's answer.
AddressEntry HamQthEntry(const std::vector<std::pair<QString, QString>>& fields, const std::string& call);
AddressEntry QrzEntry(const std::vector<std::pair<QString, QString>>& fields, const std::string& call);

class CallbookClient : public QObject {
    Q_OBJECT

public:
    CallbookClient(const CallbookSettings& settings, const QString& password, QObject* parent = nullptr);
    ~CallbookClient() override;

    // Asks for one call, logging in first where no key is held; waits for
    // the answer in an event loop of its own, at most timeoutMs a request.
    // After a refused login every later call fails at once with that reason.
    CallbookAnswer lookUp(const std::string& call, const std::string& today);
    // Ends the request that runs; lookUp() returns Cancelled.
    void cancel();

private:
    struct Reply {
        bool ok = false;
        bool cancelled = false;
        bool timedOut = false;
        QString reason;
        QByteArray body;
    };
    Reply get(const QUrl& url);
    static bool FieldsOfReply(const Reply& reply, bool qrz, std::vector<std::pair<QString, QString>>& fields,
                              CallbookAnswer& answer);
    // Logs in: the key, or the failed answer.
    bool logIn(CallbookAnswer& failed);
    // One question with the key held; expired is set when the service says
    // the key is no longer good.
    CallbookAnswer ask(const std::string& call, const std::string& today, bool& expired);
    QUrl withQuery(const std::vector<std::pair<QString, QString>>& items) const;

    CallbookSettings settings_;
    QString password_;
    QString key_;
    QString refused_; // why the login was refused, for every later call
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* running_ = nullptr;
    bool cancelled_ = false;
};

// The password for the settings' service and user: from memory (asked
// earlier in this run), else from the keyring, else asked through the
// Dialogs seam ("callbook password") and stored in the keyring, or, where
// no keyring answers, kept in memory for this run only, as the prompt
// says. Empty when the user cancelled.
QString CallbookPassword(QWidget* parent, const CallbookSettings& settings);
// After a refused login: the password is dropped from memory, and the next
// look-up of this run asks for it again rather than take the keyring's.
void ForgetCallbookPassword(const CallbookSettings& settings);

} // namespace morvel
