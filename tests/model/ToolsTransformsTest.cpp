// The Tools menu's transforms, each as songs before and after: the bar-duration check,
// completing and trimming bars, resplitting a track, moving a note to the next string, the
// transposition, the automatic placement and the assistants' launchers, each one undo step.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "EditFrameFixture.h"
#include "ModelTestUtil.h"
#include "midi/MidiExport.h"
#include "midi/cMidi.h"
#include "model/Assistants.h"
#include "model/SongFileSamples.h"
#include "model/ToolDialogs.h"
#include "platform/MidiLibrary.h"
#include "platform/SmfFile.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "tests/common/FiveStringBanjo.h"

using namespace modeltest;

namespace {

// Answers the Tools dialogs as a test sets them.
struct ScriptedToolDialogs : ToolDialogs {
    bool ok = true;
    int semitones = 0;
    bool allTracks = false;
    int first = 1;
    int last = 1;
    TSpeedTrainerValues trainer;
    bool trainerPreset = false;
    TSpeedTrainerValues trainerShown;
    std::function<void(int, cPartition&)> assistant;
    int opened = 0;

    bool RunTransposeDialog(int& s, bool& all) override
    {
        ++opened;
        s = semitones;
        all = allTracks;
        return ok;
    }
    bool RunFingeringDialog(const cPartition&, int& f, int& l) override
    {
        ++opened;
        f = first;
        l = last;
        return ok;
    }
    bool RunStringAssistant(int kind, cPartition& song) override
    {
        ++opened;
        if (ok && assistant)
            assistant(kind, song);
        return ok;
    }
    bool RunSpeedTrainerDialog(const cPartition&, bool preset, TSpeedTrainerValues& values) override
    {
        ++opened;
        trainerPreset = preset;
        trainerShown = values;
        values = trainer;
        return ok;
    }
};

// One beat of a cell as written in the tables: a duration letter (w h q e s t x for whole to
// sixty-fourth), "." when dotted, the tuplet after "/", then the notes as string:fret ("~"
// before a tie, "x" before a dead note) or "-" for a rest.
struct B {
    std::string text;
};

int8_t DurationOf(char c)
{
    switch (c) {
    case 'w': return DurWhole;
    case 'h': return DurHalf;
    case 'q': return DurQuarter;
    case 'e': return DurEighth;
    case 's': return DurSixteenth;
    case 't': return DurThirtySecond;
    default: return DurSixtyFourth;
    }
}

char LetterOf(int d)
{
    return "whqestx"[d + 2];
}

} // namespace

class ToolsTest : public edittest::EnglishEditTest {
protected:
    ScriptedToolDialogs dialogs;

    void SetUp() override
    {
        edittest::EnglishEditTest::SetUp();
        InstallToolDialogs(&dialogs);
    }

    void TearDown() override
    {
        InstallToolDialogs(nullptr);
        edittest::EnglishEditTest::TearDown();
    }

    // Writes a cell from its table text, beats separated by spaces: "q 1:5,2:3 h - e./3 ~2:7".
    void Write(int bar, const std::string& text, int track = 1)
    {
        cMesurePiste& cell = Cell(bar, track);
        cell.DeleteAllBeats();
        const QStringList words = QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i + 1 < words.size(); i += 2) {
            const QString& d = words[i];
            cAccord* b = cell.InsertBeatAfter(cell.LastBeat());
            cell.ResetBeat(*b, Track(track).StringCount);
            b->Duration = DurationOf(char(d[0].unicode()));
            b->Dotted = d.contains(QLatin1Char('.'));
            const int slash = d.indexOf(QLatin1Char('/'));
            b->Tuplet = slash >= 0 ? d.mid(slash + 1).toInt() : 1;
            b->ComputeTicks(false);
            b->ApplyDurationToNotes();
            b->Status = words[i + 1] == QLatin1String("-") ? BeatRest : BeatNormal;
            if (b->Status == BeatRest)
                continue;
            for (const QString& n : words[i + 1].split(QLatin1Char(','))) {
                uint8_t type = NoteNormal;
                QString rest = n;
                if (rest.startsWith(QLatin1Char('~'))) {
                    type = NoteTie;
                    rest = rest.mid(1);
                } else if (rest.startsWith(QLatin1Char('x'))) {
                    type = NoteDead;
                    rest = rest.mid(1);
                }
                const QStringList sf = rest.split(QLatin1Char(':'));
                PutNote(*b, sf[0].toInt(), sf[1].toInt(), type);
            }
        }
        cell.ReindexBeats();
        cell.CheckDuration();
    }

    // The cell in the same notation ("." for the cell's empty beat).
    std::string Read(int bar, int track = 1)
    {
        std::string out;
        for (const cAccord* b = Cell(bar, track).FirstBeat; b; b = b->Next) {
            if (!out.empty())
                out += ' ';
            if (b->Status == BeatEmpty) {
                out += '.';
                continue;
            }
            out += LetterOf(b->Duration);
            if (b->Dotted)
                out += '.';
            if (b->Tuplet != 1)
                out += "/" + std::to_string(b->Tuplet);
            out += ' ';
            if (b->Status == BeatRest) {
                out += '-';
                continue;
            }
            std::string notes;
            for (int s = 1; s <= b->NoteCount; ++s) {
                const cNote& n = *b->Note(s);
                if (n.Type == NoteNone)
                    continue;
                if (!notes.empty())
                    notes += ',';
                notes += n.Type == NoteTie ? "~" : n.Type == NoteDead ? "x" : "";
                notes += std::to_string(s) + ":" + std::to_string(n.Fret);
            }
            out += notes;
        }
        return out;
    }

    // Gives a bar a time signature; returns the bar's length in whole ticks.
    long SetTimeSignature(int barNo, std::pair<int, int> signature)
    {
        cMesure& bar = *Song().BarAt(barNo);
        bar.Numerator = uint8_t(signature.first);
        bar.Denominator = uint8_t(signature.second);
        bar.ComputeDuration();
        return long(std::nearbyint(bar.Duration));
    }

    // The song as written so far becomes the newest undo snapshot.
    void Commit() { History().PushSnapshot(false); }

    // A new current song and undo history, as at the start of a test.
    void Fresh()
    {
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        UndoHistory = std::make_unique<cUndoRedo>();
        UndoHistory->Clear();
        UndoHistory->PushSnapshot(true);
        dialogs = ScriptedToolDialogs();
        rec.calls.clear();
    }

    void UseBanjo(int track = 1)
    {
        cPiste& t = Track(track);
        MakeFiveStringBanjo(t);
    }

};

// --- bar-duration check ----------------------------------------------------------------------

TEST_F(ToolsTest, DurationCheckStopsAtTheFirstFaultyBarOfTheFirstTrack)
{
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> cells;   // [track][bar]
        std::string text;                              // the box's text
        std::vector<int> where;                        // cursor after (bar, track, beat, string)
    };
    const std::vector<Case> cases = {
        {"all full", {{"w 1:0", "h 1:0 h 2:1"}, {"q - q - h -", "w 3:3"}},
         "Check complete: every bar has the right duration.", {}},
        {"empty cells are not checked", {{"w 1:0", ""}, {"", "w 3:3"}},
         "Check complete: every bar has the right duration.", {}},
        // Seven septuplet eighths, eleven 11-tuplet and thirteen 13-tuplet sixteenths fill two
        // quarters each; their sums fall a fraction of a tick off.
        {"tuplets of 7, 11 and 13",
         {{"e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 h 2:0",
           "s/11 1:0 s/11 1:0 s/11 1:0 s/11 1:0 s/11 1:0 s/11 1:0 s/11 1:0 s/11 1:0 s/11 1:0 s/11 1:0 s/11 1:0 "
           "s/13 1:0 s/13 1:0 s/13 1:0 s/13 1:0 s/13 1:0 s/13 1:0 s/13 1:0 s/13 1:0 s/13 1:0 s/13 1:0 s/13 1:0 "
           "s/13 1:0 s/13 1:0"},
          {"w -", "w -"}},
         "Check complete: every bar has the right duration.", {}},
        {"short bar on track 1, bar 2", {{"w 1:0", "h 1:0", "q 1:0"}, {"h -", "w 3:3", "w -"}},
         "Bar 2 of track 1 does not have the right duration.", {2, 1, 1, 1}},
        {"first fault on track 2", {{"w 1:0", "w 1:0"}, {"w 1:0", "w 3:3 q 2:2"}},
         "Bar 2 of track 2 does not have the right duration.", {2, 2, 1, 1}},
        {"six septuplet eighths are short", {{"e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 h 2:0"}, {"w -"}},
         "Bar 1 of track 1 does not have the right duration.", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Fresh();
        EnsureTracks(int(c.cells.size()));
        EnsureBars(int(c.cells[0].size()));
        for (std::size_t t = 0; t < c.cells.size(); ++t)
            for (std::size_t b = 0; b < c.cells[t].size(); ++b)
                if (!c.cells[t][b].empty())
                    Write(int(b + 1), c.cells[t][b], int(t + 1));
        PlaceCursor(1, 1, 3, 1);
        MessageBoxScript boxes;
        Song().CheckBarDurations();
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
        EXPECT_EQ(boxes.Shown()[0].text.toStdString(), c.text) << c.what;
        if (c.where.empty()) {
            EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Information"));
            EXPECT_EQ(boxes.Shown()[0].icon, MI_Information);
        } else {
            EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Attention"));
            EXPECT_EQ(boxes.Shown()[0].icon, MI_Warning);
            EXPECT_EQ(Where(), c.where) << c.what;
        }
        EXPECT_EQ(History().Count(), 1) << "a check changes nothing";
    }
}

// --- complete or trim ------------------------------------------------------------------------

TEST_F(ToolsTest, CompleteOrTrimEveryBarOfTheCursorTrack)
{
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"h 1:0", "h 1:0 h -"},
        {"q 1:0 q 1:0 q 1:0", "q 1:0 q 1:0 q 1:0 q -"},
        {"q. 1:0", "q. 1:0 h - e -"},
        {"w 1:0 h - q -", "w 1:0"},                                 // longer: trailing rests go
        {"q 1:0 q 1:0 q 1:0 q 1:0 q 2:0 q -", "q 1:0 q 1:0 q 1:0 q 1:0 q 2:0"},
        {"q 1:0 h - q 2:0", "q 1:0 h - q 2:0"},                       // full: untouched
        {"e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 h -",
         "e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 e/7 1:0 h -"},
        {"q 1:0 q -", "q 1:0 h - q -"},                              // rests rebuilt, largest first
        {"", "w -"},                                                 // an empty bar
    };
    EnsureTracks(2);
    EnsureBars(int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (*cases[i].before)
            Write(int(i + 1), cases[i].before);
        Write(int(i + 1), "q 3:3", 2);
    }
    PlaceCursor(2, 1, 1, 1);
    Song().FitBarToTimeSignature(nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string expected = cases[i].after;
        EXPECT_EQ(Read(int(i + 1)), expected) << cases[i].before;
        EXPECT_EQ(Read(int(i + 1), 2), "q 3:3") << "the other track is left alone";
    }
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
    EXPECT_EQ(Song().Cursor.BarNo, 2);
    EXPECT_TRUE(Song().Modified);
}

TEST_F(ToolsTest, CompleteOneCellOnly)
{
    EnsureBars(2);
    Write(1, "h 1:0");
    Write(2, "h 1:0");
    Song().FitBarToTimeSignature(&Cell(2));
    EXPECT_EQ(Read(1), "h 1:0");
    EXPECT_EQ(Read(2), "h 1:0 h -");
}

namespace {

// The missing length of a bar as plain rests, largest first (whole to sixty-fourth), as the
// completion has always filled a bar that holds no unfinished tuplet group.
std::vector<std::string> PlainRestFill(long missing)
{
    std::vector<std::string> rests;
    long length = 1920;
    for (int d = DurWhole; d <= DurSixtyFourth; ++d, length /= 2)
        for (; missing >= length; missing -= length)
            rests.push_back(std::string(1, LetterOf(d)) + " -");
    return rests;
}

// The beats of a cell in the table notation, one "value notes" pair each.
std::vector<std::string> Pairs(const std::string& text)
{
    std::vector<std::string> pairs;
    const QStringList words = QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < words.size(); i += 2)
        pairs.push_back((words[i] + QLatin1Char(' ') + words[i + 1]).toStdString());
    return pairs;
}

} // namespace

TEST_F(ToolsTest, CompleteClosesAnOpenTupletGroupBeforeThePlainRests)
{
    struct Case {
        const char* what;
        int numerator;
        int denominator;
        const char* before;
        const char* after;
        bool fills;   // the bar totals its length afterwards
    };
    const Case cases[] = {
        {"four triplet eighths", 4, 4, "e/3 1:0 e/3 1:0 e/3 1:0 e/3 1:0",
         "e/3 1:0 e/3 1:0 e/3 1:0 e/3 1:0 e/3 - e/3 - h -", true},
        {"one triplet eighth", 4, 4, "e/3 1:0", "e/3 1:0 e/3 - e/3 - h - q -", true},
        {"a finished triplet: plain rests only", 4, 4, "e/3 1:0 e/3 1:0 e/3 1:0",
         "e/3 1:0 e/3 1:0 e/3 1:0 h - q -", true},
        {"a trailing triplet rest is rebuilt", 4, 4, "e/3 1:0 e/3 1:0 e/3 1:0 e/3 1:0 e/3 - q -",
         "e/3 1:0 e/3 1:0 e/3 1:0 e/3 1:0 e/3 - e/3 - h -", true},
        {"three quintuplet sixteenths", 4, 4, "s/5 1:0 s/5 1:0 s/5 1:0",
         "s/5 1:0 s/5 1:0 s/5 1:0 s/5 - s/5 - h - q -", true},
        {"two triplet quarters in 3/4", 3, 4, "q/3 1:0 q/3 1:0", "q/3 1:0 q/3 1:0 q/3 - q -", true},
        {"four triplet eighths in 6/8", 6, 8, "e/3 1:0 e/3 1:0 e/3 1:0 e/3 1:0",
         "e/3 1:0 e/3 1:0 e/3 1:0 e/3 1:0 e/3 - e/3 - q -", true},
        {"an open group before a plain note", 4, 4, "e/3 1:0 e/3 1:0 q 1:0",
         "e/3 1:0 e/3 1:0 q 1:0 e/3 - h -", true},
        {"two open runs that end on the plain grid together: plain rests only", 4, 4, "t/3 1:0 e. 1:0 s/3 1:0",
         "t/3 1:0 e. 1:0 s/3 1:0 h - q -", true},
        {"three septuplet eighths", 4, 4, "e/7 1:0 e/7 1:0 e/7 1:0",
         "e/7 1:0 e/7 1:0 e/7 1:0 e/7 - e/7 - e/7 - e/7 - h -", true},
        {"the group's value no longer fits: a shorter one of its tuplet", 1, 4, "s 1:0 q/3 1:0",
         "s 1:0 q/3 1:0 t/3 -", true},
        {"longer than the bar: the notes stay", 4, 4, "w 1:0 e/3 1:0 e/3 -", "w 1:0 e/3 1:0", false},
        // Tuplet notes scattered between plain ones, where closing run by run falls short: each
        // kind of tuplet is brought to whole sixty-fourths after its last open run.
        {"6/8 with quintuplets scattered: a quintuplet thirty-second and a sixteenth", 6, 8,
         "e/5 1:0 t. 1:0 s. 1:0 t. 1:0 e. 1:0 t/5 1:0 t 1:0 s/5 1:0 t/5 1:0 t 1:0 t/5 1:0",
         "e/5 1:0 t. 1:0 s. 1:0 t. 1:0 e. 1:0 t/5 1:0 t 1:0 s/5 1:0 t/5 1:0 t 1:0 t/5 1:0 t/5 - s -", true},
        {"no room for a group: one quintuplet sixty-fourth", 3, 32, "s 1:0 x./5 1:0", "s 1:0 x./5 1:0 x/5 -",
         true},
        {"triplet runs that close each other: only the quintuplet rest, after its run", 5, 4,
         "w/3 1:0 e/5 1:0 h/3 1:0 e 1:0", "w/3 1:0 e/5 1:0 t/5 - h/3 1:0 e 1:0", true},
        {"the triplet rest after the last open triplet run, the plain rest at the end", 5, 8,
         "x./3 1:0 e/3 1:0 h 1:0", "x./3 1:0 e/3 1:0 x/3 - h 1:0 x -", true},
        {"both kinds, each after its last open run", 6, 8, "q/3 1:0 x./5 1:0 s 1:0 x/3 1:0 x./3 1:0 q. 1:0",
         "q/3 1:0 x./5 1:0 x/5 - s 1:0 x/3 1:0 x./3 1:0 x/3 - q. 1:0 s - x -", true},
        {"the fewest rests: one quintuplet eighth rather than two shorter rests", 5, 4,
         "x./3 - e/3 1:0 s./5 - q/3 1:0 e./5 1:0 q./5 1:0",
         "x./3 - e/3 1:0 s./5 - q/3 1:0 e./5 1:0 q./5 1:0 e/5 - q - s - t - x -", true},
        {"room for the shortest closing only: two rests after a kept quintuplet rest", 2, 2,
         "q/5 1:0 q. 1:0 x/5 - q. 1:0", "q/5 1:0 q. 1:0 x/5 - t/5 - x/5 - q. 1:0", true},
        {"no room to close the quintuplets: short, as before", 1, 4, "t/5 1:0 e. 1:0 x 1:0",
         "t/5 1:0 e. 1:0 x 1:0 x -", false},
        {"a dotted sixty-fourth, which no rests make up for: short, as before", 2, 4, "q 1:0 x. 1:0",
         "q 1:0 x. 1:0 e - s - t -", false},
    };
    EnsureBars(int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SetTimeSignature(int(i + 1), {cases[i].numerator, cases[i].denominator});
        Write(int(i + 1), cases[i].before);
    }
    PlaceCursor(1, 1, 1);
    Song().FitBarToTimeSignature(nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Read(int(i + 1)), cases[i].after) << cases[i].what;
        EXPECT_EQ(Cell(int(i + 1)).CheckDuration(), cases[i].fills) << cases[i].what;
    }
}

namespace {

// A bar of generated beats in the table notation, each with the tuplet group it belongs to
// (-1 for a beat of its own).
struct GeneratedBeat {
    std::string value;   // "q.", "e/3" ...
    double ticks;
    int group;
};

// Every time signature: 1 to 32 over 1, 2, 4, 8, 16 and 32.
std::vector<std::pair<int, int>> EveryTimeSignature()
{
    std::vector<std::pair<int, int>> signatures;
    for (int den : {1, 2, 4, 8, 16, 32})
        for (int num = 1; num <= 32; ++num)
            signatures.push_back({num, den});
    return signatures;
}

std::string ValueText(int d, bool dotted, int tuplet)
{
    std::string v(1, LetterOf(d));
    if (dotted)
        v += '.';
    if (tuplet != 1)
        v += "/" + std::to_string(tuplet);
    return v;
}

// Fills a bar of the given length with plain and dotted notes (down to the dotted
// thirty-second) and whole triplet and quintuplet groups. A group spans two (triplet) or four
// (quintuplet) plain notes of its value and is made of tuplet notes of half, once, one and a
// half and twice that value.
std::vector<GeneratedBeat> GenerateFullBar(std::mt19937& rng, long barTicks)
{
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<GeneratedBeat> beats;
    long left = barTicks;
    auto add = [&](int d, bool dotted, int tuplet, int group) {
        beats.push_back({ValueText(d, dotted, tuplet), DurationTicks(d, dotted, tuplet), group});
        left -= long(std::nearbyint(beats.back().ticks));
    };
    int groups = 0;
    while (left > 0) {
        const int kind = pick(5);   // plain, dotted, triplet group (twice as likely), quintuplet group
        int d = DurWhole + pick(7);
        if (kind == 0 || (kind == 1 && d == DurSixtyFourth)) {
            for (; d < DurSixtyFourth && long(DurationTicks(d, false, 1)) > left; ++d) {}
            add(d, false, 1, -1);
        } else if (kind == 1) {
            for (; d < DurThirtySecond && long(DurationTicks(d, true, 1)) > left; ++d) {}
            if (long(DurationTicks(d, true, 1)) <= left)
                add(d, true, 1, -1);
        } else {
            const int tuplet = kind == 4 ? 5 : 3;
            if (long(DurationTicks(d, false, 1)) * (tuplet == 3 ? 2 : 4) > left)
                continue;
            // The group counted in halves of its value: pieces of 1 (the next shorter value),
            // 2 (the value), 3 (dotted) or 4 halves (the next longer value).
            const int group = groups++;
            for (int halves = 2 * tuplet; halves > 0;) {
                int piece = 1 + pick(4);
                if ((piece == 1 || piece == 3) && d == DurSixtyFourth)
                    piece = 2;
                if (piece == 4 && d == DurWhole)
                    piece = 2;
                piece = std::min(piece, halves);
                add(piece == 1 ? d + 1 : piece == 4 ? d - 1 : d, piece == 3, tuplet, group);
                halves -= piece;
            }
        }
    }
    return beats;
}

} // namespace

TEST_F(ToolsTest, CompletedBarsTotalTheirLengthWithTupletGroupsLeftOpen)
{
    // Every time signature; bars of plain, dotted, triplet and quintuplet notes cut short after
    // any beat or with beats taken out anywhere, so that tuplet groups are left open at any
    // point (or not at all).
    const std::vector<std::pair<int, int>> signatures = EveryTimeSignature();
    std::mt19937 rng(5302);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int cells = 0;
    int open = 0;
    int openInside = 0;
    for (int round = 0; round < 6; ++round) {
        Fresh();
        EnsureBars(int(signatures.size()));
        struct Written {
            std::vector<std::string> before;
            long ticks;                     // of the beats kept
            std::map<int, int> openGroups;  // tuplet group -> its tuplet, for groups cut
            int lastOpenValue;              // duration of the last beat kept of the last group cut
            bool cutAtTheEnd;
        };
        std::vector<Written> written;
        for (std::size_t i = 0; i < signatures.size(); ++i) {
            const int barNo = int(i + 1);
            const long barTicks = SetTimeSignature(barNo, signatures[i]);
            std::vector<GeneratedBeat> full;
            do
                full = GenerateFullBar(rng, barTicks);
            while (full.size() < 2);
            // Kept: the first n beats, or all but one to three beats taken anywhere.
            std::vector<bool> keep(full.size(), true);
            const bool cutAtTheEnd = pick(3) != 0;
            if (cutAtTheEnd) {
                for (std::size_t k = 1 + std::size_t(pick(int(full.size()) - 1)); k < full.size(); ++k)
                    keep[k] = false;
            } else {
                for (int n = 1 + pick(3); n > 0; --n)
                    keep[std::size_t(pick(int(full.size())))] = false;
                keep[0] = true;
            }
            Written w{{}, 0, {}, 0, cutAtTheEnd};
            std::map<int, int> keptOfGroup;
            std::map<int, int> beatsOfGroup;
            for (std::size_t k = 0; k < full.size(); ++k)
                if (full[k].group >= 0) {
                    ++beatsOfGroup[full[k].group];
                    keptOfGroup[full[k].group] += keep[k] ? 1 : 0;
                }
            for (std::size_t k = 0; k < full.size(); ++k) {
                const GeneratedBeat& b = full[k];
                if (!keep[k])
                    continue;
                const int g = b.group;
                if (g >= 0 && keptOfGroup[g] < beatsOfGroup[g]) {
                    w.openGroups[g] = b.value.back() == '5' ? 5 : 3;
                    w.lastOpenValue = DurationOf(b.value[0]);
                }
                // Rests among the notes, never as the last beat kept (trailing rests are the
                // completion's own).
                const bool last = std::find(keep.begin() + std::ptrdiff_t(k) + 1, keep.end(), true) == keep.end();
                const std::string notes =
                    !last && pick(5) == 0 ? "-" : std::to_string(1 + pick(6)) + ":" + std::to_string(pick(13));
                w.before.push_back(b.value + " " + notes);
                w.ticks += long(std::nearbyint(b.ticks));
            }
            std::string text;
            for (const std::string& pair : w.before)
                text += pair + " ";
            Write(barNo, text);
            written.push_back(w);
        }
        PlaceCursor(1, 1, 1);
        Song().FitBarToTimeSignature(nullptr);

        for (std::size_t i = 0; i < written.size(); ++i) {
            const Written& w = written[i];
            const int barNo = int(i + 1);
            const std::string where =
                std::to_string(signatures[i].first) + "/" + std::to_string(signatures[i].second) + ": ";
            const std::vector<std::string> after = Pairs(Read(barNo));
            ++cells;
            ASSERT_GE(after.size(), w.before.size()) << where << Read(barNo);
            ASSERT_TRUE(std::equal(w.before.begin(), w.before.end(), after.begin())) << where << Read(barNo);
            const long barTicks = long(std::nearbyint(Song().BarAt(barNo)->Duration));
            EXPECT_TRUE(Cell(barNo).CheckDuration()) << where << Read(barNo);
            EXPECT_EQ(long(std::nearbyint(Cell(barNo).Total)), barTicks) << where << Read(barNo);

            // What was added: rests of the open groups' tuplets, then the plain rests of what
            // they leave.
            std::vector<std::string> added(after.begin() + std::ptrdiff_t(w.before.size()), after.end());
            std::size_t closing = 0;
            long closed = 0;
            for (; closing < added.size() && added[closing].find('/') != std::string::npos; ++closing) {
                const std::string& rest = added[closing];
                const int tuplet = rest[rest.find('/') + 1] - '0';
                EXPECT_EQ(rest.back(), '-') << where << Read(barNo);
                EXPECT_EQ(rest.find('.'), std::string::npos) << where << Read(barNo);
                bool ofAnOpenGroup = false;
                for (const auto& [group, t] : w.openGroups)
                    ofAnOpenGroup = ofAnOpenGroup || t == tuplet;
                EXPECT_TRUE(ofAnOpenGroup) << where << Read(barNo);
                if (w.cutAtTheEnd) {
                    // one group left open, at the end: closed with its own value or shorter
                    EXPECT_GE(DurationOf(rest[0]), w.lastOpenValue) << where << Read(barNo);
                }
                closed += long(std::nearbyint(DurationTicks(DurationOf(rest[0]), false, tuplet)));
            }
            const std::vector<std::string> plain(added.begin() + std::ptrdiff_t(closing), added.end());
            EXPECT_EQ(plain, PlainRestFill(barTicks - w.ticks - closed)) << where << Read(barNo);
            if (w.openGroups.empty()) {
                EXPECT_EQ(closing, 0u) << where << Read(barNo);
            } else {
                ++open;
                openInside += w.cutAtTheEnd ? 0 : 1;
            }
        }
        MessageBoxScript boxes;
        Song().CheckBarDurations();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.toStdString(), "Check complete: every bar has the right duration.");
    }
    EXPECT_GT(open, cells / 3) << "too few groups left open";
    EXPECT_GT(openInside, cells / 20) << "too few groups left open before the bar's end";
}

namespace {

// Which lengths (in whole ticks, up to the longest given) rests add up to exactly, taking any
// number of rests of every plain, triplet and quintuplet value from the whole to the
// sixty-fourth, not dotted: the lengths a completion of the bar can fill.
std::vector<bool> LengthsRestsFill(long longest)
{
    std::vector<bool> fills(std::size_t(longest + 1), false);
    fills[0] = true;
    for (int tuplet : {1, 3, 5})
        for (int d = DurWhole; d <= DurSixtyFourth; ++d) {
            const std::size_t rest = std::size_t(std::nearbyint(DurationTicks(d, false, tuplet)));
            for (std::size_t t = rest; t < fills.size(); ++t)
                fills[t] = fills[t] || fills[t - rest];
        }
    return fills;
}

// A cell shorter than its bar of plain, dotted, triplet and quintuplet notes (dotted tuplet
// notes among them) in random order, so that tuplet notes stand alone or in short runs
// between plain ones. Now and then a dotted sixty-fourth, which no rests make up for.
std::vector<GeneratedBeat> GenerateScatteredCell(std::mt19937& rng, long barTicks)
{
    auto pick = [&](long n) { return long(rng() % (unsigned long)(n)); };
    std::vector<GeneratedBeat> beats;
    const long target = barTicks / 4 + pick(barTicks - barTicks / 4);
    long total = 0;
    while (total < target) {
        const long kind = pick(10);   // plain, dotted, triplet or quintuplet: 3, 2, 3 and 2 in 10
        const int tuplet = kind >= 8 ? 5 : kind >= 5 ? 3 : 1;
        const bool dotted = kind == 3 || kind == 4 || (tuplet != 1 && pick(4) == 0);
        int d = DurWhole + int(pick(7));
        if (dotted && tuplet == 1 && d == DurSixtyFourth && pick(8) != 0)
            d = DurThirtySecond;
        auto ticks = [&] { return long(std::nearbyint(DurationTicks(d, dotted, tuplet))); };
        for (; d < DurSixtyFourth && total + ticks() >= barTicks; ++d) {}
        if (total + ticks() >= barTicks)
            break;
        beats.push_back({ValueText(d, dotted, tuplet), DurationTicks(d, dotted, tuplet), -1});
        total += ticks();
    }
    return beats;
}

// The beats added to a cell, when the beats before are all still there, in order: the beats
// after less the ones kept.
std::optional<std::vector<std::string>> AddedBeats(const std::vector<std::string>& before,
                                                   const std::vector<std::string>& after)
{
    std::vector<std::string> added;
    std::size_t kept = 0;
    for (const std::string& beat : after) {
        if (kept < before.size() && beat == before[kept])
            ++kept;
        else
            added.push_back(beat);
    }
    if (kept < before.size())
        return std::nullopt;
    return added;
}

// The tuplet of a beat in the table notation (1 for none).
int TupletOf(const std::string& pair)
{
    const std::size_t slash = pair.find('/');
    return slash == std::string::npos ? 1 : std::stoi(pair.substr(slash + 1));
}

} // namespace

TEST_F(ToolsTest, CompletedBarsWithScatteredTupletNotesTotalTheirLengthWheneverRestsCanFillThem)
{
    // The common signatures many times over, and every other one once a round.
    std::vector<std::pair<int, int>> signatures;
    for (int n = 0; n < 25; ++n)
        for (auto s : {std::pair{4, 4}, {3, 4}, {2, 4}, {6, 8}, {5, 4}, {7, 8}, {12, 8}, {2, 2}})
            signatures.push_back(s);
    for (std::pair<int, int> s : EveryTimeSignature())
        signatures.push_back(s);
    const std::vector<bool> restsFill = LengthsRestsFill(long(BarTicks(32, 1)));
    std::mt19937 rng(5702);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int cells = 0;
    int filled = 0;
    int unfillable = 0;
    int shortCells = 0;          // cells rests can fill that are left short
    int severalOpenOfBoth = 0;   // cells with two open runs of triplets and two of quintuplets
    for (int round = 0; round < 10; ++round) {
        Fresh();
        EnsureTracks(2);
        EnsureBars(int(signatures.size()));
        struct Written {
            std::vector<std::string> before;
            int track;   // 1: rests can fill the bar; 2: they cannot
        };
        std::vector<Written> written;
        for (std::size_t i = 0; i < signatures.size(); ++i) {
            const int barNo = int(i + 1);
            const long barTicks = SetTimeSignature(barNo, signatures[i]);
            const std::vector<GeneratedBeat> beats = GenerateScatteredCell(rng, barTicks);
            Written w{{}, 1};
            long ticks = 0;
            std::map<int, int> openRuns;   // tuplet -> runs of it that end off the sixty-fourths
            for (std::size_t k = 0; k < beats.size(); ++k) {
                const std::string notes = k + 1 < beats.size() && pick(5) == 0
                                              ? "-"
                                              : std::to_string(1 + pick(6)) + ":" + std::to_string(pick(13));
                w.before.push_back(beats[k].value + " " + notes);
                ticks += long(std::nearbyint(beats[k].ticks));
            }
            for (std::size_t k = 0; k < w.before.size();) {
                const int tuplet = TupletOf(w.before[k]);
                long run = 0;
                for (; k < w.before.size() && TupletOf(w.before[k]) == tuplet; ++k)
                    run += long(std::nearbyint(beats[k].ticks));
                openRuns[tuplet] += tuplet != 1 && run % 30 != 0 ? 1 : 0;
            }
            severalOpenOfBoth += openRuns[3] >= 2 && openRuns[5] >= 2 ? 1 : 0;
            w.track = restsFill[std::size_t(barTicks - ticks)] ? 1 : 2;
            std::string text;
            for (const std::string& pair : w.before)
                text += pair + " ";
            Write(barNo, text, w.track);
            written.push_back(w);
        }
        for (int track : {1, 2}) {
            PlaceCursor(1, 1, 1, track);
            Song().FitBarToTimeSignature(nullptr);
        }

        int firstUnfillable = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            const Written& w = written[i];
            const int barNo = int(i + 1);
            const std::string where = std::to_string(signatures[i].first) + "/" +
                                      std::to_string(signatures[i].second) + ": " + Read(barNo, w.track);
            ++cells;
            const auto added = AddedBeats(w.before, Pairs(Read(barNo, w.track)));
            ASSERT_TRUE(added) << "a kept beat changed or moved, " << where;
            std::set<int> tuplets{1};
            for (const std::string& pair : w.before)
                tuplets.insert(TupletOf(pair));
            for (const std::string& rest : *added) {
                EXPECT_EQ(rest.back(), '-') << where;
                EXPECT_EQ(rest.find('.'), std::string::npos) << where;
                EXPECT_TRUE(tuplets.count(TupletOf(rest))) << "a rest of a tuplet the bar has no note of, " << where;
            }
            const long barTicks = long(std::nearbyint(Song().BarAt(barNo)->Duration));
            const long total = long(std::nearbyint(Cell(barNo, w.track).Total));
            if (w.track == 1) {
                ++filled;
                EXPECT_TRUE(Cell(barNo, w.track).CheckDuration()) << where;
                EXPECT_EQ(total, barTicks) << where;
                shortCells += total == barTicks ? 0 : 1;
            } else {
                ++unfillable;
                EXPECT_LT(total, barTicks) << "no rests fill this bar, yet it is full or longer, " << where;
                if (!firstUnfillable)
                    firstUnfillable = barNo;
            }
        }
        // The bars rests can fill are all on track 1: the check passes over all of them and
        // stops at the first bar of track 2.
        MessageBoxScript boxes;
        Song().CheckBarDurations();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.toStdString(),
                  firstUnfillable ? "Bar " + std::to_string(firstUnfillable) +
                                        " of track 2 does not have the right duration."
                                  : "Check complete: every bar has the right duration.");
    }
    EXPECT_EQ(shortCells, 0) << "of " << filled << " bars that rests can fill";
    EXPECT_GT(filled, cells * 3 / 4) << "too few bars that rests can fill";
    EXPECT_GT(unfillable, cells / 50) << "too few bars that no rests fill";
    EXPECT_GT(severalOpenOfBoth, cells / 10) << "too few bars with open runs of both tuplets";
}

// Music read from a file or flowed into bars keeps its places: completing its bar adds rests at
// the bar's end only. Each generated cell is written twice, completed on track 1 keeping its
// beats and on track 2 freely; the kept one never has a rest before one of its beats, fills its
// bar wherever the free one does, and ends as the free one wherever that one's rests stand at
// the end.
TEST_F(ToolsTest, CompletingABarWhoseBeatsKeepTheirPlacesAddsRestsAtItsEndOnly)
{
    std::vector<std::pair<int, int>> signatures;
    for (int n = 0; n < 25; ++n)
        for (auto s : {std::pair{4, 4}, {3, 4}, {2, 4}, {6, 8}, {5, 4}, {7, 8}, {12, 8}, {2, 2}})
            signatures.push_back(s);
    std::mt19937 rng(5603);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int cells = 0;
    int freeMidBar = 0;   // cells the free completion closes with a rest between beats
    int sameAsFree = 0;
    for (int round = 0; round < 5; ++round) {
        Fresh();
        EnsureTracks(2);
        EnsureBars(int(signatures.size()));
        std::vector<std::vector<std::string>> written;
        for (std::size_t i = 0; i < signatures.size(); ++i) {
            const int barNo = int(i + 1);
            SetTimeSignature(barNo, signatures[i]);
            std::vector<std::string> before;
            std::string text;
            for (const GeneratedBeat& beat : GenerateScatteredCell(rng, long(std::nearbyint(Song().BarAt(barNo)->Duration)))) {
                before.push_back(beat.value + " " + std::to_string(1 + pick(6)) + ":" + std::to_string(pick(13)));
                text += before.back() + " ";
            }
            for (int track : {1, 2}) {
                Write(barNo, text, track);
                Song().FitBarToTimeSignature(&Cell(barNo, track), track == 1 ? BeatPlaces::Kept : BeatPlaces::Free);
            }
            written.push_back(std::move(before));
        }
        for (std::size_t i = 0; i < written.size(); ++i) {
            const int barNo = int(i + 1);
            const std::vector<std::string>& before = written[i];
            const std::vector<std::string> kept = Pairs(Read(barNo, 1));
            const std::vector<std::string> free = Pairs(Read(barNo, 2));
            const std::string where = std::to_string(signatures[i].first) + "/" + std::to_string(signatures[i].second) +
                                      ": " + Read(barNo, 1) + " (free: " + Read(barNo, 2) + ")";
            ++cells;
            ASSERT_GE(kept.size(), before.size()) << where;
            EXPECT_TRUE(std::equal(before.begin(), before.end(), kept.begin())) << "a beat moved, " << where;
            for (std::size_t k = before.size(); k < kept.size(); ++k)
                EXPECT_EQ(kept[k].back(), '-') << where;
            const long barTicks = long(std::nearbyint(Song().BarAt(barNo)->Duration));
            const long keptTotal = long(std::nearbyint(Cell(barNo, 1).Total));
            EXPECT_LE(keptTotal, barTicks) << where;
            if (long(std::nearbyint(Cell(barNo, 2).Total)) == barTicks) {
                EXPECT_EQ(keptTotal, barTicks) << "the free completion fills the bar, the kept one not, " << where;
            }
            const bool freeAtTheEnd =
                free.size() >= before.size() && std::equal(before.begin(), before.end(), free.begin());
            freeMidBar += freeAtTheEnd ? 0 : 1;
            if (freeAtTheEnd) {
                EXPECT_EQ(kept, free) << where;
                ++sameAsFree;
            }
        }
    }
    EXPECT_GT(freeMidBar, cells / 100) << "too few bars whose free completion puts rests between beats";
    EXPECT_GT(sameAsFree, cells / 2);
}

// Where the beats keep their places, the rests at the end of a bar that close a tuplet group stay
// as they are and the bar is completed after them; plain rests at the end are rebuilt, and the
// free completion rebuilds both.
TEST_F(ToolsTest, CompletingABarWhoseBeatsKeepTheirPlacesKeepsTheRestsClosingItsGroups)
{
    struct Case {
        const char* what;
        int numerator, denominator;
        BeatPlaces places;
        const char* before;
        const char* after;
    };
    const char* halfTriplets = "e 1:0 h/3 1:0 h/3 1:0 s/3 1:0 s/3 - q/3 - e/3 -";
    const Case cases[] = {
        {"half triplets and a sixteenth triplet, the group closed by three rests", 12, 8, BeatPlaces::Kept,
         halfTriplets, "e 1:0 h/3 1:0 h/3 1:0 s/3 1:0 s/3 - q/3 - e/3 - q - e -"},
        {"the same bar completed freely", 12, 8, BeatPlaces::Free, halfTriplets,
         "e 1:0 h/3 1:0 h/3 1:0 s/3 1:0 s/3 - h - e -"},
        {"a quintuplet group closed by its rests", 4, 4, BeatPlaces::Kept, "s/5 1:0 e/5 1:0 s/5 - s/5 -",
         "s/5 1:0 e/5 1:0 s/5 - s/5 - h - q -"},
        {"plain rests at the end are rebuilt", 4, 4, BeatPlaces::Kept, "e/3 1:0 e/3 1:0 e/3 1:0 e -",
         "e/3 1:0 e/3 1:0 e/3 1:0 h - q -"},
    };
    EnsureBars(int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SetTimeSignature(int(i + 1), {cases[i].numerator, cases[i].denominator});
        Write(int(i + 1), cases[i].before);
        Song().FitBarToTimeSignature(&Cell(int(i + 1)), cases[i].places);
        EXPECT_EQ(Read(int(i + 1)), cases[i].after) << cases[i].what;
        EXPECT_TRUE(Cell(int(i + 1)).CheckDuration()) << cases[i].what;
    }
}

// --- resplit ---------------------------------------------------------------------------------

TEST_F(ToolsTest, ResplitFlowsTheBeatsIntoTheBars)
{
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"overfull bar spills into the next",
         {"q 1:1 q 1:2 q 1:3 q 1:4 q 1:5 q 1:6", "q 1:7 q 1:8"},
         {"q 1:1 q 1:2 q 1:3 q 1:4", "q 1:5 q 1:6 q 1:7 q 1:8"}},
        {"a half note across the bar line becomes two tied quarters",
         {"q 1:5 q 1:5 q 1:5 h 2:3", "w -"},
         {"q 1:5 q 1:5 q 1:5 q 2:3", "q ~2:3 h. -", "w -"}},
        {"short bars are filled from the next",
         {"h 1:1", "h 1:2 h 1:3", "h 1:4"},
         {"h 1:1 h 1:2", "h 1:3 h 1:4", "w -"}},
        {"empty bars in between are skipped", {"h 1:1", "", "h 1:2"}, {"h 1:1 h 1:2", "w -", "w -"}},
    };
    for (const Case& c : cases) {
        Fresh();
        EnsureTracks(2);
        EnsureBars(int(c.before.size()));
        for (std::size_t b = 0; b < c.before.size(); ++b) {
            if (!c.before[b].empty())
                Write(int(b + 1), c.before[b]);
            Write(int(b + 1), "w 6:0", 2);
        }
        PlaceCursor(1, 1, 1, 1);
        const int snapshots = History().Count();
        MessageBoxScript boxes({MR_Yes});
        Song().ResplitTrackIntoBars();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].icon, MI_Confirmation);
        std::vector<std::string> after;
        for (int b = 1; b <= Song().BarCount; ++b)
            after.push_back(Read(b));
        // In the half-note case the whole rest of bar 2 flows on after the tie: three
        // quarters fill bar 2 (a dotted half) and the last quarter spills into a new bar,
        // which, being the last, is completed with rests.
        EXPECT_EQ(after, c.after) << c.what;
        for (int b = 1; b <= Song().BarCount; ++b)
            EXPECT_TRUE(Cell(b).Full) << c.what << ", bar " << b;
        EXPECT_EQ(GridProblems(Song()), "");
        EXPECT_EQ(History().Count(), snapshots + 1) << "one undo step";
        EXPECT_EQ(Where(), (std::vector<int>{1, 1, 1, 1}));
    }
}

// Bars that already total their length flow back into the same bars: every beat keeps its
// value, dotted and tuplet values among them, and so its place.
TEST_F(ToolsTest, ResplitGivesFullBarsBackAsTheyWere)
{
    const std::vector<std::pair<int, int>> signatures = {{4, 4}, {3, 4}, {2, 4}, {6, 8}, {5, 4}, {7, 8}, {12, 8}, {2, 2}};
    std::mt19937 rng(5604);
    int dottedTuplets = 0;
    for (int round = 0; round < 8; ++round) {
        Fresh();
        EnsureBars(int(signatures.size()) * 3);
        std::vector<std::string> written;
        for (int barNo = 1; barNo <= Song().BarCount; ++barNo) {
            const long barTicks = SetTimeSignature(barNo, signatures[std::size_t(barNo - 1) % signatures.size()]);
            std::string text;
            for (const GeneratedBeat& beat : GenerateFullBar(rng, barTicks)) {
                text += beat.value + " " + std::to_string(1 + int(rng() % 6u)) + ":" + std::to_string(rng() % 13u) + " ";
                dottedTuplets += beat.value.find("./") != std::string::npos ? 1 : 0;
            }
            Write(barNo, text);
            written.push_back(Read(barNo));
        }
        PlaceCursor(1, 1, 1);
        MessageBoxScript boxes({MR_Yes});
        Song().ResplitTrackIntoBars();
        ASSERT_EQ(Song().BarCount, int(written.size()));
        for (int barNo = 1; barNo <= Song().BarCount; ++barNo)
            EXPECT_EQ(Read(barNo), written[std::size_t(barNo - 1)]) << "bar " << barNo;
    }
    EXPECT_GT(dottedTuplets, 50);
}

// A dotted tuplet value in the last bar keeps its length, and the bar is completed after it.
TEST_F(ToolsTest, ResplitKeepsADottedQuintupletAndCompletesTheBarAtItsEnd)
{
    EnsureBars(1);
    SetTimeSignature(1, {2, 2});
    Write(1, "x./5 1:0 h. 1:0");
    PlaceCursor(1, 1, 1);
    MessageBoxScript boxes({MR_Yes});
    Song().ResplitTrackIntoBars();
    EXPECT_EQ(Read(1), "x./5 1:0 h. 1:0 x/5 - e - s - t -");
    EXPECT_TRUE(Cell(1).CheckDuration());
}

// A note of its own value within a longer beat keeps that value through Resplit, a dotted
// tuplet one too, and so sounds as long as before.
TEST_F(ToolsTest, ResplitKeepsTheOwnValuesOfNotes)
{
    EnsureBars(1);
    Write(1, "q 1:0,2:3 q 1:2 h 1:3");
    struct Own {
        int beat, string;
        int8_t duration;
        bool dotted;
        int tuplet;
    };
    const Own owns[] = {{1, 1, DurSixteenth, true, 5}, {1, 2, DurEighth, false, 3}, {3, 1, DurQuarter, true, 3}};
    std::vector<double> before;
    for (const Own& o : owns) {
        cNote& n = *Cell(1).Beat(o.beat)->Note(o.string);
        n.OwnDuration = true;
        n.Duration = o.duration;
        n.Dotted = o.dotted;
        n.Tuplet = uint8_t(o.tuplet);
        n.ComputeTicks();
        before.push_back(n.Ticks);
    }
    PlaceCursor(1, 1, 1);
    MessageBoxScript boxes({MR_Yes});
    Song().ResplitTrackIntoBars();
    ASSERT_EQ(Read(1), "q 1:0,2:3 q 1:2 h 1:3");
    for (std::size_t k = 0; k < std::size(owns); ++k) {
        const Own& o = owns[k];
        const cNote& n = *Cell(1).Beat(o.beat)->Note(o.string);
        EXPECT_TRUE(n.OwnDuration) << "note " << k;
        EXPECT_EQ(n.Duration, o.duration) << "note " << k;
        EXPECT_EQ(n.Dotted, o.dotted) << "note " << k;
        EXPECT_EQ(int(n.Tuplet), o.tuplet) << "note " << k;
        EXPECT_EQ(n.Ticks, before[k]) << "note " << k;
    }
}

TEST_F(ToolsTest, ResplitTiedNoteKeepsItsLengthAndUndoPutsTheBarsBack)
{
    EnsureBars(2);
    Write(1, "q 1:5 q 1:5 q 1:5 h 2:3");
    Commit();
    PlaceCursor(1, 1, 1);
    const std::string before = Read(1);
    MessageBoxScript boxes({MR_Yes});
    Song().ResplitTrackIntoBars();
    const cAccord& cut = *Cell(1).Beat(4);
    const cAccord& tie = *Cell(2).Beat(1);
    EXPECT_EQ(cut.Note(2)->Ticks, 480);
    EXPECT_FALSE(cut.Note(2)->OwnDuration);
    EXPECT_EQ(tie.Note(2)->Type, NoteTie);
    EXPECT_EQ(tie.Note(2)->Ticks, 480);
    History().Undo();
    EXPECT_EQ(Read(1), before);
}

TEST_F(ToolsTest, ResplitRefusedChangesNothing)
{
    EnsureBars(2);
    Write(1, "q 1:1 q 1:2 q 1:3 q 1:4 q 1:5 q 1:6");
    PlaceCursor(1, 1, 1);
    const int snapshots = History().Count();
    MessageBoxScript boxes({MR_No});
    Song().ResplitTrackIntoBars();
    EXPECT_EQ(Read(1), "q 1:1 q 1:2 q 1:3 q 1:4 q 1:5 q 1:6");
    EXPECT_EQ(History().Count(), snapshots);
}

TEST_F(ToolsTest, ResplitAddsBarsWhenTheTrackRunsOver)
{
    Write(1, "w 1:1 w 1:2 h 1:3");
    PlaceCursor(1, 1, 1);
    MessageBoxScript boxes({MR_Yes});
    Song().ResplitTrackIntoBars();
    ASSERT_EQ(Song().BarCount, 3);
    EXPECT_EQ(Read(1), "w 1:1");
    EXPECT_EQ(Read(2), "w 1:2");
    EXPECT_EQ(Read(3), "h 1:3 h -");
    EXPECT_EQ(GridProblems(Song()), "");
}

TEST_F(ToolsTest, ResplitAtTheLastPossibleBarKeepsEveryBeat)
{
    // The song already has its largest number of bars; the last one is overfull and no bar can
    // be added: its beats all stay in it.
    EnsureBars(cPartition::MaxBars);
    for (int b = 1; b < cPartition::MaxBars; ++b)
        Write(b, "w 2:0");
    Write(cPartition::MaxBars, "w 1:1 w 1:2 h 1:3");
    PlaceCursor(1, cPartition::MaxBars, 1);
    MessageBoxScript boxes({MR_Yes});
    Song().ResplitTrackIntoBars();
    EXPECT_EQ(Song().BarCount, cPartition::MaxBars);
    const std::string last = Read(cPartition::MaxBars);
    for (const char* note : {"1:1", "1:2", "1:3"})
        EXPECT_NE(last.find(note), std::string::npos) << note << " lost from " << last;
    EXPECT_EQ(GridProblems(Song()), "");
}

// --- moving a note to the next string ---------------------------------------------------------

TEST_F(ToolsTest, MoveNoteToTheAdjacentString)
{
    struct Case {
        const char* what;
        bool banjo;
        const char* before;
        int string;        // the cursor's string
        int direction;     // 1 up, 2 down
        const char* after;
        int cursorString;
    };
    const Case cases[] = {
        {"up from string 2 fret 5", false, "w 2:5", 2, 1, "w 1:0", 1},
        {"down from string 2 raises the fret by 4", false, "w 2:5", 2, 2, "w 3:9", 3},
        {"down past a taken string", false, "w 2:5,3:9", 2, 2, "w 3:9,4:14", 4},
        {"up past a taken string", false, "w 1:0,2:5,3:9", 3, 1, "w 1:0,2:5,3:9", 3},
        {"nothing above string 1", false, "w 1:3", 1, 1, "w 1:3", 1},
        {"nothing below the last string", false, "w 6:3", 6, 2, "w 6:3", 6},
        {"too low for every string above", false, "w 6:0", 6, 1, "w 6:0", 6},
        {"banjo: down to the open fifth string", true, "w 4:17", 4, 2, "w 5:0", 5},
        {"banjo: down to a fretted fifth string", true, "w 4:19", 4, 2, "w 5:7", 5},
        {"banjo: below the fifth string's fifth fret", true, "w 4:15", 4, 2, "w 4:15", 4},
        {"banjo: open fifth string up", true, "w 5:0", 5, 1, "w 4:17", 4},
        {"banjo: fretted fifth string up", true, "w 5:7", 5, 1, "w 4:19", 4},
    };
    for (const Case& c : cases) {
        Fresh();
        if (c.banjo)
            UseBanjo();
        Write(1, c.before);
        Cell(1).Beat(1)->Note(c.string)->Dynamic = 3;
        PlaceCursor(1, 1, c.string);
        const int snapshots = History().Count();
        Song().MoveNoteToAdjacentString(c.direction);
        EXPECT_EQ(Read(1), c.after) << c.what;
        EXPECT_EQ(Song().Cursor.StringNo, c.cursorString) << c.what;
        const bool moved = std::string(c.before) != c.after;
        EXPECT_EQ(History().Count(), snapshots + (moved ? 1 : 0)) << c.what;
        if (moved) {
            EXPECT_EQ(Cell(1).Beat(1)->Note(c.cursorString)->Dynamic, 3) << c.what << ": the note's attributes follow";
        }
    }
}

TEST_F(ToolsTest, MoveTakesTheGraceNoteAndTrillAlong)
{
    // A whole note on string 2 at fret 5 (E4) with a grace note and a trill, and maybe a slot
    // holding only a grace note: they keep sounding their pitches on the string the note moves
    // to, and a string that cannot sound them, or whose slot holds a grace note, is passed over.
    struct Case {
        const char* what;
        int grace;          // fret on string 2; -1 none
        int trill;          // fret on string 2; -1 none
        int loneGrace;      // string of a slot holding only a grace note; 0 none
        int direction;      // 1 up, 2 down
        int string;         // where the note ends
        int fret;
        int graceAfter;
        int trillAfter;
    };
    const Case cases[] = {
        {"down: D4 and G#4 become frets 7 and 11 of string 3", 3, 7, 0, 2, 3, 9, 7, 11},
        {"up: F#4 becomes fret 2 of string 1", 7, -1, 0, 1, 1, 0, 2, -1},
        {"up: D4 lies below string 1, the note stays", 3, -1, 0, 1, 2, 5, 3, -1},
        {"down past a slot holding a grace note", -1, 7, 3, 2, 4, 14, -1, 16},
    };
    for (const Case& c : cases) {
        Fresh();
        Write(1, "w 2:5");
        cNote& note = *Cell(1).Beat(1)->Note(2);
        cEffets_Note& fx = note.EnsureEffects();
        if (c.grace >= 0) {
            fx.GraceNote = std::make_unique<cEffet_Appogiature>();
            fx.GraceNote->Fret = uint8_t(c.grace);
        }
        fx.TrillFret = int8_t(c.trill);
        if (c.loneGrace > 0) {
            cNote& lone = *Cell(1).Beat(1)->Note(c.loneGrace);
            lone.EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
            lone.Effects->GraceNote->Fret = 1;
        }
        PlaceCursor(1, 1, 2);
        Song().MoveNoteToAdjacentString(c.direction);
        const cNote& after = *Cell(1).Beat(1)->Note(c.string);
        ASSERT_EQ(after.Type, NoteNormal) << c.what;
        EXPECT_EQ(after.Fret, c.fret) << c.what;
        ASSERT_TRUE(after.Effects) << c.what;
        EXPECT_EQ(after.Effects->GraceNote ? after.Effects->GraceNote->Fret : -1, c.graceAfter) << c.what;
        EXPECT_EQ(after.Effects->TrillFret, c.trillAfter) << c.what;
        if (c.loneGrace > 0) {
            ASSERT_TRUE(Cell(1).Beat(1)->Note(c.loneGrace)->Effects) << c.what;
            EXPECT_TRUE(Cell(1).Beat(1)->Note(c.loneGrace)->Effects->GraceNote) << c.what;
        }
    }
}

TEST_F(ToolsTest, MoveLeavesTiesDeadNotesAndRestsAlone)
{
    for (const char* before : {"w ~2:5", "w x2:5", "w -"}) {
        Write(1, before);
        PlaceCursor(1, 1, 2);
        Song().MoveNoteToAdjacentString(1);
        EXPECT_EQ(Read(1), before);
    }
}

// --- transposition -----------------------------------------------------------------------------

TEST_F(ToolsTest, TransposeTheCurrentTrackOrAll)
{
    struct Case {
        const char* what;
        int semitones;
        bool all;
        const char* guitar1;
        const char* guitar1After;
        const char* guitar2After;    // track 2 held "q 2:5 q 3:7 h 6:3"
        int dropped;
    };
    const Case cases[] = {
        // Pitches 67 64 43 become 69 66 45, placed where the cost model puts them.
        {"+2, current track", 2, false, "q 1:3 q 2:5 h 6:3", "q 1:5 q 2:7 h 5:0", "q 2:5 q 3:7 h 6:3", 0},
        {"+2, all tracks", 2, true, "q 1:3 q 2:5 h 6:3", "q 1:5 q 2:7 h 5:0", "q 1:2 q 1:0 h 5:0", 0},
        {"0 re-places only", 0, false, "q 6:24 q 2:5 h 6:3", "q 1:0 q 1:0 h 6:3", "q 2:5 q 3:7 h 6:3", 0},
        {"-3 moves down the neck", -3, false, "q 1:3 q 2:5 h 6:3", "q 1:0 q 2:2 h 6:0", "q 2:5 q 3:7 h 6:3", 0},
        {"+12 on string 2 fret 20", 12, false, "w 2:20", "w 1:27", "q 2:5 q 3:7 h 6:3", 0},
        // Fret 25 of string 1 plus an octave would need fret 37: the note is dropped, the beat
        // becomes a rest, and the user is told.
        {"+12 beyond every string", 12, false, "q 1:25 q 1:0 h 1:0", "q - q 1:12 h 1:12", "q 2:5 q 3:7 h 6:3", 1},
    };
    for (const Case& c : cases) {
        Fresh();
        EnsureTracks(3);
        Track(3).Percussion = true;
        Write(1, c.guitar1);
        Write(1, "q 2:5 q 3:7 h 6:3", 2);
        Write(1, "q 1:36 q 2:38 h 3:42", 3);
        PlaceCursor(1, 1, 1);
        dialogs.semitones = c.semitones;
        dialogs.allTracks = c.all;
        const int snapshots = History().Count();
        MessageBoxScript boxes;
        Song().OpenTransposeDialog();
        EXPECT_EQ(Read(1), c.guitar1After) << c.what;
        EXPECT_EQ(Read(1, 2), c.guitar2After) << c.what;
        EXPECT_EQ(Read(1, 3), "q 1:36 q 2:38 h 3:42") << c.what << ": the drum track is never transposed";
        EXPECT_EQ(History().Count(), snapshots + 1) << c.what;
        if (c.dropped) {
            ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
            EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("1 note(s) could not be placed on any string and were removed."));
        } else {
            EXPECT_TRUE(boxes.Shown().empty()) << c.what;
        }
    }
}

TEST_F(ToolsTest, TransposeKeepsTheBanjosFifthStringRight)
{
    // The open fifth string (G4) up a tone is A4: fret 7 of string 1 or of the fifth string.
    UseBanjo();
    Write(1, "w 5:0");
    PlaceCursor(1, 1, 1);
    Song().TransposeTracks(2, false);
    const cAccord& b = *Cell(1).Beat(1);
    int pitch = -1;
    for (int s = 1; s <= 5; ++s)
        if (b.Note(s)->Type == NoteNormal)
            pitch = Track().StringPitch(s, b.Note(s)->Fret);
    EXPECT_EQ(pitch, 69);
}

namespace {

// The notes a song's MIDI file strikes, by file track: (time, channel, pitch), sorted.
using Strikes = std::vector<std::vector<std::array<int, 3>>>;

Strikes StrikesOf(cPartition& song)
{
    MidiLibrary library(MidiLibrary::Offline(false));
    cMidi engine(library);
    SmfFile file;
    EXPECT_EQ(ReadSmf(RenderMidiFile(engine, song), file), SmfError::None);
    Strikes out;
    for (const SmfTrack& t : file.Tracks) {
        out.emplace_back();
        for (const SmfChannelEvent& e : t.Events)
            if ((e.Status & 0xF0) == 0x90 && e.Data2 > 0)
                out.back().push_back({int(e.Tick), e.Status & 0x0F, e.Data1});
        std::sort(out.back().begin(), out.back().end());
    }
    return out;
}

} // namespace

TEST_F(ToolsTest, TransposingTheSampleSongMovesEveryNoteAndGraceNoteByTheInterval)
{
    // The sample song through Tools > Transpose, +2 on all tracks, and out as a MIDI file: every
    // note, tie, grace note and trill strikes a tone higher at the same time, and the drum track
    // is as it was. Left out of the song are the sounds no fret makes: dead notes and dead grace
    // notes, natural harmonics (their node), and the 12-string's octave strings (only strings 3
    // to 6 have them, and a note may change strings). Every track is heard: none solo or muted.
    std::vector<TDiagramme> chords;
    auto sample = std::make_unique<cPartition>();
    BuildRichSong(*sample, chords);
    int graceNotes = 0;
    for (cPiste* track = sample->FirstTrack; track; track = track->Next) {
        track->TwelveString = false;
        track->Solo = false;
        track->Mute = false;
        for (cMesurePiste* c = track->FirstCell; c; c = c->NextInTrack)
            for (cAccord* b = c->FirstBeat; b; b = b->Next)
                for (int s = 1; s <= b->NoteCount; ++s) {
                    cNote& n = *b->Note(s);
                    if (n.Type == NoteDead)
                        b->ClearNoteSlot(n);
                    if (!n.Effects)
                        continue;
                    if (n.Effects->Harmonic == 1)
                        n.Effects->Harmonic = 0;
                    if (n.Effects->GraceNote && n.Effects->GraceNote->Fret == cEffet_Appogiature::DeadNote)
                        n.Effects->GraceNote.reset();
                    graceNotes += n.Effects->GraceNote && !track->Percussion && b->Status == BeatNormal ? 1 : 0;
                    n.DropEmptyEffects();
                }
    }
    cPartition::CopySong(*sample, Song());
    const Strikes before = StrikesOf(Song());
    PlaceCursor(1, 1, 1);
    dialogs.semitones = 2;
    dialogs.allTracks = true;
    MessageBoxScript boxes;
    Song().OpenTransposeDialog();
    EXPECT_TRUE(boxes.Shown().empty()) << "nothing is dropped";
    const Strikes after = StrikesOf(Song());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_GT(graceNotes, 0);
    std::size_t strikes = 0;
    for (std::size_t f = 1; f < before.size(); ++f) {   // file track 0 holds the tempo
        const cPiste& track = *Song().TrackAt(int(f));
        std::vector<std::array<int, 3>> want = before[f];
        if (!track.Percussion)
            for (auto& e : want)
                e[2] += 2;
        EXPECT_EQ(after[f], want) << "track " << f;
        strikes += after[f].size();
    }
    EXPECT_GT(strikes, 100u);
}

TEST_F(ToolsTest, CancelledDialogsTakeNoUndoStep)
{
    dialogs.ok = false;
    Write(1, "w 6:24");
    PlaceCursor(1, 1, 6);
    const int snapshots = History().Count();
    Song().OpenTransposeDialog();
    Song().AutoFingerPlacement();
    Song().OpenLetRingAssistant();
    Song().OpenSpeedTrainer();
    EXPECT_EQ(dialogs.opened, 4);
    EXPECT_EQ(Read(1), "w 6:24");
    EXPECT_EQ(History().Count(), snapshots);
}

// --- automatic placement and the assistants' launchers ------------------------------------------

TEST_F(ToolsTest, AutomaticPlacementOverTheChosenRangeIsOneUndoStep)
{
    EnsureBars(3);
    Write(1, "w -");
    Write(2, "w 6:24");
    Write(3, "w 6:24");
    Commit();
    PlaceCursor(2, 1, 6);
    dialogs.first = 2;
    dialogs.last = 3;
    const int snapshots = History().Count();
    Song().AutoFingerPlacement();
    EXPECT_EQ(Read(1), "w -");
    EXPECT_EQ(Read(2), "w 1:0");
    EXPECT_EQ(Read(3), "w 1:0");
    EXPECT_EQ(History().Count(), snapshots + 1);
    EXPECT_EQ(Song().Cursor.StringNo, 6);
    History().Undo();
    EXPECT_EQ(Read(2), "w 6:24");
}

TEST_F(ToolsTest, AutomaticPlacementOnAPercussionTrackStillTakesAnUndoStep)
{
    Track().Percussion = true;
    Write(1, "w 6:24");
    PlaceCursor(1, 1, 6);
    const int snapshots = History().Count();
    Song().AutoFingerPlacement();
    EXPECT_EQ(Read(1), "w 6:24");
    EXPECT_EQ(History().Count(), snapshots + 1);
}

TEST_F(ToolsTest, AssistantLaunchersRecordWhatTheAssistantDid)
{
    EnsureTracks(2);
    Write(1, "w 1:3");
    Write(1, "w 1:3", 2);
    Commit();
    PlaceCursor(1, 1, 1);
    std::vector<int> kinds;
    dialogs.assistant = [&kinds](int kind, cPartition& song) {
        kinds.push_back(kind);
        TAssistantRows rows;
        rows[1].Checked = true;   // row 2: string 1 of a six-string track
        ApplyLetRingAssistant(*song.CursorTrack(), 1, 1, rows);
    };
    const int snapshots = History().Count();
    Song().OpenLetRingAssistant();
    Song().OpenPalmMuteAssistant();
    Song().OpenDynamicAssistant();
    EXPECT_EQ(kinds, (std::vector<int>{SA_LetRing, SA_PalmMute, SA_Dynamic}));
    EXPECT_EQ(History().Count(), snapshots + 3);
    ASSERT_TRUE(NoteAt(1, 1, 1).Effects);
    EXPECT_TRUE(NoteAt(1, 1, 1).Effects->LetRing);
    EXPECT_FALSE(NoteAt(1, 1, 1, 2).Effects);
    History().Undo();
    History().Undo();
    History().Undo();
    EXPECT_FALSE(NoteAt(1, 1, 1).Effects);
}

// --- speed trainer launcher ------------------------------------------------------------------------

namespace {

struct TrainerEngine : edittest::Recorder {
    bool kept = false;
    TSpeedTrainerValues keptValues;
    std::vector<TSpeedTrainerValues> started;
    int startBar = 0;
    bool SpeedTrainerValues(TSpeedTrainerValues& v) const override
    {
        v = keptValues;
        return kept;
    }
    void StartSpeedTrainer(cPartition& song, const TSpeedTrainerValues& v) override
    {
        started.push_back(v);
        startBar = song.Cursor.BarNo;
    }
};

} // namespace

TEST_F(ToolsTest, SpeedTrainerStartsFromTheDialogsValues)
{
    struct Case {
        bool kept;
        TSpeedTrainerValues engine;     // what the engine kept (step signed)
        TSpeedTrainerValues answered;   // the dialog's five fields
        int signedStep;
    };
    const Case cases[] = {
        {false, {}, {2, 3, 60, 120, 5}, 5},
        {true, {2, 3, 120, 80, -7}, {2, 3, 120, 80, 7}, -7},
        {true, {1, 3, 100, 100, 0}, {3, 3, 100, 100, 0}, 0},
    };
    for (const Case& c : cases) {
        TrainerEngine engine;
        MidiGuard midi(&engine);
        EnsureBars(3);
        PlaceCursor(1, 1, 2);
        engine.kept = c.kept;
        engine.keptValues = c.engine;
        dialogs.trainer = c.answered;
        const int snapshots = History().Count();
        Song().OpenSpeedTrainer();
        EXPECT_EQ(dialogs.trainerPreset, c.kept);
        if (c.kept) {
            EXPECT_EQ(dialogs.trainerShown.Step, std::abs(c.engine.Step)) << "the dialog shows the step's size";
        }
        ASSERT_EQ(engine.started.size(), 1u);
        EXPECT_EQ(engine.started[0].Step, c.signedStep);
        EXPECT_EQ(engine.started[0].StartTempo, c.answered.StartTempo);
        EXPECT_EQ(engine.startBar, c.answered.FirstBar);
        EXPECT_EQ(Song().Cursor.BeatNo, 1);
        EXPECT_EQ(Song().Cursor.StringNo, 2);
        EXPECT_EQ(History().Count(), snapshots) << "the trainer is no edit";
    }
}
