#include "midi/MidiQueues.h"

#include <algorithm>

#include "model/cPartition.h"

namespace {

// Inserts an element into a list sorted by time from index head: after every element whose
// time is not later than its own. Elements come nearly in time order, so it is appended and
// moved towards the front past the few later ones; a long way is found by a search.
template <class List, class Element>
void InsertByTime(List& list, std::size_t head, const Element& e)
{
    list.push_back(e);
    std::size_t i = list.size() - 1;
    for (int steps = 0; i > head && list[i - 1].Time > e.Time; ++steps) {
        if (steps == 16) {
            const auto first = list.begin() + std::ptrdiff_t(head);
            const auto at = std::upper_bound(first, list.begin() + std::ptrdiff_t(i), e.Time,
                                             [](double time, const Element& x) { return time < x.Time; });
            std::move_backward(at, list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(i) + 1);
            *at = e;
            return;
        }
        list[i] = list[i - 1];
        --i;
    }
    list[i] = e;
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
    InsertByTime(events_, head_, event);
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
    InsertByTime(records_, head_, record);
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
