// The song's dialog commands: what each presets in its dialog, what OK writes, what Cancel
// leaves and the undo step each records, over small songs.
#include <QTemporaryDir>

#include "model/BarTrackDialogs.h"
#include "model/cEffets.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tests/model/EditFrameFixture.h"
#include "tests/model/ModelTestUtil.h"

namespace {

// Answers each dialog through a function given by the test and records what it was shown.
class ScriptedSongDialogs : public BarTrackDialogs {
public:
    // Names of the dialogs opened, in call order, pushed before any answer; tests check it is
    // empty to prove a command acted without asking.
    std::vector<std::string> shown;
    // Each function gets the values the command preset, may overwrite them, and returns the OK or
    // Cancel answer; a function left unset makes its dialog answer Cancel.
    std::function<bool(TTimeSignatureValues&)> time;
    std::function<bool(TKeySignatureValues&)> key;
    std::function<bool(int&)> repeatClose;
    std::function<bool(int, int&)> ending;
    std::function<bool(cPartition&, TSongInfoValues&)> info;
    std::function<bool(cPiste&, TNewTrackValues&)> track;
    std::function<bool(QString&)> text;
    std::function<bool(TMarkerValues&)> marker;
    std::function<bool(cPartition&, std::unique_ptr<cTableMixEvent>&)> mix;

    // The leading int is ignored; the preset is checked through the values the command fills in.
    bool RunTimeSignatureDialog(int, TTimeSignatureValues& v) override { return Call("time", time, v); }
    bool RunKeySignatureDialog(int, TKeySignatureValues& v) override { return Call("key", key, v); }
    bool RunRepeatCloseDialog(int& count) override { return Call("repeat", repeatClose, count); }
    // Written out rather than through Call because the script gets two values: the first pass,
    // read-only, and the last pass to edit.
    bool RunAlternateEndingDialog(int first, int& last) override
    {
        shown.push_back("ending");
        return ending && ending(first, last);
    }
    bool RunSongInformationDialog(cPartition& song, TSongInfoValues& v) override
    {
        shown.push_back("info");
        return info && info(song, v);
    }
    bool RunEditInstrumentTrackDialog(cPiste& t, TNewTrackValues& v) override
    {
        shown.push_back("track");
        return track && track(t, v);
    }
    bool RunTextDialog(QString& t) override { return Call("text", text, t); }
    bool RunMarkerDialog(TMarkerValues& v) override { return Call("marker", marker, v); }
    bool RunMixChangeDialog(cPartition& song, std::unique_ptr<cTableMixEvent>& built) override
    {
        shown.push_back("mix");
        return mix && mix(song, built);
    }

private:
    // Records the dialog's name, then answers with the scripted function; an empty std::function
    // converts to false, so the command sees Cancel.
    template <class F, class V>
    bool Call(const char* name, F& f, V& v)
    {
        shown.push_back(name);
        return f && f(v);
    }
};

// Routes every bar and track dialog of the song's commands to the scripted object, so a test can
// fix the answers and read back the presets.
class DialogCommandsTest : public edittest::EnglishEditTest {
protected:
    ScriptedSongDialogs dialogs;

    void SetUp() override
    {
        edittest::EnglishEditTest::SetUp();
        // Installed after the base SetUp and removed in TearDown before the base TearDown, so no
        // command outlives the member object it talks to.
        InstallBarTrackDialogs(&dialogs);
        // A clean start: Modified and the recorded calls then reflect only the command under test.
        Song().Modified = false;
        Song().Pristine = false;
        rec.calls.clear();
    }

    void TearDown() override
    {
        InstallBarTrackDialogs(nullptr);
        edittest::EnglishEditTest::TearDown();
    }

    // Size of the undo history; tests subtract a count taken before a command to get the number of
    // steps it pushed.
    static int Snapshots() { return UndoHistory->Count(); }

    // A fresh song and history for the next case of a table.
    void Fresh()
    {
        // TearDown then SetUp rebuilds song and history for the next table row; the dialogs member
        // survives both, so its record is cleared here.
        TearDown();
        SetUp();
        dialogs.shown.clear();
    }

    // One numerator per bar, bar 1 first, to compare a whole range in a single check.
    std::vector<int> Numerators()
    {
        std::vector<int> out;
        for (int b = 1; b <= Song().BarCount; ++b)
            out.push_back(Song().BarAt(b)->Numerator);
        return out;
    }

};

// --- time and key signature ---

TEST_F(DialogCommandsTest, TimeSignatureRangeAndPreset)
{
    struct Case {
        bool ok;
        bool untilEnd;
        std::vector<int> numerators;
        int snapshots;   // added
    };
    // Cursor on bar 5 of 8: until the end sets bars 5 to 8 to 3, otherwise only bar 5; Cancel
    // leaves all eight at 4 and pushes no step.
    const Case cases[] = {
        {true, true, {4, 4, 4, 4, 3, 3, 3, 3}, 1},
        {true, false, {4, 4, 4, 4, 3, 4, 4, 4}, 1},
        {false, true, {4, 4, 4, 4, 4, 4, 4, 4}, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        EnsureBars(8);
        FillCell(5, 1, 2, {{{1, 3}}, {{2, 5}}});
        PlaceCursor(5, 2, 1);
        // A denominator of 8 on the cursor's bar proves the preset is read from that bar: the
        // dialog opens on 4/8.
        Song().BarAt(5)->Denominator = 8;
        TTimeSignatureValues preset;
        // Captures the case and preset by reference; it copies the preset first, then answers 3/4.
        dialogs.time = [&](TTimeSignatureValues& v) {
            preset = v;
            v.Numerator = 3;
            v.Denominator = 4;
            v.UntilEnd = c.untilEnd;
            return c.ok;
        };
        const int before = Snapshots();
        Song().EditTimeSignature();
        EXPECT_EQ(preset.Numerator, 4);
        EXPECT_EQ(preset.Denominator, 8);
        EXPECT_FALSE(preset.UntilEnd);
        EXPECT_EQ(Numerators(), c.numerators);
        EXPECT_EQ(Snapshots() - before, c.snapshots);
        EXPECT_EQ(Song().Modified, c.ok);
        if (c.ok) {
            // Three quarters at 480 each: 3 * 480 = 1440.
            EXPECT_EQ(Song().BarAt(5)->Duration, 3 * 480.0);
            EXPECT_EQ(Song().Cursor.BeatNo, 1);   // the cursor goes back to beat 1
        } else {
            // Even after Cancel the command refreshes the action states.
            EXPECT_TRUE(rec.Has("ActionStates"));
        }
    }
}

TEST_F(DialogCommandsTest, KeySignatureFollowsOnUntilTheEnd)
{
    struct Case {
        bool untilEnd;
        std::vector<int> keys;
    };
    // Cursor on bar 3: until the end gives -3 on bars 3 to 5, otherwise only bar 3 changes and
    // bars 4 and 5 keep 0.
    for (const Case& c : {Case{true, {0, 0, -3, -3, -3}}, Case{false, {0, 0, -3, 0, 0}}}) {
        Fresh();
        EnsureBars(5);
        PlaceCursor(3, 1, 1);
        // Non-default key and mode on the cursor's bar, so the preset shows they come from that
        // bar; UntilEnd is preset true in both rows.
        Song().BarAt(3)->Key = 2;
        Song().BarAt(3)->Minor = 1;
        TKeySignatureValues preset;
        dialogs.key = [&](TKeySignatureValues& v) {
            preset = v;
            v.Key = -3;
            v.Minor = 0;
            v.UntilEnd = c.untilEnd;
            return true;
        };
        Song().EditKeySignature();
        EXPECT_EQ(preset.Key, 2);
        EXPECT_EQ(preset.Minor, 1);
        EXPECT_TRUE(preset.UntilEnd);
        EXPECT_FALSE(preset.BassClef);
        std::vector<int> keys;
        for (int b = 1; b <= 5; ++b)
            keys.push_back(Song().BarAt(b)->Key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(Song().BarAt(3)->Minor, 0);
    }
}

TEST_F(DialogCommandsTest, KeySignatureOnBassTrackAsksForTheBassClef)
{
    // Four strings tuned 43, 38, 33, 28 with the rest unused (-1): with this tuning the preset
    // asks for the bass clef.
    Track().Tuning = {43, 38, 33, 28, -1, -1, -1};
    Track().StringCount = 4;
    TKeySignatureValues preset;
    dialogs.key = [&](TKeySignatureValues& v) {
        preset = v;
        // Cancel: the preset is still recorded, but the song must stay unmodified.
        return false;
    };
    Song().EditKeySignature();
    EXPECT_TRUE(preset.BassClef);
    EXPECT_FALSE(Song().Modified);
}

// --- repeats, endings, double bar ---

TEST_F(DialogCommandsTest, RepeatOpenAndDoubleBarToggleWithUndo)
{
    EnsureBars(3);
    PlaceCursor(2, 1, 1);
    const int before = Snapshots();
    Song().ToggleRepeatOpen();
    Song().ToggleDoubleBar();
    EXPECT_TRUE(Song().BarAt(2)->RepeatStart);
    EXPECT_TRUE(Song().BarAt(2)->DoubleBar);
    // Each toggle is its own undo step: two toggles, two snapshots.
    EXPECT_EQ(Snapshots() - before, 2);
    Song().ToggleRepeatOpen();
    EXPECT_FALSE(Song().BarAt(2)->RepeatStart);
    // Undo reverts only the last toggle, so the repeat start set by the first one is back.
    History().Undo();
    EXPECT_TRUE(CurrentSong->BarAt(2)->RepeatStart);
}

TEST_F(DialogCommandsTest, RepeatCloseToggled)
{
    struct Case {
        const char* what;
        int alternateOnBar2;   // an ending earlier in the section
        int existing;          // the bar's repeat close before
        bool ok;
        int entered;
        bool dialogShown;
        int after;
    };
    // The dialog opens only on a bar without a close in a section without an ending; with an
    // ending on bar 2 the close is set to 1 silently, and an existing close is removed silently.
    const Case cases[] = {
        {"plain section, OK 3", 0, 0, true, 3, true, 3},
        {"plain section, OK 0", 0, 0, true, 0, true, 0},
        {"plain section, Cancel", 0, 0, false, 5, true, 0},
        {"section with an ending", 1, 0, true, 7, false, 1},
        {"second use removes", 0, 2, true, 7, false, 0},
    };
    for (const Case& c : cases) {
        Fresh();
        EnsureBars(4);
        // Bar 1 opens the section, so the close on bar 3 ends a section that starts there.
        Song().BarAt(1)->RepeatStart = true;
        Song().BarAt(2)->AlternateEnding = uint8_t(c.alternateOnBar2);
        Song().BarAt(3)->RepeatClose = uint8_t(c.existing);
        PlaceCursor(3, 1, 1);
        // Starts at -1 so a preset of 1 can only come from the dialog; it is checked only when the
        // dialog opened.
        int preset = -1;
        dialogs.repeatClose = [&](int& count) {
            preset = count;
            count = c.entered;
            return c.ok;
        };
        const int before = Snapshots();
        Song().EditRepeatClose();
        EXPECT_EQ(!dialogs.shown.empty(), c.dialogShown) << c.what;
        if (c.dialogShown) {
            EXPECT_EQ(preset, 1) << c.what;
        }
        EXPECT_EQ(Song().BarAt(3)->RepeatClose, c.after) << c.what;
        // Always an undo step, and the song counts as modified, also after Cancel.
        EXPECT_EQ(Snapshots() - before, 1) << c.what;
        EXPECT_TRUE(Song().Modified) << c.what;
    }
}

TEST_F(DialogCommandsTest, AlternateEndingProposesTheNextPass)
{
    EnsureBars(5);
    Song().BarAt(1)->RepeatStart = true;
    Song().BarAt(2)->AlternateEnding = 1;
    // Section from bar 1 with ending 1 on bar 2, so the ending asked for on bar 4 starts at pass 2
    // and proposes 2 as its last pass.
    PlaceCursor(4, 1, 1);
    int first = 0;
    int preset = 0;
    dialogs.ending = [&](int f, int& last) {
        first = f;
        preset = last;
        last = 3;
        return true;
    };
    const int before = Snapshots();
    Song().EditAlternateEnding();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(preset, 2);
    EXPECT_EQ(Song().BarAt(4)->AlternateEnding, 3);
    EXPECT_EQ(Snapshots() - before, 1);

    // A second use removes it without a dialog; Cancel on a bar without one changes nothing.
    dialogs.shown.clear();
    Song().EditAlternateEnding();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Song().BarAt(4)->AlternateEnding, 0);
    EXPECT_EQ(Snapshots() - before, 2);
    // The ending was just removed, so this use opens the dialog again; its Cancel must change
    // nothing and push no step.
    dialogs.ending = [](int, int&) { return false; };
    Song().Modified = false;
    Song().EditAlternateEnding();
    EXPECT_EQ(Song().BarAt(4)->AlternateEnding, 0);
    EXPECT_EQ(Snapshots() - before, 2);
    EXPECT_FALSE(Song().Modified);
}

// --- song information ---

TEST_F(DialogCommandsTest, SongInformationPresetAndOk)
{
    EnsureBars(4);
    EnsureTracks(2);
    cInformations& info = *Song().Informations;
    info.Title = QStringLiteral("Old");
    // With two tracks, the preset turns this out-of-range track into index 0.
    info.LyricsTrack = 5;                        // above the track count
    // The preset index is each start bar minus one, with 9 (past bar 4) giving 0: {2, 9, 1, 4, 1}
    // becomes {1, 0, 0, 3, 0}.
    info.LyricsStartBar = {2, 9, 1, 4, 1};       // 9 above the bar count
    Config->DefaultSongInfo = std::make_unique<cInformations>();
    Config->DefaultSongInfo->Artist = QStringLiteral("Default artist");
    TSongInfoValues preset;
    dialogs.info = [&](cPartition&, TSongInfoValues& v) {
        preset = v;
        // 300 characters entered; the stored title is cut to 255.
        v.Info.Title = QString(300, QLatin1Char('t'));
        v.Info.Artist = QStringLiteral("Someone");
        // Defaults go to the configuration's default song information, not the song.
        v.Defaults.Artist = QStringLiteral("New default");
        v.LyricsTrackIndex = 2;
        // Written back as index plus one: {0, 1, 2, 3, 0} stores {1, 2, 3, 4, 1}.
        v.StartIndex = {0, 1, 2, 3, 0};
        v.Info.LyricsLines[0] = QStringLiteral("la la");
        return true;
    };
    const int before = Snapshots();
    Song().EditSongInformation();
    EXPECT_EQ(preset.Info.Title, QStringLiteral("Old"));
    EXPECT_EQ(preset.Defaults.Artist, QStringLiteral("Default artist"));
    EXPECT_EQ(preset.LyricsTrackIndex, 0);
    EXPECT_EQ(preset.StartIndex, (std::array<int, 5>{1, 0, 0, 3, 0}));
    EXPECT_EQ(info.Title.size(), 255);
    EXPECT_EQ(info.Artist, QStringLiteral("Someone"));
    EXPECT_EQ(Config->DefaultSongInfo->Artist, QStringLiteral("New default"));
    EXPECT_EQ(info.LyricsTrack, 2);
    EXPECT_EQ(info.LyricsStartBar, (std::array<int32_t, 5>{1, 2, 3, 4, 1}));
    EXPECT_EQ(info.LyricsLines[0], QStringLiteral("la la"));
    EXPECT_EQ(Snapshots() - before, 1);
    EXPECT_TRUE(Song().Modified);
}

TEST_F(DialogCommandsTest, SongPropertiesCancelledAfterApplyRestoreTheStoredLyrics)
{
    EnsureBars(2);
    EnsureTracks(3);
    for (int t = 1; t <= 3; ++t)
        FillCell(1, t, 2, {{{1, 0}}, {{1, 2}}, {{1, 3}}, {{1, 5}}});
    cInformations& info = *Song().Informations;
    info.LyricsTrack = 2;
    info.LyricsStartBar.fill(1);
    info.LyricsLines[0] = QStringLiteral("one two");
    Song().PlaceLyrics(info.LyricsLines[0], 2, 1, 1);
    // The script edits the song itself before cancelling, so the command must put the stored
    // lyrics back rather than rely on an untouched song.
    dialogs.info = [&](cPartition& song, TSongInfoValues& v) {
        // "Apply" while the dialog is open: other words on track 3, track 2 cleared.
        song.ClearTrackLyrics(song.TrackAt(2));
        song.PlaceLyrics(QStringLiteral("three four"), 3, 1, 1);
        v.Info.Title = QStringLiteral("never stored");
        return false;
    };
    const int before = Snapshots();
    Song().EditSongInformation();
    // After Cancel track 2 again holds "one" and "two" on its first two beats, and track 3 holds
    // nothing.
    EXPECT_EQ(BeatAt(1, 1, 2).LyricsSyllable(1), QStringLiteral("one"));
    EXPECT_EQ(BeatAt(1, 2, 2).LyricsSyllable(1), QStringLiteral("two"));
    EXPECT_TRUE(BeatAt(1, 1, 3).LyricsSyllable(1).isEmpty());
    EXPECT_NE(info.Title, QStringLiteral("never stored"));
    EXPECT_EQ(Snapshots() - before, 0);
    EXPECT_FALSE(Song().Modified);
}

// --- track properties ---

class TrackPropertiesTest : public DialogCommandsTest {
protected:
    // A standard guitar with a low B added as string 7.
    void SevenStrings()
    {
        Track().StringCount = 7;
        // Strings 1 to 7, highest first: a standard guitar from 64 down to 40, plus 35 as string
        // 7.
        Track().Tuning = {64, 59, 55, 50, 45, 40, 35};
        Track().SetStringCount(6);
    }
};

TEST_F(TrackPropertiesTest, StringCountSevenToSixWithYesAndNo)
{
    struct Case {
        int answer;
        int fretString6;   // what bar 1 beat 1 holds on string 6 afterwards (-1 none)
        int beat2Status;
    };
    // Beat 1: string 7 fret 2 (pitch 37) with string 6 free; beat 2: string 7 alone. The new
    // tuning puts string 6 at 37: Yes moves the notes there, No drops them.
    for (const Case& c : {Case{MR_Yes, 0, BeatNormal}, Case{MR_No, -1, BeatRest}}) {
        Fresh();
        SevenStrings();
        FillCell(1, 1, 2, {{{7, 2}, {1, 0}}, {{7, 5}}});
        // Scripted with the one answer; the question must default to No.
        MessageBoxScript boxes({c.answer});
        dialogs.track = [](cPiste&, TNewTrackValues& v) {
            v.StringCount = 6;
            // String 7 is dropped and string 6 tuned to 37, the pitch of string 7 fret 2 (35 + 2),
            // so Yes puts that note on string 6 at fret 0.
            v.Tuning = {64, 59, 55, 50, 45, 37, -1};
            return true;
        };
        const int before = Snapshots();
        Song().EditTrackProperties();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].defaultButton, MD_No);
        EXPECT_EQ(Track().StringCount, 6);
        EXPECT_EQ(BeatAt(1, 1).NoteCount, 6);
        const cNote* n6 = BeatAt(1, 1).Note(6);
        // A string whose note is not NoteNormal counts as empty (-1).
        EXPECT_EQ(n6->Type == NoteNormal ? int(n6->Fret) : -1, c.fretString6);
        EXPECT_EQ(BeatAt(1, 2).Status, c.beat2Status);
        EXPECT_EQ(Snapshots() - before, 1);
        EXPECT_TRUE(Song().Modified);
        ExpectCursorConsistent();
    }
}

TEST_F(TrackPropertiesTest, TheDialogsValuesUnchangedLeaveATrackOfAnyStringCountAsItWas)
{
    // Song files hold tracks of one to seven strings; OK without a change asks nothing and
    // changes nothing, notes on every string included.
    for (int n = 1; n <= cPiste::MaxStrings; ++n) {
        SCOPED_TRACE(n);
        Fresh();
        const int previous = Track().StringCount;
        Track().StringCount = n;
        for (int s = 1; s <= cPiste::MaxStrings; ++s)
            Track().Tuning[size_t(s - 1)] = s <= n ? 60 - 5 * (s - 1) : -1;
        Track().SetStringCount(previous);
        // Notes on string 1 and on the last string n; for n = 1 both land on string 1.
        FillCell(1, 1, 2, {{{1, 2}, {n, 4}}});
        cPartition before;
        // A full copy taken before, so the comparison covers every part of the song, not just the
        // track.
        cPartition::CopySong(Song(), before);
        // No scripted answers: the test only checks that nothing was asked.
        MessageBoxScript boxes;
        // OK with the values exactly as preset.
        dialogs.track = [](cPiste&, TNewTrackValues&) { return true; };
        Song().EditTrackProperties();
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_EQ(Track().StringCount, n);
        EXPECT_EQ(modeltest::SongDifference(before, Song()), "");
        ExpectCursorConsistent();
    }
}

TEST_F(TrackPropertiesTest, EmptyTrackIsRetunedWithoutQuestionAndCancelPutsColourBack)
{
    MessageBoxScript boxes;
    Track().Colour = 0x0000FF;
    dialogs.track = [](cPiste& t, TNewTrackValues& v) {
        // The track holds no notes, so the retune asks nothing.
        v.Tuning[5] = 38;   // drop D
        v.Name = QString(50, QLatin1Char('n'));
        t.Colour = 0x00FFFF;   // the dialog recolours the track at once
        v.Colour = 0x00FFFF;
        return true;
    };
    Song().EditTrackProperties();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Track().Tuning[5], 38);
    // A 50-character name is stored cut to 40.
    EXPECT_EQ(Track().Name.size(), 40);
    EXPECT_EQ(Track().Colour, 0x00FFFFu);

    // Cancel after a live recolour and a tuning edit: the colour from before the dialog (0x00FFFF)
    // comes back and the tuning stays at 38.
    dialogs.track = [](cPiste& t, TNewTrackValues& v) {
        t.Colour = 0xFF0000;
        v.Tuning[5] = 30;
        return false;
    };
    const int before = Snapshots();
    Song().Modified = false;
    Song().EditTrackProperties();
    EXPECT_EQ(Track().Colour, 0x00FFFFu);
    EXPECT_EQ(Track().Tuning[5], 38);
    EXPECT_FALSE(Song().Modified);
    EXPECT_EQ(Snapshots() - before, 1);   // the step is pushed whatever the answer
}

TEST_F(TrackPropertiesTest, YesKeepsPitchesOfADropDRetune)
{
    // String 6 tuned 40, fret 3: pitch 43. After the retune string 6 is tuned 38, so pitch 43
    // needs a different fret there or another string.
    FillCell(1, 1, 2, {{{6, 3}}, {{1, 0}}});   // G on the low E string, then high E
    MessageBoxScript boxes({MR_Yes});
    dialogs.track = [](cPiste&, TNewTrackValues& v) {
        v.Tuning[5] = 38;
        return true;
    };
    Song().EditTrackProperties();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Pitch 43 stays pitch 43 wherever the fingering puts it.
    const cAccord& beat = BeatAt(1, 1);
    int pitches = 0;
    // Every sounding note's pitch is its string's tuning plus its fret.
    for (int s = 1; s <= 6; ++s)
        if (beat.Note(s)->Type == NoteNormal) {
            EXPECT_EQ(Track().Tuning[s - 1] + beat.Note(s)->Fret, 43);
            ++pitches;
        }
    // Beat 1 held only the G, so exactly one note must remain after the move.
    EXPECT_EQ(pitches, 1);
}

// --- text, markers, mix change ---

TEST_F(DialogCommandsTest, TextCommand)
{
    struct Case {
        const char* what;
        const char* stored;   // nullptr: the beat has no text
        bool ok;
        QString entered;
        const char* after;    // nullptr: no text afterwards
    };
    // Rows are independent, each starting on a fresh song; the third enters 60 characters and
    // keeps the first 50.
    const Case cases[] = {
        {"new text", nullptr, true, QStringLiteral("Verse"), "Verse"},
        {"emptied text removes it", "Chorus", true, QString(), nullptr},
        {"cut to 50", nullptr, true, QString(60, QLatin1Char('x')), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"cancel keeps it", "Chorus", false, QStringLiteral("Other"), "Chorus"},
    };
    for (const Case& c : cases) {
        Fresh();
        FillCell(1, 1, 2, {{{1, 0}}});
        PlaceCursor(1, 1, 1);
        if (c.stored) {
            BeatAt(1, 1).Texte = std::make_unique<cTexte>();
            BeatAt(1, 1).Texte->SetText(QString::fromLatin1(c.stored));
        }
        QString preset;
        dialogs.text = [&](QString& t) {
            preset = t;
            t = c.entered;
            return c.ok;
        };
        const int before = Snapshots();
        // EditText returns whether the dialog was confirmed.
        EXPECT_EQ(Song().EditText(), c.ok) << c.what;
        EXPECT_EQ(preset, QString::fromLatin1(c.stored ? c.stored : "")) << c.what;
        const cTexte* t = BeatAt(1, 1).Texte.get();
        if (c.after) {
            ASSERT_NE(t, nullptr) << c.what;
            EXPECT_EQ(t->Text, QString::fromLatin1(c.after)) << c.what;
        } else {
            EXPECT_EQ(t, nullptr) << c.what;
        }
        EXPECT_EQ(Snapshots() - before, 1) << c.what;   // also after Cancel
        EXPECT_EQ(Song().Modified, c.ok) << c.what;
    }
}

TEST_F(DialogCommandsTest, TextOnAnEmptyBeatDoesNothing)
{
    PlaceCursor(1, 1, 1);
    // No cell is filled in this test, so the cursor's beat is empty: no dialog opens, no step is
    // pushed and the command returns false.
    ASSERT_EQ(Song().Cursor.Beat->Status, BeatEmpty);
    const int before = Snapshots();
    EXPECT_FALSE(Song().EditText());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Snapshots(), before);
}

TEST_F(DialogCommandsTest, MarkerAddAndRename)
{
    EnsureBars(4);
    PlaceCursor(3, 1, 1);
    TMarkerValues preset;
    dialogs.marker = [&](TMarkerValues& v) {
        preset = v;
        v.Name = QStringLiteral("Solo");
        v.Colour = 0x00FF00;
        return true;
    };
    // A bar without a marker: the preset is not in edit mode, keeps the bar fixed at the cursor's
    // bar 3 and proposes "Marker 1" in colour 255.
    Song().AddMarkerCommand();
    EXPECT_FALSE(preset.Edit);
    EXPECT_FALSE(preset.BarEnabled);
    EXPECT_EQ(preset.Bar, 3);
    EXPECT_EQ(preset.Name, QStringLiteral("Marker 1"));
    EXPECT_EQ(preset.Colour, 255u);
    ASSERT_EQ(Song().MarkerCount, 1);
    EXPECT_EQ(Song().BarAt(3)->Marker->Name, QStringLiteral("Solo"));
    EXPECT_TRUE(rec.Has("MarkerMenus"));
    EXPECT_TRUE(rec.Has("GridHeader"));

    // On a bar that has one, the dialog edits it: the marker is renamed, not doubled.
    dialogs.marker = [&](TMarkerValues& v) {
        preset = v;
        v.Name = QString(120, QLatin1Char('m'));
        return true;
    };
    const int before = Snapshots();
    Song().AddMarkerCommand();
    EXPECT_TRUE(preset.Edit);
    EXPECT_EQ(preset.Name, QStringLiteral("Solo"));
    EXPECT_EQ(preset.Colour, 0x00FF00u);
    EXPECT_EQ(Song().MarkerCount, 1);
    // 120 characters entered; the stored name is cut to 100.
    EXPECT_EQ(Song().BarAt(3)->Marker->Name.size(), 100);
    EXPECT_EQ(Snapshots() - before, 1);

    // Cancel: no step, the menus are rebuilt all the same.
    rec.calls.clear();
    dialogs.marker = [](TMarkerValues&) { return false; };
    Song().AddMarkerCommand();
    EXPECT_EQ(Snapshots() - before, 1);
    EXPECT_TRUE(rec.Has("MarkerMenus"));
}

TEST_F(DialogCommandsTest, MarkersListEditsAreUndoStepsThatMarkTheSongModified)
{
    EnsureBars(6);
    // Adding from the markers list marks the song modified by itself.
    Song().ListAddMarker(2, QStringLiteral("Intro"), 255);
    Song().ListAddMarker(5, QStringLiteral("Solo"), 255);
    EXPECT_TRUE(Song().Modified);
    ASSERT_EQ(Song().MarkerCount, 2);

    struct Case {
        const char* what;
        int markerIndex;   // 1-based in bar order
        int toBar;         // 0: delete
        std::vector<std::pair<int, std::string>> after;   // bar, name in bar order
    };
    // Markers start on bars 2 (Intro) and 5 (Solo), indexed in bar order; a marker moved onto bar
    // 5 replaces Solo, leaving one, and a move to bar 1 puts it first in the list.
    const Case cases[] = {
        {"rename in place", 1, 2, {{2, "Verse"}, {5, "Solo"}}},
        {"move before the other", 2, 1, {{1, "Verse"}, {2, "Intro"}}},
        {"move onto a bar that has one", 1, 5, {{5, "Verse"}}},
        {"delete", 1, 0, {{5, "Solo"}}},
    };
    for (const Case& c : cases) {
        // Each row rebuilds both markers, clears Modified and resets the history to one snapshot,
        // so it sees only its own edit.
        Song().DeleteAllMarkers();
        Song().SetBarMarker(2, QStringLiteral("Intro"), 255);
        Song().SetBarMarker(5, QStringLiteral("Solo"), 255);
        Song().Modified = false;
        History().Clear();
        History().PushSnapshot(true);
        const int before = Snapshots();
        cMarker* m = Song().MarkerAt(c.markerIndex);
        if (c.toBar)
            Song().ListEditMarker(m, c.toBar, QStringLiteral("Verse"), 0xFF);
        else
            Song().ListDeleteMarker(m);
        std::vector<std::pair<int, std::string>> got;
        for (const cMarker* k = Song().FirstMarker; k; k = k->Next)
            got.push_back({k->Bar->Number, k->Name.toStdString()});
        EXPECT_EQ(got, c.after) << c.what;
        EXPECT_EQ(Song().MarkerCount, int(c.after.size())) << c.what;
        EXPECT_TRUE(Song().Modified) << c.what;
        EXPECT_EQ(Snapshots() - before, 1) << c.what;
    }
}

TEST_F(DialogCommandsTest, MixChangeReplacesOrRemovesTheBeatsChange)
{
    FillCell(1, 1, 2, {{{1, 0}}});
    PlaceCursor(1, 1, 1);
    // The beat starts with a change setting volume 3.
    BeatAt(1, 1).MixEvent = std::make_unique<cTableMixEvent>();
    BeatAt(1, 1).MixEvent->Values[cTableMixEvent::Volume] = 3;
    struct Case {
        const char* what;
        bool ok;
        bool build;
        bool expectChange;
        int volume;
    };
    // Rows run in order on the same beat with no Fresh: Cancel keeps volume 3 although the script
    // built a change, OK then replaces it with 12, and the last OK removes it.
    const Case cases[] = {
        {"cancel keeps", false, true, true, 3},
        {"OK replaces", true, true, true, 12},
        {"OK with nothing ticked removes", true, false, false, 0},
    };
    for (const Case& c : cases) {
        dialogs.mix = [&](cPartition&, std::unique_ptr<cTableMixEvent>& built) {
            // When build is false the script leaves built as the command gave it, and OK must then
            // remove the beat's change.
            if (c.build) {
                built = std::make_unique<cTableMixEvent>();
                built->Values[cTableMixEvent::Volume] = 12;
                built->Transitions[cTableMixEvent::Volume] = 4;
                built->AllTracks[cTableMixEvent::Volume] = true;
                built->Tempo = 90;
            }
            return c.ok;
        };
        const int before = Snapshots();
        Song().EditMixTableChange();
        const cTableMixEvent* mix = BeatAt(1, 1).MixEvent.get();
        EXPECT_EQ(mix != nullptr, c.expectChange) << c.what;
        if (mix) {
            EXPECT_EQ(mix->Values[cTableMixEvent::Volume], c.volume) << c.what;
        }
        // Only OK pushes a step; Cancel leaves the history as it was.
        EXPECT_EQ(Snapshots() - before, c.ok ? 1 : 0) << c.what;
    }
}

} // namespace
