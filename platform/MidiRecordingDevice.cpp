/*
 * Provides a test output device that records each message it is sent, together with its delivery
 * times, in a mutex-guarded list. The list can be read from any thread while the dispatcher calls
 * Send. The same mutex also guards the open flag, the open counter and an optional text log.
 */
#include "platform/MidiRecordingDevice.h"

#include <chrono>

namespace {

std::int64_t NowNs()
{
    // The steady clock is used so that log times never jump with changes to the wall clock.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

MidiRecordingDevice::MidiRecordingDevice(QString name)
    : name_(std::move(name))
    , madeNs_(NowNs())
{
}

bool MidiRecordingDevice::SetLogFile(const QString& path)
{
    std::lock_guard lock(mutex_);
    // The new file is opened before log_ is replaced, so a failed open keeps the previous log, and
    // Append keeps whatever the file already held.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    log_ = std::move(file);
    return true;
}

bool MidiRecordingDevice::Open()
{
    std::lock_guard lock(mutex_);
    if (openFails_)
        return false;
    open_ = true;
    // Only successful opens are counted, and opening an open device counts again.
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
    // The message is recorded whether or not the device is open.
    entries_.push_back({message, delivery});
    if (log_) {
        // The log uses the time of the write, not delivery.sentNs, truncated to milliseconds:
        // 2,499,999 ns gives 2.
        const std::int64_t ms = (NowNs() - madeNs_) / 1000000;
        log_->write(QByteArray::number(qint64(ms)) + ' ' + QByteArray::number(message.Status()) + ' ' +
                    QByteArray::number(message.Data1()) + ' ' + QByteArray::number(message.Data2()) + '\n');
        // The file is flushed after each line so that a reader in another process sees it at once.
        log_->flush();
    }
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
