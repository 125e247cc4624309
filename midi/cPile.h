#pragma once
// One output port of the playback engine: its handle on the MIDI library, the chain of track
// queues that beats are rendered into, the merged output list, and the pump that hands the
// output list to the library a quarter note ahead of its clock.
//
// Rendering (cPileRender.cpp) turns one beat of one track into timed events of the track's
// queue: the beat's mix change, its beat effects and, string by string, its notes with their
// lengths and note effects.

#include <memory>
#include <vector>

#include "midi/MidiQueues.h"
#include "platform/MidiOutEvent.h"

class cMidi;
class cPartition;
class cMesure;
class cMesurePiste;
class cAccord;
class cNote;
class cPiste;
class cEffet_Bend;
struct TCurseur;

class cPile {
public:
    // Ticks the pump keeps ahead of the library's clock.
    static constexpr int LookAheadTicks = 480;

    cPile(cMidi& engine, int number);
    cPile(const cPile&) = delete;
    cPile& operator=(const cPile&) = delete;

    const int Number;              // 1..4
    cMyHMidiOut Out;               // merged output list
    MidiHandle Handle = 0;         // 0: closed
    int32_t TrackCount = 0;        // song tracks routed to the port
    bool Open = false;
    std::vector<std::unique_ptr<cBasePile>> Queues;   // chain order: song track order, metronome last
    double TimeOffset = 0;         // where the next queued bar starts on the port's timeline
    int32_t SlidePitchOffset = 0;  // pitch-wheel offset in force for the beat being rendered

    // --- queues ---
    cBasePile* AddTrackQueue(cPiste* track);
    void ClearQueues();
    // One queue per song track of this port in track order (only the first with single); without
    // single, port 1 also gets the metronome's queue last (volume 16, other values 0).
    void BuildTrackQueues(const cPartition& song, bool single);
    cBasePile* QueueOfTrack(const cPiste* track) const;
    cBasePile* MetronomeQueue() const;
    // Moves the queued events of every queue (or of the track's queue only) into the output list
    // in time order; equal times go in chain order. Returns the number moved.
    int MergeQueues(const cPiste* track = nullptr);

    // --- output ---
    // The pump: hands every output record due up to position + LookAheadTicks to the library;
    // notes and pitch-wheel events of silenced tracks are dropped.
    void SendDueEvents(quint32 position);
    // Hands every output record to the library now, from tick 0, without silencing.
    void FlushAll();
    // Hands at most n output records to the library now (the streaming preview).
    void SendEvents(int n);

    // --- rendering ---
    // Renders the beats of one bar of this port that start in [from, to) at their start - from
    // + TimeOffset (nothing but the clicks with metronomeOnly); on port 1 adds the metronome's
    // clicks; then TimeOffset grows by to - from.
    void QueueBarRange(const cPartition& song, const cMesure& bar, double from, double to, bool metronomeOnly);
    // A port that plays nothing although tracks are routed to it (no device, or it did not
    // open): the tempo changes of its tracks' beats that start in [from, to) still go to the
    // engine's tempo queue, at the times they would have on the port; then TimeOffset grows by
    // to - from. A tempo is the song's, wherever its track is routed.
    void QueueTempoRange(const cPartition& song, const cMesure& bar, double from, double to);
    // Renders one beat of a cell at time t into the queue.
    void QueueBeat(const cPartition& song, cAccord& beat, cMesurePiste& cell, double t, cBasePile& queue);

    // Mix-change kinds.
    enum MixKind { MixProgram = 8, MixVolume = 9, MixPan, MixChorus, MixReverb, MixPhaser, MixTremolo, MixTempo };
    // The channels are those of the track given, else of the queue's track.
    void QueueMixChange(double beatDelay, double t, cBasePile& queue, int kind, int from, int to, double transition,
                        const cPiste* track = nullptr);

    // Triplet feel: the delay of the second eighth of a pair, the lengthening of the first.
    double TripletFeelOffset(const cPartition& song, const cAccord& beat) const;
    double TripletFeelNoteDelay(const cPartition& song, const cAccord& beat, const cNote& note) const;
    double BeatLengthening(const cPartition& song, const cAccord& beat) const;

private:
    struct NoteSpot;

    void Hand(const cMyEvtMidiOut& record);
    // A tempo change from the tempo `from` to `to` at tick `at` (in steps over the transition).
    void QueueTempoChange(double at, int from, int to, double transition);
    bool Silenced(const cMyEvtMidiOut& record) const;

    // Generators.
    void QueueNote(const NoteSpot& n, double t1, double strokeOffset, double d, cBasePile& queue, bool pitchFlag, int h);
    void QueueDeadNote(const NoteSpot& n, double t1, double d, cBasePile& queue, int h);
    void QueueGraceNote(const NoteSpot& n, double t1, double d, cBasePile& queue, int h);
    void QueueBend(const NoteSpot& n, double t1, double d, cBasePile& queue);
    void QueueTremoloBar(const cPartition& song, cAccord& beat, cMesurePiste& cell, double t, double d, cBasePile& queue);
    void QueueVibrato(const cPartition& song, cAccord& beat, cMesurePiste& cell, double t, double d,
                      cBasePile& queue, bool wide, const cNote* note);
    void QueueSlide(const NoteSpot& n, double t1, double d, cBasePile& queue);
    void QueueSlideInOut(const NoteSpot& n, double t1, double d, cBasePile& queue);
    void QueueTrill(const NoteSpot& n, double t1, double d, cBasePile& queue, bool pitchFlag, int h);
    void QueueTremoloPicking(const NoteSpot& n, double t1, double d, cBasePile& queue, bool pitchFlag, int h);
    // A pitch-wheel curve sampled every 16 ticks (bend and tremolo bar).
    void QueueCurve(const cEffet_Bend& curve, bool noteVibrato, const cPiste& track, double start,
                    double length, double resetAt, cBasePile& queue);

    // Pitch-wheel position (0..127) for an offset in hundredths of a tone or in semitones.
    int WheelFromCents(double hundredths) const;
    int WheelFromSemitones(double semitones) const;
    bool LimitPitch() const;
    bool EffectsOn() const;
    void AddWheel(cBasePile& queue, const cPiste& track, double time, int wheel);
    void AddNoteOn(cBasePile& queue, int channel, int pitch, int velocity, double time);
    void AddNoteOff(cBasePile& queue, int channel, int pitch, double time);
    // The longest sounding length among the beat's normal notes.
    double LongestSoundingLength(const cPartition& song, cAccord& beat, cMesurePiste& cell) const;

    cMidi& Engine;
    // Scratch lists of MergeQueues, kept for their room.
    std::vector<cMyEvtMidiOut> mergeRuns_;
    std::vector<cMyEvtMidiOut> mergeSpare_;
};
