/*
 * Checks and compares in-memory songs for the model tests. GridProblems walks the bar, track,
 * cell, beat and marker chains of one song and stops at the first broken rule, returning its text.
 * SongDifference compares two songs field by field, going down through SameBeat into SameNote, and
 * names the first place they differ. Both only read, and both rely on the index lookups (BarAt,
 * TrackAt, CellAt, Beat). GridProblems checks that these lookups agree with the chains, so it
 * should pass on a song before SongDifference is used on it. PutNote, SetDuration and AppendBeat
 * edit a beat or cell in place so tests can build content quickly.
 */
#pragma once
// Helpers of the song-model tests: a checker of every structural rule of the song grid, a deep
// comparison of two songs, and small builders for notes and beats.

#include <QString>
#include <sstream>
#include <string>

#include "model/Timing.h"
#include "model/cPartition.h"

namespace modeltest {

// Every rule of the grid: chains, indexes, numbers, one cell per bar and track in both
// orders, the beats of each cell and the marker chain. Returns the first problem found, or
// an empty string.
inline std::string GridProblems(const cPartition& song)
{
    std::ostringstream out;
    // Every call of fail is returned at once, so the stream never holds more than one message. The
    // returned text is never empty, which keeps it distinct from success.
    auto fail = [&out](const std::string& what) { out << what; return out.str(); };

    // Bars: chain, index and numbers.
    int i = 0;
    const cMesure* prevBar = nullptr;
    for (const cMesure* b = song.FirstBar; b; b = b->Next) {
        ++i;
        // Bounding the walk makes a cycle in the Next links end with a message instead of looping
        // forever. The same guard appears on the track, cell and marker chains.
        if (i > cPartition::MaxBars) return fail("bar chain longer than the limit");
        if (b->Prev != prevBar) return fail("bar " + std::to_string(i) + ": wrong Prev");
        // The index is 1-based and must match the chain position, so the third bar reached must be
        // BarAt(3).
        if (song.BarAt(i) != b) return fail("bar index entry " + std::to_string(i) + " differs from chain");
        if (b->Number != i) return fail("bar " + std::to_string(i) + ": number " + std::to_string(b->Number));
        prevBar = b;
    }
    if (i != song.BarCount) return fail("bar count " + std::to_string(song.BarCount) + " but chain has " + std::to_string(i));
    // The entry just past the count must be null. With 3 bars, BarAt(4) must return nullptr, so a
    // stale entry left behind after a removal is reported.
    if (song.BarAt(song.BarCount + 1) != nullptr) return fail("bar index longer than bar count");
    if (song.LastBar() != prevBar) return fail("LastBar is not the end of the chain");

    int j = 0;
    const cPiste* prevTrack = nullptr;
    for (const cPiste* t = song.FirstTrack; t; t = t->Next) {
        ++j;
        if (j > cPartition::MaxTracks) return fail("track chain longer than the limit");
        if (t->Prev != prevTrack) return fail("track " + std::to_string(j) + ": wrong Prev");
        if (song.TrackAt(j) != t) return fail("track index entry " + std::to_string(j) + " differs from chain");
        if (t->Number != j) return fail("track " + std::to_string(j) + ": number " + std::to_string(t->Number));
        prevTrack = t;
    }
    if (j != song.TrackCount) return fail("track count differs from chain");
    if (song.LastTrack() != prevTrack) return fail("LastTrack is not the end of the chain");

    // Every bar: one cell per track, in track order.
    for (int bi = 1; bi <= song.BarCount; ++bi) {
        const cMesure* bar = song.BarAt(bi);
        const cMesurePiste* prev = nullptr;
        int tj = 0;
        // With zero tracks a bar has no cells, so Cell(1) is not compared.
        if (song.TrackCount > 0 && bar->FirstCell != bar->Cell(1)) return fail("bar first cell");
        for (const cMesurePiste* c = bar->FirstCell; c; c = c->NextInBar) {
            ++tj;
            // Stopping at TrackCount + 1 cells ends a cyclic NextInBar chain and reports a bar
            // with extra cells.
            if (tj > song.TrackCount) return fail("bar " + std::to_string(bi) + " has too many cells");
            if (c->Mesure != bar) return fail("cell's bar link");
            // The tj-th cell of a bar must belong to the tj-th track. For example, cell 2 of bar 3
            // must link to TrackAt(2).
            if (c->Piste != song.TrackAt(tj)) return fail("cells of bar " + std::to_string(bi) + " not in track order");
            if (c->PrevInBar != prev) return fail("cell PrevInBar");
            // CellAt takes the bar number first, then the track number.
            if (song.CellAt(bi, tj) != c) return fail("CellAt disagrees with the bar's chain");
            prev = c;
        }
        if (tj != song.TrackCount) return fail("bar " + std::to_string(bi) + " has " + std::to_string(tj) + " cells");
    }
    // Every track: one cell per bar, in bar order.
    for (int tj = 1; tj <= song.TrackCount; ++tj) {
        const cPiste* track = song.TrackAt(tj);
        const cMesurePiste* prev = nullptr;
        int bi = 0;
        // Each cell sits on two chains, NextInBar and NextInTrack, and both walks must reach the
        // same set of cells in matching orders.
        for (const cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack) {
            ++bi;
            if (bi > song.BarCount) return fail("track has too many cells");
            if (c->Piste != track) return fail("cell's track link");
            if (c->Mesure != song.BarAt(bi)) return fail("cells of track " + std::to_string(tj) + " not in bar order");
            if (c->PrevInTrack != prev) return fail("cell PrevInTrack");
            prev = c;
        }
        if (bi != song.BarCount) return fail("track " + std::to_string(tj) + " has " + std::to_string(bi) + " cells");
    }
    // Beats of every cell.
    for (int bi = 1; bi <= song.BarCount; ++bi) {
        for (int tj = 1; tj <= song.TrackCount; ++tj) {
            // The bar walks above have already matched CellAt against every cell and checked the
            // cell counts, so this pointer is non-null here.
            const cMesurePiste* c = song.CellAt(bi, tj);
            const cAccord* prev = nullptr;
            int k = 0;
            for (const cAccord* a = c->FirstBeat; a; a = a->Next) {
                ++k;
                if (a->Prev != prev) return fail("beat Prev link");
                if (c->Beat(k) != a) return fail("beat index differs from chain");
                // Cells with NoRenumbering set skip only the number check. Their Prev links, index
                // and count must still agree.
                if (!c->NoRenumbering && a->Number != k) return fail("beat number");
                // A beat with NoteCount 0 passes and has no slots to check. Otherwise slot s must
                // carry string s, so Note(3)->String must be 3.
                if (a->NoteCount < 0 || a->NoteCount > cAccord::MaxStrings) return fail("slot count out of range");
                for (int s = 1; s <= a->NoteCount; ++s)
                    if (a->Note(s)->String != s) return fail("slot string number");
                prev = a;
            }
            if (k != c->BeatCount) return fail("beat count differs from chain");
            if (c->LastBeat() != prev) return fail("LastBeat");
        }
    }
    // Markers: every bar with a marker is in the chain, in bar order, and points back.
    int markers = 0;
    int lastNumber = 0;
    const cMarker* prevMarker = nullptr;
    for (const cMarker* m = song.FirstMarker; m; m = m->Next) {
        ++markers;
        // Each bar can hold at most one marker, so a chain longer than BarCount means a cycle or a
        // duplicate.
        if (markers > song.BarCount) return fail("marker chain longer than the bar count");
        if (m->Prev != prevMarker) return fail("marker Prev link");
        if (!m->Bar || m->Bar->Marker != m) return fail("marker's bar does not point back");
        // Looking the bar up by its own number must give back the same bar. A marker whose bar has
        // been detached from the song fails here.
        if (song.BarAt(m->Bar->Number) != m->Bar) return fail("marker on a bar not in the song");
        // Numbers must rise strictly, which also rejects two chained markers on one bar.
        if (m->Bar->Number <= lastNumber) return fail("markers not in bar order");
        lastNumber = m->Bar->Number;
        prevMarker = m;
    }
    if (markers != song.MarkerCount) return fail("marker count differs from chain");
    int barsWithMarker = 0;
    for (const cMesure* b = song.FirstBar; b; b = b->Next)
        barsWithMarker += b->Marker ? 1 : 0;
    // Every chained marker points to a distinct bar that points back. Equal counts therefore mean
    // that no bar holds a marker missing from the chain.
    if (barsWithMarker != markers) return fail("a bar's marker is not in the chain");
    return std::string();
}

inline bool SameNote(const cNote& a, const cNote& b)
{
    if (a.Type != b.Type || a.OwnDuration != b.OwnDuration || a.Duration != b.Duration
        || a.Dotted != b.Dotted || a.Tuplet != b.Tuplet || a.Fret != b.Fret || a.Ticks != b.Ticks
        || a.Ghost != b.Ghost || a.Accent != b.Accent || a.Dynamic != b.Dynamic
        || a.LeftFinger != b.LeftFinger || a.RightFinger != b.RightFinger
        || a.PercussionVariant != b.PercussionVariant || a.String != b.String)
        return false;
    // Two notes with no effects compare equal on the plain fields alone.
    if (bool(a.Effects) != bool(b.Effects))
        return false;
    if (!a.Effects)
        return true;
    const cEffets_Note& x = *a.Effects;
    const cEffets_Note& y = *b.Effects;
    // Bends are compared through their own == only when both notes have one; grace notes follow
    // the same pattern.
    if (bool(x.Bend) != bool(y.Bend) || (x.Bend && !(*x.Bend == *y.Bend)))
        return false;
    if (bool(x.GraceNote) != bool(y.GraceNote) || (x.GraceNote && !(*x.GraceNote == *y.GraceNote)))
        return false;
    return x.Hammer == y.Hammer && x.Slide == y.Slide && x.LetRing == y.LetRing
        && x.Staccato == y.Staccato && x.PalmMute == y.PalmMute && x.Vibrato == y.Vibrato
        && x.TrillFret == y.TrillFret && x.TrillPeriod == y.TrillPeriod
        && x.Harmonic == y.Harmonic && x.TremoloPicking == y.TremoloPicking;
}

inline bool SameBeat(const cAccord& a, const cAccord& b)
{
    if (a.Status != b.Status || a.Duration != b.Duration || a.Dotted != b.Dotted
        || a.Tuplet != b.Tuplet || a.Ticks != b.Ticks || a.NoteCount != b.NoteCount)
        return false;
    // NoteCount is already known to be equal, so b has a slot for every s.
    for (int s = 1; s <= a.NoteCount; ++s)
        if (!SameNote(*a.Note(s), *b.Note(s)))
            return false;
    for (int l = 1; l <= cAccord::LyricsLineCount; ++l)
        if (a.LyricsSyllable(l) != b.LyricsSyllable(l))
            return false;
    // Diagrams are compared by their Record only, and texts by their Text only.
    if (bool(a.Diagramme) != bool(b.Diagramme) || (a.Diagramme && !(a.Diagramme->Record == b.Diagramme->Record)))
        return false;
    if (bool(a.Texte) != bool(b.Texte) || (a.Texte && a.Texte->Text != b.Texte->Text))
        return false;
    if (bool(a.MixEvent) != bool(b.MixEvent) || (a.MixEvent && !(*a.MixEvent == *b.MixEvent)))
        return false;
    if (bool(a.Effets) != bool(b.Effets))
        return false;
    if (a.Effets) {
        const cEffets_Accord& x = *a.Effets;
        const cEffets_Accord& y = *b.Effets;
        if (bool(x.TremoloBar) != bool(y.TremoloBar) || (x.TremoloBar && !(*x.TremoloBar == *y.TremoloBar)))
            return false;
        if (x.WideVibrato != y.WideVibrato || x.FadeIn != y.FadeIn || x.TapSlapPop != y.TapSlapPop
            || x.StrokeDown != y.StrokeDown || x.StrokeUp != y.StrokeUp || x.Rasgueado != y.Rasgueado
            || x.PickStroke != y.PickStroke)
            return false;
    }
    return true;
}

// Differences in musical content, bar and track settings, markers, information, channel
// table, tempo, key and cursor numbers. Empty when the songs agree.
inline std::string SongDifference(const cPartition& a, const cPartition& b)
{
    // Sizes are compared first so that the loops below index both songs over the same range.
    if (a.BarCount != b.BarCount || a.TrackCount != b.TrackCount) return "grid size";
    if (a.MarkerCount != b.MarkerCount) return "marker count";
    if (a.Tempo != b.Tempo || a.Key != b.Key) return "tempo or key";
    if (a.ChannelTable != b.ChannelTable) return "channel table";
    // Both songs must have Informations set, since it is dereferenced without a check.
    const cInformations& ia = *a.Informations;
    const cInformations& ib = *b.Informations;
    if (ia.Title != ib.Title || ia.SubTitle != ib.SubTitle || ia.Artist != ib.Artist
        || ia.Album != ib.Album || ia.Author != ib.Author || ia.Copyright != ib.Copyright
        || ia.Tab != ib.Tab || ia.Instructions != ib.Instructions || ia.Notice != ib.Notice
        || ia.TripletFeel != ib.TripletFeel || ia.LyricsTrack != ib.LyricsTrack
        || ia.LyricsStartBar != ib.LyricsStartBar || ia.LyricsLines != ib.LyricsLines)
        return "information";
    // Only the cursor numbers are compared. Cursor pointers into two different songs would always
    // differ.
    if (a.Cursor.BarNo != b.Cursor.BarNo || a.Cursor.TrackNo != b.Cursor.TrackNo
        || a.Cursor.BeatNo != b.Cursor.BeatNo || a.Cursor.StringNo != b.Cursor.StringNo)
        return "cursor numbers";
    for (int i = 1; i <= a.BarCount; ++i) {
        const cMesure& x = *a.BarAt(i);
        const cMesure& y = *b.BarAt(i);
        // Layout fields (PosX, PosY, LineNo) count as differences too, not only musical ones.
        if (x.Numerator != y.Numerator || x.Denominator != y.Denominator || x.RepeatStart != y.RepeatStart
            || x.RepeatClose != y.RepeatClose || x.AlternateEnding != y.AlternateEnding || x.Key != y.Key
            || x.Minor != y.Minor || x.DoubleBar != y.DoubleBar || x.Duration != y.Duration
            || x.PosX != y.PosX || x.PosY != y.PosY || x.LineNo != y.LineNo)
            return "bar " + std::to_string(i);
        // Markers are compared by name and colour. Their chain order follows from the bar order
        // already checked.
        if (bool(x.Marker) != bool(y.Marker)
            || (x.Marker && (x.Marker->Name != y.Marker->Name || x.Marker->Colour != y.Marker->Colour)))
            return "marker of bar " + std::to_string(i);
    }
    for (int j = 1; j <= a.TrackCount; ++j) {
        const cPiste& x = *a.TrackAt(j);
        const cPiste& y = *b.TrackAt(j);
        if (x.Percussion != y.Percussion || x.Name != y.Name || x.StringCount != y.StringCount
            || x.Tuning != y.Tuning || x.Port != y.Port || x.Channel != y.Channel
            || x.EffectsChannel != y.EffectsChannel || x.FretCount != y.FretCount || x.Capo != y.Capo
            || x.Solo != y.Solo || x.Mute != y.Mute || x.TwelveString != y.TwelveString
            || x.Banjo != y.Banjo || x.Colour != y.Colour || x.ShownInMultitrack != y.ShownInMultitrack)
            return "track " + std::to_string(j);
    }
    for (int i = 1; i <= a.BarCount; ++i) {
        for (int j = 1; j <= a.TrackCount; ++j) {
            const cMesurePiste& x = *a.CellAt(i, j);
            const cMesurePiste& y = *b.CellAt(i, j);
            // Cell totals and the Full flag are compared before the beats. The beat count must
            // match before the loop below can index y.
            if (x.BeatCount != y.BeatCount || x.Total != y.Total || x.Full != y.Full)
                return "cell " + std::to_string(i) + "," + std::to_string(j);
            // The message names the beat and its cell as bar,track. For example, "beat 2 of cell
            // 1,3" means bar 1, track 3.
            for (int k = 1; k <= x.BeatCount; ++k)
                if (!SameBeat(*x.Beat(k), *y.Beat(k)))
                    return "beat " + std::to_string(k) + " of cell " + std::to_string(i) + "," + std::to_string(j);
        }
    }
    return std::string();
}

// Makes slot `string` of a beat a note of the given type and fret; the beat becomes normal.
inline cNote& PutNote(cAccord& beat, int string, int fret, uint8_t type = NoteNormal)
{
    // string is a 1-based slot number, and the beat must already have that slot, as it does after
    // ResetBeat. Only the type and fret change; dynamic, fingering and effects stay as they were.
    cNote& n = *beat.Note(string);
    n.Type = type;
    n.Fret = uint8_t(fret);
    // The status becomes normal even if the beat was a rest or empty, so the new note counts.
    beat.Status = BeatNormal;
    return n;
}

// Sets a beat's duration and recomputes its ticks and those of its slots.
inline void SetDuration(cAccord& beat, int8_t duration, bool dotted = false, int tuplet = 1)
{
    beat.Duration = duration;
    beat.Dotted = dotted;
    beat.Tuplet = tuplet;
    // The beat's ticks are recomputed before ApplyDurationToNotes runs, so the slots take the new
    // values rather than the old ones.
    beat.ComputeTicks(false);
    beat.ApplyDurationToNotes();
}

// Appends a reset beat (one cleared slot per string of the cell's track) to a cell.
inline cAccord& AppendBeat(cMesurePiste& cell, int8_t duration = DurQuarter)
{
    cAccord* beat = cell.InsertBeatAfter(cell.LastBeat());
    // The slot count comes from the cell's track, so a six-string track gets slots 1 to 6.
    // SetDuration then runs on the reset beat so those slots receive its duration.
    cell.ResetBeat(*beat, cell.Piste->StringCount);
    SetDuration(*beat, duration);
    return *beat;
}

} // namespace modeltest
