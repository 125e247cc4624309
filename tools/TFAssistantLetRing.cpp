/*
 * Implements the yes/no string assistants. TFlagAssistant adds a Yes and a No radio button to each
 * string row of the frame and reads them back. TFAssistantLetRing and TFAssistantPalmMute differ
 * only in their language section, captions and the track function that ApplyToTrack calls. Each
 * row's two buttons share one button group, RowToggled resets them when the row's box changes, and
 * ChosenRows returns per row whether the string is chosen and whether Yes is down.
 */
#include "tools/TFAssistantLetRing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tools/TFAssistantPalmMute.h"

namespace {
// Both flag assistants open this same help context.
constexpr int StringAssistantHelp = 24;
}

TFlagAssistant::TFlagAssistant(QWidget* parent, const QString& section)
    : TStringAssistantFrame(parent, StringAssistantHelp), section_(section)
{
    MesDeb->setText(QStringLiteral("1"));
    for (int k = 1; k <= Rows; ++k) {
        const std::size_t i = std::size_t(k - 1);
        RY[i] = new QRadioButton(QStringLiteral("Yes"), Panel[i]);
        RY[i]->setObjectName(QStringLiteral("RY%1").arg(k));
        RN[i] = new QRadioButton(QStringLiteral("No"), Panel[i]);
        RN[i]->setObjectName(QStringLiteral("RN%1").arg(k));
        // A button group is exclusive by default, so at most one of Yes and No is down in a row.
        groups_[i] = new QButtonGroup(this);
        groups_[i]->addButton(RY[i]);
        groups_[i]->addButton(RN[i]);
        PanelLayout(k)->addWidget(RY[i]);
        PanelLayout(k)->addWidget(RN[i]);
        // The options start disabled until their row's string is enabled.
        EnableRowOptions(k, false);
    }
}

void TFlagAssistant::EnableRowOptions(int row, bool enabled)
{
    const std::size_t i = std::size_t(row - 1);
    RY[i]->setEnabled(enabled);
    RN[i]->setEnabled(enabled);
}

void TFlagAssistant::RowToggled(int row, bool checked)
{
    // A newly checked row starts at Yes; an unchecked row shows neither.
    const std::size_t i = std::size_t(row - 1);
    // An exclusive group will not let its last checked button go, so exclusivity is lifted while
    // both buttons are set; for example, unchecking a row must clear Yes and No together, which
    // only works with exclusivity off.
    groups_[i]->setExclusive(false);
    RY[i]->setChecked(checked);
    RN[i]->setChecked(false);
    groups_[i]->setExclusive(true);
}

TAssistantRows TFlagAssistant::ChosenRows() const
{
    TAssistantRows rows;
    for (std::size_t i = 0; i < std::size_t(Rows); ++i) {
        rows[i].Checked = CB[i]->isEnabled() && CB[i]->isChecked();
        // Yes is read even for rows that are not chosen; a row with neither button down gives Yes
        // false.
        rows[i].Yes = RY[i]->isChecked();
    }
    return rows;
}



void TFlagAssistant::ApplyLanguage()
{
    // section_ is the name each subclass passes in, so one ApplyLanguage serves both assistants;
    // texts 7 and 8 caption the buttons of every row.
    const LanguageSection own(section_);
    if (!ApplyFrameTexts(own))
        return;
    for (std::size_t i = 0; i < std::size_t(Rows); ++i) {
        RY[i]->setText(own.text(7));
        RN[i]->setText(own.text(8));
    }
    // Text 9 of the section becomes the message used when no string is chosen.
    NoStringMessage = own.text(9);
    AddRangeShortcuts();
}

// --- let ring ---

TFAssistantLetRing::TFAssistantLetRing(QWidget* parent) : TFlagAssistant(parent, QStringLiteral("DLG_ASS_LR_000"))
{
    setObjectName(QStringLiteral("TFAssistantLetRing"));
    setWindowTitle(QStringLiteral("Let Ring Selector"));
    Intro->setText(QStringLiteral(
        "This assistant allows to change the 'Let Ring' option of a group of note in ones operation."));
    // The label is the frame's Lab_Option under a second name, not a new widget.
    Lab_LetRing = Lab_Option;
    Lab_LetRing->setObjectName(QStringLiteral("Lab_LetRing"));
    Lab_LetRing->setText(QStringLiteral("Let Ring Option :"));
    // Runs last, so translated texts override the English defaults set above.
    ApplyLanguage();
}

void TFAssistantLetRing::ApplyToTrack(cPiste& track, int first, int last, const TAssistantRows& rows)
{
    ApplyLetRingAssistant(track, first, last, rows);
}

// --- palm mute ---

TFAssistantPalmMute::TFAssistantPalmMute(QWidget* parent)
    : TFlagAssistant(parent, QStringLiteral("DLG400_ASS_PM_000"))
{
    setObjectName(QStringLiteral("TFAssistantPalmMute"));
    setWindowTitle(QStringLiteral("Palm Mute Selector"));
    Intro->setText(QStringLiteral(
        "This assistant allows to change the 'Palm Mute' option of a group of note in ones operation."));
    // The frame's Lab_Option label under a second name, as in the let-ring assistant.
    Lab_PalmMute = Lab_Option;
    Lab_PalmMute->setObjectName(QStringLiteral("Lab_PalmMute"));
    Lab_PalmMute->setText(QStringLiteral("Palm Mute Option :"));
    // Runs last, so translated texts override the English defaults set above.
    ApplyLanguage();
}

void TFAssistantPalmMute::ApplyToTrack(cPiste& track, int first, int last, const TAssistantRows& rows)
{
    ApplyPalmMuteAssistant(track, first, last, rows);
}
