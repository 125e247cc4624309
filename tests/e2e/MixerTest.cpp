// The mixer as a user meets it while a song plays: beside the overview grid, a track muted and
// another soloed so that only the soloed one is heard, a volume slider dragged and its
// controller sent, another instrument chosen with the picker. What the program plays goes to
// its recording port (LB_MIDI_LOG), chosen for port 1 in the settings.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "midi/LB_Mix1Piste.h"
#include "midi/LB_MixCheckBox.h"
#include "midi/LB_MixTable.h"
#include "model/SongFile.h"
#include "model/cPartition.h"
#include "platform/MidiRecordingDevice.h"
#include "render/PainterCanvas.h"
#include "tests/e2e/E2EDriver.h"

namespace {

constexpr int kStart = 30000;

QByteArray Settings()
{
    return "[General]\r\nVersion=400\r\n[Config]\r\nPatcheLangue=English\r\nStartingMusic=3\r\n"
           "PremMidiSetup=0\r\nMidiOut1=Recording port\r\n";
}

// Three guitar tracks of `bars` bars, a quarter note on every beat of every track; track t plays
// on port 1, main channel 2t - 1, effects channel 2t, program 24.
QByteArray MixerSong(int bars)
{
    cPartition song;
    song.InitNewSong();
    for (int t = 1; t < 3; ++t)
        song.InsertTrackAfter(song.LastTrack());
    for (int b = 1; b < bars; ++b)
        song.InsertBarAfter(song.LastBar());
    int t = 0;
    for (cPiste* track = song.FirstTrack; track; track = track->Next) {
        ++t;
        if (t > 1)
            song.ResetTrack(track, false);
        track->Name = QStringLiteral("Guitar %1").arg(t);
        track->Port = 1;
        track->Channel = 2 * t - 1;
        track->EffectsChannel = 2 * t;
        song.Canal(1, 2 * t - 1) = {24, 13, 8, 0, 0, 0, 0, {}};
        song.Canal(1, 2 * t) = {24, 13, 8, 0, 0, 0, 0, {}};
    }
    for (int b = 1; b <= song.BarCount; ++b) {
        cMesure& bar = *song.BarAt(b);
        bar.Numerator = 4;
        bar.Denominator = 4;
        bar.ComputeDuration();
        for (int k = 1; k <= song.TrackCount; ++k) {
            cMesurePiste& cell = *song.CellAt(b, k);
            cell.DeleteAllBeats();
            cAccord* previous = nullptr;
            for (int q = 0; q < 4; ++q) {
                cAccord* beat = cell.InsertBeatAfter(previous);
                cell.ResetBeat(*beat, song.TrackAt(k)->StringCount);
                beat->Duration = DurQuarter;
                beat->Tuplet = 1;
                beat->ComputeTicks(false);
                beat->ApplyDurationToNotes();
                beat->Status = BeatNormal;
                cNote& n = *beat->Note(k);
                n.Type = NoteNormal;
                n.Fret = uint8_t(q + 1);
                n.Dynamic = 6;
                previous = beat;
            }
            cell.CheckDuration();
        }
    }
    song.ResetCursor();
    return WriteSongFileBytes(song, 406, {});
}

struct Played {
    int ms, status, d1, d2;
};

std::vector<Played> ReadLog(const QString& path)
{
    std::vector<Played> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> p = line.split(' ');
        if (p.size() == 4)
            out.push_back({p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt()});
    }
    return out;
}

// Channels (1-based) that started notes among the events from `from` on.
std::set<int> NoteChannels(const std::vector<Played>& log, std::size_t from)
{
    std::set<int> out;
    for (std::size_t i = from; i < log.size(); ++i)
        if ((log[i].status & 0xF0) == 0x90 && log[i].d2 > 0)
            out.insert((log[i].status & 0x0F) + 1);
    return out;
}

// The index just after the last event of the log with these bytes (0 when there is none).
std::size_t After(const std::vector<Played>& log, int status, int d1, int d2)
{
    for (std::size_t i = log.size(); i > 0; --i)
        if (log[i - 1].status == status && log[i - 1].d1 == d1 && log[i - 1].d2 == d2)
            return i;
    return 0;
}

// The number of notes started among the events from `from` on.
int NotesFrom(const std::vector<Played>& log, std::size_t from)
{
    int n = 0;
    for (std::size_t i = from; i < log.size(); ++i)
        n += (log[i].status & 0xF0) == 0x90 && log[i].d2 > 0;
    return n;
}

bool Contains(const std::vector<Played>& log, std::size_t from, int status, int d1, int d2)
{
    for (std::size_t i = from; i < log.size(); ++i)
        if (log[i].status == status && log[i].d1 == d1 && log[i].d2 == d2)
            return true;
    return false;
}

// The top-left corners of the unchecked mute boxes on the screen, top to bottom: one per row.
QList<QPoint> MuteBoxes(const QImage& screen, const QRect& area)
{
    QImage box(12, 12, QImage::Format_RGB32);
    {
        PainterCanvas c(&box);
        PaintMixCheckBox(c, mctMute, false, CurrentMixPalette());
    }
    QList<QPoint> out;
    const QImage s = screen.convertToFormat(QImage::Format_RGB32);
    for (int y = area.top(); y + 12 <= area.bottom(); ++y)
        for (int x = area.left(); x + 12 <= area.right(); ++x) {
            bool same = true;
            for (int j = 0; j < 12 && same; ++j)
                for (int i = 0; i < 12 && same; ++i)
                    same = s.pixel(x + i, y + j) == box.pixel(i, j);
            if (same)
                out << QPoint(x, y);
        }
    return out;
}

// One xdotool command; the X server hands the pointer's moves and buttons to the program in
// the order they are sent.
void Xdo(const QStringList& args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}

} // namespace

TEST(E2EMixer, MuteSoloVolumeAndInstrumentWhileTheSongPlays)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), Settings());
    program.PutFile(QStringLiteral("Mix.lb4"), MixerSong(60));
    const QString log = program.Path(QStringLiteral("played.txt"));
    qputenv(MidiLogVariable, log.toLocal8Bit());
    program.Start({program.Path(QStringLiteral("Mix.lb4"))});
    qunsetenv(MidiLogVariable);
    const QString title = QStringLiteral("Lyrabellum 4.0 - Mix.lb4");
    const QString main = WaitForWindow(QRegularExpression::escape(title), kStart);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000);

    // One row per track, found by its mute box in the lower half of the window.
    const QRect g = WindowGeometry(main);
    const QRect lower(g.x(), g.y() + g.height() / 2, g.width() / 2, g.height() / 2);
    QList<QPoint> mutes;
    WaitUntil([&] { return (mutes = MuteBoxes(GrabScreen(), lower)).size() == 3; }, 15000);
    Screenshot(QStringLiteral("1-mixer-beside-the-grid"));
    ASSERT_EQ(mutes.size(), 3) << "mixer rows found: " << mutes.size();
    EXPECT_EQ(mutes[1].y() - mutes[0].y(), 20);
    EXPECT_EQ(mutes[0].x(), mutes[2].x());

    // Where the other cells are, from the same layout the program uses.
    TLB_MixTable layout;
    layout.resize(574, 200);
    layout.SetNbPistes(3);
    layout.SetVisibleMix(MixBit(mNumPiste) | MixBit(mSoloMute) | MixBit(mNomPiste) | MixBit(mPort) |
                         MixBit(mChannel) | MixBit(mChannelE) | MixBit(mInstrument) | MixBit(mVolume) |
                         MixBit(mPan) | MixBit(mChorus) | MixBit(mReverb) | MixBit(mPhaser) | MixBit(mTremolo));
    layout.SetExtendedViewJauges(MixBit(jInstrument) | MixBit(jVolume) | MixBit(jPan));
    for (int t = 1; t <= 3; ++t) {
        TLB_MixTable_Values_UnePiste v;
        v.NomPiste = QStringLiteral("Guitar %1").arg(t);
        layout.SetMixValues(t, v, mNomPiste);
    }
    const TLB_Mix1Piste& row = *layout.Row(1);
    auto cellX = [&](TMixList c) { return mutes[0].x() + row.Cell(c)->x() - row.Cell(mMute)->x(); };

    // Playing: all three tracks are heard.
    SendKeys(main, {QStringLiteral("space")});
    ASSERT_TRUE(WaitUntil([&] { return NoteChannels(ReadLog(log), 0) == std::set<int>{1, 3, 5}; }, 15000))
        << "played: " << ReadLog(log).size() << " events\n" << program.Output().toStdString();

    // Mute track 1 and solo track 2: the other tracks' notes are cut when the buttons are
    // pressed, and from then on only track 2 is heard.
    ClickAt(mutes[0].x() + 5, mutes[0].y() + 5);
    ClickAt(cellX(mSolo) + 5, mutes[1].y() + 5);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<Played> now = ReadLog(log);
            return Contains(now, 0, 0xB0, 123, 0) && Contains(now, 0, 0xB4, 123, 0);
        },
        10000))
        << "the muted tracks' notes were not cut";
    std::vector<Played> played = ReadLog(log);
    const std::size_t settled = std::max(After(played, 0xB0, 123, 0), After(played, 0xB4, 123, 0));
    // A bar of track 2's quarter notes.
    EXPECT_TRUE(WaitUntil([&] { return NotesFrom(ReadLog(log), settled) >= 4; }, 15000));
    Screenshot(QStringLiteral("2-track-1-muted-track-2-soloed"));
    played = ReadLog(log);
    EXPECT_EQ(NoteChannels(played, settled), std::set<int>{3});

    // Drag track 2's volume from 13 (position 39) to the right end: controller 7 with 127 on
    // its main and effects channels.
    const int vx = cellX(mVolume);
    const int vy = mutes[1].y() - 4 + 8;
    std::size_t before = ReadLog(log).size();
    Xdo({QStringLiteral("mousemove"), QString::number(vx + 9 + 39), QString::number(vy)});
    Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int dx : {45, 50, 55, 60, 70})
        Xdo({QStringLiteral("mousemove"), QString::number(vx + 9 + dx), QString::number(vy)});
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(WaitUntil([&] { return Contains(ReadLog(log), before, 0xB2, 7, 127); }, 5000));
    EXPECT_TRUE(Contains(ReadLog(log), before, 0xB3, 7, 127));
    Screenshot(QStringLiteral("3-volume-dragged"));

    // Another instrument for track 2: the picker opens on its program (24), Down goes to 25 and
    // OK sends it at once.
    before = ReadLog(log).size();
    ClickAt(cellX(mInstrument) + 30, mutes[1].y() + 5);
    const QString picker = WaitForWindow(QStringLiteral("Instruments"), 10000);
    ASSERT_FALSE(picker.isEmpty());
    Screenshot(QStringLiteral("4-instrument-picker"));
    SendKeys(picker, {QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^Instruments$"), 5000));
    EXPECT_TRUE(WaitUntil([&] { return Contains(ReadLog(log), before, 0xC2, 25, 0); }, 5000));
    Screenshot(QStringLiteral("5-instrument-chosen"));

    SendKeys(main, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == title; }, 10000));

    // Stopped, the port cell opens the port menu; its last item runs the port setup, whose
    // test button plays on the recording port and whose Cancel changes nothing.
    const QImage stopped = WaitForStillScreen();
    ClickAt(cellX(mPort) + 10, mutes[2].y() + 5);
    EXPECT_FALSE(WaitForScreenChange(stopped, QRect(g.x(), mutes[2].y() - 300, g.width(), 600), 200).isNull())
        << "no port menu";
    Screenshot(QStringLiteral("6-port-menu"));
    Xdo({QStringLiteral("key"), QStringLiteral("Up")});
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    const QString setup = WaitForDrawnWindow(QStringLiteral("^MIDI Setup$"), 10000);
    ASSERT_FALSE(setup.isEmpty()) << "the port menu did not lead to the port setup";
    Screenshot(QStringLiteral("7-port-setup"));
    SendKeys(setup, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitForNoWindow(QStringLiteral("^MIDI Setup$"), 10000));
    program.Kill();
}
