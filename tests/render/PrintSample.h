#pragma once
// A sample song that uses what the print draws: title block, a drop-D track with capo, chord
// list and chord diagrams, repeats and endings, time and key signatures, fret numbers with
// their effects, rests, dotted notes, tuplets, ties, texts and lyrics, filling several pages.

#include "model/Globals.h"
#include "model/Timing.h"
#include "model/cPartition.h"

#include <initializer_list>
#include <memory>

namespace printtest {

struct NoteSpec {
    int string;
    int fret;
};

class SampleSongBuilder {
public:
    explicit SampleSongBuilder(cPartition& song) : song_(song) {}

    // A beat appended to the cell of bar `bar`, track 1.
    cAccord& Beat(int bar, int duration, std::initializer_list<NoteSpec> notes = {},
                  bool dotted = false, int tuplet = 1, bool rest = false)
    {
        cMesurePiste& cell = *song_.CellAt(bar, 1);
        if (cell.BeatCount == 1 && cell.FirstBeat->Status == BeatEmpty)
            cell.DeleteAllBeats();
        cAccord* b = cell.InsertBeatAfter(cell.LastBeat());
        cell.ResetBeat(*b, song_.FirstTrack->StringCount);
        b->Status = rest ? BeatRest : BeatNormal;
        b->Duration = int8_t(duration);
        b->Dotted = dotted;
        b->Tuplet = tuplet;
        b->ComputeTicks(false);
        b->ApplyDurationToNotes();
        for (const NoteSpec& n : notes) {
            cNote* slot = b->Note(n.string);
            slot->Type = n.fret < 0 ? NoteDead : NoteNormal;
            slot->Fret = uint8_t(n.fret < 0 ? 0 : n.fret);
        }
        cell.CheckDuration();
        return *b;
    }

    cAccord& Rest(int bar, int duration, bool dotted = false)
    {
        return Beat(bar, duration, {}, dotted, 1, true);
    }

    static TDiagramme Chord(const char* name, std::array<int32_t, 7> frets, int base = 1)
    {
        TDiagramme d;
        d.Name = QString::fromLatin1(name);
        d.Frets = frets;
        d.BaseFret = base;
        return d;
    }

    void Build(int bars)
    {
        cInformations& info = *song_.Informations;
        info.Title = QStringLiteral("Sample Song");
        info.Author = QStringLiteral("A. Writer");
        info.Instructions = QStringLiteral("Moderato");
        info.TripletFeel = true;
        cPiste& track = *song_.FirstTrack;
        track.Name = QStringLiteral("Guitar");
        track.Tuning = {64, 59, 55, 50, 45, 38, -1};
        track.Capo = 2;

        PrintChords.clear();
        PrintChords.push_back(Chord("Em", {0, 0, 0, 2, 2, 0, -1}));
        TDiagramme g = Chord("G", {3, 3, 4, 5, 5, 3, -1}, 3);
        g.BarreCount = 1;
        g.BarreFrets[0] = 3;
        g.BarreFirstStrings[0] = 1;
        g.BarreLastStrings[0] = 6;
        PrintChords.push_back(g);
        PrintChords.push_back(Chord("Am", {0, 1, 2, 2, 0, -1, -1}));

        while (song_.BarCount < bars) {
            cMesure* bar = song_.InsertBarAfter(song_.LastBar());
            song_.ResetBarHeader(bar);
        }
        for (cMesure* b = song_.FirstBar; b; b = b->Next)
            b->Key = 1;

        // Bar 1: a chord with its diagram and a text, two eighths, a quarter rest, a quarter.
        cAccord& first = Beat(1, DurQuarter, {{1, 0}, {2, 0}, {3, 0}, {4, 2}, {5, 2}, {6, 0}});
        first.Diagramme = std::make_unique<cDiagramme>();
        first.Diagramme->Record = PrintChords[0];
        first.Texte = std::make_unique<cTexte>();
        first.Texte->SetText(QStringLiteral("Intro"));
        first.SetLyricsSyllable(1, QStringLiteral("Hel-"));
        Beat(1, 1, {{3, 2}}).SetLyricsSyllable(1, QStringLiteral("lo"));
        Beat(1, 1, {{3, 4}}).SetLyricsSyllable(1, QStringLiteral("dear+world"));
        Rest(1, DurQuarter);
        Beat(1, DurQuarter, {{2, 3}});

        // Bars 2 to 4: a repeat with two endings; triplets, sixteenths, bend, slide, hammer-on.
        song_.BarAt(2)->RepeatStart = true;
        for (int i = 0; i < 3; ++i)
            Beat(2, 1, {{1, 3 + i}}, false, 3);
        for (int i = 0; i < 4; ++i)
            Beat(2, 2, {{2, 5 + i % 2}});
        Beat(2, DurHalf, {{3, 7}});

        song_.BarAt(3)->AlternateEnding = 1;
        song_.BarAt(3)->RepeatClose = 2;
        cAccord& bend = Beat(3, DurQuarter, {{2, 8}});
        bend.Note(2)->EnsureEffects().Bend = std::make_unique<cEffet_Bend>();
        bend.Note(2)->Effects->Bend->Type = 1;
        bend.Note(2)->Effects->Bend->Value = 100;
        cAccord& slide = Beat(3, DurQuarter, {{3, 5}});
        slide.Note(3)->EnsureEffects().Slide = SlideShift;
        Beat(3, DurQuarter, {{3, 7}});
        cAccord& hammer = Beat(3, 1, {{1, 5}});
        hammer.Note(1)->EnsureEffects().Hammer = true;
        Beat(3, 1, {{1, 7}});

        song_.BarAt(4)->AlternateEnding = 2;
        Beat(4, DurHalf, {{6, 0}, {5, 2}}, true);
        Rest(4, DurQuarter);

        // Bar 5: 3/4; dotted quarter, eighth, quarter; vibrato, palm mute, harmonic, accent.
        for (cMesure* b = song_.BarAt(5); b && b->Number <= 6; b = b->Next) {
            b->Numerator = 3;
            b->Denominator = 4;
            b->ComputeDuration();
        }
        cAccord& vib = Beat(5, DurQuarter, {{1, 12}}, true);
        vib.Note(1)->EnsureEffects().Vibrato = true;
        cAccord& pm = Beat(5, 1, {{6, 0}});
        pm.Note(6)->EnsureEffects().PalmMute = true;
        cAccord& harm = Beat(5, DurQuarter, {{2, 12}});
        harm.Note(2)->EnsureEffects().Harmonic = 1;

        // Bar 6: grace notes (one dead), a trill, staccato, tremolo picking, a stroke.
        cAccord& grace = Beat(6, DurQuarter, {{3, 4}});
        grace.Note(3)->EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
        grace.Note(3)->Effects->GraceNote->Fret = cEffet_Appogiature::DeadNote;
        grace.Note(3)->Effects->GraceNote->Duration = 2;
        cAccord& trill = Beat(6, DurQuarter, {{2, 5}});
        trill.Note(2)->EnsureEffects().TrillFret = 7;
        cAccord& stac = Beat(6, 1, {{1, 3}});
        stac.Note(1)->EnsureEffects().Staccato = true;
        cAccord& trem = Beat(6, 1, {{1, 5}});
        trem.Note(1)->EnsureEffects().TremoloPicking = 2;

        // Bars 7 and 8: a whole note tied over the bar line; a stroke and a tremolo bar.
        Beat(7, DurWhole, {{4, 4}});
        cAccord& tie = Beat(8, DurHalf, {{4, 0}});
        tie.Note(4)->Type = NoteTie;
        cAccord& strum = Beat(8, DurQuarter, {{1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 3}});
        strum.Effets = std::make_unique<cEffets_Accord>();
        strum.Effets->StrokeDown = 3;
        cAccord& bar = Beat(8, DurQuarter, {{3, 2}});
        bar.Effets = std::make_unique<cEffets_Accord>();
        bar.Effets->TremoloBar = std::make_unique<cEffet_Bend>();
        bar.Effets->TremoloBar->Type = 6;
        bar.Effets->TremoloBar->Value = -100;

        // Bar 9: whole rest. The rest: a riff of eighths and quarters.
        Rest(9, DurWhole);
        for (int b = 10; b <= bars; ++b) {
            const int f = 2 + b % 5;
            Beat(b, 1, {{6, 0}});
            Beat(b, 1, {{4, f}});
            Beat(b, 1, {{3, f + 2}});
            Beat(b, 1, {{4, f}});
            Beat(b, DurQuarter, {{5, f}, {4, f + 2}});
            if (b % 4 == 0)
                Rest(b, DurQuarter);
            else
                Beat(b, DurQuarter, {{2, f + 1}});
        }
        song_.LastBar()->RepeatClose = 0;
        song_.ResetCursor();
    }

private:
    cPartition& song_;
};

} // namespace printtest
