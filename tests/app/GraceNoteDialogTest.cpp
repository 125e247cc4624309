// The grace-note dialog run by the song's grace-note command: its presets, the grace note it
// edits while open, OK's fret check, Cancel and Clear, its listen option and its fret spin.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EffectDialogFixture.h"
#include "app/GraceNoteInput.h"
#include "app/TFEffetGraceNote.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "tests/app/KeySend.h"
#include "tests/common/CaseNames.h"

using namespace effecttest;

namespace {

// Fixture for tests that open the dialog through the song's grace-note toggle: each test sets
// play, which is handed the shown dialog, drives its controls and returns the dialog's result.
class GraceNoteDialog : public EffectDialogTest {
protected:
    // Yields null when note (1, 1) has no effects block at all. Tests call it while the dialog is
    // still open to see the edits the dialog has already written into the song.
    cEffet_Appogiature* Grace() { return Note(1, 1).Effects ? Note(1, 1).Effects->GraceNote.get() : nullptr; }
};

TEST_F(GraceNoteDialog, ANewGraceNoteOpensOnTheNotesFretAndDynamicAndCancelRemovesItAsAnEdit)
{
    // Copied while the dialog is open because after Cancel the new grace note no longer exists to
    // read.
    cEffet_Appogiature seen;
    play = [&](QDialog& d) {
        auto& g = As<TFEffetGraceNote>(d);
        EXPECT_EQ(g.windowTitle(), QStringLiteral("Grace Note"));
        EXPECT_TRUE(g.Radio2->isChecked());
        EXPECT_EQ(g.NbFrets->text(), QStringLiteral("5"));
        EXPECT_TRUE(g.TransitionItems[0]->isChecked());
        EXPECT_TRUE(g.CDuration2->isChecked());
        // The dynamic buttons are indexed from zero, so index 6 is dynamic 7. The same offset
        // appears later: button 1 gives 2, and button 0 gives 1.
        EXPECT_TRUE(g.BT_DynaNote[6]->isChecked());
        // The grace note in the song already holds what the dialog shows.
        if (Grace())
            seen = *Grace();
        g.BT_Annuler->click();
        return d.result();
    };
    // True even though Cancel was pressed, because a grace note was added and then removed.
    // Cancelling an existing grace note unchanged returns false instead.
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(seen.Fret, 5);
    EXPECT_EQ(seen.Duration, 2);
    EXPECT_EQ(seen.Dynamic, 7);
    EXPECT_EQ(seen.Transition, 0);
    EXPECT_EQ(Note(1, 1).Effects, nullptr);
    EXPECT_EQ(Snapshots(), 2) << "cancelling a new grace note still counts as an edit";
}

TEST_F(GraceNoteDialog, EveryChoiceIsWrittenIntoTheGraceNoteWhileTheDialogIsOpen)
{
    play = [&](QDialog& d) {
        auto& g = As<TFEffetGraceNote>(d);
        // Transition items are indexed by value, so item 3 writes Transition 3 at once.
        g.TransitionItems[3]->click();
        EXPECT_EQ(Grace()->Transition, 3);
        // Clicking the picture rather than the radio button also selects duration 1.
        ClickAt(g.Image4, 3, 3);
        EXPECT_TRUE(g.CDuration1->isChecked());
        EXPECT_EQ(Grace()->Duration, 1);
        g.BT_DynaNote[1]->click();
        EXPECT_EQ(Grace()->Dynamic, 2);
        g.Radio1->click();
        // Choosing the dead-note option stores the DeadNote value as the fret, replacing any
        // number.
        EXPECT_EQ(Grace()->Fret, cEffet_Appogiature::DeadNote);
        // Cleared first so the typed "9" becomes the whole field, not an addition to the old "5".
        g.NbFrets->clear();
        SendText(g.NbFrets, QStringLiteral("9"));   // typing selects "Fret :" again
        EXPECT_TRUE(g.Radio2->isChecked());
        EXPECT_EQ(Grace()->Fret, 9);
        g.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    ASSERT_NE(Grace(), nullptr);
    EXPECT_EQ(Grace()->Fret, 9);
    EXPECT_EQ(Grace()->Transition, 3);
    EXPECT_EQ(Grace()->Duration, 1);
    EXPECT_EQ(Grace()->Dynamic, 2);
    EXPECT_EQ(Snapshots(), 2);
}

// One row of the OK check: the text put in the fret field, whether the dead-note option is then
// chosen, and whether OK should close the dialog.
struct FretCheck {
    const char* text;
    bool dead;
    bool accepted;
};

class GraceNoteFretCheck : public GraceNoteDialog, public ::testing::WithParamInterface<FretCheck> {};

TEST_P(GraceNoteFretCheck, OKAcceptsOnlyAFretOfTheTrackOrADeadNote)
{
    const FretCheck& c = GetParam();
    MessageBoxScript boxes;
    bool stillOpen = false;
    play = [&](QDialog& d) {
        auto& g = As<TFEffetGraceNote>(d);
        g.NbFrets->setText(QString::fromLatin1(c.text));
        // Clicked after the text is set, so the dead choice is the last one made.
        if (c.dead)
            g.Radio1->click();
        g.BT_OK->click();
        // A rejected OK leaves the dialog showing, so visibility tells the two outcomes apart.
        stillOpen = g.isVisible();
        if (stillOpen) {
            EXPECT_EQ(g.NbFrets->selectedText(), g.NbFrets->text()) << "the field's text is selected";
            // Cancel ends the run so the toggle returns, and it removes the new grace note.
            g.BT_Annuler->click();
        }
        return d.result();
    };
    Song().ToggleEffect(EffectId::GraceNote);
    EXPECT_EQ(stillOpen, !c.accepted) << c.text;
    if (c.accepted) {
        EXPECT_TRUE(boxes.Shown().empty());
        ASSERT_NE(Grace(), nullptr);
    } else {
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, TranslateKey(QStringLiteral("Dlg-SaisieIncorrecte")));
        EXPECT_EQ(Grace(), nullptr) << "then cancelled: the new grace note goes";
    }
}

// "24" passes and "25" fails, so the fixture's track allows frets 0 to 24. An empty field fails
// unless dead is chosen, and with dead even "99" passes, so the text is not checked then.
INSTANTIATE_TEST_SUITE_P(Table, GraceNoteFretCheck, ::testing::Values(
    FretCheck{"24", false, true}, FretCheck{"0", false, true}, FretCheck{"25", false, false},
    FretCheck{"", false, false}, FretCheck{"", true, true}, FretCheck{"99", true, true}),
    [](const auto& row) {
        // An empty text is named "empty" so the case name still says what the row tests.
        return CaseName(row.index, *row.param.text ? row.param.text : "empty", row.param.dead ? "dead" : "");
    });

// An existing dead grace note: stored values 2, 3 and 3 show as transition item 2, duration 3 and
// dynamic button 2, with an empty fret field.
TEST_F(GraceNoteDialog, AnExistingDeadGraceNoteShowsAnEmptyFretAndCancelRestoresEveryValue)
{
    cEffet_Appogiature stored;
    stored.Fret = cEffet_Appogiature::DeadNote;
    stored.Dynamic = 3;
    stored.Transition = 2;
    stored.Duration = 3;
    // The song gets its own copy; stored stays untouched for the comparison after Cancel.
    Note(1, 1).EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>(stored);
    play = [&](QDialog& d) {
        auto& g = As<TFEffetGraceNote>(d);
        EXPECT_TRUE(g.NbFrets->text().isEmpty());
        EXPECT_TRUE(g.Radio1->isChecked());
        EXPECT_TRUE(g.TransitionItems[2]->isChecked());
        EXPECT_TRUE(g.CDuration3->isChecked());
        EXPECT_TRUE(g.BT_DynaNote[2]->isChecked());
        // These clicks are written into the song at once, so Cancel must put the stored values
        // back.
        g.BT_DynaNote[7]->click();
        g.TransitionItems[0]->click();
        g.BT_Annuler->click();
        return d.result();
    };
    // False, and only one snapshot: cancelling an unchanged existing grace note is not counted as
    // an edit.
    EXPECT_FALSE(Song().ToggleEffect(EffectId::GraceNote));
    ASSERT_NE(Grace(), nullptr);
    EXPECT_EQ(*Grace(), stored);
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(GraceNoteDialog, ClearRemovesTheGraceNoteWhetherItExistedOrNot)
{
    play = [&](QDialog& d) {
        // Clear closes the dialog on its own; no OK follows.
        As<TFEffetGraceNote>(d).BT_Clear->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    // The whole effects block goes, not only the grace note.
    EXPECT_EQ(Note(1, 1).Effects, nullptr);
    Note(1, 1).EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_EQ(Note(1, 1).Effects, nullptr);
    // Two Clear runs give three snapshots, one more each than the single snapshot left when an
    // existing grace note is cancelled unchanged.
    EXPECT_EQ(Snapshots(), 3);
}

TEST_F(GraceNoteDialog, TheListenOptionPlaysEachChangeAndKeepsTheActionFromPlayingAgain)
{
    Config->JouerPendantSaisie = true;
    Config->EcouterGraceNote = true;
    play = [&](QDialog& d) {
        auto& g = As<TFEffetGraceNote>(d);
        EXPECT_TRUE(g.Ecouter->isChecked());
        // Opening may play more than one beat, so later plays are counted from here.
        const int afterOpening = midi.beatsPlayed;
        EXPECT_GE(afterOpening, 1);
        g.TransitionItems[1]->click();
        EXPECT_EQ(midi.beatsPlayed, afterOpening + 1);
        g.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_TRUE(SkipBeatPreview);
    EXPECT_TRUE(Config->EcouterGraceNote);

    // Switched off in the dialog: stored so, and the action plays the beat itself.
    SkipBeatPreview = false;
    // Removing the effects lets the second run open a new grace note again.
    Note(1, 1).Effects.reset();
    play = [&](QDialog& d) {
        auto& g = As<TFEffetGraceNote>(d);
        // The box starts checked from the config, so this click turns listening off.
        g.Ecouter->click();
        g.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_FALSE(SkipBeatPreview);
    EXPECT_FALSE(Config->EcouterGraceNote);
}

TEST_F(GraceNoteDialog, AfterTheInvalidEntryMessageTheUsersChoicesStay)
{
    MessageBoxScript boxes;
    play = [&](QDialog& d) {
        auto& g = As<TFEffetGraceNote>(d);
        g.BT_DynaNote[0]->click();
        g.NbFrets->setText(QStringLiteral("30"));
        g.BT_OK->click();
        d.hide();
        d.show();   // active again after the message
        EXPECT_TRUE(g.BT_DynaNote[0]->isChecked());
        g.NbFrets->setText(QStringLiteral("12"));
        g.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    ASSERT_NE(Grace(), nullptr);
    EXPECT_EQ(Grace()->Fret, 12);
    // The dynamic picked before the rejected OK is still the one saved.
    EXPECT_EQ(Grace()->Dynamic, 1);
}

TEST_F(GraceNoteDialog, TheSpinButtonsAndKeysStepTheFret)
{
    play = [&](QDialog& d) {
        auto& g = As<TFEffetGraceNote>(d);
        g.NbFrets->setText(QStringLiteral("3"));
        // Four clicks down from 3 give 2, 1 and 0, then stay at 0, the lowest fret.
        for (const char* expected : {"2", "1", "0", "0"}) {
            g.Fret.BT_FretDown->click();
            EXPECT_EQ(g.NbFrets->text(), QString::fromLatin1(expected));
        }
        // Stepping writes the fret into the grace note while the dialog is open.
        EXPECT_EQ(Grace()->Fret, 0);
        SendKey(g.NbFrets, Qt::Key_Up);
        // The keypad plus arrives with the text "+" but steps the fret instead of being typed.
        // Together with Up this takes 0 to 2.
        SendKey(g.NbFrets, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        EXPECT_EQ(g.NbFrets->text(), QStringLiteral("2"));
        SendKey(g.NbFrets, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        EXPECT_EQ(g.NbFrets->text(), QStringLiteral("2")) << "only digits are typed";
        g.NbFrets->setText(QStringLiteral("24"));
        // 24 is the track's highest fret, so stepping up leaves it.
        g.Fret.BT_FretUp->click();
        EXPECT_EQ(g.NbFrets->text(), QStringLiteral("24"));
        g.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_EQ(Grace()->Fret, 24);
}

// --- the fret field's rules --------------------------------------------------------------------

struct StepCase {
    const char* text;
    // Amount added to the fret; it may be more than one, as with -3 or 3.
    int step;
    // True for a held, repeating button, false for a single click.
    bool repeat;
    const char* after;
};

// Tests the step functions on plain strings, with no dialog.
class FretStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FretStep, KeepsTheFieldWithinItsLimits)
{
    const StepCase& c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    const QString after = c.repeat ? GraceNoteInput::FretRepeatStep(text, c.step)
                                   : GraceNoteInput::FretClickStep(text, c.step);
    EXPECT_EQ(after, QString::fromLatin1(c.after));
}

// Clicks go down to 0 and up to 24. Repeated steps down stop at 3: 5 by -3 gives 3, but 2 is left
// as 2. 22 by 3 clamps to 24, and an empty field stays empty. An out-of-range 30 will not step up,
// but down it gives 29.
INSTANTIATE_TEST_SUITE_P(Table, FretStep, ::testing::Values(
    StepCase{"5", 1, false, "6"}, StepCase{"24", 1, false, "24"}, StepCase{"1", -1, false, "0"},
    StepCase{"0", -1, false, "0"}, StepCase{"", 1, false, ""}, StepCase{"", -1, true, ""},
    StepCase{"4", -1, true, "3"}, StepCase{"3", -1, true, "3"}, StepCase{"5", -3, true, "3"},
    StepCase{"2", -1, true, "2"}, StepCase{"22", 3, true, "24"}, StepCase{"30", 1, false, "30"},
    StepCase{"30", -1, false, "29"}),
    [](const auto& row) {
        return CaseName(row.index, *row.param.text ? row.param.text : "empty", "by", row.param.step,
                        row.param.repeat ? "repeated" : "");
    });

TEST(FretRepeat, HoldingDownFromTenStopsAtThreeWhileClicksReachZero)
{
    QString text = QStringLiteral("10");
    for (int i = 0; i < 40; ++i)
        text = GraceNoteInput::FretRepeatStep(text, i >= 29 ? -3 : -1);
    EXPECT_EQ(text, QStringLiteral("3"));
    for (int i = 0; i < 3; ++i)
        text = GraceNoteInput::FretClickStep(text, -1);
    EXPECT_EQ(text, QStringLiteral("0"));
}

// Only digit strings from 0 up to the given count pass. A count of 0 still allows "0"; a sign, a
// letter or an empty field fails.
TEST(FretCheck, NeedsDigitsWithinTheFretCount)
{
    EXPECT_TRUE(GraceNoteInput::FretFieldValid(QStringLiteral("24"), 24));
    EXPECT_FALSE(GraceNoteInput::FretFieldValid(QStringLiteral("25"), 24));
    EXPECT_FALSE(GraceNoteInput::FretFieldValid(QString(), 24));
    EXPECT_FALSE(GraceNoteInput::FretFieldValid(QStringLiteral("-1"), 24));
    EXPECT_FALSE(GraceNoteInput::FretFieldValid(QStringLiteral("1a"), 24));
    EXPECT_TRUE(GraceNoteInput::FretFieldValid(QStringLiteral("0"), 0));
}

} // namespace
