#pragma once
// Options_ControlVolume: the desktop's volume control. The first program found of the mixer
// (pavucontrol), then the terminal mixer (alsamixer) inside a terminal emulator, is started on
// its own with a fixed argument list; when neither is installed the user is told so.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct TVolumeCommand {
    QString Program;        // full path of the program to start
    QStringList Arguments;

    bool operator==(const TVolumeCommand&) const = default;
};

// The command to start, looking programs up with findProgram (a name -> its full path, empty
// when not installed); nothing when no volume control is installed.
using ProgramFinder = std::function<QString(const QString&)>;
std::optional<TVolumeCommand> VolumeControlCommand(const ProgramFinder& findProgram);

// Finds the command on the PATH and starts it detached; without one, or when it does not
// start, shows the program's message. starter replaces QProcess::startDetached in tests.
using ProgramStarter = std::function<bool(const TVolumeCommand&)>;
bool OpenVolumeControl(const ProgramFinder& findProgram = {}, const ProgramStarter& starter = {});

// The text shown when no volume control can be opened.
QString NoVolumeControlText();
