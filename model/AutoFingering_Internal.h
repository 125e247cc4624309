#pragma once
// What the files of the automatic fingering share (AutoFingering.h), and where each step lives:
//   AutoFingering.cpp              the entry points: the work areas filled, the run over the bars
//   AutoFingering_Cost.cpp         what a way of placing a beat costs (BeatContext, Cost, WorthOf)
//   AutoFingering_SlotView.cpp     the beats as the tie walk sees them (SlotView)
//   AutoFingering_TieMoves.cpp     ties, pairs and waiting notes following the notes that move
//   AutoFingering_RunSearch.cpp    how many notes the beats that ties link can keep (RunSearch)
//   AutoFingering_PlaceBeat.cpp    the choice of one beat's strings and its writing (PlaceBeat)
//   AutoFingering_LegatoPairs.cpp  hammer-ons and slides kept on one string with their notes
//   AutoFingering_FretEffects.cpp  grace notes and trills keeping their pitches

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/AutoFingering.h"
#include "model/cMesurePiste.h"
#include "model/cPiste.h"

namespace fingering {

constexpr int NoFret = -10000;

// What a way of placing notes is worth: the notes it keeps first; then, among ways keeping as
// many, the most notes that keep the string of the note whose hammer-on or slide acts on them
// (PairWorth each); then the fewest grace notes and trills it loses. No run of linked beats holds
// 2^20 notes, nor 2^21 pairs, grace notes or trills.
using Worth = long long;
constexpr Worth NoteWorth = Worth(1) << 42;
constexpr Worth PairWorth = Worth(1) << 21;
constexpr Worth Unreachable = -(Worth(1) << 62);

// The notes kept, of a worth (a worth keeping n notes lies above (n - 1) NoteWorth).
inline int NotesIn(Worth worth)
{
    return int((worth + NoteWorth - 1) / NoteWorth);
}

// ---------------------------------------------------------------------------------------------
// Reading a beat and its work area.

// The slots of a beat. A retune to fewer strings places the notes while the beats still hold
// the slots of the strings removed: no note can lie on those (FingeringFret), and the notes
// there move to the strings left or are dropped.
inline int SlotCount(const cAccord& beat)
{
    return std::clamp<int>(beat.NoteCount, 0, cAccord::MaxStrings);
}

// The notes of the work area (its pitch count within 0..7).
inline int WorkNoteCount(const TFingeringWork& w)
{
    return std::clamp<int>(w.PitchCount, 0, cAccord::MaxStrings);
}

inline bool IsRestMark(const TFingeringWork& w)
{
    return w.PitchCount == 1 && w.Pitches[0] == -1 && w.Strings[0] == 0;
}

// Makes the work area that of a rest.
inline void MarkRest(TFingeringWork& w)
{
    w.PitchCount = 1;
    w.Pitches[0] = -1;
    w.Strings[0] = 0;
}

// The byte in which a work area keeps a pitch (0..255), read back by PitchOf and BoundPitchOf.
inline int8_t PitchByte(int pitch)
{
    return int8_t(uint8_t(pitch));
}

inline int PitchOf(const TFingeringWork& w, int k)
{
    return int(uint8_t(w.Pitches[std::size_t(k)]));
}

// Pitch of the note on string s that a pair binds (as PitchOf).
inline int BoundPitchOf(const TFingeringWork& w, int s)
{
    return int(uint8_t(w.BoundPitch[std::size_t(s - 1)]));
}

// Within the bars being placed, the slots that stay where they are (bit s for string s): a pinned
// slot at home (no other slot belongs there), or one a tie pushed off for a while.
inline unsigned PinnedSlots(const TFingeringWork& w)
{
    unsigned away = 0;      // homes whose slot a tie pushed off
    unsigned pushed = 0;    // where those slots are
    unsigned atHome = 0;
    for (int s = 1; s <= cAccord::MaxStrings; ++s) {
        const int home = w.Home[std::size_t(s - 1)];
        if (home > 0) {
            away |= 1u << home;
            pushed |= 1u << s;
        } else if (w.Pinned[std::size_t(s - 1)]) {
            atHome |= 1u << s;
        }
    }
    return pushed | (atHome & ~away);
}

inline bool SlotPinned(const TFingeringWork& w, int s)
{
    return PinnedSlots(w) >> s & 1u;
}

// Pitch of a normal note lying on string s. A note out of the bars being placed may wait on a
// string that cannot carry it (a fret below 0) until the placement ends.
inline int NotePitch(const cPiste& track, const cNote& note, int s)
{
    return track.StringPitch(s, int(int8_t(note.Fret)));
}

inline bool Playable(int fret)
{
    return fret >= 0 && fret <= FingeringHighestFret;
}

// No slot of the beat holds anything to play.
inline bool HoldsNothing(const cAccord& beat)
{
    for (int s = 1; s <= SlotCount(beat); ++s)
        if (HoldsSomething(beat.Notes[std::size_t(s - 1)]))
            return false;
    return true;
}

// A beat left with nothing to play becomes a rest (its beat effects go).
inline void RestWhenEmpty(cAccord& beat)
{
    if (!HoldsNothing(beat))
        return;
    beat.Status = BeatRest;
    beat.Effets.reset();
}

// Walks the beats after a beat along the track, across cells, and knows whether it is still
// within the bars being placed, whose work areas this run filled and keeps up to date.
// rangeLast is the last cell of those bars, null when none is being placed; the walk starts
// within them unless told otherwise.
struct ForwardWalk {
    cMesurePiste* Cell;
    cAccord* Beat;
    const cMesurePiste* RangeLast;
    bool InRange;

    ForwardWalk(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast, bool inRange = true)
        : Cell(cell), Beat(beat), RangeLast(rangeLast), InRange(inRange && rangeLast != nullptr)
    {
    }

    bool Next()
    {
        if (Beat->Next) {
            Beat = Beat->Next;
            return true;
        }
        while (Cell) {
            if (Cell == RangeLast)
                InRange = false;
            Cell = Cell->NextInTrack;
            if (Cell && Cell->FirstBeat) {
                Beat = Cell->FirstBeat;
                return true;
            }
        }
        return false;
    }
};

// ---------------------------------------------------------------------------------------------
// The cost of a way (AutoFingering_Cost.cpp).

// Everything a cost evaluation needs that does not depend on the assignment: the fret of
// every note on every string and, per note and string, the look-ahead and movement terms,
// which add up over the notes.
struct BeatContext {
    using PerNoteAndString = std::array<std::array<int, cAccord::MaxStrings + 1>, cAccord::MaxStrings>;
    using TermPerNoteAndString = std::array<std::array<double, cAccord::MaxStrings + 1>, cAccord::MaxStrings>;

    const cPiste* Track = nullptr;
    cAccord* Beat = nullptr;
    int N = 0;
    int Strings = 0;
    int FretCount = 0;
    PerNoteAndString Fret{};
    bool LookAhead = false;
    TermPerNoteAndString AheadTerm{};
    TermPerNoteAndString MoveSum{};
    PerNoteAndString MoveCount{};
    // Per note and string, the grace notes and trills of the note and its ties lost there.
    bool AnyLoss = false;
    PerNoteAndString Loss{};
    // The notes of the beat that pairs bind: played with the others on the frets they have,
    // they count in the cost as those do.
    int Fixed = 0;
    std::array<int, cAccord::MaxStrings> FixedFret{};
    std::array<double, cAccord::MaxStrings> FixedAhead{};
    std::array<double, cAccord::MaxStrings> FixedMoveSum{};
    std::array<int, cAccord::MaxStrings> FixedMoveCount{};
};

// The context of the beat of the cell; rangeLast as for ForwardWalk.
BeatContext MakeContext(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast);

// The playing cost of the notes on strings[0..N-1] (1-based string numbers).
double Cost(const BeatContext& c, const int* strings);

// The notes that strings[0..N-1] can carry. (Inline, as WorthOf: both run for every way of
// every beat.)
inline int CountPlayable(const BeatContext& c, const int* strings)
{
    int count = 0;
    for (int k = 0; k < c.N; ++k)
        count += Playable(c.Fret[std::size_t(k)][std::size_t(strings[k])]) ? 1 : 0;
    return count;
}

// What the notes on strings[0..N-1] are worth: NoteWorth each one carried, less what it loses
// of its grace notes and trills there.
inline Worth WorthOf(const BeatContext& c, const int* strings)
{
    Worth worth = 0;
    for (int k = 0; k < c.N; ++k) {
        const std::size_t s = std::size_t(strings[k]);
        if (Playable(c.Fret[std::size_t(k)][s]))
            worth += NoteWorth - c.Loss[std::size_t(k)][s];
    }
    return worth;
}

// ---------------------------------------------------------------------------------------------
// Beats as the tie walk sees them (AutoFingering_SlotView.cpp).

// Where the content of each string's slot goes: Stay, Gone (the note is dropped) or a string.
constexpr int Stay = -1;
constexpr int Gone = 0;
using SlotMoves = std::array<int, cAccord::MaxStrings + 1>;

inline SlotMoves NoMoves()
{
    SlotMoves moves;
    moves.fill(Stay);
    return moves;
}

inline bool AnyMove(const SlotMoves& moves)
{
    return std::any_of(moves.begin(), moves.end(), [](int m) { return m != Stay; });
}

// The ways of giving a beat's notes different strings (AutoFingering_PlaceBeat.cpp), made once
// per note count, string count, set of locked strings and set of notes that may go, and kept while
// one placement lasts.
class AssignmentLists {
public:
    const std::vector<int>& Get(int n, int strings, unsigned locked, unsigned droppable);

private:
    std::unordered_map<unsigned, std::vector<int>> lists;
    std::size_t kept = 0;   // string numbers in the lists
};

// One placement: the last cell of the bars being placed (null when none but a single beat is),
// the beats after them holding a note that waits for a string (PlanWaitingNotes), and the ways of
// placing beats it has met, which go when it ends. Nothing of a placement outlives it: lists kept
// for the whole process looked like a leak to the fuzz targets' leak check, which then ran every
// input meeting a new list a second time.
struct PlacementScope {
    const cMesurePiste* RangeLast = nullptr;
    std::unordered_set<const cAccord*> Waiting;
    AssignmentLists Ways;
};

// A beat as the tie walk sees it: the kind of note on each string and the pitch of each normal
// note. Within the bars being placed the pitches are those of the work area (a transposition's
// already moved), since those beats get their strings later.
struct SlotView {
    bool Normal = false;
    bool InRange = false;
    int Count = 0;
    std::array<uint8_t, cAccord::MaxStrings + 1> Type{};
    std::array<int16_t, cAccord::MaxStrings + 1> Pitch{};
    // Dead notes that a tie pushed off their string in a beat still to be placed: they make
    // room for the beat's notes wherever these go, and go back to the strings they are written
    // on (DeadHomes), which no note of the beat takes, unless a tie has taken those.
    std::array<bool, cAccord::MaxStrings + 1> Floating{};
    unsigned DeadHomes = 0;
    // Slots that stay where they are: a lone grace note, a natural harmonic under the fingering.
    // Pinned marks where one lies, PinnedHomes the strings they belong on: within the bars being
    // placed a tie may push one off for a while (Home: the string it goes back to); no note of
    // the beat takes a home, and none ends on one.
    std::array<bool, cAccord::MaxStrings + 1> Pinned{};
    std::array<int8_t, cAccord::MaxStrings + 1> Home{};
    unsigned PinnedHomes = 0;
    unsigned Anchored = 0;   // pinned notes tied on, which no tie pushes off
    // The grace notes and trills of each slot that each string would lose (FretEffectLosses).
    std::array<uint16_t, cAccord::MaxStrings + 1> Loss{};
    // Pairs (LinkLegatoPairs), by string: the empty slots between a note and the note its
    // hammer-on or slide acts on (a rest beat holds only these), and the notes acted on, which
    // follow the string of the note before them (their pitch in Pitch).
    unsigned Gap = 0;
    unsigned Bound = 0;
    // The slots that PlanTieMoves took out of their pairs: the note before them is gone. A gap
    // slot passes that on to the beat after (Passing).
    unsigned Released = 0;
    unsigned Passing = 0;
    // The notes acted on whose note before moved while they stay: their pairs came apart.
    unsigned Broken = 0;
    // A tie was led onto a slot that stays, or a note acted on that stays was to move (PlanTieMoves).
    bool Blocked = false;

    bool IsGap(int s) const { return Gap >> s & 1u; }
    bool IsBound(int s) const { return Bound >> s & 1u; }
    bool IsTie(int s) const { return Normal && Type[std::size_t(s)] == NoteTie; }
    // The slot goes where the slot of its string in the beat before goes: a tie, a gap or a note
    // acted on.
    bool Follows(int s) const { return IsTie(s) || IsGap(s) || IsBound(s); }
    // A tie continuing the note of the beat before (not one standing in a gap, which continues
    // nothing).
    bool TiedOn(int s) const { return s <= Count && IsTie(s) && !IsGap(s); }
    // Something stands on the string: a note of any kind, a slot that stays, or a gap.
    bool Holds(int s) const { return Type[std::size_t(s)] != NoteNone || Pinned[std::size_t(s)] || IsGap(s); }
    bool Locked(int s) const
    {
        return Type[std::size_t(s)] == NoteTie || (Type[std::size_t(s)] == NoteDead && !Floating[std::size_t(s)])
            || (Pinned[std::size_t(s)] && Home[std::size_t(s)] == 0) || (DeadHomes >> s & 1u) || (PinnedHomes >> s & 1u)
            || IsGap(s) || IsBound(s);
    }
    // A normal note the placement gives a string.
    bool Movable(int s) const { return Type[std::size_t(s)] == NoteNormal && !Pinned[std::size_t(s)] && !IsBound(s); }
    // A normal note that no placement of this beat moves: one a pair binds, or one that stays
    // where it is. Its own pair, when it has one, is kept or broken here.
    bool Held(int s) const { return Type[std::size_t(s)] == NoteNormal && (Pinned[std::size_t(s)] || IsBound(s)); }
    // The notes the beat can still take: its strings (of the track's, below strings) not locked,
    // less those the dead notes need whose strings ties or pairs have taken.
    int Room(int strings) const
    {
        int room = 0;
        for (int s = 1; s <= Count; ++s) {
            if (s <= strings && !Locked(s))
                ++room;
            if ((DeadHomes >> s & 1u) && (Type[std::size_t(s)] == NoteTie || IsGap(s) || IsBound(s)))
                --room;
        }
        return room;
    }
    unsigned PinnedStrings() const { return PinnedHomes; }
    // Every string of the beat, and those no slot locks (bit s for string s).
    unsigned AllStrings() const { return ((1u << (Count + 1)) - 1) & ~1u; }
    unsigned FreeStrings() const
    {
        unsigned m = 0;
        for (int s = 1; s <= Count; ++s)
            if (!Locked(s))
                m |= 1u << s;
        return m;
    }
    // Some slot follows the beat before.
    bool HasLink() const
    {
        for (int s = 1; s <= Count; ++s)
            if (Follows(s))
                return true;
        return false;
    }
    // Something is left on a string (a beat that held nothing but the ties of dropped notes is a
    // rest now).
    bool HoldsAnything() const
    {
        bool anyNote = false;
        for (int x = 1; x <= Count; ++x)
            anyNote = anyNote || Type[std::size_t(x)] != NoteNone || Pinned[std::size_t(x)];
        return anyNote;
    }
    int NormalCount() const
    {
        int n = 0;
        for (int s = 1; s <= Count; ++s)
            n += Movable(s) ? 1 : 0;
        return n;
    }
    // The notes a pair binds here, each a note kept as long as it is bound (then placed).
    int BoundCount() const
    {
        int n = 0;
        for (int s = 1; s <= Count && Bound != 0; ++s)
            n += IsBound(s) && !Pinned[std::size_t(s)] ? 1 : 0;
        return n;
    }
};

// The view of beat b; withLosses: also what each string would lose of each slot's grace note and
// trill.
SlotView ViewOf(const cPiste& track, const cAccord& b, bool inRange, bool withLosses = false);

// Where a slot moved from string x to string to belongs: a pinned one on its home (home, or x
// when it was at home), 0 once it is there or for any other slot.
int HomeAfterMove(bool pinned, int home, int x, int to);

// Pinned slots pushed off their strings go back to them once those are free: in a view, and in
// a beat with its work area.
void ReturnHome(SlotView& v);
void ReturnHome(cAccord& b);

// ---------------------------------------------------------------------------------------------
// Ties, pairs and waiting notes following the notes that move (AutoFingering_TieMoves.cpp).

// For the note on string t of a view: the strings where the beats its ties reach keep a slot that
// stays (PlanTieMoves).
using PinnedAlongTies = std::function<unsigned(int t)>;
// For the waiting note on string x of a view, what it costs on string z; below 0 where it may not
// go (PlanWaitingNotes).
using WaitingCost = std::function<Worth(int x, int z)>;

// The notes of the beat before moved to other strings or were dropped (moves, by the string they
// came from): plans where the slots of this view go (move, by string) and updates the view; false
// when nothing moves, so that the walk ends here.
bool PlanTieMoves(SlotView& v, const SlotMoves& moves, SlotMoves& move, const PinnedAlongTies& chainPinned);

// What the beat after follows: the moves of this beat's slots, and the notes gone before the
// gaps that pass it on.
SlotMoves NextMoves(const SlotView& v, SlotMoves move);

// Out of the bars being placed: where the normal notes that their strings cannot carry go (move,
// by string); updates the view and returns the notes dropped.
int PlanWaitingNotes(const cPiste& track, SlotView& v, SlotMoves& move, const WaitingCost& chainLoss);

// The slot on string x no longer belongs to a pair.
void ReleaseNote(cAccord& b, int x, bool inRange);

// Carries out planned moves on the beat itself.
void ApplyMoves(const cPiste& track, cAccord& b, const SlotView& was, const SlotMoves& move, unsigned released,
                PlacementScope& scope);

// The ties of the beats after the given one follow the moves of its notes.
void FollowTies(cMesurePiste* cell, cAccord& beat, SlotMoves moves, PlacementScope& scope, bool inRange = true);

// The ties of the beat's work-area notes follow them: note k moves to strings[k], or is dropped
// when strings is null or strings[k] cannot carry it.
void FollowBeatTies(cMesurePiste* cell, cAccord& beat, const BeatContext* c, const int* strings, PlacementScope& scope);

// Notes out of the bars placed that wait for a string take one now, or go.
void SettleWaitingNotes(cMesurePiste* cell, cAccord* beat, PlacementScope& scope);

// The pair at the end of the chain of the note on string x of the beat comes apart.
void BreakPair(cMesurePiste* cell, cAccord& beat, int x, const PlacementScope& scope);

// Every pair still to be placed after the beat breaks.
void ReleasePairsAfter(cMesurePiste* cell, cAccord& beat, const PlacementScope& scope);

// ---------------------------------------------------------------------------------------------
// How many notes the beats linked to a beat can keep (AutoFingering_RunSearch.cpp).

// The tie chain of the note on string x of the views from i on, and the pair at its end.
struct ChainView {
    unsigned Pinned = 0;
    std::array<int, cAccord::MaxStrings + 1> Loss{};
    bool Pair = false;
    int TargetPitch = 0;
    unsigned PairPinned = 0;
    std::array<int, cAccord::MaxStrings + 1> PairLoss{};
};
ChainView ChainAt(const std::vector<SlotView>& views, std::size_t i, int x, const SlotView* first = nullptr);

// The pair at the end of a chain can stay on string s.
bool PairCanKeep(const cPiste& track, const ChainView& chain, int s);

// The pair at the end of the chain on string x, from view i on, comes apart.
void BreakPair(std::vector<SlotView>& views, std::size_t i, int x);

// The beats after the given one that ties or pairs link to it, as views.
std::vector<SlotView> LinkedBeats(cMesurePiste* cell, cAccord* beat, const cMesurePiste* rangeLast, bool inRange = true);

// The search over the beats linked to the beat being placed: what the ways of placing each of
// them can keep at best, the beats after following as the tie walk moves them.
class RunSearch {
public:
    RunSearch(const cPiste& track, std::vector<SlotView> views);

    const std::vector<SlotView>& Start() const { return start; }
    // The most the beats from i on can keep (Worth), whatever way is taken.
    Worth Ceiling(std::size_t i) const { return bound[i]; }
    // Some beat holds a gap or a note acted on: the steps count towards the placement's search
    // for pairs.
    bool AnyPair() const { return anyPair; }

    // What the beats from i on can keep at best (Worth).
    Worth Best(std::vector<SlotView>& views, std::size_t i);

    // Follows the moves of beat i - 1 through the beats from i on; false when a tie would be led
    // onto a slot that may not make way.
    static bool Walk(std::vector<SlotView>& views, std::size_t i, SlotMoves moves, bool throughBlocks = false);

    // What the waiting note on string x of view i costs on string z (PlanWaitingNotes).
    static Worth WaitingNoteCost(const std::vector<SlotView>& views, std::size_t i, int x, int z);

private:
    class BeatWays;

    RunSearch& Alone();
    int MostNotes(const std::vector<SlotView>& views, std::size_t i);
    bool OutOfSteps();
    bool PassOverBeatsWithoutChoice(std::vector<SlotView>& views, std::size_t& i, Worth& before) const;
    Worth Settle(std::vector<SlotView>& views, std::size_t i) const;
    void Key(const std::vector<SlotView>& views, std::size_t i, std::string& key) const;

    const cPiste& track;
    std::vector<SlotView> start;          // the beats after the one being placed
    std::vector<Worth> bound;             // suffix sums of the most each beat can keep
    bool anyLoss = false;                 // some slot may lose a grace note or a trill
    bool anyPair = false;                 // some beat holds a gap or a note acted on
    std::unordered_map<std::string, Worth> known;
    std::string keyScratch;   // the key of the state being looked up
    // The views a way of beat i leaves (BeatWays), and the views with every pair broken that
    // MostNotes hands to the search for notes alone: the storage of each kept from one way to the
    // next. Neither is in use twice at once: the ways of beat i lead only to beats after it, and
    // the search for notes alone never comes back here.
    std::vector<std::vector<SlotView>> wayViews;
    std::vector<SlotView> plainViews;
    // The same beats with every pair broken: how many notes they can keep at most, which keeping
    // pairs never raises, since a pair may always break. A search for pairs that takes more than
    // a few steps follows only the ways that keep that many (calls: its steps so far).
    std::unique_ptr<RunSearch> notesAlone;
    static constexpr long NotesFirstAfter = 64;
    long calls = 0;
    // Its steps count towards the placement's search for pairs (PairSearchSteps).
    bool counted = false;
};

// ---------------------------------------------------------------------------------------------
// One beat (AutoFingering_PlaceBeat.cpp).

// OptimizeBeatFingering within a placement. pairsOnly: the beat's notes are not placed (none
// can be); only the pairs of its held notes are kept or broken.
bool PlaceBeat(cMesurePiste* cell, cAccord* beat, PlacementScope& scope, bool pairsOnly = false);

// A normal note of the beat that its placement does not move: bound by a pair, or staying where
// it is (SlotView::Held).
inline bool HeldNote(const cAccord& beat, int s)
{
    const TFingeringWork& w = beat.Fingering;
    return beat.Notes[std::size_t(s - 1)].Type == NoteNormal && (w.PairBound[std::size_t(s - 1)] || SlotPinned(w, s));
}
bool HoldsHeldNotes(const cAccord& beat);

// The dead notes a tie pushed off their strings in a beat of the bars placed: taken out of their
// slots, and put back where they may lie.
std::vector<cNote> TakeFloatingDeadNotes(cAccord& beat);
void PutBackDeadNotes(const cPiste& track, cAccord& beat, std::vector<cNote>& floating);

} // namespace fingering
