#pragma once
// A one-track song for the fingering and Tools-menu tests: any number of bars of 4/4, the
// track tuned as asked, every cell holding its one reset beat.

#include <initializer_list>
#include <memory>
#include <vector>

#include "ModelTestUtil.h"
#include "model/Services.h"
#include "model/cPartition.h"

namespace modeltest {

struct FingerSong {
    std::unique_ptr<cPartition> song = std::make_unique<cPartition>();
    cPiste* track = nullptr;

    explicit FingerSong(int bars = 1, std::initializer_list<int> tuning = {64, 59, 55, 50, 45, 40}, int frets = 24)
    {
        song->InitNewSong();
        for (int i = 1; i < bars; ++i)
            song->ResetBarHeader(song->InsertBarAfter(song->LastBar()));
        track = song->FirstTrack;
        Retune(tuning, frets);
    }

    // New tuning and string count; every beat gets one slot per string.
    void Retune(std::initializer_list<int> tuning, int frets = 24)
    {
        const int previous = track->StringCount;
        track->StringCount = int(tuning.size());
        track->Tuning.fill(-1);
        int s = 0;
        for (int t : tuning)
            track->Tuning[std::size_t(s++)] = t;
        track->FretCount = frets;
        track->SetStringCount(previous);
        for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
            for (cAccord* b = c->FirstBeat; b; b = b->Next)
                b->Status = BeatEmpty;
    }

    cMesurePiste& Cell(int bar) { return *song->CellAt(bar, 1); }
    cAccord& Beat(int bar, int n = 1) { return *Cell(bar).Beat(n); }

    // Beat n of a bar, made when the cell holds fewer (quarter notes).
    cAccord& BeatAt(int bar, int n)
    {
        while (Cell(bar).BeatCount < n)
            AppendBeat(Cell(bar));
        return Beat(bar, n);
    }

    int Pitch(const cAccord& beat, int s) const
    {
        int p = beat.Note(s)->Fret + track->Tuning[std::size_t(s - 1)];
        if (track->Banjo && s == 5 && beat.Note(s)->Fret > 0)
            p -= 5;
        return p;
    }

    // (string, fret) of every normal note of a beat, string order.
    std::vector<std::pair<int, int>> Placed(const cAccord& beat) const
    {
        std::vector<std::pair<int, int>> out;
        for (int s = 1; s <= beat.NoteCount; ++s)
            if (beat.Note(s)->Type == NoteNormal)
                out.emplace_back(s, beat.Note(s)->Fret);
        return out;
    }

    // Sorted pitches of the normal notes of a beat.
    std::vector<int> Pitches(const cAccord& beat) const
    {
        std::vector<int> out;
        for (int s = 1; s <= beat.NoteCount; ++s)
            if (beat.Note(s)->Type == NoteNormal)
                out.push_back(Pitch(beat, s));
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Records the progress window's steps.
struct ProgressRecorder : ToolServices {
    std::vector<int> Steps;
    int Shown = 0;
    int Closed = 0;
    QString Label;
    void ShowFingeringProgress(const QString& label) override
    {
        ++Shown;
        Label = label;
    }
    void SetFingeringProgress(int position) override { Steps.push_back(position); }
    void CloseFingeringProgress() override { ++Closed; }
};

} // namespace modeltest
