// The Tools menu's dialogs under the offscreen platform: the bar-range frame's checks, focus and
// held spin buttons, the string rows of the assistants, what the assistants write on OK, the
// transposition and speed-trainer dialogs, and the progress window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/SpinRepeat.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"
#include "tools/RangeFields.h"
#include "tools/TFAssistantDoigte.h"
#include "tools/TFAssistantDynamic.h"
#include "tools/TFAssistantLetRing.h"
#include "tools/TFAssistantPalmMute.h"
#include "tools/TFAttenteJauge.h"
#include "tools/TFSpeedTrainer.h"
#include "tools/TFTransposition.h"

#include "tests/common/EventLoopWait.h"
#include "tests/common/WindowActivation.h"
#include "tests/common/FakeRepeatTimer.h"

namespace {

// The English language file and its message table for the life of a test.
class English {
public:
    // The current language lines and message table are copied before the English file is loaded,
    // and they are copied back in the destructor. A test that changes them, as Drop does,
    // therefore leaves the next test untouched.
    English() : lines_(LanguageLines), table_(MessageTable)
    {
        LoadLanguage(QStringLiteral("English"));
        BuildMessageTable();
    }
    ~English()
    {
        LanguageLines = lines_;
        MessageTable = table_;
    }
    // Renames a section's marker so that the section is missing.
    void Drop(const QString& marker)
    {
        // Every line whose trimmed text equals the marker gets _MISSING appended, so lookups for
        // that section no longer find it. The destructor's restore undoes this.
        for (QString& line : LanguageLines)
            if (line.trimmed() == marker)
                line = marker + QStringLiteral("_MISSING");
    }

private:
    QStringList lines_;
    QStringList table_;
};

class FakeTimers {
public:
    // While this object lives, each TBarRangeFrame built takes a FakeRepeatTimer from the factory,
    // so it must be constructed before the dialog. The destructor clears the factory again.
    FakeTimers() { TBarRangeFrame::TimerFactory() = [] { return std::make_unique<FakeRepeatTimer>(); }; }
    ~FakeTimers() { TBarRangeFrame::TimerFactory() = nullptr; }
};

FakeRepeatTimer& Fake(std::unique_ptr<RepeatTimer>& timer)
{
    // The reference dynamic_cast throws std::bad_cast when the timer is not a fake one, as when
    // the dialog was built without FakeTimers in scope.
    return dynamic_cast<FakeRepeatTimer&>(*timer);
}

// Holds a spin button down for ms on the fake clock of its repeat timer.
void Hold(QToolButton* button, std::unique_ptr<RepeatTimer>& timer, int ms)
{
    // The press alone makes one step at once. Advance runs any repeats due within ms, and the
    // release stops the timer.
    emit button->pressed();
    Fake(timer).Advance(ms);
    emit button->released();
}

// A song of `bars` bars with one instrument track of `strings` strings, the cursor on a bar.
std::unique_ptr<cPartition> Song(int bars, int strings = 6, int cursorBar = 1)
{
    auto song = std::make_unique<cPartition>();
    // Bars are appended after the last one until the count is reached; asking for no more bars
    // than the new song already has adds none.
    song->InitNewSong();
    while (song->BarCount < bars)
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
    cPiste* track = song->FirstTrack;
    // The new string count is stored on the track before SetStringCount is called with the count
    // the track had before.
    const int previous = track->StringCount;
    track->StringCount = strings;
    track->SetStringCount(previous);
    song->Cursor.StringNo = 1;
    // The dialogs preset their start bar from the cursor's bar, so Song(30, 6, 12) opens them at
    // bars 12 to 30.
    song->PlaceCursor(cursorBar, 1, 1);
    return song;
}

} // namespace

// --- number-field rules --------------------------------------------------------------------------

TEST(RangeFields, ClicksRepeatsAndTheRangeCheck)
{
    // Each row gives a field text, a step and its bounds, and the text expected after one click
    // and after one repeat tick.
    struct Step { const char* text; int step; int lo; int hi; const char* click; const char* repeat; };
    // Steps past a bound stop at it: 11 + 3 gives 12 with a top of 12, and 998 + 3 gives 999.
    // Leading zeros read as a number, so 007 + 1 gives 8.
    const Step steps[] = {
        {"5", 1, 1, 12, "6", "6"},
        {"12", 1, 1, 12, "12", "12"},
        {"1", -1, 1, 12, "1", "1"},
        {"11", 3, 1, 12, "12", "12"},
        {"2", -3, 1, 12, "1", "1"},
        {"0", -1, 0, 999, "0", "0"},       // the tempo step may be 0
        {"998", 3, 1, 999, "999", "999"},
        {"", 1, 1, 12, "", ""},            // empty: nothing happens
        {"007", 1, 1, 12, "8", "8"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(RangeFields::Click(QString::fromLatin1(s.text), s.step, s.lo, s.hi), QString::fromLatin1(s.click))
            << s.text << " " << s.step;
        EXPECT_EQ(RangeFields::Repeat(QString::fromLatin1(s.text), s.step, s.lo, s.hi), QString::fromLatin1(s.repeat))
            << s.text << " " << s.step;
    }
    using RangeFields::RangeCheck;
    // Each row holds the two field texts, the song's bar count and which field the check reports
    // as failing.
    struct Check { const char* first; const char* last; int bars; RangeCheck result; };
    // A start that is below 1, empty or not a number fails as First. An end that is below the
    // start, past the bar count or empty fails as Last. When both fields are bad, the start is
    // reported.
    const Check checks[] = {
        {"1", "1", 1, RangeCheck::Ok},
        {"3", "12", 12, RangeCheck::Ok},
        {"007", "7", 12, RangeCheck::Ok},
        {"5", "3", 12, RangeCheck::Last},
        {"0", "3", 12, RangeCheck::First},
        {"", "3", 12, RangeCheck::First},
        {"13", "0", 12, RangeCheck::First},     // the start field fails first
        {"3", "13", 12, RangeCheck::Last},
        {"3", "", 12, RangeCheck::Last},
        {"1 2", "3", 12, RangeCheck::First},    // pasted text that is no number
    };
    for (const Check& c : checks)
        EXPECT_EQ(RangeFields::CheckBarRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last), c.bars), c.result)
            << c.first << " to " << c.last;
}

// --- the bar-range frame ------------------------------------------------------------------------

TEST(BarRangeFrame, RangeErrorsShowTheBoxAndFocusTheFailingField)
{
    // English is loaded so the box's title and text can be compared with the English wording.
    English english;
    struct Case { const char* first; const char* last; const char* failing; };
    const Case cases[] = {
        {"5", "3", "MesFin"},
        {"0", "3", "MesDeb"},
        {"", "3", "MesDeb"},
        {"31", "40", "MesDeb"},
        {"2", "31", "MesFin"},
    };
    // Thirty bars make 31 one past the end, so a start of 31 fails on the start field and an end
    // of 31 on the end field.
    auto song = Song(30, 6, 12);
    for (const Case& c : cases) {
        // A fresh dialog is built for each case, so no case sees the fields or focus the last one
        // left.
        TFAssistantDoigte dialog;
        dialog.SetSong(song.get());
        dialog.show();
        dialog.MesDeb->setText(QString::fromLatin1(c.first));
        dialog.MesFin->setText(QString::fromLatin1(c.last));
        // The script collects the boxes raised while it is in scope, and Shown() lists them with
        // title, text and icon.
        MessageBoxScript boxes;
        dialog.BT_OK->click();
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.first << " to " << c.last;
        EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Error"));
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("This entry is not valid. Please correct it."));
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
        EXPECT_TRUE(dialog.isVisible());
        // CloseAllowed stays false after a failed check, which keeps the dialog open.
        EXPECT_FALSE(dialog.CloseAllowed);
        QLineEdit* failing = dialog.findChild<QLineEdit*>(QString::fromLatin1(c.failing));
        ASSERT_NE(failing, nullptr);
        // The failing field comes back holding the focus with its whole text selected, ready to be
        // retyped.
        EXPECT_EQ(failing->selectedText(), failing->text()) << c.failing;
        EXPECT_EQ(dialog.focusWidget(), failing) << c.first << " to " << c.last;
    }
}

TEST(BarRangeFrame, FingeringDialogPresetsAndAcceptsAGoodRange)
{
    English english;
    auto song = Song(30, 6, 12);
    TFAssistantDoigte dialog;
    dialog.SetSong(song.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Automatic Fingering"));
    // The start is preset from cursor bar 12 and the end from the song's 30 bars, with the start's
    // text selected.
    EXPECT_EQ(dialog.MesDeb->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog.MesDeb->selectedText(), QStringLiteral("12"));
    // Leading zeros are accepted: 007 passes the check and FirstBar reads 7.
    dialog.MesDeb->setText(QStringLiteral("007"));
    MessageBoxScript boxes;
    dialog.BT_OK->click();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.FirstBar(), 7);
    EXPECT_EQ(dialog.LastBar(), 30);
}

TEST(BarRangeFrame, OneBarSongKeepsBothFieldsAtOne)
{
    // FakeTimers comes first so that both of the dialog's repeat timers are fake.
    FakeTimers timers;
    auto song = Song(1);
    TFAssistantDoigte dialog;
    dialog.SetSong(song.get());
    dialog.show();
    // The start field's buttons repeat through Timer1 and the end field's through Timer2. Held
    // five seconds each way, neither field leaves 1 in a one-bar song.
    for (QToolButton* b : {dialog.MesDebUp, dialog.MesDebDown, dialog.MesFinUp, dialog.MesFinDown}) {
        Hold(b, b == dialog.MesDebUp || b == dialog.MesDebDown ? dialog.Timer1 : dialog.Timer2, 5000);
    }
    EXPECT_EQ(dialog.MesDeb->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("1"));
}

TEST(BarRangeFrame, HeldEndBarButtonSpeedsUpAndStaysWithinTheSong)
{
    FakeTimers timers;
    auto song = Song(200);
    TFAssistantDoigte dialog;
    dialog.SetSong(song.get());
    dialog.show();
    dialog.MesFin->setText(QStringLiteral("1"));
    FakeRepeatTimer& timer = Fake(dialog.Timer2);
    emit dialog.MesFinUp->pressed();                 // one step at once
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("2"));
    struct Point { int ms; int value; };
    // Repeats at 300 ms, then every 100 ms (ticks 2..10), every 50 ms from tick 11, steps of
    // 3 from tick 30.
    const Point points[] = {
        {299, 2}, {1, 3}, {100, 4}, {800, 12}, {50, 13}, {50 * 18, 31}, {50, 34}, {50, 37},
    };
    for (const Point& p : points) {
        timer.Advance(p.ms);
        EXPECT_EQ(dialog.MesFin->text(), QString::number(p.value)) << "after " << p.ms << " ms more";
    }
    // A minute more clamps the field at the song's 200 bars.
    timer.Advance(60000);
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("200"));
    emit dialog.MesFinUp->released();
    EXPECT_FALSE(timer.Running());

    // Down from 3 with the start field's timer: never below 1.
    dialog.MesDeb->setText(QStringLiteral("3"));
    Hold(dialog.MesDebDown, dialog.Timer1, 10000);
    EXPECT_EQ(dialog.MesDeb->text(), QStringLiteral("1"));
}

// --- string rows ---------------------------------------------------------------------------------

TEST(StringAssistants, RowsStandForTheTrackStringsFromTheBottom)
{
    // Rows run 1 to 7 from the top, and a track of n strings uses the last n. Six strings enable
    // rows 2 to 7, labelled 1 to 6, so row 2 is string 1.
    English english;
    struct Case { int strings; int firstEnabledRow; };
    const Case cases[] = {{7, 1}, {6, 2}, {5, 3}, {4, 4}};
    for (const Case& c : cases) {
        auto song = Song(2, c.strings);
        TFAssistantLetRing dialog;
        dialog.SetSong(song.get());
        dialog.show();
        for (int row = 1; row <= 7; ++row) {
            const std::size_t i = std::size_t(row - 1);
            const bool enabled = row >= c.firstEnabledRow;
            EXPECT_EQ(dialog.CB[i]->isEnabled(), enabled) << c.strings << " strings, row " << row;
            EXPECT_EQ(dialog.Lib[i]->isVisible(), enabled) << c.strings << " strings, row " << row;
            if (enabled) {
                EXPECT_EQ(dialog.Lib[i]->text(), QString::number(row - c.firstEnabledRow + 1));
            }
            // Every row's Yes option starts disabled, whether or not the row is enabled.
            EXPECT_FALSE(dialog.RY[i]->isEnabled());
        }
        // A click on the drawing of a disabled row does nothing; on an enabled one it checks
        // the row, whose options come on at Yes.
        if (c.firstEnabledRow > 1) {
            // DesCorde1MouseDown takes the 1-based row, so row r pairs with CB[r - 1]. Here the
            // row just above the first enabled one stays unchecked.
            dialog.DesCorde1MouseDown(c.firstEnabledRow - 1);
            EXPECT_FALSE(dialog.CB[std::size_t(c.firstEnabledRow - 2)]->isChecked());
        }
        // A click on row 7 checks it and turns its options on with Yes chosen. A second click
        // unchecks it, disables them and clears Yes.
        dialog.DesCorde1MouseDown(7);
        EXPECT_TRUE(dialog.CB[6]->isChecked());
        EXPECT_TRUE(dialog.RY[6]->isEnabled());
        EXPECT_TRUE(dialog.RY[6]->isChecked());
        EXPECT_FALSE(dialog.RN[6]->isChecked());
        dialog.DesCorde1MouseDown(7);
        EXPECT_FALSE(dialog.CB[6]->isChecked());
        EXPECT_FALSE(dialog.RY[6]->isEnabled());
        EXPECT_FALSE(dialog.RY[6]->isChecked());
    }
}

TEST(StringAssistants, LetRingNeedsAStringThenChangesTheNotes)
{
    English english;
    auto song = Song(3);
    // Bar 2's first beat gets notes on strings 1 and 6, so the dialog has notes to change.
    cMesurePiste& cell = *song->CellAt(2, 1);
    cAccord& beat = *cell.FirstBeat;
    beat.Status = BeatNormal;
    beat.Note(1)->Type = NoteNormal;
    beat.Note(6)->Type = NoteNormal;
    TFAssistantLetRing dialog;
    dialog.SetSong(song.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Let Ring Selector"));
    // No cursor bar is given, so the range is preset from 1 to the song's 3 bars.
    EXPECT_EQ(dialog.MesDeb->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("3"));
    dialog.MesDeb->setText(QStringLiteral("2"));
    dialog.MesFin->setText(QStringLiteral("2"));
    {
        MessageBoxScript boxes;
        // With no string row checked, OK raises one error box and the dialog stays open.
        dialog.BT_OK->click();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Please select at least one string."));
        EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Error"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.CloseAllowed);
    }
    // Active again after its box: the end field shows the bar count, the start field is kept.
    EXPECT_EQ(dialog.MesDeb->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("3"));
    // Row 2 (string 1) Yes, row 7 (string 6) No, bars 2 to 2.
    dialog.CB[1]->click();
    dialog.CB[6]->click();
    dialog.RN[6]->click();
    // The range is set again because the activation after the box restored the end field to 3.
    dialog.MesDeb->setText(QStringLiteral("2"));
    dialog.MesFin->setText(QStringLiteral("2"));
    // String 6 gets a let-ring beforehand, so the No choice can be seen to clear it.
    beat.Note(6)->EnsureEffects().LetRing = true;
    MessageBoxScript boxes;
    dialog.BT_OK->click();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(beat.Note(1)->Effects);
    EXPECT_TRUE(beat.Note(1)->Effects->LetRing);
    EXPECT_FALSE(beat.Note(6)->Effects) << "its only effect was cleared";
}

TEST(StringAssistants, PalmMuteDialogWritesPalmMute)
{
    English english;
    // A four-string track enables rows 4 to 7, so row 3 is disabled and row 4 is string 1.
    auto song = Song(1, 4);
    cAccord& beat = *song->CellAt(1, 1)->FirstBeat;
    beat.Status = BeatNormal;
    beat.Note(1)->Type = NoteNormal;
    TFAssistantPalmMute dialog;
    dialog.SetSong(song.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Palm Mute Selector"));
    EXPECT_FALSE(dialog.CB[2]->isEnabled());
    dialog.CB[3]->click();                            // row 4 is string 1 of a 4-string track
    MessageBoxScript boxes;
    dialog.BT_OK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(beat.Note(1)->Effects);
    EXPECT_TRUE(beat.Note(1)->Effects->PalmMute);
    // The palm-mute dialog writes palm mute only and leaves let ring off.
    EXPECT_FALSE(beat.Note(1)->Effects->LetRing);
}

TEST(StringAssistants, DynamicsStartAtTheDefaultDynamicAndAreWritten)
{
    English english;
    // The global config is swapped for a fresh cConfig so that DefaultDynamic can be set, and the
    // saved one is put back at the end.
    auto saved = std::move(Config);
    Config = std::make_unique<cConfig>();
    struct Case { int defaultDynamic; int shown; };
    // Each row opens at the configured default dynamic; a default of 0 opens them at 6.
    const Case cases[] = {{4, 4}, {6, 6}, {0, 6}};
    for (const Case& c : cases) {
        Config->DefaultDynamic = c.defaultDynamic;
        auto song = Song(2, 7);
        TFAssistantDynamic dialog;
        dialog.SetSong(song.get());
        dialog.show();
        for (int row = 1; row <= 7; ++row)
            EXPECT_EQ(dialog.RowDynamic(row), c.shown) << "default " << c.defaultDynamic;
    }
    Config->DefaultDynamic = 6;
    auto song = Song(2, 7);
    TFAssistantDynamic dialog;
    dialog.SetSong(song.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dynamics Assistant"));
    // A row's dynamic buttons stay disabled until its box is checked.
    EXPECT_FALSE(dialog.BT_DynaNote[2][1]->isEnabled());
    dialog.CB[2]->click();
    dialog.CB[6]->click();
    EXPECT_TRUE(dialog.BT_DynaNote[2][1]->isEnabled());
    // Button k of a row writes dynamic k + 1: button 1 gives 2 on string 3, and button 7 gives 8
    // on string 7.
    dialog.BT_DynaNote[2][1]->click();                // row 3: pp
    dialog.BT_DynaNote[6][7]->click();                // row 7: fff
    // Ending the range at bar 1 leaves bar 2 at the default dynamic, as unchecked rows such as row
    // 4 are left too.
    dialog.MesFin->setText(QStringLiteral("1"));
    MessageBoxScript boxes;
    dialog.BT_OK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const cAccord& beat = *song->CellAt(1, 1)->FirstBeat;
    EXPECT_EQ(beat.Note(3)->Dynamic, 2);
    EXPECT_EQ(beat.Note(7)->Dynamic, 8);
    EXPECT_EQ(beat.Note(4)->Dynamic, cNote::DefaultDynamic);
    EXPECT_EQ(song->CellAt(2, 1)->FirstBeat->Note(3)->Dynamic, cNote::DefaultDynamic);
    Config = std::move(saved);
}

// --- transposition --------------------------------------------------------------------------------

TEST(TranspositionDialog, TwentyFiveIntervalsAndZeroAtEachOpening)
{
    English english;
    TFTransposition dialog;
    // Items run from +12 at index 0 down to -12 at index 24, so index i means 12 - i semitones:
    // index 10 is +2 and index 15 is -3.
    ASSERT_EQ(dialog.Valeur->count(), 25);
    EXPECT_EQ(dialog.Valeur->itemText(0), QStringLiteral("+12"));
    EXPECT_EQ(dialog.Valeur->itemText(12), QStringLiteral("0"));
    EXPECT_EQ(dialog.Valeur->itemText(24), QStringLiteral("-12"));
    // Each opening resets the interval to 0 and the all-tracks box to off.
    dialog.show();
    EXPECT_EQ(dialog.Semitones(), 0);
    EXPECT_FALSE(dialog.AllTracks());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Transpose"));
    // At least one caption carries a Qt mnemonic marker taken from the language file; the next
    // test shows it gone without that section.
    EXPECT_TRUE(dialog.CB_AllTracks->text().contains(QLatin1Char('&')) || dialog.BT_OK->text().contains(QLatin1Char('&')));
    struct Case { int index; int semitones; };
    for (const Case c : {Case{10, 2}, Case{0, 12}, Case{24, -12}, Case{15, -3}}) {
        dialog.Valeur->setCurrentIndex(c.index);
        EXPECT_EQ(dialog.Semitones(), c.semitones);
    }
    dialog.CB_AllTracks->setChecked(true);
    dialog.BT_OK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.AllTracks());
}

TEST(TranspositionDialog, MissingSectionKeepsTheBuiltInCaptionAndGivesNoShortcuts)
{
    English english;
    // With the section marker renamed, the dialog keeps its built-in English captions, and these
    // carry no shortcuts.
    english.Drop(QStringLiteral("DLG400_ASS_TR_000"));
    TFTransposition dialog;
    EXPECT_EQ(dialog.CB_AllTracks->text(), QStringLiteral("Transpose all tracks"));
    EXPECT_EQ(dialog.Lab_Transpo->text(), QStringLiteral("Transpose by :"));
    EXPECT_FALSE(dialog.BT_OK->text().contains(QLatin1Char('&')));
}

// --- speed trainer --------------------------------------------------------------------------------

TEST(SpeedTrainerDialog, FirstOpeningFillsTheFieldsFromTheSong)
{
    English english;
    auto song = Song(40, 6, 5);
    song->Tempo = 100;
    TFSpeedTrainer dialog;
    dialog.SetSong(song.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Speed Trainer"));
    // On first opening the bars come from the cursor and the bar count, and both tempos from the
    // song tempo. The step is 0 and the focus is on the start bar.
    const TSpeedTrainerValues v = dialog.Values();
    EXPECT_EQ(v.FirstBar, 5);
    EXPECT_EQ(v.LastBar, 40);
    EXPECT_EQ(v.StartTempo, 100);
    EXPECT_EQ(v.EndTempo, 100);
    EXPECT_EQ(v.Step, 0);
    EXPECT_EQ(dialog.focusWidget(), dialog.MesDeb);
}

TEST(SpeedTrainerDialog, PresetValuesComeBackAndTheChecksRunInOrder)
{
    English english;
    auto song = Song(40, 6, 5);
    TFSpeedTrainer dialog;
    dialog.SetSong(song.get());
    // Values preset before showing are kept at the opening. The step is shown without its sign, so
    // -7 reads 7.
    dialog.Preset({2, 3, 120, 80, -7});
    dialog.show();
    EXPECT_EQ(dialog.Variation->text(), QStringLiteral("7"));
    EXPECT_EQ(dialog.TempoDeb->text(), QStringLiteral("120"));
    EXPECT_EQ(dialog.TempoFin->text(), QStringLiteral("80"));

    struct Case { const char* field; const char* text; };
    // One bad field per case, in the order the checks run: a start bar past the 40 bars, an end
    // before the start, a zero start tempo, an empty end tempo and an empty step.
    const Case failures[] = {{"MesDeb", "41"}, {"MesFin", "1"}, {"TempoDeb", "0"}, {"TempoFin", ""}, {"Variation", ""}};
    for (const Case& c : failures) {
        // Good values are preset again before each case, so only the named field fails.
        dialog.Preset({2, 3, 120, 80, 7});
        QLineEdit* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromLatin1(c.text));
        MessageBoxScript boxes;
        dialog.BT_OK->click();
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.field;
        EXPECT_TRUE(dialog.isVisible()) << c.field;
        EXPECT_EQ(dialog.focusWidget(), field) << c.field;
    }

    // An empty start tempo: after the box, the next activation fills it with the song tempo
    // and keeps the focus on it.
    dialog.Preset({2, 3, 120, 80, 7});
    // An empty start tempo is refilled from the song tempo at the activation that follows the box,
    // and the focus stays on that field.
    dialog.TempoDeb->clear();
    {
        MessageBoxScript boxes;
        dialog.BT_OK->click();
    }
    EXPECT_EQ(dialog.TempoDeb->text(), QString::number(song->Tempo));
    EXPECT_EQ(dialog.focusWidget(), dialog.TempoDeb);

    // A rising tempo range with a positive step passes every check and comes back unchanged from
    // Values().
    dialog.Preset({2, 3, 60, 120, 5});
    MessageBoxScript boxes;
    dialog.BT_OK->click();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TSpeedTrainerValues v = dialog.Values();
    EXPECT_EQ(v.StartTempo, 60);
    EXPECT_EQ(v.EndTempo, 120);
    EXPECT_EQ(v.Step, 5);
}

TEST(SpeedTrainerDialog, TempoSpinnersStopAt999AndTheStepAt0)
{
    FakeTimers timers;
    auto song = Song(4);
    TFSpeedTrainer dialog;
    dialog.SetSong(song.get());
    dialog.show();
    dialog.TempoDeb->setText(QStringLiteral("998"));
    // The tempo fields repeat through Timer3 and Timer4 and the step field through Timer5. The
    // start tempo stops at 999, the step at 0 and the end tempo at 1.
    Hold(dialog.TempoDebUp, dialog.Timer3, 3000);
    EXPECT_EQ(dialog.TempoDeb->text(), QStringLiteral("999"));
    dialog.Variation->setText(QStringLiteral("2"));
    Hold(dialog.VariationDown, dialog.Timer5, 3000);
    EXPECT_EQ(dialog.Variation->text(), QStringLiteral("0"));
    dialog.TempoFin->setText(QStringLiteral("2"));
    Hold(dialog.TempoFinDown, dialog.Timer4, 3000);
    EXPECT_EQ(dialog.TempoFin->text(), QStringLiteral("1"));
}

// --- progress window -------------------------------------------------------------------------------

TEST(ProgressWindow, ShowsTheLabelAndTheBar)
{
    ToolProgress progress;
    // Show opens the window with its text and a bar from 0 to 28 set at 0; each Set moves the bar
    // to the given step.
    progress.Show(QStringLiteral("Optimising the finger placement..."));
    TFAttenteJauge* window = progress.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(295, 74));
    EXPECT_EQ(window->Etat->text(), QStringLiteral("Optimising the finger placement..."));
    EXPECT_EQ(window->ProgressBar1->minimum(), 0);
    EXPECT_EQ(window->ProgressBar1->maximum(), 28);
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    for (int step : {9, 19, 28}) {
        progress.Set(step);
        EXPECT_EQ(window->ProgressBar1->value(), step);
    }
    // After Close, Window() returns null and a later Set is ignored.
    progress.Close();
    EXPECT_EQ(progress.Window(), nullptr);
    progress.Set(5);   // nothing shown: nothing happens
}

TEST(BarRangeFrame, AfterTheErrorBoxTheFingeringDialogPresetsAgainAndKeepsTheFailingField)
{
    English english;
    auto song = Song(30, 6, 12);
    TFAssistantDoigte dialog;
    dialog.SetSong(song.get());
    dialog.show();
    dialog.MesDeb->setText(QStringLiteral("20"));
    // An end of 4 before a start of 20 fails on the end field.
    dialog.MesFin->setText(QStringLiteral("4"));
    {
        MessageBoxScript boxes;
        dialog.BT_OK->click();
        ASSERT_EQ(boxes.Shown().size(), 1u);
    }
    // The dialog is active again once its box has closed: the presets ran.
    EXPECT_EQ(dialog.MesDeb->text(), QStringLiteral("12"));
    EXPECT_EQ(dialog.MesFin->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog.focusWidget(), dialog.MesFin);
    EXPECT_EQ(dialog.MesFin->selectedText(), QStringLiteral("30"));
    dialog.FormActivate();   // a later activation starts at the first field again
    EXPECT_EQ(dialog.focusWidget(), dialog.MesDeb);
}

// --- activation ------------------------------------------------------------------------------------

// The user types into a dialog, works in another window and comes back: nothing typed is reset,
// and the focus stays in the field where the user was typing.
TEST(DialogActivation, WhatWasTypedSurvivesAnotherWindowAndComingBack)
{
    English english;
    // The config is swapped for a fresh one with DefaultDynamic 4, so the dynamics case can check
    // that an untouched row stays at 4.
    auto savedConfig = std::move(Config);
    Config = std::make_unique<cConfig>();
    Config->DefaultDynamic = 4;
    auto song = Song(30, 6, 12);

    // make builds the dialog on the song, and type fills it and names the field that should keep
    // the focus. check reads the values after the dialog was left and activated again.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TBarRangeFrame>()> make;
        // Types into the opened dialog and returns the field that keeps the focus.
        std::function<QLineEdit*(TBarRangeFrame&)> type;
        std::function<void(TBarRangeFrame&)> check;
    };
    // Every case sets bars 3 to 5, which differ from the presets 12 to 30, so a preset run again
    // on coming back would show.
    auto range = [](TBarRangeFrame& d) {
        d.MesDeb->setText(QStringLiteral("3"));
        d.MesFin->setText(QStringLiteral("5"));
    };
    auto rangeKept = [](TBarRangeFrame& d, const char* name) {
        EXPECT_EQ(d.MesDeb->text(), QStringLiteral("3")) << name;
        EXPECT_EQ(d.MesFin->text(), QStringLiteral("5")) << name;
    };
    const Case cases[] = {
        {"let ring",
         [&] {
             auto d = std::make_unique<TFAssistantLetRing>();
             d->SetSong(song.get());
             return std::unique_ptr<TBarRangeFrame>(std::move(d));
         },
         [&](TBarRangeFrame& f) {
             auto& d = dynamic_cast<TFAssistantLetRing&>(f);
             range(d);
             d.CB[1]->click();   // row 2: string 1
             d.RN[1]->click();
             return d.MesFin;
         },
         [&](TBarRangeFrame& f) {
             auto& d = dynamic_cast<TFAssistantLetRing&>(f);
             rangeKept(d, "let ring");
             EXPECT_TRUE(d.CB[1]->isChecked());
             EXPECT_TRUE(d.RN[1]->isChecked());
             EXPECT_FALSE(d.RY[1]->isChecked());
         }},
        {"palm mute",
         [&] {
             auto d = std::make_unique<TFAssistantPalmMute>();
             d->SetSong(song.get());
             return std::unique_ptr<TBarRangeFrame>(std::move(d));
         },
         [&](TBarRangeFrame& f) {
             auto& d = dynamic_cast<TFAssistantPalmMute&>(f);
             range(d);
             d.CB[6]->click();
             return d.MesFin;
         },
         [&](TBarRangeFrame& f) {
             auto& d = dynamic_cast<TFAssistantPalmMute&>(f);
             rangeKept(d, "palm mute");
             EXPECT_TRUE(d.CB[6]->isChecked());
             EXPECT_TRUE(d.RY[6]->isChecked());
         }},
        {"dynamics",
         [&] {
             auto d = std::make_unique<TFAssistantDynamic>();
             d->SetSong(song.get());
             return std::unique_ptr<TBarRangeFrame>(std::move(d));
         },
         [&](TBarRangeFrame& f) {
             auto& d = dynamic_cast<TFAssistantDynamic&>(f);
             range(d);
             d.CB[2]->click();
             d.BT_DynaNote[2][1]->click();   // row 3: pp, where the default would be mp
             return d.MesFin;
         },
         [&](TBarRangeFrame& f) {
             auto& d = dynamic_cast<TFAssistantDynamic&>(f);
             rangeKept(d, "dynamics");
             EXPECT_TRUE(d.CB[2]->isChecked());
             EXPECT_EQ(d.RowDynamic(3), 2);
             EXPECT_EQ(d.RowDynamic(1), 4);
         }},
        {"automatic fingering",
         [&] {
             auto d = std::make_unique<TFAssistantDoigte>();
             d->SetSong(song.get());
             return std::unique_ptr<TBarRangeFrame>(std::move(d));
         },
         [&](TBarRangeFrame& d) {
             range(d);
             return d.MesFin;
         },
         [&](TBarRangeFrame& d) { rangeKept(d, "automatic fingering"); }},
        {"speed trainer",
         [&] {
             auto d = std::make_unique<TFSpeedTrainer>();
             d->SetSong(song.get());
             return std::unique_ptr<TBarRangeFrame>(std::move(d));
         },
         [&](TBarRangeFrame& f) {
             auto& d = dynamic_cast<TFSpeedTrainer&>(f);
             range(d);
             d.TempoDeb->setText(QStringLiteral("90"));
             d.TempoFin->setText(QStringLiteral("150"));
             d.Variation->setText(QStringLiteral("5"));
             return d.TempoFin;
         },
         [&](TBarRangeFrame& f) {
             auto& d = dynamic_cast<TFSpeedTrainer&>(f);
             rangeKept(d, "speed trainer");
             EXPECT_EQ(d.TempoDeb->text(), QStringLiteral("90"));
             EXPECT_EQ(d.TempoFin->text(), QStringLiteral("150"));
             EXPECT_EQ(d.Variation->text(), QStringLiteral("5"));
         }},
    };

    // A plain window to switch to, shown once and reused by every case.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(200, 100);
    other.show();
    for (const Case& c : cases) {
        std::unique_ptr<TBarRangeFrame> dialog = c.make();
        dialog->show();
        // Activation must succeed before typing so that the typed values land in the dialog.
        ASSERT_TRUE(Activate(*dialog)) << c.name;
        QLineEdit* typing = c.type(*dialog);
        // The check runs once the dialog has been left for the other window and activated again.
        // LeaveAndComeBack is also handed the field expected to hold the focus.
        LeaveAndComeBack(*dialog, typing, other, c.name, [&] {
            c.check(*dialog);
            // The opening presets select the start field's text, so no selection here shows the
            // comeback did not run them again. CloseAllowed is still true.
            EXPECT_FALSE(dialog->MesDeb->hasSelectedText()) << c.name;
            EXPECT_TRUE(dialog->CloseAllowed) << c.name;
        });
    }
    Config = std::move(savedConfig);
}

// --- tab order ---------------------------------------------------------------------------------------

namespace {

// A key as the user presses it on the focused control of the window.
void PressKey(QWidget& window, int key, const QString& text = QString())
{
    // The press goes to the focused control, or to the window when none has the focus. The release
    // target is looked up again because a Tab press may have moved the focus.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(window.focusWidget() ? window.focusWidget() : &window, &release);
}

// Types words separated by blanks, "Tab" standing for the Tab key.
void TypeKeys(QWidget& window, const QString& keys)
{
    // Blanks separate words and empty words are skipped. Any word other than Tab is typed one
    // character at a time; each character must be a digit, which is mapped to its key code by
    // adding its digit value to Key_0.
    for (const QString& word : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("Tab")) {
            PressKey(window, Qt::Key_Tab);
            continue;
        }
        for (const QChar c : word)
            PressKey(window, Qt::Key_0 + c.digitValue(), QString(c));
    }
}

// One dialog's expected Tab cycle. order starts with the control focused at opening and names each
// stop once.
struct TabOrderCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(cPartition*)> make;
    std::vector<const char*> order;   // from the control that has the focus at the opening
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const TabOrderCase& c)
{
    return out << c.name;
}

template <class Dialog>
std::unique_ptr<QDialog> RangeDialog(cPartition* song)
{
    // Builds one of the bar-range dialogs on the given song, for the cases that need one.
    auto dialog = std::make_unique<Dialog>();
    dialog->SetSong(song);
    return dialog;
}

class ToolDialogTabOrder : public ::testing::TestWithParam<TabOrderCase> {};

} // namespace

// The Tab key goes through the fields from top to bottom, then to OK and Cancel, and back.
TEST_P(ToolDialogTabOrder, FieldsTopToBottomThenTheButtons)
{
    English english;
    const TabOrderCase& c = GetParam();
    // Ten bars with the cursor on bar 2, so the bar fields hold valid presets.
    auto song = Song(10, 6, 2);
    std::unique_ptr<QDialog> dialog = c.make(song.get());
    dialog->show();
    ASSERT_TRUE(Activate(*dialog));
    ASSERT_NE(dialog->focusWidget(), nullptr);
    std::vector<std::string> visited{dialog->focusWidget()->objectName().toStdString()};
    // One Tab press per entry of order: with n stops, the n-th press must land on the first stop
    // again.
    for (std::size_t i = 0; i < c.order.size(); ++i) {
        PressKey(*dialog, Qt::Key_Tab);
        visited.push_back(dialog->focusWidget()->objectName().toStdString());
    }
    std::vector<std::string> expected(c.order.begin(), c.order.end());
    expected.push_back(expected.front());   // round to the start again
    EXPECT_EQ(visited, expected);
}

// Each case is named after its name field, so a failure shows which dialog's order broke. The
// transposition case ignores the song.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, ToolDialogTabOrder,
    ::testing::Values(
        TabOrderCase{"SpeedTrainer", RangeDialog<TFSpeedTrainer>,
                     {"MesDeb", "MesFin", "TempoDeb", "TempoFin", "Variation", "BT_OK", "BT_Annuler"}},
        TabOrderCase{"AutomaticFingering", RangeDialog<TFAssistantDoigte>, {"MesDeb", "MesFin", "BT_OK", "BT_Annuler"}},
        TabOrderCase{"LetRing", RangeDialog<TFAssistantLetRing>,
                     {"MesDeb", "MesFin", "CB2", "CB3", "CB4", "CB5", "CB6", "CB7", "BT_OK", "BT_Annuler"}},
        TabOrderCase{"PalmMute", RangeDialog<TFAssistantPalmMute>,
                     {"MesDeb", "MesFin", "CB2", "CB3", "CB4", "CB5", "CB6", "CB7", "BT_OK", "BT_Annuler"}},
        TabOrderCase{"Dynamics", RangeDialog<TFAssistantDynamic>,
                     {"MesDeb", "MesFin", "CB2", "CB3", "CB4", "CB5", "CB6", "CB7", "BT_OK", "BT_Annuler"}},
        TabOrderCase{"Transposition", [](cPartition*) -> std::unique_ptr<QDialog> { return std::make_unique<TFTransposition>(); },
                     {"Valeur", "CB_AllTracks", "BT_OK", "BT_Annuler"}}),
    [](const ::testing::TestParamInfo<TabOrderCase>& info) { return std::string(info.param.name); });

// A checked string row: Tab goes from its box to its options before the next row.
TEST(StringAssistants, TabGoesFromACheckedRowsBoxToItsOptions)
{
    English english;
    auto song = Song(10, 6, 2);
    TFAssistantLetRing dialog;
    dialog.SetSong(song.get());
    dialog.show();
    ASSERT_TRUE(Activate(dialog));
    // Checking row 6 enables its options, so Tab from its box must reach its Yes option before row
    // 7's box.
    dialog.CB[5]->click();   // row 6
    dialog.CB[5]->setFocus();
    PressKey(dialog, Qt::Key_Tab);
    EXPECT_EQ(dialog.focusWidget(), dialog.RY[5]);
}

// "2 Tab 3 Tab 60 Tab 100 Tab 5" fills the bars 2 to 3, the tempos 60 to 100 and the step 5.
TEST(SpeedTrainerDialog, TypingWithTabFillsTheFieldsInTheirOrder)
{
    English english;
    auto song = Song(10, 6, 7);
    TFSpeedTrainer dialog;
    dialog.SetSong(song.get());
    dialog.show();
    ASSERT_TRUE(Activate(dialog));
    // The focus starts in the start bar field, where cursor bar 7 is preset.
    ASSERT_EQ(dialog.focusWidget(), dialog.MesDeb);
    // The presets are overwritten rather than added to: the opening selects the start field's
    // text, and Tab focus selects the text of each next QLineEdit.
    TypeKeys(dialog, QStringLiteral("2 Tab 3 Tab 60 Tab 100 Tab 5"));
    const TSpeedTrainerValues v = dialog.Values();
    EXPECT_EQ(v.FirstBar, 2);
    EXPECT_EQ(v.LastBar, 3);
    EXPECT_EQ(v.StartTempo, 60);
    EXPECT_EQ(v.EndTempo, 100);
    EXPECT_EQ(v.Step, 5);
}
