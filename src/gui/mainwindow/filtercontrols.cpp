// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/filtercontrols.h"

#include "base/ascii.h"
#include "widgets/controls.h"
#include "widgets/fonts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace morvel {

namespace {

QLabel* FilterLabel(QWidget* parent, const char* name, const QString& caption, QPoint at)
{
    auto* label = Make<QLabel>(parent, name, QRect(at, QSize(0, 16)));
    label->setText(caption);
    label->adjustSize();
    return label;
}

QFrame* FlatPanel(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* panel = Make<QFrame>(parent, name, geometry);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

FlagWanted Wanted(const QRadioButton* no, const QRadioButton* yes)
{
    if (no->isChecked())
        return FlagWanted::N;
    if (yes->isChecked())
        return FlagWanted::Y;
    return FlagWanted::Any;
}

std::string Bytes(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

void UpperCaseEdit(QLineEdit* edit)
{
    if (!edit->text().isEmpty())
        edit->setText(QString::fromStdString(UpperAscii(edit->text().toStdString())));
}

} // namespace

void FilterControls::buildEdits(QWidget* panel, QObject* keys)
{
    const QFont fixed = FixedFont(QStringLiteral("Lucida Console"), 12);
    auto filterEdit = [&](const char* name, const QRect& geometry, const QString& hint, bool digitsOnly) {
        auto* edit = Make<QLineEdit>(panel, name, geometry);
        edit->setFont(fixed);
        edit->setToolTip(hint);
        if (digitsOnly)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->installEventFilter(keys);
        return edit;
    };
    EdFmode = filterEdit("EdFmode", QRect(176, 32, 48, 20),
                         QStringLiteral("PSK will be good for PSK31 - PSK125\nJT will fit JT9 and JT65\npse press (enter)"), false);
    FilterLabel(panel, "LcMode", QStringLiteral("<mode:"), QPoint(225, 34));
    EdFband = filterEdit("EdFband", QRect(176, 56, 40, 20), QStringLiteral("pse press (enter) on change"), false);
    FilterLabel(panel, "LcBand", QStringLiteral("<band:"), QPoint(216, 56));
    EdFcont = filterEdit("EdFcont", QRect(288, 32, 64, 20),
                         QStringLiteral("you may combine\nSANA or AF EU or AS OC NA\npse press (enter)"), false);
    FilterLabel(panel, "Lbfcont", QStringLiteral("<cont:"), QPoint(352, 34));
    EdFDXCC = filterEdit("EdFDXCC", QRect(416, 32, 40, 20), QStringLiteral("pse press (enter) on change"), true);
    FilterLabel(panel, "LbFdxcc", QStringLiteral("<dxcc:"), QPoint(456, 32));
    EdFvon = filterEdit("EdFvon", QRect(269, 56, 72, 20),
                        QStringLiteral("QSO date from date\nfull YYYYMMDD format needed\npse press (enter) on change"), true);
    EdFtil = filterEdit("EdFtil", QRect(348, 56, 72, 20),
                        QStringLiteral("QSO date until (including)\nfull  YYYYMMDD needed.\npse press (enter) on change"), true);
    EdFvon->setPlaceholderText(QStringLiteral("YYYYMMDD"));
    EdFtil->setPlaceholderText(QStringLiteral("YYYYMMDD"));
    // EdFtil reaches a few pixels into this label; its caption starts clear of it.
    QLabel* dateLabel = FilterLabel(panel, "Lbftime", QStringLiteral("<qso_date:"), QPoint(416, 56));
    dateLabel->setIndent(EdFtil->geometry().right() + 1 - dateLabel->x());
    dateLabel->adjustSize();
}

void FilterControls::buildGroups(QWidget* panel)
{
    struct GroupDef {
        const char* panel;
        int left;
        int width;
        const char* field;
        const char* letter;
        int yesTop;
        const char* offHint;
        const char* noHint;
        const char* yesHint;
    };
    static const GroupDef kGroups[5] = {
        {"Panel3", 9, 31, "lotw_qsl_rcvd", "L", 32,
         "Filter LoTW received Y/N disabled\nIf the Radiobutton is checked, the\nlines are not tested for\n<lotw_qsl_rcvd:1>N or Y",
         "If checked, then only lines with\n<lotw_qsl_rcvd:1>N\nare passed through the filter.",
         "If checked, then only lines with\n<lotw_qsl_rcvd:1>Y\nare passed through the filter."},
        {"Panel4", 40, 32, "eqsl_qsl_sent", "s", 32, "Filter eQSL sent\nY/N disabled", "", ""},
        {"Panel5", 72, 32, "eqsl_qsl_rcvd", "e", 31, "Filter eQSL received\nY/N disabled", "", ""},
        {"Panel6", 106, 31, "qsl_sent", "q", 31, "Filter paper QSL sent\nY/N disabled", "", ""},
        {"Panel7", 136, 32, "qsl_rcvd", "r", 31, "Filter paper QSL received\nY/N disabled", "", ""},
    };
    QFont terminal = FixedFont(QStringLiteral("Terminal"), 8);
    for (int g = 0; g < 5; ++g) {
        const GroupDef& def = kGroups[g];
        Group& group = groups_[static_cast<std::size_t>(g)];
        group.panel = FlatPanel(panel, def.panel, QRect(def.left, 31, def.width, 50));
        auto radio = [&](const char* suffix, const char* caption, int top, const char* hint) {
            const QByteArray name = QByteArray("RB") + def.field + suffix;
            auto* button = Make<QRadioButton>(group.panel, name.constData(), QRect(0, top, 30, 23));
            button->setText(QString::fromLatin1(caption));
            button->setFont(terminal);
            button->setToolTip(QString::fromLatin1(hint));
            return button;
        };
        group.off = radio("0", def.letter, 0, def.offHint);
        group.no = radio("N", "N", 16, def.noHint);
        group.yes = radio("Y", "Y", def.yesTop, def.yesHint);
        group.off->setChecked(true);
    }
}

FilterSettings FilterControls::settings() const
{
    FilterSettings s;
    auto wanted = [this](std::size_t group) { return Wanted(groups_[group].no, groups_[group].yes); };
    s.lotwQslRcvd = wanted(0);
    s.eqslQslSent = wanted(1);
    s.eqslQslRcvd = wanted(2);
    s.qslSent = wanted(3);
    s.qslRcvd = wanted(4);
    s.mode = Bytes(EdFmode);
    s.band = Bytes(EdFband);
    s.cont = Bytes(EdFcont);
    s.dxcc = Bytes(EdFDXCC);
    s.from = Bytes(EdFvon);
    s.until = Bytes(EdFtil);
    return s;
}

bool FilterControls::datesComplete() const
{
    // A date of fewer or more than eight digits would let no record pass.
    for (const QLineEdit* date : {EdFvon, EdFtil}) {
        if (!date->text().isEmpty() && date->text().size() != 8)
            return false;
    }
    return true;
}

void FilterControls::showUpperCase()
{
    UpperCaseEdit(EdFcont);
    UpperCaseEdit(EdFband);
    UpperCaseEdit(EdFmode);
}

std::vector<QLineEdit*> FilterControls::edits() const
{
    return {EdFmode, EdFband, EdFcont, EdFDXCC, EdFvon, EdFtil};
}

std::vector<QRadioButton*> FilterControls::groupButtons() const
{
    std::vector<QRadioButton*> buttons;
    for (const Group& group : groups_) {
        buttons.push_back(group.off);
        buttons.push_back(group.no);
    }
    return buttons;
}

bool FilterControls::isEdit(const QObject* object) const
{
    for (const QLineEdit* edit : edits()) {
        if (edit == object)
            return true;
    }
    return false;
}

} // namespace morvel
