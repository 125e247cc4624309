#pragma once
// A cell of the song grid: one bar of one track. It owns its beats, kept in order; they are
// also chained through their Prev and Next links and numbered from 1.

#include <cstddef>
#include <memory>
#include <vector>

#include "model/cAccord.h"

class cMesure;
class cPiste;

class cMesurePiste {
public:
    cMesurePiste() = default;
    ~cMesurePiste();
    cMesurePiste(const cMesurePiste&) = delete;
    cMesurePiste& operator=(const cMesurePiste&) = delete;

    // Cells come from a per-thread pool, like beats.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    int32_t BeatCount = 0;
    cAccord* FirstBeat = nullptr;
    double Total = 0;              // sum of the beats' ticks at the last duration check
    bool Full = false;             // the total equals the bar's duration

    cMesurePiste* PrevInTrack = nullptr;   // same track, previous bar
    cMesurePiste* NextInTrack = nullptr;   // same track, next bar
    cMesurePiste* PrevInBar = nullptr;     // same bar, previous track
    cMesurePiste* NextInBar = nullptr;     // same bar, next track
    cMesure* Mesure = nullptr;             // owner bar
    cPiste* Piste = nullptr;               // owner track

    int32_t SpareValue = 0;
    int32_t LegacyBeatCount = 0;           // beats announced while an old file is read
    bool NoRenumbering = false;            // while set, beat numbers are not rewritten

    // Beat n (from 1), nullptr when there is none. Every beat is reachable by number, also
    // beyond the 127th.
    cAccord* Beat(int n) const { return n >= 1 && n <= int(Beats.size()) ? Beats[n - 1].get() : nullptr; }
    cAccord* LastBeat() const { return Beats.empty() ? nullptr : Beats.back().get(); }

    // Beat list. Insertions return the new (status empty, slotless) beat; nullptr as the
    // anchor puts it first. A beat that is not one of this cell's is refused (nullptr).
    cAccord* InsertBeatBefore(cAccord* beat);
    cAccord* InsertBeatAfter(cAccord* beat);
    void DeleteBeat(cAccord* beat);
    void DeleteAllBeats();          // then checks the duration
    // Room for count beats in the beat list (for a reader that knows how many follow).
    void ReserveBeats(int count) { Beats.reserve(std::size_t(count > 0 ? count : 0)); }
    static void ClearBeat(cAccord& beat);   // frees attachments and slots
    // Empty beat with the previous beat's duration (the last beat of the previous cell of the
    // track for a first beat), one cleared slot per string, no lyrics.
    void ResetBeat(cAccord& beat, int stringCount);
    void ReindexBeats();
    bool CheckDuration();
    bool HasNotes() const;

    // Room needed at the cell's start for a time signature and key signature: pixels on screen
    // and millimetres in print (signatureRoom: the print layout's room of a time signature).
    int TabHeaderWidth(bool showNotation) const;
    double StaffHeaderWidth(bool showNotation, double signatureRoom) const;

    // Position of a beat of this cell (0-based), -1 when it is not one of them.
    int IndexOf(const cAccord* beat) const;

    // Tells the song that holds the cell that its beats changed (the song keeps its cursor
    // on a live beat); called by every insertion and deletion of beats.
    void BeatsChanged() const;

private:
    std::vector<std::unique_ptr<cAccord>> Beats;
    void Relink(int from);
    friend class cPartition;
    friend class cMesure;
};

// Empties the cell and gives it one empty beat with one slot per string of its track.
void ClearCell(cMesurePiste& cell);
