// The Tools menu as a new user meets it: a riff with tied notes and chords, opened from the
// command line and transposed up a tone from the menu, seen on the screen and in the saved file
// (every note a tone higher, every tie still on its note); the let-ring assistant run on two
// strings.
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"

using namespace e2eeffects;

namespace {

// The fret of the normal note on a string in a dumped beat, -1 when the string holds none.
int FretOn(const QString& beat, int string)
{
    const QRegularExpression note(QStringLiteral("^\\s*s%1 normal fret (\\d+)").arg(string),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = note.match(beat);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// What each beat of the song's first track sounds: the pitches of its normal notes and the pitch
// each of its ties holds on (-1 for a tie whose string held no note in the beat before).
struct Sounding {
    std::vector<int> Notes;
    std::vector<int> Ties;
};

std::vector<Sounding> Listen(const QByteArray& file)
{
    cPartition song;
    song.InitNewSong();
    std::vector<TDiagramme> chords;
    std::vector<Sounding> out;
    if (ReadSongFileBytes(file, song, chords) != SongFileStatus::Ok)
        return out;
    const cPiste& track = *song.TrackAt(1);
    std::array<int, cAccord::MaxStrings + 1> held;
    held.fill(-1);
    for (const cMesurePiste* c = track.FirstCell; c; c = c->NextInTrack)
        for (const cAccord* b = c->FirstBeat; b; b = b->Next) {
            Sounding s;
            std::array<int, cAccord::MaxStrings + 1> now;
            now.fill(-1);
            for (int g = 1; b->Status == BeatNormal && g <= b->NoteCount; ++g) {
                const cNote& n = *b->Note(g);
                if (n.Type == NoteNormal) {
                    now[std::size_t(g)] = track.Tuning[std::size_t(g - 1)] + n.Fret;
                    s.Notes.push_back(now[std::size_t(g)]);
                } else if (n.Type == NoteTie) {
                    now[std::size_t(g)] = held[std::size_t(g)];
                    s.Ties.push_back(now[std::size_t(g)]);
                }
            }
            std::sort(s.Notes.begin(), s.Notes.end());
            std::sort(s.Ties.begin(), s.Ties.end());
            out.push_back(s);
            held = now;
        }
    return out;
}

// One guitar track, three 4/4 bars of quarter notes, as (string, fret) with a negative fret for
// a tie; an empty beat is a rest. Bar 1: E4 on string 3 (fret 9), tied into a beat that adds G4
// on string 1; then E minor at the seventh position, tied into the next beat. Bar 2: the chord
// held on over the bar line under a G4, a B3 (string 2 fret 0), a rest and a low G. Bar 3:
// string 2, frets 1..4.
QByteArray TiedRiff()
{
    cPartition song;
    ThreeBarSong(song, QStringLiteral("Tied riff"));
    const int tie = -1;
    FillQuarters(song, 1, {{{3, 9}}, {{3, tie}, {1, 3}}, {{3, 9}, {4, 9}, {5, 7}}, {{3, tie}, {4, tie}, {5, tie}}});
    FillQuarters(song, 2, {{{3, tie}, {4, tie}, {5, tie}, {1, 3}}, {{2, 0}}, {}, {{6, 3}}});
    FillQuarters(song, 3, {{{2, 1}}, {{2, 2}}, {{2, 3}}, {{2, 4}}});
    song.ResetCursor();
    return WriteSongFileBytes(song, 406, {});
}

bool LetRingOn(const QString& beat, int string)
{
    for (const QString& line : beat.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("s%1 ").arg(string)))
            return line.contains(QStringLiteral("letring"));
    return false;
}

} // namespace

TEST(E2EToolsMenu, TransposeATiedRiffUpATone)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QByteArray riff = TiedRiff();
    const QString main = StartWithSong(program, QByteArray(), riff);
    if (main.isEmpty())
        Screenshot(QStringLiteral("0-no-main-window"));
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QImage before = Screenshot(QStringLiteral("1-riff"));

    // Tools > Transpose..., two steps up the list from "0" to "+2", OK.
    SendKeys(main, {QStringLiteral("alt+l"), QStringLiteral("t")});
    const QString dialog = WaitForDrawnWindow(QStringLiteral("^Transpose$"), 10000);
    ASSERT_FALSE(dialog.isEmpty());
    SendKeys(dialog, {QStringLiteral("Up"), QStringLiteral("Up")});
    Screenshot(QStringLiteral("2-plus-two-chosen"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Transpose$"), 10000));

    // The score shows other frets.
    const QRect window = WindowGeometry(main);
    const QRect score(window.left() + 40, window.top() + 150, window.width() / 2, window.height() / 3);
    EXPECT_FALSE(WaitForScreenChange(before, score.intersected(before.rect()), 21).isNull());
    const QImage after = Screenshot(QStringLiteral("3-transposed"));
    EXPECT_GT(ChangedPixels(before, after, score.intersected(before.rect())), 20) << "the frets on the screen change";

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    ASSERT_FALSE(dump.isEmpty());
    // Every beat sounds its notes a tone higher, and every tie still holds the note it held.
    const std::vector<Sounding> was = Listen(riff);
    const std::vector<Sounding> is = Listen(program.ReadFile(kSongName));
    ASSERT_EQ(is.size(), was.size()) << dump.toStdString();
    int ties = 0;
    for (std::size_t i = 0; i < was.size(); ++i) {
        Sounding want = was[i];
        for (int& p : want.Notes)
            p += 2;
        for (int& p : want.Ties)
            p += 2;
        EXPECT_EQ(is[i].Notes, want.Notes) << "beat " << i + 1 << "\n" << dump.toStdString();
        EXPECT_EQ(is[i].Ties, want.Ties) << "beat " << i + 1 << "\n" << dump.toStdString();
        ties += int(is[i].Ties.size());
    }
    EXPECT_EQ(ties, 7);
    // The first E4, now F#4, sits where the G4 it is tied under (now A4) can be reached.
    EXPECT_EQ(FretOn(BeatOf(dump, 1, 1, 1), 2), 7) << BeatOf(dump, 1, 1, 1).toStdString();
    EXPECT_EQ(FretOn(BeatOf(dump, 1, 1, 2), 1), 5) << BeatOf(dump, 1, 1, 2).toStdString();
}

TEST(E2EToolsMenu, LetRingAssistantOnTwoStrings)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Tools > Let Ring Selector...: bars 1 to the end, strings 1 and 3 (rows 2 and 4 of a
    // six-string track), Yes on both.
    SendKeys(main, {QStringLiteral("alt+l"), QStringLiteral("l")});
    const QString dialog = WaitForDrawnWindow(QStringLiteral("^Let Ring Selector$"), 10000);
    ASSERT_FALSE(dialog.isEmpty());
    Screenshot(QStringLiteral("1-assistant"));
    // From the start field: the end field, then string 1's box; its Yes; string 2; string 3.
    SendKeys(dialog, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Tab"),
                      QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    Screenshot(QStringLiteral("2-two-strings-chosen"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Let Ring Selector$"), 10000));
    Screenshot(QStringLiteral("3-let-ring-on-the-score"));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = Dump(program.Path(kSongName));
    ASSERT_FALSE(dump.isEmpty());
    const QString chord = BeatOf(dump, 1, 1, 1);
    EXPECT_TRUE(LetRingOn(chord, 1)) << chord.toStdString();
    EXPECT_TRUE(LetRingOn(chord, 3)) << chord.toStdString();
    EXPECT_FALSE(LetRingOn(BeatOf(dump, 1, 1, 2), 2)) << "string 2 was not chosen";
    EXPECT_TRUE(LetRingOn(BeatOf(dump, 1, 1, 4), 1));
    EXPECT_FALSE(LetRingOn(BeatOf(dump, 3, 1, 1), 2));
}
