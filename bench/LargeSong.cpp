/*
 * Builds a reproducible test song and counts what it holds. MakeLargeSong creates the tracks and
 * bars, writes every bar header, sets up each track with Configure, then fills every bar-and-track
 * cell with FillCell, all drawing from one generator seeded by the options, so the same seed and
 * sizes give the same song. FillCell uses PickDuration for rhythm and AddNoteEffects for note
 * decorations, and reads the bar's duration and the track's strings, so headers and tracks are set
 * before any cell. CountSong walks the finished song's linked tracks, cells, beats and notes.
 */
#include "bench/LargeSong.h"

#include <QString>
#include <algorithm>
#include <array>

#include "model/Timing.h"
#include "model/cPartition.h"

namespace {

// Small generator with a fixed sequence on every platform (the standard distributions are
// not specified bit for bit).
class Rng {
public:
    // An all-zero state would stay zero forever under the shifts, so seed 0 becomes 1.
    explicit Rng(uint32_t seed) : state(seed ? seed : 1u) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // n must be positive; zero divides by zero. Chance(9) is true for 9 of the 100 possible
    // values.
    int Below(int n) { return int(Next() % uint32_t(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    uint32_t state;
};

// Durations weighted towards eighths and sixteenths, as in a busy rock or folk arrangement.
struct DurationPick {
    int8_t duration;
    bool dotted;
    int tuplet;
    int weight;
};
// The weights sum to 100, so each weight is a percentage.
constexpr DurationPick kDurations[] = {
    {DurSixteenth, false, 1, 28}, {DurEighth, false, 1, 38}, {DurQuarter, false, 1, 10},
    {DurEighth, true, 1, 5},      {DurHalf, false, 1, 2},    {DurEighth, false, 3, 9},
    {DurThirtySecond, false, 1, 4}, {DurQuarter, true, 1, 4},
};

const DurationPick& PickDuration(Rng& rng)
{
    int total = 0;
    for (const auto& d : kDurations)
        total += d.weight;
    // Example: r = 70 skips sixteenths (70 - 28 = 42) and eighths (42 - 38 = 4), then 4 < 10 picks
    // the quarter.
    int r = rng.Below(total);
    for (const auto& d : kDurations) {
        if (r < d.weight)
            return d;
        r -= d.weight;
    }
    // Reached only if the weights changed without the total; r is always below total otherwise.
    return kDurations[0];
}

void Configure(cPartition& song, cPiste& t, int index, Rng& rng)
{
    song.ResetTrack(&t, false);
    // Every eighth track repeats the pattern: 7 drums, 3 bass, 5 seven-string, 2 capo on two, 6
    // twelve-string, the rest plain guitars.
    const int kind = index % 8;
    if (kind == 7) {   // drums
        t.Percussion = true;
        t.Name = QStringLiteral("Drums %1").arg(index + 1);
        t.Tuning = {0, 0, 0, 0, 0, 0, -1};
        t.Channel = 10;
        t.EffectsChannel = 10;
    } else if (kind == 3) {   // bass
        t.Name = QStringLiteral("Bass %1").arg(index + 1);
        t.StringCount = 4;
        t.Tuning = cPiste::FirstStrings(cPiste::StandardBassTuning, 4);
    } else if (kind == 5) {   // seven-string
        t.Name = QStringLiteral("Seven %1").arg(index + 1);
        t.StringCount = 7;
        t.Tuning = cPiste::StandardTuning;
    } else {
        t.Name = QStringLiteral("Guitar %1").arg(index + 1);
        t.Capo = kind == 2 ? 2 : 0;
        t.TwelveString = kind == 6;
    }
    // Port must be set before the free channels are looked up; index 9 gets port 2. Drums keep
    // channel 10.
    t.Port = 1 + index / 8;
    if (!t.Percussion) {
        t.Channel = song.FindFreeChannel(t.Port);
        t.EffectsChannel = song.FindFreeChannelExcept(t.Channel, t.Port);
    }
    // Index 0 gives 0x3050A0, index 1 gives 0x60A140; the mask keeps the low 24 bits.
    t.Colour = 0x00FFFFFFu & (0x3050A0u * uint32_t(index + 1));
    t.FretCount = 24;
    t.SetStringCount(6);
    (void)rng;
}

void AddNoteEffects(cNote& n, Rng& rng)
{
    cEffets_Note& e = n.EnsureEffects();
    // Ten effects, one chosen evenly; 9 and any higher value give tremolo picking.
    switch (rng.Below(10)) {
    case 0: {
        e.Bend = std::make_unique<cEffet_Bend>();
        e.Bend->Type = uint8_t(1 + rng.Below(3));
        e.Bend->Value = 100;
        e.Bend->Points = {{0, 0, 0}, {15, 100, 0}, {45, 100, 1}, {60, 0, 0}};
        break;
    }
    case 1: e.Slide = int8_t(1 + rng.Below(2)); break;
    case 2: e.Hammer = true; break;
    case 3: e.Vibrato = true; break;
    case 4: e.LetRing = true; break;
    case 5: e.PalmMute = true; break;
    case 6: e.Harmonic = 1; break;
    case 7: {
        e.GraceNote = std::make_unique<cEffet_Appogiature>();
        // Two frets below the note, clamped so fret 1 gives 0.
        e.GraceNote->Fret = uint8_t(std::max(0, n.Fret - 2));
        e.GraceNote->Transition = 3;
        e.GraceNote->Duration = 2;
        break;
    }
    case 8: e.Staccato = true; break;
    default: e.TremoloPicking = 2; break;
    }
}

void FillCell(cMesurePiste& cell, int barNo, int trackIndex, Rng& rng)
{
    const cPiste& track = *cell.Piste;
    const double barTicks = cell.Mesure->Duration;
    cell.DeleteAllBeats();
    double used = 0;
    cAccord* previous = nullptr;
    std::array<int, 7> lastFret{};
    // The 0.001 tolerance absorbs rounding in the fractional tick sums.
    while (used < barTicks - 0.001) {
        cAccord* beat = cell.InsertBeatAfter(previous);
        cell.ResetBeat(*beat, track.StringCount);
        const DurationPick& d = PickDuration(rng);
        beat->Duration = d.duration;
        beat->Dotted = d.dotted;
        beat->Tuplet = d.tuplet;
        beat->ComputeTicks(false);
        // A beat that overruns is cut to the remainder and its written duration derived from that;
        // if the result is still zero or overruns, a plain thirty-second is used.
        if (used + beat->Ticks > barTicks + 0.001) {   // the last beat fills the bar
            beat->Ticks = barTicks - used;
            beat->DurationFromTicks(false);
            beat->ComputeTicks(false);
            if (beat->Ticks <= 0 || used + beat->Ticks > barTicks + 0.001) {
                beat->Duration = DurThirtySecond;
                beat->Dotted = false;
                beat->Tuplet = 1;
                beat->ComputeTicks(false);
            }
        }
        // Runs after the last duration change so the notes match the final beat.
        beat->ApplyDurationToNotes();
        used += beat->Ticks;
        previous = beat;

        // About 9 in 100 beats are rests; their ticks were already added to used.
        if (rng.Chance(9)) {
            beat->Status = BeatRest;
            continue;
        }
        beat->Status = BeatNormal;
        // About three notes a beat on distinct strings; ties continue the previous beat.
        const int want = std::min<int>(track.StringCount, 1 + rng.Below(5));
        std::array<int, 7> strings{1, 2, 3, 4, 5, 6, 7};
        for (int k = 0; k < want; ++k) {
            // Partial shuffle: swapping a random not-yet-used string into place k keeps the chosen
            // strings distinct and within 1..StringCount.
            std::swap(strings[k], strings[k + rng.Below(track.StringCount - k)]);
            const int s = strings[k];
            cNote& n = *beat->Note(s);
            if (track.Percussion) {
                n.Type = NoteNormal;
                n.Fret = uint8_t(35 + rng.Below(20));
            } else if (rng.Chance(6) && lastFret[s - 1] > 0) {
                n.Type = NoteTie;
                n.Fret = uint8_t(lastFret[s - 1]);
            } else {
                n.Type = rng.Chance(2) ? NoteDead : NoteNormal;
                // Frets 0 to 14.
                n.Fret = uint8_t(rng.Below(15));
                lastFret[s - 1] = n.Fret;
            }
            n.Dynamic = uint8_t(4 + rng.Below(4));
            if (rng.Chance(3))
                n.Accent = true;
            // Effects only on normal fretted notes, 7 in 100.
            if (n.Type == NoteNormal && !track.Percussion && rng.Chance(7))
                AddNoteEffects(n, rng);
        }
        if (!track.Percussion && rng.Chance(3)) {
            beat->Effets = std::make_unique<cEffets_Accord>();
            if (rng.Chance(50))
                beat->Effets->StrokeDown = uint8_t(1 + rng.Below(6));
            else
                beat->Effets->PickStroke = uint8_t(1 + rng.Below(2));
        }
        // When this hits it replaces any stroke effect just set above.
        if (rng.Chance(1) && !track.Percussion) {
            beat->Effets = std::make_unique<cEffets_Accord>();
            beat->Effets->TremoloBar = MakeLegacyTremoloBar(100);
        }
    }
    // Rhythm guitars carry a chord diagram on the first beat of most bars.
    if (trackIndex % 8 == 1 && cell.FirstBeat && rng.Chance(70)) {
        // Strings get frets -1 to 3 relative to the base fret.
        auto chord = std::make_unique<cDiagramme>();
        TDiagramme& r = chord->Record;
        r.Root = int8_t(rng.Below(12));
        r.Type = int8_t(rng.Below(15));
        r.Name = QStringLiteral("Ch%1").arg(barNo % 12);
        r.BaseFret = 1 + rng.Below(7);
        for (int s = 0; s < 6; ++s)
            r.Frets[s] = rng.Below(5) - 1;
        r.BarreCount = uint8_t(rng.Below(2));
        cell.FirstBeat->Diagramme = std::move(chord);
    }
    if (rng.Chance(2) && cell.FirstBeat) {
        cell.FirstBeat->Texte = std::make_unique<cTexte>();
        cell.FirstBeat->Texte->SetText(QStringLiteral("cue %1").arg(barNo));
    }
    // Volume changes on bars 1, 33, 65 and so on, for the first six tracks; only the lead track
    // also changes tempo.
    if (barNo % 32 == 1 && trackIndex < 6 && cell.FirstBeat) {
        auto mix = std::make_unique<cTableMixEvent>();
        mix->Values[cTableMixEvent::Volume] = int8_t(8 + rng.Below(8));
        mix->Transitions[cTableMixEvent::Volume] = 2;
        if (trackIndex == 0)
            mix->Tempo = 100 + rng.Below(60);
        cell.FirstBeat->MixEvent = std::move(mix);
    }
    if (trackIndex == 0) {   // lyrics on the lead track
        // Syllable numbering restarts in each cell.
        int syllable = 0;
        for (cAccord* b = cell.FirstBeat; b; b = b->Next)
            if (b->Status == BeatNormal && rng.Chance(40))
                b->SetLyricsSyllable(1, QStringLiteral("la%1").arg(syllable++));
    }
    cell.CheckDuration();
}

} // namespace

// Inserts Tracks - 1 tracks and Bars - 1 bars after the last ones, with BulkBuild set meanwhile
// and the bars and tracks reindexed once afterwards.
std::unique_ptr<cPartition> MakeLargeSong(const LargeSongOptions& options)
{
    Rng rng(options.Seed);
    auto song = std::make_unique<cPartition>();
    song->InitNewSong();
    song->Informations->Title = QStringLiteral("Benchmark song");
    song->Informations->Artist = QStringLiteral("The Generators");
    song->Informations->Notice = QStringList{QStringLiteral("Generated for measurements.")};
    song->Informations->LyricsTrack = 1;
    song->Informations->LyricsLines[0] = QStringLiteral("la la la");

    song->BulkBuild = true;
    for (int i = 1; i < options.Tracks; ++i)
        song->InsertTrackAfter(song->LastTrack());
    for (int i = 1; i < options.Bars; ++i)
        song->InsertBarAfter(song->LastBar());
    song->BulkBuild = false;
    song->ReindexBars();
    song->ReindexTracks();

    // Bar headers: a few time-signature and key changes, repeats and endings, markers.
    for (int i = 1; i <= song->BarCount; ++i) {
        cMesure& bar = *song->BarAt(i);
        bar.Numerator = 4;
        bar.Denominator = 4;
        // Bars 101-160 are 3/4, 161-200 are 6/8, 250-251 are 7/8 and 301-320 are 5/4.
        if (i > 100 && i <= 160) { bar.Numerator = 3; }
        if (i > 160 && i <= 200) { bar.Numerator = 6; bar.Denominator = 8; }
        if (i == 250 || i == 251) { bar.Numerator = 7; bar.Denominator = 8; }
        if (i > 300 && i <= 320) { bar.Numerator = 5; }
        bar.Key = int8_t(i <= 200 ? 0 : (i <= 300 ? 2 : -1));
        bar.Minor = uint8_t(i > 300);
        // In each block of 64 bars a repeat opens at 33, first ending at 47, second ending and
        // close at 48; bar 97 opens one.
        bar.RepeatStart = i % 64 == 33;
        bar.RepeatClose = uint8_t(i % 64 == 48 ? 1 : 0);
        bar.AlternateEnding = uint8_t(i % 64 == 47 ? 1 : (i % 64 == 48 ? 2 : 0));
        bar.DoubleBar = i % 100 == 0;
        bar.Redraw = 1;
        bar.LineNo = 1;
        // FillCell reads this duration, so it must be computed before any cell is filled.
        bar.ComputeDuration();
        // Bar 17 gets "Part 2" in 0x00FF00; the colour cycles blue, green, red every 16 bars.
        if (i % 16 == 1) {
            cMarker* m = song->CreateBarMarker(&bar);
            m->Name = QStringLiteral("Part %1").arg(i / 16 + 1);
            m->Colour = 0x0000FFu << ((i / 16) % 3 * 8);
        }
    }
    song->RebuildMarkerList();

    // The generator is consumed bar by bar, track by track, so changing any draw or loop order
    // changes every later part of the song.
    for (int j = 1; j <= song->TrackCount; ++j)
        Configure(*song, *song->TrackAt(j), j - 1, rng);
    for (int i = 1; i <= song->BarCount; ++i)
        for (int j = 1; j <= song->TrackCount; ++j)
            FillCell(*song->CellAt(i, j), i, j - 1, rng);
    song->ResetCursor();
    return song;
}

// Notes counts every note not of type NoteNone, ties and dead notes included; each beat adds up to
// four attachments.
SongCounts CountSong(const cPartition& song)
{
    SongCounts c;
    for (const cPiste* t = song.FirstTrack; t; t = t->Next)
        for (const cMesurePiste* cell = t->FirstCell; cell; cell = cell->NextInTrack) {
            ++c.Cells;
            for (const cAccord* b = cell->FirstBeat; b; b = b->Next) {
                ++c.Beats;
                c.BeatAttachments += bool(b->Diagramme) + bool(b->Texte) + bool(b->Effets) + bool(b->MixEvent);
                // Strings are numbered from 1 to NoteCount.
                for (int s = 1; s <= b->NoteCount; ++s) {
                    const cNote& n = *b->Note(s);
                    c.Notes += n.Type != NoteNone;
                    c.NoteEffects += bool(n.Effects);
                }
            }
        }
    return c;
}
