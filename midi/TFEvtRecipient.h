#pragma once
// The receiver of the MIDI library's notices (the hidden event window of the engine): "can take
// more" feeds the MIDI-import preview while it streams, "timed output ended" stops what a listen
// or a preview left running. It is never shown; the program creates it once, right after the
// main window, and it lives until the program ends.

#include <QObject>
#include <memory>

#include "platform/MidiOutEvent.h"

class MidiLibrary;
class cMidi;

class TFEvtRecipient : public QObject {
    Q_OBJECT

public:
    // Events handed to the library at each "can take more" while the preview streams.
    static constexpr int RefillCount = 250;

    // Listens to the engine's library; the engine is looked up at each notice (MidiEngine when
    // none is given), so a notice arriving while no engine exists does nothing.
    explicit TFEvtRecipient(MidiLibrary& library, cMidi* engine = nullptr, QObject* parent = nullptr);

    // MidiLibraryRefill: while the engine streams, the next events of port 1's output list.
    void Refill(MidiHandle port);
    // MidiLibraryDone: when nothing plays, stop (the end of a listen or of a preview).
    void Done(MidiHandle port);

private:
    cMidi* Engine() const;
    cMidi* engine_ = nullptr;
};

extern std::unique_ptr<TFEvtRecipient> FEvtRecipient;
