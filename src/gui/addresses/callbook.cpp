// SPDX-License-Identifier: GPL-3.0-or-later
#include "addresses/callbook.h"

#include "utils/dialogs.h"
#include "addresses/keyring.h"
#include "utils/settings.h"

#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>
#include <QXmlStreamReader>

namespace morvel {

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

QString FieldOf(const Fields& fields, const char* name)
{
    for (const auto& field : fields) {
        if (field.first == QLatin1String(name))
            return field.second;
    }
    return {};
}

bool HasField(const Fields& fields, const char* name)
{
    for (const auto& field : fields) {
        if (field.first == QLatin1String(name))
            return true;
    }
    return false;
}

std::string Bytes(const QString& text)
{
    return text.trimmed().toStdString();
}

QString Seconds(int ms)
{
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0);
}

const QString kNotXml = QStringLiteral("the answer is not the expected XML");

// Passwords asked for in this run, by service and user; never written.
QHash<QString, QString>& PasswordsInMemory()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

// Logins refused in this run: the keyring's password is not taken again.
QSet<QString>& RefusedLogins()
{
    static QSet<QString> refused;
    return refused;
}

QString LoginKey(const CallbookSettings& settings)
{
    return QStringLiteral("callbook/%1/%2").arg(settings.service, settings.user);
}

} // namespace

const std::vector<CallbookService>& CallbookServices()
{
    static const std::vector<CallbookService> services{
        {QStringLiteral("hamqth"), QStringLiteral("HamQTH")},
        {QStringLiteral("qrz"), QStringLiteral("QRZ")},
    };
    return services;
}

int CallbookIndex(const QString& key)
{
    const std::vector<CallbookService>& services = CallbookServices();
    for (std::size_t i = 0; i < services.size(); ++i) {
        if (services[i].key == key)
            return static_cast<int>(i);
    }
    return 0;
}

QString CallbookSettings::title() const
{
    return CallbookServices()[static_cast<std::size_t>(CallbookIndex(service))].title;
}

QString CallbookSettings::url() const
{
    return service == QLatin1String("qrz") ? qrzUrl : hamqthUrl;
}

CallbookSettings LoadCallbookSettings()
{
    QSettings settings = AppSettings();
    settings.beginGroup(QStringLiteral("Callbook"));
    CallbookSettings loaded;
    const QString service = settings.value(QStringLiteral("service"), loaded.service).toString();
    loaded.service = CallbookServices()[static_cast<std::size_t>(CallbookIndex(service))].key;
    loaded.user = settings.value(QStringLiteral("user")).toString();
    const int timeout = settings.value(QStringLiteral("timeoutMs"), loaded.timeoutMs).toInt();
    if (timeout > 0)
        loaded.timeoutMs = timeout;
    loaded.hamqthUrl = settings.value(QStringLiteral("hamqthUrl"), loaded.hamqthUrl).toString();
    loaded.qrzUrl = settings.value(QStringLiteral("qrzUrl"), loaded.qrzUrl).toString();
    return loaded;
}

void SaveCallbookSettings(const CallbookSettings& settings)
{
    QSettings stored = AppSettings();
    stored.beginGroup(QStringLiteral("Callbook"));
    stored.setValue(QStringLiteral("service"), settings.service);
    stored.setValue(QStringLiteral("user"), settings.user);
}

QString RefusedAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("\"%1\" is no address of a callbook").arg(url.toString());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    const QString host = url.host().toLower();
    const bool loopback = host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1")
        || host == QLatin1String("::1");
    if (scheme == QLatin1String("http") && loopback)
        return {};
    return QStringLiteral("the address \"%1\" is not HTTPS: Morvel sends the login to a callbook only over HTTPS "
                          "(plain HTTP only to this computer itself)")
        .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
}

bool CallbookFields(const QByteArray& xml, Fields& fields)
{
    fields.clear();
    QXmlStreamReader reader(xml);
    std::vector<QString> open;
    std::vector<QString> texts;
    QSet<QString> seen;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.push_back(reader.name().toString().toLower());
            texts.emplace_back();
            break;
        case QXmlStreamReader::Characters:
            if (!texts.empty())
                texts.back() += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!open.empty()) {
                if (!seen.contains(open.back())) {
                    seen.insert(open.back());
                    fields.emplace_back(open.back(), texts.back().trimmed());
                }
                open.pop_back();
                texts.pop_back();
            }
            break;
        default:
            break;
        }
    }
    return !reader.hasError() && !fields.empty();
}

// The address book's entry of a station whose address the answer gave in parts.
AddressEntry EntryOf(const AddressParts& parts, const std::string& call, std::string qslVia, std::string_view source)
{
    AddressEntry entry;
    entry.call = call;
    entry.lines = PostalLines(parts);
    entry.name = parts.name;
    entry.country = parts.country;
    entry.state = parts.state;
    entry.qslVia = std::move(qslVia);
    entry.source = std::string(source);
    return entry;
}

AddressEntry HamQthEntry(const Fields& fields, const std::string& call)
{
    AddressParts parts;
    parts.name = Bytes(FieldOf(fields, "adr_name"));
    for (const char* street : {"adr_street1", "adr_street2", "adr_street3"})
        parts.street.push_back(Bytes(FieldOf(fields, street)));
    parts.town = Bytes(FieldOf(fields, "adr_city"));
    parts.zip = Bytes(FieldOf(fields, "adr_zip"));
    parts.state = Bytes(FieldOf(fields, "us_state"));
    parts.country = Bytes(FieldOf(fields, "adr_country"));
    if (parts.country.empty())
        parts.country = Bytes(FieldOf(fields, "country"));
    return EntryOf(parts, call, Bytes(FieldOf(fields, "qsl_via")), kSourceHamQth);
}

AddressEntry QrzEntry(const Fields& fields, const std::string& call)
{
    AddressParts parts;
    parts.name = Bytes(FieldOf(fields, "fname") + QLatin1Char(' ') + FieldOf(fields, "name"));
    parts.street.push_back(Bytes(FieldOf(fields, "addr1")));
    parts.town = Bytes(FieldOf(fields, "addr2"));
    parts.zip = Bytes(FieldOf(fields, "zip"));
    parts.state = Bytes(FieldOf(fields, "state"));
    parts.country = Bytes(FieldOf(fields, "country"));
    return EntryOf(parts, call, Bytes(FieldOf(fields, "qslmgr")), kSourceQrz);
}

CallbookClient::CallbookClient(const CallbookSettings& settings, const QString& password, QObject* parent)
    : QObject(parent), settings_(settings), password_(password), network_(new QNetworkAccessManager(this))
{
}

CallbookClient::~CallbookClient() = default;

void CallbookClient::cancel()
{
    cancelled_ = true;
    if (running_)
        running_->abort();
}

QUrl CallbookClient::withQuery(const std::vector<std::pair<QString, QString>>& items) const
{
    QUrl url(settings_.url());
    QString query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty())
            query += QLatin1Char('&');
        query += name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url.setQuery(query);
    return url;
}

CallbookClient::Reply CallbookClient::get(const QUrl& url)
{
    Reply reply;
    if (cancelled_) {
        reply.cancelled = true;
        return reply;
    }
    // Checked here again: whatever asks, no login goes anywhere else.
    reply.reason = RefusedAddress(url);
    if (!reply.reason.isEmpty())
        return reply;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Morvel"));
    // The answer comes from the address asked, or not at all.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* answer = network_->get(request);
    running_ = answer;
    bool timedOut = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, answer, [&] {
        timedOut = true;
        answer->abort();
    });
    connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(settings_.timeoutMs);
    if (!answer->isFinished())
        loop.exec();
    timer.stop();
    running_ = nullptr;
    const int status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (cancelled_)
        reply.cancelled = true;
    else if (timedOut)
        reply.reason = QStringLiteral("no answer within %1 s").arg(Seconds(settings_.timeoutMs));
    else if (answer->error() != QNetworkReply::NoError)
        reply.reason = answer->errorString();
    else if (status != 200)
        reply.reason = QStringLiteral("the service answered with HTTP status %1").arg(status);
    else {
        reply.ok = true;
        reply.body = answer->readAll();
    }
    answer->deleteLater();
    return reply;
}

// The fields of a service's answer; false, with why in answer, when the
// request was cancelled or failed or the answer is not the service's XML.
bool CallbookClient::FieldsOfReply(const Reply& reply, bool qrz, Fields& fields, CallbookAnswer& answer)
{
    if (reply.cancelled) {
        answer.kind = CallbookAnswer::Kind::Cancelled;
        return false;
    }
    if (!reply.ok) {
        answer.reason = reply.reason;
        return false;
    }
    const bool xml = CallbookFields(reply.body, fields);
    const QString root = xml ? fields.back().first : QString();
    if (!xml || root != (qrz ? QLatin1String("qrzdatabase") : QLatin1String("hamqth"))) {
        answer.reason = kNotXml;
        return false;
    }
    return true;
}

bool CallbookClient::logIn(CallbookAnswer& failed)
{
    const bool qrz = settings_.service == QLatin1String("qrz");
    const Reply reply = qrz ? get(withQuery({{QStringLiteral("username"), settings_.user},
                                             {QStringLiteral("password"), password_},
                                             {QStringLiteral("agent"), QStringLiteral("Morvel")}}))
                            : get(withQuery({{QStringLiteral("u"), settings_.user}, {QStringLiteral("p"), password_}}));
    failed = CallbookAnswer();
    Fields fields;
    if (!FieldsOfReply(reply, qrz, fields, failed))
        return false;
    key_ = FieldOf(fields, qrz ? "key" : "session_id");
    if (!key_.isEmpty())
        return true;
    const QString error = FieldOf(fields, "error");
    if (error.isEmpty()) {
        failed.reason = kNotXml;
        return false;
    }
    const QString lower = error.toLower();
    if (lower.contains(QLatin1String("password")) || lower.contains(QLatin1String("user"))) {
        failed.kind = CallbookAnswer::Kind::WrongLogin;
        failed.reason = QStringLiteral("%1 refused the login: %2").arg(settings_.title(), error);
        refused_ = failed.reason;
        return false;
    }
    failed.reason = QStringLiteral("%1 says: %2").arg(settings_.title(), error);
    return false;
}

CallbookAnswer CallbookClient::ask(const std::string& call, const std::string& today, bool& expired)
{
    expired = false;
    const bool qrz = settings_.service == QLatin1String("qrz");
    const QString asked = QString::fromStdString(call);
    const Reply reply = qrz ? get(withQuery({{QStringLiteral("s"), key_}, {QStringLiteral("callsign"), asked}}))
                            : get(withQuery({{QStringLiteral("id"), key_},
                                             {QStringLiteral("callsign"), asked},
                                             {QStringLiteral("prg"), QStringLiteral("Morvel")}}));
    CallbookAnswer answer;
    Fields fields;
    if (!FieldsOfReply(reply, qrz, fields, answer))
        return answer;
    if (HasField(fields, qrz ? "callsign" : "search")) {
        answer.kind = CallbookAnswer::Kind::Found;
        answer.entry = qrz ? QrzEntry(fields, call) : HamQthEntry(fields, call);
        answer.entry.date = today;
        return answer;
    }
    const QString error = FieldOf(fields, "error");
    const QString lower = error.toLower();
    if (error.isEmpty()) {
        answer.reason = kNotXml;
    } else if (lower.contains(QLatin1String("not found"))) {
        answer.kind = CallbookAnswer::Kind::NotFound;
    } else if (lower.contains(QLatin1String("expired")) || lower.contains(QLatin1String("timeout"))
               || lower.contains(QLatin1String("session"))) {
        expired = true;
        answer.reason = QStringLiteral("the login key expired again right after a new login");
    } else {
        answer.reason = QStringLiteral("%1 says: %2").arg(settings_.title(), error);
    }
    return answer;
}

CallbookAnswer CallbookClient::lookUp(const std::string& call, const std::string& today)
{
    CallbookAnswer failed;
    if (!refused_.isEmpty()) {
        failed.kind = CallbookAnswer::Kind::WrongLogin;
        failed.reason = refused_;
        return failed;
    }
    if (cancelled_) {
        failed.kind = CallbookAnswer::Kind::Cancelled;
        return failed;
    }
    if (key_.isEmpty() && !logIn(failed))
        return failed;
    bool expired = false;
    CallbookAnswer answer = ask(call, today, expired);
    if (!expired)
        return answer;
    // A key lasts an hour or so: one new login, then the question again.
    key_.clear();
    if (!logIn(failed))
        return failed;
    answer = ask(call, today, expired);
    if (expired)
        key_.clear();
    return answer;
}

QString CallbookPassword(QWidget* parent, const CallbookSettings& settings)
{
    const QString key = LoginKey(settings);
    const auto held = PasswordsInMemory().constFind(key);
    if (held != PasswordsInMemory().constEnd())
        return *held;
    Keyring& keyring = Keyring::instance();
    QString password;
    QString why;
    const Keyring::Status status = keyring.read(key, password, why);
    if (status == Keyring::Status::Found && !password.isEmpty() && !RefusedLogins().contains(key)) {
        PasswordsInMemory().insert(key, password);
        return password;
    }
    QString text = QStringLiteral("The password of %1 at %2:").arg(settings.user, settings.title());
    if (status == Keyring::Status::Unavailable)
        text += QStringLiteral("\n\nNo keyring answers (%1): Morvel keeps the password in memory only, until it "
                               "ends, and asks again at its next start.")
                    .arg(why);
    else
        text += QStringLiteral("\n\nMorvel keeps it in the desktop's keyring, never in a file.");
    password = Dialogs::instance().askPassword(parent, QStringLiteral("callbook password"), text);
    if (password.isEmpty())
        return {};
    if (status != Keyring::Status::Unavailable && !keyring.write(key, password, why))
        Dialogs::instance().message(parent, QStringLiteral("The keyring did not take the password (%1): Morvel keeps "
                                                           "it in memory only, until it ends.")
                                                .arg(why));
    RefusedLogins().remove(key);
    PasswordsInMemory().insert(key, password);
    return password;
}

void ForgetCallbookPassword(const CallbookSettings& settings)
{
    const QString key = LoginKey(settings);
    PasswordsInMemory().remove(key);
    RefusedLogins().insert(key);
}

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_callbook.cpp"
