/*
 * Tests the song browser: which file names count as songs, how a folder is scanned and ordered by
 * column clicks, and how sizes and track kinds are shown as text. It also covers how the TFBrowser
 * window loads the selected file into CurrentSong, saves its state in the settings file and, while
 * listening, moves on to the next file. The fixture builds on AppFixture and makes a songs folder
 * under AppDir, then writes either real songs through SaveSongFile or raw bytes for files that are
 * not songs. The window tests first store that folder as the Browser/Directory setting, and the
 * browser opens and lists that folder. The listening test steps a playback engine through an
 * EngineRig and records when each song starts.
 */
#include "app/SongBrowser.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>

#include "../midi/EngineTestUtil.h"
#include "AppFixture.h"
#include "app/TFBrowser.h"
#include "model/SongFileIO.h"
#include "model/cInformations.h"
#include "platform/IniFile.h"
#include "settings/TextLookup.h"

using namespace enginetest;

namespace {

// Each test gets a songs folder inside AppDir and a new undo history; every helper below reads and
// writes only inside that folder.
class SongBrowserTest : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The undo history is replaced before each test, so no test sees undo steps left by
        // another.
        UndoHistory = std::make_unique<cUndoRedo>();
        QDir(AppDir).mkpath(QStringLiteral("songs"));
    }
    // The paths are joined by plain concatenation, so AppDir must already end with a separator.
    QString Songs() const { return AppDir + QStringLiteral("songs"); }
    QString SongPath(const QString& name) const { return Songs() + QLatin1Char('/') + name; }

    // Truncates any earlier file of the same name. The helper is used both for files that are not
    // songs and for a damaged song that the loader must refuse. ASSERT_TRUE inside a void helper
    // only returns from the helper, so the calling test goes on after a failed open.
    void PutBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile f(SongPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A song of `bars` bars with a quarter note on each beat, saved under name.
    void PutSong(const QString& name, const QString& title, int bars, int tempo = 240) const
    {
        // At tempo 240 a quarter lasts 0.25 s, so a bar of four quarters lasts one second; the
        // listening test's step counts depend on this.
        auto song = MakeSong(bars);
        song->Tempo = tempo;
        song->Informations->Title = title;
        song->Informations->Author = title + QStringLiteral(" author");
        // Bars are numbered from 1; each bar of track 1 gets four quarter beats, so the song is
        // loadable and has something to play.
        for (int b = 1; b <= bars; ++b)
            for (int i = 0; i < 4; ++i)
                Put(AddBeat(*song->CellAt(b, 1), DurQuarter), 1, 3 + i);
        // A failed save aborts only this helper, and the caller's own checks then fail on the
        // missing file.
        ASSERT_TRUE(SaveSongFile(*song, SongPath(name), 406, false));
    }

    // Reduces the lines to their file names, so a whole ordering can be compared in one
    // expectation.
    static QStringList Names(const std::vector<cLigneList>& lines)
    {
        QStringList names;
        for (const cLigneList& l : lines)
            names << l.FileName;
        return names;
    }
};

} // namespace

// Checks the name filter and the folder scan against each other. Every name is written as a
// one-byte file, and the scan must return exactly the accepted names in the default order.
TEST_F(SongBrowserTest, OnlySongFilesAreListedEachOnce)
{
    // The song files of every version the program opens, in any letter case; nothing else of
    // the program's own files (language ".lbl", presets ".lbp").
    const std::pair<const char*, bool> files[] = {
        {"one.lb4", true},      {"two.lbt", true},       {"THREE.LBT", true},   {"four.Lb4", true},
        {"old.lb3", true},      {"OLDER.LB3", true},     {"notes.txt", false},  {"English.lbl", false},
        {"guitar.lbp", false},  {"GUITAR.LBP", false},   {"lb4", false},        {"song.lb4.bak", false},
        {"song.lb", false},     {"song.lb33", false},
    };
    // Collects the accepted names in the order they are written; they are sorted
    // case-insensitively below to match the browser's default order.
    QStringList listed;
    for (const auto& [name, song] : files) {
        PutBytes(QLatin1String(name), "x");
        EXPECT_EQ(SongBrowser::IsSongFileName(QLatin1String(name)), song) << name;
        if (song)
            listed << QLatin1String(name);
    }
    // A directory whose name passes the filter must still be skipped, so the scan looks at files
    // only.
    QDir(Songs()).mkpath(QStringLiteral("folder.lb4"));   // a folder, not a file
    std::vector<cLigneList> lines = SongBrowser::ScanFolder(Songs());
    // A default SortOrder sorts names ascending without regard to case. For example, "old.lb3"
    // comes before "OLDER.LB3" because '.' sorts before 'e'.
    SongBrowser::SortOrder().Sort(lines);
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(Names(lines), listed);
    EXPECT_EQ(Names(lines), QStringList({"four.Lb4", "old.lb3", "OLDER.LB3", "one.lb4", "THREE.LBT", "two.lbt"}));
    // Each line keeps the folder it was found in, and Path() joins that folder and the name with a
    // slash. The size is the single byte PutBytes wrote.
    for (const cLigneList& l : lines) {
        EXPECT_EQ(l.Folder, Songs());
        EXPECT_EQ(l.Path(), SongPath(l.FileName));
        EXPECT_EQ(l.FileSize, 1);
    }
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(SongBrowser::ScanFolder(Songs() + QStringLiteral("/missing")).empty());
}

// SizeText divides by 1000 and rounds halves to even. 1500 and 2500 both give 2, 3500 gives 4, and
// 500 gives 0 while 501 gives 1.
TEST_F(SongBrowserTest, SizesInKoRoundHalvesToEven)
{
    const std::pair<qint64, const char*> cases[] = {
        {1500, "2 Ko"}, {2500, "2 Ko"}, {400, "0 Ko"}, {500, "0 Ko"}, {501, "1 Ko"},
        {1499, "1 Ko"}, {0, "0 Ko"},    {3500, "4 Ko"}, {1234567, "1235 Ko"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SongBrowser::SizeText(bytes), QLatin1String(text)) << bytes;
}

// ColumnClick only changes SortColumn and SortAscending, and Sort then applies them. The order
// starts on column 0 ascending, so the first click on column 0 makes it descending, and a click on
// a new column starts that column ascending.
TEST_F(SongBrowserTest, ColumnClicksSortAndReverse)
{
    // The times are offsets from one fixed instant, so the date order is that of the added
    // seconds: c at 10, b at 20, A at 30.
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1700000000);
    // The fields are given in order as file name, size, modification time and folder.
    std::vector<cLigneList> lines = {
        {QStringLiteral("b.lb4"), 300, t0.addSecs(20), QStringLiteral("/z")},
        {QStringLiteral("A.lbt"), 100, t0.addSecs(30), QStringLiteral("/Y")},
        {QStringLiteral("c.lb4"), 200, t0.addSecs(10), QStringLiteral("/x")},
    };
    SongBrowser::SortOrder order;
    struct Step {
        int column;
        int sortColumn;
        bool ascending;
        QStringList names;
    };
    // Column 1 sorts by size (A 100, c 200, b 300), column 2 by time, and column 3 by folder
    // without regard to case (/x, /Y, /z).
    const Step steps[] = {
        {0, 0, false, {"c.lb4", "b.lb4", "A.lbt"}},   // the name column again: descending
        {0, 0, true, {"A.lbt", "b.lb4", "c.lb4"}},
        {0, 0, false, {"c.lb4", "b.lb4", "A.lbt"}},
        {1, 1, true, {"A.lbt", "c.lb4", "b.lb4"}},    // another column: ascending
        {2, 2, true, {"c.lb4", "b.lb4", "A.lbt"}},
        {2, 2, false, {"A.lbt", "b.lb4", "c.lb4"}},
        {3, 3, true, {"c.lb4", "A.lbt", "b.lb4"}},    // folders without regard to case
    };
    for (const Step& s : steps) {
        order.ColumnClick(s.column);
        order.Sort(lines);
        EXPECT_EQ(order.SortColumn, s.sortColumn);
        EXPECT_EQ(order.SortAscending, s.ascending);
        EXPECT_EQ(Names(lines), s.names) << "after a click on column " << s.column;
    }
}

// FileInfoOf copies the title, author, instructions and bar count from a song and counts its
// tracks by kind. TrackKindsText joins the counts as guitars - basses - drums, here "2 - 2 - 1".
TEST_F(SongBrowserTest, FileDetailsCountTrackKinds)
{
    auto song = MakeSong(3, 5);
    // A 60-character title comes back cut to its first 50 characters.
    song->Informations->Title = QString(60, QLatin1Char('t'));
    song->Informations->Author = QStringLiteral("Someone");
    song->Informations->Instructions = QStringLiteral("Slowly");
    // Tracks 1 and 2 guitars (programs 24 and 40), 3 a bass (33), 4 drums, 5 a bass (43).
    const int programs[] = {24, 40, 33, 0, 43};
    // The loop walks the track list in order, so programs[k] belongs to track k + 1. The program
    // is set on the channel the track plays on, not on the track itself.
    int k = 0;
    for (cPiste* t = song->FirstTrack; t; t = t->Next, ++k)
        song->Canal(t->Port, t->Channel).Instrument = programs[k];
    // The percussion flag decides the kind: track 4 counts as drums whatever its program is.
    song->TrackAt(4)->Percussion = true;
    const TBrowserFileInfo info = SongBrowser::FileInfoOf(*song);
    EXPECT_EQ(info.Title, QString(50, QLatin1Char('t')));
    EXPECT_EQ(info.Author, QStringLiteral("Someone"));
    EXPECT_EQ(info.Note, QStringLiteral("Slowly"));
    EXPECT_EQ(info.Bars, 3);
    EXPECT_EQ(info.TrackKindsText(), QStringLiteral("2 - 2 - 1"));

    // Two guitars, a bass on program 33 and a drum track.
    auto four = MakeSong(1, 4);
    // Setting program 33 on channel 1/5 turns exactly one of the four tracks into a bass; with
    // track 4 as drums, the other two stay guitars.
    four->Canal(1, 5).Instrument = 33;
    four->TrackAt(4)->Percussion = true;
    EXPECT_EQ(SongBrowser::FileInfoOf(*four).TrackKindsText(), QStringLiteral("2 - 1 - 1"));
}

// NextIndex(current, count) gives the row after current. It gives -1 when current is the last row,
// is negative, or the list is empty: for example 2 of 3, -1 of 3 and 0 of 0 all give -1.
TEST_F(SongBrowserTest, NextFileWhenListening)
{
    const int cases[][3] = {{0, 3, 1}, {1, 3, 2}, {2, 3, -1}, {-1, 3, -1}, {0, 0, -1}, {0, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(SongBrowser::NextIndex(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
}

// Runs the real window on a folder holding two songs, a damaged song file and a text file.
// Selecting a row loads that file into CurrentSong and fills the detail fields. A load failure
// shows one error box and clears the details instead of leaving the previous file's details in
// place.
TEST_F(SongBrowserTest, TheWindowListsLoadsAndShowsDetailsAndADamagedFileAlone)
{
    PutSong(QStringLiteral("a.lb4"), QStringLiteral("Alpha"), 3);
    PutBytes(QStringLiteral("b.lb4"), QByteArray("damaged, not a song"));
    PutSong(QStringLiteral("c.lbt"), QStringLiteral("Gamma"), 5);
    PutBytes(QStringLiteral("d.txt"), "x");
    // The browser opens the folder stored under Browser/Directory, so this setting must be written
    // before the window is built.
    IniFile(SettingsFileName()).WriteString(QStringLiteral("Browser"), QStringLiteral("Directory"), Songs());

    TFBrowser browser;
    browser.show();
    // d.txt is left out, but the damaged b.lb4 is listed, because only the file name decides the
    // listing.
    ASSERT_EQ(browser.Lines().size(), 3u);
    EXPECT_EQ(browser.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(browser.ListView1->topLevelItem(0)->text(0), QStringLiteral("a.lb4"));
    EXPECT_TRUE(browser.ListView1->topLevelItem(0)->text(1).endsWith(QLatin1String(" Ko")));
    // Status panel 0 shows how many files are listed.
    EXPECT_EQ(browser.StatusText(0), QStringLiteral("3 file(s)"));
    EXPECT_EQ(browser.CurrentFolder(), Songs());
    // No row is selected yet, so every detail field is empty.
    EXPECT_TRUE(browser.DetailTexts().join(QString()).isEmpty());

    browser.SelectRow(0);
    // The detail fields are title, author, note, bars and track kinds. PutSong leaves the
    // instructions empty, and its single track counts as a guitar.
    EXPECT_EQ(browser.DetailTexts(), QStringList({"Alpha", "Alpha author", "", "3", "1 - 0 - 0"}));
    ASSERT_TRUE(CurrentSong);
    EXPECT_EQ(CurrentSong->Informations->Title, QStringLiteral("Alpha"));
    // boxes records message boxes instead of showing them; none has appeared so far.
    EXPECT_TRUE(boxes.Shown().empty());

    // The damaged file: its error, and the details of no other file.
    browser.SelectRow(1);
    // The damaged file produces exactly one box, and it has the error icon.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
    EXPECT_TRUE(browser.DetailTexts().join(QString()).isEmpty());
    // After a failed load, FileInfo is a default TBrowserFileInfo.
    EXPECT_EQ(browser.FileInfo(), TBrowserFileInfo());

    browser.SelectRow(2);
    // Shown() keeps every box so far, so a count that stays at one means the good file raised no
    // new box.
    EXPECT_EQ(boxes.Shown().size(), 1u) << "the next file loads without any error";
    EXPECT_EQ(browser.DetailTexts(), QStringList({"Gamma", "Gamma author", "", "5", "1 - 0 - 0"}));
    EXPECT_EQ(CurrentSong->Informations->Title, QStringLiteral("Gamma"));

    // Sorting by name twice: descending, the selection kept.
    browser.ColumnClick(0);
    EXPECT_EQ(browser.ListView1->topLevelItem(0)->text(0), QStringLiteral("c.lbt"));
    EXPECT_EQ(browser.SelectedRow(), 0);
    EXPECT_EQ(browser.DetailTexts()[0], QStringLiteral("Gamma"));
}

// Closing with the close button writes the window state to the settings file, and a second window
// reads it back.
TEST_F(SongBrowserTest, ClosingKeepsTheWindowStateForTheNextTime)
{
    PutSong(QStringLiteral("a.lb4"), QStringLiteral("Alpha"), 1);
    IniFile(SettingsFileName()).WriteString(QStringLiteral("Browser"), QStringLiteral("Directory"), Songs());
    {
        TFBrowser browser;
        browser.show();
        // Index 2 and width 77 are non-default values, chosen so that it is visible they were
        // saved.
        browser.JumpAfter->setCurrentIndex(2);
        browser.ListView1->setColumnWidth(1, 77);
        browser.setGeometry(40, 50, 600, 400);
        // The browser is destroyed at the end of this block; the settings checked below must
        // already be in the file by then.
        browser.BT_Fermer->click();
    }
    const IniFile ini(SettingsFileName());
    // The width of column index 1 is stored under the key WC2.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Browser"), QStringLiteral("WC2")), QStringLiteral("77"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Browser"), QStringLiteral("JumpAfter")), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Browser"), QStringLiteral("Directory")), Songs());
    // The position is stored as x, y, width and height, followed by a flag for the maximised
    // state, which is 0 here.
    const QString position = ini.ReadString(QStringLiteral("Window Position"), QStringLiteral("Browser"));
    EXPECT_TRUE(position.startsWith(QLatin1String("40,50,600,400,"))) << position.toStdString();
    EXPECT_TRUE(position.endsWith(QLatin1String("0")));

    // Stored as maximised: it opens maximised with the stored bounds.
    IniFile(SettingsFileName()).WriteString(QStringLiteral("Window Position"), QStringLiteral("Browser"),
                                            QStringLiteral("30,40,500,300,1"));
    TFBrowser again;
    // The maximised state is applied when the window is constructed, before show().
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
    again.show();
    // The restored jump setting is read back as the combo box index.
    EXPECT_EQ(again.JumpAfterIndex(), 2);
    EXPECT_EQ(again.ListView1->columnWidth(1), 77);
}

namespace {

// The main window as the engine sees it while the browser is shown.
struct BrowsingWindow : FakeMainWindow {
    // Both pointers are set after construction, and the overrides dereference them without a
    // check. They must point to live objects before the engine calls any of the overrides.
    TFBrowser* browserWindow = nullptr;
    cMidi* engine = nullptr;
    // The engine asks the main window how many bars to play before moving on and whether the file
    // list is shown; here the real browser answers.
    int BrowserJumpAfter() const override { return browserWindow->JumpAfterIndex(); }
    bool BrowserFileListVisible() const override { return browserWindow->FileListVisible(); }
    // When the engine moves on, the browser selects its next row. That row's file is loaded and,
    // with Ecouter checked, ClickPlay is called, as the recorded starts show.
    void BrowserSelectNextFile() override { browserWindow->SelectNextFile(); }
    // Stops the engine only if it is playing, so a second stop request does nothing.
    void ExecuteStop() override
    {
        if (engine->Playing())
            engine->StopPlayback();
    }
};

} // namespace

// Steps the engine in virtual time and records, through ClickPlay, which song starts at which
// step. It also checks that playback ends by itself after the last file.
TEST_F(SongBrowserTest, ListeningMovesFromFileToFileInVirtualTime)
{
    // Three songs of four bars, one second each at 240 a minute.
    PutSong(QStringLiteral("1.lb4"), QStringLiteral("One"), 4);
    PutSong(QStringLiteral("2.lb4"), QStringLiteral("Two"), 4);
    PutSong(QStringLiteral("3.lb4"), QStringLiteral("Three"), 4);
    IniFile(SettingsFileName()).WriteString(QStringLiteral("Browser"), QStringLiteral("Directory"), Songs());

    struct Case {
        const char* name;
        int jumpAfter;
        // Which song starts, at which 100 ms step (0: the click on the first file).
        std::vector<std::pair<QString, int>> starts;
    };
    // Each song has 4 bars of one second, which is 40 steps. Jump index 2 moves on after 2 bars,
    // at steps 20 and 40. Index 6 waits for the whole score, at steps 40 and 80. Index 0 never
    // jumps, so only One plays.
    const Case cases[] = {
        {"jump after 2 bars", 2, {{"One", 0}, {"Two", 20}, {"Three", 40}}},
        {"jump after the score", 6, {{"One", 0}, {"Two", 40}, {"Three", 80}}},
        {"no jump", 0, {{"One", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new rig, window and browser, so no playback state carries over between
        // cases.
        EngineRig rig;
        rig.engine->PortConfig[1].DeviceIndex = 0;
        BrowsingWindow window;
        window.browser = true;
        window.engine = rig.engine.get();
        // Installs the fake window for the engine for the rest of this case's scope.
        MainWindowGuard guard(&window);

        TFBrowser browser;
        window.browserWindow = &browser;
        int step = 0;
        std::vector<std::pair<QString, int>> starts;
        // The browser's playback hooks are replaced. A stop goes through the fake window, and each
        // start is logged with the current step before the engine plays the song that is now
        // current.
        browser.StopPlayback = [&] { window.ExecuteStop(); };
        browser.ClickPlay = [&] {
            starts.emplace_back(CurrentSong->Informations->Title, step);
            rig.engine->StartPlayback(*CurrentSong);
        };
        browser.show();
        ASSERT_EQ(browser.Lines().size(), 3u);
        // Set before Ecouter is checked and row 0 is selected; that selection starts the first
        // song at step 0.
        browser.JumpAfter->setCurrentIndex(c.jumpAfter);
        browser.Ecouter->setChecked(true);
        browser.SelectRow(0);
        // The cap of 200 steps is 20 s, far beyond the 12 s of three songs, so the test still ends
        // if playback never stops.
        while (rig.engine->Playing() && step < 200) {
            ++step;
            rig.Step();
        }
        EXPECT_FALSE(rig.engine->Playing()) << "at the last file playback simply ends";
        ASSERT_EQ(starts.size(), c.starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            EXPECT_EQ(starts[i].first, c.starts[i].first);
            // Starts may differ from the expected step by up to 2 steps, which is 200 ms.
            EXPECT_NEAR(starts[i].second, c.starts[i].second, 2) << starts[i].first.toStdString();
        }
        // The browser ends on the row of the last song that started.
        EXPECT_EQ(browser.SelectedRow(), int(c.starts.size()) - 1);
        // Unchecking Ecouter and dropping CurrentSong keeps the listening mode and the last loaded
        // song from reaching the next case.
        browser.Ecouter->setChecked(false);
        ReplaceCurrentSong(nullptr);
    }
}

// By default only the chosen folder is listed. The subfolder button scans it recursively and still
// filters by name, so notes.lbl stays out.
TEST_F(SongBrowserTest, ScanningSubfoldersListsTheirSongFilesToo)
{
    PutSong(QStringLiteral("top.lb4"), QStringLiteral("Top"), 1);
    QDir(Songs()).mkpath(QStringLiteral("inner/deeper"));
    PutSong(QStringLiteral("inner/mid.lbt"), QStringLiteral("Mid"), 1);
    PutSong(QStringLiteral("inner/deeper/low.lb4"), QStringLiteral("Low"), 1);
    PutBytes(QStringLiteral("inner/deeper/notes.lbl"), "x");
    IniFile(SettingsFileName()).WriteString(QStringLiteral("Browser"), QStringLiteral("Directory"), Songs());

    TFBrowser browser;
    browser.show();
    EXPECT_EQ(browser.Lines().size(), 1u) << "the folder alone";
    browser.BT_ScannerSousRep->click();
    ASSERT_EQ(browser.Lines().size(), 3u);
    QStringList found;
    for (const cLigneList& line : browser.Lines())
        found << line.Folder.mid(Songs().size()) + QLatin1Char('/') + line.FileName;
    found.sort();
    EXPECT_EQ(found, QStringList({"/inner/deeper/low.lb4", "/inner/mid.lbt", "/top.lb4"}));
    EXPECT_EQ(browser.StatusText(0), QStringLiteral("3 file(s)"));
    // Status panel 1 is empty after the scan.
    EXPECT_TRUE(browser.StatusText(1).isEmpty());
    EXPECT_TRUE(browser.FileListVisible()) << "shown again after the scan";
    EXPECT_EQ(browser.BT_ScannerSousRep->toolTip(), QStringLiteral("Scan Subdirectories"));
    // Sorted by folder: the subfolders' files in folder order.
    browser.ColumnClick(3);
    EXPECT_EQ(browser.ListView1->topLevelItem(0)->text(3), Songs());
    EXPECT_EQ(browser.ListView1->topLevelItem(2)->text(3), Songs() + QStringLiteral("/inner/deeper"));
}
