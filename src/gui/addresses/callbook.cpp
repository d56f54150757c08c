// SPDX-License-Identifier: GPL-3.0-or-later
#include "addresses/callbook.h"

#include "utils/dialogs.h"
#include "addresses/keyring.h"
#include "utils/settings.h"

#include <QHash>
#include <QSet>

namespace morvel {

namespace {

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
