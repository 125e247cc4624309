#pragma once
// An output device that plays nothing and keeps every message it receives with its due tick and
// delivery times, for tests of the playback and of the dispatcher.
#include <mutex>
#include <vector>

#include "platform/MidiOutputDevice.h"

class MidiRecordingDevice : public MidiOutputDevice {
public:
    struct Entry {
        MidiMessage message;
        MidiDelivery delivery;
    };

    explicit MidiRecordingDevice(QString name = QStringLiteral("Recording port"));

    QString Name() const override { return name_; }
    bool Open() override;
    void Close() override;
    void Send(const MidiMessage& message, const MidiDelivery& delivery) override;

    // A device that refuses to open, to exercise the failure of a port.
    void SetOpenFails(bool fails);

    // Copies of what was received so far (safe while the dispatcher runs).
    std::vector<Entry> Entries() const;
    std::size_t Count() const;
    void Clear();
    bool IsOpen() const;
    int OpenCount() const;  // how many times it was opened

private:
    QString name_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    bool open_ = false;
    bool openFails_ = false;
    int openCount_ = 0;
};
