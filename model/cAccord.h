#pragma once
// A beat: its status, duration, one note slot per string and its optional attachments (chord
// diagram, text, beat effects, mix change). The note slots live inside the beat, slot s at
// Notes[s - 1]; NoteCount of them are in use.

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/cDiagramme.h"
#include "model/cEffets.h"
#include "model/cNote.h"
#include "model/SongLimits.h"
#include "model/cTexte.h"

enum : uint8_t {
    BeatEmpty = 0,    // no content yet (the entry beat)
    BeatNormal = 1,   // holds notes
    BeatRest = 2,
};

// One note of a beat as shown on the standard-notation staff.
struct TNotePortee {
    int32_t StaffPosition = 0;        // diatonic step
    int32_t GraceStaffPosition = 0;   // -1 when the note has no grace note
    int32_t KeyAccidental = 0;        // accidental of the pitch under the key
    int32_t AccidentalState = 0;
    int32_t DrawAccidental = 0;       // 0 none, 1 sharp, 2 flat, 3 natural
    int32_t Pitch = 0;                // MIDI pitch
    int32_t String = 0;               // slot number
    int32_t Displaced = 0;            // notehead on the other side of the stem
};

// The staff records of a beat, lowest first. A beat gets them when its staff positions are
// first computed; a beat without them has no staff notes.
struct cStaffRecords {
    TNotePortee Work;                       // scratch record used while sorting
    std::array<TNotePortee, 7> Notes{};
    int32_t Count = 0;
};

// Scratch values of the automatic fingering.
struct TFingeringWork {
    int8_t PitchCount = 0;                  // notes to place, 0..7
    std::array<int8_t, 7> Pitches{};        // pitch of note k; Pitches[0] = -1 marks a rest
    std::array<int8_t, 7> Strings{};        // string on which note k now lies
    std::array<bool, 7> Locked{};           // per string: holds a tie or a dead note
    std::array<bool, 7> Pinned{};           // per string: a slot that stays there (a lone grace
                                            // note; a natural harmonic under the fingering); a
                                            // tie may push it off for a while (Home)
    std::array<bool, 7> Anchored{};         // per string: a pinned note tied on: never pushed
    std::array<int8_t, 7> Home{};           // per string: the string (1-based) of the pinned
                                            // slot a tie pushed there, to go back to; 0 none
    std::array<bool, 7> DeadHome{};         // per string: a dead note is written there; no note
                                            // of the beat takes it, and the dead note goes back
                                            // there unless a tie has taken it
    // A note with a hammer-on or a legato or shift slide and the next note struck on its string,
    // which the effect acts on, keep one string as a tie does (LinkLegatoPairs):
    std::array<bool, 7> PairGap{};          // per string: an empty slot between the two, where
                                            // nothing may be struck
    std::array<bool, 7> PairBound{};        // per string: the note acted on; it follows the
                                            // note before it and is not among those to place
    std::array<int8_t, 7> BoundPitch{};     // per string: its pitch (as Pitches)
};

class cAccord {
public:
    static constexpr int MaxStrings = SongLimits::MaxStrings;
    static constexpr int LyricsLineCount = 5;

    cAccord() = default;       // empty beat: no slots, no attachments
    cAccord(const cAccord&) = delete;
    cAccord& operator=(const cAccord&) = delete;

    // Beats are many and are created and freed by the tens of thousands with every undo
    // snapshot: they come from a per-thread pool of fixed-size blocks.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // The fields are ordered so that what a copy reads and writes lies in the first lines of
    // the object: the header, then the attachments and drawing values, then the slots.
    uint8_t Status = BeatEmpty;
    int8_t Duration = 0;       // duration code
    bool Dotted = false;
    bool InTuplet = false;     // drawing value
    int32_t Tuplet = 0;        // 1, 3, 5, 6, 7, 9, 10, 11, 12 or 13
    double Ticks = 0;          // the beat's length
    int32_t NoteCount = 0;     // slots in use (the track's string count)
    int32_t Number = 0;        // position in the cell, from 1
    cAccord* Prev = nullptr;   // previous beat of the cell
    cAccord* Next = nullptr;   // next beat of the cell

    std::unique_ptr<cDiagramme> Diagramme;
    std::unique_ptr<cTexte> Texte;
    std::unique_ptr<cEffets_Accord> Effets;
    std::unique_ptr<cTableMixEvent> MixEvent;

private:
    std::unique_ptr<std::array<QString, LyricsLineCount>> Lyrics;

public:
    // Staff records; none until computed.
    std::unique_ptr<cStaffRecords> Staff;

    // Layout and drawing values, written by the view and the print layout before they are read.
    int32_t LayoutX = 0;
    int32_t DrawnX = 0;
    int32_t BeamCount = 0;
    int32_t BeamSide = 0;
    int32_t StemDirection = 0;   // 1 up, 2 down
    int32_t StemEnd = 0;
    int32_t TupletIndex = 0;
    int32_t TupletSize = 0;
    double PrintX = 0;

    std::array<cNote, MaxStrings> Notes;         // slot s (1 = highest string) at Notes[s - 1]

    // Scratch values of the automatic fingering, filled before each use.
    TFingeringWork Fingering;

    // Slot s (1-based), nullptr beyond NoteCount.
    cNote* Note(int s) { return s >= 1 && s <= NoteCount ? &Notes[s - 1] : nullptr; }
    const cNote* Note(int s) const { return s >= 1 && s <= NoteCount ? &Notes[s - 1] : nullptr; }
    // Slot number (1-based) of a slot of this beat, 0 when it is not one of its slots in use.
    int SlotNumber(const cNote* slot) const;

    // Lyrics syllables of the five lyrics lines placed on this beat (line 1..5).
    QString LyricsSyllable(int line) const;
    void SetLyricsSyllable(int line, const QString& text);
    void ClearLyrics() { Lyrics.reset(); }
    bool HasLyrics() const { return Lyrics != nullptr; }

    cStaffRecords& EnsureStaff();
    int StaffNoteCount() const { return Staff ? Staff->Count : 0; }
    const TNotePortee& StaffNote(int i) const { return Staff->Notes[i - 1]; }   // 1-based

    // Forgets the staff records and the layout and drawing values, as in a new beat.
    void ResetWorkValues();

    // Slot operations. New slots are zero (no note). Each renumbers the slots. The insertions
    // refuse (nullptr) when the beat already has seven slots.
    cNote* AddNoteSlot(cNote* before);            // in front of `before`; nullptr: appended last
    cNote* InsertNoteSlotAfter(cNote* slot);
    void DeleteNoteSlot(cNote* slot);
    void FreeNoteSlots();
    void ReindexNoteSlots();

    void ComputeTicks(bool ignoreTuplet);
    void DurationFromTicks(bool noTuplets);
    void ApplyDurationToNotes();
    void ClearNoteSlot(cNote& slot);
    void ClearAllNoteSlots();
    void DropEmptyBeatEffects();
    bool HasPitchEffect() const;
    bool OnlyTies() const;
    int MaxStaffPosition() const;
    int MinStaffPosition() const;
    bool AllNotesWhole() const;
    int StaffPositionOfString(int string) const;

    // Frees the chord diagram, beat effects, text and mix change.
    void FreeAttachments();

private:
    friend void CopyBeat(const cAccord& source, cAccord& target);
};

void CopyBeatDurationToNote(const cAccord& beat, cNote& slot);

// Copies status, duration, dot, tuplet, ticks, lyrics syllables, every slot and a copy of each
// attachment; staff records, layout values and the beat number are not copied.
void CopyBeat(const cAccord& source, cAccord& target);

// Asks the processor early for the separately allocated parts of a beat (attachments, lyrics
// and note effects), which lie anywhere in memory: passes over many beats use it for a beat
// they are about to reach.
inline void PrefetchBeatParts(const cAccord& beat)
{
    __builtin_prefetch(beat.Diagramme.get());
    __builtin_prefetch(beat.Texte.get());
    __builtin_prefetch(beat.Effets.get());
    __builtin_prefetch(beat.MixEvent.get());
    const int n = beat.NoteCount < cAccord::MaxStrings ? beat.NoteCount : cAccord::MaxStrings;
    for (int i = 0; i < n; ++i)
        if (const cEffets_Note* e = beat.Notes[std::size_t(i)].Effects.get())
            __builtin_prefetch(e);
}
