#include "midi/MidiQueues.h"

#include <algorithm>

#include "model/cPartition.h"

namespace {

// Place of a new element of time t in a list sorted by time from index head: after every element
// whose time is not later than t (the newest end is tried first, the usual case).
template <class List>
typename List::iterator InsertPosition(List& list, std::size_t head, double t)
{
    const auto first = list.begin() + std::ptrdiff_t(head);
    auto it = list.end();
    // Events come nearly in time order: a few steps back from the end, else a search.
    for (int steps = 0; steps < 16; ++steps) {
        if (it == first || (it - 1)->Time <= t)
            return it;
        --it;
    }
    return std::upper_bound(first, it, t, [](double time, const auto& e) { return time < e.Time; });
}

// Drops the consumed front of a list once it is all consumed or has grown large.
template <class List>
void Compact(List& list, std::size_t& head)
{
    if (head == list.size()) {
        list.clear();
        head = 0;
    } else if (head >= 4096 && head * 2 >= list.size()) {
        list.erase(list.begin(), list.begin() + std::ptrdiff_t(head));
        head = 0;
    }
}

} // namespace

void cBasePile::ResetStringState()
{
    Legato.fill(false);
    SlideTarget.fill(false);
    PendingSlideOffset = 0;
}

void cBasePile::LoadChannelSettings(const cPartition& song)
{
    if (!Track)
        return;
    const int port = std::clamp<int>(Track->Port, 1, cPartition::PortCount);
    const int channel = std::clamp<int>(Track->Channel, 1, cPartition::ChannelsPerPort);
    const TCanalMidi& c = song.Canal(port, channel);
    Values = {c.Volume, c.Balance, c.Chorus, c.Reverb, c.Phaser, c.Tremolo};
}

void cBasePile::AddEvent(uint8_t status, uint8_t data1, double time, uint8_t data2, uint8_t data3)
{
    InsertEvent({time, status, data1, data2, data3});
}

void cBasePile::InsertEvent(const cEvtPile& event)
{
    const auto at = InsertPosition(events_, head_, event.Time);
    if (at == events_.end())
        events_.push_back(event);
    else
        events_.insert(at, event);
}

bool cBasePile::PopEvent(cEvtPile& out)
{
    if (Empty())
        return false;
    out = events_[head_++];
    Compact(events_, head_);
    return true;
}

void cBasePile::Clear()
{
    events_.clear();
    head_ = 0;
}

void cMyHMidiOut::InsertEvent(const cMyEvtMidiOut& record)
{
    const auto at = InsertPosition(records_, head_, record.Time);
    if (at == records_.end())
        records_.push_back(record);
    else
        records_.insert(at, record);
}

void cMyHMidiOut::PopFront()
{
    if (Empty())
        return;
    ++head_;
    Compact(records_, head_);
}

void cMyHMidiOut::Clear()
{
    records_.clear();
    head_ = 0;
    LastSent = 0;
}
