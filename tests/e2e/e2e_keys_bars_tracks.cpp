// Bars and tracks edited as a new user would: copy, cut, clear and paste bar ranges across
// tracks through their dialogs (with the range and count checks), the clipboard file kept for
// the next run, a paste refused on tracks that do not fit, tracks added where chosen and as
// percussion, a track deleted, and the limit of 256 tracks. Checked in the saved files.
#include <QDateTime>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "model/SongFile.h"
#include "model/cPartition.h"
#include "tests/e2e/e2e_keys_support.h"

using namespace e2ekeys;

namespace {

const QString kError = QStringLiteral("Error");

QString Title(const QString& file)
{
    return QStringLiteral("Lyrabellum 4\\.0 - ") + QRegularExpression::escape(file);
}

// The fret of the first note on string 1 of a cell's first beat, -1 when there is none.
int Fret(const QString& dump, int bar, int track)
{
    const QStringList lines = CellLines(dump, bar, track);
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^s1 normal fret (\\d+) ")).match(line);
        if (m.hasMatch())
            return m.captured(1).toInt();
        if (line.startsWith(QStringLiteral("beat 2")))
            break;
    }
    return -1;
}

// Fills the bar-range dialog that has the focus: first bar, Tab, last bar.
void FillRange(const QString& dialog, int first, int last)
{
    SendKeys(dialog, {QStringLiteral("ctrl+a")});
    TypeText(QString::number(first));
    SendKeys(dialog, {QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    TypeText(QString::number(last));
}

// A one-bar song of 256 guitar tracks, all on channels 1 and 2.
QByteArray FullSong()
{
    cPartition song;
    song.InitNewSong();
    while (song.TrackCount < cPartition::MaxTracks) {
        cPiste* track = song.InsertTrackAfter(song.LastTrack());
        song.ResetTrack(track, false);
        track->Name = QStringLiteral("Guitar %1").arg(track->Number);
        track->Channel = 1;
        track->EffectsChannel = 2;
    }
    song.ResetCursor();
    return WriteSongFileBytes(song, 406, {});
}

QString SaveAndDump(const QString& window, const QString& path)
{
    const QDateTime before = AgeFile(path);
    SendKeys(window, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitForFileWritten(path, before, 10000)) << path.toStdString();
    return Dump(path);
}

// Types a fret on string 1 of bar b, track t (the cursor moved there with the keys).
void TypeFretAt(const QString& window, int bar, int track, int digit)
{
    QStringList keys{QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+shift+Up")};
    for (int t = 1; t < track; ++t)
        keys << QStringLiteral("ctrl+Down");
    for (int b = 1; b < bar; ++b)
        keys << QStringLiteral("ctrl+Right");
    keys << QString::number(digit);
    SendKeys(window, keys);
}

} // namespace

TEST(E2EKeysBarsTracks, CopyPasteCutAndClearBarsAcrossTracks)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("song.lb4"), MakeSongFile(2, 4));
    const QString song = program.Path(QStringLiteral("song.lb4"));
    const QString main = StartAndWait(program, Title(QStringLiteral("song.lb4")), {song});
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // A fret of its own in every cell: bar b, track t gets digit (b + 2 t) mod 10.
    for (int b = 1; b <= 4; ++b)
        for (int t = 1; t <= 2; ++t)
            TypeFretAt(main, b, t, (b + 2 * t) % 10);
    QString dump = SaveAndDump(main, song);
    for (int b = 1; b <= 4; ++b)
        for (int t = 1; t <= 2; ++t)
            ASSERT_EQ(Fret(dump, b, t), (b + 2 * t) % 10) << b << " " << t;

    // Copy bars 2..3 of all tracks; a range 3 to 2 is refused first.
    SendKeys(main, {QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+c")});
    QString dialog = WaitForWindow(QStringLiteral("Copy"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    FillRange(dialog, 3, 2);
    SendKeys(dialog, {QStringLiteral("Return")});
    QString error = WaitForWindow(kError, 10000);
    ASSERT_FALSE(error.isEmpty()) << Titles();
    Screenshot(QStringLiteral("1-range-refused"));
    SendKeys(error, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(kError, 10000));
    ASSERT_FALSE(WaitForWindow(QStringLiteral("Copy"), 3000).isEmpty()) << "the dialog stays open";
    FillRange(dialog, 2, 3);
    SendKeys(dialog, {QStringLiteral("alt+a")});   // All tracks
    Screenshot(QStringLiteral("2-copy-dialog"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Copy"), 10000));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(program.Path(QStringLiteral("tmp/clipboard.tmp"))); }, 5000));
    EXPECT_TRUE(DumpClipboard(program.Path(QStringLiteral("tmp/clipboard.tmp"))).contains(QStringLiteral("clipboard 2..3 / 1..2")))
        << DumpClipboard(program.Path(QStringLiteral("tmp/clipboard.tmp"))).left(600).toStdString();

    // Paste them twice at the end of the score; a count of 0 is refused first.
    SendKeys(main, {QStringLiteral("ctrl+v")});
    dialog = WaitForWindow(QStringLiteral("Paste"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    SendKeys(dialog, {QStringLiteral("alt+a"), QStringLiteral("alt+u"), QStringLiteral("ctrl+a")});
    TypeText(QStringLiteral("0"));
    SendKeys(dialog, {QStringLiteral("Return")});
    error = WaitForWindow(kError, 10000);
    ASSERT_FALSE(error.isEmpty()) << Titles();
    SendKeys(error, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(kError, 10000));
    SendKeys(dialog, {QStringLiteral("ctrl+a")});
    TypeText(QStringLiteral("2"));
    Screenshot(QStringLiteral("3-paste-dialog"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Paste"), 10000));
    dump = SaveAndDump(main, song);
    ASSERT_EQ(DumpCount(dump, "bars"), 8);
    for (int k = 0; k < 2; ++k)
        for (int t = 1; t <= 2; ++t) {
            EXPECT_EQ(Fret(dump, 5 + 2 * k, t), (2 + 2 * t) % 10) << k << " " << t;
            EXPECT_EQ(Fret(dump, 6 + 2 * k, t), (3 + 2 * t) % 10) << k << " " << t;
        }
    Screenshot(QStringLiteral("4-pasted-at-the-end"));

    // Cut bar 1 (all tracks): seven bars left, starting with the old bar 2.
    SendKeys(main, {QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+x")});
    dialog = WaitForWindow(QStringLiteral("Cut"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("5-cut-dialog"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Cut"), 10000));
    dump = SaveAndDump(main, song);
    ASSERT_EQ(DumpCount(dump, "bars"), 7);
    EXPECT_EQ(Fret(dump, 1, 1), 4);
    EXPECT_EQ(Fret(dump, 1, 2), 6);

    // Clear bar 1 of the current track only (Bar > Clear..., the ninth item), on track 1.
    SendKeys(main, {QStringLiteral("ctrl+shift+Up")});
    QStringList menu{QStringLiteral("alt+b")};
    for (int i = 0; i < 8; ++i)
        menu << QStringLiteral("Down");
    menu << QStringLiteral("Return");
    SendKeys(main, menu);
    dialog = WaitForWindow(QStringLiteral("Clear"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("6-clear-dialog"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Clear"), 10000));
    dump = SaveAndDump(main, song);
    EXPECT_EQ(DumpCount(dump, "bars"), 7);
    EXPECT_EQ(Fret(dump, 1, 1), -1);
    EXPECT_EQ(Fret(dump, 1, 2), 6);

    // Undo brings the cleared cell back.
    SendKeys(main, {QStringLiteral("ctrl+z")});
    dump = SaveAndDump(main, song);
    EXPECT_EQ(Fret(dump, 1, 1), 4);
    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}

TEST(E2EKeysBarsTracks, ClipboardKeptForTheNextRunAndRefusedOnOtherTracks)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("two.lb4"), MakeSongFile(2, 3));
    program.PutFile(QStringLiteral("one.lb4"), MakeSongFile(1, 2));
    const QString two = program.Path(QStringLiteral("two.lb4"));
    QString main = StartAndWait(program, Title(QStringLiteral("two.lb4")), {two});
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // Bars 1..2 of both tracks into the clipboard; the copy marks the song changed.
    SendKeys(main, {QStringLiteral("ctrl+c")});
    QString dialog = WaitForWindow(QStringLiteral("Copy"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    FillRange(dialog, 1, 2);
    SendKeys(dialog, {QStringLiteral("alt+a"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Copy"), 10000));
    ExitProgram(main);
    QString question = WaitForWindow(QStringLiteral("Confirmation"), 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    SendKeys(question, {QStringLiteral("alt+n")});
    ASSERT_TRUE(program.WaitForExit(15000));

    // The next run, on a song with one track: the two-track clipboard does not fit.
    const QString one = program.Path(QStringLiteral("one.lb4"));
    main = StartAndWait(program, Title(QStringLiteral("one.lb4")), {one});
    ASSERT_FALSE(main.isEmpty()) << program.Output(1).toStdString();
    SendKeys(main, {QStringLiteral("ctrl+v")});
    const QString error = WaitForWindow(QStringLiteral("Error"), 10000);
    ASSERT_FALSE(error.isEmpty()) << Titles();
    Screenshot(QStringLiteral("1-clipboard-does-not-fit"));
    SendKeys(error, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Error"), 10000));
    EXPECT_TRUE(FindWindows(QStringLiteral("Paste")).isEmpty());

    // With a second guitar track added (at the end), the same clipboard pastes at bar 1.
    SendKeys(main, {QStringLiteral("ctrl+shift+Insert")});
    dialog = WaitForWindow(QStringLiteral("Add a Track"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Add a Track"), 10000));
    // The new guitar's properties, taken as offered.
    dialog = WaitForWindow(QStringLiteral("Properties of the track"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Properties of the track"), 10000));
    SendKeys(main, {QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+v")});
    dialog = WaitForWindow(QStringLiteral("Paste"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("2-paste-from-the-last-run"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Paste"), 10000));
    const QString dump = SaveAndDump(main, one);
    const QString source = Dump(two);
    EXPECT_EQ(DumpCount(dump, "tracks"), 2);
    EXPECT_EQ(DumpCount(dump, "bars"), 2);
    for (int b = 1; b <= 2; ++b)
        for (int t = 1; t <= 2; ++t)
            EXPECT_EQ(CellLines(dump, b, t).mid(1), CellLines(source, b, t).mid(1)) << b << " " << t;
    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000, 1)) << Titles();
}

TEST(E2EKeysBarsTracks, TracksAddedWhereChosenDeletedAndLimited)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    const QString main = StartAndWait(program, Untitled());
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // A percussion track before the first track, named "Drums".
    SendKeys(main, {QStringLiteral("ctrl+shift+Insert")});
    QString dialog = WaitForWindow(QStringLiteral("Add a Track"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    // The group captions' accelerators put the focus on their checked item; the arrows check
    // the next one.
    SendKeys(dialog, {QStringLiteral("alt+t"), QStringLiteral("Down"), QStringLiteral("alt+p"), QStringLiteral("Up")});
    Screenshot(QStringLiteral("1-add-a-percussion-track-first"));
    SendKeys(dialog, {QStringLiteral("Return")});
    dialog = WaitForWindow(QStringLiteral("Properties of the track"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("2-percussion-track-properties"));
    FocusWindow(dialog);
    TypeText(QStringLiteral("Drums"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Properties of the track"), 10000));

    // An instrument track after the cursor's (the drums): between the two.
    SendKeys(main, {QStringLiteral("ctrl+shift+Insert")});
    dialog = WaitForWindow(QStringLiteral("Add a Track"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    SendKeys(dialog, {QStringLiteral("alt+p"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Add a Track"), 10000));
    // Its properties dialog offers the name and the first six-string tuning; OK takes them.
    dialog = WaitForWindow(QStringLiteral("Properties of the track"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    Screenshot(QStringLiteral("3-new-guitar-properties"));
    SendKeys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Properties of the track"), 10000));
    Screenshot(QStringLiteral("3-three-tracks"));
    SendKeys(main, {QStringLiteral("ctrl+s")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("tracks.lb4")))) << Titles();
    ASSERT_TRUE(WaitForFileWritten(program.Path(QStringLiteral("tracks.lb4")), QDateTime(), 10000));
    QString dump = Dump(program.Path(QStringLiteral("tracks.lb4")));
    EXPECT_EQ(DumpCount(dump, "tracks"), 3);
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral("\ntrack 1 \"Drums\" percussion strings 6 tuning 0 0 0 0 0 0 [-0-9]+ port 1 channel 10/10 frets 87 "))))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral("\ntrack 2 \"Track 3\" strings 6 tuning 64 59 55 50 45 40 -1 port 1 channel 3/4 "))))
        << dump.toStdString();
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral("\ntrack 3 \"Track 1\" "))));

    // Delete the new track (the cursor is on it) after the question.
    SendKeys(main, {QStringLiteral("ctrl+shift+Delete")});
    const QString question = WaitForWindow(QStringLiteral("Confirmation"), 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    Screenshot(QStringLiteral("4-delete-track-question"));
    SendKeys(question, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Confirmation"), 10000));
    dump = SaveAndDump(main, program.Path(QStringLiteral("tracks.lb4")));
    EXPECT_EQ(DumpCount(dump, "tracks"), 2);
    EXPECT_TRUE(dump.contains(QRegularExpression(QStringLiteral("\ntrack 2 \"Track 1\" "))));
    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}

TEST(E2EKeysBarsTracks, The257thTrackIsRefused)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.PutFile(QStringLiteral("full.lb4"), FullSong());
    const QString main = StartAndWait(program, Title(QStringLiteral("full.lb4")), {program.Path(QStringLiteral("full.lb4"))});
    if (main.isEmpty())
        Screenshot(QStringLiteral("0-start-failed"));
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString() << Titles();
    SendKeys(main, {QStringLiteral("ctrl+shift+Insert")});
    const QString error = WaitForWindow(QStringLiteral("Error"), 10000);
    ASSERT_FALSE(error.isEmpty()) << Titles();
    Screenshot(QStringLiteral("1-no-more-tracks"));
    EXPECT_TRUE(FindWindows(QStringLiteral("Add a Track")).isEmpty());
    SendKeys(error, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("Error"), 10000));
    ExitProgram(main);
    EXPECT_TRUE(program.WaitForExit(15000)) << Titles();
}
