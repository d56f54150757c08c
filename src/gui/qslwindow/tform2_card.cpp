// SPDX-License-Identifier: GPL-3.0-or-later
// The QSL window's composer: the address label and card text of one QSO,
// and the eQSL line of the kind the pressed button asks for. The rules are
// the core's card and eQSL units; this file puts their bytes into the memos.

#include "qslwindow/tform2.h"

#include "utils/dialogs.h"
#include "qsl/eqsl.h"
#include "log/fields.h"
#include "utils/filemessages.h"
#include "logbook.h"
#include "qsl/qslcard.h"
#include "widgets/memo.h"
#include "utils/showntext.h"

#include <QCheckBox>
#include <QLineEdit>

namespace morvel {

void TForm2::FillQslWindow(const std::string& record)
{
    MemoA->clear();
    MemoB->clear();
    EdMailadr->clear();
    CurrentQso = record;

    const std::array<std::string, 5> label = AddressLabelLines(record);
    MemoA->setLines({label.begin(), label.end()});
    MemoA->caretToStart();
    showAddressTip();
    EdMailadr->setText(ShownText(MailAddress(record)));

    const std::array<std::string, 5> card = CardLines(record, Memo0->line(1), Memo0->line(2), Memo0->line(3));
    MemoB->setLines({card.begin(), card.end()});
    MemoB->caretToStart();
}

void TForm2::showAddressTip()
{
    QStringList tip;
    // What the station asks of cards, where it moves none of the controls.
    const std::string qslVia = FieldValue(CurrentQso, "<qsl_via:");
    if (!qslVia.empty())
        tip << QStringLiteral("qsl_via: %1").arg(ShownText(qslVia));
    // Only a QSO with a log id can be in the ledger.
    if (!LedgerLogId(CurrentQso).empty()) {
        QslLedgerFile& ledger = logbook_.sentLedger();
        const ReadResult& read = ledger.refresh();
        if (read.unreadable())
            tip << ReadErrorText(ledger.path(), read);
        else
            tip << ShownText(SentMarkText(ledger.ledger().markOf(CurrentQso)));
    }
    // The postal address that an envelope would take.
    const std::string_view call = FieldView(CurrentQso, "<call:");
    if (!call.empty()) {
        AddressBookFile& book = logbook_.addressBook();
        const ReadResult& read = book.refresh();
        const AddressEntry* entry = read.unreadable() ? nullptr : book.book().find(call);
        if (read.unreadable())
            tip << ReadErrorText(book.path(), read);
        else if (entry) {
            tip << QStringLiteral("postal address (%1%2):")
                       .arg(ShownText(entry->source), HasStreet(*entry) ? QString() : QStringLiteral(", no street"));
            for (const std::string& line : EnvelopeLines(*entry))
                tip << QStringLiteral("  %1").arg(ShownText(line));
        }
    }
    MemoA->setToolTip(tip.join(QLatin1Char('\n')));
}

bool TForm2::EqslLoginReady()
{
    if (EqslLoginIsSet(Memo0->lines()))
        return true;
    // Lines with the built-in user or password can only be refused by the service.
    Dialogs::instance().message(
        this, QStringLiteral("No eQSL line was composed: enter your eQSL login in lines 5 to 7 of the settings memo "
                             "(upper right) first. Line 5: your callsign at eQSL, line 6: your eQSL password, "
                             "line 7: your QTH nickname there."));
    return false;
}

std::string TForm2::ComposeEqslLine()
{
    EqslInput input;
    input.kind = QslLineMode == 0 ? EqslLineKind::First : EqslLineKind::Qsl;
    input.record = CurrentQso;
    input.settings = Memo0->lines();
    input.cardLine5 = MemoB->line(5);
    input.toOwnCall = Ctest->isChecked();
    input.newBand = Cnb->isChecked();
    input.newMode = Cnm->isChecked();
    input.viaLotw = Clotw->isChecked();
    input.withPower = Cwatt->isChecked();
    EqslLine line = morvel::ComposeEqslLine(input);
    if (line.ownCallUsed)
        Ctest->setChecked(false);
    return std::move(line.text);
}

} // namespace morvel
