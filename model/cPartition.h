#pragma once
// The song: information, tempo, key, the MIDI channel table, the chain of bar headers, the
// chain of tracks, the grid of cells (one per bar and track) that hold the beats, the markers,
// the edit cursor, the beat selection and the modified state.
//
// Bars and tracks are numbered from 1; the song owns them (and, through the bars, the cells).
// A song holds at most MaxBars bars and MaxTracks tracks: insertions beyond refuse with nullptr.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/cAccord.h"
#include "model/cInformations.h"
#include "model/cMarker.h"
#include "model/cMesure.h"
#include "model/cMesurePiste.h"
#include "model/cNote.h"
#include "model/cPiste.h"
#include "model/SongLimits.h"

// One channel of the song's channel table (12 bytes on file).
struct TCanalMidi {
    int32_t Instrument = 0;   // General MIDI program 0..127
    uint8_t Volume = 0;       // 0..16 units
    uint8_t Balance = 0;
    uint8_t Chorus = 0;
    uint8_t Reverb = 0;
    uint8_t Phaser = 0;
    uint8_t Tremolo = 0;
    std::array<uint8_t, 2> Spare{};

    bool operator==(const TCanalMidi&) const = default;
};

// What brought the whole song into view: read from a file or imported, put back by an undo or
// redo step, or reset to the new-song defaults.
enum class TSongRefresh { Loaded, Restored, Renewed };

// Whether completing a bar may put rests between its beats (Free) or keeps every beat at its
// place, adding rests at the bar's end only (Kept).
enum class BeatPlaces { Free, Kept };

// An edit position.
struct TCurseur {
    cMesurePiste* Cell = nullptr;
    cAccord* Beat = nullptr;
    cNote* Note = nullptr;
    int32_t BarNo = 0;
    int32_t TrackNo = 0;
    int32_t BeatNo = 0;
    int32_t StringNo = 0;     // 1..7; negative: on the notation staff at position -StringNo
};

// The beat selection played as the current bar.
struct TSelection {
    bool Active = false;
    int32_t Count = 0;
    cMesurePiste* StartCell = nullptr;
    int32_t StartBar = 0;
    cAccord* StartBeat = nullptr;
    int32_t StartBeatNo = 0;
    double StartTime = 0;
    cMesurePiste* EndCell = nullptr;
    int32_t EndBar = 0;
    cAccord* EndBeat = nullptr;
    int32_t EndBeatNo = 0;
    double EndTime = 0;
};

class cPartition {
public:
    static constexpr int MaxBars = SongLimits::MaxBars;
    static constexpr int MaxTracks = SongLimits::MaxTracks;
    static constexpr int PortCount = 4;
    static constexpr int ChannelsPerPort = 16;

    cPartition();       // information block and scratch note; no bars, no tracks
    ~cPartition();
    cPartition(const cPartition&) = delete;
    cPartition& operator=(const cPartition&) = delete;

    QString Path;       // full path of the song file; empty when never saved or opened
    QString FileName;
    std::unique_ptr<cInformations> Informations;
    int32_t Tempo = 0;
    int32_t Key = 0;
    uint8_t Reserved = 0;
    std::array<std::array<TCanalMidi, ChannelsPerPort>, PortCount> ChannelTable{};

    // Channel table entry, port 1..4, channel 1..16.
    TCanalMidi& Canal(int port, int channel) { return ChannelTable[port - 1][channel - 1]; }
    const TCanalMidi& Canal(int port, int channel) const { return ChannelTable[port - 1][channel - 1]; }

    int32_t BarCount = 0;
    int32_t TrackCount = 0;
    int32_t MarkerCount = 0;
    cMesure* FirstBar = nullptr;
    cPiste* FirstTrack = nullptr;
    cMarker* FirstMarker = nullptr;

    // Bounds of the bars held by the clipboard song.
    int32_t ClipFirstBar = 0;
    int32_t ClipLastBar = 0;
    int32_t ClipFirstTrack = 0;
    int32_t ClipLastTrack = 0;

    bool Modified = false;
    bool ModifiedSinceOpening = false;
    bool Pristine = false;          // new-song state: a modified pristine song counts as not modified
    int32_t EditCounter = 0;

    TCurseur Cursor;
    cNote ScratchNote;              // what the cursor points at when no real slot applies
    TSelection Selection;
    bool PendingSecondDigit = false;
    bool BulkBuild = false;         // while set, bars and tracks are not renumbered
    bool Busy = false;              // being destroyed, overwritten by a copy or imported

    // Grid access. BarAt / TrackAt / CellAt answer nullptr out of range.
    cMesure* BarAt(int n) const { return n >= 1 && n <= int(Bars.size()) ? Bars[n - 1].get() : nullptr; }
    cPiste* TrackAt(int n) const { return n >= 1 && n <= int(Tracks.size()) ? Tracks[n - 1].get() : nullptr; }
    cMesure* LastBar() const { return Bars.empty() ? nullptr : Bars.back().get(); }
    cPiste* LastTrack() const { return Tracks.empty() ? nullptr : Tracks.back().get(); }
    cMesurePiste* CellAt(int bar, int track) const;

    // Life cycle.
    void InitNewSong();
    void RefreshAfterLoad();
    // Brings the main window, the mixer and the views in line with the whole song: the one
    // refresh behind loading, undo and redo, and the new song.
    void RefreshWholeSong(TSongRefresh cause);
    void RefreshView();
    // After the tracks changed throughout: the whole score painted again, the mixer table filled
    // and its selection synced, the track grid and its header refreshed.
    void RefreshScoreAndPanels();

    // Grid building. Insertions create an empty bar (track) with one beatless cell per track
    // (bar); nullptr as the anchor is allowed only for the first bar (track) of an empty chain.
    // They return nullptr and change nothing at the limit or for an anchor not in this song.
    cMesure* InsertBarBefore(cMesure* bar);
    cMesure* InsertBarAfter(cMesure* bar);
    cPiste* InsertTrackBefore(cPiste* track);
    cPiste* InsertTrackAfter(cPiste* track);
    void DeleteBar(cMesure* bar);
    void DeleteTrack(cPiste* track);
    void EmptyBarCells(cMesure* bar);
    void EmptyTrackCells(cPiste* track);
    void ResetBarHeader(cMesure* bar);
    void ResetAllBarHeaders();
    void ResetTrack(cPiste* track, bool keepSettings);
    void ResetAllTracks();
    void ReindexBars();
    void ReindexTracks();

    // Markers. AddMarker takes the marker (its Bar set) and links it in bar order; a marker
    // the bar already had is deleted first.
    cMarker* AddMarker(std::unique_ptr<cMarker> marker);
    void DeleteMarker(cMarker* marker);
    void DeleteAllMarkers();
    // Relinks the chain from the bars' Marker fields; markers no bar refers to are freed.
    void RebuildMarkerList();
    // Creates a marker owned by the song on a bar without linking it; RebuildMarkerList links
    // it (used where several bars receive markers at once). A marker the bar had is deleted.
    cMarker* CreateBarMarker(cMesure* bar);

    // Deep copy of source into target (the undo snapshot).
    static void CopySong(const cPartition& source, cPartition& target);
    // Copies a bar's signature, key, duration and cells into another bar (same track count).
    void CopyBarContent(const cMesure& source, cMesure& target);

    // Cursor.
    void ResetCursor();
    // Keeps the cursor on a live beat when a cell changes its beats (every insertion and
    // deletion of beats in a cell of this song ends here): a cursor whose beat is gone goes
    // to the beat now at its number, or the cell's last; with no beat left it has none until
    // the cell gets one again. A cursor whose beat is still there is left alone.
    void CursorCellChanged(const cMesurePiste& cell);
    void SaveCursor(TCurseur& out) const { out = Cursor; }
    void RestoreCursor(const TCurseur& c);
    void SetCursorTrack(int n);
    void SetCursorBar(int n);
    void SetCursorBeat(int n);
    void SetCursorString(int n);
    cNote* StaffNoteAtCursor();
    void AfterCursorMove();

    // Modified state and title.
    void ClearModified();
    void UpdateWindowTitle();

    // Walks along one string of one track.
    TCurseur PrevBeatOnString(const TCurseur& p) const;
    TCurseur NextBeatOnString(const TCurseur& p) const;
    TCurseur PrevNoteOnString(const TCurseur& p) const;
    TCurseur PrevStruckNoteOnString(const TCurseur& p) const;
    double SoundingLength(const TCurseur& start, TCurseur& end, bool& pitchEffect) const;
    static double BeatStartTime(const cAccord* beat);
    void SetSelectionEnd(int n, int startBar, cAccord* startBeat, cMesurePiste* startCell,
                         int startBeatNo, int& endBar, int& endBeatNo);
    int FindFreeChannel(int port) const;
    int FindFreeChannelExcept(int channel, int port) const;

    // ---- Editing ----------------------------------------------------------------------------
    // The edit-command frame: every editing command stores the cursor for undo, changes the
    // song, tells the score view what changed, redraws, marks the song modified (which counts
    // the edit and may write the automatic backup), plays the beat (commands that enter a
    // pitch) and pushes an undo snapshot. The undo steps act only on the current song.
    cPiste* CursorTrack() const;
    void StoreCursorForUndo();
    void PushUndoSnapshot();
    void ClearCursorFlags();                 // the selection and the pending second digit
    void NotifyCursorCellChanged();          // BarChanged for the cursor's cell
    void RefreshCursorTrackRow();            // the cursor track's row of the overview grid
    void RefreshScorePaintBox();             // every line of the score painted again
    void PlayCursorBeat();
    void FinishCellEdit(bool playBeat);      // after a change of the cursor's cell
    void BeginBarHeaderEdit();               // store the cursor, leave the entry beat, beat 1
    void FinishBarHeaderEdit();              // after a change of the cursor's bar header
    void FinishBarListEdit(bool cellNotification);   // after bars were added, cleared or pasted
    void FinishTrackListEdit(cPiste* track); // after tracks changed (the caller pushes)
    void FinishEffectEdit();                 // after an effect was switched
    void FinishToolEdit();                   // after a Tools transform (the caller stored the cursor)
    void CancelDialogEdit();                 // a cancelled dialog: only the action states
    void MarkModified(bool noBackup);
    // Resets the song to its new-song defaults and refreshes the views.
    void NewSong();

    // Cursor moves. Navigate(group, move, n) runs one move and redraws: group 0 markers
    // (1 previous, 2 next), 1 tracks (0 first, 1 previous, 2 next, 3 last, 4 track n), 2 bars
    // (0 first, 1 previous, 2 next, 3 last, 4 the go-to-bar dialog), 3 beats (0 first,
    // 1 previous, 2 next, 3 last), 4 strings (1 up, 2 down), 5 between tablature and staff.
    void Navigate(int group, int move, int n = 0);
    // When the cursor stands on an empty beat after another one (the entry beat), deletes it
    // and steps back; false when there was none.
    bool DropEmptyCursorBeat();
    void GoToMarker(int n);
    void GoToTrack(int n) { Navigate(1, 4, n); }   // track n, beat 1 (nothing out of range)
    void SelectBeats(int n);
    // The moves themselves (without the redraw of Navigate).
    void GoToPreviousMarker();
    void GoToNextMarker();
    void GoToTrackMove(int move, int n);
    void GoToFirstBar();
    void GoToPreviousBar();
    void GoToNextBar();                      // appends a bar on the last bar
    void GoToLastBar();
    void GoToBarDialog();
    void GoToFirstBeat();
    void GoToPreviousBeat();
    void GoToNextBeat();                     // the next beat, a new entry beat or the next bar
    void GoToLastBeat();
    void GoToAdjacentString(bool up);
    void ToggleStaffRow();
    bool FindShownTrack(bool downFirst);
    // Cursor helpers: the staff note under the cursor from fresh staff records; the string (or,
    // negative, the staff position) with the note it selects; the whole cursor from numbers kept
    // within the grid; a beat or bar of the cursor's cell or track.
    void RetakeStaffNote();
    void SetCursorStringFresh(int n);
    void PlaceCursor(int bar, int track, int beat);
    void MoveCursorToBeat(int n);
    void MoveCursorToBar(int n);

    // Note entry and beat editing at the cursor (inner: a step of another command, without
    // the frame).
    void EnterFretDigit(int digit, bool clearPending);
    void EnterOrDeleteStaffNote(int mode);   // 1 enter, 2 delete
    void EnterPercussionNote(int key, int part);
    void ToggleDeadNote();
    void ToggleTie();
    void SetRest(bool inner);
    void LinkBeat();
    void MoveNoteString(int direction);      // 1 a semitone up, 2 down
    void DeleteNoteAtCursor(bool inner);
    void DeleteBeat(bool inner);
    void InsertBeat();
    void CopyBeatToEnd();
    // target 0 beat, 1 note; kind 0 duration code, 1 dot, 2 tuplet.
    void SetDuration(int target, int kind, int value);
    void SetDynamic(int value);              // 1 ppp .. 8 fff
    void SetLeftFingering(int finger);       // 0 thumb .. 4
    void SetRightFingering(int finger);
    bool CursorOnRealNote() const;           // the cursor note is a slot of the cursor beat

    // Standard notation: the staff records of every beat of a cell; the octave shift (0 or 12
    // steps) of a bass-range track; lyrics.
    void ComputeStaffPositions(cMesurePiste* cell);
    int NotationOctaveShift(const cPiste* track) const;
    // Spreads lyrics line `line` (1..5) over the beats of track number `track` from bar
    // startBar (bar 1 when the song is shorter); the bars before it lose that line's syllables.
    void PlaceLyrics(const QString& text, int track, int startBar, int line);
    void ClearTrackLyrics(cPiste* track);

    // ---- Bar and track commands (cPartition_BarTrack.cpp) -----------------------------------
    // Insert a bar before the cursor's bar; clear, cut, copy and paste ranges of bars through
    // their dialogs and the clipboard file; add a track through the add-track dialog; delete
    // the cursor's track after a confirmation. Each records its own undo step.
    void InsertBarCommand();
    void ClearBarCommand();
    void CutBars();
    void CopyBars();
    void PasteBars();
    void InsertTrackCommand();
    void DeleteTrackCommand();
    // Bars of one track may be pasted into another when both or neither are percussion tracks
    // and they have the same string count.
    static bool TracksCompatible(const cPiste& a, const cPiste& b);

    // ---- Dialog commands (cPartition_Dialogs.cpp) -----------------------------------------
    // Each presets its dialog from the song, shows it and, on OK, writes the result back with
    // an undo step; the repeat-open and double-bar switches need no dialog.
    void EditTimeSignature();
    void EditKeySignature();
    void ToggleRepeatOpen();
    void ToggleDoubleBar();
    void EditRepeatClose();
    void EditAlternateEnding();
    void EditSongInformation();
    void EditTrackProperties();
    bool EditText();                         // false on an empty beat or after Cancel
    void AddMarkerCommand();
    void EditMixTableChange();
    // The marker of bar n: the bar's marker takes the name (at most 100 characters) and
    // colour, or a new marker is added in bar order. nullptr when the bar does not exist.
    cMarker* SetBarMarker(int bar, const QString& name, uint32_t colour);
    // The n-th marker in bar order (from 1), nullptr out of range.
    cMarker* MarkerAt(int n) const;
    // The markers list's edits, each an undo step of its own that marks the song modified:
    // set the marker of a bar (as SetBarMarker), move and rename a marker (a marker the target
    // bar had gives way to it), delete one.
    void ListAddMarker(int bar, const QString& name, uint32_t colour);
    void ListEditMarker(cMarker* marker, int bar, const QString& name, uint32_t colour);
    void ListDeleteMarker(cMarker* marker);

    // ---- Effect commands (cPartition_Effects.cpp) ----------------------------------------
    // ToggleEffect(id) switches one effect (EffectId, 0..37) on the cursor note or beat,
    // through the effect's dialog for bend, grace note, strokes, tremolo bar and trill; it
    // clears the effects that cannot go with it and records the edit. False when the effect
    // does not fit the cursor (an empty or tied note, an empty beat or a rest) or its dialog
    // was cancelled. The switches return true when the song changed.
    bool ToggleEffect(int id);
    bool EditBend();
    bool EditTremoloBar();
    bool EditGraceNote();
    bool EditTrill();
    bool EditBrushDown();
    bool EditBrushUp();

    // ---- Tools menu (cPartition_Tools.cpp) ------------------------------------------------
    // The duration check stops at the first bar of the first track whose beats do not fill it
    // and names it; otherwise it says all is well.
    void CheckBarDurations();
    // Completes a cell with rests or trims its trailing rests to its bar's length; without a
    // cell, every cell of the cursor's track (the caller records the undo step). Rests closing
    // tuplet notes scattered through a bar may follow their notes (Free), or only stand at the
    // cell's end so that every beat keeps its place (Kept: music read or flowed into bars).
    void FitBarToTimeSignature(cMesurePiste* cell, BeatPlaces places = BeatPlaces::Free);
    // Flows every beat of the cursor's track again into the bars by their time signatures,
    // after a confirmation; notes cut by a bar line continue tied.
    void ResplitTrackIntoBars();
    // Moves the cursor note to the nearest free string above (1) or below (2) on which its
    // pitch can be played.
    void MoveNoteToAdjacentString(int direction);
    // Transposition dialog, then every normal note of the cursor's track (or of every
    // instrument track) moved by the interval and re-placed on the strings.
    void OpenTransposeDialog();
    // The transposition itself: the notes dropped because no string carries them are
    // counted; the user is told when there are any.
    int TransposeTracks(int semitones, bool allTracks);
    // Automatic fingering of a range of bars of the cursor's track, through its dialog.
    void AutoFingerPlacement();
    // The string assistants (StringAssistantKind), which change the song themselves.
    void OpenStringAssistant(int kind);
    void OpenLetRingAssistant() { OpenStringAssistant(0); }
    void OpenPalmMuteAssistant() { OpenStringAssistant(1); }
    void OpenDynamicAssistant() { OpenStringAssistant(2); }
    // Speed-trainer dialog; on OK playback starts at its first bar and start tempo.
    void OpenSpeedTrainer();

    // ---- Import and export (ImportExportCommands.cpp) ------------------------------------
    // Text tablature into the cursor's track through the import dialog (one undo step; false
    // when cancelled) and out of it through the export dialog (true when it closed with its
    // export button; the song is not changed); the WAVE export (the recorder's format, the file,
    // then the recording runs with the next playback) and the bitmap export of the page view.
    bool OpenAsciiImport();
    bool OpenAsciiExport();
    void ExportWave();
    void ExportBitmap();
    // What an export's save dialog proposes: the song file's name in lower case with its last
    // four characters replaced by the extension (extension with its dot), or the title and the
    // extension for a song never saved (empty without a title); and the song file's folder.
    QString ExportFileName(const QString& extension) const;
    QString ExportFolder() const;

    // ---- Chord command (cPartition_Chord.cpp) --------------------------------------------
    // The chord dialog over the cursor beat, which on OK writes the chord into the beat; an
    // empty beat or a rest then takes the chord's frets as notes. Recorded as one edit; false
    // when cancelled.
    bool EditChordDiagram();

private:
    bool EditBrush(bool down);
    bool SwitchEffect(int id);
    bool strokeDialogCancelled_ = false;

    void SetFingering(bool left, int finger);

    std::vector<std::unique_ptr<cMesure>> Bars;      // bar order
    std::vector<std::unique_ptr<cPiste>> Tracks;     // track order
    std::vector<std::unique_ptr<cMarker>> Markers;   // ownership only; the chain gives the order

    cMesure* InsertBarAt(int index);
    cPiste* InsertTrackAt(int index);
    int IndexOfBar(const cMesure* bar) const;
    int IndexOfTrack(const cPiste* track) const;
    void FreeMarker(cMarker* marker);
    void DeleteEverything();
    static void CopyAllCells(const cPartition& source, cPartition& target);
};

// The first word of a new marker's proposed name (followed by a space and the marker's number),
// from the marker dialog's texts in the language file; "Marker" without them.
QString MarkerNamePrefix();
