#pragma once
// Rhythms the song holds exactly, written into files of one track, each bar's line repeated in
// four bars: notes that a tie, a rest or the bar before puts on a triplet or quintuplet place,
// notes whose ends need a tie and a rest of plain values, and eighth triplets written at 10,080
// ticks a quarter a few of those ticks off their places; and a grace chord a few of those ticks
// from a note of one of its keys that is held six bars. Each row gives the track as Layout prints
// it: every note at its place, as long as the file holds it.

#include <QStringList>
#include <string>
#include <vector>

#include "MidiFileTestUtil.h"

namespace importtest {

struct RhythmRow {
    std::string name;
    QByteArray file;
    QString layout;
};

inline std::vector<RhythmRow> RhythmRows()
{
    // One bar's line: its slots in 480 ticks a quarter, each a note (its length, the slot's if 0)
    // or a rest.
    struct Slot {
        double ticks;
        bool note;
        double length = 0;
        int late = 0;   // struck this many ticks after its place, ending on its place
    };
    struct Line {
        const char* name;
        int numerator;
        std::vector<Slot> steps;
        QString bar;   // one bar as Layout prints it, %1, %2 ... for the keys of its notes
    };
    const Line lines[] = {
        {"TripletQuarterAfterATripletEighthRest", 4, {{160, false}, {320, true}, {480, true}, {960, true}},
         QStringLiteral("R160 N320[%1] N480[%2] N960[%3]")},
        {"HeldNoteAfterATripletEighthRestIn3of4", 3, {{160, false}, {1280, true}},
         QStringLiteral("R160 N320[%1] N960[~%1]")},
        {"ShuffleWithHeldNotes", 4, {{320, true}, {480, true}, {320, true}, {800, true}},
         QStringLiteral("N160[%1] N160[~%1] N160[%2] N320[~%2] N320[%3] N320[%4] N480[~%4]")},
        {"HeldNoteAfterATripletSixteenthRest", 4, {{80, false}, {400, true}, {480, true}, {960, true}},
         QStringLiteral("R80 N160[%1] N240[~%1] N480[%2] N960[%3]")},
        {"HeldNoteAfterAQuintupletSixteenthRest", 4, {{96, false}, {384, true}, {480, true}, {960, true}},
         QStringLiteral("R96 N384[%1] N480[%2] N960[%3]")},
        {"QuarterTiedToASixteenthThenASixteenthRestIn3of4", 3, {{720, true, 600}, {240, true}, {480, true}},
         QStringLiteral("N480[%1] N120[~%1] R120 N240[%2] N480[%3]")},
        {"DottedHalfTiedToAnEighthThenARest", 4, {{1440, true, 1080}, {480, true}},
         QStringLiteral("N960[%1] N120[~%1] R360 N480[%2]")},
        // A quintuplet sixteenth tied to a triplet sixteenth before a rest (a quintuplet's three
        // slots are a quintuplet eighth tied to a sixteenth), in 4/4 and in 2/4.
        {"QuintupletPlaceTiedToATripletPlaceBeforeARest", 4,
         {{96, true}, {288, true}, {256, true, 176}, {80, true}, {240, true}, {960, true}},
         QStringLiteral("N96[%1] N192[%2] N96[~%2] N96[%3] N80[~%3] R80 N80[%4] N240[%5] N960[%6]")},
        {"QuintupletPlaceTiedToATripletPlaceBeforeARestIn2of4", 2,
         {{384, true, 288}, {336, true, 176}, {80, true}, {160, true}},
         QStringLiteral("N192[%1] N96[~%1] R96 N96[%2] N80[~%2] R160 N80[%3] N160[%4]")},
        // A sixteenth triplet figure after a dotted eighth, across the beat, its last note tied to
        // a sixteenth: every note exact, let go a tick early, or struck a tick late.
        {"SixteenthTripletsAcrossTheBeatIn3of4", 3,
         {{360, true}, {80, true}, {80, true}, {200, true}, {240, true}, {480, true}},
         QStringLiteral("N360[%1] N80[%2] N80[%3] N80[%4] N120[~%4] N240[%5] N480[%6]")},
        {"SixteenthTripletsAcrossTheBeatEndingATickEarlyIn3of4", 3,
         {{360, true, 359}, {80, true, 79}, {80, true, 79}, {200, true, 199}, {240, true, 239}, {480, true, 479}},
         QStringLiteral("N360[%1] N80[%2] N80[%3] N80[%4] N120[~%4] N240[%5] N480[%6]")},
        {"SixteenthTripletsAcrossTheBeatStruckATickLateIn3of4", 3,
         {{360, true, 0, 1}, {80, true, 0, 1}, {80, true, 0, 1}, {200, true, 0, 1}, {240, true, 0, 1},
          {480, true, 0, 1}},
         QStringLiteral("N360[%1] N80[%2] N80[%3] N80[%4] N120[~%4] N240[%5] N480[%6]")},
    };
    std::vector<RhythmRow> rows;
    for (const Line& line : lines) {
        miditest::FileBuilder b(1, 480, 2);
        b.Signature(0, 0, line.numerator, 2).Name(1, QStringLiteral("Fiddle"));
        QStringList bars;
        double at = 0;
        int key = 60;
        for (int bar = 0; bar < 4; ++bar) {
            QString text = line.bar;
            for (const Slot& s : line.steps) {
                if (s.note) {
                    b.Note(1, 1, uint64_t(at) + uint64_t(s.late), uint64_t(s.length > 0 ? s.length : s.ticks) - uint64_t(s.late), key);
                    text = text.arg(key);
                    key = key == 71 ? 60 : key + 1;
                }
                at += s.ticks;
            }
            bars << text;
        }
        rows.push_back({line.name, b.Build(), bars.join(QStringLiteral(" | "))});
    }
    // Bars of 24/4 and 32/4, each eighth a sixteenth triplet rest and a note of two slots: a
    // group in every eighth, as many groups as the bar holds.
    for (int numerator : {24, 32}) {
        miditest::FileBuilder b(1, 480, 2);
        b.Signature(0, 0, numerator, 2).Name(1, QStringLiteral("Fiddle"));
        QStringList bars;
        for (int bar = 0; bar < 2; ++bar) {
            QStringList beats;
            for (int k = 0; k < 2 * numerator; ++k) {
                const int key = 60 + k % 12;
                b.Note(1, 1, uint64_t((bar * 2 * numerator + k) * 240 + 80), 160, key);
                beats << QStringLiteral("R80 N160[%1]").arg(key);
            }
            bars << beats.join(QLatin1Char(' '));
        }
        rows.push_back({"SixteenthTripletFiguresInEveryEighthOfABarOf" + std::to_string(numerator) + "of4", b.Build(),
                        bars.join(QStringLiteral(" | "))});
    }
    {
        // Eighth triplets in 4/4 at 10,080 ticks a quarter, the second and third of each three
        // written 3 ticks late and early.
        miditest::FileBuilder b(1, 10080, 2);
        b.Signature(0, 0, 4, 2).Name(1, QStringLiteral("Fiddle"));
        auto place = [](int k) { return int64_t(k) * 3360 + (k % 3 == 1 ? 3 : k % 3 == 2 ? -3 : 0); };
        QStringList bars;
        for (int bar = 0; bar < 4; ++bar) {
            QStringList beats;
            for (int k = bar * 12; k < bar * 12 + 12; ++k) {
                b.Note(1, 1, uint64_t(place(k)), uint64_t(place(k + 1) - place(k)), 60 + k % 5);
                beats << QStringLiteral("N160[%1]").arg(60 + k % 5);
            }
            bars << beats.join(QLatin1Char(' '));
        }
        rows.push_back({"EighthTripletsWrittenAFewTicksOff", b.Build(), bars.join(QStringLiteral(" | "))});
    }
    // At 10,080 ticks a quarter: a grace chord of no length (G4 and E4, its end written before or
    // after its start) on beat 2, and an E4 struck 3 ticks before or after it and held six bars;
    // a C4 quarter follows. E4 is struck once, held with the G4 of the chord.
    for (int off : {-3, 3})
        for (bool endFirst : {true, false}) {
            miditest::FileBuilder b(1, 10080, 2);
            b.Signature(0, 0, 4, 2).Name(1, QStringLiteral("Fiddle"));
            for (int key : {67, 64}) {
                if (endFirst)
                    b.Event(1, 10080, 0x80, key).Event(1, 10080, 0x90, key, 70);
                else
                    b.Event(1, 10080, 0x90, key, 70).Event(1, 10080, 0x80, key);
            }
            b.Note(1, 1, uint64_t(10080 + off), 6 * 40320, 64).Note(1, 1, 6 * 40320 + 10080, 10080, 60);
            QStringList bars{QStringLiteral("R480 N1440[64,67]")};
            for (int bar = 0; bar < 5; ++bar)
                bars << QStringLiteral("N1920[~64,~67]");
            bars << QStringLiteral("N480[~64,~67] N480[60] R960");
            rows.push_back({std::string("GraceChordOnTheKeyOfANoteHeldSixBarsStruck") + (off < 0 ? "Before" : "After")
                                + (endFirst ? "EndFirst" : "StartFirst"),
                            b.Build(), bars.join(QStringLiteral(" | "))});
        }
    return rows;
}

} // namespace importtest
