// Rendering of beats, notes and effects into the timed events of a track queue.
//
// Pitches: tuning of the string + fret + capo + harmonic offset (on a banjo the fifth string's
// frets start at 5). Velocities: dynamic x 16 - 1. Every track plays on two channels: notes
// with pitch effects (bend, slide, vibrato, or a tremolo bar or wide vibrato on their beat) and
// every pitch-wheel event go to its effects channel, the other notes, grace notes and dead
// notes to its main channel. Pitch-wheel events carry only their high byte (centre 64).

#include <algorithm>
#include <cmath>

#include "midi/cMidi.h"
#include "midi/cPile.h"
#include "model/cPartition.h"
#include "settings/cConfig.h"

namespace {

// std::nearbyint rounds in the current floating-point rounding mode, by default to nearest with
// ties to even, so 2.5 gives 2 and 3.5 gives 4.
int RoundInt(double x)
{
    return int(std::nearbyint(x));
}

// Defaults to the 0..127 range of a MIDI data byte; callers that build velocities pass a floor of
// 1.
int ClampByte(int v, int low = 0, int high = 127)
{
    return std::clamp(v, low, high);
}

// Keeps a channel in 1..16 so that status + channel - 1 stays within the low nibble of the status
// byte; channel 0 becomes 1, so 0x90 + 1 - 1 gives 0x90.
int ChannelOf(int channel)
{
    return std::clamp(channel, 1, 16);
}

// Tick counts are doubles, so they are compared within 1e-6 instead of exactly.
bool Is(double ticks, double value)
{
    return std::fabs(ticks - value) < 1e-6;
}

// Start times of beats are sums of their predecessors' lengths; a tolerance absorbs the order
// in which the sums were made.
constexpr double kTimeTolerance = 1e-6;

// Calls visit(beat, start) for every beat of the cell that starts within [from, to), its start
// counted in ticks from the bar's beginning.
template <class Cell, class Visit>
void ForBeatsStartingIn(Cell& cell, double from, double to, Visit visit)
{
    // s is the running start of each beat. With beats of 480, 480 and 480 ticks, from 480 and to
    // 960, the starts are 0, 480 and 960, and only the second beat is visited.
    double s = 0;
    for (auto* beat = cell.FirstBeat; beat; beat = beat->Next) {
        const double start = s;
        s += beat->Ticks;
        // The tolerance lets a start summed as 479.9999999 count as 480, both for the lower bound
        // and for the upper one.
        if (start < from - kTimeTolerance)
            continue;
        // The loop stops at the first beat that starts at or after to, so no later beat is
        // visited.
        if (start >= to - kTimeTolerance)
            break;
        visit(*beat, start);
    }
}

// Adds the capo and the harmonic's semitones to the pitch the track gives for that string and
// fret.
int FretPitch(const cPiste& track, int string, int fret, int harmonic)
{
    return track.StringPitch(string, fret) + track.Capo + harmonic;
}

// Semitones a harmonic sounds above its fretted pitch.
int HarmonicOffset(const cNote& note)
{
    // A note without effects has no harmonic.
    if (!note.Effects)
        return 0;
    switch (note.Effects->Harmonic) {
    case 1:   // natural: by the node touched
        // For a natural harmonic the offset is chosen so that the fretted pitch plus it reaches a
        // fixed height above the open string: fret 5 gives 24 - 5 = 19, so the note sounds 24
        // semitones over the open string, and fret 16 gives 28 - 16 = 12. Any other fret gets no
        // offset.
        switch (note.Fret) {
        case 4: case 9: case 16: return 28 - note.Fret;
        case 5: case 24: return 24 - note.Fret;
        case 7: case 19: return 19 - note.Fret;
        default: return 0;
        }
    case 15: return 19;   // artificial +5
    case 17: return 24;   // artificial +7
    case 22: return 12;   // artificial +12
    case 3: case 4: case 5: return 12;   // tapped, pitch, semi
    default: return 0;
    }
}

// A null note, or a note without effects, counts as having no slide.
int8_t SlideOf(const cNote* note)
{
    return note && note->Effects ? note->Effects->Slide : int8_t(SlideNone);
}

// The note reached at the end of a legato slide continues it when it is a played note on
// another fret; a slide to the same fret, or to nothing, is no slide.
bool ContinuesLegatoSlide(const TCurseur& from, const TCurseur& to)
{
    // Both cursors must hold a note; otherwise there is no continuation.
    return from.Note && to.Note && to.Note->Type == NoteNormal && to.Note->Fret != from.Note->Fret;
}

// How much longer a note sounds that slides legato into the notes after it: the sounding
// length of every note the chain of legato slides reaches.
double LegatoChainLength(const cPartition& song, const TCurseur& start, const TCurseur& end)
{
    // Each step adds the sounding length of the note reached and goes on only while that note
    // itself slides legato into a further note. SoundingLength fills next with where that note
    // stops sounding. The guard bounds the walk at 100000 steps.
    double extra = 0;
    TCurseur from = start;
    TCurseur to = end;
    for (int guard = 0; guard < 100000 && ContinuesLegatoSlide(from, to); ++guard) {
        TCurseur next;
        bool pitch = false;
        extra += song.SoundingLength(to, next, pitch);
        if (SlideOf(to.Note) != SlideLegato)
            break;
        from = to;
        to = next;
    }
    return extra;
}

// The settings may be absent; every caller checks for null and falls back to its own defaults.
const cConfig* Settings()
{
    return Config.get();
}

} // namespace

// Bundles what the note generators need for one note. It holds references to the song, cell, beat,
// note and track, so it lives only while QueueBeat renders that note.
struct cPile::NoteSpot {
    NoteSpot(const cPartition& song, cMesurePiste& cell, cAccord& beat, cNote& note, const cPiste& track, int string,
             const TCurseur& pos)
        : Song(song), Cell(cell), Beat(beat), Note(note), Track(track), String(string), Pos(pos)
    {
    }

    const cPartition& Song;
    cMesurePiste& Cell;
    cAccord& Beat;
    cNote& Note;
    const cPiste& Track;
    int String = 0;
    TCurseur Pos;
    // End, Length and PitchEffect are filled by QueueBeat only for played notes and for ties with
    // effects; in every other case Length stays 0.
    TCurseur End;          // where the note stops sounding (the note reached at its end)
    double Length = 0;     // sounding length
    bool PitchEffect = false;
};

// ---------------------------------------------------------------------------------------------
// Helpers

bool cPile::LimitPitch() const
{
    // The bounds check comes before LimitBend is indexed by the port number itself (not number -
    // 1); a port outside 1..PortCount counts as unlimited.
    return Number >= 1 && Number <= cMidi::PortCount && Engine.LimitBend[std::size_t(Number)];
}

bool cPile::EffectsOn() const
{
    return Engine.EffectsOn();
}

// One tone is 100 hundredths. With the limit, a tone spans 64 wheel steps: 100 hundredths give 64
// + 64 = 128, clamped to 127. Without it, the 64 steps span six tones: 100 hundredths give 10.67,
// rounded to 11, so the wheel is 75. The slide offset carried over from the previous beat is added
// before clamping.
int cPile::WheelFromCents(double hundredths) const
{
    const int offset = LimitPitch() ? RoundInt(hundredths / 100.0 * 64.0) : RoundInt(hundredths / 100.0 * 64.0 / 6.0);
    return ClampByte(64 + offset + SlidePitchOffset);
}

// The same scale counted in semitones: with the limit, one semitone gives 64 + 32 = 96; without
// it, 1 / 2 * 64 / 6 = 5.33 rounds to 5, so the wheel is 69.
int cPile::WheelFromSemitones(double semitones) const
{
    const int offset = LimitPitch() ? RoundInt(semitones * 32.0) : RoundInt(semitones / 2.0 * 64.0 / 6.0);
    return ClampByte(64 + offset + SlidePitchOffset);
}

// Pitch-wheel events always go to the track's effects channel, with a low byte of 0 and the wheel
// position as the high byte.
void cPile::AddWheel(cBasePile& queue, const cPiste& track, double time, int wheel)
{
    queue.AddEvent(uint8_t(0xE0 + ChannelOf(track.EffectsChannel) - 1), 0, time, uint8_t(ClampByte(wheel)));
}

// The velocity floor of 1 keeps the event a note-on, since MIDI reads a note-on with velocity 0 as
// a note-off.
void cPile::AddNoteOn(cBasePile& queue, int channel, int pitch, int velocity, double time)
{
    queue.AddEvent(uint8_t(0x90 + ChannelOf(channel) - 1), uint8_t(ClampByte(pitch)), time,
                   uint8_t(ClampByte(velocity, 1, 127)));
}

// Every note-off carries a fixed release velocity of 80.
void cPile::AddNoteOff(cBasePile& queue, int channel, int pitch, double time)
{
    queue.AddEvent(uint8_t(0x80 + ChannelOf(channel) - 1), uint8_t(ClampByte(pitch)), time, 80);
}

// Only played notes count; a beat whose slots hold none of them yields 0, and the callers then
// fall back to the beat's own length.
double cPile::LongestSoundingLength(const cPartition& song, cAccord& beat, cMesurePiste& cell) const
{
    double longest = 0;
    const cMesure* bar = cell.Mesure;
    const cPiste* track = cell.Piste;
    for (int s = 1; s <= beat.NoteCount; ++s) {
        cNote* n = beat.Note(s);
        if (n->Type != NoteNormal)
            continue;
        const TCurseur pos{&cell, &beat, n, bar ? bar->Number : 0, track ? track->Number : 0, beat.Number, s};
        TCurseur end;
        bool pitch = false;
        longest = std::max(longest, song.SoundingLength(pos, end, pitch));
    }
    return longest;
}

// ---------------------------------------------------------------------------------------------
// Triplet feel

double cPile::TripletFeelOffset(const cPartition& song, const cAccord& beat) const
{
    // Triplet feel applies only while the engine plays or exports. This is the second eighth of a
    // pair: a 240-tick beat after another 240-tick beat, starting on an odd multiple of 240. A
    // start of 720 gives 80; a start of 960 gives 0.
    if (!song.Informations || !song.Informations->TripletFeel || !(Engine.Playing() || Engine.Exporting))
        return 0;
    if (!Is(beat.Ticks, 240) || !beat.Prev || !Is(beat.Prev->Ticks, 240))
        return 0;
    const long start = long(std::nearbyint(cPartition::BeatStartTime(&beat)));
    return start % 240 == 0 && start % 480 != 0 ? 80 : 0;
}

// The first eighth of a pair starts on a multiple of 480 and is followed by another 240-tick beat.
// It sounds 80 ticks longer and the second eighth starts 80 ticks late, so a pair at 0 plays
// 0..320 and then 320..480, a 2:1 split.
double cPile::TripletFeelNoteDelay(const cPartition& song, const cAccord& beat, const cNote& note) const
{
    if (!song.Informations || !song.Informations->TripletFeel || !(Engine.Playing() || Engine.Exporting))
        return 0;
    if (!Is(beat.Ticks, 240) || !Is(note.Ticks, 240) || !beat.Next || !Is(beat.Next->Ticks, 240))
        return 0;
    const long start = long(std::nearbyint(cPartition::BeatStartTime(&beat)));
    return start % 480 == 0 ? 80 : 0;
}

// The lengthening of a beat effect (tremolo bar, wide vibrato), rendered before any note: that
// of a note lasting the whole beat.
double cPile::BeatLengthening(const cPartition& song, const cAccord& beat) const
{
    // The placeholder note takes the beat's length, so the note condition of TripletFeelNoteDelay
    // holds exactly when the beat itself lasts 240 ticks.
    cNote wholeBeat;
    wholeBeat.Ticks = beat.Ticks;
    return TripletFeelNoteDelay(song, beat, wholeBeat);
}

// ---------------------------------------------------------------------------------------------
// Bars and beats

void cPile::QueueBarRange(const cPartition& song, const cMesure& bar, double from, double to, bool metronomeOnly)
{
    if (!metronomeOnly) {
        // Cells and queues share the song's track order, so next usually points at the matching
        // queue; the linear search covers any other case.
        std::size_t next = 0;
        for (cMesurePiste* cell = bar.FirstCell; cell; cell = cell->NextInBar) {
            cPiste* track = cell->Piste;
            if (!track || track->Port != Number)
                continue;
            // Queues and cells come in the same track order.
            cBasePile* queue = nullptr;
            if (next < Queues.size() && Queues[next]->Track == track)
                queue = Queues[next++].get();
            else
                queue = QueueOfTrack(track);
            if (!queue)
                continue;
            // A beat lands at its start in the bar, minus from, plus TimeOffset: with from 960, a
            // start of 1200 and TimeOffset 3840 it lands at 4080.
            ForBeatsStartingIn(*cell, from, to, [&](cAccord& beat, double start) {
                QueueBeat(song, beat, *cell, start - from + TimeOffset, *queue);
            });
        }
    }

    if (Number == 1) {
        if (cBasePile* metronome = MetronomeQueue()) {
            const cConfig* cfg = Settings();
            // One click per numerator beat, at least one. A bar of 1920 ticks in 4 gives clicks
            // 480 ticks apart.
            const int clicks = std::max<int>(1, bar.Numerator);
            const double step = std::nearbyint(bar.Duration / clicks);
            // The configured volume of 0..16 scales the velocity: 90 * 8 / 16 = 45. Each click's
            // note-off comes 60 ticks after its note-on.
            const int volume = std::clamp<int>(cfg ? cfg->MetronomeVolume : 16, 0, 16);
            for (int k = 0; k < clicks; ++k) {
                const double click = k * step;
                if (click < from - kTimeTolerance)
                    continue;
                // With the matching option set, the first click of the bar is struck at the full
                // velocity of 127.
                const int velocity = k == 0 && cfg && cfg->DifferentMetronomeFirstSound ? 127 : 90;
                const double time = click - from + TimeOffset;
                metronome->AddEvent(0x99, 37, time, uint8_t(ClampByte(RoundInt(velocity * volume / 16.0))));
                metronome->AddEvent(0x89, 37, time + 60, 50);
            }
        }
    }
    // TimeOffset grows even when nothing was queued, so the next range starts right after this one
    // on the port's timeline.
    TimeOffset += to - from;
}

void cPile::QueueTempoRange(const cPartition& song, const cMesure& bar, double from, double to)
{
    for (const cMesurePiste* cell = bar.FirstCell; cell; cell = cell->NextInBar) {
        if (!cell->Piste || cell->Piste->Port != Number)
            continue;
        ForBeatsStartingIn(*cell, from, to, [&](const cAccord& beat, double start) {
            const cTableMixEvent* mix = beat.MixEvent.get();
            if (!mix || mix->Tempo <= 0)
                return;
            // The tempo change is placed where QueueBeat would place it, with the triplet-feel
            // delay included, and it ramps from the tempo last queued.
            const double at = std::nearbyint(TripletFeelOffset(song, beat) + start - from + TimeOffset);
            QueueTempoChange(at, Engine.QueuedTempo, mix->Tempo,
                             mix->Transitions[std::size_t(cTableMixEvent::TempoTransition)]);
        });
    }
    TimeOffset += to - from;
}

void cPile::QueueBeat(const cPartition& song, cAccord& beat, cMesurePiste& cell, double t, cBasePile& queue)
{
    const cPiste* trackPtr = cell.Piste;
    if (!trackPtr)
        return;
    const cPiste& track = *trackPtr;
    // QueueSlide of the previous beat may have left a wheel offset; it applies to this beat's
    // pitch-wheel values only and is cleared so it is used once.
    SlidePitchOffset = queue.PendingSlideOffset;
    queue.PendingSlideOffset = 0;
    // The triplet-feel delay shifts every event of the beat, mix changes included.
    const double d = TripletFeelOffset(song, beat);
    const bool effects = EffectsOn();

    // The mix change, whatever the effects option.
    if (const cTableMixEvent* mix = beat.MixEvent.get()) {
        // A negative instrument or parameter value means no change.
        if (mix->Instrument >= 0)
            QueueMixChange(d, t, queue, MixProgram, 0, mix->Instrument, 0, &track);
        for (int p = 0; p < cTableMixEvent::ParamCount; ++p) {
            const int value = mix->Values[std::size_t(p)];
            if (value < 0)
                continue;
            const double transition = mix->Transitions[std::size_t(p)];
            // A volume change meant for all tracks ramps every queue of this port from its own
            // stored volume, on that queue's own track channels.
            if (p == cTableMixEvent::Volume && mix->AllTracks[std::size_t(p)]) {
                for (const auto& q : Queues)
                    QueueMixChange(d, t, *q, MixVolume, q->Values[cBasePile::Volume], value, transition);
            } else {
                // Parameter p maps to the consecutive mix kinds from MixVolume, and the queue's
                // stored value for p is where the ramp starts.
                QueueMixChange(d, t, queue, MixVolume + p, queue.Values[std::size_t(p)], value, transition, &track);
            }
        }
        if (mix->Tempo > 0)
            QueueMixChange(d, t, queue, MixTempo, Engine.QueuedTempo, mix->Tempo,
                           mix->Transitions[std::size_t(cTableMixEvent::TempoTransition)]);
    }

    // Beat effects.
    bool pitchFlag = false;
    double strokeStep = 0;
    bool downward = false;
    if (const cEffets_Accord* fx = beat.Effets.get()) {
        // A fade-in ramps from 0 up to the queue's current volume. A 480-tick beat gives a
        // transition of 0.75, which QueueMixChange turns into trunc(3) + 1 = 4 steps at 0, 120,
        // 240 and 360 ticks.
        if (fx->FadeIn && effects)
            QueueMixChange(d, t, queue, MixVolume, 0, queue.Values[cBasePile::Volume], beat.Ticks / 480.0 * 0.75,
                           &track);
        if (fx->StrokeDown > 0 || fx->StrokeUp > 0) {
            // The stroke code 1..6 sets the spread to 480 / 2^(6 - code), capped at 80% of the
            // beat, and the spread is shared among the strings. Code 4 on a six-string track with
            // a 480-tick beat gives min(120, 384) = 120, so each string starts 20 ticks after the
            // previous one.
            const int code = std::clamp<int>(fx->StrokeDown > 0 ? fx->StrokeDown : fx->StrokeUp, 1, 6);
            const double spread = std::min(480.0 / double(1 << (6 - code)), 0.8 * beat.Ticks);
            strokeStep = track.StringCount > 0 ? spread / track.StringCount : 0;
            downward = fx->StrokeDown > 0;
        }
        // A tremolo bar is skipped when the beat already has a pitch effect. pitchFlag moves the
        // beat's notes to the effects channel, where the wheel events go.
        if (fx->TremoloBar && effects && !beat.HasPitchEffect()) {
            pitchFlag = true;
            QueueTremoloBar(song, beat, cell, t, d, queue);
        }
        if (fx->WideVibrato && effects) {
            pitchFlag = true;
            QueueVibrato(song, beat, cell, t, d, queue, true, nullptr);
        }
    }

    // Mix changes and beat effects are already queued; a beat that is not normal gets no notes.
    if (beat.Status != BeatNormal)
        return;

    // Notes, lowest string first for a downward stroke.
    const int count = beat.NoteCount;
    const int barNumber = cell.Mesure ? cell.Mesure->Number : 0;
    double t1 = t;
    for (int k = 0; k < count; ++k) {
        // With a downward stroke the slots are walked from the last to the first: a count of 6
        // gives 6, 5, ..., 1.
        const int s = downward ? count - k : k + 1;
        cNote* note = beat.Note(s);
        if (!note)
            continue;
        const cEffets_Note* fx = note->Effects.get();
        const TCurseur pos{&cell, &beat, note, barNumber, track.Number, beat.Number, s};
        NoteSpot n(song, cell, beat, *note, track, s, pos);
        if (note->Type == NoteNone) {
            // A slot without a note sounds only the grace note written on it: the grace note
            // leads into the beat whatever the slot holds.
            if (fx && fx->GraceNote)
                QueueGraceNote(n, t1, d, queue, HarmonicOffset(*note));
            continue;
        }
        // How long the note sounds: for a played note, or a tie whose effects are rendered.
        if (note->Type == NoteNormal || (note->Type == NoteTie && fx))
            n.Length = song.SoundingLength(n.Pos, n.End, n.PitchEffect);
        const int h = HarmonicOffset(*note);

        if (note->Type == NoteNormal) {
            QueueNote(n, t1, t1 - t, d, queue, pitchFlag, h);
            // This harmonic kind sounds both the harmonic and the fretted note; QueueNote gives
            // them different velocity reductions.
            if (fx && fx->Harmonic == 5)
                QueueNote(n, t1, t1 - t, d, queue, pitchFlag, 0);   // the fretted note sounds too
        }
        // Dead notes take no grace note and no note effects.
        if (note->Type != NoteDead && fx) {
            if (fx->GraceNote)
                QueueGraceNote(n, t1, d, queue, h);
            if (effects) {
                if (fx->Bend)
                    QueueBend(n, t1, d, queue);
                else if (fx->Vibrato)
                    QueueVibrato(song, beat, cell, t1, d, queue, false, note);
                if (ActsOnNextNote(*note))
                    queue.Legato[std::size_t(s - 1)] = true;
                if (fx->Slide == SlideLegato && ContinuesLegatoSlide(n.Pos, n.End))
                    queue.SlideTarget[std::size_t(s - 1)] = true;
                if (fx->Slide > 0)
                    QueueSlide(n, t1, d, queue);
                else if (fx->Slide < 0)
                    QueueSlideInOut(n, t1, d, queue);
                if (fx->TrillFret >= 0)
                    QueueTrill(n, t1, d, queue, pitchFlag, h);
                if (fx->TremoloPicking > 0)
                    QueueTremoloPicking(n, t1, d, queue, pitchFlag, h);
            }
        }
        if (note->Type == NoteDead)
            QueueDeadNote(n, t1, d, queue, h);
        // Only struck notes advance the stroke, so ties and empty slots do not widen it.
        if (note->Type == NoteNormal || note->Type == NoteDead)
            t1 += strokeStep;
    }
}

// ---------------------------------------------------------------------------------------------
// Notes

void cPile::QueueNote(const NoteSpot& n, double t1, double strokeOffset, double d, cBasePile& queue, bool pitchFlag,
                      int h)
{
    // The clamp keeps the string index in 0..6.
    const std::size_t si = std::size_t(std::clamp(n.String, 1, 7) - 1);
    if (queue.SlideTarget[si]) {
        // The note continues the one that slid into it: nothing is struck, and the legato of
        // that slide is spent.
        queue.SlideTarget[si] = false;
        queue.Legato[si] = false;
        return;
    }
    const cNote& note = n.Note;
    const cEffets_Note* fx = note.Effects.get();
    const bool effects = EffectsOn();
    const int8_t slide = SlideOf(&note);

    double length = n.Length;
    // A note that slides legato holds through every note its chain of slides reaches.
    if (effects && slide == SlideLegato)
        length += LegatoChainLength(n.Song, n.Pos, n.End);
    // A note that slides in starts 120 ticks early, where QueueSlideInOut places its first wheel
    // step.
    const double lead = effects && slide < 0 ? 120 : 0;
    const int channel = n.PitchEffect || pitchFlag ? n.Track.EffectsChannel : n.Track.Channel;

    const double on = d + t1 - lead;
    // Velocity is dynamic x 16 - 1: dynamic 8 gives 127, dynamic 6 gives 95. A legato continuation
    // and palm mute each take off 10%.
    int v = int(note.Dynamic) * 16 - 1;
    if (queue.Legato[si]) {
        v = RoundInt(0.9 * v);
        queue.Legato[si] = false;
    }
    if (fx && fx->PalmMute)
        v = RoundInt(0.9 * v);
    if (fx && fx->Harmonic == 5)
        v = h > 0 ? RoundInt(0.8 * v) : RoundInt(0.9 * v);
    v = ClampByte(v, 1, 127);
    const int pitch = FretPitch(n.Track, n.String, note.Fret, h);
    // On a twelve-string track, strings 3 and up are doubled an octave higher, 4 ticks later, at
    // 80% of the velocity.
    const bool twin = n.Track.TwelveString && n.String >= 3;
    AddNoteOn(queue, channel, pitch, v, on);
    if (twin)
        AddNoteOn(queue, channel, pitch + 12, RoundInt(0.8 * v), on + 4);

    // The notes of a stroke end together.
    double e = t1 + length + TripletFeelNoteDelay(n.Song, n.Beat, note) - strokeOffset;
    if (fx && (fx->Staccato || fx->PalmMute))
        e = std::min(e, d + t1 + 120);
    if (effects && n.End.Note && n.End.Note->Type == NoteNormal && SlideOf(n.End.Note) < 0) {
        // The next note slides in and starts 120 ticks early; a short note gives up at most
        // half of its length for it.
        double cut = 120;
        // With on 0 and e 200, the full 120 is cut and e becomes 80. With e 100, cutting 120 would
        // reach the on-time, so only (100 - 0) / 2 = 50 is cut and e becomes 50.
        if (e - cut <= on)
            cut = std::max(0.0, (e - on) / 2);
        e -= cut;
    }
    // Notes shorter than an eighth keep their length when the beat is delayed.
    if (note.Ticks < 240 && d > 0)
        e += d;
    // A note-off always comes at least one tick after its note-on.
    if (e <= on)
        e = on + 1;
    AddNoteOff(queue, channel, pitch, e);
    if (twin)
        AddNoteOff(queue, channel, pitch + 12, e);
}

void cPile::QueueDeadNote(const NoteSpot& n, double t1, double d, cBasePile& queue, int h)
{
    // A dead note is the open string's pitch on the main channel, cut 20 ticks after it is struck.
    const int pitch = n.Track.StringPitch(n.String, 0) + n.Track.Capo + h;
    const double on = d + t1;
    AddNoteOn(queue, n.Track.Channel, pitch, int(n.Note.Dynamic) * 16 - 1, on);
    AddNoteOff(queue, n.Track.Channel, pitch, on + 20);
}

void cPile::QueueGraceNote(const NoteSpot& n, double t1, double d, cBasePile& queue, int h)
{
    // A grace note ends one tick before its beat and starts 30, 60 or 120 ticks earlier for
    // Duration 1, 2 or 3: Duration 2 plays from t - 60 to t - 1. A dead grace note is played as
    // fret 0.
    const cEffet_Appogiature& g = *n.Note.Effects->GraceNote;
    static constexpr double kLengths[] = {30, 60, 120};
    const double length = kLengths[std::clamp<int>(g.Duration, 1, 3) - 1];
    int fret = g.Fret == cEffet_Appogiature::DeadNote ? 0 : g.Fret;
    fret = n.Track.SoundingFret(n.String, fret);
    const int pitch = n.Track.StringPitch(n.String, 0) + fret + n.Track.Capo + h;
    const double on = d + t1 - length;
    AddNoteOn(queue, n.Track.Channel, pitch, int(g.Dynamic) * 16 - 1, on);
    // When the sounding fret comes back negative, the grace note lasts only 20 ticks.
    AddNoteOff(queue, n.Track.Channel, pitch, fret < 0 ? on + 20 : d + t1 - 1);
}

// ---------------------------------------------------------------------------------------------
// Pitch-wheel effects

void cPile::QueueCurve(const cEffet_Bend& curve, bool noteVibrato, const cPiste& track, double start, double length,
                       double resetAt, cBasePile& queue)
{
    // Samples the curve every 16 ticks, or every 32 while the curve reports vibrato, mapping each
    // time s into 0..LastPosition. During vibrato the pitch swings by +10, 0, -10, 0 hundredths in
    // turn.
    static constexpr int kOscillation[] = {10, 0, -10, 0};
    int last = -1;
    int phase = 0;
    for (double s = 0; s <= length;) {
        const int position = length > 0 ? RoundInt(s / length * cEffet_Bend::LastPosition) : 0;
        int vibrato = 0;
        const int value = curve.ValueAt(position, vibrato, noteVibrato);
        int hundredths = value;
        if (vibrato > 0) {
            int swing = kOscillation[phase % 4];
            // At the rest position the swing is raised by 10 hundredths, so it never dips below
            // the unbent pitch; with the limit, at one tone it is lowered by 10, so it never goes
            // past one tone.
            if (value == 0)
                swing += 10;
            else if (LimitPitch() && value == 100)
                swing -= 10;
            hundredths += swing;
            ++phase;
        }
        const int wheel = WheelFromCents(hundredths);
        // A value is queued at the first sample, whenever the wheel changes, and at every vibrato
        // sample; a length of 0 yields a single sample at the start.
        if (s == 0 || wheel != last || vibrato > 0) {
            AddWheel(queue, track, start + s, wheel);
            last = wheel;
        }
        s += 16.0 * (1 + vibrato);
    }
    // The wheel always returns to the centre at resetAt.
    AddWheel(queue, track, resetAt, 64);
}

void cPile::QueueBend(const NoteSpot& n, double t1, double d, cBasePile& queue)
{
    const cEffet_Bend& curve = *n.Note.Effects->Bend;
    // With the bend range held to one tone, a higher bend cannot be played.
    if (LimitPitch() && curve.MaxValue() > 100)
        return;
    // The bend spans the note's sounding length plus its triplet-feel lengthening, and the wheel
    // is reset where the note ends.
    const double length = n.Length + TripletFeelNoteDelay(n.Song, n.Beat, n.Note);
    QueueCurve(curve, n.Note.Effects->Vibrato, n.Track, d + t1, length, d + t1 + length, queue);
}

void cPile::QueueTremoloBar(const cPartition& song, cAccord& beat, cMesurePiste& cell, double t, double d,
                            cBasePile& queue)
{
    const cEffet_Bend& curve = *beat.Effets->TremoloBar;
    if (LimitPitch() && curve.Value > 100)
        return;
    // When no played note sounds, the curve spans the beat's own length.
    double length = LongestSoundingLength(song, beat, cell);
    if (length <= 0)
        length = beat.Ticks;
    length += BeatLengthening(song, beat);
    QueueCurve(curve, false, *cell.Piste, d + t, length, d + t + length, queue);
}

void cPile::QueueVibrato(const cPartition& song, cAccord& beat, cMesurePiste& cell, double t, double d,
                         cBasePile& queue, bool wide, const cNote* note)
{
    // Note vibrato queues a value every 80 ticks, alternating 0 and 18 hundredths above the pitch;
    // wide vibrato queues one every 100 ticks, alternating -40 and +40. A 480-tick note vibrato
    // gives 0, 18, 0, 18, 0, 18 at 80..480, then a reset to the centre.
    const double step = wide ? 100 : 80;
    const double depth = wide ? 40 : 18;
    double length = LongestSoundingLength(song, beat, cell);
    length += note ? TripletFeelNoteDelay(song, beat, *note) : BeatLengthening(song, beat);
    for (int k = 1; k * step <= length; ++k) {
        const double offset = wide ? (k % 2 == 1 ? -depth : depth) : (k % 2 == 1 ? 0 : depth);
        AddWheel(queue, *cell.Piste, d + t + k * step, WheelFromCents(offset));
    }
    AddWheel(queue, *cell.Piste, d + t + length, 64);
}

void cPile::QueueSlide(const NoteSpot& n, double t1, double d, cBasePile& queue)
{
    const int8_t type = SlideOf(&n.Note);
    const double l1 = n.Length + TripletFeelNoteDelay(n.Song, n.Beat, n.Note);
    // l1 is the note's own length; for a legato slide l2 also covers the notes the slide chain
    // reaches.
    const double l2 = type == SlideLegato ? l1 + LegatoChainLength(n.Song, n.Pos, n.End) : l1;
    const int fret = n.Track.SoundingFret(n.String, n.Note.Fret);
    int target = 0;
    switch (type) {
    case SlideShift:
    case SlideLegato:
        if (!n.End.Note || n.End.Note->Type != NoteNormal)
            return;   // no note to slide to
        target = n.Track.SoundingFret(n.String, n.End.Note->Fret);
        break;
    case SlideOutDown:
        // Slides out move four frets down, but not below fret -1, or four frets up.
        target = n.Track.SoundingFret(n.String, std::max(int(n.Note.Fret) - 4, -1));
        break;
    case SlideOutUp:
        target = n.Track.SoundingFret(n.String, int(n.Note.Fret) + 4);
        break;
    default:
        return;
    }
    const int distance = target - fret;
    if (distance == 0)
        return;   // a slide to the same fret bends nothing
    const int direction = distance > 0 ? 1 : -1;
    const int span = std::abs(distance);
    const double base = d + t1;
    // A one-fret slide moves the wheel a single semitone at 80% of the note.
    if (span < 2) {
        AddWheel(queue, n.Track, base + RoundInt(0.8 * l1), WheelFromSemitones(direction));
    } else {
        // Wider slides step one semitone at a time from the note's middle on. With a span of 3 and
        // l1 480, the wheel reaches 1 semitone at 240 and 2 at 360; the last step is span - 1
        // semitones.
        for (int k = 0; k <= span - 2; ++k) {
            const double position = l1 / 2 + k * l1 / 2 / (span - 1);
            AddWheel(queue, n.Track, base + RoundInt(position), WheelFromSemitones((k + 1) * direction));
        }
    }
    if (l2 != l1) {
        // The slide goes on into its target: the wheel reaches the target's pitch where the
        // target starts, and the target's own pitch effects start from there.
        const int wheel = WheelFromSemitones(distance);
        // WheelFromSemitones already includes this beat's SlidePitchOffset, so the stored offset
        // carries it into the next beat as well.
        AddWheel(queue, n.Track, base + RoundInt(l1), wheel);
        queue.PendingSlideOffset = wheel - 64;
    }
    // The wheel returns to the centre once the whole slide, legato chain included, is over.
    AddWheel(queue, n.Track, base + l2, 64);
}

void cPile::QueueSlideInOut(const NoteSpot& n, double t1, double d, cBasePile& queue)
{
    const int8_t type = SlideOf(&n.Note);
    // A slide from below starts the wheel under the centre; any other slide-in starts above it.
    const int sign = type == SlideInFromBelow ? -1 : 1;
    const double base = t1 + d;
    // Three, two and one semitones, 40 ticks apart, then the centre on the beat: the 120 ticks
    // match the lead QueueNote gives the note.
    AddWheel(queue, n.Track, base - 120, WheelFromSemitones(3 * sign));
    AddWheel(queue, n.Track, base - 80, WheelFromSemitones(2 * sign));
    AddWheel(queue, n.Track, base - 40, WheelFromSemitones(1 * sign));
    AddWheel(queue, n.Track, base, 64);
}

// ---------------------------------------------------------------------------------------------
// Repeated notes

void cPile::QueueTrill(const NoteSpot& n, double t1, double d, cBasePile& queue, bool pitchFlag, int h)
{
    const cEffets_Note& fx = *n.Note.Effects;
    // The period 0..6 sets the step to 480 / 2^period: period 3 gives 60 ticks, with main and
    // trill notes alternating every 30.
    const double step = 480.0 / double(1 << std::clamp<int>(fx.TrillPeriod, 0, 6));
    const double half = step / 2;
    const double length = n.Length + TripletFeelNoteDelay(n.Song, n.Beat, n.Note);
    const int channel = n.PitchEffect || pitchFlag ? n.Track.EffectsChannel : n.Track.Channel;
    // Trill and tremolo notes are struck at 80% of the note's velocity.
    const int velocity = ClampByte(RoundInt(n.Note.Dynamic * 16 * 0.8) - 1, 1, 127);
    const int main = FretPitch(n.Track, n.String, n.Note.Fret, h);
    const int trill = FretPitch(n.Track, n.String, fx.TrillFret, h);
    const bool twin = n.Track.TwelveString && n.String >= 3;
    const double base = d + t1;
    auto on = [&](int pitch, double at) {
        AddNoteOn(queue, channel, pitch, velocity, base + at);
        if (twin)
            AddNoteOn(queue, channel, pitch + 12, RoundInt(0.8 * velocity), base + at + 4);
    };
    auto off = [&](int pitch, double at) {
        AddNoteOff(queue, channel, pitch, base + at);
        if (twin)
            AddNoteOff(queue, channel, pitch + 12, base + at);
    };
    double s = 0;
    bool first = true;
    // The first main note is the one QueueNote struck, so the first pass only ends it. With length
    // 120 and step 60: main off at 30, trill 30..60, main 60..90, trill 90..120, then s reaches
    // 120 and the loop stops.
    do {
        if (!first)
            on(main, RoundInt(s));
        off(main, RoundInt(s + half));
        if (s + half >= length)
            break;
        on(trill, RoundInt(s + half));
        off(trill, RoundInt(s + step));
        s += step;
        first = false;
    } while (s < length);
}

void cPile::QueueTremoloPicking(const NoteSpot& n, double t1, double d, cBasePile& queue, bool pitchFlag, int h)
{
    const cEffets_Note& fx = *n.Note.Effects;
    // The step follows the same 480 / 2^n scale as the trill.
    const double step = 480.0 / double(1 << std::clamp<int>(fx.TremoloPicking, 0, 6));
    const double length = n.Length + TripletFeelNoteDelay(n.Song, n.Beat, n.Note);
    const int channel = n.PitchEffect || pitchFlag ? n.Track.EffectsChannel : n.Track.Channel;
    const int velocity = ClampByte(RoundInt(n.Note.Dynamic * 16 * 0.8) - 1, 1, 127);
    const int pitch = FretPitch(n.Track, n.String, n.Note.Fret, h);
    const bool twin = n.Track.TwelveString && n.String >= 3;
    const double base = d + t1;
    double s = step;
    // Each step ends the sounding note and strikes it again. The first note-off ends the note
    // QueueNote struck, and the last comes at the first step at or past the length: step 120 and
    // length 480 restrike at 120, 240 and 360 and end at 480.
    do {
        AddNoteOff(queue, channel, pitch, base + RoundInt(s));
        if (twin)
            AddNoteOff(queue, channel, pitch + 12, base + RoundInt(s));
        if (s >= length)
            break;
        AddNoteOn(queue, channel, pitch, velocity, base + RoundInt(s));
        if (twin)
            AddNoteOn(queue, channel, pitch + 12, RoundInt(0.8 * velocity), base + RoundInt(s) + 4);
        s += step;
    } while (s < length);
}

// ---------------------------------------------------------------------------------------------
// Mix changes

void cPile::QueueTempoChange(double at, int from, int to, double transition)
{
    // A non-positive tempo queues nothing and leaves QueuedTempo as it is.
    if (to <= 0)
        return;
    auto push = [this](double time, int bpm) {
        // The tempo is sent as microseconds per quarter note, 60,000,000 / bpm, so 120 bpm gives
        // 500000. It is clamped to 24 bits and split over the three data bytes, high byte first,
        // with a status of 0.
        const long us = std::clamp<long>(long(std::nearbyint(60000000.0 / std::max(1, bpm))), 1, 0xFFFFFF);
        Engine.TempoQueue->AddEvent(0, uint8_t(us >> 16), time, uint8_t(us >> 8), uint8_t(us));
    };
    if (transition > 0) {
        // The ramp takes round(4 x transition) steps, 120 ticks apart, starting 120 ticks after
        // at. From 100 to 140 with a transition of 1, it queues 110, 120, 130 and 140 at +120,
        // +240, +360 and +480.
        const int steps = RoundInt(4 * transition);
        for (int k = 1; k <= steps; ++k)
            push(at + RoundInt(120.0 * k), RoundInt(from + k * (to - from) / (4 * transition)));
    } else {
        push(at, to);
    }
    // The next change ramps from this tempo.
    Engine.QueuedTempo = to;
}

void cPile::QueueMixChange(double beatDelay, double t, cBasePile& queue, int kind, int from, int to, double transition,
                           const cPiste* track)
{
    const double at = std::nearbyint(beatDelay + t);
    if (kind == MixTempo) {
        QueueTempoChange(at, from, to, transition);
        return;
    }
    if (!track)
        track = queue.Track;
    if (!track)
        return;
    const int main = ChannelOf(track->Channel);
    const int effects = ChannelOf(track->EffectsChannel);
    // Program and controller changes go to both of the track's channels, so notes on the effects
    // channel sound with the same settings; they are sent once when the channels coincide.
    auto both = [&](uint8_t kindByte, int data1, int data2, double time) {
        queue.AddEvent(uint8_t(kindByte + main - 1), uint8_t(data1), time, uint8_t(data2));
        if (effects != main)
            queue.AddEvent(uint8_t(kindByte + effects - 1), uint8_t(data1), time, uint8_t(data2));
    };
    if (kind == MixProgram) {
        both(0xC0, ClampByte(to), 0, at);
        return;
    }
    // Kinds outside MixVolume..MixTremolo queue nothing.
    if (kind < MixVolume || kind > MixTremolo)
        return;
    static constexpr int kControllers[] = {7, 10, 93, 91, 92, 95};
    // The controller is picked by kind - MixVolume, so the table follows the enum order from
    // MixVolume to MixTremolo.
    const int controller = kControllers[kind - MixVolume];
    // There are trunc(4 x transition) + 1 steps, 120 ticks apart, and the last one reaches to.
    // Stored values are scaled by 8: from 0 to 16 in four steps sends 32, 64, 96 and 128, clamped
    // to 127.
    const int steps = int(std::trunc(4 * transition));
    for (int k = 0; k <= steps; ++k) {
        const int value = ClampByte(RoundInt((from + (k + 1) * double(to - from) / (steps + 1)) * 8));
        both(0xB0, controller, value, at + RoundInt(120.0 * k));
    }
    // The stored value is where the next change of this kind ramps from.
    queue.Values[std::size_t(kind - MixVolume)] = to;
}
