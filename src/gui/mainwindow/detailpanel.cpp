// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/detailpanel.h"

#include "log/fields.h"
#include "mainwindow/entrymodels.h"
#include "widgets/controls.h"
#include "widgets/fonts.h"
#include "widgets/listbox.h"
#include "utils/showntext.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

namespace morvel {

namespace {

struct FieldDef {
    const char* name;
    const char* tag;
    int left, row, width;
    const char* hint;
};

// In the order in which they are filled; four rows above the main list, the
// sent side (row 2) over the received side (row 3).
constexpr FieldDef kFields[23] = {
    {"EDcall", "<call:", 4, 0, 92, ""},
    {"Edqso_date", "<qso_date:", 98, 0, 72, ""},
    {"Edtime_on", "<time_on:", 172, 0, 52, "time_on"},
    {"Edmode", "<mode:", 268, 0, 60, "mode"},
    {"Edband", "<band:", 226, 0, 40, "band"},
    {"Edcont", "<cont:", 330, 0, 28, "Continent"},
    {"EdDXCC", "<dxcc:", 360, 0, 36, "DXCC"},
    {"EdCountry", "<country:", 398, 0, 228, "country"},
    {"EdGridsquare", "<gridsquare:", 232, 1, 64, "Grid (loc)"},
    {"EdDistance", "<distance:", 298, 1, 52, "distance in km or miles\nthe unit is the one chosen at the download service"},
    {"Edqth", "<qth:", 352, 1, 274, "QTH"},
    {"Edfreq", "<freq:", 158, 1, 72, "QRZ is limited by x.nnn MHz"},
    {"Edname", "<name:", 4, 1, 152, ""},
    {"Edrst_sent", "<rst_sent:", 24, 2, 40, "RST you sent"},
    {"Edrst_rcvd", "<rst_rcvd:", 24, 3, 40, "RST you received"},
    {"Edlotw_qslsdate", "<lotw_qslsdate:", 66, 2, 72, "LoTW sent at"},
    {"Edlotw_qslrdate", "<lotw_qslrdate:", 66, 3, 72, "LoTW received at"},
    {"Edeqsl_qslsdate", "<eqsl_qslsdate:", 140, 2, 72, "eQSL sent at date"},
    {"Edeqsl_qslrdate", "<eqsl_qslrdate:", 140, 3, 72, "eQSL received at date"},
    {"Edqslsdate", "<qslsdate:", 214, 2, 72, "Paper QSL sent"},
    {"Edqslrdate", "<qslrdate:", 214, 3, 72, "QSL card received"},
    {"Edtx_pwr", "<tx_pwr:", 288, 3, 60, "tx_pwr"},
    {"Edcomment", "<comment:", 288, 2, 236, "comment line"},
};

} // namespace

namespace {

QFont FieldFont()
{
    return FixedFont(QStringLiteral("Lucida Console"), 12);
}

} // namespace

DetailPanel::DetailPanel(QWidget* panel, const LogList& list) : list_(list)
{
    const QFont fixed = FieldFont();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldDef& def = kFields[i];
        auto* edit = Make<QLineEdit>(panel, def.name, QRect(def.left, 2 + 22 * def.row, def.width, 20));
        edit->setReadOnly(true);
        edit->setFont(fixed);
        edit->setCursor(Qt::ArrowCursor);
        edit->setToolTip(QString::fromLatin1(def.hint));
        fields_[i] = {edit, def.tag};
    }
    for (const auto& [name, caption, top] : {std::tuple{"Label1", "Tx", 48}, std::tuple{"Label2", "Rx", 70}}) {
        auto* label = Make<QLabel>(panel, name, QRect(6, top, 0, 16));
        label->setText(QString::fromLatin1(caption));
        label->adjustSize();
    }
}

void DetailPanel::addSameStationList(QWidget* window)
{
    model2_ = new EntryVectorModel(list_, window);
    listBox2_ = Make<ListBox>(window, "ListBox2", QRect(8, 440, 624, 72));
    listBox2_->setModel(model2_);
    listBox2_->setFont(FieldFont());
    QPalette maroon = listBox2_->palette();
    maroon.setColor(QPalette::Text, QColor(0x80, 0x00, 0x00));
    listBox2_->setPalette(maroon);
}

QLineEdit* DetailPanel::callEdit() const
{
    return fields_[0].edit;
}

void DetailPanel::show(std::string_view entry)
{
    for (const Field& field : fields_) {
        const QString value = ShownText(FieldView(entry, field.tag));
        // Walking the list shows the same entry more than once; an unchanged
        // edit is left alone. A value longer than its edit shows its start.
        if (field.edit->text() != value) {
            field.edit->setText(value);
            field.edit->setCursorPosition(0);
        }
    }
}

void DetailPanel::fillSameStation(std::string_view call, long index, long& position)
{
    model2_->setEntries(list_.sameCallEntries(call, index, position));
}

const std::vector<EntryId>& DetailPanel::sameStationEntries() const
{
    return model2_->entries();
}

void DetailPanel::clearSameStation()
{
    model2_->setEntries({});
}

DetailPanel::State DetailPanel::state() const
{
    State state;
    state.lines = model2_->entries();
    state.selected = listBox2_->itemIndex();
    state.scroll = listBox2_->verticalScrollBar()->value();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        state.texts[i] = fields_[i].edit->text();
    return state;
}

void DetailPanel::restore(const State& state)
{
    model2_->setEntries(state.lines);
    listBox2_->setItemIndex(state.selected);
    listBox2_->verticalScrollBar()->setValue(state.scroll);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].edit->text() != state.texts[i])
            fields_[i].edit->setText(state.texts[i]);
    }
}

} // namespace morvel
