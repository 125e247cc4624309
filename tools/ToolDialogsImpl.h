#pragma once
// The Tools menu's dialogs as the program runs them for the song's commands: each is created
// over the active window, shown modally and freed.

#include "model/Services.h"
#include "model/ToolDialogs.h"
#include "tools/TFAttenteJauge.h"

class TToolDialogs : public ToolDialogs {
public:
    bool RunTransposeDialog(int& semitones, bool& allTracks) override;
    bool RunFingeringDialog(const cPartition& song, int& first, int& last) override;
    bool RunStringAssistant(int kind, cPartition& song) override;
    bool RunSpeedTrainerDialog(const cPartition& song, bool preset, TSpeedTrainerValues& values) override;
};

// The one the program installs.
TToolDialogs& ProgramToolDialogs();

// What the tools offer the song model through the tool services: the fingering's progress
// window.
class TToolServices : public ToolServices {
public:
    void ShowFingeringProgress(const QString& label) override;
    void SetFingeringProgress(int position) override;
    void CloseFingeringProgress() override;

private:
    ToolProgress progress_;
};

TToolServices& ProgramToolServices();
