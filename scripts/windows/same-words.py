#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Whether two PDF files show the same words at the same places: the words of
# `pdftotext -bbox`, page by page, each edge within a tolerance (0.1 mm by
# default). Prints the first differences; exit status 0 when they agree.
#   same-words.py A.pdf B.pdf [TOLERANCE_MM]
import re
import subprocess
import sys

POINTS_PER_MM = 72 / 25.4
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')


def pages(path):
    text = subprocess.run(["pdftotext", "-bbox", path, "-"], check=True, capture_output=True, text=True).stdout
    result = []
    for chunk in text.split("<page ")[1:]:
        size = PAGE.match("<page " + chunk)
        words = [(m.group(5), tuple(float(m.group(i)) for i in range(1, 5))) for m in WORD.finditer(chunk)]
        result.append(((float(size.group(1)), float(size.group(2))), words))
    return result


def main():
    a, b = sys.argv[1], sys.argv[2]
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 0.1
    limit = tolerance * POINTS_PER_MM
    first, second = pages(a), pages(b)
    problems = []
    if len(first) != len(second):
        problems.append(f"{len(first)} pages against {len(second)}")
    words = worst = 0
    for number, ((size_a, words_a), (size_b, words_b)) in enumerate(zip(first, second), start=1):
        if max(abs(x - y) for x, y in zip(size_a, size_b)) > limit:
            problems.append(f"page {number}: size {size_a} against {size_b}")
        if len(words_a) != len(words_b):
            problems.append(f"page {number}: {len(words_a)} words against {len(words_b)}")
        for (text_a, box_a), (text_b, box_b) in zip(words_a, words_b):
            words += 1
            off = max(abs(x - y) for x, y in zip(box_a, box_b))
            worst = max(worst, off)
            if text_a != text_b or off > limit:
                problems.append(f"page {number}: {text_a!r} at {box_a} against {text_b!r} at {box_b}")
    print(f"{len(first)} pages, {words} words compared, largest difference {worst / POINTS_PER_MM:.4f} mm "
          f"(allowed {tolerance} mm)")
    for problem in problems[:20]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
