/*
 * Builds the dynamics assistant on the string-assistant frame. Each string row gets eight
 * checkable sign buttons, ppp to fff, in an exclusive group whose button ids are the dynamic
 * numbers 1..8. ChosenRows reads each row as "string chosen" plus its group's checked id, and
 * ApplyToTrack passes these to ApplyDynamicAssistant. FormActivate presses the configured default
 * dynamic in every row.
 */
#include "tools/TFAssistantDynamic.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

// Entry v - 1 holds the sign and hint of dynamic v, so both tables must stay in the order of the
// ids 1..8.
const char* const Signs[8] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"};
const char* const Hints[8] = {"(very) pianissimo", "pianissimo", "piano",      "mezzo piano",
                              "mezzo forte",       "forte",      "fortissimo", "(very) fortissimo"};

} // namespace

TFAssistantDynamic::TFAssistantDynamic(QWidget* parent) : TStringAssistantFrame(parent, HelpContext)
{
    setObjectName(QStringLiteral("TFAssistantDynamic"));
    setWindowTitle(QStringLiteral("Dynamic Selector"));
    Intro->setText(QStringLiteral("This assistant allows to change the dynamic value of a group of note in ones operation."));
    Lab_LetRing = Lab_Option;
    Lab_LetRing->setObjectName(QStringLiteral("Lab_LetRing"));
    Lab_LetRing->setText(QStringLiteral("Dynamic value :"));
    MesDeb->setText(QStringLiteral("1"));
    QFont sign = font();
    sign.setItalic(true);
    sign.setBold(true);
    sign.setFamily(QStringLiteral("serif"));
    for (int k = 1; k <= Rows; ++k) {
        const std::size_t i = std::size_t(k - 1);
        groups_[i] = new QButtonGroup(this);
        groups_[i]->setExclusive(true);
        for (int v = 1; v <= 8; ++v) {
            auto* b = new QToolButton(Panel[i]);
            b->setObjectName(QStringLiteral("BT_DynaNote_%1_%2").arg(v).arg(k));
            b->setText(QString::fromLatin1(Signs[v - 1]));
            b->setToolTip(QString::fromLatin1(Hints[v - 1]));
            b->setFont(sign);
            b->setCheckable(true);
            b->setAutoRaise(true);
            b->setFixedSize(26, 18);
            b->setProperty("tag", v);
            // Dynamic 6 starts pressed in every row, so each group has a checked id before any
            // preset applies.
            b->setChecked(v == 6);
            // The id equals the dynamic number, which RowDynamic returns unchanged through
            // checkedId.
            groups_[i]->addButton(b, v);
            PanelLayout(k)->addWidget(b);
            BT_DynaNote[i][std::size_t(v - 1)] = b;
        }
        // The buttons start disabled until their row's string is enabled through EnableRowOptions.
        EnableRowOptions(k, false);
    }
    ApplyLanguage();
}

void TFAssistantDynamic::EnableRowOptions(int row, bool enabled)
{
    for (QToolButton* b : BT_DynaNote[std::size_t(row - 1)])
        b->setEnabled(enabled);
}

int TFAssistantDynamic::RowDynamic(int row) const
{
    // checkedId gives -1 when no button of the row is down.
    return groups_[std::size_t(row - 1)]->checkedId();
}

TAssistantRows TFAssistantDynamic::ChosenRows() const
{
    TAssistantRows rows;
    for (int k = 1; k <= Rows; ++k) {
        const std::size_t i = std::size_t(k - 1);
        // A row counts only when its string box is both enabled and checked, but its dynamic is
        // read for every row.
        rows[i].Checked = CB[i]->isEnabled() && CB[i]->isChecked();
        rows[i].Dynamic = RowDynamic(k);
    }
    return rows;
}

void TFAssistantDynamic::FormActivate()
{
    TStringAssistantFrame::FormActivate();
    // With no Config the preset is 0, and like any value outside 1..8 it leaves the pressed
    // buttons as they were.
    const int preset = Config ? int(Config->DefaultDynamic) : 0;
    if (preset >= 1 && preset <= 8)
        for (auto& row : BT_DynaNote)
            row[std::size_t(preset - 1)]->setChecked(true);
}

void TFAssistantDynamic::ApplyToTrack(cPiste& track, int first, int last, const TAssistantRows& rows)
{
    ApplyDynamicAssistant(track, first, last, rows);
}

void TFAssistantDynamic::ApplyLanguage()
{
    const LanguageSection own(QStringLiteral("DLG300_ASS_DY_000"));
    // When the frame texts cannot be applied, the no-string message and the shortcuts keep their
    // earlier values.
    if (!ApplyFrameTexts(own))
        return;
    NoStringMessage = own.text(7);
    AddRangeShortcuts();
}
