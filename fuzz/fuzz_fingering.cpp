// libFuzzer target: the chord fingering file and the shape keys of chord records, then the
// automatic fingering of the notes of a track. The first 40 bytes make a chord record as a song
// file may hold it (any frets, barres and fingers); the rest is the fingering file. Reading the
// fingering never fails: every finger comes out as unknown, none, the thumb or 1..4; a default
// fingering is empty or seven characters of fingers and "X"; a complete fingering written is
// read back unchanged.
//
// The same bytes then make a small track as a song file may hold it (any tuning, capo, frets,
// ties, dead notes, grace notes, trills, harmonics, hammer-ons and slides), which is placed over
// all its bars, transposed or retuned keeping the sound (strings added or removed, the banjo flag
// switched). Afterwards every note of a normal beat lies on frets 0..30 of its string, every grace
// note and trill on frets 0..30, every tie at the fret of the note it continues, every slot names
// its string, and every beat has one slot per string; a hammer-on or slide of a note that acted on
// a note before acts on none now (no note is struck after it on its string) or on that note (its
// beat, its pitch moved by the transposition).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "fuzz/FuzzScratch.h"
#include "model/AutoFingering.h"
#include "model/cPartition.h"
#include "tools/ChordFingering.h"

namespace {

constexpr size_t kRecordBytes = 40;

TDiagramme RecordFrom(const uint8_t* b)
{
    TDiagramme d;
    d.BaseFret = int8_t(b[0]);
    for (int s = 0; s < 7; ++s)
        d.Frets[size_t(s)] = int8_t(b[1 + s]);
    d.BarreCount = b[8];
    for (int i = 0; i < 5; ++i) {
        d.BarreFrets[size_t(i)] = int8_t(b[9 + i]);
        d.BarreFirstStrings[size_t(i)] = int8_t(b[14 + i]);
        d.BarreLastStrings[size_t(i)] = int8_t(b[19 + i]);
    }
    for (int s = 0; s < 7; ++s)
        d.Fingers[size_t(s)] = int8_t(b[24 + s]);
    return d;
}

// The beats of a track in order.
std::vector<const cAccord*> Beats(const cPiste& track)
{
    std::vector<const cAccord*> out;
    for (const cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack)
        for (const cAccord* beat = cell->FirstBeat; beat; beat = beat->Next)
            out.push_back(beat);
    return out;
}

// A note (its mark in PercussionVariant, which fretted tracks do not use) whose hammer-on or
// slide, on it or on one of its ties, acts on the note struck next on its string: that beat
// (by index) and the note's sounding pitch there; -1 when a dead note or nothing comes next.
struct Pair {
    std::size_t From;
    int Mark;
    std::size_t To;
    int Pitch;
};

int Sounding(const cPiste& track, int string, const cNote& note)
{
    return track.StringPitch(string, int(int8_t(note.Fret))) + track.Capo;
}

// Where the effect of the note of beat i on string s acts: the beat of the next note struck on
// its string past its ties, and whether the note acts at all.
std::pair<std::size_t, bool> ActsOn(const std::vector<const cAccord*>& beats, std::size_t i, int s)
{
    bool acts = ActsOnNextNote(*beats[i]->Note(s));
    std::size_t j = i + 1;
    for (; j < beats.size() && beats[j]->Status == BeatNormal && beats[j]->Note(s) && beats[j]->Note(s)->Type == NoteTie; ++j)
        acts = acts || ActsOnNextNote(*beats[j]->Note(s));
    for (; j < beats.size(); ++j)
        if (beats[j]->Status == BeatNormal && beats[j]->Note(s) && IsStruck(*beats[j]->Note(s)))
            break;
    return {j, acts};
}

std::vector<Pair> Pairs(cPiste& track)
{
    std::vector<Pair> out;
    const std::vector<const cAccord*> beats = Beats(track);
    int mark = 0;
    for (const cAccord* beat : beats)
        for (int s = 1; s <= beat->NoteCount; ++s)
            const_cast<cAccord*>(beat)->Note(s)->PercussionVariant = uint8_t(1 + mark++ % 255);
    for (std::size_t i = 0; i < beats.size(); ++i)
        for (int s = 1; s <= std::min<int>(beats[i]->NoteCount, track.StringCount) && beats[i]->Status == BeatNormal; ++s) {
            const cNote& note = *beats[i]->Note(s);
            if (note.Type != NoteNormal)
                continue;
            const auto [j, acts] = ActsOn(beats, i, s);
            if (acts && j < beats.size() && beats[j]->Note(s)->Type == NoteNormal)
                out.push_back({i, note.PercussionVariant, j, Sounding(track, s, *beats[j]->Note(s))});
        }
    return out;
}

// The bytes in turn, then zeros.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    int Next() { return at < size ? data[at++] : 0; }
};

// Three bars of up to four beats on a track of the bytes' kind, then one transform of them.
void PlaceTrack(Bytes in)
{
    cPartition song;
    song.InitNewSong();
    song.ResetBarHeader(song.InsertBarAfter(song.LastBar()));
    song.ResetBarHeader(song.InsertBarAfter(song.LastBar()));
    cPiste& track = *song.FirstTrack;
    const int kind = in.Next();
    const int previous = track.StringCount;
    track.StringCount = 1 + kind % 7;
    track.Banjo = track.StringCount == 5 && (kind & 0x80);
    track.Tuning.fill(-1);
    for (int s = 0; s < track.StringCount; ++s)
        track.Tuning[size_t(s)] = 20 + in.Next() % 90;
    track.Capo = in.Next() % 8;
    track.FretCount = 12 + in.Next() % 19;
    track.SetStringCount(previous);
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        cell->DeleteAllBeats();
        for (int n = 1 + in.Next() % 4, i = 0; i < n; ++i) {
            cAccord* beat = cell->InsertBeatAfter(cell->LastBeat());
            cell->ResetBeat(*beat, track.StringCount);
            beat->Status = in.Next() % 8 == 0 ? BeatRest : BeatNormal;
            for (int s = 1; s <= track.StringCount; ++s) {
                cNote& note = *beat->Note(s);
                const int kindOf = in.Next();
                note.Type = uint8_t(kindOf % 5 == 4 ? NoteNone : kindOf % 5 % 4);
                note.Fret = int8_t(in.Next());
                if (!(kindOf & 0x80))
                    continue;
                const int fx = in.Next();
                cEffets_Note& effects = note.EnsureEffects();
                if (fx & 1) {
                    effects.GraceNote = std::make_unique<cEffet_Appogiature>();
                    effects.GraceNote->Fret = uint8_t(in.Next());
                }
                if (fx & 2)
                    effects.TrillFret = int8_t(in.Next());
                if (fx & 4)
                    effects.Harmonic = 1;
                if (fx & 8)
                    effects.Hammer = true;
                if (fx & 16)
                    effects.Slide = int8_t(fx & 32 ? SlideLegato : SlideShift);
            }
        }
        cell->ReindexBeats();
        cell->CheckDuration();
    }

    const std::vector<Pair> pairs = Pairs(track);
    const int op = in.Next();
    const int interval = int(int8_t(in.Next()));
    bool whole = true;   // every bar placed: every note ends on frets 0..30
    int shift = 0;       // semitones every note moved by
    switch (op % 3) {
    case 0: {
        const int first = 1 + interval % 3 * (interval < 0 ? -1 : 1);
        whole = first == 1;
        (void)OptimiseFingerPlacement(&track, first, 3);
        break;
    }
    case 1:
        (void)song.TransposeTracks(interval % 25, true);
        shift = interval % 25;
        break;
    default:
        track.PrevStringCount = track.StringCount;
        track.PrevTuning = track.Tuning;
        track.PrevCapo = track.Capo;
        track.PrevBanjo = track.Banjo;
        track.StringCount = std::clamp<int>(track.StringCount + interval % 2, 1, 7);
        for (int s = 0; s < 7; ++s)
            track.Tuning[size_t(s)] = s < track.StringCount ? 20 + in.Next() % 90 : -1;
        track.Capo = in.Next() % 8;
        track.Banjo = track.StringCount == 5 && (op & 0x80);
        (void)track.ApplyTuningChange();
        break;
    }

    const cAccord* before = nullptr;
    for (const cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack)
        for (const cAccord* beat = cell->FirstBeat; beat; before = beat, beat = beat->Next) {
            if (beat->NoteCount != track.StringCount)
                fuzzscratch::Fail("fuzz_fingering", "a beat without one slot per string");
            if (beat->Status != BeatNormal)
                continue;
            for (int s = 1; s <= beat->NoteCount; ++s) {
                const cNote& note = *beat->Note(s);
                if (note.Type != NoteNone && note.String != s)
                    fuzzscratch::Fail("fuzz_fingering", "a slot names another string");
                if (whole && note.Type == NoteNormal && !track.HasFret(s, note.Fret, FingeringHighestFret)
                    && !(note.Effects && note.Effects->Harmonic == 1 && op % 3 == 0))
                    fuzzscratch::Fail("fuzz_fingering", "a note on no fret of its string");
                if (note.Type == NoteTie && before && before->Status == BeatNormal && s <= before->NoteCount) {
                    const cNote& held = *before->Note(s);
                    if ((held.Type == NoteNormal || held.Type == NoteTie) && held.Fret != note.Fret)
                        fuzzscratch::Fail("fuzz_fingering", "a tie at another fret than its note");
                }
            }
        }
    const std::vector<const cAccord*> beats = Beats(track);
    for (const Pair& p : pairs)
        for (int s = 1; s <= beats[p.From]->NoteCount && beats[p.From]->Status == BeatNormal; ++s) {
            const cNote& note = *beats[p.From]->Note(s);
            if (note.Type != NoteNormal || note.PercussionVariant != p.Mark)
                continue;
            const auto [j, acts] = ActsOn(beats, p.From, s);
            if (acts && j < beats.size() && (j != p.To || beats[j]->Note(s)->Type != NoteNormal || Sounding(track, s, *beats[j]->Note(s)) != p.Pitch + shift))
                fuzzscratch::Fail("fuzz_fingering", "a hammer-on or slide acts on another note");
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlaceTrack(Bytes{data, size});
    if (size < kRecordBytes)
        return 0;
    const QString path = fuzzscratch::WriteScratch(QStringLiteral("Fingering.dat"), data + kRecordBytes,
                                                   size - kRecordBytes);
    if (path.isEmpty())
        return 0;
    SetFingeringFilePath(path);
    const int strings = 1 + data[31] % 7;

    TDiagramme d = RecordFrom(data);
    const QString def = DefaultDiagramFingering(d);
    if (!def.isEmpty()) {
        if (def.size() != 7)
            fuzzscratch::Fail("fuzz_fingering", "default fingering is not seven characters");
        for (QChar c : def) {
            if (c != QLatin1Char('X') && (c < QLatin1Char('0') || c > QLatin1Char('4')))
                fuzzscratch::Fail("fuzz_fingering", "default fingering holds something else than fingers");
        }
    }
    ReadDiagramFingering(d, strings);
    for (int s = 0; s < 7; ++s) {
        const int f = d.Fingers[size_t(s)];
        if (f < FingerUnknown || f > 4)
            fuzzscratch::Fail("fuzz_fingering", "finger out of range");
        if (d.Frets[size_t(s)] <= 0 && f != FingerNone)
            fuzzscratch::Fail("fuzz_fingering", "an open or unplayed string got a finger");
    }
    (void)FingeringComplete(d);

    // Give every fretted string a finger, write, read back.
    for (int s = 0; s < 7; ++s) {
        if (d.Frets[size_t(s)] > 0)
            ChooseFinger(d, s + 1, data[32 + s] % 5);
    }
    const TDiagramme written = d;
    if (WriteDiagramFingering(d, strings) && strings >= 4) {
        TDiagramme again = written;
        ReadDiagramFingering(again, strings);
        if (again.Fingers != written.Fingers)
            fuzzscratch::Fail("fuzz_fingering", "a written fingering reads back otherwise");
    }
    SetFingeringFilePath(QString());
    return 0;
}

// libFuzzer runs an input a second time, looking for a leak, when the input left more memory
// allocated than it freed. The first input leaves what the process keeps for good (the scratch
// folder, the first blocks of the pools of cells and beats, Qt's data of the thread): an input of
// zeros run here makes those before it.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // A placement's search for pairs gives up here after 2,000 steps, not the program's 100,000:
    // under the sanitizers a step costs a few microseconds, so an input spending the program's
    // whole budget took most of a second and few inputs were tried. The search is the same and
    // gives up the same way, only sooner, which puts that way within reach of many more inputs.
    FingeringRunState().PairSearchStepLimit = 2000;
    const std::vector<uint8_t> zeros(kRecordBytes, 0);
    return LLVMFuzzerTestOneInput(zeros.data(), zeros.size());
}
