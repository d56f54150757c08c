// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// QSO records for the tests, built the way the downloads write them, the
// kinds of QSO that the tests list, and the QSOs of the program's worked
// examples. One builder serves every test.

#include "testhelpers.h"

#include <QByteArray>
#include <QList>

#include <string>
#include <string_view>
#include <vector>

namespace morvel::test {

// A record built field by field, in the order the fields are added.
class Qso {
public:
    Qso() = default;
    // A QSO with this station, its call the first field.
    explicit Qso(const QByteArray& call) { add("call", call); }

    Qso& add(const char* name, const QByteArray& value)
    {
        fields_ << Field(name, value);
        return *this;
    }
    // Fields written out already, taken as they stand.
    Qso& raw(const QByteArray& text)
    {
        if (!text.isEmpty())
            fields_ << text;
        return *this;
    }
    Qso& id(const QByteArray& logId) { return add("app_qrzlog_logid", logId); }
    Qso& date(const QByteArray& date) { return add("qso_date", date); }
    Qso& time(const QByteArray& time) { return add("time_on", time); }
    Qso& band(const QByteArray& band) { return add("band", band); }
    Qso& mode(const QByteArray& mode) { return add("mode", mode); }

    // The fields one after another on one line, then <eor>.
    QByteArray record() const { return fields_.join() + "<eor>"; }
    // One field a line, as the QRZ logbook download writes them; the <eor>
    // comes from QrzFile.
    QByteArray lines() const
    {
        QByteArray text;
        for (const QByteArray& field : fields_)
            text += field + '\n';
        return text;
    }
    operator QByteArray() const { return record(); }

private:
    QList<QByteArray> fields_;
};

// A download as the log service writes it: a header, then one field per line
// and a blank line after each record.
inline QByteArray QrzFile(const QList<QByteArray>& records, bool header = true)
{
    QByteArray file;
    if (header)
        file += "QRZLogbook download for n0call\n    Records: 1\n    <ADIF_VER:5>3.0.4\n    <eoh>\n\n";
    for (const QByteArray& record : records)
        file += record + "<eor>\n\n";
    return file;
}

// A LoTW report as LoTW writes it, for the account: its first line, a
// header that gives the number of records, the records (each ending with
// <eor>), and the end mark.
inline QByteArray LotwReportFile(const QList<QByteArray>& records, const QByteArray& account = "n0call")
{
    QByteArray file = "ARRL Logbook of the World Status Report\r\nGenerated at 2026-12-17 05:11:21\r\nfor " + account
        + "\r\n\r\n<PROGRAMID:4>LoTW\r\n" + Field("APP_LoTW_NUMREC", QByteArray::number(records.size())) + "\r\n<eoh>\r\n";
    for (const QByteArray& record : records)
        file += record + "\r\n";
    return file + "<APP_LoTW_EOF>\r\n";
}

// One record of such a download, on 20m, its fields one a line: log id,
// band, call, date and time where given, then more as it stands.
inline QByteArray QrzRecord(const QByteArray& id, const QByteArray& call, const QByteArray& date,
                            const QByteArray& time, const QByteArray& more = QByteArray())
{
    Qso qso;
    qso.id(id).band("20m").add("call", call);
    if (!date.isEmpty())
        qso.date(date);
    if (!time.isEmpty())
        qso.time(time);
    return qso.lines() + more;
}

// A record that the list takes, its log id six characters long, then the
// fields given.
inline QByteArray Listable(const QByteArray& fields = QByteArray())
{
    return Qso().id("123456").raw(fields);
}

// The QSO numbered n of a test's download: log id 1000000 + n, at 1200
// unless time says otherwise.
inline QByteArray Downloaded(int n, const QByteArray& call, const QByteArray& date, const QByteArray& time = "1200",
                             const QByteArray& more = QByteArray())
{
    return QrzRecord(QByteArray::number(1000000 + n), call, date, time, more);
}

// A QSO of a download for the DXCC window, its fields one a line: log id
// 100000 + n, band, call, country and DXCC entity unless null, more as it
// stands, then mode, date and the time 1200.
inline QByteArray DxccQso(int n, const QByteArray& call, const QByteArray& date, const QByteArray& dxcc,
                          const QByteArray& country, const QByteArray& band, const QByteArray& mode,
                          const QByteArray& more = QByteArray())
{
    Qso head;
    head.id(QByteArray::number(100000 + n)).band(band).add("call", call);
    if (!country.isNull())
        head.add("country", country);
    if (!dxcc.isNull())
        head.add("dxcc", dxcc);
    return head.lines() + more + Qso().mode(mode).date(date).time("1200").lines();
}

// A QSO as the log service writes it: log id (none when empty), 20m, call,
// FT8, more as it stands, 20240301 at 1234.
inline QByteArray LoggedQso(const QByteArray& id, const QByteArray& call = "DL1ABC",
                            const QByteArray& more = QByteArray())
{
    Qso qso;
    if (!id.isEmpty())
        qso.id(id);
    return qso.band("20m").add("call", call).mode("FT8").raw(more).date("20240301").time("1234");
}

// A CW QSO with the station on 20m on 20240101 at 1200, then more as it
// stands.
inline QByteArray Worked(const QByteArray& call, const QByteArray& more = QByteArray())
{
    return Qso(call).date("20240101").time("1200").band("20m").mode("CW").raw(more);
}

// A QSO as a QSL card gives it: CW on 40m at 0930, report 599, then more as
// it stands.
inline QByteArray CardQso(const QByteArray& call, const QByteArray& date, const QByteArray& more = QByteArray())
{
    return Qso(call).date(date).time("0930").band("40m").mode("CW").add("rst_sent", "599").raw(more);
}

// The QSO of the card text example: JT65 on 20m, report -12, 50 W.
inline QByteArray CardExampleQso()
{
    return Qso("N0CALL").date("20201017").time("1234").add("time_off", "1236").mode("JT65").band("20m")
        .add("freq", "14.076").add("rst_sent", "-12").add("tx_pwr", "50");
}

// The QSO of the eQSL line example, in JT65B, with the partner's address.
inline QByteArray EqslExampleQso()
{
    return Qso("N0CALL").date("20201017").time("1234").add("time_off", "1236").mode("JT65B").band("20m")
        .add("freq", "14.076").add("rst_sent", "-12").add("tx_pwr", "50").add("name", "Ann Example")
        .add("qth", "Springfield").add("country", "Utopia").add("email", "n0call@example.org");
}

inline std::vector<std::string> Texts(const QList<QByteArray>& records)
{
    std::vector<std::string> texts;
    for (const QByteArray& record : records)
        texts.push_back(record.toStdString());
    return texts;
}

// Views of texts that outlive them.
inline std::vector<std::string_view> Views(const std::vector<std::string>& texts)
{
    return {texts.begin(), texts.end()};
}
inline std::vector<std::string_view> Views(const QList<QByteArray>& records)
{
    std::vector<std::string_view> views;
    for (const QByteArray& record : records)
        views.emplace_back(record.constData(), static_cast<std::size_t>(record.size()));
    return views;
}

// Lines of a file that ends every line with CR LF.
inline std::string CrLfLines(const QList<QByteArray>& lines)
{
    std::string text;
    for (const QByteArray& line : lines)
        text += line.toStdString() + "\r\n";
    return text;
}

} // namespace morvel::test
