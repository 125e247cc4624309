#pragma once
// The event queues of the playback engine: a time-ordered queue of rendered events per track
// (cBasePile, also the engine's tempo queue) and the merged output list of a port (cMyHMidiOut)
// from which the pump hands events to the MIDI library.
//
// Times are ticks (480 a quarter note) held as doubles. Both lists insert from their newest end:
// an event goes after every event whose time is not later than its own, so events of equal time
// keep the order in which they were added, and events generated in time order cost nothing to
// place.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class cPartition;
class cPiste;

// One queued event. In the tempo queue the status is 0 and the data bytes hold the tempo in
// microseconds a quarter note, high byte first.
struct cEvtPile {
    double Time = 0;
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    uint8_t Data3 = 0;
};

// The queue of one track of a port (or of the metronome, or the tempo queue).
class cBasePile {
public:
    // Indexes of Values.
    enum Controller { Volume = 0, Pan, Chorus, Reverb, Phaser, Tremolo, ControllerCount };

    explicit cBasePile(cPiste* track = nullptr) : Track(track) {}

    cPiste* Track = nullptr;
    uint8_t Spare = 0;
    // Per string 1..7 (index 0..6): the next note on the string is played legato (90 %
    // velocity); the next note on the string is the target of a legato slide (not struck).
    std::array<bool, 7> Legato{};
    std::array<bool, 7> SlideTarget{};
    int32_t PendingSlideOffset = 0;   // pitch-wheel offset handed to the next beat of the track
    // Current channel values, 0..16 as in the channel table.
    std::array<int32_t, ControllerCount> Values{};

    void ResetStringState();
    // Copies the six values of the channel-table record (track's port, track's main channel).
    void LoadChannelSettings(const cPartition& song);

    void AddEvent(uint8_t status, uint8_t data1, double time, uint8_t data2, uint8_t data3 = 0)
    {
        InsertEvent({time, status, data1, data2, data3});
    }
    void InsertEvent(const cEvtPile& event)
    {
        // Most events come in time order and go last.
        if (events_.size() == head_ || events_.back().Time <= event.Time)
            events_.push_back(event);
        else
            InsertEarlier(event);
    }

    bool Empty() const { return head_ == events_.size(); }
    std::size_t Count() const { return events_.size() - head_; }
    // The earliest event; only when not empty.
    const cEvtPile& Head() const { return events_[head_]; }
    // Removes the earliest event into out; false when the queue is empty.
    bool PopEvent(cEvtPile& out);
    void Clear();

    // The queued events, earliest first.
    std::vector<cEvtPile> Events() const { return {events_.begin() + std::ptrdiff_t(head_), events_.end()}; }
    const cEvtPile* begin() const { return events_.data() + head_; }
    const cEvtPile* end() const { return events_.data() + events_.size(); }

private:
    void InsertEarlier(const cEvtPile& event);

    std::vector<cEvtPile> events_;
    std::size_t head_ = 0;
};

// One record of a port's output list.
struct cMyEvtMidiOut {
    cPiste* Track = nullptr;   // source track
    double Time = 0;
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    uint8_t Data3 = 0;
};

// The merged, time-ordered output list of a port.
class cMyHMidiOut {
public:
    // Tick of the last event handed to the library (or written to the file track); never below
    // 0, the start of the port's timeline (or of the file).
    int64_t LastSent = 0;

    // The delta of an event at `time` handed over now, at most `most` ticks; the tick it goes at
    // becomes the last one sent. An event earlier than the last one sent, or than the start,
    // goes at once (delta 0), and the time counts on from the tick it went at: every later
    // event keeps its own time.
    uint32_t HandOver(double time, uint32_t most = UINT32_MAX);

    void InsertEvent(const cMyEvtMidiOut& record);
    // Inserts records given in time order as InsertEvent would one after the other.
    void InsertRun(const cMyEvtMidiOut* first, const cMyEvtMidiOut* last);
    // The same for the records of two runs in time order, merged: on equal times a record of
    // the first run goes first.
    void InsertMerged(const cMyEvtMidiOut* first, const cMyEvtMidiOut* firstEnd, const cMyEvtMidiOut* second,
                      const cMyEvtMidiOut* secondEnd);
    // Room for n more records (growing geometrically).
    void Reserve(std::size_t n)
    {
        const std::size_t needed = records_.size() + n;
        if (needed > records_.capacity())
            records_.reserve(std::max(needed, 2 * records_.capacity()));
    }
    bool Empty() const { return head_ == records_.size(); }
    std::size_t Count() const { return records_.size() - head_; }
    const cMyEvtMidiOut& Front() const { return records_[head_]; }
    void PopFront();
    // Frees every record; last-sent time 0.
    void Clear();

    std::vector<cMyEvtMidiOut> Records() const
    {
        return {records_.begin() + std::ptrdiff_t(head_), records_.end()};
    }

private:
    void PlaceLast(std::size_t n);

    std::vector<cMyEvtMidiOut> records_;
    std::size_t head_ = 0;
};
