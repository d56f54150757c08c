// SPDX-License-Identifier: GPL-3.0-or-later
// What the callbooks answer: their XML taken apart, and the address book's
// entry of a station made of it.
#include "addresses/callbook.h"

#include <QSet>
#include <QXmlStreamReader>

namespace morvel {

namespace {

using Fields = std::vector<std::pair<QString, QString>>;

std::string Bytes(const QString& text)
{
    return text.trimmed().toStdString();
}

} // namespace

QString CallbookField(const std::vector<std::pair<QString, QString>>& fields, const char* name)
{
    for (const auto& field : fields) {
        if (field.first == QLatin1String(name))
            return field.second;
    }
    return {};
}

bool HasCallbookField(const std::vector<std::pair<QString, QString>>& fields, const char* name)
{
    for (const auto& field : fields) {
        if (field.first == QLatin1String(name))
            return true;
    }
    return false;
}

bool CallbookFields(const QByteArray& xml, Fields& fields)
{
    fields.clear();
    QXmlStreamReader reader(xml);
    std::vector<QString> open;
    std::vector<QString> texts;
    QSet<QString> seen;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.push_back(reader.name().toString().toLower());
            texts.emplace_back();
            break;
        case QXmlStreamReader::Characters:
            if (!texts.empty())
                texts.back() += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!open.empty()) {
                if (!seen.contains(open.back())) {
                    seen.insert(open.back());
                    fields.emplace_back(open.back(), texts.back().trimmed());
                }
                open.pop_back();
                texts.pop_back();
            }
            break;
        default:
            break;
        }
    }
    return !reader.hasError() && !fields.empty();
}

// The address book's entry of a station whose address the answer gave in parts.
AddressEntry EntryOf(const AddressParts& parts, const std::string& call, std::string qslVia, std::string_view source)
{
    AddressEntry entry;
    entry.call = call;
    entry.lines = PostalLines(parts);
    entry.name = parts.name;
    entry.country = parts.country;
    entry.state = parts.state;
    entry.qslVia = std::move(qslVia);
    entry.source = std::string(source);
    return entry;
}

AddressEntry HamQthEntry(const Fields& fields, const std::string& call)
{
    AddressParts parts;
    parts.name = Bytes(CallbookField(fields, "adr_name"));
    for (const char* street : {"adr_street1", "adr_street2", "adr_street3"})
        parts.street.push_back(Bytes(CallbookField(fields, street)));
    parts.town = Bytes(CallbookField(fields, "adr_city"));
    parts.zip = Bytes(CallbookField(fields, "adr_zip"));
    parts.state = Bytes(CallbookField(fields, "us_state"));
    parts.country = Bytes(CallbookField(fields, "adr_country"));
    if (parts.country.empty())
        parts.country = Bytes(CallbookField(fields, "country"));
    return EntryOf(parts, call, Bytes(CallbookField(fields, "qsl_via")), kSourceHamQth);
}

AddressEntry QrzEntry(const Fields& fields, const std::string& call)
{
    AddressParts parts;
    parts.name = Bytes(CallbookField(fields, "fname") + QLatin1Char(' ') + CallbookField(fields, "name"));
    parts.street.push_back(Bytes(CallbookField(fields, "addr1")));
    parts.town = Bytes(CallbookField(fields, "addr2"));
    parts.zip = Bytes(CallbookField(fields, "zip"));
    parts.state = Bytes(CallbookField(fields, "state"));
    parts.country = Bytes(CallbookField(fields, "country"));
    return EntryOf(parts, call, Bytes(CallbookField(fields, "qslmgr")), kSourceQrz);
}

} // namespace morvel
