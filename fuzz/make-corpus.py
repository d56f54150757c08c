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


if __name__ == "__main__":
    main()
