// A track as text tablature: the exact text of small songs (header, open-string names, beat
// spacing, effect letters, repeats and bar lines, wrapping), the file written, and an export
// read back by the import.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "model/AsciiTabExport.h"
#include "model/AsciiTabImport.h"
#include "model/cPartition.h"
#include "tests/model/AsciiTabTestUtil.h"
#include "tests/model/ModelTestUtil.h"

using modeltest::AppendBeat;
using modeltest::PutNote;
using modeltest::SetDuration;

namespace {

// A song of `bars` bars whose only track is a six-string guitar named "Guitar", every cell
// holding one empty beat.
struct Song {
    explicit Song(int bars = 1, int strings = 6)
    {
        song.InitNewSong();
        for (int b = 1; b < bars; ++b)
            song.InsertBarAfter(song.LastBar());
        song.ResetAllBarHeaders();
        asciitest::SetStrings(Track(), strings);
        Track().Name = QStringLiteral("Guitar");
        for (int b = 1; b <= bars; ++b)
            song.CellAt(b, 1)->FirstBeat->Status = BeatEmpty;
    }
    cPiste& Track() { return *song.FirstTrack; }
    cMesurePiste& Cell(int bar) { return *song.CellAt(bar, 1); }
    // The first beat of a bar as a beat of the given duration.
    cAccord& First(int bar, int8_t duration = DurQuarter)
    {
        cAccord& b = *Cell(bar).FirstBeat;
        SetDuration(b, duration);
        return b;
    }
    QStringList Text(int columns = 80) { return BuildAsciiTab(song, 1, columns); }
    cPartition song;
};

QStringList Strings(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

} // namespace

TEST(AsciiTabExport, FirstBarOfASixStringTrack)
{
    Song s;
    PutNote(s.First(1), 1, 3);
    EXPECT_EQ(s.Text(), Strings({"Guitar",
                                 "            ",
                                 "E||--3----||",
                                 "B||-------||",
                                 "G||-------||",
                                 "D||-------||",
                                 "A||-------||",
                                 "E||-------||",
                                 "",
                                 ""}));
}

TEST(AsciiTabExport, SharpStringsTakeTwoColumns)
{
    Song s(1, 4);
    s.Track().Tuning = {61, 57, 52, 47, -1, -1, -1};   // C# A E B
    PutNote(s.First(1, DurEighth), 4, 0);
    // Two columns of names, "||", two dashes, the eighth (1 + 2) and the double bar line.
    EXPECT_EQ(s.Text(), Strings({"Guitar", "           ", "C#||-----||", "A ||-----||", "E ||-----||",
                                 "B ||--0--||", "", ""}));
}

TEST(AsciiTabExport, BeatWidths)
{
    struct Case {
        const char* what;
        int fret;
        int8_t duration;
        bool dotted;
        bool rest;
        int width;   // of the single bar, which is also the song's last
    };
    // Tuning 1, bar line 2, two dashes, the beat, closing and final bar lines.
    const Case cases[] = {
        {"quarter with fret 12", 12, DurQuarter, false, false, 1 + 2 + 2 + 6 + 2},
        {"quarter with fret 3", 3, DurQuarter, false, false, 1 + 2 + 2 + 5 + 2},
        {"dotted quarter", 3, DurQuarter, true, false, 1 + 2 + 2 + 7 + 2},
        {"half", 3, DurHalf, false, false, 1 + 2 + 2 + 9 + 2},
        {"dotted half", 3, DurHalf, true, false, 1 + 2 + 2 + 13 + 2},
        {"whole, dot ignored", 3, DurWhole, true, false, 1 + 2 + 2 + 17 + 2},
        {"eighth", 3, DurEighth, false, false, 1 + 2 + 2 + 3 + 2},
        {"dotted eighth", 3, DurEighth, true, false, 1 + 2 + 2 + 4 + 2},
        {"sixteenth", 3, DurSixteenth, false, false, 1 + 2 + 2 + 2 + 2},
        {"sixty-fourth", 3, DurSixtyFourth, false, false, 1 + 2 + 2 + 2 + 2},
        {"a quarter rest is spacing alone", 0, DurQuarter, false, true, 1 + 2 + 2 + 4 + 2},
    };
    for (const Case& c : cases) {
        Song s;
        cAccord& b = s.First(1);
        SetDuration(b, c.duration, c.dotted);
        if (c.rest)
            b.Status = BeatRest;
        else
            PutNote(b, 2, c.fret);
        AsciiTabWriter writer(s.song, 1, 80);
        EXPECT_EQ(writer.RenderBar(1), c.width) << c.what;
    }
}

TEST(AsciiTabExport, EffectLetters)
{
    Song s;
    cAccord& a = s.First(1, DurEighth);
    PutNote(a, 1, 5).EnsureEffects().Slide = SlideShift;
    a.Notes[0].Effects->Vibrato = true;                              // slide and vibrato: "~"
    PutNote(a, 2, 7).EnsureEffects().Bend = std::make_unique<cEffet_Bend>();
    a.Notes[1].Effects->Bend->Type = 2;                              // bend and release: "r"
    PutNote(a, 3, 4).EnsureEffects().Slide = SlideInFromBelow;       // no letter
    PutNote(a, 4, 2).EnsureEffects().Hammer = true;                  // "h"
    PutNote(a, 5, 9).EnsureEffects().Bend = std::make_unique<cEffet_Bend>();
    a.Notes[4].Effects->Bend->Type = 5;                              // pre-bend and release: "r"
    PutNote(a, 6, 0, NoteDead);                                      // "x"
    cAccord& t = AppendBeat(s.Cell(1), DurEighth);
    t.Effets = std::make_unique<cEffets_Accord>();
    t.Effets->TapSlapPop = 1;
    PutNote(t, 1, 12);                                               // "12t"
    PutNote(t, 2, 3).EnsureEffects().Bend = std::make_unique<cEffet_Bend>();
    t.Notes[1].Effects->Bend->Type = 1;                              // the bend wins over the tap
    EXPECT_EQ(s.Text().mid(2, 6), Strings({"E||--5~-12t-||",
                                           "B||--7r-3b--||",
                                           "G||--4------||",
                                           "D||--2h-----||",
                                           "A||--9r-----||",
                                           "E||--x------||"}));
}

TEST(AsciiTabExport, RepeatsAndTheLastBar)
{
    Song s(2);
    s.song.BarAt(1)->RepeatStart = true;
    s.song.BarAt(1)->RepeatClose = 3;
    s.song.BarAt(2)->RepeatClose = 12;
    PutNote(s.First(1, DurSixteenth), 1, 1);
    PutNote(s.First(2, DurSixteenth), 1, 2);
    // Bar 1: E, "||", the dots, "--1-", a count of 3 one column right of the closing dots,
    // "*||"; bar 2 has no opening bar line; its count of 12 starts above its dots.
    EXPECT_EQ(s.Text(), Strings({"Guitar",
                                 "         3x    12x",
                                 "E||---1--||--2--||",
                                 "B||------||-----||",
                                 "G||*----*||----*||",
                                 "D||*----*||----*||",
                                 "A||------||-----||",
                                 "E||------||-----||",
                                 "",
                                 ""}));
}

TEST(AsciiTabExport, TitleAuthorTrackAndInstructions)
{
    struct Case {
        const char* title;
        int columns;
        int firstColumn;   // of the title, from 1
    };
    const Case cases[] = {{"Gone", 80, 38}, {"Gonna", 80, 37}, {"Gone", 40, 18}, {"A", 41, 20}};
    for (const Case& c : cases) {
        Song s;
        s.song.Informations->Title = QString::fromUtf8(c.title);
        const QStringList text = s.Text(c.columns);
        ASSERT_GE(text.size(), 3);
        EXPECT_EQ(text[0].size(), c.columns) << c.title;
        EXPECT_EQ(text[0].indexOf(QString::fromUtf8(c.title)) + 1, c.firstColumn) << c.title << " " << c.columns;
        EXPECT_EQ(text[1], QString());
        EXPECT_EQ(text[2], QString());
        EXPECT_EQ(text[3], QStringLiteral("Guitar"));
    }

    Song s;
    s.song.Informations->Author = QStringLiteral("Trad.");
    s.song.Informations->Instructions = QStringLiteral("Let it ring");
    s.Track().Capo = 2;
    const QStringList text = s.Text(40);
    EXPECT_EQ(text.mid(0, 6), Strings({"                                   Trad.", "Guitar (Capo 2)", "Let it ring",
                                       "", "", ""}));
}

TEST(AsciiTabExport, BarsWrapIntoSystemsAndAWideBarStaysWhole)
{
    // Five bars of eight quarters each (2 + 8 x 5 + 1 = 43 columns, the first 46): at 100
    // columns two bars fit in a system.
    Song s(5, 1);
    for (int b = 1; b <= 5; ++b) {
        PutNote(s.First(b), 1, b);
        for (int i = 0; i < 7; ++i)
            PutNote(AppendBeat(s.Cell(b)), 1, b);
    }
    const QStringList text = s.Text(100);
    // Header, then systems of a chord line, one string line and two empty lines.
    ASSERT_EQ(text.size(), 1 + 3 * 4);
    EXPECT_EQ(text[2].size(), 46 + 43);
    EXPECT_EQ(text[6].size(), 43 + 43);
    EXPECT_TRUE(text[6].startsWith(QStringLiteral("--3----3")));
    EXPECT_EQ(text[10].size(), 44);   // the last bar's double bar line
    EXPECT_TRUE(text[10].endsWith(QStringLiteral("5----||")));

    // At 40 columns no bar fits: each stands alone, whole, and no empty system comes first.
    const QStringList narrow = s.Text(40);
    ASSERT_EQ(narrow.size(), 1 + 5 * 4);
    EXPECT_EQ(narrow[1].size(), 46);
    EXPECT_EQ(narrow[2].count(QLatin1Char('1')), 8);
    for (int b = 2; b <= 5; ++b)
        EXPECT_EQ(narrow[1 + 4 * (b - 1) + 1].count(QChar(QLatin1Char('0' + b))), 8) << b;
}

TEST(AsciiTabExport, ChordNamesStandAboveTheirBeats)
{
    Song s;
    cAccord& a = s.First(1);
    a.Diagramme = std::make_unique<cDiagramme>();
    a.Diagramme->Record.Name = QStringLiteral("Am");
    PutNote(a, 5, 0);
    EXPECT_EQ(s.Text()[1], QStringLiteral("     Am     "));
}

TEST(AsciiTabExport, WritesTheFileWithCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("song.tab"));
    ASSERT_TRUE(WriteAsciiTabFile(path, {QStringLiteral("Caf\u00e9"), QString(), QStringLiteral("E||--")}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Caf\xe9\r\n\r\nE||--\r\n"));
    EXPECT_FALSE(WriteAsciiTabFile(dir.filePath(QStringLiteral("no/such/folder/x.tab")), {QStringLiteral("x")}));
}

TEST(AsciiTabExport, AnExportReadBackKeepsEveryFretOnItsString)
{
    // Six bars of mixed content on a six-string track, wrapped at 40 columns.
    Song s(6);
    const int frets[6][4] = {{0, 3, 12, 5}, {7, 10, 2, 0}, {15, 1, 4, 9}, {3, 3, 3, 3}, {22, 0, 11, 6}, {8, 5, 7, 2}};
    for (int b = 1; b <= 6; ++b) {
        cAccord* beat = &s.First(b, DurEighth);
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                beat = &AppendBeat(s.Cell(b), i % 2 ? DurSixteenth : DurQuarter);
            PutNote(*beat, 1 + (b + i) % 6, frets[b - 1][i]);
            if (i == 2)
                PutNote(*beat, 1 + (b + i + 3) % 6, frets[b - 1][3 - i]);
            if (i == 1)
                beat->Notes[size_t((b + i) % 6)].EnsureEffects().Hammer = true;
        }
    }
    s.song.BarAt(3)->RepeatStart = true;
    s.song.BarAt(4)->RepeatClose = 2;

    const QStringList text = s.Text(40);
    Song back(1);
    ASSERT_TRUE(ImportAsciiTab(back.song, back.Track(), text, AsciiImportOptions{2, 1}));
    // Durations differ (the import gives quarters); every fret, string, effect and bar stays.
    auto frets_only = [](const cPiste& track) {
        std::string t = asciitest::TrimmedTrackText(track);
        std::string out;
        for (size_t i = 0; i < t.size(); ++i) {
            const bool durationLetter = std::string("whqestx").find(t[i]) != std::string::npos
                && i + 1 < t.size() && (t[i + 1] == '[' || t[i + 1] == '.');
            if (!durationLetter && !(t[i] == '.' && i + 1 < t.size() && t[i + 1] == '['))
                out += t[i];
        }
        return out;
    };
    EXPECT_EQ(frets_only(back.Track()), frets_only(s.Track()));
}
