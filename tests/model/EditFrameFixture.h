#pragma once
// Fixture of the editing tests: a current song with its undo history (the state the main window
// sets up at start), settings of its own, and fake neighbours that record every call in order.

#include <QDir>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"
#include "tests/common/ServiceGuard.h"

namespace edittest {

// Records the calls the song makes to its neighbours, in order.
class Recorder : public NullMainWindowServices, public NullMidiServices, public NullToolServices, public NullScoreViewServices {
public:
    std::vector<std::string> calls;
    bool playing = false;
    int tempo = 0;
    bool dynamicAccord = false;
    int goToBarAnswer = 0;
    bool multiTrack = false;
    int engineBar = 0;
    int engineBeat = 0;
    QString title;
    // Called at PlayCurrentBeat, to look at the song at that moment.
    std::function<void()> onPlay;
    std::function<void()> onBarChanged;

    void Log(const std::string& s) { calls.push_back(s); }
    bool Has(const std::string& s) const
    {
        for (const auto& c : calls)
            if (c == s)
                return true;
        return false;
    }
    int IndexOf(const std::string& s) const
    {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i] == s)
                return int(i);
        return -1;
    }

    // MainWindowServices
    void SetSaveEnabled(bool e) override { Log(e ? "SaveOn" : "SaveOff"); }
    void SetUndoEnabled(bool e) override { Log(e ? "UndoOn" : "UndoOff"); }
    void SetRedoEnabled(bool e) override { Log(e ? "RedoOn" : "RedoOff"); }
    void SetTempoCaption(const QString& c) override { Log("TempoCaption " + c.toStdString()); }
    void SetWindowTitle(const QString& t) override
    {
        title = t;
        Log("Title");
    }
    bool DynamicAccordChecked() const override { return dynamicAccord; }
    int AskGoToBar(int current, int count) override
    {
        Log("AskGoToBar " + std::to_string(current) + " " + std::to_string(count));
        return goToBarAnswer;
    }
    void UpdatePercussionAssistant() override { Log("PercussionAssistant"); }
    void ExecuteStop() override { Log("Stop"); }

    // MidiServices
    bool Playing() const override { return playing; }
    void PlayCurrentBeat(cPartition&) override
    {
        Log("Play");
        if (onPlay)
            onPlay();
    }
    void BuildMarkerMenus() override { Log("MarkerMenus"); }
    int CurrentTempo() const override { return tempo; }
    void MixTableFill() override { Log("MixFill"); }
    void MixTableSyncSelected() override { Log("MixSync"); }
    void SeekInBar(cMesurePiste*, double time) override { Log("Seek " + std::to_string(int(time))); }
    int CurrentBarNumber() const override { return engineBar; }
    int CurrentBeatNumber() const override { return engineBeat; }

    // ToolServices
    void ResetFretBoardForTrack() override { Log("FretBoardTrack"); }

    // ScoreViewServices
    void Reset() override { Log("ViewReset"); }
    void CountVisibleTracks() override { Log("CountVisible"); }
    void BarChanged(cMesurePiste*) override
    {
        Log("BarChanged");
        if (onBarChanged)
            onBarChanged();
    }
    void TrackChanged(cPiste* t) override { Log("TrackChanged " + std::to_string(t ? t->Number : 0)); }
    void UpdateActionStates() override { Log("ActionStates"); }
    void Paint() override { Log("Paint"); }
    void SetPendingBar(cMesurePiste*) override { Log("PendingBar"); }
    void SetTrackPanelHeight() override { Log("PanelHeight"); }
    void ForceRepaint() override { Log("ForceRepaint"); }
    void RefreshOrchestreGrid() override { Log("Grid"); }
    void RepaintOrchestreHeader() override { Log("GridHeader"); }
    bool MultiTrack() const override { return multiTrack; }
    void RefreshOrchestreGridRow(cPiste*, int number, bool) override { Log("GridRow " + std::to_string(number)); }

    // The calls from the first one equal to `from` on (the whole list when absent).
    std::vector<std::string> From(const std::string& from) const
    {
        const int i = IndexOf(from);
        return std::vector<std::string>(calls.begin() + (i < 0 ? 0 : i), calls.end());
    }
};

// The current song, the undo history and the settings of one test, and every neighbour replaced
// by the recorder.
class EditTest : public ::testing::Test {
protected:
    Recorder rec;

    void SetUp() override
    {
        savedConfig_ = std::move(Config);
        Config = std::make_unique<cConfig>();
        Config->DefaultDynamic = 6;
        Config->AutoBackup = false;
        Config->AutoBackupEvery = 10;
        Config->NoUndoRedo = false;
        Config->JouerPendantSaisie = false;

        mainGuard_ = std::make_unique<MainWindowGuard>(&rec);
        midiGuard_ = std::make_unique<MidiGuard>(&rec);
        toolGuard_ = std::make_unique<ToolGuard>(&rec);
        viewGuard_ = std::make_unique<ScoreViewGuard>(&rec);

        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        UndoHistory = std::make_unique<cUndoRedo>();
        UndoHistory->Clear();
        UndoHistory->PushSnapshot(true);
        rec.calls.clear();
    }

    void TearDown() override
    {
        UndoHistory.reset();
        CurrentSong.reset();
        viewGuard_.reset();
        toolGuard_.reset();
        midiGuard_.reset();
        mainGuard_.reset();
        Config = std::move(savedConfig_);
    }

    cPartition& Song() { return *CurrentSong; }
    cUndoRedo& History() { return *UndoHistory; }
    cPiste& Track(int n = 1) { return *Song().TrackAt(n); }
    cMesurePiste& Cell(int bar, int track = 1) { return *Song().CellAt(bar, track); }
    cAccord& BeatAt(int bar, int beat, int track = 1) { return *Cell(bar, track).Beat(beat); }
    cNote& NoteAt(int bar, int beat, int string, int track = 1) { return *BeatAt(bar, beat, track).Note(string); }

    // Appends bars (with their headers reset) until the song has n bars.
    void EnsureBars(int n)
    {
        while (Song().BarCount < n)
            Song().ResetBarHeader(Song().InsertBarAfter(Song().LastBar()));
    }

    // Appends tracks (standard guitars, one cleared cell per bar) until the song has n tracks.
    void EnsureTracks(int n)
    {
        while (Song().TrackCount < n) {
            cPiste* t = Song().InsertTrackAfter(Song().LastTrack());
            Song().ResetTrack(t, false);
        }
    }

    // Fills a cell with beats of the given duration; each entry lists (string, fret) pairs,
    // an empty entry makes a rest.
    void FillCell(int bar, int track, int duration,
                  std::initializer_list<std::vector<std::pair<int, int>>> beats)
    {
        cMesurePiste& cell = Cell(bar, track);
        cell.DeleteAllBeats();
        cAccord* last = nullptr;
        const int strings = Track(track).StringCount;
        for (const auto& notes : beats) {
            cAccord* b = cell.InsertBeatAfter(last);
            cell.ResetBeat(*b, strings);
            b->Duration = int8_t(duration);
            b->ComputeTicks(false);
            b->ApplyDurationToNotes();
            b->Status = notes.empty() ? BeatRest : BeatNormal;
            for (const auto& [s, f] : notes) {
                b->Note(s)->Type = NoteNormal;
                b->Note(s)->Fret = uint8_t(f);
            }
            last = b;
        }
        cell.CheckDuration();
    }

    // Puts the cursor on a bar, track, beat and string without any editing step.
    void PlaceCursor(int bar, int beat, int string, int track = 1)
    {
        Song().Cursor.StringNo = string;
        Song().PlaceCursor(bar, track, beat);
        rec.calls.clear();
    }

    // Cursor position as (bar, track, beat, string).
    std::vector<int> Where() const
    {
        const TCurseur& c = CurrentSong->Cursor;
        return {c.BarNo, c.TrackNo, c.BeatNo, c.StringNo};
    }

    // The cursor's cell, beat and note agree with its numbers.
    void ExpectCursorConsistent()
    {
        const TCurseur& c = Song().Cursor;
        ASSERT_EQ(c.Cell, Song().CellAt(c.BarNo, c.TrackNo));
        ASSERT_NE(c.Beat, nullptr);
        EXPECT_EQ(c.Beat, c.Cell->Beat(c.BeatNo));
        if (c.StringNo > 0) {
            EXPECT_EQ(c.Note, c.Beat->Note(c.StringNo));
        }
    }

private:
    std::unique_ptr<cConfig> savedConfig_;
    std::unique_ptr<MainWindowGuard> mainGuard_;
    std::unique_ptr<MidiGuard> midiGuard_;
    std::unique_ptr<ToolGuard> toolGuard_;
    std::unique_ptr<ScoreViewGuard> viewGuard_;
};

// The editing fixture with the English texts and message table loaded, as the program runs
// with them; the language state the test found is put back afterwards.
class EnglishEditTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        savedLines_ = LanguageLines;
        savedTable_ = MessageTable;
        LoadLanguage(QStringLiteral("English"));
        BuildMessageTable();
    }

    void TearDown() override
    {
        LanguageLines = savedLines_;
        MessageTable = savedTable_;
        EditTest::TearDown();
    }

private:
    QStringList savedLines_;
    QStringList savedTable_;
};

} // namespace edittest
