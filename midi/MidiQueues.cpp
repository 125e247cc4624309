#include "midi/MidiQueues.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

void cBasePile::InsertEarlier(const cEvtPile& event)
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

void cMyHMidiOut::InsertRun(const cMyEvtMidiOut* first, const cMyEvtMidiOut* last)
{
    if (first == last)
        return;
    const std::size_t n = std::size_t(last - first);
    Reserve(n);
    records_.insert(records_.end(), first, last);
    PlaceLast(n);
}

void cMyHMidiOut::InsertMerged(const cMyEvtMidiOut* first, const cMyEvtMidiOut* firstEnd, const cMyEvtMidiOut* second,
                               const cMyEvtMidiOut* secondEnd)
{
    const std::size_t n = std::size_t(firstEnd - first) + std::size_t(secondEnd - second);
    if (n == 0)
        return;
    Reserve(n);
    std::merge(first, firstEnd, second, secondEnd, std::back_inserter(records_),
               [](const cMyEvtMidiOut& a, const cMyEvtMidiOut& b) { return a.Time < b.Time; });
    PlaceLast(n);
}

// The last n records, in time order, go after every earlier record whose time is not later
// than theirs: only the records later than the first of them take part in the merge.
void cMyHMidiOut::PlaceLast(std::size_t n)
{
    const auto end = records_.end();
    const auto middle = end - std::ptrdiff_t(n);
    const auto live = records_.begin() + std::ptrdiff_t(std::min(head_, records_.size() - n));
    const auto from = std::upper_bound(live, middle, middle->Time,
                                       [](double time, const cMyEvtMidiOut& x) { return time < x.Time; });
    if (from != middle)
        std::inplace_merge(from, middle, end,
                           [](const cMyEvtMidiOut& a, const cMyEvtMidiOut& b) { return a.Time < b.Time; });
}

void cMyHMidiOut::PopFront()
{
    if (Empty())
        return;
    ++head_;
    Compact(records_, head_);
}

uint32_t cMyHMidiOut::HandOver(double time, uint32_t most)
{
    const int64_t tick = int64_t(std::nearbyint(time));
    const int64_t delta = std::clamp<int64_t>(tick - LastSent, 0, int64_t(most));
    LastSent += delta;
    return uint32_t(delta);
}

void cMyHMidiOut::Clear()
{
    records_.clear();
    head_ = 0;
    LastSent = 0;
}
