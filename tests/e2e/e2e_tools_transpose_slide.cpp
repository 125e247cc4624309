// Tools > Transpose as a new user meets it on a riff with a legato slide: the slide and the note
// it slides to stay on one string, so the open chord after them keeps every note, on the screen,
// in the saved file and in the MIDI file made from it.
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "platform/SmfFile.h"
#include "tests/e2e/E2EDriver.h"
#include "tests/e2e/e2e_effects_support.h"
#include "tests/e2e/e2e_keys_support.h"

using namespace e2eeffects;
using e2ekeys::FillFileDialog;

namespace {

// Bar 1: string 2 at fret 12, then rests. Bar 2: string 2 at fret 8 sliding legato to fret 10,
// string 1 at fret 8, and an open G chord (its B on string 2). Bar 3: rests.
QByteArray SlideBeforeChord()
{
    cPartition song;
    ThreeBarSong(song, QStringLiteral("Slide before a chord"));
    FillQuarters(song, 1, {{{2, 12}}, {}, {}, {}});
    FillQuarters(song, 2, {{{2, 8}}, {{2, 10}}, {{1, 8}}, {{1, 3}, {2, 0}, {3, 0}, {4, 0}, {5, 2}, {6, 3}}});
    FillQuarters(song, 3, {{}, {}, {}, {}});
    song.CellAt(2, 1)->Beat(1)->Note(2)->EnsureEffects().Slide = SlideLegato;
    song.ResetCursor();
    return WriteSongFileBytes(song, 406, {});
}

// The string of the one normal note of a dumped beat and its fret; {-1, -1} when there is none.
std::pair<int, int> LoneNote(const QString& beat)
{
    const QRegularExpression note(QStringLiteral("^\\s*s(\\d) normal fret (\\d+)"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = note.match(beat);
    return m.hasMatch() ? std::pair{m.captured(1).toInt(), m.captured(2).toInt()} : std::pair{-1, -1};
}

} // namespace

TEST(E2EToolsMenu, TransposeKeepsALegatoSlideOnItsStringAndTheChordWhole)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    const QString main = StartWithSong(program, QByteArray(), SlideBeforeChord());
    if (main.isEmpty())
        Screenshot(QStringLiteral("0-no-main-window"));
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    const QImage before = Screenshot(QStringLiteral("1-slide-before-chord"));

    // Tools > Transpose..., three steps up the list from "0" to "+3", OK.
    SendKeys(main, {QStringLiteral("alt+l"), QStringLiteral("t")});
    const QString dialog = WaitForDrawnWindow(QStringLiteral("^Transpose$"), 10000);
    ASSERT_FALSE(dialog.isEmpty());
    SendKeys(dialog, {QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up")});
    Screenshot(QStringLiteral("2-plus-three-chosen"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Transpose$"), 10000));
    const QRect window = WindowGeometry(main);
    const QRect score(window.left() + 40, window.top() + 150, window.width() / 2, window.height() / 3);
    EXPECT_FALSE(WaitForScreenChange(before, score.intersected(before.rect()), 21).isNull());
    Screenshot(QStringLiteral("3-transposed"));

    ASSERT_TRUE(SaveAndWait(program, main));
    const QString dump = e2eeffects::Dump(program.Path(kSongName));
    ASSERT_FALSE(dump.isEmpty());
    // The slide's note and the note it slides to, three semitones up, on one string.
    const auto [slideString, slideFret] = LoneNote(BeatOf(dump, 2, 1, 1));
    const auto [toString, toFret] = LoneNote(BeatOf(dump, 2, 1, 2));
    EXPECT_EQ(slideString, toString) << dump.toStdString();
    EXPECT_EQ(toFret - slideFret, 2) << dump.toStdString();
    EXPECT_TRUE(BeatOf(dump, 2, 1, 1).contains(QStringLiteral("slide 2"))) << dump.toStdString();

    // File > Export > MIDI File..., effects rendered as in playback: the chord, a minor third up,
    // struck whole, its B (now 62) included, every note alike.
    const QString midi = program.Path(QStringLiteral("transposed.mid"));
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("m")});
    ASSERT_TRUE(FillFileDialog(midi, QStringLiteral("^(Export as a MIDI File|Save As|Save)$")));
    SmfFile file;
    ASSERT_TRUE(WaitUntil([&] { return ReadSmf(program.ReadFile(QStringLiteral("transposed.mid")), file) == SmfError::None; },
                          20000));
    std::vector<int> chord;
    std::vector<int> velocities;
    for (const SmfTrack& t : file.Tracks)
        for (const SmfChannelEvent& e : t.Events)
            if ((e.Status & 0xF0) == 0x90 && e.Data2 > 0 && e.Tick == 1920 + 3 * 480) {
                chord.push_back(e.Data1);
                velocities.push_back(e.Data2);
            }
    std::sort(chord.begin(), chord.end());
    EXPECT_EQ(chord, (std::vector<int>{46, 50, 53, 58, 62, 70})) << dump.toStdString();
    EXPECT_EQ(std::count(velocities.begin(), velocities.end(), velocities.empty() ? 0 : velocities.front()),
              std::ptrdiff_t(velocities.size()));
}
