#pragma once
// The main window's output timer MidiTimer as the window uses it: started when playback starts,
// stopped when it stops, asked whether it runs. Every tick calls the window's MidiTimerTimer
// every 100 ms. The later build's is a precise QTimer; the older build installs a factory for
// its own timer component before the window is created.

#include <functional>
#include <memory>

class TMainForm;

class OutputTimer {
public:
    virtual ~OutputTimer() = default;
    virtual void Start() = 0;            // Enabled := true
    virtual void Stop() = 0;             // Enabled := false
    virtual bool IsActive() const = 0;   // Enabled
};

// The period of MidiTimer in milliseconds.
constexpr int kMidiTimerInterval = 100;

// Makes the output timer of a window (stopped, its ticks calling form.MidiTimerTimer()).
using OutputTimerFactory = std::function<std::unique_ptr<OutputTimer>(TMainForm& form)>;
// Installs the factory the windows created from now on use; an empty one puts the QTimer back.
void InstallOutputTimerFactory(OutputTimerFactory factory);
// The output timer of a new window, from the installed factory; without one, a precise QTimer
// whose ticks call tick.
std::unique_ptr<OutputTimer> CreateOutputTimer(TMainForm& form, std::function<void()> tick);
