#pragma once
// An output device that plays nothing and keeps every message it receives with its due tick and
// delivery times, for tests of the playback and of the dispatcher.
#include <QFile>
#include <memory>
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
    // Also writes every message to a text file, one line "sent-ms status data1 data2" (decimal,
    // milliseconds since the device was made), so that another process can follow what was played.
    bool SetLogFile(const QString& path);
    int OpenCount() const;  // how many times it was opened

private:
    QString name_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    bool open_ = false;
    bool openFails_ = false;
    int openCount_ = 0;
    std::unique_ptr<QFile> log_;
    std::int64_t madeNs_ = 0;
};

// The program's recording port: with the environment variable LB_MIDI_LOG naming a file, the
// program's MIDI library gets a device "Recording port" that logs into that file (end-to-end
// tests choose it for a port to see what the program plays).
inline constexpr const char* MidiLogVariable = "LB_MIDI_LOG";
