// The bend, tremolo-bar, trill and stroke dialogs run by the song's effect commands: their
// presets and language texts, editing with the mouse and the buttons, and what OK and Cancel
// leave in the song.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EffectDialogFixture.h"
#include "app/TFEffetBend.h"
#include "app/TFEffetBrush.h"
#include "app/TFEffetTremoloBar.h"
#include "app/TFEffetTrill.h"
#include "settings/AppMessageBox.h"

using namespace effecttest;

namespace {

// Every ampersand, which marks a Qt mnemonic, is removed along with surrounding whitespace, so a
// caption such as " &Play " compares as "Play". The caption is taken by value, so the widget's own
// text is left untouched.
QString Plain(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}

// --- bend and tremolo bar ----------------------------------------------------------------------

class CurveDialog : public EffectDialogTest {
protected:
    // Returns the bend of the note on beat 1, string 1, or null when that note has no effects
    // block yet, so tests can check for absence without dereferencing a null Effects.
    cEffet_Bend* Bend() { return Note(1, 1).Effects ? Note(1, 1).Effects->Bend.get() : nullptr; }
    // The tremolo bar is read from beat 1's own effects block (Effets), not from a note, and is
    // null while the beat has none.
    cEffet_Bend* Bar() { return Beat(1).Effets ? Beat(1).Effets->TremoloBar.get() : nullptr; }
};

// SetUp leaves the cursor on beat 1, string 1 (fret 5), so ToggleEffect opens the bend dialog on
// that note. The dialog starts on the Bend model at list row 8, and the click adds a point at 45
// between the points at 30 and 60 that OK then stores.
TEST_F(CurveDialog, ABendIsDrawnWithTheMouseAndStoredOnOK)
{
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBend>(d);
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Bend Type"));
        EXPECT_EQ(Plain(b.BT_Play->text()), QStringLiteral("Play"));
        EXPECT_EQ(b.LibNoteDuration->text(), QStringLiteral("Note duration = 1.000"));
        EXPECT_TRUE(b.Model_Bend->isChecked());
        EXPECT_FALSE(b.Model_PreBend->isChecked());
        EXPECT_EQ(b.ValueList->currentRow(), 8);
        // Position 45 (x = 10 + 5 x 45), value 150 (y = 130 - 150 / 2.5).
        ClickAt(b.PaintBox_Dessin, 235, 70);
        // OK sets the dialog result; the play lambda hands it back to the fixture's handler, which
        // ToggleEffect receives instead of a modal run.
        b.BT_OK->click();
        return d.result();
    };
    // True because the dialog was accepted and the bend was written; the Cancel test below gets
    // false for the same call.
    EXPECT_TRUE(Song().ToggleEffect(EffectId::Bend));
    ASSERT_NE(Bend(), nullptr);
    EXPECT_EQ(Bend()->Type, 1);
    EXPECT_EQ(Bend()->Value, 100);
    EXPECT_EQ(Bend()->Points,
              (std::vector<cEffet_Forme>{{0, 0, 0}, {30, 100, 0}, {45, 150, 0}, {60, 100, 0}}));
    // SetUp's snapshot plus exactly one for the accepted dialog.
    EXPECT_EQ(Snapshots(), 2);
}

// The same click is made, but Cancel throws it away: the note never gains an effects block and no
// snapshot is added.
TEST_F(CurveDialog, CancelLeavesTheNoteAsItWas)
{
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBend>(d);
        ClickAt(b.PaintBox_Dessin, 235, 70);
        b.BT_Annuler->click();
        return d.result();
    };
    EXPECT_FALSE(Song().ToggleEffect(EffectId::Bend));
    EXPECT_EQ(Note(1, 1).Effects, nullptr);
    EXPECT_EQ(Snapshots(), 1);
}

// A stored bend can be removed in two ways, the clear button or a click on its checked model
// button. After OK, either way leaves the note with no effects block at all rather than an empty
// one.
TEST_F(CurveDialog, AStoredBendIsShownAndClearOrReleasingItsButtonRemovesIt)
{
    cEffet_Bend stored;
    stored.Type = 4;
    stored.Value = 200;
    stored.Points = {{0, 200, 0}, {60, 200, 2}};
    // EnsureEffects creates the note's effects block when needed; the bend is a copy of stored, so
    // stored stays available for the comparison below.
    Note(1, 1).EnsureEffects().Bend = std::make_unique<cEffet_Bend>(stored);
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBend>(d);
        EXPECT_TRUE(b.Model_PreBend->isChecked());
        EXPECT_EQ(b.ValueList->currentRow(), 4);
        // BuildCurve rebuilds a bend from the editor's state; equality with stored shows the
        // dialog loaded type, value and points unchanged.
        EXPECT_EQ(*b.Editor.BuildCurve(), stored);
        b.BT_clear->click();
        EXPECT_FALSE(b.Model_PreBend->isChecked());
        b.BT_OK->click();
        return d.result();
    };
    // Still true: the dialog was accepted even though the result is the removal of the bend.
    EXPECT_TRUE(Song().ToggleEffect(EffectId::Bend));
    EXPECT_EQ(Note(1, 1).Effects, nullptr);

    Note(1, 1).EnsureEffects().Bend = std::make_unique<cEffet_Bend>(stored);
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBend>(d);
        // Clicking the already checked model button releases it, which the editor reports as type
        // 0.
        b.Model_PreBend->click();   // down: released
        EXPECT_EQ(b.Editor.Type, 0);
        b.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::Bend));
    EXPECT_EQ(Note(1, 1).Effects, nullptr);
    // SetUp's snapshot plus one for each of the two accepted dialogs: 1 + 2 = 3.
    EXPECT_EQ(Snapshots(), 3);
}

// Choosing a list entry rebuilds the checked model's template at that entry's amplitude and
// discards points drawn by hand. Here the release model at row 4 gives type 2, value 200 and five
// points, none of them at 50.
TEST_F(CurveDialog, AnotherListEntryRedrawsTheTemplateAtItsAmplitude)
{
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBend>(d);
        b.Model_BendRelease->click();
        // 25 pixels right of the earlier click is 5 positions further at 5 pixels per position: 45
        // + 5 = 50.
        ClickAt(b.PaintBox_Dessin, 235 + 25, 70);   // a point at 50 that the list click throws away
        b.ValueList->setCurrentRow(4);              // "2"
        b.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::Bend));
    ASSERT_NE(Bend(), nullptr);
    EXPECT_EQ(Bend()->Type, 2);
    EXPECT_EQ(Bend()->Value, 200);
    EXPECT_EQ(Bend()->Points,
              (std::vector<cEffet_Forme>{{0, 0, 0}, {15, 200, 0}, {30, 200, 0}, {45, 0, 0}, {60, 0, 0}}));
}

// The tie on string 3 makes beat 1's longest note span both quarters, so the duration label reads
// 2.000 rather than 1.000. The dialog opens on Dip at row 10; after switching to Dive, OK stores
// type 7 with that model's points.
TEST_F(CurveDialog, TheTremoloBarOpensOnADipOfOneToneAndStoresTheChosenType)
{
    Note(1, 3).Type = NoteNormal;   // a second note on beat 1, tied into beat 2: the longest
    Note(1, 3).Fret = 2;
    Note(2, 3).Type = NoteTie;
    play = [&](QDialog& d) {
        auto& t = As<TFEffetTremoloBar>(d);
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Tremolo Bar"));
        EXPECT_EQ(t.LibNoteDuration->text(), QStringLiteral("Note duration = 2.000"));
        EXPECT_TRUE(t.Model_Dip->isChecked());
        EXPECT_EQ(t.ValueList->currentRow(), 10);
        EXPECT_EQ(t.PaintBox_Dessin->height(), 255);
        t.Model_Dive->click();
        t.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::TremoloBar));
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->Type, 7);
    EXPECT_EQ(Bar()->Points, (std::vector<cEffet_Forme>{{0, 0, 0}, {45, -100, 0}, {60, -100, 0}}));
}

// With LimitBend entry 1 set, Play at row 0 shows exactly one warning box titled "Attention", even
// though no MIDI engine is attached; the dialog is then cancelled.
TEST_F(CurveDialog, PlayWithoutAnEngineStillWarnsAboutALimitedPort)
{
    Config->LimitBend[1] = true;
    // The script records the message boxes shown while it is in scope, and Shown() reads them
    // back.
    MessageBoxScript boxes;
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBend>(d);
        b.ValueList->setCurrentRow(0);   // three tones
        b.BT_Play->click();
        b.BT_Annuler->click();
        return d.result();
    };
    Song().ToggleEffect(EffectId::Bend);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Attention"));
    EXPECT_TRUE(boxes.Shown()[0].text.startsWith(QStringLiteral("The MIDI port of this track limits")));
}

// --- trill -------------------------------------------------------------------------------------

TEST_F(EffectDialogTest, TrillDialogTakesAFretAndAPeriodAndRemembersThePeriod)
{
    // Only the fret and the period are checked here. With LastTrillPeriod 1 from SetUp the dialog
    // checks CDuration3, while choosing CDuration1 stores period 3, so button numbers and stored
    // periods do not match one to one. The fret field starts at the note's own fret, 5.
    play = [&](QDialog& d) {
        auto& t = As<TFEffetTrill>(d);
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Trill"));
        EXPECT_EQ(Plain(t.GBNote->title()), QStringLiteral("Trill Note"));
        // Plain trims the title for the first check; this check makes sure the leading space
        // itself is kept.
        EXPECT_TRUE(t.GBNote->title().startsWith(QLatin1Char(' ')));
        EXPECT_EQ(t.NbFrets->text(), QStringLiteral("5"));
        EXPECT_TRUE(t.CDuration3->isChecked());
        t.NbFrets->setText(QStringLiteral("7"));
        // Clicking the picture named Image1 selects the CDuration1 button, so the picture acts on
        // that button.
        ClickAt(t.findChild<QLabel*>(QStringLiteral("Image1")), 3, 3);
        EXPECT_TRUE(t.CDuration1->isChecked());
        t.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::Trill));
    ASSERT_NE(Note(1, 1).Effects, nullptr);
    EXPECT_EQ(Note(1, 1).Effects->TrillFret, 7);
    EXPECT_EQ(Note(1, 1).Effects->TrillPeriod, 3);
    // OK also stores the chosen period in the global LastTrillPeriod, which presets the third
    // dialog below.
    EXPECT_EQ(LastTrillPeriod, 3);

    // A trill goes without a dialog; the next dialog opens on the last period.
    EXPECT_TRUE(Song().ToggleEffect(EffectId::Trill));
    // Removing the trill shows no dialog, so the count stays at the first one.
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(Note(1, 1).Effects, nullptr);
    play = [&](QDialog& d) {
        auto& t = As<TFEffetTrill>(d);
        EXPECT_TRUE(t.CDuration1->isChecked());
        t.BT_Annuler->click();
        return d.result();
    };
    EXPECT_FALSE(Song().ToggleEffect(EffectId::Trill));
    EXPECT_EQ(Note(1, 1).Effects, nullptr);
    // SetUp's snapshot plus one each for the accepted add and the removal; the cancelled dialog
    // adds none.
    EXPECT_EQ(Snapshots(), 3);
}

// OK with fret 25 or with an empty field shows a message box and leaves the dialog open; 24 is
// accepted and closes it.
TEST_F(EffectDialogTest, TrillDialogRefusesAFretBeyondTheTrackOrNone)
{
    MessageBoxScript boxes;
    std::vector<bool> open;
    play = [&](QDialog& d) {
        auto& t = As<TFEffetTrill>(d);
        for (const char* text : {"25", "", "24"}) {
            t.NbFrets->setText(QString::fromLatin1(text));
            t.BT_OK->click();
            // The handler shows the dialog before play runs, so visibility after each OK tells
            // whether that click closed it.
            open.push_back(t.isVisible());
        }
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::Trill));
    EXPECT_EQ(open, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(Note(1, 1).Effects->TrillFret, 24);
}

// --- strokes -----------------------------------------------------------------------------------

TEST_F(EffectDialogTest, StrokeDialogWritesIntoTheBeatWhileOpenAndOKKeepsTheChoiceForNextTime)
{
    // The stroke is written into the beat as soon as the dialog opens, using
    // Config->LastStrokeDuration (3), and each later choice is written at once. In every check
    // here, CDuration and Images index i stands for duration i + 1.
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBrush>(d);
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Brush"));
        EXPECT_EQ(Plain(b.GBDuration->title()), QStringLiteral("Brush Duration"));
        EXPECT_TRUE(b.CDuration[2]->isChecked());
        EXPECT_FALSE(b.CB_Rasgueado->isChecked());
        EXPECT_EQ(Beat(1).Effets->StrokeDown, 3);
        // Clicking picture 5 writes duration 6 into the beat before OK is pressed.
        ClickAt(b.Images[5], 3, 3);
        EXPECT_EQ(Beat(1).Effets->StrokeDown, 6);
        b.CB_Rasgueado->click();
        EXPECT_TRUE(Beat(1).Effets->Rasgueado);
        b.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::StrokeDown));
    EXPECT_EQ(Beat(1).Effets->StrokeDown, 6);
    // OK copies the duration and the rasgueado choice into Config, which presets the next stroke
    // dialog.
    EXPECT_EQ(Config->LastStrokeDuration, 6);
    EXPECT_TRUE(Config->LastRasgueado);

    // The up stroke opens on that choice; cancelled, it leaves the down stroke with its rasgueado.
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBrush>(d);
        EXPECT_TRUE(b.CDuration[5]->isChecked());
        EXPECT_TRUE(b.CB_Rasgueado->isChecked());
        // The up stroke opens with the remembered 6 already written into the beat.
        EXPECT_EQ(Beat(1).Effets->StrokeUp, 6);
        b.CB_Rasgueado->click();
        // Cancel restores the up stroke to 0 and drops this dialog's rasgueado click, yet
        // ToggleEffect still returns true.
        b.BT_Annuler->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::StrokeUp));
    EXPECT_EQ(Beat(1).Effets->StrokeUp, 0);
    EXPECT_EQ(Beat(1).Effets->StrokeDown, 6);
    EXPECT_TRUE(Beat(1).Effets->Rasgueado);

    // The down stroke goes without a dialog.
    EXPECT_TRUE(Song().ToggleEffect(EffectId::StrokeDown));
    // Removing the down stroke shows no dialog, so only the two earlier dialogs are counted.
    EXPECT_EQ(dialogsShown, 2);
    EXPECT_EQ(Beat(1).Effets, nullptr);
    // Four snapshots: SetUp's plus one for each of the three toggles, including the cancelled up
    // stroke.
    EXPECT_EQ(Snapshots(), 4);
}

// Cancelling a new stroke removes the beat's effects block entirely. It still counts one toggle
// snapshot (2 in all), and Config keeps LastRasgueado because only OK writes it.
TEST_F(EffectDialogTest, ACancelledNewStrokeLeavesNoStrokeAndNoRasgueado)
{
    Config->LastRasgueado = true;
    play = [&](QDialog& d) {
        As<TFEffetBrush>(d).BT_Annuler->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::StrokeUp));
    EXPECT_EQ(Beat(1).Effets, nullptr);
    EXPECT_EQ(Snapshots(), 2);
    EXPECT_TRUE(Config->LastRasgueado) << "only OK keeps a choice";
}

// With JouerPendantSaisie on, checking Ecouter plays the beat once and the duration change plays
// it again, so CountingMidi counts two beats. OK stores the Ecouter choice in Config->EcouterBrush
// and also sets the global SkipBeatPreview that SetUp cleared.
TEST_F(EffectDialogTest, TheStrokeListenOptionPlaysEveryChangeAndIsRemembered)
{
    Config->JouerPendantSaisie = true;
    play = [&](QDialog& d) {
        auto& b = As<TFEffetBrush>(d);
        // Unchecked because SetUp sets Config->EcouterBrush to false.
        EXPECT_FALSE(b.Ecouter->isChecked());
        const int before = midi.beatsPlayed;
        b.Ecouter->click();
        b.CDuration[0]->click();
        EXPECT_EQ(midi.beatsPlayed, before + 2);
        b.BT_OK->click();
        return d.result();
    };
    EXPECT_TRUE(Song().ToggleEffect(EffectId::StrokeDown));
    EXPECT_TRUE(Config->EcouterBrush);
    EXPECT_TRUE(SkipBeatPreview);
    // CDuration[0] stands for duration 1.
    EXPECT_EQ(Beat(1).Effets->StrokeDown, 1);
}

} // namespace
