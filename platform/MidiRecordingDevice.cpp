#include "platform/MidiRecordingDevice.h"

MidiRecordingDevice::MidiRecordingDevice(QString name)
    : name_(std::move(name))
{
}

bool MidiRecordingDevice::Open()
{
    std::lock_guard lock(mutex_);
    if (openFails_)
        return false;
    open_ = true;
    ++openCount_;
    return true;
}

void MidiRecordingDevice::Close()
{
    std::lock_guard lock(mutex_);
    open_ = false;
}

void MidiRecordingDevice::Send(const MidiMessage& message, const MidiDelivery& delivery)
{
    std::lock_guard lock(mutex_);
    entries_.push_back({message, delivery});
}

void MidiRecordingDevice::SetOpenFails(bool fails)
{
    std::lock_guard lock(mutex_);
    openFails_ = fails;
}

std::vector<MidiRecordingDevice::Entry> MidiRecordingDevice::Entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

std::size_t MidiRecordingDevice::Count() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void MidiRecordingDevice::Clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool MidiRecordingDevice::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

int MidiRecordingDevice::OpenCount() const
{
    std::lock_guard lock(mutex_);
    return openCount_;
}
