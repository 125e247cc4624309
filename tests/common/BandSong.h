#pragma once
// A song as a small band plays it: three tracks, "Lead" (six-string guitar, capo 2), "Bass"
// (four strings, G D A E) and "Drums" (percussion on channel 10), each bar of each track four
// quarter notes. Every track plays one fret (or drum key) of its own on its first string, so
// that a printed page tells which tracks it holds: the lead 17, the bass 14, the drums 42.

#include <QString>
#include <memory>

#include "model/cPartition.h"
#include "model/Timing.h"

namespace bandsong {

inline constexpr int LeadFret = 17;
inline constexpr int BassFret = 14;
inline constexpr int DrumsKey = 42;

inline std::unique_ptr<cPartition> MakeBandSong(int bars)
{
    auto song = std::make_unique<cPartition>();
    song->InitNewSong();
    song->Informations->Title = QStringLiteral("Band Song");
    while (song->TrackCount < 3)
        song->ResetTrack(song->InsertTrackAfter(song->LastTrack()), false);
    while (song->BarCount < bars)
        song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
    for (cMesure* bar = song->FirstBar; bar; bar = bar->Next)
        bar->ComputeDuration();

    struct Part {
        const char* name;
        int strings;
        int fret;
        int channel;
        int effectsChannel;
    };
    const Part parts[] = {{"Lead", 6, LeadFret, 1, 2}, {"Bass", 4, BassFret, 3, 4}, {"Drums", 6, DrumsKey, 10, 10}};
    for (int t = 1; t <= 3; ++t) {
        const Part& part = parts[t - 1];
        cPiste& track = *song->TrackAt(t);
        track.Name = QString::fromLatin1(part.name);
        track.StringCount = part.strings;
        track.Tuning = cPiste::FirstStrings(t == 2 ? cPiste::StandardBassTuning : cPiste::StandardTuning, part.strings);
        track.Percussion = t == 3;
        track.Capo = t == 1 ? 2 : 0;
        track.Port = 1;
        track.Channel = part.channel;
        track.EffectsChannel = part.effectsChannel;
        for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
            cell->DeleteAllBeats();
            cAccord* previous = nullptr;
            for (int k = 0; k < 4; ++k) {
                cAccord* beat = cell->InsertBeatAfter(previous);
                cell->ResetBeat(*beat, part.strings);
                beat->Duration = DurQuarter;
                beat->ComputeTicks(false);
                beat->ApplyDurationToNotes();
                beat->Status = BeatNormal;
                cNote& note = *beat->Note(1);
                note.Type = NoteNormal;
                note.Fret = uint8_t(part.fret);
                previous = beat;
            }
            cell->CheckDuration();
        }
    }
    song->ResetCursor();
    song->Modified = false;
    return song;
}

} // namespace bandsong
