#include "midi/EngineLog.h"

#include "platform/BuildVariant.h"

Q_LOGGING_CATEGORY(lcEngine, "lyrabellum.engine", QtInfoMsg)

void LogEngineOperation(const char* operation)
{
    if (OlderBuild())
        qCDebug(lcEngine, "%s", operation);
}

void LogOutputEvent(MidiHandle handle, const MidiOutEvent& event)
{
    if (OlderBuild())
        qCDebug(lcEngine, "PutMidiOut %u delta %u %02X %02X %02X", unsigned(handle), unsigned(event.delta), unsigned(event.status),
                unsigned(event.data1), unsigned(event.data2));
}
