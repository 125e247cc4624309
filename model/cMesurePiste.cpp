/*
 * Manages one cell's beats. A vector of unique pointers holds them in order, and every change to
 * it is followed by the same steps: relink the neighbours' Prev/Next links, refresh FirstBeat and
 * BeatCount, renumber from 1 unless NoRenumbering is set, and notify the song through
 * BeatsChanged. Cell objects are served by a per-thread block pool through the class's own new and
 * delete. The file also resets a beat to an empty one that inherits the previous beat's duration,
 * checks a cell's total ticks against its bar's duration, and sizes the header room a cell needs
 * for its time and key signatures.
 */
#include "model/cMesurePiste.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/BlockPool.h"
#include "model/cMesure.h"
#include "model/CellWatch.h"
#include "model/cPiste.h"
#include "model/Timing.h"

cMesurePiste::~cMesurePiste()
{
    // Freeing beats waits on memory: ask early for the beats that follow.
    const size_t n = Beats.size();
    for (size_t i = 0; i < n; ++i) {
        // While beat i is freed, the beat two places ahead is prefetched one 64-byte line at a
        // time over its whole object.
        if (i + 2 < n) {
            const char* next = reinterpret_cast<const char*>(Beats[i + 2].get());
            for (size_t line = 0; line < sizeof(cAccord); line += 64)
                __builtin_prefetch(next + line);
        }
        // Each beat is freed here in order; the vector's own destructor later finds only empty
        // pointers.
        Beats[i].reset();
    }
}

namespace {
// Never destroyed, for the same reasons as the beats' pool.
BlockPool& CellPool()
{
    thread_local BlockPool* pool = new BlockPool(sizeof(cMesurePiste), alignof(cMesurePiste), 256);
    return *pool;
}
} // namespace

void* cMesurePiste::operator new(std::size_t size)
{
    // Only requests of exactly a cell's size come from the pool; any other size goes to the global
    // allocator.
    if (size != sizeof(cMesurePiste))
        return ::operator new(size);
    return CellPool().Allocate();
}

void cMesurePiste::operator delete(void* p, std::size_t size) noexcept
{
    if (!p)
        return;
    // The same size test sends each block back where it came from. CellPool() is the pool of the
    // calling thread, so the block joins the pool of whichever thread frees it.
    if (size != sizeof(cMesurePiste)) {
        ::operator delete(p);
        return;
    }
    CellPool().Free(p);
}

int cMesurePiste::IndexOf(const cAccord* beat) const
{
    if (!beat)
        return -1;
    // Number is the 1-based position written by ReindexBeats, so Number - 1 is a guess, confirmed
    // by comparing pointers; a stale number falls through to the checks below.
    const int hint = beat->Number - 1;
    if (hint >= 0 && hint < int(Beats.size()) && Beats[hint].get() == beat)
        return hint;
    // Beats appended one after the other while the numbering waits (an import) are found at
    // once.
    if (!Beats.empty() && Beats.back().get() == beat)
        return int(Beats.size()) - 1;
    // Linear fallback; a beat that belongs to another cell, or nullptr, gives -1.
    for (int i = 0; i < int(Beats.size()); ++i)
        if (Beats[i].get() == beat)
            return i;
    return -1;
}

// Restores the Prev/Next links of the beats at positions from-1 .. from+1 and the first beat.
void cMesurePiste::Relink(int from)
{
    const int n = int(Beats.size());
    // An insertion at index 2 of 5 beats relinks indexes 1, 2 and 3, the new beat and both its
    // neighbours; the bounds clamp the range at either end of the list.
    for (int i = std::max(0, from - 1); i <= std::min(n - 1, from + 1); ++i) {
        Beats[i]->Prev = i > 0 ? Beats[i - 1].get() : nullptr;
        Beats[i]->Next = i + 1 < n ? Beats[i + 1].get() : nullptr;
    }
    FirstBeat = n > 0 ? Beats[0].get() : nullptr;
    BeatCount = n;
}

cAccord* cMesurePiste::InsertBeatBefore(cAccord* beat)
{
    // A null anchor gives index 0, so the new beat goes first.
    int at = 0;
    if (beat) {
        at = IndexOf(beat);
        if (at < 0)
            return nullptr;
    }
    auto it = Beats.insert(Beats.begin() + at, std::make_unique<cAccord>());
    cAccord* created = it->get();
    // Links are rebuilt only after the vector holds the new beat, so its neighbours are found at
    // at - 1 and at + 1.
    Relink(at);
    ReindexBeats();
    BeatsChanged();
    return created;
}

cAccord* cMesurePiste::InsertBeatAfter(cAccord* beat)
{
    int at = 0;
    if (beat) {
        at = IndexOf(beat);
        if (at < 0)
            return nullptr;
        // A null anchor skips this increment, so InsertBeatAfter(nullptr) also puts the beat
        // first, not last.
        ++at;
    }
    auto it = Beats.insert(Beats.begin() + at, std::make_unique<cAccord>());
    cAccord* created = it->get();
    Relink(at);
    ReindexBeats();
    BeatsChanged();
    return created;
}

void cMesurePiste::DeleteBeat(cAccord* beat)
{
    const int at = IndexOf(beat);
    if (at < 0)
        return;
    Beats.erase(Beats.begin() + at);
    // The last beat is gone; there are no neighbours to relink.
    if (Beats.empty()) {
        FirstBeat = nullptr;
        BeatCount = 0;
    } else {
        // After the erase, index at holds the successor. Example: deleting index 4 of 5 beats
        // leaves 4, so min(4, 3) = 3 relinks indexes 2 and 3, and the new last beat gets a null
        // Next.
        Relink(std::min(at, int(Beats.size()) - 1));
    }
    ReindexBeats();
    BeatsChanged();
}

void cMesurePiste::DeleteAllBeats()
{
    Beats.clear();
    FirstBeat = nullptr;
    BeatCount = 0;
    BeatsChanged();
    // With no beats, Total becomes 0 and Full is true only when the bar's duration also rounds to
    // 0.
    CheckDuration();
}

void cMesurePiste::BeatsChanged() const
{
    // A cell with no track, or a track with no song, notifies nothing.
    if (Piste && Piste->Song)
        SongCellBeatsChanged(*Piste->Song, *this);
}

void cMesurePiste::ClearBeat(cAccord& beat)
{
    beat.FreeAttachments();
    beat.FreeNoteSlots();
}

void cMesurePiste::ResetBeat(cAccord& beat, int stringCount)
{
    // Files are read by resetting every beat before its record is read: the slots are set in
    // one pass, with the result of freeing them and adding cleared ones.
    beat.FreeAttachments();
    // The old slot count is clamped so the clean-up loop below stays inside Notes, even when
    // NoteCount holds an out-of-range value.
    const int previousSlots = std::clamp<int>(beat.NoteCount, 0, cAccord::MaxStrings);
    beat.NoteCount = 0;
    beat.Status = BeatEmpty;
    beat.Duration = DurQuarter;
    beat.Dotted = false;
    beat.Tuplet = 1;
    beat.ClearLyrics();
    // The duration is taken from the previous beat in the cell, or, for a first beat, from the
    // last beat of the previous cell in the track; a beat with neither keeps a plain quarter.
    const cAccord* previous = beat.Prev;
    if (!previous && PrevInTrack)
        previous = PrevInTrack->LastBeat();
    if (previous) {
        beat.Duration = previous->Duration;
        beat.Dotted = previous->Dotted;
        beat.Tuplet = previous->Tuplet;
    }
    // Ticks are recomputed from the inherited duration before the loop hands the beat's duration
    // to each slot.
    beat.ComputeTicks(false);
    const int slotCount = std::clamp(stringCount, 0, int(cAccord::MaxStrings));
    for (int s = 0; s < slotCount; ++s) {
        cNote& slot = beat.Notes[s];
        slot.Effects.reset();
        slot.Type = NoteNone;
        slot.OwnDuration = false;
        slot.Ghost = false;
        slot.Accent = false;
        slot.Dynamic = cNote::DefaultDynamic;
        slot.LeftFinger = -1;
        slot.RightFinger = -1;
        slot.PercussionVariant = 0;
        slot.Fret = 0;
        slot.String = uint8_t(s + 1);
        CopyBeatDurationToNote(beat, slot);
    }
    // Slots between the new count and the old one are replaced by zeroed slots. Example: going
    // from 7 strings to 6 resets slot index 6.
    for (int s = slotCount; s < previousSlots; ++s)
        beat.Notes[s] = cNote();
    beat.NoteCount = slotCount;
}

void cMesurePiste::ReindexBeats()
{
    if (NoRenumbering)
        return;
    for (size_t i = 0; i < Beats.size(); ++i)
        Beats[i]->Number = int32_t(i + 1);
}

bool cMesurePiste::CheckDuration()
{
    double total = 0;
    for (const auto& b : Beats)
        total += b->Ticks;
    Total = total;
    // A cell with no bar is compared against a duration of 0.
    const double barDuration = Mesure ? Mesure->Duration : 0.0;
    // Compared in quarter notes rounded to three decimals (halves to even).
    auto round3 = [](double x) { return std::nearbyint(x * 1000.0) / 1000.0; };
    // Example: total 1919.9 against a bar of 1920 gives 3.99979 and 4, and both round to 4.000, so
    // the cell counts as full.
    Full = round3(barDuration / 480.0) == round3(total / 480.0);
    return Full;
}

bool cMesurePiste::HasNotes() const
{
    // The answer is false whenever the first beat is missing or has BeatEmpty status, whatever the
    // later beats hold.
    if (!FirstBeat || FirstBeat->Status == BeatEmpty)
        return false;
    for (const auto& b : Beats)
        if (b->Status == BeatNormal)
            return true;
    return false;
}

namespace {

struct HeaderParts {
    bool first;          // no previous cell in the track
    bool signatureChanged;
    bool keyShown;
    int key;
    int previousKey;
};

HeaderParts HeaderOf(const cMesurePiste& cell, bool showNotation)
{
    const cMesure* bar = cell.Mesure;
    const cMesure* prev = cell.PrevInTrack ? cell.PrevInTrack->Mesure : nullptr;
    HeaderParts h{};
    h.first = prev == nullptr;
    // A first cell in its track always counts as a signature change. Its key shows whenever
    // notation is shown, even key 0.
    h.signatureChanged = !prev || prev->Numerator != bar->Numerator || prev->Denominator != bar->Denominator;
    h.keyShown = showNotation && (!prev || prev->Key != bar->Key);
    // Absolute values: only the number of accidentals matters, not whether they are sharps or
    // flats.
    h.key = std::abs(int(bar->Key));
    h.previousKey = prev ? std::abs(int(prev->Key)) : 0;
    return h;
}

} // namespace

int cMesurePiste::TabHeaderWidth(bool showNotation) const
{
    if (!Mesure)
        return 0;
    const HeaderParts h = HeaderOf(*this, showNotation);
    // Example: a first cell with 3 sharps and notation shown gives t = 20, f = 20 and k = 6 * 3 +
    // 20 = 38, so 38. A later cell going from 2 to 4 flats under the same signature gives max(0,
    // 24, 12) = 24.
    const int t = h.signatureChanged ? 20 : 0;
    const int f = h.first ? 20 : 0;
    int k = 0, kPrev = 0;
    if (h.keyShown) {
        k = 6 * h.key + f;
        if (!h.first)
            kPrev = 6 * h.previousKey;
    }
    return std::max({t, k, kPrev});
}

double cMesurePiste::StaffHeaderWidth(bool showNotation, double signatureRoom) const
{
    if (!Mesure)
        return 0;
    const HeaderParts h = HeaderOf(*this, showNotation);
    const double t = h.signatureChanged ? signatureRoom : 0;
    const double c = h.first ? signatureRoom + 1 : 0;
    double k = 0, kPrev = 0;
    if (h.keyShown) {
        // Example with signatureRoom 5 on a first cell with 2 accidentals: t = 5, c = 6 and k = 4
        // + 6 + 2 = 12, so 12.
        k = 2.0 * h.key + c + 2;
        if (!h.first)
            kPrev = 2.0 * h.previousKey + 2;
    }
    return std::max({t, k, kPrev});
}

void ClearCell(cMesurePiste& cell)
{
    // DeleteAllBeats already checks the duration, but the check at the end is repeated once the
    // new beat's ticks are set.
    cell.DeleteAllBeats();
    cAccord* beat = cell.InsertBeatAfter(nullptr);
    // A cell with no track gets a beat with no slots.
    cell.ResetBeat(*beat, cell.Piste ? cell.Piste->StringCount : 0);
    cell.CheckDuration();
}
