// Painting: which lines and blocks are drawn, where they are copied, the export image and
// linear mode.

#include "tests/render/LayoutFixture.h"

using namespace layouttest;

namespace {

// Twenty bars of four quarters at 800 x 600: four lines (bars 1-6, 7-12, 13-18, 19-20).
class PagePaint : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        QuarterBarsIn800x600(20);
        box.keepVisible = false;
        view->TrackChanged(song->FirstTrack);
        drawn.clear();
        box.log.clear();
    }

    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    }
};

TEST_F(PagePaint, ForcedPaintDrawsEveryVisibleLine)
{
    view->ForceRepaint = 1;
    view->Paint(false);
    // Lines at 0, 280 and 560 reach into the 600-pixel box; line 4 at 840 does not.
    EXPECT_EQ(BarsDrawn(), Range(1, 18));
    EXPECT_EQ(box.CopiedBlockTops(), (std::vector<int>{0, 280, 560}));
    EXPECT_EQ(view->ForceRepaint, 0);
    EXPECT_EQ(view->LineBitmap.width(), 801);
    EXPECT_EQ(view->LineBitmap.height(), 281);
    EXPECT_EQ(ScreenSettings.RowHeight, 280);
    // Each block: clear, the track's lines, then its bars.
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].Kind, "clear");
    EXPECT_EQ(drawn[1].Kind, "lines");
    EXPECT_EQ(drawn[1].Bar, 1);
    EXPECT_EQ(drawn[2].Kind, "bar");
    // Every flag is cleared, also on the line below the view.
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        EXPECT_EQ(b->Redraw, 0);
    // The score reaches below the box: nothing to clear there.
    for (const DrawCall& c : drawn)
        EXPECT_NE(c.Kind, "below");
}

TEST_F(PagePaint, EditingOneBarRepaintsOnlyItsLine)
{
    view->ForceRepaint = 1;
    view->Paint(false);
    drawn.clear();
    box.log.clear();

    PutCursor(14, 1);
    view->PendingBar = song->Cursor.Cell;
    SetBeats(*song->Cursor.Cell, {DurQuarter, DurQuarter, DurQuarter, DurEighth, DurEighth});
    view->BarChanged(song->Cursor.Cell);
    view->Paint(false);
    EXPECT_EQ(BarsDrawn(), Range(13, 18));
    EXPECT_EQ(box.CopiedBlockTops(), (std::vector<int>{560}));

    // Nothing changed since: nothing is drawn.
    drawn.clear();
    box.log.clear();
    view->Paint(false);
    EXPECT_TRUE(BarsDrawn().empty());
    EXPECT_TRUE(box.CopiedBlockTops().empty());
}

TEST_F(PagePaint, ScrolledPaintSkipsLinesAboveTheView)
{
    box.vMax = 3;
    box.vPos = 1;
    view->ForceRepaint = 1;
    view->Paint(false);
    // Line 1 lies at -280 (it ends at the box's top edge), lines 2-4 at 0, 280, 560.
    EXPECT_EQ(BarsDrawn(), Range(7, 20));
    EXPECT_EQ(box.CopiedBlockTops(), (std::vector<int>{0, 280, 560}));
    // The last line ends at 840 > 600: nothing below to clear.
    for (const DrawCall& c : drawn)
        EXPECT_NE(c.Kind, "below");
}

TEST_F(PagePaint, ShortScoreClearsTheBoxBelowItsLastLine)
{
    box.vMax = 3;
    box.vPos = 3;   // only line 4 is in view, at 0
    view->ForceRepaint = 1;
    view->Paint(false);
    EXPECT_EQ(BarsDrawn(), Range(19, 20));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().Kind, "below");
    EXPECT_EQ(drawn.back().Y, 281);
}

TEST_F(PagePaint, ExportDrawsTheWholeScoreIntoTheExportImage)
{
    box.exportOpen = true;
    box.height = 100;   // the box's height does not limit the export
    view->Paint(true);
    EXPECT_EQ(BarsDrawn(), Range(1, 20));
    // The paint box itself is left alone; the image grew by one bitmap height per block.
    EXPECT_TRUE(box.CopiedBlockTops().empty());
    EXPECT_EQ(box.exportImage.width(), 801);
    EXPECT_EQ(box.exportImage.height(), 4 * 281);
}

TEST_F(PagePaint, ExportWithoutItsWindowDrawsNothing)
{
    box.exportOpen = false;
    view->Paint(true);
    EXPECT_TRUE(BarsDrawn().empty());
    EXPECT_TRUE(box.exportImage.isNull());
}

TEST_F(PagePaint, MultitrackBlocksStackInEachLine)
{
    SetTrackCount(3);
    FillQuarters();
    song->TrackAt(1)->ShownInMultitrack = true;
    song->TrackAt(3)->ShownInMultitrack = true;
    view->MultiTrack = 1;
    view->CountVisibleTracks();
    view->TrackChanged(song->FirstTrack);
    drawn.clear();
    box.log.clear();
    box.height = 1000;
    view->ForceRepaint = 1;
    view->Paint(false);
    // Line 1: track 1 at 0, track 3 at 280; line 2 at 560 and 840 (and nothing further:
    // line 3 starts at 1120).
    EXPECT_EQ(box.CopiedBlockTops(), (std::vector<int>{0, 280, 560, 840}));
    std::vector<int> tracks;
    for (const DrawCall& c : drawn)
        if (c.Kind == "lines")
            tracks.push_back(c.Track);
    EXPECT_EQ(tracks, (std::vector<int>{1, 3, 1, 3}));
}

TEST_F(PagePaint, BusySongIsNotPainted)
{
    song->Busy = true;
    view->ForceRepaint = 1;
    view->Paint(false);
    song->Busy = false;
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(view->ForceRepaint, 1);
}

TEST_F(PagePaint, StatusBarIsUpdatedAtEveryPaint)
{
    struct Window : NullMainWindowServices {
        int statusUpdates = 0;
        void UpdateStatusBar() override { ++statusUpdates; }
    } window;
    MainWindowGuard guard(&window);
    view->Paint(false);
    view->Paint(false);
    EXPECT_EQ(window.statusUpdates, 2);
}

TEST_F(PagePaint, LinearPaintDrawsTheBarsInViewAtStretchOne)
{
    view->PageMode = 0;
    view->TrackChanged(song->FirstTrack);
    drawn.clear();
    box.log.clear();
    // Bar k > 1 starts at 148 + (k - 2) x 123. From h = 1000: bar 8 (886) is the first whose
    // beats reach the view, bar 16 (1870) the first beyond its right edge.
    box.hPos = 1000;
    for (cMesure* b = song->FirstBar; b; b = b->Next)
        b->Stretch = 0.5;
    view->Paint(false);
    EXPECT_EQ(BarsDrawn(), Range(8, 16));
    for (const DrawCall& c : drawn) {
        if (c.Kind == "bar") {
            EXPECT_EQ(c.Stretch, 1.0);
            EXPECT_EQ(c.Xo, -1000);
        }
    }
    EXPECT_EQ(drawn[1].Kind, "linesToEnd");
    EXPECT_EQ(drawn[1].Xo, -1000);
    EXPECT_EQ(box.CopiedBlockTops(), (std::vector<int>{0}));
    EXPECT_EQ(drawn.back().Kind, "below");
    EXPECT_EQ(drawn.back().Y, 281);
}

TEST_F(PagePaint, LinearPaintAtTheStartAndPastTheEnd)
{
    view->PageMode = 0;
    view->TrackChanged(song->FirstTrack);
    drawn.clear();
    view->Paint(false);
    EXPECT_EQ(BarsDrawn(), Range(1, 8));
    drawn.clear();
    box.hMax = 5000;
    box.hPos = 5000;   // beyond the last bar: the last bar alone
    view->Paint(false);
    EXPECT_EQ(BarsDrawn(), Range(20, 20));
}

} // namespace

// ------------------------------------------------------------------------------------------
// With the program's bar drawing into real pixels.

#include <QDir>

#include "render/BackingImage.h"
#include "settings/FontHolders.h"

namespace {

class ImagePaintBox : public FakePaintBox {
public:
    BackingImage image;
    ImagePaintBox(int w, int h) : image(Qt::magenta)
    {
        width = w;
        height = h;
        image.Resize(w, h);
        image.Clear();
    }
    std::unique_ptr<Canvas> OpenCanvas() override { return image.OpenCanvas(); }
};

class RealPaint : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ApplyConfigFonts();
        view->SetDrawing(MakeBarDrawing());
        view->SetPaintBox(&imageBox);
    }

    void Save(const QString& name) const
    {
        QDir().mkpath(QStringLiteral("artefacts"));
        imageBox.image.Image().save(QStringLiteral("artefacts/") + name);
    }

    ImagePaintBox imageBox{800, 700};
};

TEST_F(RealPaint, PageModeDrawsEveryLineAndClearsBelow)
{
    SetBarCount(8);
    FillQuarters();
    SetBeats(*song->CellAt(3, 1), {DurEighth, DurEighth, DurSixteenth, DurSixteenth, DurSixteenth,
                                   DurSixteenth, DurQuarter, DurQuarter});
    song->BarAt(5)->RepeatStart = true;
    PutCursor(2, 1, 2);
    view->TrackChanged(song->FirstTrack);
    view->ForceRepaint = 1;
    view->Paint(false);
    Save(QStringLiteral("layout-page.png"));

    const QImage& img = imageBox.image.Image();
    const QColor background = WinColorToQColor(ScreenSettings.ColBackG);
    const QColor lines = WinColorToQColor(ScreenSettings.ColLines);
    // Two lines of bars (1-6, 7-8): the string lines of both blocks are drawn.
    for (int top : {0, 280})
        for (int s = 0; s < 6; ++s)
            EXPECT_EQ(img.pixelColor(400, top + 70 + 10 * s), lines) << top << " string " << s + 1;
    // The staff of the first block.
    EXPECT_EQ(img.pixelColor(400, 210), lines);
    // Below the last block: the background colour, none of the untouched magenta.
    for (int y = 561; y < 700; y += 17)
        EXPECT_EQ(img.pixelColor(400, y), background) << y;
    // Nothing in the box is left unpainted.
    int untouched = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            untouched += img.pixelColor(x, y) == QColor(Qt::magenta) ? 1 : 0;
    EXPECT_EQ(untouched, 0);
    // The drawing stored where it put the beats, as the layout says.
    EXPECT_EQ(song->CellAt(1, 1)->Beat(1)->DrawnX, 63);
}

TEST_F(RealPaint, EditRepaintsOnlyTheChangedLine)
{
    SetBarCount(8);
    FillQuarters();
    PutCursor(8, 1);
    view->TrackChanged(song->FirstTrack);
    view->ForceRepaint = 1;
    view->Paint(false);
    // Paint over line 1 where no drawing would reach: it must survive an edit of line 2.
    {
        auto canvas = imageBox.image.OpenCanvas();
        canvas->SetPenColor(Qt::green);
        canvas->SetBrushColor(Qt::green);
        canvas->Rectangle(0, 0, 5, 5);
    }
    view->PendingBar = song->Cursor.Cell;
    SetBeats(*song->Cursor.Cell, {DurHalf, DurHalf});
    view->BarChanged(song->Cursor.Cell);
    view->Paint(false);
    EXPECT_EQ(imageBox.image.Image().pixelColor(2, 2), QColor(Qt::green));
    // A forced paint draws it again.
    view->ForceRepaint = 1;
    view->Paint(false);
    EXPECT_NE(imageBox.image.Image().pixelColor(2, 2), QColor(Qt::green));
}

TEST_F(RealPaint, LinearModeAndMultitrack)
{
    SetBarCount(12);
    SetTrackCount(2);
    FillQuarters();
    for (cPiste* t = song->FirstTrack; t; t = t->Next)
        t->ShownInMultitrack = true;
    view->MultiTrack = 1;
    view->CountVisibleTracks();
    view->PageMode = 0;
    PutCursor(1, 1);
    view->TrackChanged(song->FirstTrack);
    imageBox.hPos = 300;
    view->Paint(false);
    Save(QStringLiteral("layout-linear-multitrack.png"));
    const QImage& img = imageBox.image.Image();
    const QColor lines = WinColorToQColor(ScreenSettings.ColLines);
    // Two track blocks, each with its strings from the left edge (scrolled past the margin).
    for (int top : {0, 280})
        EXPECT_EQ(img.pixelColor(0, top + 70), lines) << top;
    EXPECT_EQ(img.pixelColor(400, 561 + 20), WinColorToQColor(ScreenSettings.ColBackG));
}

} // namespace
