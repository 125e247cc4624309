/*
 * Writes the engine's debug log for the older build. Each Log function checks OlderBuild() before
 * it writes under lcEngine. The event counters are updated in every build, so LogEventCounts
 * reports the totals since LogEngineCreated last reset them.
 */
#include "midi/EngineLog.h"

#include "platform/BuildVariant.h"

// With QtInfoMsg as the default level, debug messages stay off unless a logging rule turns them
// on.
Q_LOGGING_CATEGORY(lcEngine, "lyrabellum.engine", QtInfoMsg)

namespace {

// Events handed over since the engine was created (one engine at a time, main thread only).
quint64 gOutputEvents = 0;
quint64 gFileEvents = 0;

} // namespace

void LogEngineOperation(const char* operation)
{
    if (OlderBuild())
        qCDebug(lcEngine, "%s", operation);
}

void LogPortOperation(const char* operation, int port, int events)
{
    if (OlderBuild())
        qCDebug(lcEngine, "%s port %d: %d events", operation, port, events);
}

void LogOutputEvent(MidiHandle handle, const MidiOutEvent& event)
{
    ++gOutputEvents;
    if (OlderBuild())
        qCDebug(lcEngine, "PutMidiOut %u delta %u %02X %02X %02X", unsigned(handle), unsigned(event.delta), unsigned(event.status),
                unsigned(event.data1), unsigned(event.data2));
}

void LogFileEvent(int fileTrack, const MidiOutEvent& event)
{
    ++gFileEvents;
    if (OlderBuild())
        qCDebug(lcEngine, "WriteSMF track %d delta %u %02X %02X %02X", fileTrack, unsigned(event.delta),
                unsigned(event.status), unsigned(event.data1), unsigned(event.data2));
}

void LogFileMeta(int fileTrack, int type, quint32 delta)
{
    // Meta events add to the same file total as channel events.
    ++gFileEvents;
    if (OlderBuild())
        qCDebug(lcEngine, "WriteSMF track %d delta %u meta %02X", fileTrack, unsigned(delta), unsigned(type));
}

void LogEngineCreated()
{
    gOutputEvents = 0;
    gFileEvents = 0;
    // The counts are reset before "Create" is logged, so they cover only this engine.
    LogEngineOperation("Create");
}

void LogEventCounts()
{
    if (OlderBuild())
        qCDebug(lcEngine, "Events handed over: %llu to the ports, %llu to the file writer",
                static_cast<unsigned long long>(gOutputEvents), static_cast<unsigned long long>(gFileEvents));
}
