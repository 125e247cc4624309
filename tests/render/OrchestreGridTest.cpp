// The track-by-bar overview grid: its geometry, what it draws, its scroll ranges, the click
// that moves the cursor and the header's marker edit.
#include <QImage>
#include <gtest/gtest.h>
#include <vector>

#include "model/Globals.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "render/OrchestreGrid.h"
#include "render/cAffichage.h"
#include "tests/common/ServiceGuard.h"

namespace {

// The main window's grid area as plain numbers and images.
class FakeGridBox : public OrchestreGridBox {
public:
    int gridW = 200, gridH = 100, headerW = 200, headerH = 30;
    int vPos = 0, vMax = 0;
    bool vEnabled = false;
    int hPos = 0, hMax = 0, hLarge = 0;
    bool hEnabled = false;
    bool keepVisible = true;
    std::vector<QRect> gridShown, headerShown;
    // The marker dialog: answers OK with these values when `dialogOk`.
    bool dialogOk = false;
    int dialogBar = 0;
    bool dialogEditing = false;
    QString dialogNameIn;
    QString dialogName = QStringLiteral("Chorus");
    uint32_t dialogColour = 0x0000FF00;
    int dialogs = 0;

    int GridWidth() const override { return gridW; }
    int GridHeight() const override { return gridH; }
    int HeaderWidth() const override { return headerW; }
    int HeaderHeight() const override { return headerH; }
    void ShowGrid(const QImage&, const QRect& r) override { gridShown.push_back(r); }
    void ShowHeader(const QImage&, const QRect& r) override { headerShown.push_back(r); }
    int VerticalPosition() const override { return vPos; }
    void SetVerticalRange(int maximum, bool enabled) override
    {
        vMax = maximum;
        vEnabled = enabled;
        vPos = std::clamp(vPos, 0, std::max(0, vMax));
    }
    int HorizontalPosition() const override { return hPos; }
    int HorizontalMaximum() const override { return hMax; }
    void SetHorizontalPosition(int p) override { hPos = std::clamp(p, 0, std::max(0, hMax)); }
    void SetHorizontalRange(int maximum, int large, bool enabled) override
    {
        hMax = maximum;
        hLarge = large;
        hEnabled = enabled;
        hPos = std::clamp(hPos, 0, std::max(0, hMax));
    }
    bool KeepCurrentBarVisible() const override { return keepVisible; }
    QColor ButtonFace() const override { return QColor(200, 200, 200); }
    QColor ButtonShadow() const override { return QColor(100, 100, 100); }
    QColor ButtonHighlight() const override { return QColor(250, 250, 250); }
    QColor WindowText() const override { return QColor(0, 0, 0); }
    bool EditMarkerDialog(int bar, bool editing, QString& name, uint32_t& colour) override
    {
        ++dialogs;
        dialogBar = bar;
        dialogEditing = editing;
        dialogNameIn = name;
        if (!dialogOk)
            return false;
        name = dialogName;
        colour = dialogColour;
        return true;
    }
    QString DefaultMarkerName() const override { return QStringLiteral("Marker"); }
};

class FakeMidi : public NullMidiServices {
public:
    bool playing = false;
    QStringList calls;
    bool Playing() const override { return playing; }
    void SetPlaying(bool p) override
    {
        playing = p;
        calls << QStringLiteral("SetPlaying %1").arg(p);
    }
    void StopPlayback() override { calls << QStringLiteral("Stop"); }
    void StartPlayback(cPartition&) override { calls << QStringLiteral("Start"); }
    void BuildMarkerMenus() override { calls << QStringLiteral("Markers"); }
};

class FakeWindowServices : public NullMainWindowServices {
public:
    QStringList calls;
    void SetPlaybackTimers(bool a, bool b) override { calls << QStringLiteral("Timers %1 %2").arg(a).arg(b); }
    void ProcessPendingMessages() override { calls << QStringLiteral("Pending"); }
};

QRgb Rgb(uint32_t winColour)
{
    return qRgb(int(winColour & 0xFF), int((winColour >> 8) & 0xFF), int((winColour >> 16) & 0xFF)) & 0xFFFFFF;
}

// A song of 3 tracks by 8 bars; bar b of track t holds a note when (b + t) is even. The cursor
// on bar 1, track 1.
class OrchestreGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<cAffichage>();
        view->BackColor = 0x00FFFFFF;
        Build(3, 8);
    }
    void TearDown() override
    {
        grid.reset();
        UndoHistory.reset();
        CurrentSong.reset();
        view.reset();
    }

    void Build(int tracks, int bars)
    {
        CurrentSong = std::make_unique<cPartition>();
        cPartition& song = *CurrentSong;
        song.InitNewSong();
        for (int t = 1; t < tracks; ++t)
            song.InsertTrackAfter(song.LastTrack());
        for (int b = 1; b < bars; ++b)
            song.InsertBarAfter(song.LastBar());
        const uint32_t colours[] = {0x000000C0, 0x0000A000, 0x00C00000};
        for (int t = 1; t <= song.TrackCount; ++t) {
            song.TrackAt(t)->StringCount = 6;
            song.TrackAt(t)->Colour = colours[(t - 1) % 3];
        }
        for (int b = 1; b <= song.BarCount; ++b) {
            song.BarAt(b)->Numerator = 4;
            song.BarAt(b)->Denominator = 4;
            song.BarAt(b)->ComputeDuration();
            for (int t = 1; t <= song.TrackCount; ++t) {
                cMesurePiste& cell = *song.CellAt(b, t);
                ClearCell(cell);
                if ((b + t) % 2 == 0) {
                    cAccord& beat = *cell.FirstBeat;
                    beat.Status = BeatNormal;
                    beat.Note(1)->Type = NoteNormal;
                    beat.Note(1)->Fret = 3;
                }
            }
        }
        song.ResetCursor();
        grid = std::make_unique<cOrchestreGrid>(box, *view);
    }

    QRgb GridPixel(int x, int y) const { return view->TrackPanel.GridImage.pixel(x, y) & 0x00FFFFFF; }

    FakeGridBox box;
    std::unique_ptr<cAffichage> view;
    std::unique_ptr<cOrchestreGrid> grid;
};

} // namespace

TEST(OrchestreGridGeometry, PointsMapToTrackAndBar)
{
    struct Case {
        int x, y, v, h;
        int track, bar;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1},     {19, 19, 0, 0, 1, 1},   {20, 0, 0, 0, 1, 2},  {0, 20, 0, 0, 2, 1},
        {45, 25, 0, 0, 2, 3},   {45, 25, 1, 2, 3, 5},   {199, 99, 0, 0, 5, 10},
    };
    for (const Case& c : cases) {
        const OrchestreCellHit hit = OrchestreCellAt(c.x, c.y, c.v, c.h);
        EXPECT_EQ(hit.Track, c.track) << c.x << "," << c.y;
        EXPECT_EQ(hit.Bar, c.bar) << c.x << "," << c.y;
    }
}

TEST(OrchestreGridGeometry, HeaderDoubleClickFindsTheMarkerFlagsColumn)
{
    // A column's bar from 11 pixels left of its left edge to 8 pixels right of it.
    struct Case {
        int x, h, bar;
    };
    const Case cases[] = {{0, 0, 1}, {8, 0, 1}, {9, 0, 2}, {28, 0, 2}, {29, 0, 3}, {-11, 0, 1}, {8, 4, 5}, {9, 4, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(OrchestreHeaderBarAt(c.x, c.h), c.bar) << c.x << " +" << c.h;
}

TEST(OrchestreGridGeometry, ScaledColoursRoundHalvesToEvenAndStayInRange)
{
    EXPECT_EQ(ScaleGridColor(0x00646464, 1.2).rgb() & 0xFFFFFF, qRgb(120, 120, 120) & 0xFFFFFF);
    // 5 x 0.5 = 2.5 goes to 2, 7 x 0.5 = 3.5 goes to 4.
    EXPECT_EQ(ScaleGridColor(0x00070505, 0.5).rgb() & 0xFFFFFF, qRgb(2, 2, 4) & 0xFFFFFF);
    EXPECT_EQ(ScaleGridColor(0x00FFFFFF, 1.2).rgb() & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
    // A negative value counts by its magnitude; the top byte is dropped.
    EXPECT_EQ(ScaleGridColor(-0x00000010, 1.0).rgb() & 0xFFFFFF, qRgb(16, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(ScaleGridColor(int32_t(0x0A000020), 1.0).rgb() & 0xFFFFFF, qRgb(32, 0, 0) & 0xFFFFFF);
}

TEST_F(OrchestreGridTest, CellsTakeTheTrackColourWhereTheyHoldNotes)
{
    box.vPos = 0;
    grid->DrawOrchestreGrid(nullptr);
    // Track 2 (not the cursor's): bar 2 has notes, bar 3 does not.
    const int y2 = 20 + 2;
    EXPECT_EQ(GridPixel(20 + 9, y2 + 9), Rgb(0x0000A000));
    EXPECT_EQ(GridPixel(40 + 9, y2 + 9), Rgb(0x00FFFFFF));
    // The separators between columns and rows.
    EXPECT_EQ(GridPixel(20 + 18, y2 + 5), qRgb(100, 100, 100) & 0xFFFFFF);
    EXPECT_EQ(GridPixel(20 + 19, y2 + 5), qRgb(250, 250, 250) & 0xFFFFFF);
    EXPECT_EQ(GridPixel(5, y2 + 18), qRgb(100, 100, 100) & 0xFFFFFF);
    EXPECT_EQ(GridPixel(5, y2 + 19), qRgb(250, 250, 250) & 0xFFFFFF);
    // The top edge.
    EXPECT_EQ(GridPixel(5, 0), qRgb(100, 100, 100) & 0xFFFFFF);
    EXPECT_EQ(GridPixel(5, 1), qRgb(250, 250, 250) & 0xFFFFFF);
}

TEST_F(OrchestreGridTest, TheCursorRowIsShadedAndItsCellSunken)
{
    CurrentSong->SetCursorTrack(3);
    CurrentSong->SetCursorBar(3);
    CurrentSong->SetCursorBeat(1);
    grid->DrawOrchestreGrid(nullptr);
    const int y = 2 * 20 + 2;
    // Bar 2 of track 3 is empty: its line j is the background scaled by 1.2 - (j - 2) / 30.
    for (int j : {0, 2, 10, 18}) {
        const QRgb expected = ScaleGridColor(0x00FFFFFF, 1.2 - (j - 2) / 30.0).rgb() & 0xFFFFFF;
        EXPECT_EQ(GridPixel(20 + 9, y + j), expected) << "line " << j;
    }
    // Bar 1 of track 3 has notes: its track colour scaled the same way.
    EXPECT_EQ(GridPixel(9, y + 12), ScaleGridColor(0x00C00000, 1.2 - 10 / 30.0).rgb() & 0xFFFFFF);
    // The cursor's cell (bar 3): a black box from x + 4 to x + 13 with a sunken frame.
    const int x = 40;
    for (int i : {4, 8, 13})
        for (int j : {4, 9, 13})
            EXPECT_EQ(GridPixel(x + i, y + j), 0u) << i << "," << j;
    EXPECT_NE(GridPixel(x + 14 - 1, y + 14), 0u);
    EXPECT_EQ(GridPixel(x + 3, y + 8), qRgb(100, 100, 100) & 0xFFFFFF);
    EXPECT_EQ(GridPixel(x + 14, y + 8), qRgb(250, 250, 250) & 0xFFFFFF);
    // No other cell carries the box.
    EXPECT_NE(GridPixel(20 + 8, y + 8), 0u);
}

TEST_F(OrchestreGridTest, VerticalScrollRangeFollowsTracksAndRows)
{
    struct Case {
        int tracks, height;
        int maximum;
        bool enabled;
    };
    // Rows = height / 20 + 1.
    const Case cases[] = {{3, 100, 1, false}, {6, 100, 1, true}, {10, 100, 5, true}, {10, 40, 8, true}, {2, 40, 1, false}};
    for (const Case& c : cases) {
        Build(c.tracks, 4);
        box.gridH = c.height;
        grid->DrawOrchestreGrid(nullptr);
        EXPECT_EQ(box.vMax, c.maximum) << c.tracks << " tracks, height " << c.height;
        EXPECT_EQ(box.vEnabled, c.enabled) << c.tracks << " tracks, height " << c.height;
    }
}

TEST_F(OrchestreGridTest, HeaderSetsTheHorizontalRangeAndDrawsMarkers)
{
    box.headerW = 100;   // 6 columns
    auto marker = std::make_unique<cMarker>();
    marker->Bar = CurrentSong->BarAt(2);
    marker->Name = QStringLiteral("Verse");
    marker->Colour = 0x000000FF;
    CurrentSong->AddMarker(std::move(marker));
    grid->DrawOrchestreHeader();
    EXPECT_EQ(box.hMax, 8 - 6 + 1);
    EXPECT_EQ(box.hLarge, 5);
    EXPECT_TRUE(box.hEnabled);
    const QImage& header = view->TrackPanel.GridHeaderImage;
    // The flag of bar 2's marker: four vertical lines at x = 20 .. 23 in the marker's colour.
    EXPECT_EQ(header.pixel(20, 8) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(header.pixel(23, 8) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    EXPECT_NE(header.pixel(23, 6) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
    // Bar numbers in dark ink below.
    bool ink = false;
    for (int y = 14; y < 30 && !ink; ++y)
        for (int x = 0; x < 20 && !ink; ++x)
            ink = qGray(header.pixel(x, y)) < 100;
    EXPECT_TRUE(ink);

    // A song that fits has nothing to scroll.
    box.headerW = 400;
    grid->DrawOrchestreHeader();
    EXPECT_EQ(box.hMax, 0);
    EXPECT_FALSE(box.hEnabled);
}

TEST_F(OrchestreGridTest, KeepVisibleScrollsToTheCursorBarOnlyWhenTheButtonIsDown)
{
    Build(3, 40);
    box.gridW = 100;   // 5 whole columns
    box.headerW = 100;
    grid->DrawOrchestreHeader();
    ASSERT_EQ(box.hMax, 40 - 6 + 1);
    CurrentSong->SetCursorBar(12);
    grid->RefreshOrchestreGrid(nullptr, 0, true);
    EXPECT_EQ(box.hPos, 12 - 5);

    // Back left of the view: the cursor bar becomes the first column.
    CurrentSong->SetCursorBar(3);
    grid->RefreshOrchestreGrid(nullptr, 0, true);
    EXPECT_EQ(box.hPos, 2);

    // The button up, or no keep-visible request: no scrolling.
    box.keepVisible = false;
    CurrentSong->SetCursorBar(30);
    grid->RefreshOrchestreGrid(nullptr, 0, true);
    EXPECT_EQ(box.hPos, 2);
    box.keepVisible = true;
    grid->RefreshOrchestreGrid(nullptr, 0, false);
    EXPECT_EQ(box.hPos, 2);
}

TEST_F(OrchestreGridTest, RefreshShowsOneRowOrTheWholeGrid)
{
    box.gridShown.clear();
    grid->RefreshOrchestreGrid(CurrentSong->TrackAt(2), 2, false);
    ASSERT_EQ(box.gridShown.size(), 1u);
    EXPECT_EQ(box.gridShown[0], QRect(0, 2 * 20 - 19, 200, 20));
    grid->RefreshOrchestreGrid(nullptr, 0, false);
    EXPECT_EQ(box.gridShown.back(), QRect(0, 0, 200, 101));

    // Nothing without a size, nothing while the song is busy.
    box.gridShown.clear();
    box.gridW = 0;
    grid->RefreshOrchestreGrid(nullptr, 0, false);
    box.gridW = 200;
    CurrentSong->Busy = true;
    grid->RefreshOrchestreGrid(nullptr, 0, false);
    CurrentSong->Busy = false;
    EXPECT_TRUE(box.gridShown.empty());
}

TEST_F(OrchestreGridTest, AClickMovesTheCursorToTheCellUnderThePoint)
{
    CurrentSong->SetCursorString(4);
    grid->OrchestreGridClick(45, 25);
    EXPECT_EQ(CurrentSong->Cursor.TrackNo, 2);
    EXPECT_EQ(CurrentSong->Cursor.BarNo, 3);
    EXPECT_EQ(CurrentSong->Cursor.BeatNo, 1);
    EXPECT_EQ(CurrentSong->Cursor.StringNo, 4);
    EXPECT_EQ(CurrentSong->Cursor.Cell, CurrentSong->CellAt(3, 2));

    // With the grid scrolled by one row and two columns (the header gives the columns' range).
    box.headerW = 100;
    grid->DrawOrchestreHeader();
    box.vPos = 1;
    box.hPos = 2;
    grid->OrchestreGridClick(5, 5);
    EXPECT_EQ(CurrentSong->Cursor.TrackNo, 2);
    EXPECT_EQ(CurrentSong->Cursor.BarNo, 3);
    grid->OrchestreGridClick(25, 25);
    EXPECT_EQ(CurrentSong->Cursor.TrackNo, 3);
    EXPECT_EQ(CurrentSong->Cursor.BarNo, 4);

    // Outside the tracks or bars nothing moves.
    grid->OrchestreGridClick(5, 65);
    grid->OrchestreGridClick(150, 5);
    EXPECT_EQ(CurrentSong->Cursor.TrackNo, 3);
    EXPECT_EQ(CurrentSong->Cursor.BarNo, 4);
}

TEST_F(OrchestreGridTest, AClickDuringPlaybackStopsAndRestartsThere)
{
    FakeMidi midi;
    FakeWindowServices window;
    MidiGuard midiGuard(&midi);
    MainWindowGuard windowGuard(&window);
    midi.playing = true;
    grid->OrchestreGridClick(25, 5);
    EXPECT_EQ(window.calls, QStringList({QStringLiteral("Timers 0 0"), QStringLiteral("Pending")}));
    EXPECT_EQ(midi.calls, QStringList({QStringLiteral("SetPlaying 0"), QStringLiteral("Stop"), QStringLiteral("Start")}));
    EXPECT_EQ(CurrentSong->Cursor.BarNo, 2);

    // A click beside the tracks only restarts the playback.
    midi.calls.clear();
    midi.playing = true;
    grid->OrchestreGridClick(5, 95);
    EXPECT_EQ(midi.calls, QStringList({QStringLiteral("SetPlaying 0"), QStringLiteral("Stop"), QStringLiteral("Start")}));
    EXPECT_EQ(CurrentSong->Cursor.BarNo, 2);
}

TEST_F(OrchestreGridTest, HeaderDoubleClickAddsOrEditsTheMarkerUnderUndo)
{
    FakeMidi midi;
    MidiGuard midiGuard(&midi);
    UndoHistory = std::make_unique<cUndoRedo>();
    UndoHistory->PushSnapshot(true);

    // Below the marker row: nothing.
    grid->OrchestreStoreMouse(25, 14);
    grid->OrchestreEditMarker();
    EXPECT_EQ(box.dialogs, 0);

    // A new marker on bar 2, proposed as the next marker's default name in red.
    box.dialogOk = true;
    grid->OrchestreStoreMouse(25, 5);
    grid->OrchestreEditMarker();
    ASSERT_EQ(box.dialogs, 1);
    EXPECT_EQ(box.dialogBar, 2);
    EXPECT_FALSE(box.dialogEditing);
    EXPECT_EQ(box.dialogNameIn, QStringLiteral("Marker 1"));
    const cMarker* marker = CurrentSong->BarAt(2)->Marker;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Name, QStringLiteral("Chorus"));
    EXPECT_EQ(marker->Colour, 0x0000FF00u);
    EXPECT_EQ(CurrentSong->MarkerCount, 1);
    EXPECT_TRUE(CurrentSong->Modified);
    EXPECT_EQ(UndoHistory->Count(), 2);
    EXPECT_TRUE(midi.calls.contains(QStringLiteral("Markers")));

    // Editing it; a cancelled dialog changes nothing but still rebuilds the marker menus.
    box.dialogName = QStringLiteral("Bridge");
    grid->OrchestreEditMarker();
    EXPECT_TRUE(box.dialogEditing);
    EXPECT_EQ(box.dialogNameIn, QStringLiteral("Chorus"));
    EXPECT_EQ(CurrentSong->BarAt(2)->Marker->Name, QStringLiteral("Bridge"));
    EXPECT_EQ(CurrentSong->MarkerCount, 1);
    box.dialogOk = false;
    midi.calls.clear();
    grid->OrchestreEditMarker();
    EXPECT_EQ(CurrentSong->BarAt(2)->Marker->Name, QStringLiteral("Bridge"));
    EXPECT_EQ(midi.calls, QStringList({QStringLiteral("Markers")}));

    // Beyond the last bar: nothing.
    const int before = box.dialogs;
    grid->OrchestreStoreMouse(8 * 20 + 5, 5);
    grid->OrchestreEditMarker();
    EXPECT_EQ(box.dialogs, before);
}
