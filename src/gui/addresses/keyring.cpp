// SPDX-License-Identifier: GPL-3.0-or-later
#include "addresses/keyring.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace morvel {

namespace {

// The service name under which the keyring files Morvel's entries.
const QString kService = QStringLiteral("Morvel");

// QtKeychain's jobs end by a signal; each call here waits for its job.
class DesktopKeyring final : public Keyring {
public:
    Status read(const QString& key, QString& secret, QString& why) override
    {
        QKeychain::ReadPasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(key);
        run(job);
        switch (job.error()) {
        case QKeychain::NoError:
            secret = job.textData();
            return Status::Found;
        case QKeychain::EntryNotFound:
            return Status::Missing;
        default:
            why = job.errorString();
            return Status::Unavailable;
        }
    }

    bool write(const QString& key, const QString& secret, QString& why) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setAutoDelete(false);
        job.setKey(key);
        job.setTextData(secret);
        run(job);
        if (job.error() == QKeychain::NoError)
            return true;
        why = job.errorString();
        return false;
    }

private:
    static void run(QKeychain::Job& job)
    {
        QEventLoop loop;
        bool done = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
            done = true;
            loop.quit();
        });
        job.start();
        if (!done)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
};

Keyring* g_instance = nullptr;

} // namespace

Keyring& Keyring::instance()
{
    static DesktopKeyring desktop;
    return g_instance ? *g_instance : desktop;
}

void Keyring::setInstance(Keyring* keyring)
{
    g_instance = keyring;
}

} // namespace morvel
