// The queues of a port and the hand-over of its output list to the MIDI library.

#include "midi/cPile.h"

#include <algorithm>

#include "midi/EngineLog.h"
#include "midi/cMidi.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"

cPile::cPile(cMidi& engine, int number)
    : Number(number)
    , Engine(engine)
{
}

cBasePile* cPile::AddTrackQueue(cPiste* track)
{
    Queues.push_back(std::make_unique<cBasePile>(track));
    return Queues.back().get();
}

void cPile::ClearQueues()
{
    Out.Clear();
    Queues.clear();
}

void cPile::BuildTrackQueues(const cPartition& song, bool single)
{
    ClearQueues();
    for (cPiste* t = song.FirstTrack; t; t = t->Next) {
        if (t->Port != Number)
            continue;
        cBasePile* q = AddTrackQueue(t);
        q->ResetStringState();
        q->LoadChannelSettings(song);
        if (single)
            return;
    }
    if (Number == 1 && Engine.MetronomeTrack) {
        cBasePile* q = AddTrackQueue(Engine.MetronomeTrack.get());
        Engine.MetronomeTrack->Port = 1;
        q->Values = {16, 0, 0, 0, 0, 0};
    }
}

cBasePile* cPile::QueueOfTrack(const cPiste* track) const
{
    for (const auto& q : Queues)
        if (q->Track == track)
            return q.get();
    return nullptr;
}

cBasePile* cPile::MetronomeQueue() const
{
    if (Queues.empty() || !Engine.MetronomeTrack || Queues.back()->Track != Engine.MetronomeTrack.get())
        return nullptr;
    return Queues.back().get();
}

int cPile::MergeQueues(const cPiste* track)
{
    // Each queue is in time order: the result is that of repeatedly taking the earliest head,
    // the first queue of the chain winning on equal times. The queues are put one after the
    // other, neighbouring runs are merged pairwise until two are left (a merge takes the
    // earlier run's event first on equal times), and their merge is inserted into the output
    // list among the records already queued that are later than its events.
    std::vector<cBasePile*> taken;
    std::vector<std::size_t> ends;
    std::vector<cMyEvtMidiOut>& runs = mergeRuns_;
    runs.clear();
    for (const auto& q : Queues) {
        if (track && q->Track != track)
            continue;
        taken.push_back(q.get());
        if (q->Empty())
            continue;
        for (const cEvtPile& e : *q)
            runs.push_back({q->Track, e.Time, e.Status, e.Data1, e.Data2, e.Data3});
        ends.push_back(runs.size());
    }
    const std::size_t total = runs.size();
    const auto byTime = [](const cMyEvtMidiOut& a, const cMyEvtMidiOut& b) { return a.Time < b.Time; };
    std::vector<std::size_t> merged;
    while (ends.size() > 2) {
        std::vector<cMyEvtMidiOut>& into = mergeSpare_;
        into.resize(total);
        merged.clear();
        std::size_t start = 0;
        const cMyEvtMidiOut* from = runs.data();
        for (std::size_t i = 0; i < ends.size(); i += 2) {
            if (i + 1 < ends.size()) {
                std::merge(from + start, from + ends[i], from + ends[i], from + ends[i + 1], into.data() + start,
                           byTime);
                start = ends[i + 1];
            } else {
                std::copy(from + start, from + ends[i], into.data() + start);
                start = ends[i];
            }
            merged.push_back(start);
        }
        runs.swap(into);
        ends.swap(merged);
    }
    // The last two runs are merged straight into the output list.
    const cMyEvtMidiOut* data = runs.data();
    if (ends.size() == 2)
        Out.InsertMerged(data, data + ends[0], data + ends[0], data + ends[1]);
    else
        Out.InsertRun(data, data + runs.size());
    for (cBasePile* q : taken)
        q->Clear();
    LogPortOperation("MergeQueues", Number, int(total));
    return int(total);
}

bool cPile::Silenced(const cMyEvtMidiOut& record) const
{
    const cPiste* t = record.Track;
    if (!t)
        return false;
    const bool metronome = t == Engine.MetronomeTrack.get();
    if (t->Mute) {
        // The count-down's clicks sound whatever the metronome option. They are told by their
        // own time, not by the clock: at a fast tempo the pump may reach the last click only
        // once the clock is close to the end of the count-down bar.
        const bool countDownClick = metronome && Engine.CountDownActive && record.Time < Engine.CountDownLength;
        if (!countDownClick)
            return true;
    }
    return Engine.SoloActive && !t->Solo && !metronome;
}

void cPile::Hand(const cMyEvtMidiOut& record)
{
    MidiOutEvent e;
    e.delta = Out.HandOver(record.Time);
    e.status = record.Status;
    e.data1 = record.Data1;
    e.data2 = record.Data2;
    e.data3 = record.Data3;
    Engine.MidiOutPut(Handle, e);
}

void cPile::SendDueEvents(quint32 position)
{
    const double horizon = double(position) + LookAheadTicks;
    const std::size_t queued = Out.Count();
    while (!Out.Empty() && Out.Front().Time <= horizon) {
        const cMyEvtMidiOut& r = Out.Front();
        const uint8_t kind = r.Status & 0xF0;
        const bool sounding = kind == 0x80 || kind == 0x90 || kind == 0xE0;
        if (!(sounding && Silenced(r)))
            Hand(r);
        Out.PopFront();
    }
    if (Out.Count() != queued)
        LogPortOperation("SendDueEvents", Number, int(queued - Out.Count()));
}

void cPile::FlushAll()
{
    LogPortOperation("FlushAll", Number, int(Out.Count()));
    Out.LastSent = 0;
    while (!Out.Empty()) {
        Hand(Out.Front());
        Out.PopFront();
    }
}

void cPile::SendEvents(int n)
{
    LogPortOperation("SendEvents", Number, std::max(0, std::min(n, int(Out.Count()))));
    for (int i = 0; i < n && !Out.Empty(); ++i) {
        Hand(Out.Front());
        Out.PopFront();
    }
}
