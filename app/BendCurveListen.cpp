/*
 * Builds and plays the editor's Play preview. BuildCurveListen reads the cursor beat, collects
 * note-on and note-off events through AddNote, using SoundingLengthAt for lengths. It then adds
 * the pitch-wheel events from CurveWheelEvents for the curve that BuildCurve returns and sorts
 * everything by time. PlayCurveListen chooses the limited-port flag from the MIDI engine or else
 * the configuration, shows the warning when it is due, and pushes the events through the port's
 * first track queue.
 */
#include "app/BendCurveListen.h"

#include <algorithm>
#include <cmath>

#include "app/BendCurveEditor.h"
#include "midi/cMidi.h"
#include "model/cEffets.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "settings/AppMessageBox.h"
#include "settings/MessageBoxLayout.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

int RoundHalfEven(double x)
{
    return int(std::nearbyint(x));
}

uint8_t Byte(int v)
{
    // Every data byte is held to MIDI's 0..127.
    return uint8_t(std::clamp(v, 0, 127));
}

uint8_t ChannelStatus(int kind, int channel)
{
    // The channel is added to the status nibble, so note-on on channel 3 gives 0x90 + 2 = 0x92.
    // Channels outside 1..16 are clamped.
    return uint8_t(kind + std::clamp(channel, 1, 16) - 1);
}

// The transposition the beat's harmonic flags ask for: an octave for the artificial harmonic;
// for the natural harmonic the node of the fret, or the artificial one's value elsewhere.
int BeatHarmonicOffset(const cAccord& beat, int fret)
{
    const cEffets_Accord* fx = beat.Effets.get();
    if (!fx)
        return 0;
    // With a natural harmonic, fret 5 gives 24 - 5 = 19, so the note sounds 24 semitones above the
    // open string. Fret 12 gives 0, and frets not listed keep the artificial harmonic's value.
    int h = fx->BeatArtificialHarmonic ? 12 : 0;
    if (fx->BeatNaturalHarmonic) {
        switch (fret) {
        case 4: case 9: case 16: h = 28 - fret; break;
        case 5: case 24: h = 24 - fret; break;
        case 7: case 19: h = 19 - fret; break;
        case 12: h = 0; break;
        default: break;
        }
    }
    return h;
}

double SoundingLengthAt(const cPartition& song, const TCurseur& cursor, cAccord& beat, int string)
{
    // An empty slot has no sounding length and gives 0.
    cNote* slot = beat.Note(string);
    if (!slot)
        return 0;
    TCurseur from = cursor;
    from.Beat = &beat;
    from.Note = slot;
    from.StringNo = string;
    TCurseur end;
    bool pitch = false;
    // The end cursor and pitch flag returned by SoundingLength are discarded, and only the length
    // is used.
    return song.SoundingLength(from, end, pitch);
}

void AddNote(std::vector<CurveListenEvent>& events, const cPiste& track, const cAccord& beat, const cNote& note,
             int string, double length)
{
    const int channel = track.EffectsChannel;
    const int fret = note.Fret;
    const int pitch = track.StringPitch(std::clamp(string, 1, cPiste::MaxStrings), fret) + track.Capo
        + BeatHarmonicOffset(beat, fret);
    // For example, dynamic 6 gives 6 × 16 - 1 = 95. The result is held to 1..127 so that a note-on
    // never has velocity 0.
    const int velocity = std::clamp(int(note.Dynamic) * 16 - 1, 1, 127);
    // A length of 0 or less still ends the note at tick 1 rather than at the same tick it starts.
    const double off = length > 0 ? length : 1;
    events.push_back({0, ChannelStatus(0x90, channel), Byte(pitch), uint8_t(velocity)});
    events.push_back({off, ChannelStatus(0x80, channel), Byte(pitch), 80});
    // On a twelve-string track, strings 3 and up also play an octave higher, 4 ticks later, at 80%
    // velocity (95 gives 76), and that note ends no earlier than tick 5.
    if (track.TwelveString && string >= 3) {
        events.push_back({4, ChannelStatus(0x90, channel), Byte(pitch + 12),
                          uint8_t(std::clamp(RoundHalfEven(0.8 * velocity), 1, 127))});
        events.push_back({std::max(off, 5.0), ChannelStatus(0x80, channel), Byte(pitch + 12), 80});
    }
}

} // namespace

std::vector<CurveListenEvent> CurveWheelEvents(const cEffet_Bend* curve, double length, bool limited, int channel)
{
    std::vector<CurveListenEvent> events;
    const uint8_t controller = ChannelStatus(0xB0, channel);
    const uint8_t wheelStatus = ChannelStatus(0xE0, channel);
    events.push_back({0, controller, 6, uint8_t(limited ? 2 : 12)});

    // Each vibrato sample moves the value by 10 times the next entry, in the order +10, 0, -10, 0.
    static constexpr int kWobble[] = {1, 0, -1, 0};
    int phase = 0;
    int previous = 0;
    const double last = std::max(length, 0.0);
    for (double t = 0; t <= last;) {
        // A note of no length is sampled once, at its start.
        const int position = last > 0 ? RoundHalfEven(t / last * cEffet_Bend::LastPosition) : 0;
        int vibrato = 0;
        const int v = curve ? curve->ValueAt(position, vibrato, false) : 0;
        int shifted = v;
        if (vibrato > 0) {
            shifted = v + 10 * kWobble[phase % 4];
            // At value 0, the extra +10 keeps the wobble at 20, 10, 0, 10 and never below zero. On
            // a limited port, value 100 becomes 100, 90, 80, 90 and stays within one tone.
            if (v == 0)
                shifted += 10;
            if (limited && v == 100)
                shifted -= 10;
            ++phase;
        }
        // One tone fills half the wheel on a limited port (100 gives 64), and six tones do so
        // otherwise (300 gives 32, sent as 96). Byte caps 64 + 64 at 127.
        const int f = limited ? RoundHalfEven(shifted / 100.0 * 64.0) : RoundHalfEven(shifted / 100.0 * 64.0 / 6.0);
        // A sample is sent at the start, whenever the wheel value changes, and at every vibrato
        // step.
        if (t == 0 || f != previous || vibrato > 0)
            events.push_back({t, wheelStatus, 0, Byte(64 + f)});
        previous = f;
        // The time step grows with the vibrato level: 16 ticks with no vibrato, then 32, 48 and 64
        // for levels 1 to 3.
        t += 16.0 * (vibrato + 1);
    }
    // The closing centre is placed exactly at the length, even when the last sample fell earlier.
    events.push_back({last, wheelStatus, 0, 64});
    return events;
}

CurveListen BuildCurveListen(const cPartition& song, const BendCurveEditor& editor, bool limitedPort)
{
    CurveListen listen;
    const TCurseur& cursor = song.Cursor;
    cMesurePiste* cell = cursor.Cell;
    cAccord* beat = cursor.Beat;
    const cPiste* track = cell ? cell->Piste : nullptr;
    // With no cell, beat, track or notes, the result is Port 0 with no events, and PlayCurveListen
    // then sends nothing.
    if (!cell || !beat || !track || beat->NoteCount <= 0)
        return listen;
    listen.Port = std::clamp<int>(track->Port, 1, cMidi::PortCount);

    // The notes played and the length the curve is spread over.
    double length = 0;
    if (editor.tremoloBar()) {
        // The tremolo bar plays every normal note of the beat, and its curve is spread over the
        // sounding length of the beat's last slot.
        for (int s = 1; s <= beat->NoteCount; ++s) {
            const cNote* note = beat->Note(s);
            if (note->Type == NoteNormal)
                AddNote(listen.Events, *track, *beat, *note, s, SoundingLengthAt(song, cursor, *beat, s));
        }
        length = SoundingLengthAt(song, cursor, *beat, beat->NoteCount);
    } else {
        // A slot number of 0 or less means the cursor note is not on this beat, so no note plays
        // and the length stays 0.
        const int string = beat->SlotNumber(cursor.Note);
        if (string > 0) {
            length = SoundingLengthAt(song, cursor, *beat, string);
            if (cursor.Note->Type == NoteNormal)
                AddNote(listen.Events, *track, *beat, *cursor.Note, string, length);
        }
    }

    const std::unique_ptr<cEffet_Bend> curve = editor.BuildCurve();
    // With no curve, the highest value is 0, so no warning is raised.
    const int highest = curve ? curve->MaxValue() : 0;
    if (limitedPort && highest > 100) {
        // The port holds the bend range to one tone: the note plays without the curve.
        listen.Warning = true;
    } else {
        const std::vector<CurveListenEvent> wheel =
            CurveWheelEvents(curve.get(), length, limitedPort, track->EffectsChannel);
        listen.Events.insert(listen.Events.end(), wheel.begin(), wheel.end());
    }
    // The stable sort keeps insertion order at equal times, so at tick 0 the note-ons come before
    // the controller and the first wheel sample.
    std::stable_sort(listen.Events.begin(), listen.Events.end(),
                     [](const CurveListenEvent& a, const CurveListenEvent& b) { return a.Time < b.Time; });
    return listen;
}

void PlayCurveListen(cPartition& song, const BendCurveEditor& editor, const QString& warningText)
{
    const cPiste* track = song.Cursor.Cell ? song.Cursor.Cell->Piste : nullptr;
    if (!track)
        return;
    const int port = std::clamp<int>(track->Port, 1, cMidi::PortCount);
    cMidi* engine = MidiEngine.get();
    bool limited = false;
    // A running engine's flag takes precedence, and the configuration is read only when there is
    // no engine.
    if (engine)
        limited = engine->LimitBend[std::size_t(port)];
    else if (Config)
        limited = Config->LimitBend[std::size_t(port)];

    const CurveListen listen = BuildCurveListen(song, editor, limited);
    // The warning is shown before the engine is checked, so it can appear even when nothing plays.
    if (listen.Warning)
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Attention")), warningText, MI_Warning, MB_OK, MD_OK);
    if (!engine || listen.Port == 0)
        return;

    // Channels are set up and the track queues built before the listen's events are added to the
    // first queue. The queues are merged and sync is started before everything is flushed at once.
    engine->InitChannels(song, true);
    cPile& out = engine->Port(listen.Port);
    out.BuildTrackQueues(song, true);
    if (out.Queues.empty())
        return;
    cBasePile& queue = *out.Queues.front();
    for (const CurveListenEvent& e : listen.Events)
        queue.AddEvent(e.Status, e.Data1, e.Time, e.Data2);
    out.MergeQueues();
    engine->Library().StartSync(engine->Sync);
    out.FlushAll();
    engine->SetPlaying(false);
}
