// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tests' own reading of the ADIF files that the program writes, kept
// plain and apart from the core's reader so that the one checks the other:
// a loop over the bytes that takes every value by its length and reads the
// tags in any letter case.
//
// The header is the text up to the first <eoh> of a file whose first byte
// is not '<'. After it, a tag is '<', a name, optionally ':' and the length
// (and ':' and a type), then '>'; <eor> ends a record. Whatever else stands
// outside the values, blanks and line breaks apart, is junk: a file the
// program wrote has none.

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

inline AdifText ReadAdifText(const QByteArray& bytes)
{
    AdifText text;
    qsizetype at = 0;
    if (!bytes.isEmpty() && bytes[0] != '<') {
        const qsizetype eoh = bytes.toLower().indexOf("<eoh>");
        if (eoh >= 0) {
            text.header = bytes.left(eoh + 5);
            at = eoh + 5;
        }
    }
    AdifFields fields;
    while (at < bytes.size()) {
        const char c = bytes[at];
        if (c != '<') {
            if (c != ' ' && c != '\r' && c != '\n' && c != '\t')
                text.junk += c;
            ++at;
            continue;
        }
        const qsizetype close = bytes.indexOf('>', at);
        if (close < 0) {
            text.junk += bytes.mid(at);
            break;
        }
        const QList<QByteArray> parts = bytes.mid(at + 1, close - at - 1).split(':');
        const QByteArray name = parts[0].toLower();
        at = close + 1;
        if (parts.size() == 1) {
            if (name == "eor")
                text.records.append(std::exchange(fields, {}));
            else
                text.junk += '<' + parts[0] + '>';
            continue;
        }
        bool number = false;
        const qsizetype length = parts[1].toLongLong(&number);
        if (!number || length < 0 || name.isEmpty() || parts.size() > 3) {
            text.junk += '<' + parts.join(':') + '>';
            continue;
        }
        const QByteArray value = bytes.mid(at, qMin(length, bytes.size() - at));
        fields.append(AdifPair(name, value));
        at += value.size();
    }
    text.unended = fields;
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
