#pragma once
// The MIDI engine's log of its operations in the older build: the logging category
// "lyrabellum.engine" receives each engine operation (creation, opening and closing the ports,
// starting and stopping the playback) and each output event. Its debug messages are off unless
// enabled, e.g. QT_LOGGING_RULES="lyrabellum.engine.debug=true". The current build logs nothing.

#include <QLoggingCategory>

#include "platform/MidiOutEvent.h"

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

// An engine operation ("OpenPorts", "StartPlayback", ...).
void LogEngineOperation(const char* operation);

// An output event handed to the library on an output handle.
void LogOutputEvent(MidiHandle handle, const MidiOutEvent& event);
