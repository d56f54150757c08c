// SPDX-License-Identifier: GPL-3.0-or-later
// The client of a callbook's XML service: one request at a time, a login
// held for the run.
#include "addresses/callbook.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace morvel {

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

QString Seconds(int ms)
{
    return ms % 1000 == 0 ? QString::number(ms / 1000) : QString::number(ms / 1000.0);
}

const QString kNotXml = QStringLiteral("the answer is not the expected XML");

} // namespace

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
    else if (timedOut) {
        reply.timedOut = true;
        reply.reason = QStringLiteral("no answer within %1 s").arg(Seconds(settings_.timeoutMs));
    }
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
        answer.unanswered = reply.timedOut;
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
    key_ = CallbookField(fields, qrz ? "key" : "session_id");
    if (!key_.isEmpty())
        return true;
    const QString error = CallbookField(fields, "error");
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
    if (HasCallbookField(fields, qrz ? "callsign" : "search")) {
        answer.kind = CallbookAnswer::Kind::Found;
        answer.entry = qrz ? QrzEntry(fields, call) : HamQthEntry(fields, call);
        answer.entry.date = today;
        return answer;
    }
    const QString error = CallbookField(fields, "error");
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

} // namespace morvel

// The class's meta-object code, compiled with the unit that has read its headers.
#include "moc_callbook.cpp"
