#pragma once
// The MIDI engine's log of its operations in the older build: the logging category
// "lyrabellum.engine" receives each engine operation (creation and destruction, opening and
// closing the ports, channel set-up, starting, ticking and stopping the playback, merging and
// sending the queues), each output event handed to a port and each event given to the MIDI
// file writer, and, when the engine is freed, how many of each were handed over. Its debug
// messages are off unless enabled, e.g. QT_LOGGING_RULES="lyrabellum.engine.debug=true". The
// current build logs nothing.

#include <QLoggingCategory>
#include <QtGlobal>

#include "platform/MidiOutEvent.h"

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

// An engine operation ("OpenPorts", "StartPlayback", ...).
void LogEngineOperation(const char* operation);

// An operation of one port ("MergeQueues", "FlushAll", ...) with the number of events it moved.
void LogPortOperation(const char* operation, int port, int events);

// An output event handed to the library on an output handle.
void LogOutputEvent(MidiHandle handle, const MidiOutEvent& event);

// A channel event or a meta event (its type) given to the MIDI file writer for a file track.
void LogFileEvent(int fileTrack, const MidiOutEvent& event);
void LogFileMeta(int fileTrack, int type, quint32 delta);

// The engine's creation: logs it and starts the counts of output and file events at 0.
void LogEngineCreated();
// The counts of output and file events since the engine was created; logged last when the
// engine is freed.
void LogEventCounts();
