// The song grid: new-song defaults, insertion and deletion of bars and tracks, markers,
// resets, the limits of the grid, the deep copy, and random edit sequences checked against
// every structural rule.
#include <gtest/gtest.h>

#include <random>

#include "ModelTestUtil.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"
#include "tests/common/ServiceGuard.h"

using namespace modeltest;

namespace {

// Each override logs a short tag, so a test compares the exact order of calls as a string list.
// SetWindowTitle only stores the text and logs nothing, so title changes never show up in calls.
struct RecordingMainWindow : NullMainWindowServices {
    QStringList calls;
    QString statusTitle;
    QString windowTitle;
    bool saveEnabled = false;
    void SetSaveEnabled(bool e) override { saveEnabled = e; calls << QStringLiteral("Save%1").arg(e); }
    void SetStatusTitle(const QString& t) override { statusTitle = t; calls << QStringLiteral("Status"); }
    void SetWindowTitle(const QString& t) override { windowTitle = t; }
    void SetTempoCaption(const QString& c) override { calls << QStringLiteral("Tempo:") + c; }
    void UpdateActionStates() override { calls << QStringLiteral("Actions"); }
};

// SetPendingBar also keeps the cell it was given, so a test can compare it with the cell it
// expects from the song.
struct RecordingView : NullScoreViewServices {
    QStringList calls;
    cMesurePiste* pending = nullptr;
    void Reset() override { calls << QStringLiteral("Reset"); }
    void CountVisibleTracks() override { calls << QStringLiteral("Count"); }
    void Paint() override { calls << QStringLiteral("Paint"); }
    void SetPendingBar(cMesurePiste* c) override { pending = c; calls << QStringLiteral("Pending"); }
    void TrackChanged(cPiste*) override { calls << QStringLiteral("TrackChanged"); }
};

// Playing reports whatever the test sets. CurrentTempo returns 120 here, and MixTableFill is the
// only call logged.
struct RecordingMidi : NullMidiServices {
    QStringList calls;
    bool playing = false;
    bool Playing() const override { return playing; }
    void MixTableFill() override { calls << QStringLiteral("MixFill"); }
    int CurrentTempo() const override { return 120; }
};

// A message table with a known track word, put back after the test.
class KnownTexts {
public:
    // The global table is copied before it is overwritten, so the destructor can put back whatever
    // the test run had loaded.
    KnownTexts() : saved(MessageTable)
    {
        // Entries are key=value pairs. New-track names are expected to be the value of the first
        // entry, a space and the track's position, as in "Piste 1".
        MessageTable = {QStringLiteral("Gene-Piste=Piste"), QStringLiteral("Fichier-SansNom=Sans nom")};
    }
    ~KnownTexts() { MessageTable = saved; }
private:
    QStringList saved;
};

// The song is not put into CurrentSong. The notification test shows that such a song tells neither
// the window nor the view.
std::unique_ptr<cPartition> NewSong()
{
    auto song = std::make_unique<cPartition>();
    song->InitNewSong();
    return song;
}

// A new song made as the current song (the one on screen), the one there before put back when
// the object goes.
struct CurrentNewSong {
    // CurrentSong is emptied by the move and then given the new song before InitNewSong runs. That
    // is the case where the window, view and MIDI are told about the new song.
    CurrentNewSong()
        : saved(std::move(CurrentSong))
    {
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
    }
    // Moves the earlier song back, which may be null. The new song is destroyed by this
    // assignment.
    ~CurrentNewSong() { CurrentSong = std::move(saved); }
    // Reads CurrentSong on each use rather than holding a pointer, so it always reaches whatever
    // song is current now.
    cPartition* operator->() const { return CurrentSong.get(); }
    std::unique_ptr<cPartition> saved;
};

} // namespace

TEST(NewSong, HasTheDefaultGrid)
{
    KnownTexts texts;
    auto song = NewSong();
    // ASSERT stops the test if a structural rule is broken, so the field checks below never walk a
    // malformed grid.
    ASSERT_EQ(GridProblems(*song), "");
    ASSERT_EQ(song->BarCount, 1);
    ASSERT_EQ(song->TrackCount, 1);
    const cMesure& bar = *song->FirstBar;
    EXPECT_EQ(bar.Numerator, 4);
    EXPECT_EQ(bar.Denominator, 4);
    // 4/4 with a quarter at 480 ticks (see the beat's Ticks below) gives 4 × 480 = 1920.
    EXPECT_EQ(bar.Duration, 1920.0);
    EXPECT_EQ(bar.Key, 0);
    EXPECT_EQ(bar.Marker, nullptr);
    EXPECT_EQ(bar.Redraw, 1);
    EXPECT_EQ(bar.LineNo, 1);

    const cPiste& track = *song->FirstTrack;
    EXPECT_EQ(track.Name, QStringLiteral("Piste 1"));
    EXPECT_FALSE(track.Percussion);
    EXPECT_EQ(track.StringCount, 6);
    // Seven slots for at most seven strings. The slot past the sixth string holds -1, as the
    // unused slots do in RichSong's four-string tuning.
    EXPECT_EQ(track.Tuning, (std::array<int32_t, 7>{64, 59, 55, 50, 45, 40, -1}));
    EXPECT_EQ(track.Port, 1);
    EXPECT_EQ(track.Channel, 1);
    EXPECT_EQ(track.EffectsChannel, 2);
    EXPECT_EQ(track.FretCount, 24);
    EXPECT_EQ(track.Capo, 0);
    EXPECT_EQ(track.Colour, 255u);
    EXPECT_TRUE(track.ShownInMultitrack);
    EXPECT_FALSE(track.Solo || track.Mute || track.TwelveString || track.Banjo);

    // CellAt takes the bar number first and the track number second, both 1-based.
    const cMesurePiste& cell = *song->CellAt(1, 1);
    ASSERT_EQ(cell.BeatCount, 1);
    const cAccord& beat = *cell.FirstBeat;
    EXPECT_EQ(beat.Status, BeatEmpty);
    EXPECT_EQ(beat.Duration, DurQuarter);
    EXPECT_EQ(beat.Tuplet, 1);
    EXPECT_EQ(beat.Ticks, 480.0);
    // NoteCount follows the track's StringCount. Every slot exists even on an empty beat, typed
    // NoteNone and carrying its own string number.
    ASSERT_EQ(beat.NoteCount, 6);
    for (int s = 1; s <= 6; ++s) {
        const cNote& n = *beat.Note(s);
        EXPECT_EQ(n.Type, NoteNone);
        EXPECT_EQ(n.String, s);
        EXPECT_EQ(n.Dynamic, 6);
        EXPECT_EQ(n.LeftFinger, -1);
        EXPECT_EQ(n.Ticks, 480.0);
        EXPECT_FALSE(n.Effects);
    }
    EXPECT_FALSE(beat.Diagramme || beat.Texte || beat.Effets || beat.MixEvent);
    EXPECT_FALSE(cell.Full);
    // Total is the sum of the beat ticks: one quarter gives 480 of the bar's 1920, so the cell is
    // not Full.
    EXPECT_EQ(cell.Total, 480.0);
}

TEST(NewSong, HasTheDefaultSongSettingsAndCursor)
{
    auto song = NewSong();
    EXPECT_EQ(song->Tempo, 120);
    EXPECT_EQ(song->Key, 0);
    EXPECT_TRUE(song->Modified);
    EXPECT_TRUE(song->Pristine);
    EXPECT_FALSE(song->ModifiedSinceOpening);
    EXPECT_TRUE(song->Path.isEmpty());
    // All 4 ports × 16 channels are checked. Only channel 10 differs in instrument, on every port.
    for (int port = 1; port <= 4; ++port) {
        for (int ch = 1; ch <= 16; ++ch) {
            const TCanalMidi& c = song->Canal(port, ch);
            EXPECT_EQ(c.Instrument, ch == 10 ? 0 : 24) << port << "/" << ch;
            EXPECT_EQ(c.Volume, 13);
            EXPECT_EQ(c.Balance, 8);
            EXPECT_EQ(c.Chorus + c.Reverb + c.Phaser + c.Tremolo, 0);
        }
    }
    EXPECT_EQ(song->Cursor.BarNo, 1);
    EXPECT_EQ(song->Cursor.TrackNo, 1);
    EXPECT_EQ(song->Cursor.BeatNo, 1);
    EXPECT_EQ(song->Cursor.StringNo, 1);
    // The cursor keeps both numbers and pointers. The pointers must be the cell, beat and note
    // that those numbers name.
    EXPECT_EQ(song->Cursor.Cell, song->CellAt(1, 1));
    EXPECT_EQ(song->Cursor.Beat, song->CellAt(1, 1)->FirstBeat);
    EXPECT_EQ(song->Cursor.Note, song->CellAt(1, 1)->FirstBeat->Note(1));
}

TEST(NewSong, TellsTheWindowAndViewOnlyForTheCurrentSong)
{
    RecordingMainWindow window;
    RecordingView view;
    RecordingMidi midi;
    // The guards are declared before the song, so C++ destroys them after it. The recorders
    // therefore stay installed while CurrentNewSong's destructor runs.
    MainWindowGuard g1(&window);
    ScoreViewGuard g2(&view);
    MidiGuard g3(&midi);

    CurrentNewSong song;
    EXPECT_TRUE(window.saveEnabled);
    EXPECT_EQ(window.statusTitle, QStringLiteral(" "));
    // A current song's InitNewSong resets the view, counts tracks, paints, and then hands over the
    // first cell, in this order.
    EXPECT_EQ(view.calls, (QStringList{"Reset", "Count", "Paint", "Pending"}));
    EXPECT_EQ(window.calls.count(QStringLiteral("Actions")), 1);
    EXPECT_EQ(view.pending, song->CellAt(1, 1));
    EXPECT_EQ(midi.calls, QStringList{"MixFill"});

    window.calls.clear();
    view.calls.clear();
    // The global clipboard song is initialised the same way, but it must not notify anything since
    // it is not the current song.
    ClipboardSong = std::make_unique<cPartition>();
    ClipboardSong->InitNewSong();
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_TRUE(view.calls.isEmpty());
    EXPECT_EQ(GridProblems(*ClipboardSong), "");
    // Cleared so the global clipboard does not carry this song into later tests.
    ClipboardSong.reset();

    // Nor a song a file is being read into, before it replaces the current one: the window
    // keeps the title and Save button of the song it shows.
    window.saveEnabled = false;
    window.statusTitle = QStringLiteral("Shown");
    auto reading = NewSong();
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_TRUE(view.calls.isEmpty());
    // midi.calls was never cleared, so the single MixFill is still the one from the current song.
    // The song read here adds none.
    EXPECT_TRUE(midi.calls == QStringList{"MixFill"});
    EXPECT_FALSE(window.saveEnabled);
    EXPECT_EQ(window.statusTitle, QStringLiteral("Shown"));
    EXPECT_EQ(GridProblems(*reading), "");
}

TEST(NewSong, TakesTheDefaultInformationWithoutTitleAndLyrics)
{
    RecordingMainWindow window;
    MainWindowGuard guard(&window);
    // Config is replaced by hand and restored at the end. The test uses only EXPECT, so the
    // restore always runs.
    auto savedConfig = std::move(Config);
    Config = std::make_unique<cConfig>();
    Config->DefaultSongInfo = std::make_unique<cInformations>();
    cInformations& defaults = *Config->DefaultSongInfo;
    defaults.Title = QStringLiteral("Default title");
    defaults.SubTitle = QStringLiteral("Sub");
    defaults.Artist = QStringLiteral("The Band");
    defaults.Copyright = QStringLiteral("(c)");
    defaults.Notice = QStringList{"a", "b"};
    defaults.TripletFeel = true;
    defaults.LyricsTrack = 2;
    defaults.LyricsStartBar[0] = 7;
    defaults.LyricsLines[0] = QStringLiteral("la la");

    CurrentNewSong song;
    // Everything is taken from DefaultSongInfo except the title, subtitle, lyrics track, lyrics
    // start bars (back to 1) and lyrics lines.
    const cInformations& info = *song->Informations;
    EXPECT_TRUE(info.Title.isEmpty());
    EXPECT_TRUE(info.SubTitle.isEmpty());
    EXPECT_EQ(info.Artist, QStringLiteral("The Band"));
    EXPECT_EQ(info.Copyright, QStringLiteral("(c)"));
    EXPECT_EQ(info.Notice, (QStringList{"a", "b"}));
    EXPECT_TRUE(info.TripletFeel);
    EXPECT_EQ(info.LyricsTrack, 0);
    EXPECT_EQ(info.LyricsStartBar, (std::array<int32_t, 5>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(info.LyricsLines[0].isEmpty());
    // The title is empty, so the status shows " - " followed by the artist.
    EXPECT_EQ(window.statusTitle, QStringLiteral(" - The Band"));

    Config = std::move(savedConfig);
}

TEST(Grid, InsertingABarBeforeTheFirstMakesItFirstAndGivesEveryTrackACell)
{
    auto song = NewSong();
    song->InsertTrackAfter(song->FirstTrack);
    // A second track is reset so that both tracks must receive a cell in the new bar.
    song->ResetTrack(song->LastTrack(), false);
    cMesure* oldFirst = song->FirstBar;
    // The new bar's cells have no beats until a caller resets or fills them.
    cMesure* bar = song->InsertBarBefore(oldFirst);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(song->FirstBar, bar);
    // Numbers are updated at once: the new bar becomes 1 and the old first bar moves to 2.
    EXPECT_EQ(bar->Number, 1);
    EXPECT_EQ(oldFirst->Number, 2);
    // The first cell of every track now belongs to the new bar, so each track's cell chain was
    // extended at its head.
    EXPECT_EQ(song->FirstTrack->FirstCell->Mesure, bar);
    EXPECT_EQ(song->LastTrack()->FirstCell->Mesure, bar);
    EXPECT_EQ(bar->FirstCell->BeatCount, 0);   // callers reset or fill the new cells
    EXPECT_EQ(GridProblems(*song), "");
}

TEST(Grid, ResetBarTakesThePreviousBarsSignatureAndKey)
{
    auto song = NewSong();
    song->FirstBar->Numerator = 3;
    song->FirstBar->Denominator = 8;
    song->FirstBar->Key = -2;
    song->FirstBar->Minor = 1;
    cMesure* bar = song->InsertBarAfter(song->FirstBar);
    bar->RepeatStart = true;
    bar->RepeatClose = 2;
    // ResetBarHeader copies the signature, key and mode from the bar before it.
    song->ResetBarHeader(bar);
    EXPECT_EQ(bar->Numerator, 3);
    EXPECT_EQ(bar->Denominator, 8);
    EXPECT_EQ(bar->Key, -2);
    EXPECT_EQ(bar->Minor, 1);
    // 3/8 uses eighths of 240 ticks (half of a 480-tick quarter), so 3 × 240 = 720.
    EXPECT_EQ(bar->Duration, 720.0);
    // Repeat marks are cleared rather than inherited. Each cell also gets one empty beat with a
    // note per string.
    EXPECT_FALSE(bar->RepeatStart);
    EXPECT_EQ(bar->RepeatClose, 0);
    ASSERT_EQ(bar->FirstCell->BeatCount, 1);
    EXPECT_EQ(bar->FirstCell->FirstBeat->NoteCount, 6);
}

TEST(Grid, ResetTrackNamesByPositionAndCanKeepSettings)
{
    KnownTexts texts;
    auto song = NewSong();
    cPiste* second = song->InsertTrackAfter(song->FirstTrack);
    // keep=false renames the track by its position and leaves the channel unset.
    song->ResetTrack(second, false);
    EXPECT_EQ(second->Name, QStringLiteral("Piste 2"));
    EXPECT_EQ(second->Channel, 0);   // channels are chosen by the caller
    second->Name = QStringLiteral("Bass");
    second->StringCount = 4;
    second->Mute = true;
    second->ShownInMultitrack = false;
    // keep=true keeps the name and string count, but still clears Mute and shows the track in the
    // multitrack view again.
    song->ResetTrack(second, true);
    EXPECT_EQ(second->Name, QStringLiteral("Bass"));
    EXPECT_EQ(second->StringCount, 4);
    EXPECT_FALSE(second->Mute);
    EXPECT_TRUE(second->ShownInMultitrack);
    // The reset cell's beat follows the kept StringCount, so it has 4 notes, not 6.
    EXPECT_EQ(song->CellAt(1, 2)->FirstBeat->NoteCount, 4);
}

TEST(Grid, DeletingABarFreesItsMarkerAndRelinksTheTracks)
{
    auto song = NewSong();
    cMesure* second = song->InsertBarAfter(song->FirstBar);
    song->InsertBarAfter(second);
    auto marker = std::make_unique<cMarker>();
    marker->Bar = second;
    marker->Name = QStringLiteral("Verse");
    // AddMarker takes ownership and links the marker to bar 2.
    song->AddMarker(std::move(marker));
    ASSERT_EQ(song->MarkerCount, 1);
    // Deleting the bar also removes and frees its marker, so the count and chain head drop back to
    // empty.
    song->DeleteBar(second);
    EXPECT_EQ(song->BarCount, 2);
    EXPECT_EQ(song->MarkerCount, 0);
    EXPECT_EQ(song->FirstMarker, nullptr);
    EXPECT_EQ(GridProblems(*song), "");
    // A null bar is ignored.
    song->DeleteBar(nullptr);   // nothing
    EXPECT_EQ(song->BarCount, 2);
}

TEST(Grid, DeletingTheOnlyMarkerEmptiesTheChain)
{
    auto song = NewSong();
    auto marker = std::make_unique<cMarker>();
    marker->Bar = song->FirstBar;
    cMarker* m = song->AddMarker(std::move(marker));
    ASSERT_EQ(song->FirstBar->Marker, m);
    // Removing the only marker clears both the chain head and the bar's back pointer.
    song->DeleteMarker(m);
    EXPECT_EQ(song->FirstMarker, nullptr);
    EXPECT_EQ(song->FirstBar->Marker, nullptr);
    EXPECT_EQ(song->MarkerCount, 0);
}

TEST(Grid, MarkersAreChainedInBarOrderWhateverTheOrderOfAdding)
{
    auto song = NewSong();
    // Five bars are appended and reset, giving six bars that each have a beat in every cell.
    for (int i = 0; i < 5; ++i)
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
    // Markers are added out of bar order. The chain must still come out sorted by bar.
    for (int barNo : {4, 2, 6, 1}) {
        auto m = std::make_unique<cMarker>();
        m->Bar = song->BarAt(barNo);
        m->Name = QString::number(barNo);
        song->AddMarker(std::move(m));
    }
    QStringList order;
    for (const cMarker* m = song->FirstMarker; m; m = m->Next)
        order << m->Name;
    EXPECT_EQ(order, (QStringList{"1", "2", "4", "6"}));
    EXPECT_EQ(GridProblems(*song), "");

    // A second marker on a bar replaces the first one instead of leaving two in the chain.
    auto again = std::make_unique<cMarker>();
    again->Bar = song->BarAt(2);
    again->Name = QStringLiteral("2b");
    song->AddMarker(std::move(again));
    // The count stays at 4 because the new marker takes the old one's place on bar 2.
    EXPECT_EQ(song->MarkerCount, 4);
    EXPECT_EQ(song->BarAt(2)->Marker->Name, QStringLiteral("2b"));
    EXPECT_EQ(GridProblems(*song), "");

    // A marker whose bar is not in the song is refused.
    cPartition other;
    other.InitNewSong();
    auto foreign = std::make_unique<cMarker>();
    foreign->Bar = other.FirstBar;
    // AddMarker checks that the bar belongs to this song before linking anything, so the other
    // song's bar keeps no marker.
    EXPECT_EQ(song->AddMarker(std::move(foreign)), nullptr);
    EXPECT_EQ(other.FirstBar->Marker, nullptr);
    EXPECT_EQ(song->AddMarker(nullptr), nullptr);

    song->DeleteAllMarkers();
    EXPECT_EQ(song->MarkerCount, 0);
    EXPECT_EQ(GridProblems(*song), "");
}

TEST(Grid, ResettingABarWithAMarkerKeepsTheChainConsistent)
{
    auto song = NewSong();
    cMesure* bar = song->InsertBarAfter(song->FirstBar);
    auto m = std::make_unique<cMarker>();
    m->Bar = bar;
    song->AddMarker(std::move(m));
    // Resetting the header drops the bar's marker. Since it was the only one, the chain becomes
    // empty too.
    song->ResetBarHeader(bar);
    EXPECT_EQ(bar->Marker, nullptr);
    EXPECT_EQ(song->FirstMarker, nullptr);
    EXPECT_EQ(GridProblems(*song), "");
}

TEST(Grid, RebuildMarkerListRelinksFromTheBars)
{
    auto song = NewSong();
    for (int i = 0; i < 3; ++i)
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
    // CreateBarMarker returns the new marker, so the caller names it directly. Markers are created
    // in the order 3, 1, 2.
    song->CreateBarMarker(song->BarAt(3))->Name = QStringLiteral("c");
    song->CreateBarMarker(song->BarAt(1))->Name = QStringLiteral("a");
    cMarker* replaced = song->CreateBarMarker(song->BarAt(2));
    replaced->Name = QStringLiteral("old");
    song->CreateBarMarker(song->BarAt(2))->Name = QStringLiteral("b");   // replaces "old"
    // The rebuilt chain must come out in bar order with one marker per bar, with "old" already
    // gone.
    song->RebuildMarkerList();
    QStringList order;
    for (const cMarker* m = song->FirstMarker; m; m = m->Next)
        order << m->Name;
    EXPECT_EQ(order, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(song->MarkerCount, 3);
    EXPECT_EQ(GridProblems(*song), "");
}

TEST(GridLimits, TheBarAndTrackLimitsRefuseWithoutChangingAnything)
{
    cPartition song;
    song.InitNewSong();
    // BulkBuild stays on while the song is filled to MaxBars. The grid is checked only after
    // BulkBuild is off and ReindexBars has run.
    song.BulkBuild = true;
    while (song.BarCount < cPartition::MaxBars)
        ASSERT_NE(song.InsertBarAfter(song.LastBar()), nullptr);
    song.BulkBuild = false;
    song.ReindexBars();
    ASSERT_EQ(GridProblems(song), "");
    cMesure* first = song.FirstBar;
    cMesure* last = song.LastBar();
    // At MaxBars, inserting at the start, at the end or in the middle returns null. Counts, ends
    // and each track's cell count stay unchanged.
    EXPECT_EQ(song.InsertBarBefore(first), nullptr);
    EXPECT_EQ(song.InsertBarAfter(last), nullptr);
    EXPECT_EQ(song.InsertBarAfter(song.BarAt(500)), nullptr);
    EXPECT_EQ(song.BarCount, cPartition::MaxBars);
    EXPECT_EQ(song.FirstBar, first);
    EXPECT_EQ(song.LastBar(), last);
    EXPECT_EQ(song.FirstTrack->CellCount(), cPartition::MaxBars);
    EXPECT_EQ(GridProblems(song), "");
    // Making room lets one more in.
    song.DeleteBar(song.BarAt(10));
    EXPECT_NE(song.InsertBarAfter(song.LastBar()), nullptr);
    EXPECT_EQ(GridProblems(song), "");

    cPartition tracks;
    tracks.InitNewSong();
    // The same limit holds for tracks: each bar's CellCount always equals TrackCount.
    while (tracks.TrackCount < cPartition::MaxTracks)
        ASSERT_NE(tracks.InsertTrackAfter(tracks.LastTrack()), nullptr);
    EXPECT_EQ(tracks.InsertTrackBefore(tracks.FirstTrack), nullptr);
    EXPECT_EQ(tracks.InsertTrackAfter(tracks.LastTrack()), nullptr);
    EXPECT_EQ(tracks.TrackCount, cPartition::MaxTracks);
    EXPECT_EQ(tracks.FirstBar->CellCount(), cPartition::MaxTracks);
    EXPECT_EQ(GridProblems(tracks), "");
}

TEST(GridLimits, AnchorsThatAreNotInTheSongAreRefused)
{
    auto song = NewSong();
    auto other = NewSong();
    EXPECT_EQ(song->InsertBarAfter(other->FirstBar), nullptr);
    EXPECT_EQ(song->InsertTrackBefore(other->FirstTrack), nullptr);
    // Only an empty chain accepts a null anchor.
    EXPECT_EQ(song->InsertBarBefore(nullptr), nullptr);    // only an empty chain takes nullptr
    EXPECT_EQ(song->InsertTrackAfter(nullptr), nullptr);
    // Deleting another song's track or bar is ignored, and both songs stay consistent.
    song->DeleteTrack(other->FirstTrack);
    song->DeleteBar(other->FirstBar);
    EXPECT_EQ(song->BarCount, 1);
    EXPECT_EQ(song->TrackCount, 1);
    EXPECT_EQ(GridProblems(*song), "");
    EXPECT_EQ(GridProblems(*other), "");
}

namespace {

// A song with content in every kind of attachment, across two tracks and three bars.
std::unique_ptr<cPartition> RichSong()
{
    auto song = NewSong();
    cPiste* bass = song->InsertTrackAfter(song->FirstTrack);
    song->ResetTrack(bass, false);
    bass->StringCount = 4;
    bass->Tuning = {43, 38, 33, 28, -1, -1, -1};
    // As in the random test, StringCount is set first and SetStringCount receives the former count
    // (6 from ResetTrack). The notes are then adapted from that count to the new one.
    bass->SetStringCount(6);
    bass->Name = QStringLiteral("Bass");
    for (int i = 0; i < 2; ++i)
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
    song->BarAt(2)->RepeatStart = true;
    song->BarAt(3)->RepeatClose = 2;
    song->BarAt(3)->AlternateEnding = 1;
    song->BarAt(2)->PosX = 12.5;
    song->CreateBarMarker(song->BarAt(2))->Name = QStringLiteral("Chorus");
    song->BarAt(2)->Marker->Colour = 0xFF00;
    // The chain is relinked after the marker is created, so FirstMarker points at the bar-2
    // marker.
    song->RebuildMarkerList();

    cMesurePiste& cell = *song->CellAt(2, 1);
    cAccord& a = *cell.FirstBeat;
    PutNote(a, 1, 3);
    cNote& bent = PutNote(a, 2, 5);
    // EnsureEffects gives the note its effects record, and the bend, grace note and let-ring are
    // hung on it. The copy must duplicate each of them.
    bent.EnsureEffects().Bend = std::make_unique<cEffet_Bend>();
    bent.Effects->Bend->Type = 1;
    bent.Effects->Bend->Points = {{0, 0, 0}, {30, 100, 1}, {60, 100, 0}};
    bent.Effects->GraceNote = std::make_unique<cEffet_Appogiature>();
    bent.Effects->GraceNote->Fret = 4;
    bent.Effects->LetRing = true;
    a.Diagramme = std::make_unique<cDiagramme>();
    a.Diagramme->Record.Name = QStringLiteral("Am");
    a.Texte = std::make_unique<cTexte>();
    a.Texte->SetText(QStringLiteral("intro"));
    a.Effets = std::make_unique<cEffets_Accord>();
    a.Effets->TremoloBar = MakeLegacyTremoloBar(100);
    a.Effets->StrokeDown = 3;
    a.MixEvent = std::make_unique<cTableMixEvent>();
    a.MixEvent->Tempo = 90;
    a.SetLyricsSyllable(2, QStringLiteral("la"));
    // A second beat goes into the same cell, and string 6 gets a dead note.
    cAccord& b = AppendBeat(cell, DurEighth);
    PutNote(b, 6, 0, NoteDead);
    cell.CheckDuration();
    song->Informations->Title = QStringLiteral("Song");
    song->Informations->Notice = QStringList{"one", "two"};
    song->Tempo = 96;
    song->Canal(2, 3).Reverb = 7;
    // Only the cursor numbers are set, not its pointers. The copy test expects the pointers to be
    // left for the caller to rebuild.
    song->Cursor.BarNo = 2;
    song->Cursor.StringNo = 3;
    return song;
}

} // namespace

TEST(DeepCopy, CopiesEverythingAndSharesNothing)
{
    auto source = RichSong();
    ASSERT_EQ(GridProblems(*source), "");
    auto target = NewSong();
    // CopySong takes the source first and the target second.
    cPartition::CopySong(*source, *target);
    ASSERT_EQ(GridProblems(*target), "");
    // An empty SongDifference means every field that function compares is equal.
    EXPECT_EQ(SongDifference(*source, *target), "");
    EXPECT_FALSE(target->Busy);
    EXPECT_FALSE(target->BulkBuild);
    ASSERT_NE(target->FirstMarker, nullptr);
    // The copied marker must point at the target's own bar 2, and must be a new object.
    EXPECT_EQ(target->FirstMarker->Bar, target->BarAt(2));
    EXPECT_NE(target->FirstMarker, source->FirstMarker);

    // Editing the copy leaves the source as it was.
    auto pristine = RichSong();
    cAccord& a = *target->CellAt(2, 1)->FirstBeat;
    // Each edit below reaches a different owned object. If the copy shared any of them with the
    // source, the source would differ from the reference.
    a.Note(2)->Effects->Bend->Points[1].Value = 200;
    a.Note(2)->Effects->GraceNote->Fret = 9;
    a.Diagramme->Record.Frets[0] = 5;
    a.Texte->SetText(QStringLiteral("changed"));
    a.Effets->TremoloBar->Points.clear();
    a.MixEvent->Tempo = 200;
    a.SetLyricsSyllable(2, QStringLiteral("lo"));
    a.Note(1)->Fret = 12;
    target->FirstMarker->Name = QStringLiteral("Renamed");
    target->BarAt(2)->Marker->Colour = 1;
    // Structural edits on the target must not change the source's chains either.
    target->DeleteBar(target->BarAt(1));
    target->DeleteTrack(target->LastTrack());
    target->Informations->Notice.clear();
    EXPECT_EQ(SongDifference(*source, *pristine), "");
    EXPECT_EQ(GridProblems(*source), "");
}

TEST(DeepCopy, ReplacesWhatTheTargetHeldAndSkipsFileState)
{
    auto source = RichSong();
    auto target = RichSong();
    // The target gets five extra tracks and an extra marker on bar 3. The copy must remove all of
    // them.
    for (int i = 0; i < 5; ++i)
        target->InsertTrackAfter(target->LastTrack());
    target->CreateBarMarker(target->BarAt(3));
    target->RebuildMarkerList();
    // File state is set before the copy. Afterwards Path, Modified and EditCounter keep the
    // target's values, even though the source is Modified.
    target->Path = QStringLiteral("/tmp/x.lb4");
    target->Modified = false;
    target->EditCounter = 4;
    source->Modified = true;
    cPartition::CopySong(*source, *target);
    EXPECT_EQ(SongDifference(*source, *target), "");
    EXPECT_EQ(GridProblems(*target), "");
    EXPECT_EQ(target->Path, QStringLiteral("/tmp/x.lb4"));
    EXPECT_FALSE(target->Modified);
    EXPECT_EQ(target->EditCounter, 4);
    EXPECT_EQ(target->Cursor.Cell, nullptr);   // rebuilt from the numbers by the caller
}

TEST(DeepCopy, ATargetWithMoreContentEndsUpLikeAFreshCopy)
{
    auto source = RichSong();
    auto target = RichSong();
    // More bars, more beats, attachments, lyrics and view values the source does not have.
    for (int i = 0; i < 4; ++i)
        target->ResetBarHeader(target->InsertBarAfter(target->LastBar()));
    cMesurePiste& busy = *target->CellAt(1, 1);
    for (int i = 0; i < 9; ++i) {
        cAccord& b = AppendBeat(busy, DurSixteenth);
        PutNote(b, 3, i).EnsureEffects().Vibrato = true;
        b.Texte = std::make_unique<cTexte>();
        b.SetLyricsSyllable(1, QStringLiteral("x"));
        b.LayoutX = 99;
        b.EnsureStaff().Count = 3;
    }
    cAccord& first = *target->CellAt(2, 1)->FirstBeat;
    first.LayoutX = 7;
    first.PrintX = 3.5;
    first.InTuplet = true;
    first.EnsureStaff().Count = 2;
    target->CellAt(3, 2)->NoRenumbering = true;
    target->LastTrack()->PrintHeight = 12;

    // A default-constructed song without InitNewSong serves as a second reference target.
    cPartition fresh;
    cPartition::CopySong(*source, fresh);
    cPartition::CopySong(*source, *target);
    EXPECT_EQ(GridProblems(*target), "");
    EXPECT_EQ(SongDifference(*source, *target), "");
    // The reused target must match both the source and a copy made into an untouched song.
    EXPECT_EQ(SongDifference(fresh, *target), "");
    for (int i = 1; i <= target->BarCount; ++i)
        for (int j = 1; j <= target->TrackCount; ++j) {
            const cMesurePiste& c = *target->CellAt(i, j);
            EXPECT_FALSE(c.NoRenumbering);
            for (const cAccord* b = c.FirstBeat; b; b = b->Next) {
                EXPECT_EQ(b->LayoutX, 0);
                EXPECT_EQ(b->PrintX, 0.0);
                EXPECT_FALSE(b->InTuplet);
                EXPECT_EQ(b->StaffNoteCount(), 0);
                // Note slots past NoteCount, up to MaxStrings, must hold no leftover Effects from
                // the nine removed beats.
                for (int s = b->NoteCount + 1; s <= cAccord::MaxStrings; ++s)
                    EXPECT_FALSE(b->Notes[s - 1].Effects);
            }
        }
    EXPECT_EQ(target->LastTrack()->PrintHeight, 0.0);
    // Copying back and forth between songs of different shapes keeps both intact.
    auto small = NewSong();
    // Copying a one-bar, one-track song into the large target and then back tests shrinking and
    // growing the same target.
    cPartition::CopySong(*small, *target);
    EXPECT_EQ(SongDifference(*small, *target), "");
    EXPECT_EQ(GridProblems(*target), "");
    cPartition::CopySong(*source, *target);
    EXPECT_EQ(SongDifference(*source, *target), "");
}

TEST(DeepCopy, CopyBarContentCopiesSignatureAndCells)
{
    auto song = RichSong();
    song->BarAt(2)->Numerator = 6;
    song->BarAt(2)->Denominator = 8;
    // After the signature changes, the duration is recomputed: six eighths × 240 = 1440.
    song->BarAt(2)->ComputeDuration();
    // CopyBarContent takes the source bar first. Bar 1 receives bar 2's signature and cells.
    song->CopyBarContent(*song->BarAt(2), *song->BarAt(1));
    EXPECT_EQ(song->BarAt(1)->Numerator, 6);
    EXPECT_EQ(song->BarAt(1)->Duration, 1440.0);
    // Bar 1's cell now has the same two beats as bar 2's.
    EXPECT_TRUE(SameBeat(*song->CellAt(1, 1)->FirstBeat, *song->CellAt(2, 1)->FirstBeat));
    EXPECT_EQ(song->CellAt(1, 1)->BeatCount, 2);
    // The marker of bar 2 is not copied to bar 1.
    EXPECT_EQ(song->BarAt(1)->Marker, nullptr);
    EXPECT_EQ(GridProblems(*song), "");
}

// Random sequences of grid operations, each followed by the full check.
TEST(GridRandom, EverySequenceOfOperationsKeepsTheGridConsistent)
{
    // Fixed seeds make each run repeat the same operations, and every failure message names the
    // seed and step.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        auto song = NewSong();
        cPartition snapshot;
        for (int step = 0; step < 1500; ++step) {
            const int op = pick(16);
            // The bar and track are picked before the operation. Each is null if its chain is
            // empty.
            cMesure* bar = song->BarCount ? song->BarAt(1 + pick(song->BarCount)) : nullptr;
            cPiste* track = song->TrackCount ? song->TrackAt(1 + pick(song->TrackCount)) : nullptr;
            switch (op) {
            case 0: if (cMesure* b = song->InsertBarBefore(bar)) song->ResetBarHeader(b); break;
            case 1: if (cMesure* b = song->InsertBarAfter(bar)) song->ResetBarHeader(b); break;
            // Deletes are skipped when only one bar or track is left, so the grid never empties.
            case 2: if (song->BarCount > 1) song->DeleteBar(bar); break;
            case 3: if (cPiste* t = song->InsertTrackBefore(track)) song->ResetTrack(t, false); break;
            case 4: if (cPiste* t = song->InsertTrackAfter(track)) song->ResetTrack(t, pick(2)); break;
            case 5: if (song->TrackCount > 1) song->DeleteTrack(track); break;
            case 6: if (bar) { auto m = std::make_unique<cMarker>(); m->Bar = bar; song->AddMarker(std::move(m)); } break;
            // pick returns less than MarkerCount, so walking k steps from the head always stays
            // inside the chain.
            case 7: if (song->FirstMarker) { cMarker* m = song->FirstMarker; for (int k = pick(song->MarkerCount); k > 0; --k) m = m->Next; song->DeleteMarker(m); } break;
            case 8: if (bar) song->ResetBarHeader(bar); break;
            case 9: song->EmptyBarCells(bar); break;
            case 10: if (bar && track) ClearCell(*song->CellAt(bar->Number, track->Number)); break;
            case 11: if (bar && track) {
                    cMesurePiste& c = *song->CellAt(bar->Number, track->Number);
                    // An empty cell gives a null anchor, so the empty-cell insert path is also
                    // tested.
                    cAccord* anchor = c.BeatCount ? c.Beat(1 + pick(c.BeatCount)) : nullptr;
                    cAccord* b = pick(2) ? c.InsertBeatAfter(anchor) : c.InsertBeatBefore(anchor);
                    c.ResetBeat(*b, track->StringCount);
                } break;
            case 12: if (bar && track) {
                    cMesurePiste& c = *song->CellAt(bar->Number, track->Number);
                    if (c.BeatCount) c.DeleteBeat(c.Beat(1 + pick(c.BeatCount)));
                } break;
            // The new count is 4 to 7, and SetStringCount receives the old count.
            case 13: if (track) { const int before = track->StringCount; track->StringCount = 4 + pick(4); track->SetStringCount(before); } break;
            // The same snapshot is reused, so each copy must fully replace the previous one.
            case 14: cPartition::CopySong(*song, snapshot);
                ASSERT_EQ(GridProblems(snapshot), "") << "copy, seed " << seed << " step " << step;
                ASSERT_EQ(SongDifference(*song, snapshot), "") << "seed " << seed << " step " << step;
                break;
            case 15: song->RebuildMarkerList(); break;
            }
            // The full grid check runs after every step, so a failure points at the operation that
            // broke a rule.
            ASSERT_EQ(GridProblems(*song), "") << "seed " << seed << " step " << step << " op " << op;
        }
    }
}
