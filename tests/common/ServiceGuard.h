#pragma once
// Installs a fake neighbour for the life of a test and puts the do-nothing one back after.
#include "model/Services.h"

template <class Iface, void (*Install)(Iface*)>
class ServiceGuard {
public:
    explicit ServiceGuard(Iface* fake) { Install(fake); }
    ~ServiceGuard() { Install(nullptr); }
    ServiceGuard(const ServiceGuard&) = delete;
    ServiceGuard& operator=(const ServiceGuard&) = delete;
};

using MainWindowGuard = ServiceGuard<MainWindowServices, InstallMainWindowServices>;
using MidiGuard = ServiceGuard<MidiServices, InstallMidiServices>;
using ToolGuard = ServiceGuard<ToolServices, InstallToolServices>;
using ScoreViewGuard = ServiceGuard<ScoreViewServices, InstallScoreViewServices>;
