/*
 * Passes the MIDI library's two notices to the engine, looking the engine up at each notice. While
 * the engine streams, "more wanted" sends the next RefillCount events of port 1's output list.
 * "Output ended" calls the engine's OutputEnded. The port handle of either notice is ignored.
 */
#include "midi/TFEvtRecipient.h"

#include "midi/cMidi.h"
#include "platform/MidiLibrary.h"

std::unique_ptr<TFEvtRecipient> FEvtRecipient;

TFEvtRecipient::TFEvtRecipient(MidiLibrary& library, cMidi* engine, QObject* parent)
    : QObject(parent)
    , engine_(engine)
{
    connect(&library, &MidiLibrary::MidiLibraryRefill, this, &TFEvtRecipient::Refill);
    connect(&library, &MidiLibrary::MidiLibraryDone, this, &TFEvtRecipient::Done);
}

cMidi* TFEvtRecipient::Engine() const
{
    return engine_ ? engine_ : MidiEngine.get();
}

void TFEvtRecipient::Refill(MidiHandle /*port*/)
{
    cMidi* engine = Engine();
    if (engine && engine->Streaming)
        engine->Port(1).SendEvents(RefillCount);
}

void TFEvtRecipient::Done(MidiHandle /*port*/)
{
    if (cMidi* engine = Engine())
        engine->OutputEnded();
}
