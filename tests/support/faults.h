#pragma once
// Real write failures for the writers' tests. Each returns an empty string
// when it is arranged, else the reason it cannot be here (the test then skips).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace morvel::test {

// A folder in which no file can be created. Root ignores permissions, so
// there the folder is made immutable instead.
inline QString MakeFolderUnwritable(const QString& folder)
{
    if (::geteuid() != 0) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        return {};
    }
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
        return QStringLiteral("cannot make a folder unwritable as root here");
    return {};
}

inline void MakeFolderWritable(const QString& folder)
{
    if (::geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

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

} // namespace morvel::test
