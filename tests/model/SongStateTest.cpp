// Song information, the status-bar title, the cursor basics, the modified state and title, the
// view refresh and what a loaded song tells the neighbours.
#include <gtest/gtest.h>

#include "ModelTestUtil.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "tests/common/CaseNames.h"
#include "tests/common/ServiceGuard.h"

using namespace modeltest;

namespace {

// One object implements all four service interfaces, so the calls made to each of them land in one
// list. Tests can then check order across the window, MIDI, tools and view.
struct Recorder : NullMainWindowServices, NullMidiServices, NullToolServices, NullScoreViewServices {
    QStringList calls;
    QString title;
    QString status;
    bool playing = false;
    cMesurePiste* pending = nullptr;
    // Main window
    void SetSaveEnabled(bool e) override { calls << QStringLiteral("Save%1").arg(e); }
    void SetStatusTitle(const QString& t) override { status = t; calls << QStringLiteral("Status"); }
    void SetWindowTitle(const QString& t) override { title = t; calls << QStringLiteral("Title"); }
    void SetTempoCaption(const QString& c) override { calls << QStringLiteral("Tempo ") + c; }
    void ExecuteStop() override { calls << QStringLiteral("Stop"); }
    void UpdatePercussionAssistant() override { calls << QStringLiteral("Percussion"); }
    // MIDI
    bool Playing() const override { return playing; }
    // 132 differs from any song tempo set here, so a test can tell which source of tempo the code
    // reads.
    int CurrentTempo() const override { return 132; }
    void BuildMarkerMenus() override { calls << QStringLiteral("Markers"); }
    void MixTableFill() override { calls << QStringLiteral("MixFill"); }
    void MixTableSyncSelected() override { calls << QStringLiteral("MixSync"); }
    // Tools
    void ResetFretBoardForTrack() override { calls << QStringLiteral("Fretboard"); }
    // View
    void CountVisibleTracks() override { calls << QStringLiteral("Count"); }
    // The tag carries the track number, so the order of per-track calls can be checked.
    void TrackChanged(cPiste* t) override { calls << QStringLiteral("Track%1").arg(t->Number); }
    void UpdateActionStates() override { calls << QStringLiteral("Actions"); }
    void Paint() override { calls << QStringLiteral("Paint"); }
    void SetPendingBar(cMesurePiste* c) override { pending = c; calls << QStringLiteral("Pending"); }
    void SetTrackPanelHeight() override { calls << QStringLiteral("PanelHeight"); }
    void ForceRepaint() override { calls << QStringLiteral("Force"); }
    void RefreshOrchestreGrid() override { calls << QStringLiteral("Grid"); }
    void RepaintOrchestreHeader() override { calls << QStringLiteral("Header"); }
};

// Members are built in declaration order, so the recorder exists before the guards take its
// address. They are destroyed in reverse, so the guards go first.
struct Installed {
    Recorder r;
    MainWindowGuard a{&r};
    MidiGuard b{&r};
    ToolGuard c{&r};
    ScoreViewGuard d{&r};
};

} // namespace

TEST(Informations, AssignReplacesTheNoticeAndCopiesEverything)
{
    cInformations five;
    five.Notice = QStringList{"1", "2", "3", "4", "5"};
    cInformations three;
    three.Title = QStringLiteral("T");
    three.Tab = QStringLiteral("Tabber");
    three.Notice = QStringList{"a", "b", "c"};
    three.TripletFeel = true;
    three.LyricsTrack = 2;
    three.LyricsStartBar = {1, 5, 9, 1, 1};
    three.LyricsLines[2] = QStringLiteral("words");
    // Assign replaces the notice list rather than merging it: five lines become the three of the
    // source.
    five.Assign(three);
    EXPECT_EQ(five.Notice, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(five.Title, QStringLiteral("T"));
    EXPECT_EQ(five.Tab, QStringLiteral("Tabber"));
    EXPECT_TRUE(five.TripletFeel);
    EXPECT_EQ(five.LyricsTrack, 2);
    EXPECT_EQ(five.LyricsStartBar[2], 9);
    EXPECT_EQ(five.LyricsLines[2], QStringLiteral("words"));
    const cInformations fresh;
    // A default cInformations starts all lyrics start bars at 1 and the lyrics track at 0.
    EXPECT_EQ(fresh.LyricsStartBar, (std::array<int32_t, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(fresh.LyricsTrack, 0);
}

struct TitleCase {
    const char* title;
    const char* artist;
    const char* author;
    const char* shown;
};

class StatusTitle : public ::testing::TestWithParam<TitleCase> {};

// Per the table, the artist wins over the author, and the author is shown only when the artist is
// empty. An empty title still leaves " - " before the name, and all-empty fields give a single
// space.
TEST_P(StatusTitle, TitleThenArtistOrAuthor)
{
    Installed s;
    cInformations info;
    info.Title = QString::fromUtf8(GetParam().title);
    info.Artist = QString::fromUtf8(GetParam().artist);
    info.Author = QString::fromUtf8(GetParam().author);
    ShowSongTitle(info);
    EXPECT_EQ(s.r.status, QString::fromUtf8(GetParam().shown));
}

// CaseName builds each case's name from its index and the expected status text.
INSTANTIATE_TEST_SUITE_P(Table, StatusTitle, ::testing::Values(
    TitleCase{"Song", "Band", "Writer", "Song - Band"},
    TitleCase{"Song", "", "Writer", "Song - Writer"},
    TitleCase{"Song", "", "", "Song"},
    TitleCase{"", "Band", "", " - Band"},
    TitleCase{"", "", "", " "}),
    [](const auto& row) { return CaseName(row.index, "shows", row.param.shown); });

TEST(Cursor, ResetSaveRestoreAndClampedString)
{
    cPartition song;
    song.InitNewSong();
    cPiste* bass = song.InsertTrackAfter(song.FirstTrack);
    song.ResetTrack(bass, false);
    bass->StringCount = 4;
    bass->SetStringCount(6);
    song.ResetBarHeader(song.InsertBarAfter(song.FirstBar));
    // Both flags are set so the test can see that a cursor move clears them.
    song.PendingSecondDigit = true;
    song.Selection.Active = true;

    song.SetCursorTrack(2);
    EXPECT_EQ(song.Cursor.Cell, song.CellAt(1, 2));
    EXPECT_FALSE(song.PendingSecondDigit || song.Selection.Active);
    song.SetCursorBar(2);
    EXPECT_EQ(song.Cursor.Cell, song.CellAt(2, 2));
    song.SetCursorBeat(1);
    EXPECT_EQ(song.Cursor.Beat, song.CellAt(2, 2)->FirstBeat);
    song.SetCursorString(6);                      // clamped to four strings
    EXPECT_EQ(song.Cursor.StringNo, 4);
    EXPECT_EQ(song.Cursor.Note, song.Cursor.Beat->Note(4));
    song.SetCursorTrack(9);                       // out of range: the cursor stays
    EXPECT_EQ(song.Cursor.TrackNo, 2);
    // The cell has only one beat, so beat 5 is refused and BeatNo stays 1.
    song.SetCursorBeat(5);
    EXPECT_EQ(song.Cursor.BeatNo, 1);

    TCurseur saved;
    // SaveCursor copies the numbers. RestoreCursor rebuilds the pointers from them and also clears
    // PendingSecondDigit.
    song.SaveCursor(saved);
    song.ResetCursor();
    EXPECT_EQ(song.Cursor.Cell, song.CellAt(1, 1));
    EXPECT_EQ(song.Cursor.StringNo, 1);
    song.PendingSecondDigit = true;
    song.RestoreCursor(saved);
    EXPECT_EQ(song.Cursor.Cell, song.CellAt(2, 2));
    EXPECT_EQ(song.Cursor.StringNo, 4);
    EXPECT_FALSE(song.PendingSecondDigit);
}

TEST(Cursor, StaffNoteIsTheNoteShownAtTheStaffPositionOrTheScratchNote)
{
    cPartition song;
    song.InitNewSong();
    cAccord& beat = *song.Cursor.Beat;
    PutNote(beat, 2, 1);
    cStaffRecords& st = beat.EnsureStaff();
    st.Count = 1;
    st.Notes[0].StaffPosition = 35;
    st.Notes[0].String = 2;
    // A negative string number names a staff position: -35 matches the record at position 35,
    // which gives the note on string 2.
    song.Cursor.StringNo = -35;
    song.SetCursorString(-35);
    EXPECT_EQ(song.Cursor.Note, beat.Note(2));
    EXPECT_EQ(song.Cursor.StringNo, -35);
    // No staff record has position 30, so the cursor falls back to the song's scratch note, typed
    // NoteNone.
    song.Cursor.StringNo = -30;
    EXPECT_EQ(song.StaffNoteAtCursor(), &song.ScratchNote);
    EXPECT_EQ(song.ScratchNote.Type, NoteNone);
}

TEST(Cursor, AfterAMoveThePercussionCursorLeavesTheStaff)
{
    Installed s;
    cPartition song;
    song.InitNewSong();
    song.FirstTrack->Percussion = true;
    song.Cursor.StringNo = -30;
    s.r.calls.clear();
    // On a percussion track that is not playing, a move updates the fretboard and the percussion
    // assistant, and moves the cursor from the staff back to string 1.
    song.AfterCursorMove();
    EXPECT_EQ(s.r.calls, (QStringList{"Fretboard", "Percussion"}));
    EXPECT_EQ(song.Cursor.StringNo, 1);

    // While playing, only the fretboard is updated and the staff position is kept.
    s.r.playing = true;
    song.Cursor.StringNo = -30;
    s.r.calls.clear();
    song.AfterCursorMove();
    EXPECT_EQ(s.r.calls, QStringList{"Fretboard"});
    EXPECT_EQ(song.Cursor.StringNo, -30);
}

TEST(ModifiedState, ClearModifiedDisablesSaveAndWritesTheTitle)
{
    Installed s;
    const QStringList saved = MessageTable;
    // Only the untitled entry is needed. The test uses no ASSERT, so the restore at the end always
    // runs.
    MessageTable = {QStringLiteral("Fichier-SansNom=Untitled")};
    cPartition song;
    song.InitNewSong();
    s.r.calls.clear();
    song.ClearModified();
    EXPECT_FALSE(song.Modified);
    // Save is disabled (false logs as 0) before the title is rewritten.
    EXPECT_EQ(s.r.calls, (QStringList{"Save0", "Title"}));
    EXPECT_EQ(s.r.title, QStringLiteral("Lyrabellum 4.0 - Untitled"));
    song.FileName = QStringLiteral("song.lb4");
    s.r.playing = true;
    song.UpdateWindowTitle();
    // While playing, the title adds " - t=" and the MIDI side's current tempo (132), not the
    // song's own.
    EXPECT_EQ(s.r.title, QStringLiteral("Lyrabellum 4.0 - song.lb4 - t=132"));
    MessageTable = saved;
}

TEST(Refresh, ViewRefreshWaitsWhileBusy)
{
    Installed s;
    cPartition song;
    song.InitNewSong();
    s.r.calls.clear();
    // While Busy is set, RefreshView makes no call at all.
    song.Busy = true;
    song.RefreshView();
    EXPECT_TRUE(s.r.calls.isEmpty());
    song.Busy = false;
    song.RefreshView();
    // Once Busy is cleared, the refresh updates actions, paints, and passes the cursor cell as the
    // pending bar.
    EXPECT_EQ(s.r.calls, (QStringList{"Actions", "Paint", "Pending"}));
    EXPECT_EQ(s.r.pending, song.Cursor.Cell);
}

TEST(Refresh, AfterLoadTellsEveryNeighbourInOrder)
{
    Installed s;
    cPartition song;
    song.InitNewSong();
    song.InsertTrackAfter(song.FirstTrack);
    song.ResetTrack(song.LastTrack(), false);
    song.Tempo = 87;
    s.r.calls.clear();
    song.RefreshAfterLoad();
    // The neighbours are told in this fixed order, with one Track tag per track. The tempo caption
    // uses the song's Tempo of 87, and the sequence ends as ClearModified does, with Save0 then
    // Title.
    EXPECT_EQ(s.r.calls, (QStringList{"Fretboard", "Percussion", "Status", "Markers", "Tempo 87",
                                      "Count", "Track1", "Track2", "PanelHeight", "Force",
                                      "Actions", "Paint", "Pending", "MixFill", "MixSync", "Grid",
                                      "Header", "Save0", "Title"}));
    EXPECT_FALSE(song.Modified);
    EXPECT_EQ(song.Cursor.Cell, song.CellAt(1, 1));
}

TEST(CurrentSong, ReplacingItStopsPlaybackAndEmptiesTheChordLists)
{
    Installed s;
    CurrentSong = std::make_unique<cPartition>();
    CurrentSong->InitNewSong();
    PrintChords.resize(3);
    UsedChords.resize(2);
    s.r.playing = true;
    s.r.calls.clear();
    auto next = std::make_unique<cPartition>();
    cPartition* raw = next.get();
    // Because playback is on, the current song's replacement first stops it. The two global chord
    // lists are emptied and the new song is taken over.
    ReplaceCurrentSong(std::move(next));
    EXPECT_EQ(s.r.calls, QStringList{"Stop"});
    EXPECT_TRUE(PrintChords.empty());
    EXPECT_TRUE(UsedChords.empty());
    EXPECT_EQ(CurrentSong.get(), raw);
    // A null replacement is accepted and leaves CurrentSong empty.
    ReplaceCurrentSong(nullptr);
    EXPECT_EQ(CurrentSong, nullptr);
}
