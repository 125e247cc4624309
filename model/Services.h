#pragma once
// How the song model, the settings and the score view reach the neighbours above them
// (main window, MIDI engine, musician's tools) and the view controller while it is not built.
// Each neighbour is one small interface; the program installs the real objects at start,
// tests install fakes that record calls. With nothing installed, a do-nothing object answers.
//
// Adding a call: append a virtual with a do-nothing default to the interface it belongs to.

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

    virtual void SetSaveEnabled(bool /*enabled*/) {}                     // Fichier_Enregistrer
    virtual void SetUndoEnabled(bool /*enabled*/) {}                     // Edition_Annuler
    virtual void SetRedoEnabled(bool /*enabled*/) {}                     // Edition_Retablir
    virtual void SetTempoCaption(const QString& /*caption*/) {}          // Tempo_Tempo
    virtual void SetStatusTitle(const QString& /*text*/) {}              // Status_Title
    virtual void SetWindowTitle(const QString& /*title*/) {}
    virtual void ExecuteStop() {}                                        // Lecture_Stop
    virtual bool DynamicAccordChecked() const { return false; }          // Dynamic_Accord
    // First-run language chooser (TFWelcome), shown modally before any other window: the
    // language of the button pressed or the selected entry; empty when nothing was chosen.
    virtual QString ChooseFirstLanguage(const QStringList& /*languageNames*/) { return QString(); }
    virtual int SizePanelVWidth() const { return 0; }                    // RzSizePanel_V.Width
    virtual int SizePanelHHeight() const { return 0; }                   // RzSizePanel_H.Height
    // Toolbars by component name (TBToolbar_Standard ..) and actions by name (for check marks).
    virtual bool ToolbarVisible(const QString& /*toolbar*/) const { return false; }
    virtual void SetActionChecked(const QString& /*action*/, bool /*checked*/) {}
    virtual void UpdatePercussionAssistant() {}                          // TMainForm.UpdatePercussionAssistant
    // Hourglass mouse cursor while a file is read or written (false: the default cursor).
    virtual void SetBusyCursor(bool /*busy*/) {}
    // The recent-files list (RecentFiles, TBMRUList1) changed: rebuild its menu entries.
    virtual void RecentFilesChanged() {}
    // The bitmap-export window is held (TMainForm.ExportBmpWindow): the score drawing leaves
    // out the cursor boxes and the playback marks.
    virtual bool ExportBmpWindowOpen() const { return false; }
    // Playback (the MIDI engine). While playing, TBS_BTLecture shows Lecture_Stop and the step
    // buttons the fast-wind actions; at stop the play button gets playAction back.
    virtual void ShowPlaybackButtons(bool /*playing*/, const QString& /*playAction*/) {}
    virtual void ProcessPendingMessages() {}                             // let queued messages run
    // MidiTimer and AffichageTimer are to run (true) or stop; their ticks call the engine.
    virtual void SetPlaybackTimers(bool /*midiTimer*/, bool /*displayTimer*/) {}
    virtual void FinishWaveExport() {}
    // A passing word to the user in the status bar (e.g. that the playback is not heard).
    virtual void ShowStatusNotice(const QString& /*text*/) {}
    virtual void SetMixerCanChangePort(bool /*allowed*/) {}              // TableMixage.CanChangePort
    // The four marker submenus: one item per marker (go-to items Tag k, play-from items Tag -k);
    // without markers each list holds the one disabled "(no marker)" item.
    virtual void SetMarkerMenus(const QStringList& /*goTo*/, const QStringList& /*playFrom*/, bool /*hasMarkers*/) {}
    // The song browser: shown (BrowserMode), its JumpAfter list index, its file list, SelectNextFile.
    virtual bool BrowserMode() const { return false; }
    virtual int BrowserJumpAfter() const { return 0; }
    virtual bool BrowserFileListVisible() const { return false; }
    virtual void BrowserSelectNextFile() {}
    // Go-to-bar dialog (TFMesureAllerA) preset with the bar number, limited to the bar count:
    // the bar chosen, or 0 when cancelled.
    virtual int AskGoToBar(int /*current*/, int /*barCount*/) { return 0; }
    // The preferences dialog (TFPref) opened modally on its printing tab, as the print
    // preview's setup button does: true when it closed with OK.
    virtual bool OpenPreferencesPrintTab() { return false; }
    // The help topic of a help context (the dialogs' help buttons).
    virtual void ShowHelpTopic(int /*helpContext*/) {}
    // The save question before the current song is replaced or the program closes (with the
    // save dialog for an untitled song): true when the caller may go on (saved, answered No,
    // or nothing to save), false on Cancel or a failed save.
    virtual bool AskSaveChanges() { return true; }
    // The window's share of the refresh after an edit: the enabled and checked states of the
    // actions, the status bar panes (written at the start of every score paint), the overview
    // grid and its header, and the editing actions switched off while playing.
    virtual void UpdateActionStates() {}
    virtual void UpdateStatusBar() {}
    virtual void RefreshOrchestreGrid() {}
    virtual void RepaintOrchestreHeader() {}                             // PaintBox_Orchestre_Droite_Entete
    // One track's row of the overview grid (track number trackNo), scrolled to the cursor bar
    // when keepVisible is set and the grid's keep-visible button is down.
    virtual void RefreshOrchestreGridRow(cPiste* /*track*/, int /*trackNo*/, bool /*keepVisible*/) {}
    virtual void SetEditingEnabled(bool /*enabled*/) {}                  // cAffichage.SetEditingEnabled
    // The action the play button (TBS_BTLecture) shows now.
    virtual QString PlayButtonAction() const { return QString(); }
};

// The MIDI engine, the mixer and the MIDI file import.
class MidiServices {
public:
    virtual ~MidiServices() = default;

    virtual bool Playing() const { return false; }                      // cMidi.Playing
    virtual void PlayCurrentBeat(cPartition& /*song*/) {}
    virtual void StartPlayback(cPartition& /*song*/) {}
    virtual void StopPlayback() {}
    virtual void BuildMarkerMenus() {}
    virtual int CurrentTempo() const { return 0; }
    virtual void MixTableFill() {}
    virtual void MixTableSyncSelected() {}
    virtual void MixTableSetTrack(int /*track*/, int /*column*/) {}
    // cMidi output ports 1..4: the device number (0 or more when a device is assigned,
    // negative when none), the device's name and the name of the port's instrument-name list.
    virtual int OutputPortDevice(int /*port*/) const { return -1; }
    virtual QString OutputPortDeviceName(int /*port*/) const { return QString(); }
    virtual QString OutputPortPatchName(int /*port*/) const { return QString(); }
    // cMidi.SeekInBar: moves the playing position to a start time within the cell's bar; then
    // the engine's current bar and beat numbers give the cursor's new place.
    virtual void SeekInBar(cMesurePiste* /*cell*/, double /*time*/) {}
    virtual int CurrentBarNumber() const { return 0; }
    virtual int CurrentBeatNumber() const { return 0; }
    // Sets or clears cMidi.Playing alone. A click in the score or the grid clears it before
    // StopPlayback, which then only stops the clock (playback restarts at the click).
    virtual void SetPlaying(bool /*playing*/) {}
    // cMidi.SetPlaybackTempo: the clock's tempo (times the speed coefficient when it is on) and
    // the window title.
    virtual void SetPlaybackTempo(int /*bpm*/) {}
    // The speed trainer: the values it last ran with (false when it has not run since the
    // program started); switching it on with new values (the step signed) and playing from
    // the cursor at the start tempo.
    virtual bool SpeedTrainerValues(TSpeedTrainerValues& /*values*/) const { return false; }
    virtual void StartSpeedTrainer(cPartition& /*song*/, const TSpeedTrainerValues& /*values*/) {}
};

// The keyboard, fretboard and scales windows and the tool dialogs.
class ToolServices {
public:
    virtual ~ToolServices() = default;

    virtual void UpdateFretBoardBeat() {}
    virtual void RefreshFretBoard() {}
    virtual void ResetFretBoardForTrack() {}
    virtual void UpdateKeyBoardBeat() {}
    virtual void RefreshKeyBoard() {}
    virtual void ForgetShownCell() {}   // both views redraw at their next update
    virtual void RelabelTonics() {}
    // The progress window of the automatic fingering (TFAttenteJauge): shown with its label
    // and the bar at 0, moved along 0..28, closed.
    virtual void ShowFingeringProgress(const QString& /*label*/) {}
    virtual void SetFingeringProgress(int /*position*/) {}
    virtual void CloseFingeringProgress() {}
};

// The score view controller as the model sees it (layout and paint of the score after an edit).
class ScoreViewServices {
public:
    virtual ~ScoreViewServices() = default;

    virtual void Reset() {}
    virtual void CountVisibleTracks() {}
    virtual void BarChanged(cMesurePiste* /*cell*/) {}
    virtual void TrackChanged(cPiste* /*track*/) {}
    virtual void Paint() {}
    virtual void SetPendingBar(cMesurePiste* /*cell*/) {}
    virtual void SetTrackPanelHeight() {}
    virtual void ForceRepaint() {}
    // What the bar drawing asks of the view controller: the track-layout step (the track-block
    // geometry of ScreenSettings for the track), the beaming of a cell (BeamCount, BeamSide of
    // its beats) and whether the notation staff is shown.
    virtual void ComputeTrackLayout(cPiste* /*track*/) {}
    virtual void ApplyBeaming(cMesurePiste* /*cell*/) {}
    virtual bool ShowNotation() const { return true; }
    virtual bool MultiTrack() const { return false; }                    // cAffichage.MultiTrack
};

MainWindowServices& MainWindow();
MidiServices& Midi();
ToolServices& Tools();
ScoreViewServices& View();

// Installs an implementation (not owned); nullptr puts the do-nothing object back.
void InstallMainWindowServices(MainWindowServices* services);
void InstallMidiServices(MidiServices* services);
void InstallToolServices(ToolServices* services);
void InstallScoreViewServices(ScoreViewServices* services);
