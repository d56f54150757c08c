#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Cuts the real logbook downloads into the small seed files of fuzz/corpus.

Names, places, coordinates, e-mail addresses and free text are blotted out
letter by letter (a letter becomes x or X, a digit 9) and every callsign is
replaced by a made-up one of the same shape, the same callsign always by the
same one. Lengths in the field tags stay as the files wrote them, right or
wrong. Run it again only to make the seeds anew:

    fuzz/make-corpus.py ../shared/fixtures/real fuzz/corpus
"""

import hashlib
import pathlib
import re
import shutil
import sys

PERSONAL = {
    b"name", b"my_name", b"qth", b"my_city", b"address", b"my_street", b"email", b"lat", b"lon", b"my_lat",
    b"my_lon", b"gridsquare", b"my_gridsquare", b"comment", b"notes", b"qslmsg", b"my_rig", b"my_antenna",
    b"rig", b"qsl_via", b"app_eqsl_qth_nickname", b"cnty", b"my_cnty", b"state", b"my_state", b"my_sig_info", b"sig_info",
}
CALLS = {b"call", b"station_callsign", b"operator", b"app_lotw_owncall", b"my_call", b"contacted_op"}
# The fields the program reads, and the tags whose ends look like them.
USED = {
    b"app_qrzlog_logid", b"call", b"station_callsign", b"qso_date", b"time_on", b"time_off", b"band", b"mode",
    b"submode", b"prop_mode", b"cont", b"dxcc", b"lotw_qsl_rcvd", b"eqsl_qsl_sent", b"eqsl_qsl_rcvd", b"qsl_sent",
    b"qsl_rcvd", b"country", b"qth", b"name", b"email", b"gridsquare", b"freq", b"rst_sent", b"tx_pwr",
    b"distance", b"rst_rcvd", b"comment", b"lotw_qslsdate", b"lotw_qslrdate", b"eqsl_qslsdate", b"eqsl_qslrdate",
    b"qslsdate", b"qslrdate",
}
FIELD = re.compile(rb"<([A-Za-z_]+):(\d+)((?::[A-Za-z])?)>([^<]*)")

made_up = {}


def blot(value):
    out = bytearray()
    for c in value:
        if 97 <= c <= 122:
            out.append(ord("x"))
        elif 65 <= c <= 90:
            out.append(ord("X"))
        elif 48 <= c <= 57:
            out.append(ord("9"))
        else:
            out.append(c)
    return bytes(out)


def callsign(value):
    """The same made-up callsign for every spelling of one call; prefixes and
    suffixes joined by '/' stay, the longest part is replaced."""
    parts = value.split(b"/")
    longest = max(range(len(parts)), key=lambda i: len(parts[i]))
    key = parts[longest].upper()
    if key not in made_up:
        digest = hashlib.sha256(key).digest()
        new = bytearray()
        for i, c in enumerate(key):
            if 65 <= c <= 90:
                new.append(ord("Q") if i == 0 else 65 + digest[i % len(digest)] % 26)
            else:
                new.append(c)
        made_up[key] = bytes(new)
    new = made_up[key]
    parts[longest] = bytes(n + 32 if o >= 97 and 65 <= n <= 90 else n for n, o in zip(new, parts[longest]))
    return b"/".join(parts)


def anonymize_value(tag, value):
    tag = tag.lower()
    body = value.rstrip(b"\r\n ")
    tail = value[len(body):]
    if tag in PERSONAL:
        return blot(body) + tail
    if tag in CALLS and body:
        return callsign(body) + tail
    return value


def anonymize(text):
    def field(m):
        return b"<%s:%s%s>%s" % (m.group(1), m.group(2), m.group(3), anonymize_value(m.group(1), m.group(4)))

    text = FIELD.sub(field, text)
    # Header lines name the owner of the log and its book.
    text = re.sub(rb"(download for |\nfor )(\S+)", lambda m: m.group(1) + callsign(m.group(2)), text)
    return re.sub(rb"Bookid: \d+", b"Bookid: 999999", text)


def split_records(data):
    """Header and records as raw text, each with the line end that followed it."""
    pieces = re.split(rb"(?i)(<eo[hr]>[^\n]*\n?)", data)
    out = []
    for i in range(0, len(pieces) - 1, 2):
        out.append(pieces[i] + pieces[i + 1])
    return out


def joined(record):
    """The record as the reader returns it: its lines joined."""
    return record.replace(b"\r", b"").replace(b"\n", b"")


def small(record):
    """Only the fields the program reads, in their order, one line."""
    fields = [m for m in FIELD.finditer(record) if m.group(1).lower() in USED]
    return b"".join(b"<%s:%s%s>%s" % (m.group(1), m.group(2), m.group(3), m.group(4).rstrip(b"\r\n"))
                    for m in fields) + b"<eor>"


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    source = pathlib.Path(sys.argv[1])
    target = pathlib.Path(sys.argv[2])
    shutil.rmtree(target, ignore_errors=True)
    files = {
        "m0nom": "qrz_m0nom_p.204681.20210116183312.adi",
        "iu4pra": "qrz_iu4pra_sample_log.adi",
        "k0swe": "qrz_k0swe_excerpt.adi",
        "lotw": "lotw_oh2lhe_lotwreport.adi",
        "wsjtx": "wsjtx_stevenmburns_wsjtx_log.adi",
    }
    logs = {key: [anonymize(r) for r in split_records((source / name).read_bytes())] for key, name in files.items()}

    reader = target / "recordreader"
    for key, records in logs.items():
        write(reader, key + "-head", b"".join(records[:3]))
    write(reader, "m0nom-ctrl-z", b"".join(logs["m0nom"][5:7]) + b"\x1a" + logs["m0nom"][7][:100])
    write(reader, "lotw-lone-cr", b"".join(logs["lotw"][3:5]).replace(b"\r\n", b"\r"))
    write(reader, "wsjtx-one-line", joined(b"".join(logs["wsjtx"][1:6])))
    write(reader, "iu4pra-no-header-split-marker", logs["iu4pra"][4].replace(b"<eor>", b"<eo\nR>"))

    body = {key: records[1:] for key, records in logs.items()}
    picks = [("m0nom", 3), ("m0nom", 40), ("iu4pra", 7), ("iu4pra", 150), ("k0swe", 1), ("lotw", 10),
             ("wsjtx", 20), ("wsjtx", 300)]
    extras = [b"<qso_date:", b"20201017", b"time_off:", b"<station_callsign:", b"mode:", b"2020101", b"QQ/Q1AAA/P",
              b"<freq:"]
    for (key, i), extra in zip(picks, extras):
        write(target / "fields", f"{key}-{i}", extra + b"\n" + joined(body[key][i]))

    settings = [b"||||||00000", b"FT8|20M|EU|291|20200101|20211231|0N0Y0", b"PSK|2M|SANA||20190101||Y0000",
                b"JT|1|AF EU|||20201231|000N0", b"SSB|40M|NA|0291|2020101x||0000Y", b"CW||||||NYNYN",
                b"FT4|10m|as||20230407|20230407|0", b"OLIVIA|||||9999999|0"]
    for (key, i), line in zip(picks, settings):
        write(target / "recordfilter", f"{key}-{i}", line + b"\n" + small(body[key][i]))

    loglist = target / "loglist"
    write(loglist, "m0nom-ascending", b"#\n" + b"\n".join(small(r) for r in body["m0nom"][:12]))
    write(loglist, "m0nom-descending-pages", b"#f\n" + b"\n".join(small(r) for r in reversed(body["m0nom"][:12])))
    write(loglist, "iu4pra-repeated", b"#f40\n" + b"\n".join(small(r) for r in body["iu4pra"][20:30]))
    write(loglist, "k0swe-no-same-station", b"#s\n" + b"\n".join(joined(r) for r in body["k0swe"][:3]))
    write(loglist, "wsjtx-no-ids", b"#3\n" + b"\n".join(small(r) for r in body["wsjtx"][:10]))
    # The same station with and without a suffix and under a prefix.
    same = [small(r) for r in body["m0nom"][100:104]]
    calls = [b"Q1AAA", b"q1aaa/p", b"QQ/Q1AAA", b"QQ/Q1AAA/P"]
    same = [re.sub(rb"<call:\d+>[^<]*", b"<call:%d>%s" % (len(c), c), r, count=1) for r, c in zip(same, calls)]
    write(loglist, "same-station-spellings", b"#\n" + b"\n".join(same))
    # A record whose mode column in the display prefix, followed by the record
    # text, spells another date than the record itself: the entry's own key
    # then differs from the key it was placed by.
    shifted = b"0101017<mode:13><qso_date:8>20201017<app_qrzlog_logid:6>123456<call:5>Q1AAA<time_on:4>1200<eor>"
    write(loglist, "prefix-changes-the-key", b"#\n" + b"\n".join([small(r) for r in body["m0nom"][200:203]] + [shifted]
                                                               + [small(r) for r in body["m0nom"][203:206]]))
    # Values that imitate a time or date tag in the mode, call and band
    # columns, each after the record's own time, mixed with plain records read
    # in descending order three times; the last one's time is broken.
    contrived = [
        b"<app_qrzlog_logid:6>200001<qso_date:8>20180419<time_on:4>2020<mode:13>time_on:3>123<call:5>Q1AAA<eor>",
        b"<app_qrzlog_logid:6>200002<qso_date:8>20180419<time_on:4>2021<call:14>time_on:4>2359<eor>",
        b"<app_qrzlog_logid:6>200003<qso_date:8>20180419<time_on:4>2022<call:5>Q1AAA<band:14>time_on:4>0000<eor>",
        b"<app_qrzlog_logid:6>200004<qso_date:8>20180419<time_on:4>2023<call:20><qso_date:8>20190105<eor>",
        b"<app_qrzlog_logid:6>200005<qso_date:8>20180419<time_on:4>2024<call:11>time_on:2>x<eor>",
    ]
    plain = [small(r) for r in reversed(body["m0nom"][12:17])]
    mixed = [r for pair in zip(plain, contrived) for r in pair]
    write(loglist, "prefix-keys-mixed", b"#3\n" + b"\n".join(mixed))

    eqsl = target / "eqsl"
    memo = b"N0CALL QSL|RIG: x|Tnx|unused|N0CALL|secret|Springfield"
    card = b"Tnx fer the kind QSO, 73"
    for (key, i), switches in zip(picks, [b"0", b"1", b"1bw", b"1tbmlw", b"1m", b"0", b"1lw", b"1t"]):
        write(eqsl, f"{key}-{i}", switches + b"\n" + memo + b"\n" + card + b"\n" + small(body[key][i]))

    qslcard = target / "qslcard"
    for key, i in picks:
        write(qslcard, f"{key}-{i}", b"N0CALL QSL\nRIG: x, ANT: dipole\nTnx fer the QSO, 73\n" + small(body[key][i]))

    ledger_seeds(target, logs, body)
    dxcc_seeds(target, body)
    card_wish_seeds(target, source)
    qsl_files_seeds(target, body)
    lotw_report_seeds(target, logs, body)


LEDGER_HEADER = b"Morvel QSL ledger <adif_ver:5>3.1.4 <programid:6>Morvel <eoh>\r\n"


def values(record):
    """The record's fields as (name, value) by their lengths, names in lower case."""
    return [(m.group(1).lower(), m.group(4)[:int(m.group(2))]) for m in FIELD.finditer(record)]


def field(name, value, kind=b""):
    return b"<%s:%d%s>%s" % (name, len(value), kind, value)


def ledger_line(record, date=b"20261216", via=b"B", kinds=None):
    """The line the ledger writes for a QSO of the download."""
    got = dict(reversed(values(record)))
    kinds = kinds or {}
    line = b""
    for name in [b"app_qrzlog_logid", b"call", b"qso_date", b"time_on", b"band", b"mode", b"submode",
                 b"station_callsign"]:
        if name in got or name not in (b"submode", b"station_callsign"):
            line += field(name, got.get(name, b""), kinds.get(name, b"")) + b" "
    return line + b"<qsl_sent:1>Y " + field(b"qslsdate", date) + b" " + field(b"qsl_sent_via", via) + b" <eor>\r\n"


def ledger_seeds(target, logs, body):
    adif = target / "adifrecords"
    for key, count in [("lotw", 4), ("m0nom", 3), ("iu4pra", 3), ("wsjtx", 4), ("k0swe", 2)]:
        write(adif, key + "-head", b"".join(logs[key][:count]))
    lines = [ledger_line(r) for r in body["m0nom"][:5]]
    write(adif, "ledger", LEDGER_HEADER + b"".join(lines))
    typed = {b"qso_date": b":D", b"time_on": b":T", b"call": b":S"}
    write(adif, "ledger-type-indicators", LEDGER_HEADER + b"".join(ledger_line(r, kinds=typed) for r in body["m0nom"][5:8]))
    write(adif, "header-of-tags-only", b"<adif_ver:5>3.1.4<programid:6>Morvel<EOH>\r\n" + b"".join(lines[:2]))
    # Values that hold an end of record, a tag and line breaks, each counted
    # rightly, as an address book writes its addresses.
    address = blot(b"Main Street 1\r\nSpringfield\r\nUSA")
    tricky = lines[0].replace(b"<eor>", field(b"address", address) + b" " + field(b"comment", b"a <eor><call:4>Q1AB") + b" <EOR>")
    write(adif, "values-holding-markers", LEDGER_HEADER + tricky + lines[1])

    ledger = target / "qslledger"
    qsos = lambda records: b"\n".join(small(r) for r in records)
    write(ledger, "m0nom-marked-and-listed",
          b"B20261216\n" + LEDGER_HEADER + b"".join(lines) + qsos(body["m0nom"][3:9]))
    write(ledger, "iu4pra-direct",
          b"D20270101\n" + LEDGER_HEADER + b"".join(ledger_line(r, b"20270101", b"D") for r in body["iu4pra"][:4])
          + qsos(body["iu4pra"][2:7]))
    # A QSO whose time length runs over its end and a record after it.
    crafted = small(body["m0nom"][20]).replace(b"<eor>", b"").replace(b"<time_on:4>", b"<time_on:40>")
    crafted += b"<eor><app_qrzlog_logid:9>999999999<qslsdate:8>20200101<qsl_sent_via:1>D<eor>"
    write(ledger, "time-running-over", b"B20261216\n" + LEDGER_HEADER + lines[0] + crafted + b"\n" + qsos(body["m0nom"][21:23]))
    edited = b"".join(l.upper().replace(b"<EOR>", b"<eor>") for l in lines[:3])
    write(ledger, "edited-upper-case", b"E\n" + b"Ledger\r\n<EOH>\r\n" + edited + qsos(body["lotw"][:2]))
    write(ledger, "cut-inside-a-record", b"B20261216\n" + LEDGER_HEADER + lines[0] + lines[1][:60])


def dxcc_seeds(target, body):
    dxcc = target / "dxccmatrix"
    for key, start, count in [("m0nom", 0, 60), ("m0nom", 400, 60), ("iu4pra", 0, 60), ("k0swe", 0, 3), ("lotw", 0, 10)]:
        write(dxcc, f"{key}-{start}", b"\n".join(small(r) for r in body[key][start:start + count]))
    # Each QSO read twice, some without an entity or a band.
    records = [small(r) for r in body["m0nom"][100:120]]
    records += records[:5]
    records += [re.sub(rb"<dxcc:\d+>\d*", b"<dxcc:1>0", r) for r in records[5:8]]
    records += [re.sub(rb"<band:\d+>[^<]*", b"", r) for r in records[8:10]]
    write(dxcc, "m0nom-repeated-and-incomplete", b"\n".join(records))


# The words the rule of a station's wish reads; every other word of a
# qsl_via text is blotted out.
WISH_WORDS = {
    b"VIA", b"TO", b"THROUGH", b"BY", b"CONFIRM", b"QSO", b"QSOS", b"QSL", b"QSLS", b"CARD", b"CARDS", b"ME",
    b"REPLY", b"LOTW", b"EQSL", b"E", b"CC", b"OQRS", b"QRZLOG", b"ELECTRONIC", b"NO", b"NOT", b"PAPER",
    b"INCOMING", b"BUREAU", b"BURO", b"DIRECT", b"ONLY", b"MORE", b"NEED", b"SEND", b"NECESSARY", b"IS",
    b"NEEDED", b"DONT", b"DON", b"T", b"DO", b"NORMALLY", b"EXCHANGE", b"OUT", b"YOUR", b"MY", b"THANKS",
    b"THANK", b"YOU", b"OR", b"AND", b"SAE", b"IRC", b"MEMBER", b"PSE", b"PLEASE",
}
WISH_KEYS = {b"NO", b"NOT", b"ONLY", b"DIRECT", b"BURO", b"BUREAU", b"LOTW", b"EQSL", b"OQRS", b"PAPER"}


def card_wish_seeds(target, source):
    texts = {}
    for name in ["qrz_m0nom_p.204681.20210116183312.adi", "qrz_iu4pra_sample_log.adi", "qrz_k0swe_excerpt.adi"]:
        data = (source / name).read_bytes()
        for m in re.finditer(rb"<qsl_via:(\d+)>", data):
            value = data[m.end():m.end() + int(m.group(1))]
            if not any(w in WISH_KEYS for w in re.findall(rb"[A-Za-z]+", value.upper())):
                continue
            kept = re.sub(rb"[A-Za-z0-9]+", lambda w: w.group(0) if w.group(0).upper() in WISH_WORDS else blot(w.group(0)),
                          value)
            texts[kept] = texts.get(kept, 0) + 1
    wish = target / "cardwish"
    chosen = sorted(texts, key=lambda t: (-texts[t], t))[:16]
    for i, text in enumerate(chosen):
        write(wish, f"real-{i + 1:02}", text)
    for name, text in [("no-thanks", b"No, thanks"), ("typographic-apostrophe", b"DON\xe2\x80\x99T SEND PAPER CARDS"),
                       ("only-online-or-direct", b"ONLY LOTW OR DIRECT"), ("direct-then-brackets", b"DIRECT (ONLY SAE)")]:
        write(wish, name, text)


def qsl_files_seeds(target, body):
    files = target / "qslfiles"
    settings = [b"N0CALL QSL confirmation to radio", b"RIG: HF transceiver 100W, ANT: dipole and vertical",
                b"Tnx fer the kind QSO, 73 de Pat", b"this line is unused", b"N0CALL", b"eQSL-password", b"Springfield"]
    write(files, "built-in", b"\r\n".join(settings) + b"\r\n")
    latin1 = settings[:2] + [b"Tnx fer the QSO, 73 de J\xf6rg", b"", b"N0CALL"]
    write(files, "latin-1-lf-short", b"\n".join(latin1))
    write(files, "byte-order-mark-lone-cr", b"\xef\xbb\xbf" + b"\r".join(settings) + b"\r\r")
    address = b"https://www.eqsl.cc/qslcard/importADIF.cfm?ADIFData="
    write(files, "stored-lines", b"\r\n".join(address + small(r) + b"&EQSL_USER=N0CALL&EQSL_PSWD=x" for r in body["m0nom"][:3]) + b"\r\n")


def lotw_report_seeds(target, logs, body):
    """Pieces of the real LoTW report: its header and a few records as they
    stand (CR LF, upper-case tags, seconds, mode groups), the same records
    twice (equal QSOs, so ambiguous), and tags in lower case."""
    folder = target / "lotwreport"
    head = logs["lotw"][0]
    write(folder, "lotw-head", b"".join(logs["lotw"][:4]))
    write(folder, "lotw-phone-cw", head + b"".join(r for r in body["lotw"] if re.search(rb"MODEGROUP:\d+>(PHONE|CW)", r)))
    write(folder, "lotw-twice", head + b"".join(body["lotw"][5:7]) * 2)
    write(folder, "lotw-lower-case-lf", (head + b"".join(body["lotw"][8:10])).lower().replace(b"\r\n", b"\n"))
    write(folder, "lotw-not-received", head + body["lotw"][11].replace(b"<QSL_RCVD:1>Y", b"<QSL_RCVD:1>N"))


if __name__ == "__main__":
    main()
