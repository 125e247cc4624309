/*
 * Implements the beat: its pooled allocation, its fixed array of note slots, lyrics stored only
 * once a syllable is set, durations kept in step with the slots, staff-position queries and a deep
 * copy. Slot insertions and deletions shift notes inside Notes, then renumber each slot's String
 * to its 1-based position. A slot pointer therefore names a position, not a note. Duration changes
 * go through the Timing functions and are pushed to each slot that has no duration of its own.
 */
#include "model/cAccord.h"

#include <algorithm>

#include "platform/BlockPool.h"
#include "model/Timing.h"

namespace {
constexpr std::size_t kBeatBlockAlignment = 64;
static_assert(kBeatBlockAlignment >= alignof(cAccord));

// Never destroyed: beats may outlive the thread's other objects (songs held in globals are
// freed after thread-local objects at exit), and a beat freed on another thread than the one
// that made it simply joins that thread's pool.
BlockPool& BeatPool()
{
    // Blocks on cache-line boundaries: a beat of up to six strings then lies in five lines,
    // which is what a copy or a walk over the song reads of it.
    thread_local BlockPool* pool = new BlockPool(sizeof(cAccord), kBeatBlockAlignment, 8192);
    return *pool;
}
} // namespace

void* cAccord::operator new(std::size_t size)
{
    // Only requests of exactly a beat's size come from the pool. Any other size goes to the global
    // allocator, and delete sends it back there by the same size test.
    if (size != sizeof(cAccord))
        return ::operator new(size);
    return BeatPool().Allocate();
}

void cAccord::operator delete(void* p, std::size_t size) noexcept
{
    if (!p)
        return;
    if (size != sizeof(cAccord)) {
        ::operator delete(p);
        return;
    }
    BeatPool().Free(p);
}

int cAccord::SlotNumber(const cNote* slot) const
{
    // Any pointer outside the slots in use, including slots past NoteCount, gives 0. Callers treat
    // 0 as a refusal.
    if (slot < Notes.data() || slot >= Notes.data() + NoteCount)
        return 0;
    return int(slot - Notes.data()) + 1;
}

QString cAccord::LyricsSyllable(int line) const
{
    if (!Lyrics || line < 1 || line > LyricsLineCount)
        return QString();
    return (*Lyrics)[line - 1];
}

void cAccord::SetLyricsSyllable(int line, const QString& text)
{
    if (line < 1 || line > LyricsLineCount)
        return;
    // The five-line array is created only for a non-empty syllable. Setting an empty syllable on
    // an existing array keeps the array, so HasLyrics stays true.
    if (!Lyrics) {
        if (text.isEmpty())
            return;
        Lyrics = std::make_unique<std::array<QString, LyricsLineCount>>();
    }
    (*Lyrics)[line - 1] = text;
}

void cAccord::ResetWorkValues()
{
    Staff.reset();
    LayoutX = DrawnX = BeamCount = BeamSide = 0;
    StemDirection = StemEnd = TupletIndex = TupletSize = 0;
    InTuplet = false;
    PrintX = 0;
}

cStaffRecords& cAccord::EnsureStaff()
{
    if (!Staff)
        Staff = std::make_unique<cStaffRecords>();
    return *Staff;
}

// ---------------------------------------------------------------------------------------------
// Note slots

cNote* cAccord::AddNoteSlot(cNote* before)
{
    if (NoteCount >= MaxStrings)
        return nullptr;
    int at = NoteCount;
    if (before) {
        at = SlotNumber(before) - 1;
        if (at < 0)
            return nullptr;
    }
    // Example: with NoteCount 4 and before at slot 2, at is 1. Notes[3], [2] and [1] move up one
    // place, Notes[1] becomes empty, the count becomes 5, and the strings are renumbered 1 to 5.
    for (int i = NoteCount; i > at; --i)
        Notes[i] = std::move(Notes[i - 1]);
    Notes[at] = cNote();
    ++NoteCount;
    ReindexNoteSlots();
    return &Notes[at];
}

cNote* cAccord::InsertNoteSlotAfter(cNote* slot)
{
    const int n = SlotNumber(slot);
    if (n == 0)
        return nullptr;
    // Inserting after the last slot is an append. Otherwise the new slot goes in front of the slot
    // that followed.
    if (n == NoteCount)
        return AddNoteSlot(nullptr);
    return AddNoteSlot(&Notes[n]);
}

void cAccord::DeleteNoteSlot(cNote* slot)
{
    const int n = SlotNumber(slot);
    if (n == 0)
        return;
    for (int i = n - 1; i + 1 < NoteCount; ++i)
        Notes[i] = std::move(Notes[i + 1]);
    --NoteCount;
    // The freed last position is reset, so no note left over from the shift lies past NoteCount.
    Notes[NoteCount] = cNote();
    ReindexNoteSlots();
}

void cAccord::FreeNoteSlots()
{
    for (int i = 0; i < NoteCount; ++i)
        Notes[i] = cNote();
    NoteCount = 0;
}

void cAccord::ReindexNoteSlots()
{
    for (int i = 0; i < NoteCount; ++i)
        Notes[i].String = uint8_t(i + 1);
}

// ---------------------------------------------------------------------------------------------
// Duration

void cAccord::ComputeTicks(bool ignoreTuplet)
{
    Ticks = DurationTicks(Duration, Dotted, Tuplet, ignoreTuplet);
}

void cAccord::DurationFromTicks(bool noTuplets)
{
    // noTuplets is inverted into allowTuplets. A length that is not an exact triplet or quintuplet
    // gives Tuplet 1.
    const DurationCode code = ::DurationFromTicks(Ticks, !noTuplets);
    Duration = code.Duration;
    Dotted = code.Dotted;
    Tuplet = code.Tuplet;
}

void CopyBeatDurationToNote(const cAccord& beat, cNote& slot)
{
    slot.Duration = beat.Duration;
    slot.Dotted = beat.Dotted;
    // The beat's 32-bit tuplet is narrowed to the slot's byte.
    slot.Tuplet = uint8_t(beat.Tuplet);
    slot.Ticks = beat.Ticks;
}

void cAccord::ApplyDurationToNotes()
{
    // Slots with OwnDuration keep their own duration.
    for (int i = 0; i < NoteCount; ++i)
        if (!Notes[i].OwnDuration)
            CopyBeatDurationToNote(*this, Notes[i]);
}

void cAccord::ClearNoteSlot(cNote& slot)
{
    ResetNoteAttributes(slot);
    slot.Type = NoteNone;
    slot.OwnDuration = false;
    // The cleared slot gives up its own duration and takes the beat's again.
    CopyBeatDurationToNote(*this, slot);
}

void cAccord::ClearAllNoteSlots()
{
    for (int i = 0; i < NoteCount; ++i)
        ClearNoteSlot(Notes[i]);
}

// ---------------------------------------------------------------------------------------------
// Queries

void cAccord::DropEmptyBeatEffects()
{
    if (Effets && !Effets->HasAnyEffect())
        Effets.reset();
}

bool cAccord::HasPitchEffect() const
{
    for (int i = 0; i < NoteCount; ++i) {
        const cNote& n = Notes[i];
        // Only normal notes count. Ties, dead notes and empty slots are not checked for effects.
        if (n.Type == NoteNormal && n.Effects
            && (n.Effects->Bend || n.Effects->Slide != SlideNone || n.Effects->Vibrato))
            return true;
    }
    return false;
}

bool cAccord::OnlyTies() const
{
    // False for rest and empty beats. For a normal beat it is true when no slot is normal or dead,
    // so slots holding only ties or nothing qualify.
    if (Status != BeatNormal)
        return false;
    for (int i = 0; i < NoteCount; ++i)
        if (Notes[i].Type == NoteNormal || Notes[i].Type == NoteDead)
            return false;
    return true;
}

int cAccord::MaxStaffPosition() const
{
    if (!Staff)
        return 0;
    // The first record is taken as is. A later record counts only when its slot exists and the
    // note is no longer than the beat.
    int result = Staff->Notes[0].StaffPosition;
    const int count = std::min<int>(Staff->Count, MaxStrings);
    for (int i = 1; i < count; ++i) {
        const TNotePortee& r = Staff->Notes[i];
        const cNote* note = Note(r.String);
        if (r.StaffPosition > result && note && note->Ticks <= Ticks)
            result = r.StaffPosition;
    }
    return result;
}

int cAccord::MinStaffPosition() const
{
    if (!Staff)
        return 0;
    // 1000 marks "nothing found". It then falls back to the first record's position.
    int result = 1000;
    const int count = std::min<int>(Staff->Count, MaxStrings);
    for (int i = 0; i < count; ++i) {
        const TNotePortee& r = Staff->Notes[i];
        const cNote* note = Note(r.String);
        if (r.StaffPosition < result && note && note->Ticks <= Ticks)
            result = r.StaffPosition;
    }
    return result == 1000 ? Staff->Notes[0].StaffPosition : result;
}

bool cAccord::AllNotesWhole() const
{
    for (int i = 0; i < NoteCount; ++i)
        if (Notes[i].Duration != DurWhole)
            return false;
    return true;
}

int cAccord::StaffPositionOfString(int string) const
{
    if (!Staff)
        return 0;
    const int count = std::min<int>(Staff->Count, MaxStrings);
    for (int i = 0; i < count; ++i)
        if (Staff->Notes[i].String == string)
            return Staff->Notes[i].StaffPosition;
    return 0;
}

void cAccord::FreeAttachments()
{
    Diagramme.reset();
    Effets.reset();
    Texte.reset();
    MixEvent.reset();
}

// ---------------------------------------------------------------------------------------------
// Copy

namespace {

// The target's attachment becomes a copy of the source's, reusing the target's object.
template <class T, class Copy>
void CopyAttachment(const std::unique_ptr<T>& source, std::unique_ptr<T>& target, Copy copy)
{
    // A missing source frees the target's object. An existing target object is reused and
    // overwritten rather than reallocated.
    if (!source)
        target.reset();
    else if (target)
        copy(*source, *target);
    else {
        target = std::make_unique<T>();
        copy(*source, *target);
    }
}

} // namespace

void CopyBeat(const cAccord& source, cAccord& target)
{
    if (&source == &target)
        return;
    CopyAttachment(source.Diagramme, target.Diagramme, CopyChordDiagram);
    CopyAttachment(source.Texte, target.Texte, CopyText);
    CopyAttachment(source.Effets, target.Effets, CopyBeatEffects);
    CopyAttachment(source.MixEvent, target.MixEvent, CopyMixChange);
    CopyAttachment(source.Lyrics, target.Lyrics,
                   [](const auto& s, auto& t) { t = s; });
    target.Status = source.Status;
    target.Duration = source.Duration;
    target.Dotted = source.Dotted;
    target.Tuplet = source.Tuplet;
    target.Ticks = source.Ticks;
    // The count is clamped to 0..MaxStrings. Each copied slot is renumbered to its position.
    const int n = std::clamp<int>(source.NoteCount, 0, cAccord::MaxStrings);
    for (int i = 0; i < n; ++i) {
        CopyNoteSlotFast(source.Notes[i], target.Notes[i]);
        target.Notes[i].String = uint8_t(i + 1);
    }
    // Target slots beyond the copied count are reset to empty notes.
    for (int i = n; i < target.NoteCount; ++i)
        target.Notes[i] = cNote();
    target.NoteCount = n;
}
