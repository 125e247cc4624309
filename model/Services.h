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
};

// The score view controller as the model sees it (refresh after an edit).
class ScoreViewServices {
public:
    virtual ~ScoreViewServices() = default;

    virtual void Reset() {}
    virtual void CountVisibleTracks() {}
    virtual void BarChanged(cMesurePiste* /*cell*/) {}
    virtual void TrackChanged(cPiste* /*track*/) {}
    virtual void UpdateActionStates() {}
    virtual void Paint() {}
    virtual void SetPendingBar(cMesurePiste* /*cell*/) {}
    virtual void SetTrackPanelHeight() {}
    virtual void ForceRepaint() {}
    virtual void RefreshOrchestreGrid() {}
    virtual void RepaintOrchestreHeader() {}                             // PaintBox_Orchestre_Droite_Entete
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
