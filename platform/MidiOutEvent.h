#pragma once
// The 8-byte output event handed to an output port (and written to MIDI files): a delta in ticks
// since the previous event of the same port (or file track), a status byte and three data bytes.
#include <QtGlobal>

struct MidiOutEvent {
    quint32 delta = 0;  // ticks after the previous event of the same port
    quint8 status = 0;
    quint8 data1 = 0;
    quint8 data2 = 0;
    quint8 data3 = 0;   // 0 in channel messages
};
static_assert(sizeof(MidiOutEvent) == 8, "the output event is an 8-byte record");

// A handle of the MIDI library: a sync clock or an output port; 0 means none.
using MidiHandle = quint32;
