// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tests' own reading of the ADIF files that the program writes: the
// plain reader of plain.h, kept apart from the core's so that the one checks
// the other, with its results as Qt's byte arrays, which a failing QCOMPARE
// prints. Every value is taken by its length, tags in any letter case;
// whatever stands outside the values and markers, blanks and line breaks
// apart, is junk: a file the program wrote has none.

#include "plain.h"

#include <QByteArray>
#include <QList>

#include <utility>

namespace morvel::test {

// A field as (name in lower case, value).
using AdifPair = std::pair<QByteArray, QByteArray>;
using AdifFields = QList<AdifPair>;

struct AdifText {
    QByteArray header;       // up to and including <eoh>; empty when there is none
    QList<AdifFields> records;
    AdifFields unended;      // fields after the last <eor>
    QByteArray junk;         // every other byte outside the tags and values, but blanks and line breaks
};

inline AdifFields Fields(const std::vector<plain::AdifField>& fields)
{
    AdifFields pairs;
    for (const plain::AdifField& field : fields)
        pairs.append(AdifPair(QByteArray::fromStdString(field.name).toLower(), QByteArray::fromStdString(field.value)));
    return pairs;
}

inline AdifText ReadAdifText(const QByteArray& bytes)
{
    const plain::AdifFile file = plain::ReadAdif(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    AdifText text;
    text.header = bytes.left(qsizetype(file.headerEnd));
    for (const std::vector<plain::AdifField>& record : file.records)
        text.records.append(Fields(record));
    text.unended = Fields(file.unended);
    text.junk = QByteArray::fromStdString(file.junk);
    return text;
}

// The value of the first field of that name (in lower case); empty when the
// fields have none.
inline QByteArray ValueOf(const AdifFields& fields, const QByteArray& name)
{
    for (const AdifPair& field : fields) {
        if (field.first == name)
            return field.second;
    }
    return {};
}

} // namespace morvel::test
