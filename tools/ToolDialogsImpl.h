#pragma once
// The Tools menu's dialogs as the program runs them for the song's commands: each is created
// over the active window, shown modally and freed.

#include "model/ToolDialogs.h"

class TToolDialogs : public ToolDialogs {
public:
    bool RunTransposeDialog(int& semitones, bool& allTracks) override;
    bool RunFingeringDialog(const cPartition& song, int& first, int& last) override;
    bool RunStringAssistant(int kind, cPartition& song) override;
    bool RunSpeedTrainerDialog(const cPartition& song, bool preset, TSpeedTrainerValues& values) override;
};

// The one the program installs.
TToolDialogs& ProgramToolDialogs();
