// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers shared by the tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <string>
#include <vector>

// Failing QCOMPAREs of byte strings print both values.
namespace QTest {
template <>
inline char* toString(const std::string& value)
{
    return QTest::toString(QByteArray::fromStdString(value));
}

template <>
inline char* toString(const std::vector<std::string>& values)
{
    QByteArrayList texts;
    for (const std::string& value : values)
        texts << QByteArray::fromStdString(value);
    return QTest::toString("{" + texts.join("}, {") + "}");
}
} // namespace QTest

// Skips the test when why, the reason a helper gives for what is missing
// here, is not empty. QSKIP ends only the function it stands in, so a helper
// hands its reason back and the test skips itself with this.
#define MORVEL_SKIP_IF(why)                                                                \
    do {                                                                                   \
        const QString morvelSkipReason = (why);                                            \
        if (!morvelSkipReason.isEmpty())                                                   \
            QSKIP(qPrintable(morvelSkipReason));                                           \
    } while (false)

namespace morvel::test {

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot open ") + path.toUtf8() + ">";
    return file.readAll();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Folder of the real logbook downloads, or empty when this checkout has none.
inline QString RealFixturesDir()
{
    const QString dir = qEnvironmentVariable("MORVEL_REAL_FIXTURES");
    return !dir.isEmpty() && QDir(dir).exists() ? dir : QString();
}

// One QRZ-style record; fields are given as "tag:value" pairs in order.
inline QByteArray Field(const char* tag, const QByteArray& value)
{
    return QByteArray("<") + tag + ':' + QByteArray::number(value.size()) + '>' + value;
}

} // namespace morvel::test
