/*
 * Puts the playback engine's MIDI calls on top of a dispatcher and a numbered list of output
 * devices. Clocks and ports get handles from one counter, and each port remembers its device
 * number and clock so the device can be opened on its first port and closed when its last port
 * closes. Dispatcher notices arrive on the dispatching thread, are queued to the library's own
 * thread, checked again there and emitted as signals. MidiLib gives the installed library, or else
 * one built for the machine on first use.
 */
#include "platform/MidiLibrary.h"

#include <algorithm>

#include "platform/MidiRecordingDevice.h"
#include "platform/RtMidiDevice.h"
#include "platform/SynthDevice.h"

// Starts from the default options and turns off everything tied to live output.
MidiLibrary::Options MidiLibrary::Offline(bool synthesizer)
{
    Options o;
    o.time = MidiTimeMode::Virtual;
    o.synthesizer = synthesizer;
    o.sequencerPorts = false;
    o.audioOutput = false;
    o.realtimePriority = false;
    return o;
}

MidiLibrary::MidiLibrary()
    : MidiLibrary(Options())
{
}

MidiLibrary::MidiLibrary(const Options& options)
    : options_(options)
    , dispatcher_(std::make_unique<MidiDispatcher>(options.time, options.realtimePriority))
{
    dispatcher_->SetRefillMark(options_.refillMark);
    // The handler runs on the dispatching thread with the dispatcher locked, so it only queues the
    // notice.
    dispatcher_->SetNoticeHandler([this](const MidiNotice& notice) { PostNotice(notice); });

    // Added before any other device, so the synthesizer is device 0 when present.
    if (options_.synthesizer) {
        SynthDevice::Options synth;
        if (!options_.soundFont.isEmpty())
            synth.soundFont = options_.soundFont;
        synth.sampleRate = options_.sampleRate;
        synth.audioOutput = options_.audioOutput;
        // Virtual time pairs with the synthesizer's offline mode and real time with its live mode.
        auto device = std::make_unique<SynthDevice>(
            options_.time == MidiTimeMode::Virtual ? SynthDevice::Mode::Offline : SynthDevice::Mode::Live, synth);
        synth_ = device.get();
        AddOutputDevice(std::move(device));
    }
    // The sequencer ports are listed once, here; ports appearing later are not added.
    if (options_.sequencerPorts) {
        for (const QString& name : RtMidiDevice::ListPorts())
            AddOutputDevice(std::make_unique<RtMidiDevice>(name));
    }
}

MidiLibrary::~MidiLibrary()
{
    // Closing from the back sends each port's note-offs and closes its device while the device
    // objects still exist.
    while (!ports_.empty())
        CloseMidiOut(ports_.back().first);
    // The dispatcher goes first: no delivery or notice may reach a device or this object after.
    dispatcher_.reset();
}

// --- devices --------------------------------------------------------------------------------

int MidiLibrary::GetNumOutDevices() const
{
    return static_cast<int>(devices_.size());
}

QString MidiLibrary::GetMidiOutDescription(int device) const
{
    const MidiOutputDevice* d = OutputDevice(device);
    return d ? d->Name() : QString();
}

int MidiLibrary::AddOutputDevice(std::unique_ptr<MidiOutputDevice> device)
{
    if (!device)
        return -1;
    devices_.push_back(std::move(device));
    // deviceUsers_ runs parallel to devices_ and counts the open ports on each device.
    deviceUsers_.push_back(0);
    // The follower list is rebuilt with every device each time, so all devices hear the virtual
    // time.
    std::vector<MidiOutputDevice*> followers;
    for (const auto& d : devices_)
        followers.push_back(d.get());
    dispatcher_->SetTimeFollowers(std::move(followers));
    return static_cast<int>(devices_.size()) - 1;
}

MidiOutputDevice* MidiLibrary::OutputDevice(int device) const
{
    if (device < 0 || device >= static_cast<int>(devices_.size()))
        return nullptr;
    return devices_[static_cast<std::size_t>(device)].get();
}

bool MidiLibrary::PortPlaysSilently(MidiHandle port) const
{
    auto it = std::find_if(ports_.begin(), ports_.end(), [port](const auto& p) { return p.first == port; });
    if (it == ports_.end())
        return false;
    const MidiOutputDevice* d = OutputDevice(it->second.device);
    return d && d->PlaysSilently();
}

SynthDevice* MidiLibrary::Synthesizer() const
{
    return synth_;
}

// --- clocks ---------------------------------------------------------------------------------

MidiHandle MidiLibrary::NewHandle()
{
    // 0 means "none" and 2 is read by the engine as a failure to open.
    do {
        // Values below 16 are skipped too, so the first handle is 16; clocks and ports draw from
        // this one counter, so no port shares a clock's handle.
        ++lastHandle_;
    } while (lastHandle_ == 0 || lastHandle_ == 2 || lastHandle_ < 16);
    return lastHandle_;
}

MidiHandle MidiLibrary::OpenSync()
{
    const MidiHandle sync = NewHandle();
    syncs_.push_back(sync);
    dispatcher_->AddClock(sync);
    return sync;
}

void MidiLibrary::CloseSync(MidiHandle sync)
{
    auto it = std::find(syncs_.begin(), syncs_.end(), sync);
    if (it == syncs_.end())
        return;
    syncs_.erase(it);
    dispatcher_->RemoveClock(sync);
}

void MidiLibrary::StartSync(MidiHandle sync)
{
    dispatcher_->StartClock(sync);
}

void MidiLibrary::StopSync(MidiHandle sync)
{
    dispatcher_->StopClock(sync);
}

quint32 MidiLibrary::GetPosition(MidiHandle sync) const
{
    return dispatcher_->Position(sync);
}

void MidiLibrary::SetTempo(MidiHandle sync, quint32 microsecondsPerQuarter)
{
    dispatcher_->SetTempo(sync, microsecondsPerQuarter);
}

quint32 MidiLibrary::Tempo(MidiHandle sync) const
{
    return dispatcher_->Tempo(sync);
}

bool MidiLibrary::SyncRunning(MidiHandle sync) const
{
    return dispatcher_->ClockRunning(sync);
}

// --- ports ----------------------------------------------------------------------------------

MidiHandle MidiLibrary::OpenMidiOut(int device, MidiHandle sync)
{
    MidiOutputDevice* d = OutputDevice(device);
    // Both the device number and the clock must be known, or no port is made.
    if (!d || std::find(syncs_.begin(), syncs_.end(), sync) == syncs_.end())
        return 0;
    int& users = deviceUsers_[static_cast<std::size_t>(device)];
    // Only the first user opens the device; on failure the count stays as it was and 0 is
    // returned.
    if (users == 0 && !d->Open())
        return 0;
    ++users;
    const MidiHandle port = NewHandle();
    ports_.push_back({port, {device, sync}});
    dispatcher_->AddPort(port, d, sync);
    return port;
}

void MidiLibrary::CloseMidiOut(MidiHandle port)
{
    auto it = std::find_if(ports_.begin(), ports_.end(), [port](const auto& p) { return p.first == port; });
    if (it == ports_.end())
        return;
    const int device = it->second.device;
    ports_.erase(it);
    // RemovePort sends the note-offs first; the device is closed afterwards, only when no port
    // uses it.
    dispatcher_->RemovePort(port);
    int& users = deviceUsers_[static_cast<std::size_t>(device)];
    if (--users == 0)
        devices_[static_cast<std::size_t>(device)]->Close();
}

bool MidiLibrary::PutMidiOut(MidiHandle port, const MidiOutEvent& event)
{
    // Handle 0 is never issued, so it is turned away before reaching the dispatcher.
    if (port == 0)
        return false;
    return dispatcher_->Put(port, event);
}

std::size_t MidiLibrary::PendingEvents(MidiHandle port) const
{
    return dispatcher_->Pending(port);
}

// --- time -----------------------------------------------------------------------------------

MidiTimeMode MidiLibrary::TimeMode() const
{
    return dispatcher_->Mode();
}

bool MidiLibrary::RealtimeDispatch() const
{
    return dispatcher_->RealtimeScheduling();
}

void MidiLibrary::AdvanceClock(qint64 ns)
{
    dispatcher_->AdvanceBy(ns);
}

void MidiLibrary::AdvanceClockToTick(MidiHandle sync, quint32 tick)
{
    // The whole tick is passed on as a double.
    dispatcher_->AdvanceToTick(sync, tick);
}

// --- notifications --------------------------------------------------------------------------

void MidiLibrary::PostNotice(const MidiNotice& notice)
{
    // The notice is copied into the queued call, which runs later from the event loop of this
    // object's thread.
    QMetaObject::invokeMethod(this, [this, notice] { DeliverNotice(notice); }, Qt::QueuedConnection);
}

void MidiLibrary::DeliverNotice(const MidiNotice& notice)
{
    // By the time the queued call runs, the clock may have been restarted or more events put, so
    // IsCurrent drops stale notices.
    if (!dispatcher_ || !dispatcher_->IsCurrent(notice))
        return;
    if (notice.kind == MidiNotice::Refill)
        emit MidiLibraryRefill(notice.port);
    else
        emit MidiLibraryDone(notice.port);
}

// --- the program's library ------------------------------------------------------------------

namespace {

MidiLibrary* installedLibrary = nullptr;

} // namespace

MidiLibrary& MidiLib()
{
    // An installed library always takes precedence over the machine's one.
    if (installedLibrary)
        return *installedLibrary;
    // The machine library is built once, on the first call made without an installed library, and
    // lives until program exit.
    static std::unique_ptr<MidiLibrary> machine = [] {
        auto library = std::make_unique<MidiLibrary>();
        const QString log = qEnvironmentVariable(MidiLogVariable);
        if (!log.isEmpty()) {
            auto device = std::make_unique<MidiRecordingDevice>(QStringLiteral("Recording port"));
            // The recording device is added only when the variable names a log file that
            // SetLogFile accepts.
            if (device->SetLogFile(log))
                library->AddOutputDevice(std::move(device));
        }
        return library;
    }();
    return *machine;
}

void InstallMidiLibrary(MidiLibrary* library)
{
    // Only the pointer is stored; the caller keeps ownership and must install nullptr before the
    // library is destroyed.
    installedLibrary = library;
}
