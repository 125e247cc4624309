#pragma once
// The dialogs of the Tools menu as the song's commands reach them: the transposition, the
// automatic-fingering range, the let-ring, palm-mute and dynamics assistants (which change the
// song's current track themselves on OK) and the speed trainer. The program installs its
// implementation at start; tests install a scripted one. With nothing installed every dialog
// answers as if cancelled.

class cPartition;

// The speed trainer's five values: bar range, first and last pass tempo, tempo change per pass
// (a magnitude in the dialog; the engine keeps it signed).
struct TSpeedTrainerValues {
    int FirstBar = 0;
    int LastBar = 0;
    int StartTempo = 0;
    int EndTempo = 0;
    int Step = 0;
};

// The three string assistants.
enum StringAssistantKind { SA_LetRing = 0, SA_PalmMute = 1, SA_Dynamic = 2 };

class ToolDialogs {
public:
    virtual ~ToolDialogs() = default;

    // TFTransposition: true on OK with the interval (-12..+12) and whether all tracks.
    virtual bool RunTransposeDialog(int& /*semitones*/, bool& /*allTracks*/) { return false; }
    // TFAssistantDoigte over the song (it presets the cursor's bar and the bar count): true on
    // OK with the range.
    virtual bool RunFingeringDialog(const cPartition& /*song*/, int& /*first*/, int& /*last*/) { return false; }
    // TFAssistantLetRing, TFAssistantPalmMute or TFAssistantDynamic over the song's current
    // track: true when it closed with OK, having changed the notes.
    virtual bool RunStringAssistant(int /*kind*/, cPartition& /*song*/) { return false; }
    // TFSpeedTrainer: preset with values when preset is set (else it fills its fields from the
    // song); true on OK with the five values.
    virtual bool RunSpeedTrainerDialog(const cPartition& /*song*/, bool /*preset*/, TSpeedTrainerValues& /*values*/)
    {
        return false;
    }
};

namespace ToolDialogsDetail {
inline ToolDialogs*& Installed()
{
    static ToolDialogs* installed = nullptr;
    return installed;
}
} // namespace ToolDialogsDetail

inline ToolDialogs& ToolDialogBoxes()
{
    static ToolDialogs none;
    ToolDialogs* installed = ToolDialogsDetail::Installed();
    return installed ? *installed : none;
}

// Installs an implementation (not owned); nullptr puts the do-nothing one back.
inline void InstallToolDialogs(ToolDialogs* dialogs)
{
    ToolDialogsDetail::Installed() = dialogs;
}
