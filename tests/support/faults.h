// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real write failures for the writers' tests. Each returns an empty string
// when it is arranged, else the reason it cannot be here (the test then skips).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#ifndef _WIN32
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <vector>

namespace morvel::test {

#ifdef _WIN32
// None of these failures is arranged on Windows (the tests that need them
// skip): it has no immutable flag, no user nobody, no private mounts and no
// file size limit that a process can set for itself.
inline QString MakeImmutable(const QString&)
{
    return QStringLiteral("Windows has no immutable files");
}
inline void MakeMutable(const QString&) {}
inline QString MakeFolderUnwritable(const QString&)
{
    return QStringLiteral("the test does not change folder rights on Windows");
}
inline void MakeFolderWritable(const QString&) {}
struct Nobody {
    QString unavailable = QStringLiteral("Windows has no user nobody to act as");
    bool give(const QString&) const { return false; }
    template <typename Body>
    bool run(Body&&) const
    {
        return false;
    }
};
inline QString MakeFolderFull(const QString&)
{
    return QStringLiteral("the test cannot fill a folder on Windows");
}
inline void UndoFolderFull(const QString&) {}
#else

// A file or folder that nobody, root included, may change, rename or link:
// root only, since setting the immutable flag needs the capability for it.
inline QString MakeImmutable(const QString& path)
{
    if (::geteuid() != 0)
        return QStringLiteral("only root can make a file immutable");
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0)
        return QStringLiteral("this file system has no immutable files");
    return {};
}

inline void MakeMutable(const QString& path)
{
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
}

// A folder in which no file can be created. Root ignores permissions, so
// there the folder is made immutable instead.
inline QString MakeFolderUnwritable(const QString& folder)
{
    if (::geteuid() == 0)
        return MakeImmutable(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    return {};
}

inline void MakeFolderWritable(const QString& folder)
{
    if (::geteuid() == 0)
        MakeMutable(folder);
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The user "nobody", to whom root can give files and whose rights root can
// take on for a while; empty reason when there is one.
struct Nobody {
    uid_t uid = 0;
    gid_t gid = 0;
    QString unavailable;

    Nobody()
    {
        const passwd* user = ::getpwnam("nobody");
        if (::geteuid() != 0)
            unavailable = QStringLiteral("only root can act as another user");
        else if (!user)
            unavailable = QStringLiteral("there is no user nobody here");
        else {
            uid = user->pw_uid;
            gid = user->pw_gid;
        }
    }

    bool give(const QString& path) const
    {
        return ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
    }

    // Runs body with nobody's rights (no capabilities, no supplementary
    // groups), then takes root's back; false when the switch failed.
    template <typename Body>
    bool run(Body&& body) const
    {
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
        groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
        const bool switched = ::setgroups(0, nullptr) == 0 && ::setegid(gid) == 0 && ::seteuid(uid) == 0;
        if (switched)
            body();
        ::seteuid(0);
        ::setegid(0);
        ::setgroups(groups.size(), groups.data());
        return switched;
    }
};

// Mounts a tiny file system on folder, private to this test process, so that
// writing more than a few kilobytes fails with "No space left on device".
// Without the right to mount, a file size limit makes the write fail instead.
inline QString MakeFolderFull(const QString& folder)
{
    static bool ownNamespace = ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (ownNamespace
        && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16k") == 0)
        return {};
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16 * 1024, RLIM_INFINITY};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 16 * 1024;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return QStringLiteral("cannot limit the file size here");
    return {};
}

inline void UndoFolderFull(const QString& folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

#endif

} // namespace morvel::test
