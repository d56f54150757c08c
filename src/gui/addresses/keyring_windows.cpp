// SPDX-License-Identifier: GPL-3.0-or-later
// The keyring on Windows: the user's Credential Manager, whose generic
// credentials Windows keeps encrypted for the user's logon. QtKeychain does
// the same on Windows through the same calls; speaking to them here spares
// cross-building QtKeychain and shipping one more library, and keeps the
// Keyring interface as it is. An entry is named "Morvel/KEY" and shows under
// "Windows Credentials" in the Control Panel.

#include "addresses/keyring.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <wincred.h>

namespace morvel {

namespace {

QString TargetOf(const QString& key)
{
    return QStringLiteral("Morvel/") + key;
}

QString ReasonOf(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                              | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = length ? QString::fromWCharArray(text, int(length)).trimmed()
                            : QStringLiteral("Windows error %1").arg(error);
    ::LocalFree(text);
    return reason;
}

class CredentialManager final : public Keyring {
public:
    Status read(const QString& key, QString& secret, QString& why) override
    {
        const std::wstring target = TargetOf(key).toStdWString();
        CREDENTIALW* credential = nullptr;
        if (!::CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_NOT_FOUND)
                return Status::Missing;
            why = ReasonOf(error);
            return Status::Unavailable;
        }
        // Stored as UTF-16, as Windows' own tools store a password.
        secret = QString::fromWCharArray(reinterpret_cast<const wchar_t*>(credential->CredentialBlob),
                                         int(credential->CredentialBlobSize / sizeof(wchar_t)));
        ::CredFree(credential);
        return Status::Found;
    }

    bool write(const QString& key, const QString& secret, QString& why) override
    {
        std::wstring target = TargetOf(key).toStdWString();
        std::wstring user = QStringLiteral("Morvel").toStdWString();
        std::wstring blob = secret.toStdWString();
        CREDENTIALW credential = {};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = target.data();
        credential.UserName = user.data();
        credential.CredentialBlob = reinterpret_cast<BYTE*>(blob.data());
        credential.CredentialBlobSize = DWORD(blob.size() * sizeof(wchar_t));
        // This computer only: the callbook password does not roam.
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        if (::CredWriteW(&credential, 0))
            return true;
        why = ReasonOf(::GetLastError());
        return false;
    }
};

Keyring* g_instance = nullptr;

} // namespace

Keyring& Keyring::instance()
{
    static CredentialManager desktop;
    return g_instance ? *g_instance : desktop;
}

void Keyring::setInstance(Keyring* keyring)
{
    g_instance = keyring;
}

} // namespace morvel
