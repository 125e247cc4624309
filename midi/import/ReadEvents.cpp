#include "midi/import/ReadEvents.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "model/cPartition.h"

namespace midiimport {

namespace {

// Kinds of the first-occurrence times: program change, then the six controllers.
int ControllerKind(int controller)
{
    switch (controller) {
    case 7: return 1;
    case 10: return 2;
    case 93: return 3;
    case 91: return 4;
    case 92: return 5;
    case 95: return 6;
    default: return 0;
    }
}

// The dynamic of a velocity 1..127: Round((velocity + 1) / 16), never below ppp.
int DynamicOfVelocity(int velocity)
{
    return std::clamp(int(Round((velocity + 1) / 16.0)), 1, 8);
}

uint8_t ChannelValue(int value)
{
    return uint8_t(std::clamp(int(Round(value / 8.0)), 0, 16));
}

// A note struck when every slot of its beat was taken: where its end comes, so that it can
// take a slot that a note of no length leaves, or stand for a note of no length of its key.
struct UnplacedNote {
    int Beat = 0;
    int16_t Key = 0;
    uint8_t Dynamic = 0;
    double End = -1;         // none found
    int32_t NextOfKey = -1;  // as a slot's
};

// The notes of no length of a beat (grace notes written at their main note's time). One struck
// with a note of its key that has a length is that note's sound, and those of one key are one
// note: the others leave the beat, the notes after them moving up a slot. A note that found no
// slot takes the place of a note of no length of its key where it has a length, and the slots
// left free where it has none or its key is not in the beat, in the order the notes were struck.
// Returns how many of the notes counted as left out for want of a slot are no longer left out:
// those that now have a slot, and those of no length whose key sounds in the beat anyway.
int SettleNotesOfNoLength(std::vector<WorkBeat>& beats, const std::vector<double>& beatStart,
                          std::vector<UnplacedNote>& unplaced, int strings)
{
    int placed = 0;
    auto lengthOf = [&](const UnplacedNote& u) {
        if (u.End < 0)
            return 0.0;
        const double next = u.NextOfKey >= 0 ? beatStart[std::size_t(u.NextOfKey)] : kNoLaterStart;
        return std::min(u.End, next) - beatStart[std::size_t(u.Beat)];
    };
    std::size_t u = 0;   // the unplaced notes are in beat order
    for (std::size_t k = 0; k < beats.size(); ++k) {
        WorkBeat& b = beats[k];
        const std::size_t from = u;
        while (u < unplaced.size() && unplaced[u].Beat == int(k))
            ++u;
        if (!b.Normal())
            continue;
        auto slotOfKey = [&b](int key, bool withALength) {
            return std::any_of(b.Notes.begin(), b.Notes.end(), [=](const WorkNote& n) {
                return n.Used && n.Key == key && (n.Length > 0 || !withALength);
            });
        };
        bool gone = false;
        for (std::size_t s = 0; s < b.Notes.size(); ++s) {
            WorkNote& n = b.Notes[s];
            if (!n.Used || n.Length > 0)
                continue;
            if (slotOfKey(n.Key, true)) {
                n.Used = false;
                gone = true;
                continue;
            }
            bool taken = false;
            for (std::size_t i = from; i < u && !taken; ++i)
                if (unplaced[i].Key == n.Key && lengthOf(unplaced[i]) > 0) {
                    n.Length = lengthOf(unplaced[i]);
                    n.NextOfKey = unplaced[i].NextOfKey;
                    n.Dynamic = unplaced[i].Dynamic;
                    unplaced[i].Key = -1;   // placed
                    ++placed;
                    taken = true;
                }
            const bool struckBefore = std::any_of(b.Notes.begin(), b.Notes.begin() + std::ptrdiff_t(s),
                                                  [&n](const WorkNote& o) { return o.Used && o.Key == n.Key; });
            if (!taken && struckBefore) {
                n.Used = false;
                gone = true;
            }
        }
        if (gone) {
            auto end = std::stable_partition(b.Notes.begin(), b.Notes.end(), [](const WorkNote& n) { return n.Used; });
            std::fill(end, b.Notes.end(), WorkNote{});
        }
        int used = int(std::count_if(b.Notes.begin(), b.Notes.end(), [](const WorkNote& n) { return n.Used; }));
        for (std::size_t i = from; i < u; ++i) {
            UnplacedNote& left = unplaced[i];
            if (left.Key < 0)
                continue;
            const double length = lengthOf(left);
            if (length <= 0 && slotOfKey(left.Key, false)) {
                ++placed;   // sounded by the note of its key
            } else if (used < strings) {
                WorkNote& n = b.Notes[std::size_t(used++)];
                n = WorkNote{.Length = length, .NextOfKey = left.NextOfKey, .Key = left.Key, .Dynamic = left.Dynamic,
                             .Used = true};
                left.Key = -1;
                ++placed;
            }
        }
    }
    return placed;
}

} // namespace

int ClearTrackForImport(cPiste& track, int transpose)
{
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack)
        ClearCell(*cell);
    return track.Capo + transpose;
}

NoteEnds::NoteEnds(const std::vector<cEvtPile>& events, double lengthGrid)
    : hair_(lengthGrid / 2)
    , voice_(events.size(), 0)
    , keepsALaterEnd_(events.size(), false)
{
    // The voices the events use, numbered as they come.
    std::vector<uint16_t> number(kVoices, 0);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const cEvtPile& e = events[i];
        if (!IsNoteStart(e) && !IsNoteEnd(e))
            continue;
        uint16_t& n = number[VoiceOf(e)];
        if (n == 0)
            n = uint16_t(++voices_);
        voice_[i] = n - 1;
    }
    strayAt_.assign(voices_, -1);
    strays_.assign(voices_, 0);
    waiting_.resize(voices_);
    // Back from the end, a time at a time: whether the voice's next time after it holds an
    // end that no note struck at that time takes (a note struck before it must, and the last
    // note of the voice struck at this time is that note). Within a time, its starts and ends
    // as they are read, with no note of the voice sounding before.
    std::vector<char> endAwaited(voices_, 0);
    std::vector<int> strays(voices_, 0), sounding(voices_, 0);
    // The time (counted back from the last) at which each voice was last met, and the voices
    // met at this time.
    std::vector<std::size_t> startMet(voices_, 0), met(voices_, 0);
    std::vector<uint16_t> atThisTime;
    std::size_t time = 0;
    for (std::size_t i = events.size(); i > 0; ++time) {
        std::size_t from = i;
        while (from > 0 && events[from - 1].Time == events[i - 1].Time)
            --from;
        for (std::size_t k = i; k-- > from;) {
            if (!IsNoteStart(events[k]))
                continue;
            const uint16_t v = voice_[k];
            if (startMet[v] != time + 1) {
                startMet[v] = time + 1;   // the last start of its voice at this time
                keepsALaterEnd_[k] = endAwaited[v];
            }
        }
        atThisTime.clear();
        for (std::size_t k = from; k < i; ++k) {
            const cEvtPile& e = events[k];
            const bool start = IsNoteStart(e);
            if (!start && !IsNoteEnd(e))
                continue;
            const uint16_t v = voice_[k];
            if (met[v] != time + 1) {
                met[v] = time + 1;
                strays[v] = sounding[v] = 0;
                atThisTime.push_back(v);
            }
            if (start && strays[v] > 0 && !keepsALaterEnd_[k])
                --strays[v];
            else if (start)
                ++sounding[v];
            else if (sounding[v] > 0)
                --sounding[v];
            else
                ++strays[v];
        }
        for (uint16_t v : atThisTime)
            endAwaited[v] = strays[v] > 0;
        i = from;
    }
}

ReadBeats BeatsFromEvents(cPartition& song, const cPiste& track, int strings, const std::vector<cEvtPile>& events,
                          const std::vector<cEvtPile>& inFile, double D)
{
    ReadBeats read;
    std::vector<WorkBeat>& beats = read.Beats;
    beats.reserve(events.size());   // a beat for each start at most, and room for the rests after
    beats.resize(1);
    beats[0].Raw = TicksPerQuarter;
    std::vector<double> beatStart{0};
    NoteEnds ends(events, D);
    // The notes no slot was left for, by slot -2 - index: they still take their ends.
    std::vector<UnplacedNote> unplaced;
    // For each voice, the notes (beat, slot) whose key has not been struck again on its channel
    // since.
    std::vector<std::vector<std::pair<int, int>>> notStruckAgain(ends.Voices());
    double start = 0;
    int nextSlot = 1;
    bool firstNote = true;
    std::array<double, 7> firstTime;
    firstTime.fill(-1);
    std::unique_ptr<cTableMixEvent> pending;
    const int port = std::clamp<int>(track.Port, 1, cPartition::PortCount);
    auto channelRecords = [&](auto&& apply) {
        const int main = track.Channel;
        const int effects = track.EffectsChannel;
        if (main >= 1 && main <= cPartition::ChannelsPerPort)
            apply(song.Canal(port, main));
        if (effects >= 1 && effects <= cPartition::ChannelsPerPort && effects != main)
            apply(song.Canal(port, effects));
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const cEvtPile& e = events[i];
        const double t = e.Time;
        const uint8_t kind = e.Status & 0xF0;
        const int key = e.Data1 & 0x7F;
        if (IsNoteStart(e)) {
            ++read.Notes;
            if (t != start) {
                if (firstNote)
                    beats.back().Status = BeatRest;
                beats.back().Raw = t - start;
                beats.emplace_back();
                beats.back().Raw = TicksPerQuarter;
                beatStart.push_back(t);
                nextSlot = 1;
                if (pending)
                    beats.back().Mix = std::move(pending);
                start = t;
            }
            firstNote = false;
            const int beat = int(beats.size() - 1);
            std::vector<std::pair<int, int>>& earlier = notStruckAgain[ends.Voice(i)];
            std::erase_if(earlier, [&](const std::pair<int, int>& n) {
                if (n.first == beat)
                    return false;   // struck at the same time: no later start
                if (n.second >= 0)
                    beats[std::size_t(n.first)].Notes[std::size_t(n.second)].NextOfKey = beat;
                else
                    unplaced[std::size_t(-2 - n.second)].NextOfKey = beat;
                return true;
            });
            int slot = -1;
            if (nextSlot <= strings) {
                WorkBeat& b = beats.back();
                b.Status = BeatNormal;
                slot = nextSlot - 1;
                WorkNote& n = b.Notes[std::size_t(slot)];
                n.Used = true;
                n.Key = int16_t(key);
                n.Length = 0;
                n.NextOfKey = -1;
                n.Dynamic = uint8_t(DynamicOfVelocity(e.Data2));
                earlier.emplace_back(beat, slot);
                ++nextSlot;
            } else {
                ++read.Dropped;
                slot = -2 - int(unplaced.size());
                unplaced.push_back({beat, int16_t(key), uint8_t(DynamicOfVelocity(e.Data2))});
                earlier.emplace_back(beat, slot);
            }
            ends.Start(i, t, inFile[i].Time, beat, slot);
        } else if (IsNoteEnd(e)) {
            const std::optional<NoteEnds::Ended> ended = ends.End(i, t, inFile[i].Time);
            if (ended && ended->Slot >= 0) {
                WorkNote& n = beats[std::size_t(ended->Beat)].Notes[std::size_t(ended->Slot)];
                const double next = n.NextOfKey >= 0 ? beatStart[std::size_t(n.NextOfKey)] : kNoLaterStart;
                n.Length = std::min(t, next) - ended->Start;
            } else if (ended) {
                unplaced[std::size_t(-2 - ended->Slot)].End = t;
            }
        } else if (kind == 0xC0 || (kind == 0xB0 && ControllerKind(key) > 0)) {
            const int k = kind == 0xC0 ? 0 : ControllerKind(key);
            const int value = kind == 0xC0 ? key : e.Data2;
            if (firstTime[std::size_t(k)] < 0 || firstTime[std::size_t(k)] == t) {
                firstTime[std::size_t(k)] = t;
                channelRecords([&](TCanalMidi& c) {
                    switch (k) {
                    case 0: c.Instrument = value; break;
                    case 1: c.Volume = ChannelValue(value); break;
                    case 2: c.Balance = ChannelValue(value); break;
                    case 3: c.Chorus = ChannelValue(value); break;
                    case 4: c.Reverb = ChannelValue(value); break;
                    case 5: c.Phaser = ChannelValue(value); break;
                    default: c.Tremolo = ChannelValue(value); break;
                    }
                });
            } else {
                cTableMixEvent& mix = t != start ? EnsureMix(pending) : EnsureMix(beats.back().Mix);
                if (k == 0)
                    mix.Instrument = int8_t(value);
                else
                    mix.Values[std::size_t(k - 1)] = int8_t(ChannelValue(value));
            }
        }
    }
    read.Dropped -= SettleNotesOfNoLength(beats, beatStart, unplaced, strings);
    return read;
}

} // namespace midiimport
