#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the README's picture of the label sheets, docs/labels.png, from the
# made-up QSOs in docs/label-sample.adi and the made-up address book
# docs/label-addresses.adi (no real person's data): a page of QSO labels and
# a page of address labels side by side, cut to the three top rows of Avery
# L7160, the QSO labels to the two left columns.
set -euo pipefail
cd "$(dirname "$0")/.."
MORVEL_CMAKE_ARGS="-DMORVEL_BUILD_BENCH=ON" scripts/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for kind in qso address; do
  extra=()
  [ "$kind" = address ] && extra=(address book=docs/label-addresses.adi)
  QT_QPA_PLATFORM=offscreen build/bench/morvel_bench labels docs/label-sample.adi "$work/$kind.pdf" "${extra[@]}" outlines
  # 100 dpi, from 10 mm below the paper's top edge; the address labels
  # whole across, so that the managers' labels show.
  width=552
  [ "$kind" = address ] && width=827
  pdftoppm -r 100 -f 1 -l 1 -x 0 -y 40 -W $width -H 490 -singlefile "$work/$kind.pdf" "$work/$kind"
done
# The two pages beside each other with a grey gap, written as PNG with the
# standard library only.
python3 - "$work/qso.ppm" "$work/address.ppm" docs/labels.png <<'PY'
import struct, sys, zlib

def read_ppm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return width, height, [pixels[y * width * 3:(y + 1) * width * 3] for y in range(height)]

left, right = read_ppm(sys.argv[1]), read_ppm(sys.argv[2])
gap = 16
height = max(left[1], right[1])
width = left[0] + gap + right[0]
grey = b"\xd0\xd0\xd0"
rows = []
for y in range(height):
    a = left[2][y] if y < left[1] else b"\xff" * left[0] * 3
    b = right[2][y] if y < right[1] else b"\xff" * right[0] * 3
    rows.append(b"\x00" + a + grey * gap + b)

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[3], "wb").write(png)
PY
echo "docs/labels.png written"
