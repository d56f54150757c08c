// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Secrets in the desktop's keyring, never in a file or a log. The real
// keyring speaks through QtKeychain (on Windows to the Credential Manager,
// keyring_windows.cpp); Keyring::setInstance() swaps in another one, as the
// tests do.

#include <QString>

namespace morvel {

class Keyring {
public:
    enum class Status {
        Found,
        Missing,     // the keyring answers but holds no such entry
        Unavailable, // no keyring answers (none running, access refused)
    };

    virtual ~Keyring() = default;
    // The secret stored under key; why receives the keyring's reason when
    // it is Unavailable.
    virtual Status read(const QString& key, QString& secret, QString& why) = 0;
    // Stores the secret under key; false, with the reason, when it cannot.
    virtual bool write(const QString& key, const QString& secret, QString& why) = 0;

    static Keyring& instance();
    // Takes no ownership; nullptr restores the desktop's keyring.
    static void setInstance(Keyring* keyring);
};

} // namespace morvel
