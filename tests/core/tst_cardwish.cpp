// SPDX-License-Identifier: GPL-3.0-or-later
// What a station's <qsl_via: text asks of paper cards. The values are those
// of real logbook downloads; calls in them are made up.

#include "qsl/cardwish.h"
#include "testunits.h"

#include <QTest>

using namespace morvel;

Q_DECLARE_METATYPE(CardWish)

namespace tst_cardwish {

class TestCardWish : public QObject {
    Q_OBJECT

private slots:
    void wish_data();
    void wish();
};

void TestCardWish::wish_data()
{
    QTest::addColumn<QByteArray>("qslVia");
    QTest::addColumn<CardWish>("wish");
    const auto none = [](const char* value) {
        QTest::newRow((QByteArray("no paper card: ") + value).constData()) << QByteArray(value) << CardWish::NoPaperCard;
    };
    const auto direct = [](const char* value) {
        QTest::newRow((QByteArray("direct only: ") + value).constData()) << QByteArray(value) << CardWish::DirectOnly;
    };
    const auto any = [](const char* value) {
        QTest::newRow((QByteArray("no objection: ") + value).constData()) << QByteArray(value) << CardWish::Any;
    };

    // No paper card at all.
    none("NO QSL");
    none("No qsl");
    none("LOTW ONLY.NO LONGER RSGB MEMBER.");
    none("ONLY OQRS VIA CLUB LOG - NO NEED TO SEND US YOUR QSL CARD");
    none("ONLY OQRS via Club Log - No need to send us your QSL card");
    none("NO PAPER QSL. ONLY E-QSL,");
    none("NO QSL CARDS PLEASE.");
    none("EQSL ONLY");
    none("eQSL.cc only !");
    none("EQSL-ONLY-Q6INU");
    none("(I don't normally exchange QSL cards)");
    none("(I don\xE2\x80\x99t normally exchange QSL cards)");
    none("I don't QSL right now. Hope for better!");
    none("VIA E-QSL.CC ONLY NOT VIA BUREAU.");
    none("Only eQSL. No QSL via Bureau");
    none("NO BUREAU - Only LoTW");
    none("LOTW ONLY * NO DIRECT OR BUREAU *");
    none("ONLY LOTW PSE NO BUREAU NO DIRECT");
    none("PSE ONLY VIA EQSL");
    none("From 1.Jan.2018, i only confirm QSO via eQSL.cc !");
    none("ONLY TO EQSL & LOTW");
    none("eQSL/LoTW/QRZLOG ONLY - NO BUREAU");
    none("Electronic only");
    none("Please no more paper QSL - eQSL is OK");
    none("NOT PAPER CARDS ,ONLY LOTW QSL'S,E-QSL");
    none("Sorry, No QSL's at the moment please. Thank you. ");
    none("(NOT BURO MEMBER) NO QSL,s");
    none("VIA BUREAU - NOT NECESSARY TO SEND YOURS .");
    none("WILL BE SENT TO ALL VIA BURO -YOUR QSL IS NOT NEEDED");
    none("I DO NOT SEND OUT QSL CARDS - SORRY");
    none("DO NOT SEND QSL - THIS IS AN AWARD");
    none("No Thanks");
    none("No, thank you.");
    none("No");

    // Paper cards direct, none through the bureau.
    direct("DIRECT & LOTW (NOT BUREAU MEMBER)");
    direct("Direct & LoTW (NOT Bureau Member)");
    direct("SORRY, ONLY DIRECT");
    direct("DIRECT OR EQSL - NO BUREAU, NO LOTW THANKS");
    direct("QSL DIRECT ONLY");
    direct("NO QSL VIA BUREAU");
    direct("No QSL bureau - Direct only.");
    direct("NO QSL BUREAU");
    direct("LOTW .SORRY NO BURO CARDS");
    direct("LOTW, DIRECT OR EMAIL ONLY; NO INCOMING BURO");
    direct("QSL DIRECT ONLY. NO VIA QSL BURO");
    direct("DIRECT OR EQSL.CC. - PSE NO PAPER QSL VIA BUREAU");
    direct("ONLY QSL CARD BY DIRECT PLEASE.");
    direct("Direct qsl only");
    direct("DIRECT TO ME ONLY");
    direct("LOTW, EQSL OR DIRECT REPLY ONLY");
    direct("ONLY LOTW OR DIRECT!");
    direct("EQSL ONLY AT THE MOMENT OR DIRECT");
    direct("VIA DIRECT OR LOTW ONLY.");
    direct("QSL only via LOTW / DIRECT tnx 73s");
    direct("only Direct via Clublog OQRS, HRD, LoTW (No Bureau)");

    // No objection: LoTW and eQSL beside the bureau, and what is no refusal.
    any("");
    any("VIA BURO OR LOTW");
    any("BUREAU - DIRECT - EQSL - LOTW");
    any("VIA BUREAU OR DIRECT, ALSO MEMBER EQSL AND LOTW");
    any("RSGB BUREAU OR DIRECT E-QSL & CLUBLOG");
    any("EQSL.NET,");
    any("Q5KUC");
    any("DIRECT");
    any("VIA BUREAU ONLY");
    any("ONLY VIA BUREAU OR DIRECT PLEASE NO E-QSL");
    any("VIA BURO OR DIRECT NO EQSL OR LOTW");
    any("EQSL, LOTW, BUREAU OR DIRECT (SEND NO MONEY PSE)");
    any("PAPER QSL ONLY - BUREAU OR DIRECT");
    any("DIRECT OR VIA BUREAU - ONLY PAPER QSLS");
    any("YES PLEASE! EITHER BUREAU OR DIRECT, NOT $ NEEDED.");
    any("DON'T FORGET GREEN STAMP FOR RETURN OR VIA BURO");
    any("LOTW - fast, BUREAU - slow, direct (only SAE)");
    any("E-QSL (AG) - DIRECT,ONLY WITH SASE");
    any("NONE");
    any("I prefer e-mail QSL");
}

void TestCardWish::wish()
{
    QFETCH(QByteArray, qslVia);
    QFETCH(CardWish, wish);
    QCOMPARE(CardWishOf(qslVia.toStdString()), wish);
}

MORVEL_TEST_UNIT(TestCardWish)

} // namespace tst_cardwish

#include "tst_cardwish.moc"
