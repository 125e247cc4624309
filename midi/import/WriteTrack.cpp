#include "midi/import/WriteTrack.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "midi/MidiExport.h"
#include "model/AutoFingering.h"
#include "model/cPartition.h"

namespace midiimport {

namespace {

constexpr double kDottedWhole = 2880;

// The written length of a beat that should last `wanted` ticks and starts `used` ticks into a
// bar of `bar` ticks: the writable length nearest to it (the shorter on a tie) that leaves a
// writable rest of the bar, with room for `after` more beats. Almost always `wanted` itself.
double WritableLength(double wanted, double used, double bar, int after)
{
    const double room = bar - used - kShortestValue * after;
    const double base = Round(wanted);
    // Nearest first, over the lengths the bar leaves room for, at most as far as the longest
    // stretch of lengths that no row of note values fills: beyond it some length is writable.
    const double reach = std::min<double>(std::max(base - kShortestValue, room - base), 2 * kAllWritableFrom);
    for (double d = 0; d <= reach; ++d) {
        for (double s : {base - d, base + d}) {
            if (s < kShortestValue || s > room || !Writable(s))
                continue;
            const double rest = bar - used - s;
            if (Writable(rest) && (rest > 0 || after == 0))
                return s;
        }
    }
    return std::max(wanted, kShortestValue);
}

void SetBeatLength(cAccord& beat, double ticks)
{
    beat.Ticks = ticks;
    beat.DurationFromTicks(false);
}

cAccord* AppendBeat(cMesurePiste& cell, int strings)
{
    cAccord* beat = cell.InsertBeatAfter(cell.LastBeat());
    cell.ResetBeat(*beat, strings);
    return beat;
}

// Puts the notes of a beat on strings that sound them, each on its own slot's string where
// it can, as many as the strings can carry (a drum key is no pitch and stays where it is).
// The notes no string is left for are taken out; returns how many.
int PlaceOnSoundingStrings(const cPiste& track, WorkBeat& beat, int strings, int shift)
{
    if (track.Percussion)
        return 0;
    struct Matching {
        std::array<std::array<bool, cAccord::MaxStrings>, cAccord::MaxStrings> Sounds{};
        std::array<int, cAccord::MaxStrings> Holder{};   // the note on each string, -1 none
        std::array<bool, cAccord::MaxStrings> Seen{};
        int Strings = 0;

        // A string for note k, moving the notes in its way to other strings that sound them.
        bool Take(int k)
        {
            for (int i = 0; i <= Strings; ++i) {
                const int s = i == 0 ? k : i - 1;   // its own slot's string first
                if (s >= Strings || !Sounds[std::size_t(k)][std::size_t(s)] || Seen[std::size_t(s)])
                    continue;
                Seen[std::size_t(s)] = true;
                if (Holder[std::size_t(s)] < 0 || Take(Holder[std::size_t(s)])) {
                    Holder[std::size_t(s)] = k;
                    return true;
                }
            }
            return false;
        }
    } m;
    m.Strings = strings;
    m.Holder.fill(-1);
    int used = 0;
    for (int k = 0; k < strings; ++k) {
        const WorkNote& n = beat.Notes[std::size_t(k)];
        if (!n.Used)
            continue;
        ++used;
        for (int s = 0; s < strings; ++s)
            m.Sounds[std::size_t(k)][std::size_t(s)] = track.CanSound(s + 1, n.Key - shift, FingeringHighestFret);
        m.Seen.fill(false);
        m.Take(k);
    }
    std::array<WorkNote, cAccord::MaxStrings> placed{};
    int kept = 0;
    for (int s = 0; s < strings; ++s) {
        if (m.Holder[std::size_t(s)] >= 0) {
            placed[std::size_t(s)] = beat.Notes[std::size_t(m.Holder[std::size_t(s)])];
            ++kept;
        }
    }
    beat.Notes = placed;
    if (kept == 0)
        beat.Status = BeatRest;
    return used - kept;
}

// Note s of a beat made a tie of `note`, the note of the same slot in a beat before it: the beat
// then sounds.
cNote& TieOf(const cNote& note, cAccord& beat, int s)
{
    cNote& tie = *beat.Note(s);
    beat.Status = BeatNormal;
    tie.Type = NoteTie;
    tie.Fret = note.Fret;
    tie.Dynamic = note.Dynamic;
    return tie;
}

// Whether a note sounds: struck, or tied from the note before.
bool Sounds(const cNote& n)
{
    return n.Type == NoteNormal || n.Type == NoteTie;
}

} // namespace

std::vector<std::vector<WorkBeat>> SplitIntoBars(cPartition& song, std::vector<WorkBeat>& beats,
                                                 bool& limitReached)
{
    std::vector<std::vector<WorkBeat>> cells(1);
    // The music ends where its last note stops, as quantised: the rests after it add no bar of
    // their own. (Measured on the quantised notes, a second import of the song's export finds
    // the same end.)
    double musicEnd = 0;
    std::size_t lastNormal = 0;
    double at = 0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (beats[i].Normal()) {
            lastNormal = i + 1;
            musicEnd = std::max(musicEnd, at);
            for (const WorkNote& n : beats[i].Notes)
                if (n.Used)
                    musicEnd = std::max(musicEnd, at + n.Length);
        }
        at += beats[i].Length;
    }
    const cMesure* bar = song.FirstBar;
    double barStart = 0;
    double pos = 0;
    std::optional<WorkBeat> carry;
    std::size_t k = 0;
    bool ended = false;
    // The next bar; false when the song can hold no more (the limit) or when only what runs on
    // after the music is left (ended).
    auto nextBar = [&]() {
        const double barEnd = barStart + Round(bar->Duration);
        if (!bar->Next) {
            if (k >= lastNormal && barEnd >= musicEnd) {
                ended = true;
                return false;
            }
            cMesure* added = song.InsertBarAfter(song.LastBar());
            if (!added) {
                limitReached = true;
                return false;
            }
            song.ResetBarHeader(added);
        }
        bar = bar->Next;
        barStart = barEnd;
        const std::size_t before = cells.back().size();
        cells.emplace_back().reserve(before);   // room for as many beats as the bar before
        pos = 0;
        return true;
    };
    while (carry || k < beats.size()) {
        WorkBeat b = carry ? std::move(*carry) : std::move(beats[k++]);
        carry.reset();
        const double barLength = Round(bar->Duration);
        const double L = b.Length;
        if (Round(L) > kDottedWhole && barLength - Round(pos) > kDottedWhole) {
            carry = RestBeat(L - kDottedWhole);
            b.Length = kDottedWhole;
            pos += kDottedWhole;
            cells.back().push_back(std::move(b));
        } else if (Round(pos + L) < barLength) {
            pos += L;
            cells.back().push_back(std::move(b));
        } else if (Round(pos + L) == barLength) {
            cells.back().push_back(std::move(b));
            if (carry || k < beats.size()) {
                if (!nextBar())
                    break;
            }
        } else {
            const double over = Round(pos + L) - barLength;
            b.Length = barLength - Round(pos);
            cells.back().push_back(std::move(b));
            if (!nextBar()) {
                if (ended)   // the notes stop at the song's last bar line
                    for (WorkNote& n : cells.back().back().Notes)
                        n.Length = std::min(n.Length, cells.back().back().Length);
                break;
            }
            carry = RestBeat(over);
        }
    }
    return cells;
}

int WriteCellsAsNoteValues(cPiste* track, const Places& places, std::vector<std::vector<WorkBeat>>& cells,
                           int shift)
{
    const int strings = std::clamp<int>(track->StringCount, 1, cAccord::MaxStrings);
    int dropped = 0;
    cMesurePiste* cell = track->FirstCell;
    std::vector<WorkBeat> valued;   // one bar's beats and rests, the same room for every bar
    BeatPieces pieces;
    double barStart = 0;
    for (std::vector<WorkBeat>& list : cells) {
        if (!cell)
            break;
        // A value longer than the beat is never taken: the cell then holds its bar's ticks
        // exactly. A length that no row of note values can fill (a few ticks left by tuplets)
        // moves the beat's end by those few ticks, always leaving a rest of the bar that can be
        // written.
        const double barTicks = cell->Mesure ? Round(cell->Mesure->Duration) : 0;
        double total = 0;
        for (const WorkBeat& b : list)
            total += b.Length;
        const bool full = Round(total) == barTicks;
        valued.clear();
        double end = 0;
        double written = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            WorkBeat& b = list[i];
            end += b.Length;
            const int after = int(list.size() - 1 - i);
            const double length = full && after == 0 ? barTicks - written
                                                     : WritableLength(end - written, written, barTicks, after);
            pieces.clear();
            places.AppendValues(barStart + written, barStart + written + length, pieces);
            written += length;
            b.Length = pieces.empty() ? length : pieces.front().Length;
            valued.push_back(std::move(b));
            for (std::size_t p = 1; p < pieces.size(); ++p)
                valued.push_back(RestBeat(pieces[p].Length));
        }
        cell->NoRenumbering = true;
        cell->ReserveBeats(int(valued.size()));
        cAccord* beat = cell->FirstBeat;
        bool firstBeat = true;
        for (WorkBeat& b : valued) {
            if (!firstBeat)
                beat = AppendBeat(*cell, track->StringCount);
            firstBeat = false;
            SetBeatLength(*beat, b.Length);
            if (b.Normal())
                dropped += PlaceOnSoundingStrings(*track, b, strings, shift);
            beat->Status = b.Status;
            beat->MixEvent = std::move(b.Mix);
            for (int s = 1; s <= beat->NoteCount; ++s) {
                cNote& slot = *beat->Note(s);
                const WorkNote& n = b.Notes[std::size_t(s - 1)];
                CopyBeatDurationToNote(*beat, slot);
                if (!n.Used || b.Status != BeatNormal)
                    continue;
                slot.Type = NoteNormal;
                slot.Fret = int8_t(track->FretForPitch(s, n.Key - shift));
                slot.Dynamic = uint8_t(n.Dynamic);
                slot.Ticks = n.Length;
            }
        }
        cell->NoRenumbering = false;
        cell->ReindexBeats();
        cell->CheckDuration();
        barStart += barTicks;
        cell = cell->NextInTrack;
    }
    return dropped;
}

void TieNotesIntoRests(cPiste& track)
{
    cAccord* prev = nullptr;
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
            if (prev && prev->Status == BeatNormal && beat->Status == BeatRest) {
                for (int s = 1; s <= prev->NoteCount && s <= beat->NoteCount; ++s) {
                    cNote& earlier = *prev->Note(s);
                    if (earlier.Type == NoteNone || earlier.Ticks <= prev->Ticks)
                        continue;
                    TieOf(earlier, *beat, s).Ticks = earlier.Ticks - prev->Ticks;
                    earlier.Ticks = prev->Ticks;
                }
            }
            prev = beat;
        }
    }
}

void SetNoteDurations(cPiste& track)
{
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
            beat->DurationFromTicks(false);
            beat->ComputeTicks(false);
            for (int s = 1; s <= beat->NoteCount; ++s) {
                cNote& n = *beat->Note(s);
                if (n.Type == NoteNone) {
                    n.OwnDuration = false;
                    CopyBeatDurationToNote(*beat, n);
                    continue;
                }
                if (n.Ticks > kDottedWhole)
                    n.Ticks = kDottedWhole;
                if (n.Ticks != beat->Ticks) {
                    n.OwnDuration = true;
                    n.DurationFromTicks();
                    n.ComputeTicks();
                    n.OwnDuration = n.Ticks != beat->Ticks;
                    if (!n.OwnDuration)
                        CopyBeatDurationToNote(*beat, n);
                } else {
                    n.OwnDuration = false;
                    CopyBeatDurationToNote(*beat, n);
                }
            }
        }
        cell->CheckDuration();
    }
}

void CompleteTrackEnd(cPartition& song, cPiste& track)
{
    cMesurePiste* last = track.FirstCell;
    while (last && last->NextInTrack)
        last = last->NextInTrack;
    for (cMesurePiste* cell = last; cell; cell = cell->PrevInTrack) {
        const bool empty = !cell->FirstBeat || cell->FirstBeat->Status == BeatEmpty;
        song.FitBarToTimeSignature(cell, BeatPlaces::Kept);
        if (empty)
            continue;
        // Rests of whole to 64th notes cannot close a bar whose music ends a few ticks off
        // their grid (after tuplets): note values that can close it then.
        cell->CheckDuration();
        const double barTicks = cell->Mesure ? Round(cell->Mesure->Duration) : 0;
        if (Round(cell->Total) != barTicks) {
            for (cAccord* b = cell->LastBeat(); b && b != cell->FirstBeat && b->Status == BeatRest; b = cell->LastBeat())
                cell->DeleteBeat(b);
            cell->CheckDuration();
            double missing = barTicks - Round(cell->Total);
            while (missing > 0) {
                NoteValueRow other;
                const NoteValueRow& row = SplitIntoValues(missing, other);
                for (double v : row) {
                    cAccord* rest = AppendBeat(*cell, track.StringCount);
                    rest->Status = BeatRest;
                    SetBeatLength(*rest, v);
                    rest->ComputeTicks(false);
                    rest->ApplyDurationToNotes();
                    missing -= rest->Ticks;
                }
                if (row.Count < row.Pieces.size())
                    break;   // all of it, or all that note values can fill
            }
            cell->ReindexBeats();
            cell->CheckDuration();
        }
        break;
    }
}

void PlaceTempoChanges(cPartition& song, cBasePile& tempoMap)
{
    if (!song.FirstTrack)
        return;
    double songEnd = 0;
    for (const cMesure* bar = song.FirstBar; bar; bar = bar->Next)
        songEnd += bar->Duration;
    double barStart = 0;
    for (cMesurePiste* cell = song.FirstTrack->FirstCell; cell && !tempoMap.Empty(); cell = cell->NextInTrack) {
        if ((!cell->FirstBeat || cell->FirstBeat->Status == BeatEmpty) && tempoMap.Head().Time < songEnd - 1e-6)
            song.FitBarToTimeSignature(cell, BeatPlaces::Kept);
        double at = barStart;
        for (cAccord* beat = cell->FirstBeat; beat && !tempoMap.Empty(); beat = beat->Next) {
            while (!tempoMap.Empty() && tempoMap.Head().Time <= at + 1e-6) {
                cEvtPile t;
                tempoMap.PopEvent(t);
                const int bpm = BytesToTempo(t.Data1, t.Data2, t.Data3);
                if (bpm > 0)
                    EnsureMix(beat->MixEvent).Tempo = bpm;
            }
            at += beat->Ticks;
        }
        barStart += cell->Mesure ? cell->Mesure->Duration : 0;
    }
}

void SplitTripletQuarters(cPiste& track)
{
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
            cAccord* next = beat->Next;
            if (!next || beat->Duration != DurQuarter || beat->Dotted || beat->Tuplet != 3
                || next->Duration != DurEighth || next->Dotted || next->Tuplet != 3)
                continue;
            // A note of its own length that ends in the second half, where what is left of it is
            // no note value, keeps the beat whole: its tie would sound the whole second half.
            const double half = beat->Ticks / 2;
            bool lengthsKept = true;
            for (int s = 1; s <= beat->NoteCount && s <= cAccord::MaxStrings; ++s) {
                const cNote& n = *beat->Note(s);
                if (Sounds(n) && n.OwnDuration && n.Ticks > half && n.Ticks < beat->Ticks)
                    lengthsKept = lengthsKept && ExactTicks(n.Ticks - half) == n.Ticks - half;
            }
            if (!lengthsKept)
                continue;
            // What each note of the beat sounds for before the split.
            std::array<double, cAccord::MaxStrings> sounds{};
            for (int s = 1; s <= beat->NoteCount && s <= cAccord::MaxStrings; ++s)
                sounds[std::size_t(s - 1)] = beat->Note(s)->OwnDuration ? beat->Note(s)->Ticks : beat->Ticks;
            cAccord* added = cell->InsertBeatAfter(beat);
            cell->ResetBeat(*added, track.StringCount);
            for (cAccord* b : {beat, added}) {
                b->Duration = DurEighth;
                b->Dotted = false;
                b->Tuplet = 3;
                b->ComputeTicks(false);
                b->ApplyDurationToNotes();
            }
            // The second half holds what sounds on into it (a tie goes on as a tie), else a rest.
            added->Status = BeatRest;
            for (int s = 1; s <= beat->NoteCount && s <= added->NoteCount; ++s) {
                cNote& n = *beat->Note(s);
                if (beat->Status != BeatNormal || !Sounds(n))
                    continue;
                // A note that ends within the first half keeps its length and no tie; one that
                // sounds on lasts the first half and its tie the rest, at most the second half
                // (a tied note sounds until its tie ends, whatever length it had of its own).
                const double sound = sounds[std::size_t(s - 1)];
                const double rest = sound - beat->Ticks;
                if (n.OwnDuration && sound <= beat->Ticks)
                    continue;
                cNote& tie = TieOf(n, *added, s);
                if (n.OwnDuration && rest < added->Ticks) {
                    tie.OwnDuration = true;
                    tie.Ticks = rest;
                    tie.DurationFromTicks();
                    tie.ComputeTicks();
                    if (tie.Ticks != rest || tie.Ticks == added->Ticks) {
                        tie.OwnDuration = false;
                        CopyBeatDurationToNote(*added, tie);
                    }
                }
                n.OwnDuration = false;
                CopyBeatDurationToNote(*beat, n);
            }
            beat = added;
        }
        cell->ReindexBeats();
        cell->CheckDuration();
    }
}

} // namespace midiimport
