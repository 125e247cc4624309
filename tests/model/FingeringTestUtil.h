#pragma once
// A one-track song for the fingering and Tools-menu tests: any number of bars of 4/4, the
// track tuned as asked, every cell holding its one reset beat.

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <string>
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
        return track->StringPitch(s, beat.Note(s)->Fret);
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

    // Writes a bar as quarter-note beats separated by spaces: "-" a rest, else the notes as
    // string:fret separated by commas, a tie as "~" and its string (at the fret of the slot it
    // continues, or "~3:7"), "x" before a dead note, "3:_" a slot holding only a grace note.
    // Effects follow a note in braces: "{g2}" a grace note at fret 2 ("{gx}" a dead one),
    // "{t9}" a trill to fret 9, "{h}" a natural harmonic, "{hp}" a hammer-on or pull-off, "{ss}"
    // a shift slide, "{ls}" a legato slide ("3:9{g7}{t11} ~3{t11},1:3 2:5{hp} 2:7 -").
    void Write(int bar, const std::string& text)
    {
        cMesurePiste& cell = Cell(bar);
        cell.DeleteAllBeats();
        const QStringList beats = QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const cAccord* before = nullptr;
        if (const cMesurePiste* prev = cell.PrevInTrack)
            before = prev->LastBeat();
        for (const QString& word : beats) {
            cAccord& b = AppendBeat(cell);
            if (word == QLatin1String("-")) {
                b.Status = BeatRest;
                before = &b;
                continue;
            }
            for (const QString& n : word.split(QLatin1Char(','))) {
                uint8_t type = NoteNormal;
                QString rest = n.section(QLatin1Char('{'), 0, 0);
                const QStringList effects = n.mid(rest.size()).split(QLatin1Char('{'), Qt::SkipEmptyParts);
                if (rest.startsWith(QLatin1Char('~')) || rest.startsWith(QLatin1Char('x'))) {
                    type = rest.startsWith(QLatin1Char('~')) ? NoteTie : NoteDead;
                    rest = rest.mid(1);
                }
                const QStringList sf = rest.split(QLatin1Char(':'));
                const int s = sf[0].toInt();
                int fret = sf.size() > 1 ? sf[1].toInt() : 0;
                if (type == NoteTie && sf.size() == 1 && before && before->Status == BeatNormal && before->Note(s))
                    fret = before->Note(s)->Fret;
                if (sf.size() > 1 && sf[1] == QLatin1String("_")) {
                    type = NoteNone;
                    b.Status = BeatNormal;
                }
                cNote& note = PutNote(b, s, fret, type);
                for (QString e : effects) {
                    e.chop(1);   // the closing brace
                    cEffets_Note& fx = note.EnsureEffects();
                    if (e.startsWith(QLatin1Char('g'))) {
                        fx.GraceNote = std::make_unique<cEffet_Appogiature>();
                        fx.GraceNote->Duration = 2;
                        fx.GraceNote->Fret = e == QLatin1String("gx") ? cEffet_Appogiature::DeadNote : uint8_t(e.mid(1).toInt());
                    } else if (e.startsWith(QLatin1Char('t'))) {
                        fx.TrillFret = int8_t(e.mid(1).toInt());
                        fx.TrillPeriod = 2;
                    } else if (e == QLatin1String("h")) {
                        fx.Harmonic = 1;
                    } else if (e == QLatin1String("hp")) {
                        fx.Hammer = true;
                    } else if (e == QLatin1String("ss") || e == QLatin1String("ls")) {
                        fx.Slide = e == QLatin1String("ss") ? SlideShift : SlideLegato;
                    }
                }
            }
            before = &b;
        }
        cell.ReindexBeats();
        cell.CheckDuration();
    }

    // A note's effects in the notation of Write.
    static std::string Effects(const cNote& n)
    {
        std::string out;
        if (!n.Effects)
            return out;
        const cEffets_Note& fx = *n.Effects;
        if (fx.GraceNote)
            out += fx.GraceNote->Fret == cEffet_Appogiature::DeadNote ? std::string("{gx}")
                                                                      : "{g" + std::to_string(fx.GraceNote->Fret) + "}";
        if (fx.TrillFret >= 0)
            out += "{t" + std::to_string(fx.TrillFret) + "}";
        if (fx.Harmonic == 1)
            out += "{h}";
        if (fx.Hammer)
            out += "{hp}";
        if (fx.Slide == SlideShift || fx.Slide == SlideLegato)
            out += fx.Slide == SlideShift ? "{ss}" : "{ls}";
        return out;
    }

    // The bar in the notation of Write ("." for an empty beat; ties without their fret).
    std::string Read(int bar)
    {
        std::string out;
        for (const cAccord* b = Cell(bar).FirstBeat; b; b = b->Next) {
            if (!out.empty())
                out += ' ';
            if (b->Status != BeatNormal) {
                out += b->Status == BeatRest ? "-" : ".";
                continue;
            }
            std::string notes;
            for (int s = 1; s <= b->NoteCount; ++s) {
                const cNote& n = *b->Note(s);
                const bool graceOnly = n.Type == NoteNone && n.Effects && n.Effects->GraceNote;
                if (n.Type == NoteNone && !graceOnly)
                    continue;
                if (!notes.empty())
                    notes += ',';
                if (graceOnly)
                    notes += std::to_string(s) + ":_";
                else if (n.Type == NoteTie)
                    notes += "~" + std::to_string(s);
                else
                    notes += (n.Type == NoteDead ? "x" : "") + std::to_string(s) + ":" + std::to_string(n.Fret);
                notes += Effects(n);
            }
            out += notes;
        }
        return out;
    }

    // The whole track in the notation of Write, bars after "|".
    std::string ReadAll()
    {
        std::string out;
        for (int bar = 1; bar <= song->BarCount; ++bar)
            out += "| " + Read(bar) + " ";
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
struct ProgressRecorder : NullToolServices {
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
