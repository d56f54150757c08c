// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a PDF file that the program wrote says, read with poppler's tools
// (pdfinfo, pdftotext, pdffonts). A test that reads one first skips when
// the tools are missing: MORVEL_SKIP_IF(Pdf::missingTools()).

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace morvel::test {

struct Pdf {
    QString path;

    // Why the tools cannot be run here; empty when they can.
    static QString missingTools();

    int pages() const;
    // "595 x 842 pts (A4)"
    QString pageSize() const;

    // The whole text, laid out as on the pages.
    QString text() const;
    // The text inside a rectangle in millimetres on a page (from 1), its
    // lines joined by '|': pdftotext takes the characters whose middle lies
    // inside.
    QString text(int page, const QRectF& mm) const;

    struct Word {
        QString text;
        QRectF mm;
    };
    // Every word on a page (from 1) with its box in millimetres.
    QList<Word> words(int page) const;

    // Font lines of pdffonts (name, type, encoding, emb, sub, uni, object).
    QStringList fonts() const;

private:
    QString info(const QString& key) const;
};

} // namespace morvel::test
