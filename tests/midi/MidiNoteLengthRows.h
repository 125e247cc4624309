#pragma once
// Files whose notes last as long as the file holds them, as rows that the songtool and the import
// window tests run through their doors: grace notes of no length written either way round, on
// other keys and on their main note's key, grace figures that come back to a key, a key struck again a file tick before its note ends,
// a note that would round past the next start of its key, triplets and quintuplets whose notes
// end a little early, a tempo that reads back as the nearest whole number a minute, and a file
// of one track; and rhythms the song holds exactly (MidiRhythmRows.h). Each row gives the first
// track as Layout prints it and the tempos.

#include <QStringList>
#include <string>
#include <vector>

#include "MidiImportTestUtil.h"
#include "MidiRhythmRows.h"

namespace importtest {

struct NoteLengthRow {
    std::string name;
    QByteArray file;
    QString layout;                              // track 1
    std::vector<std::pair<double, int>> tempos;  // Tempos of the song
    int tracks = 1;                              // the file's parts, each a track of the song
};

inline void PrintTo(const NoteLengthRow& r, std::ostream* os)
{
    *os << r.name;
}

// The song's tempo and its tempo changes on the first track's beats, as (time, beats a minute).
inline std::vector<std::pair<double, int>> Tempos(const cPartition& song)
{
    std::vector<std::pair<double, int>> out{{0, song.Tempo}};
    if (!song.FirstTrack)
        return out;
    double barStart = 0;
    for (const cMesurePiste* cell = song.FirstTrack->FirstCell; cell; cell = cell->NextInTrack) {
        double t = barStart;
        for (const cAccord* b = cell->FirstBeat; b; b = b->Next) {
            if (b->MixEvent && b->MixEvent->Tempo > 0)
                out.emplace_back(t, b->MixEvent->Tempo);
            t += b->Ticks;
        }
        barStart += cell->Mesure->Duration;
    }
    return out;
}

inline std::vector<NoteLengthRow> NoteLengthRows()
{
    std::vector<NoteLengthRow> rows;
    // Quarter notes of E4 over four bars of 4/4; a G4 of no length beside the second of bar 1 and
    // of bar 4, its end written before or after its start. Each lasts its beat.
    for (bool endFirst : {true, false}) {
        miditest::FileBuilder b(1, 480, 2);
        b.Name(1, QStringLiteral("Fiddle"));
        for (uint64_t k = 0; k < 16; ++k)
            b.Note(1, 1, k * 480, 480, 64);
        for (uint64_t at : {480, 6240}) {
            if (endFirst)
                b.Event(1, at, 0x80, 67).Event(1, at, 0x90, 67, 90);
            else
                b.Event(1, at, 0x90, 67, 90).Event(1, at, 0x80, 67);
        }
        const QString plain = QStringLiteral("N480[64] N480[64] N480[64] N480[64]");
        const QString grace = QStringLiteral("N480[64] N480[64,67] N480[64] N480[64]");
        rows.push_back({endFirst ? "GraceNotesWrittenEndFirst" : "GraceNotesWrittenStartFirst", b.Build(),
                        QStringList{grace, plain, plain, grace}.join(QStringLiteral(" | ")), {{0, 120}}});
    }
    {
        // Triplet eighths at 960 ticks a quarter, each note let go one file tick after the next
        // note of its key starts: D4 twelve times, then E4, F4, G4 and F4 three times each.
        miditest::FileBuilder b(1, 960, 2);
        b.Name(1, QStringLiteral("Violin"));
        std::vector<int> keys(12, 62);
        for (int key : {64, 65, 67, 65})
            keys.insert(keys.end(), 3, key);
        for (std::size_t k = 0; k < keys.size(); ++k)
            b.Note(1, 1, k * 320, k + 1 < keys.size() ? 321 : 320, keys[k]);
        QStringList bar1, bar2;
        for (int k = 0; k < 12; ++k)
            bar1 << QStringLiteral("N160[62]");
        for (int key : {64, 65, 67, 65})
            bar2 << QStringLiteral("N160[%1] N160[%1] N160[%1]").arg(key);
        rows.push_back({"KeyStruckAgainAFileTickBeforeItsNoteEnds", b.Build(),
                        bar1.join(QLatin1Char(' ')) + QStringLiteral(" | ") + bar2.join(QLatin1Char(' ')), {{0, 120}}});
    }
    {
        // C4 held 1,200 ticks over other notes and struck again at 1,200: the nearest value to
        // its length that does not reach that start is a half note.
        miditest::FileBuilder b(1, 480, 2);
        b.Name(1, QStringLiteral("Guitar"));
        b.Note(1, 1, 0, 1200, 60).Note(1, 1, 0, 480, 64).Note(1, 1, 480, 480, 67).Note(1, 1, 960, 240, 64);
        b.Note(1, 1, 1200, 720, 60);
        rows.push_back({"NoteThatWouldRoundPastTheNextStartOfItsKey", b.Build(),
                        QStringLiteral("N480[60:960,64] N480[67] N240[64] N720[60]"), {{0, 120}}});
    }
    {
        // 264 a minute (227,273 microseconds a quarter), then 263 at bar 2.
        miditest::FileBuilder b(1, 480, 2);
        b.Tempo(0, 0, 227273).Tempo(0, 1920, 228137).Name(1, QStringLiteral("Reel"));
        for (uint64_t k = 0; k < 8; ++k)
            b.Note(1, 1, k * 480, 480, 67 + int(k % 3));
        rows.push_back({"TempoReadAsTheNearestWholeNumberAMinute", b.Build(),
                        QStringLiteral("N480[67] N480[68] N480[69] N480[67] | N480[68] N480[69] N480[67] N480[68]"),
                        {{0, 264}, {1920, 263}}});
    }
    {
        // Format 1 with one track, which holds the title, the tempo and the notes.
        miditest::FileBuilder b(1, 480, 1);
        b.Name(0, QStringLiteral("Jig")).Tempo(0, 0, 500000).Signature(0, 0, 6, 3);
        for (uint64_t k = 0; k < 6; ++k)
            b.Note(0, 1, k * 240, 240, 62 + 2 * int(k));
        rows.push_back({"FileOfOneTrack", b.Build(),
                        QStringLiteral("N240[62] N240[64] N240[66] N240[68] N240[70] N240[72]"), {{0, 120}}});
    }
    // A grace note of no length struck with a main note of its own key (E4, or F2, which only the
    // lowest string sounds), alone or in a grace chord with G4, its end written before or after its
    // start: the main note sounds once, for its own length. A C4 quarter in bar 2.
    struct GraceOnItsKey {
        const char* name;
        std::vector<int> grace;
        int main;
        QString layout;
    };
    const GraceOnItsKey graces[] = {
        {"GraceNoteOnItsMainNotesKey", {64}, 64, QStringLiteral("N480[64] R1440 | N480[60] R960 R480")},
        {"GraceNoteOnAKeyOnlyOneStringSounds", {41}, 41, QStringLiteral("N480[41] R1440 | N480[60] R960 R480")},
        {"GraceChordHoldingItsMainNotesKey", {67, 64}, 64, QStringLiteral("N1920[64:480,67] | N480[60] R960 R480")},
    };
    for (const GraceOnItsKey& g : graces)
        for (bool endFirst : {true, false}) {
            miditest::FileBuilder b(1, 480, 2);
            b.Name(1, QStringLiteral("Fiddle"));
            for (int key : g.grace) {
                if (endFirst)
                    b.Event(1, 0, 0x80, key).Event(1, 0, 0x90, key, 70);
                else
                    b.Event(1, 0, 0x90, key, 70).Event(1, 0, 0x80, key);
            }
            b.Note(1, 1, 0, 480, g.main).Note(1, 1, 1920, 480, 60);
            rows.push_back({std::string(g.name) + (endFirst ? "EndFirst" : "StartFirst"), b.Build(), g.layout,
                            {{0, 120}}});
        }
    // Triplet and quintuplet figures whose notes a writer lets go a tick or a few early, each
    // note a slot of its figure, in 4/4 at 480 ticks a quarter; a C4 quarter follows. Each note
    // lasts its value.
    struct EarlyEnds {
        const char* name;
        uint64_t slot;
        std::vector<uint64_t> lengths;   // taken in turn
        int notes;
        QString layout;
    };
    auto repeated = [](const QString& beat, int times) {
        QStringList beats;
        for (int k = 0; k < times; ++k)
            beats << beat.arg(62 + 2 * (k % 4));
        return beats.join(QLatin1Char(' '));
    };
    const QString after = QStringLiteral(" | N480[60] R960 R480");
    const EarlyEnds early[] = {
        {"QuarterTripletsEndingEarly", 320, {319, 318, 315, 310}, 6, repeated(QStringLiteral("N320[%1]"), 6) + after},
        {"HalfTripletsEndingEarly", 640, {630}, 3, repeated(QStringLiteral("N640[%1]"), 3) + after},
        {"QuarterTripletsEndingEarlyThenSilence", 320, {319}, 3,
         repeated(QStringLiteral("N320[%1]"), 3) + QStringLiteral(" R960") + after},
        {"EighthTripletsEndingEarly", 160, {159, 158, 155}, 12, repeated(QStringLiteral("N160[%1]"), 12) + after},
        {"SixteenthTripletsEndingEarly", 80, {79}, 24, repeated(QStringLiteral("N80[%1]"), 24) + after},
        {"QuintupletEighthsEndingEarly", 192, {191}, 10, repeated(QStringLiteral("N192[%1]"), 10) + after},
        {"QuintupletQuartersEndingEarly", 384, {383}, 5, repeated(QStringLiteral("N384[%1]"), 5) + after},
    };
    for (const EarlyEnds& e : early) {
        miditest::FileBuilder b(1, 480, 2);
        b.Name(1, QStringLiteral("Fiddle"));
        for (int k = 0; k < e.notes; ++k)
            b.Note(1, 1, uint64_t(k) * e.slot, e.lengths[std::size_t(k) % e.lengths.size()], 62 + 2 * (k % 4));
        b.Note(1, 1, 1920, 480, 60);
        rows.push_back({e.name, b.Build(), e.layout, {{0, 120}}});
    }
    {
        // A chord played in by hand, struck on the grid: one note let go early, the other a tick
        // from a place of the quintuplet quarters of the next beats. No group: the first keeps its
        // length on the grid.
        miditest::FileBuilder b(1, 480, 2);
        b.Name(1, QStringLiteral("Fiddle"));
        b.Note(1, 1, 360, 225, 59).Note(1, 1, 360, 503, 64).Note(1, 1, 1920, 480, 60);
        rows.push_back({"HandPlayedChordLetGoATickFromAQuintupletPlace", b.Build(),
                        QStringLiteral("R360 N480[59:240,64] R960 R120 | N480[60] R960 R480"), {{0, 120}}});
    }
    {
        // A library's grace chord of no length written end first, with one more note-off of its
        // main chord's key than the chord holds, at 480 ticks a quarter in 3/4: the second
        // note-on of G#5 at 480 is the main note, held until its note-off at 4800 (as long as a
        // note of its own value is: a whole note, a normal beat following its own).
        miditest::FileBuilder b(1, 480, 2);
        b.Signature(0, 0, 3, 2).Name(1, QStringLiteral("Fiddle"));
        b.Event(1, 0, 0x90, 80, 90);
        for (int key : {80, 81, 80, 79, 80})
            b.Event(1, 480, 0x80, key);
        for (int key : {81, 80, 79, 80, 89})
            b.Event(1, 480, 0x90, key, 90);
        b.Event(1, 720, 0x80, 89).Event(1, 720, 0x90, 88, 90).Event(1, 960, 0x80, 88);
        b.Event(1, 4800, 0x80, 80).Note(1, 1, 4800, 480, 60);
        rows.push_back({"GraceChordWrittenEndFirstWithASpareNoteOffOfItsMainNotesKey", b.Build(),
                        QStringLiteral("N480[80] N240[79,80:1920,81,89] N240[88] R480 | R1440 | R1440 | R480 N480[60] R480"),
                        {{0, 120}}});
    }
    {
        // A library's grace figures that come back to a key, each grace note of no length written
        // end first at its main note's tick, one note-off more where the key still sounds from the
        // note before, and no later note-off of the key: a turn into a melody note, two grace notes
        // of one key, and a chord of no length written twice. Each key of no length sounds once,
        // for its beat, and the melody note keeps a string.
        struct Figure {
            const char* name;
            int before;                   // the note held into the figure's tick
            std::vector<int> offs, ons;   // at 480, in file order
            uint64_t next;                // where the next note (`then`) starts; it ends at 1920
            int then;
            QString layout;
        };
        const Figure figures[] = {
            {"TurnOfGraceNotesThatComesBackToItsKey", 80, {80, 81, 80, 79, 80}, {81, 80, 79, 80, 89}, 720, 88,
             QStringLiteral("N480[80] N240[79,80,81,89] N240[88] N960[86]")},
            {"TwoGraceNotesOfOneKey", 71, {71, 71, 71}, {71, 71, 52}, 960, 64,
             QStringLiteral("N480[71] N480[52,71] N960[64]")},
            {"ChordOfNoLengthWrittenTwice", 76, {76, 50, 54, 57, 50, 54, 57}, {50, 54, 57, 50, 54, 57, 74}, 1440, 72,
             QStringLiteral("N480[76] N960[50,54,57,74] N480[72]")},
        };
        for (const Figure& f : figures) {
            miditest::FileBuilder b(1, 480, 2);
            b.Name(1, QStringLiteral("Violin"));
            b.Event(1, 0, 0x90, f.before, 90);
            for (int key : f.offs)
                b.Event(1, 480, 0x80, key);
            for (int key : f.ons)
                b.Event(1, 480, 0x90, key, 90);
            b.Event(1, f.next, 0x80, f.ons.back()).Event(1, f.next, 0x90, f.then, 90);
            if (f.next < 960)   // the turn's melody goes on: F6, E6, then D6 to the bar's end
                b.Event(1, 960, 0x80, f.then).Event(1, 960, 0x90, 86, 90).Event(1, 1920, 0x80, 86);
            else
                b.Event(1, 1920, 0x80, f.then);
            rows.push_back({f.name, b.Build(), f.layout, {{0, 120}}});
        }
    }
    {
        // One track of two channels: F4 held on channel 1 while F4 is struck on channel 2; and F4
        // held on channel 1 through a stray note-off of F4 on channel 2. A C4 quarter follows.
        miditest::FileBuilder b(1, 480, 2);
        b.Name(1, QStringLiteral("Guitar"));
        b.Note(1, 1, 0, 1440, 65).Note(1, 2, 480, 240, 65).Note(1, 1, 1440, 480, 60);
        rows.push_back({"KeyStruckOnAnotherChannelWhileItsNoteIsHeld", b.Build(),
                        QStringLiteral("N480[65:1440] N240[65] R720 N480[60]"), {{0, 120}}});
        miditest::FileBuilder stray(1, 480, 2);
        stray.Name(1, QStringLiteral("Guitar"));
        stray.Note(1, 1, 0, 1440, 65).Event(1, 480, 0x81, 65).Note(1, 1, 1440, 480, 60);
        rows.push_back({"NoteOffOfTheKeyOnAnotherChannelWhileItsNoteIsHeld", stray.Build(),
                        QStringLiteral("N1440[65] N480[60]"), {{0, 120}}});
    }
    {
        // A short intro in the first track and drums over four bars in the second, 100 a minute,
        // then 120 from bar 3: the change after the intro's music is kept.
        miditest::FileBuilder b(1, 480, 3);
        b.Tempo(0, 0, 600000).Tempo(0, 3840, 500000).Name(1, QStringLiteral("Intro")).Name(2, QStringLiteral("Drums"));
        b.Note(1, 1, 0, 480, 60);
        for (uint64_t k = 0; k < 16; ++k)
            b.Note(2, 10, k * 480, 240, 38);
        rows.push_back({"TempoChangeAfterTheFirstTracksMusic", b.Build(),
                        QStringLiteral("N480[60] R960 R480 | R1920 | R1920 | R1920"), {{0, 100}, {3840, 120}}, 2});
    }
    for (RhythmRow& r : RhythmRows())
        rows.push_back({std::move(r.name), std::move(r.file), std::move(r.layout), {{0, 120}}});
    return rows;
}

inline std::string NoteLengthRowName(const testing::TestParamInfo<NoteLengthRow>& info)
{
    return info.param.name;
}

} // namespace importtest
