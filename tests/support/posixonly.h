// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the file tests arrange that only POSIX has: named pipes, permission
// bits, symbolic links (QFile::link makes a shortcut on Windows), other
// users. On Windows a test, or a row of one, that needs them skips with the
// reason; the stand-ins below only let its code compile there.

#include <QTest>

#include <cerrno>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>

#define MORVEL_SKIP_ON_WINDOWS(why) QSKIP(why)
// A file's permission bits: compared on POSIX, not kept on Windows.
#define MORVEL_COMPARE_MODE(actual, expected) static_cast<void>(0)

inline int mkfifo(const char*, int)
{
    errno = ENOSYS;
    return -1;
}
// Nobody is root on Windows.
inline int geteuid()
{
    return 1;
}
inline int lstat(const char* path, struct stat* info)
{
    return ::stat(path, info);
}
#ifndef S_ISLNK
#define S_ISLNK(mode) false
#endif
#else
#include <unistd.h>

#define MORVEL_SKIP_ON_WINDOWS(why) static_cast<void>(0)
#define MORVEL_COMPARE_MODE(actual, expected) QCOMPARE(actual, expected)
#endif
