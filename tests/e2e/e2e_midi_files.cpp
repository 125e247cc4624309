// MIDI files as a new user meets them: File > Import > MIDI File opens the import window on a
// three-track file, its tracks are played and stopped, the quick import makes a new song of
// them (saved and read back with songtool; its grace notes of no length last their beats, not
// up to the next of their key), and File > Export > MIDI File writes the song out
// again as a file that is read back here. A song of the largest size is exported whole, and one
// whose repeats play past the longest play order says where its file stops.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

#include "model/SongFile.h"
#include "model/cPartition.h"
#include "platform/SmfFile.h"
#include "tests/e2e/e2e_keys_support.h"

using namespace e2ekeys;

namespace {

const QString kOpenDialog = QStringLiteral("^(Import a MIDI File|Open|Open File)$");
const QString kExportDialog = QStringLiteral("^(Export as a MIDI File|Save As|Save)$");

// Lead, Drums (channel 10) and Bass over four 3/4 bars at 100 a minute. The lead plays
// quarters, with a grace note of no length beside the second of bar 1 and the third of bar 2,
// its end written before its start and after it.
QByteArray ThreeTrackFile(int* notes)
{
    SmfWriter w(1, 480, 4);
    const char tempo[3] = {0x09, 0x27, char(0xC0)};   // 600,000 us
    const char meter[4] = {3, 2, 24, 8};
    w.WriteMeta(0, 0x51, QByteArray(tempo, 3), 0);
    w.WriteMeta(0, 0x58, QByteArray(meter, 4), 0);
    const char* names[] = {"Lead", "Drums", "Bass"};
    *notes = 0;
    for (int t = 1; t <= 3; ++t) {
        w.WriteMeta(t, 0x03, QByteArray(names[t - 1]), 0);
        const quint8 channel = t == 2 ? 9 : quint8(t - 1);
        const int step = t == 3 ? 1440 : 480;
        for (int k = 0; k < 4 * 1440 / step; ++k) {
            const int key = t == 1 ? 60 + 2 * (k % 6) : t == 2 ? (k % 3 ? 42 : 36) : 40 + (k % 2) * 5;
            const bool grace = t == 1 && (k == 1 || k == 5);
            if (grace && k == 1)
                w.WriteEvent(t, MidiOutEvent{0, quint8(0x80 | channel), 67, 0, 0});
            w.WriteEvent(t, MidiOutEvent{0, quint8(0x90 | channel), quint8(key), 100, 0});
            if (grace)
                w.WriteEvent(t, MidiOutEvent{0, quint8(0x90 | channel), 67, 90, 0});
            if (grace && k == 5)
                w.WriteEvent(t, MidiOutEvent{0, quint8(0x80 | channel), 67, 0, 0});
            w.WriteEvent(t, MidiOutEvent{quint32(step), quint8(0x80 | channel), quint8(key), 0, 0});
            *notes += grace ? 2 : 1;
        }
    }
    return w.Bytes();
}

// The ticks of the struck notes of a track in a song's dump, bar by bar.
std::vector<int> StruckNoteTicks(const QString& dump, int bars, int track)
{
    const QRegularExpression note(QStringLiteral("^s\\d+ normal .* ticks (\\d+)"));
    std::vector<int> out;
    for (int bar = 1; bar <= bars; ++bar)
        for (const QString& line : CellLines(dump, bar, track))
            if (const QRegularExpressionMatch m = note.match(line); m.hasMatch())
                out.push_back(m.captured(1).toInt());
    return out;
}

QString Run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The top-level window on the root that holds the window (itself, or its frame under a window
// manager), as a decimal id.
QString TopLevel(const QString& id)
{
    QString current = id;
    for (int depth = 0; depth < 8; ++depth) {
        const QString tree = Run(QStringLiteral("xwininfo"), {QStringLiteral("-int"), QStringLiteral("-tree"),
                                                              QStringLiteral("-id"), current});
        const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("Root window id: (\\d+)")).match(tree);
        const QRegularExpressionMatch parent = QRegularExpression(QStringLiteral("Parent window id: (\\d+)")).match(tree);
        if (!root.hasMatch() || !parent.hasMatch() || parent.captured(1) == root.captured(1))
            return current;
        current = parent.captured(1);
    }
    return current;
}

// True when the window has the keyboard focus and stands above the other one in the X
// server's stacking order (the root's children are listed from the top down).
bool ActiveAbove(const QString& id, const QString& other)
{
    if (Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}).trimmed() != id)
        return false;
    const QString children = Run(QStringLiteral("xwininfo"), {QStringLiteral("-int"), QStringLiteral("-root"),
                                                              QStringLiteral("-children")});
    QStringList order;
    const QRegularExpression line(QStringLiteral("^\\s+(\\d+) "));
    for (const QString& l : children.split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = line.match(l); m.hasMatch())
            order << m.captured(1);
    const qsizetype top = order.indexOf(TopLevel(id));
    const qsizetype below = order.indexOf(TopLevel(other));
    return top >= 0 && below >= 0 && top < below;
}

// Waits (at most ten seconds) for the window to be the active one above the other.
bool WaitActiveAbove(const QString& id, const QString& other)
{
    return WaitUntil([&] { return ActiveAbove(id, other); }, 10000);
}

// A window manager on the test's display (openbox, unless one already runs there): it keeps the
// import window on top of the main window, as the user's does. Ended with the test.
class WindowManager {
public:
    WindowManager()
    {
        if (!Managed()) {
            process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            process_.waitForStarted(5000);
        }
        WaitUntil([] { return Managed(); }, 10000);
    }
    ~WindowManager()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
    }
    static bool Managed()
    {
        return Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id"));
    }

private:
    QProcess process_;
};

// A key typed into the window that has the focus, without moving the focus first.
void PressKey(const QString& key)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

int NoteOns(const SmfFile& file)
{
    int n = 0;
    for (const SmfTrack& t : file.Tracks)
        for (const SmfChannelEvent& e : t.Events)
            n += (e.Status & 0xF0) == 0x90 && e.Data2 > 0;
    return n;
}

// The note-on ticks of a file, in time order.
std::vector<uint64_t> NoteOnTicks(const SmfFile& file)
{
    std::vector<uint64_t> ticks;
    for (const SmfTrack& t : file.Tracks)
        for (const SmfChannelEvent& e : t.Events)
            if ((e.Status & 0xF0) == 0x90 && e.Data2 > 0)
                ticks.push_back(e.Tick);
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

// The note-on ticks of a one-track song of MakeSongFile played `entries` bars: bar b of the
// order is bar (b - 1) mod bars + 1 of the song, whose odd bars hold four quarter notes.
std::vector<uint64_t> ExpectedTicks(int bars, int entries)
{
    std::vector<uint64_t> ticks;
    for (int k = 0; k < entries; ++k)
        if ((k % bars + 1) % 2 == 1)
            for (int q = 0; q < 4; ++q)
                ticks.push_back(uint64_t(k) * 1920 + uint64_t(q) * 480);
    return ticks;
}

} // namespace

TEST(E2EMidiFiles, ALongSongExportsWholeAndRepeatsPastTheLimitAreTold)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());   // repeats exported
    program.PutFile(QStringLiteral("long.lb4"), MakeSongFile(1, 1024));
    {
        // 750 bars played ten times: more than the longest play order of 4096 bars.
        cPartition song;
        song.InitNewSong();
        std::vector<TDiagramme> chords;
        ASSERT_EQ(ReadSongFileBytes(MakeSongFile(1, 750), song, chords), SongFileStatus::Ok);
        song.BarAt(750)->RepeatClose = 9;
        program.PutFile(QStringLiteral("repeats.lb4"), WriteSongFileBytes(song, 406, chords));
    }
    const QString main = StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - long\\.lb4"),
                                      {program.Path(QStringLiteral("long.lb4"))});
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // File > Export > MIDI File...: every one of the 1024 bars is written.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("m")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("long.mid")), kExportDialog)) << Titles();
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(program.Path(QStringLiteral("long.mid"))); }, 20000));
    SmfFile whole;
    ASSERT_EQ(ReadSmf(program.ReadFile(QStringLiteral("long.mid")), whole), SmfError::None);
    EXPECT_EQ(NoteOnTicks(whole), ExpectedTicks(1024, 1024));

    // The song whose repeats run past the limit: written up to there, and the user is told.
    SendKeys(main, {QStringLiteral("ctrl+o")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("repeats.lb4")), kOpenDialog)) << Titles();
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - repeats\\.lb4"), 20000).isEmpty()) << Titles();
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("m")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("repeats.mid")), kExportDialog)) << Titles();
    const QString box = WaitForWindow(QStringLiteral("^MIDI Export$"), 20000);
    ASSERT_FALSE(box.isEmpty()) << Titles();
    Screenshot(QStringLiteral("7-export-stops-at-the-longest-play-order"));
    SendKeys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^MIDI Export$"), 10000)) << Titles();
    SmfFile cut;
    ASSERT_EQ(ReadSmf(program.ReadFile(QStringLiteral("repeats.mid")), cut), SmfError::None);
    EXPECT_EQ(NoteOnTicks(cut), ExpectedTicks(750, 4096));

    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}

TEST(E2EMidiFiles, ImportPreviewQuickImportAndExport)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    int notes = 0;
    program.PutFile(QStringLiteral("band3.mid"), ThreeTrackFile(&notes));
    const WindowManager manager;
    ASSERT_TRUE(WindowManager::Managed()) << "no window manager (scripts/setup installs openbox)";
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // File > Import > MIDI File...: the import window lists the file's three tracks.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("i"), QStringLiteral("m")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("band3.mid")), kOpenDialog)) << Titles();
    const QString window = WaitForDrawnWindow(QStringLiteral("Import a MIDI File - .*band3\\.mid"), 10000);
    ASSERT_FALSE(window.isEmpty()) << Titles();
    const QImage listed = Screenshot(QStringLiteral("1-import-window"));

    // Play the checked tracks from the keyboard (the list has the focus; play is the third
    // button after it), then stop: the window shows each step (the focus moving on, the play
    // cursor), and neither brings an error.
    SendKeys(window, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    const QImage playing = WaitForScreenChange(listed, WindowGeometry(window), 20);
    EXPECT_FALSE(playing.isNull()) << "the import window did not change when play was pressed";
    Screenshot(QStringLiteral("2-preview-playing"));
    SendKeys(window, {QStringLiteral("Tab"), QStringLiteral("space")});
    EXPECT_FALSE(WaitForScreenChange(playing, WindowGeometry(window), 20).isNull());
    EXPECT_TRUE(FindWindows(QStringLiteral("^Error$")).isEmpty()) << Titles();

    // Every window the import window opens comes above it, although it stays on top of the
    // main window, and has the focus: the chooser behind "..." (the button after stop) ...
    SendKeys(window, {QStringLiteral("Tab"), QStringLiteral("space")});
    const QString chooser = WaitForWindow(kOpenDialog, 10000);
    ASSERT_FALSE(chooser.isEmpty()) << Titles();
    EXPECT_TRUE(WaitActiveAbove(chooser, window)) << Titles();
    Screenshot(QStringLiteral("2a-chooser-above-the-import-window"));
    SendKeys(chooser, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(kOpenDialog, 10000)) << Titles();
    // ... and step 2 (past the grids, the options, the quick import and step 1): the add-track
    // dialog, and after its OK the new track's dialog.
    QStringList tabs;
    for (int i = 0; i < 7; ++i)
        tabs << QStringLiteral("Tab");
    SendKeys(window, tabs << QStringLiteral("space"));
    const QString addTrack = WaitForWindow(QStringLiteral("Add a Track"), 10000);
    ASSERT_FALSE(addTrack.isEmpty()) << Titles();
    EXPECT_TRUE(WaitActiveAbove(addTrack, window)) << Titles();
    PressKey(QStringLiteral("Return"));   // where the focus is
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Add a Track"), 10000)) << Titles();
    const QString trackDialog = WaitForWindow(QStringLiteral("Properties of the track"), 10000);
    ASSERT_FALSE(trackDialog.isEmpty()) << Titles();
    EXPECT_TRUE(WaitActiveAbove(trackDialog, window)) << Titles();
    Screenshot(QStringLiteral("2b-track-dialog-above-the-import-window"));
    PressKey(QStringLiteral("Return"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Properties of the track"), 10000)) << Titles();

    // The quick import ("Import !") makes a new song of the three tracks, once the song with
    // the track just added is given up (its save question comes above the import window too).
    SendKeys(window, {QStringLiteral("alt+i")});
    const QString question = WaitForWindow(QStringLiteral("Confirmation"), 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    EXPECT_TRUE(WaitActiveAbove(question, window)) << Titles();
    PressKey(QStringLiteral("n"));
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Confirmation"), 10000)) << Titles();
    Screenshot(QStringLiteral("3-after-quick-import"));
    SendKeys(window, {QStringLiteral("alt+c")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Import a MIDI File"), 10000)) << Titles();
    Screenshot(QStringLiteral("4-tracks-in-the-score"));

    SendKeys(main, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("band3.lb4")))) << Titles();
    ASSERT_TRUE(WaitForFileWritten(program.Path(QStringLiteral("band3.lb4")), QDateTime(), 10000));
    const QString dump = Dump(program.Path(QStringLiteral("band3.lb4")));
    EXPECT_EQ(DumpCount(dump, "tracks"), 3) << dump.left(400).toStdString();
    EXPECT_EQ(DumpCount(dump, "bars"), 4);
    EXPECT_TRUE(dump.contains(QStringLiteral("song tempo 100 "))) << dump.left(400).toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("track 1 \"Lead\" strings 6 "))) << dump.left(3000).toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("track 2 \"Drums\" percussion ")));
    EXPECT_TRUE(dump.contains(QStringLiteral("track 3 \"Bass\" strings 4 tuning 43 38 33 28 ")));
    // The lead's grace notes last their beats: quarters, like every other note of it.
    EXPECT_EQ(StruckNoteTicks(dump, 4, 1), std::vector<int>(14, 480)) << dump.toStdString();

    // File > Export > MIDI File...: the song written out again holds every note.
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("m")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("again.mid")), kExportDialog)) << Titles();
    ASSERT_TRUE(WaitForFileWritten(program.Path(QStringLiteral("again.mid")), QDateTime(), 10000));
    SmfFile again;
    ASSERT_EQ(ReadSmf(program.ReadFile(QStringLiteral("again.mid")), again), SmfError::None);
    EXPECT_EQ(again.Format, 1);
    EXPECT_EQ(again.TrackCount(), 4);
    EXPECT_EQ(NoteOns(again), notes);
    Screenshot(QStringLiteral("5-exported"));

    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();

    // The new song saved with Ctrl+S is the first recent file at the next start: File > Open's
    // first entry opens it.
    const QString recent = program.Setting(QStringLiteral("Config"), QStringLiteral("MRUFiles1"));
    EXPECT_TRUE(recent.endsWith(QStringLiteral("band3.lb4"))) << recent.toStdString();
    const QString next = StartAndWait(program, Untitled());
    ASSERT_FALSE(next.isEmpty()) << program.Output(1).toStdString();
    SendKeys(next, {QStringLiteral("alt+f"), QStringLiteral("Down"), QStringLiteral("Right")});
    Screenshot(QStringLiteral("6-recent-files-after-a-restart"));
    SendKeys(next, {QStringLiteral("1")});
    EXPECT_FALSE(WaitForWindow(QStringLiteral("Lyrabellum 4\\.0 - band3\\.lb4"), 10000).isEmpty()) << Titles();
    ExitProgram(next);
    EXPECT_TRUE(program.WaitForExit(15000, 1)) << Titles();
}
