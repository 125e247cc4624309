#pragma once
// How the song model, the settings and the score view reach the neighbours above them
// (main window, MIDI engine, musician's tools) and the view controller while it is not built.
// Each neighbour is one small interface; the program installs the real objects at start,
// tests install fakes that record calls. With nothing installed, a do-nothing object answers.
//
// The interfaces have no answers of their own: every call is pure, so the program's object for
// a neighbour (TMainWindowServices, cMidi, TToolWindows, the view controller's services) does
// not build while one of them is missing. The do-nothing answers live in the Null* classes
// below: they stand in while nothing is installed, and test fakes derive from them to answer
// only the calls they care about.
//
// Adding a call: append it to its interface as a pure virtual (= 0), give it its do-nothing
// answer in the interface's Null* class, and answer it in the program's object.

#include <QString>
#include <QStringList>

class cPartition;
class cMesurePiste;
class cPiste;
class cMesure;
struct TSpeedTrainerValues;

// The main window and its dialogs.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    virtual void SetSaveEnabled(bool enabled) = 0;                          // Fichier_Enregistrer
    virtual void SetUndoEnabled(bool enabled) = 0;                          // Edition_Annuler
    virtual void SetRedoEnabled(bool enabled) = 0;                          // Edition_Retablir
    virtual void SetTempoCaption(const QString& caption) = 0;               // Tempo_Tempo
    virtual void SetStatusTitle(const QString& text) = 0;                   // Status_Title
    virtual void SetWindowTitle(const QString& title) = 0;
    virtual void ExecuteStop() = 0;                                         // Lecture_Stop
    virtual bool DynamicAccordChecked() const = 0;                          // Dynamic_Accord
    // First-run language chooser (TFWelcome), shown modally before any other window: the
    // language of the button pressed or the selected entry; empty when nothing was chosen.
    virtual QString ChooseFirstLanguage(const QStringList& languageNames) = 0;
    virtual int SizePanelVWidth() const = 0;                                // RzSizePanel_V.Width
    virtual int SizePanelHHeight() const = 0;                               // RzSizePanel_H.Height
    // Toolbars by component name (TBToolbar_Standard ..) and actions by name (for check marks).
    virtual bool ToolbarVisible(const QString& toolbar) const = 0;
    virtual void SetActionChecked(const QString& action, bool checked) = 0;
    virtual void UpdatePercussionAssistant() = 0;                           // TMainForm.UpdatePercussionAssistant
    // Hourglass mouse cursor while a file is read or written (false: the default cursor).
    virtual void SetBusyCursor(bool busy) = 0;
    // The recent-files list (RecentFiles, TBMRUList1) changed: rebuild its menu entries.
    virtual void RecentFilesChanged() = 0;
    // The bitmap-export window is held (TMainForm.ExportBmpWindow): the score drawing leaves
    // out the cursor boxes and the playback marks.
    virtual bool ExportBmpWindowOpen() const = 0;
    // Playback (the MIDI engine). While playing, TBS_BTLecture shows Lecture_Stop and the step
    // buttons the fast-wind actions; at stop the play button gets playAction back.
    virtual void ShowPlaybackButtons(bool playing, const QString& playAction) = 0;
    virtual void ProcessPendingMessages() = 0;                              // let queued messages run
    // MidiTimer and AffichageTimer are to run (true) or stop; their ticks call the engine.
    virtual void SetPlaybackTimers(bool midiTimer, bool displayTimer) = 0;
    virtual void FinishWaveExport() = 0;
    // A passing word to the user in the status bar (e.g. that the playback is not heard).
    virtual void ShowStatusNotice(const QString& text) = 0;
    virtual void SetMixerCanChangePort(bool allowed) = 0;                   // TableMixage.CanChangePort
    // The four marker submenus: one item per marker (go-to items Tag k, play-from items Tag -k);
    // without markers each list holds the one disabled "(no marker)" item.
    virtual void SetMarkerMenus(const QStringList& goTo, const QStringList& playFrom, bool hasMarkers) = 0;
    // The song browser: shown (BrowserMode), its JumpAfter list index, its file list, SelectNextFile.
    virtual bool BrowserMode() const = 0;
    virtual int BrowserJumpAfter() const = 0;
    virtual bool BrowserFileListVisible() const = 0;
    virtual void BrowserSelectNextFile() = 0;
    // Go-to-bar dialog (TFMesureAllerA) preset with the bar number, limited to the bar count:
    // the bar chosen, or 0 when cancelled.
    virtual int AskGoToBar(int current, int barCount) = 0;
    // The preferences dialog (TFPref) opened modally on its printing tab, as the print
    // preview's setup button does: true when it closed with OK.
    virtual bool OpenPreferencesPrintTab() = 0;
    // The help topic of a help context (the dialogs' help buttons).
    virtual void ShowHelpTopic(int helpContext) = 0;
    // The save question before the current song is replaced or the program closes (with the
    // save dialog for an untitled song): true when the caller may go on (saved, answered No,
    // or nothing to save), false on Cancel or a failed save.
    virtual bool AskSaveChanges() = 0;
    // The window's share of the refresh after an edit: the enabled and checked states of the
    // actions, the status bar panes (written at the start of every score paint), the overview
    // grid and its header, and the editing actions switched off while playing.
    virtual void UpdateActionStates() = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void RefreshOrchestreGrid() = 0;
    virtual void RepaintOrchestreHeader() = 0;                              // PaintBox_Orchestre_Droite_Entete
    // One track's row of the overview grid (track number trackNo), scrolled to the cursor bar
    // when keepVisible is set and the grid's keep-visible button is down.
    virtual void RefreshOrchestreGridRow(cPiste* track, int trackNo, bool keepVisible) = 0;
    virtual void SetEditingEnabled(bool enabled) = 0;                       // cAffichage.SetEditingEnabled
    // The action the play button (TBS_BTLecture) shows now.
    virtual QString PlayButtonAction() const = 0;
};

// The MIDI engine, the mixer and the MIDI file import.
class MidiServices {
public:
    virtual ~MidiServices() = default;

    virtual bool Playing() const = 0;                                       // cMidi.Playing
    virtual void PlayCurrentBeat(cPartition& song) = 0;
    virtual void StartPlayback(cPartition& song) = 0;
    virtual void StopPlayback() = 0;
    virtual void BuildMarkerMenus() = 0;
    virtual int CurrentTempo() const = 0;
    virtual void MixTableFill() = 0;
    virtual void MixTableSyncSelected() = 0;
    virtual void MixTableSetTrack(int track, int column) = 0;
    // cMidi output ports 1..4: the device number (0 or more when a device is assigned,
    // negative when none), the device's name and the name of the port's instrument-name list.
    virtual int OutputPortDevice(int port) const = 0;
    virtual QString OutputPortDeviceName(int port) const = 0;
    virtual QString OutputPortPatchName(int port) const = 0;
    // cMidi.SeekInBar: moves the playing position to a start time within the cell's bar; then
    // the engine's current bar and beat numbers give the cursor's new place.
    virtual void SeekInBar(cMesurePiste* cell, double time) = 0;
    virtual int CurrentBarNumber() const = 0;
    virtual int CurrentBeatNumber() const = 0;
    // Sets or clears cMidi.Playing alone. A click in the score or the grid clears it before
    // StopPlayback, which then only stops the clock (playback restarts at the click).
    virtual void SetPlaying(bool playing) = 0;
    // cMidi.SetPlaybackTempo: the clock's tempo (times the speed coefficient when it is on) and
    // the window title.
    virtual void SetPlaybackTempo(int bpm) = 0;
    // The speed trainer: the values it last ran with (false when it has not run since the
    // program started); switching it on with new values (the step signed) and playing from
    // the cursor at the start tempo.
    virtual bool SpeedTrainerValues(TSpeedTrainerValues& values) const = 0;
    virtual void StartSpeedTrainer(cPartition& song, const TSpeedTrainerValues& values) = 0;
};

// The keyboard, fretboard and scales windows and the tool dialogs.
class ToolServices {
public:
    virtual ~ToolServices() = default;

    virtual void UpdateFretBoardBeat() = 0;
    virtual void RefreshFretBoard() = 0;
    virtual void ResetFretBoardForTrack() = 0;
    virtual void UpdateKeyBoardBeat() = 0;
    virtual void RefreshKeyBoard() = 0;
    virtual void ForgetShownCell() = 0;    // both views redraw at their next update
    virtual void RelabelTonics() = 0;
    // The progress window of the automatic fingering (TFAttenteJauge): shown with its label
    // and the bar at 0, moved along 0..28, closed.
    virtual void ShowFingeringProgress(const QString& label) = 0;
    virtual void SetFingeringProgress(int position) = 0;
    virtual void CloseFingeringProgress() = 0;
};

// The score view controller as the model sees it (layout and paint of the score after an edit).
class ScoreViewServices {
public:
    virtual ~ScoreViewServices() = default;

    virtual void Reset() = 0;
    virtual void CountVisibleTracks() = 0;
    virtual void BarChanged(cMesurePiste* cell) = 0;
    virtual void TrackChanged(cPiste* track) = 0;
    virtual void Paint() = 0;
    virtual void SetPendingBar(cMesurePiste* cell) = 0;
    virtual void SetTrackPanelHeight() = 0;
    virtual void ForceRepaint() = 0;
    // What the bar drawing asks of the view controller: the track-layout step (the track-block
    // geometry of ScreenSettings for the track), the beaming of a cell (BeamCount, BeamSide of
    // its beats) and whether the notation staff is shown.
    virtual void ComputeTrackLayout(cPiste* track) = 0;
    virtual void ApplyBeaming(cMesurePiste* cell) = 0;
    virtual bool ShowNotation() const = 0;
    // The multitrack view (cAffichage.MultiTrack): the tracks flagged as shown are laid out,
    // printed and reachable by the cursor's track moves; else the cursor's track alone.
    virtual bool MultiTrack() const = 0;
};

// ---------------------------------------------------------------------------------------------
// The do-nothing answers: what a neighbour that is not there says.

class NullMainWindowServices : public MainWindowServices {
public:
    void SetSaveEnabled(bool) override {}
    void SetUndoEnabled(bool) override {}
    void SetRedoEnabled(bool) override {}
    void SetTempoCaption(const QString&) override {}
    void SetStatusTitle(const QString&) override {}
    void SetWindowTitle(const QString&) override {}
    void ExecuteStop() override {}
    bool DynamicAccordChecked() const override { return false; }
    QString ChooseFirstLanguage(const QStringList&) override { return QString(); }
    int SizePanelVWidth() const override { return 0; }
    int SizePanelHHeight() const override { return 0; }
    bool ToolbarVisible(const QString&) const override { return false; }
    void SetActionChecked(const QString&, bool) override {}
    void UpdatePercussionAssistant() override {}
    void SetBusyCursor(bool) override {}
    void RecentFilesChanged() override {}
    bool ExportBmpWindowOpen() const override { return false; }
    void ShowPlaybackButtons(bool, const QString&) override {}
    void ProcessPendingMessages() override {}
    void SetPlaybackTimers(bool, bool) override {}
    void FinishWaveExport() override {}
    void ShowStatusNotice(const QString&) override {}
    void SetMixerCanChangePort(bool) override {}
    void SetMarkerMenus(const QStringList&, const QStringList&, bool) override {}
    bool BrowserMode() const override { return false; }
    int BrowserJumpAfter() const override { return 0; }
    bool BrowserFileListVisible() const override { return false; }
    void BrowserSelectNextFile() override {}
    int AskGoToBar(int, int) override { return 0; }
    bool OpenPreferencesPrintTab() override { return false; }
    void ShowHelpTopic(int) override {}
    bool AskSaveChanges() override { return true; }
    void UpdateActionStates() override {}
    void UpdateStatusBar() override {}
    void RefreshOrchestreGrid() override {}
    void RepaintOrchestreHeader() override {}
    void RefreshOrchestreGridRow(cPiste*, int, bool) override {}
    void SetEditingEnabled(bool) override {}
    QString PlayButtonAction() const override { return QString(); }
};

class NullMidiServices : public MidiServices {
public:
    bool Playing() const override { return false; }
    void PlayCurrentBeat(cPartition&) override {}
    void StartPlayback(cPartition&) override {}
    void StopPlayback() override {}
    void BuildMarkerMenus() override {}
    int CurrentTempo() const override { return 0; }
    void MixTableFill() override {}
    void MixTableSyncSelected() override {}
    void MixTableSetTrack(int, int) override {}
    int OutputPortDevice(int) const override { return -1; }
    QString OutputPortDeviceName(int) const override { return QString(); }
    QString OutputPortPatchName(int) const override { return QString(); }
    void SeekInBar(cMesurePiste*, double) override {}
    int CurrentBarNumber() const override { return 0; }
    int CurrentBeatNumber() const override { return 0; }
    void SetPlaying(bool) override {}
    void SetPlaybackTempo(int) override {}
    bool SpeedTrainerValues(TSpeedTrainerValues&) const override { return false; }
    void StartSpeedTrainer(cPartition&, const TSpeedTrainerValues&) override {}
};

class NullToolServices : public ToolServices {
public:
    void UpdateFretBoardBeat() override {}
    void RefreshFretBoard() override {}
    void ResetFretBoardForTrack() override {}
    void UpdateKeyBoardBeat() override {}
    void RefreshKeyBoard() override {}
    void ForgetShownCell() override {}
    void RelabelTonics() override {}
    void ShowFingeringProgress(const QString&) override {}
    void SetFingeringProgress(int) override {}
    void CloseFingeringProgress() override {}
};

class NullScoreViewServices : public ScoreViewServices {
public:
    void Reset() override {}
    void CountVisibleTracks() override {}
    void BarChanged(cMesurePiste*) override {}
    void TrackChanged(cPiste*) override {}
    void Paint() override {}
    void SetPendingBar(cMesurePiste*) override {}
    void SetTrackPanelHeight() override {}
    void ForceRepaint() override {}
    void ComputeTrackLayout(cPiste*) override {}
    void ApplyBeaming(cMesurePiste*) override {}
    bool ShowNotation() const override { return true; }
    bool MultiTrack() const override { return false; }
};

// ---------------------------------------------------------------------------------------------

MainWindowServices& MainWindow();
MidiServices& Midi();
ToolServices& Tools();
ScoreViewServices& View();

// Installs an implementation (not owned); nullptr puts the do-nothing object back.
void InstallMainWindowServices(MainWindowServices* services);
void InstallMidiServices(MidiServices* services);
void InstallToolServices(ToolServices* services);
void InstallScoreViewServices(ScoreViewServices* services);
