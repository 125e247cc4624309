#pragma once
// The settings object: every user setting of the program that is not a layout set, the chord
// library or the language. Read once at start by LoadConfig (before any window exists) and
// written back once by SaveConfig when the main window is destroyed; dialogs change it only
// in memory. The backing store is the INI file AppDir + "data/Lyra400.ini".

#include "settings/HelpFile.h"   // HelpLanguage, key "HelpFile"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class cInformations;

class cConfig {
public:
    cConfig();
    ~cConfig();
    cConfig(const cConfig&) = delete;
    cConfig& operator=(const cConfig&) = delete;

    // Information given to every new song (title and subtitle are not part of it).
    std::unique_ptr<cInformations> DefaultSongInfo;

    int32_t LastStrokeDuration = 3;        // not saved
    bool LastRasgueado = false;            // not saved
    bool PreferencesOpen = false;          // not saved: the preferences window exists
    bool PrintPreviewOpen = false;         // not saved: the print preview window exists
    int32_t NbColASCII = 80;               // ASCII tablature export: columns per line
    int32_t TypeImport = 0;                // ASCII tablature import: rhythm mode
    int32_t NbTirets = 0;                  // ASCII tablature import: dashes per quarter - 1
    int32_t SignImpNum = 0;                // ASCII tablature import: numerator list index
    int32_t SignImpDen = 0;                // ASCII tablature import: denominator list index
    bool JouerPendantSaisie = false;       // play the current beat after each edit
    bool Metronome = false;
    bool CountDown = false;
    bool AddDiag = true;
    bool ShowDiagFingering = true;
    bool VerifyRepeats = false;
    bool CheckDuration = false;
    int32_t StartingMusic = 0;             // 1 jingle, 2 StartingFile, other none
    QString StartingFile;
    int32_t MetronomeVolume = 0;
    bool DifferentMetronomeFirstSound = false;
    bool PlayEffects = false;
    bool PlayRepeats = false;
    bool ExportEffects = false;
    bool ExportRepeats = false;
    bool UseRMTF = false;
    bool AlwaysAddBass = false;
    bool NoteFollowingRectangle = false;
    bool NoteFollowingTriangle = false;
    bool NoteFollowingColor = false;
    int32_t DiagSimpleMoyenTout = 1;
    int32_t TypeScrolling = 0;             // 1 screen by screen, 2 staff by staff
    std::array<bool, 5> LimitBend{};       // [1..4] per MIDI output port; [0] unused
    bool PremMidiSetup = false;            // the MIDI setup has not been run yet
    int32_t BrushDuration = 0;
    bool EcouterGraceNote = false;
    bool EcouterBrush = false;
    bool EcouterDiagramme = false;
    bool EcouterGamme = false;
    bool ShowLetRingNotes = false;
    bool ShowDynamic = false;
    int32_t DefaultDynamic = 0;            // not saved; 6 after every start
    bool CleSol = true;
    bool CleFA = true;
    int32_t GraceNoteDuration = 0;
    bool BlackBlocks = false;              // key "BlackBlocks" in section "ParamImp"
    int32_t BTLectureSur = 0;              // play button: 1 cursor, 2 beginning, 3 current bar
    bool NoUndoRedo = false;
    bool AutoBackup = false;
    int32_t AutoBackupEvery = 0;
    bool AutoApplyLyrics = false;
    std::array<QString, 5> MidiOut;        // [1..4] output device name per port; [0] unused
    std::array<QString, 5> PatchInstr;     // [1..4] instrument-name list per port; [0] unused
    int32_t SizePanelWidth = 0;            // not saved; 574 after every start
    int32_t FretBoard_DisplayMode = 0;
    int32_t FretBoard_DisplayGammeMode = 0;
    int32_t FretBoard_DisplayNom = 0;
    int32_t FretBoard_DisplayManche = 0;
    int32_t FretBoard_DisplaySens = 0;
    int32_t KeyBoard_DisplayMode = 0;
    int32_t WAVEExportQuality = 0;
    bool StandardNotation = false;
    bool LB3Buttons = false;
    bool XPStyle = false;
};

// The one settings object; exists from LoadConfig to SaveConfig.
extern std::unique_ptr<cConfig> Config;

// Globals held with the settings.
extern QString LanguageName;    // key "PatcheLangue": current language file without folder and extension
extern QStringList LanguageNames;  // installed languages (ListLanguagePatches)
extern QString WorkingFolder;   // key "Répertoire"; the folder file dialogs start from

// Empties LanguageLines and MessageTable and fills LanguageNames: "English", "Français",
// "Deutsch", "Español", then every other language file of AppDir + "lbl/"; empty when that
// folder holds no language file at all.
void ListLanguagePatches();

// Path of the settings file: AppDir + "data/Lyra400.ini".
QString SettingsFileName();

// Reports a write to the settings file that the system refused (the message names the file).
void ReportSettingsWriteError(const QString& message);

// Reads the settings (creating Config) and settles the language. Returns false when no
// language file is installed; the program then shows its start-up failure and ends.
bool LoadConfig();

// Loads RecentFiles (model/RecentFiles.h) from the settings file (called once when the main
// window is created).
void LoadRecentFiles();

// Writes every setting back and frees Config. A write the system refuses is reported once
// and the rest of the exit goes on.
void SaveConfig();
