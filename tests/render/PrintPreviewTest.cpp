// The print preview: zoom steps and limits in every mode, the page image size, page
// navigation, the window position kept in the settings file, key scrolling, the set-up
// button and printing from the preview.

#include "tests/render/PrintFixture.h"
#include "tests/render/PrintSample.h"

#include "platform/AppDir.h"
#include "platform/IniFile.h"
#include "render/PrintLaunchers.h"
#include "render/PrintPreview.h"
#include "render/TFPrintDialog.h"
#include "render/TFPrintPreview.h"
#include "settings/AppMessageBox.h"
#include "tests/common/CaseNames.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace printtest;

// ---------------------------------------------------------------------------------------------
// Zoom rules

struct ZoomCase {
    // One row: the zoom before a step, the zoom expected after one step in (in) and after one step
    // out (out), and a name for the row.
    const char* name;
    double zoom;
    double in;
    double out;
};

class PreviewZoomStepTest : public ::testing::TestWithParam<ZoomCase> {};

// The rows expect a step to multiply or divide by 1.3 and then clamp to 0.15..2.0. For example,
// 1.9 in gives 2.47, which becomes 2.0. 0.16 out gives about 0.123, which becomes 0.15. 5.0, above
// the top, gives 2.0 both ways (6.5 and about 3.85 both clamp). The 1e-12 tolerance means each
// result must match exactly up to rounding.
TEST_P(PreviewZoomStepTest, StepsStayWithinTheLimits)
{
    const ZoomCase& c = GetParam();
    EXPECT_NEAR(PreviewZoomIn(c.zoom), c.in, 1e-12) << c.name;
    EXPECT_NEAR(PreviewZoomOut(c.zoom), c.out, 1e-12) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewZoomStepTest,
                         ::testing::Values(ZoomCase{"one", 1.0, 1.3, 1.0 / 1.3},
                                           ZoomCase{"near the top", 1.9, 2.0, 1.9 / 1.3},
                                           ZoomCase{"top", 2.0, 2.0, 2.0 / 1.3},
                                           ZoomCase{"near the bottom", 0.16, 0.208, 0.15},
                                           ZoomCase{"bottom", 0.15, 0.195, 0.15},
                                           ZoomCase{"beyond", 5.0, 2.0, 2.0}),
                         RowNames());

// The viewport's client size in pixels, and the zoom expected from each fit mode for a 794 by 1123
// page: page width, full page and opening.
struct FitCase {
    const char* name;
    int clientWidth, clientHeight;
    double pageWidth, fullPage, opening;
};

class PreviewFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PreviewFitTest, FitModesStayWithinTheLimits)
{
    const FitCase& c = GetParam();
    // This is the A4 image size that PreviewPageSizePx gives for 210 by 297 mm in
    // ImageSizeKeepsThePageProportions below.
    const int pw = 794, ph = 1123;
    EXPECT_NEAR(PreviewPageWidthZoom(c.clientWidth, pw), c.pageWidth, 1e-9) << c.name;
    EXPECT_NEAR(PreviewFullPageZoom(c.clientWidth, c.clientHeight, pw, ph), c.fullPage, 1e-9)
        << c.name;
    EXPECT_NEAR(PreviewOpeningZoom(c.clientWidth, pw), c.opening, 1e-9) << c.name;
}

// In the ordinary row a client 814 wide fits a 794 page at 1.0. Full page is limited by the
// height, since 586/1123 is about 0.52, below the width fit. The opening zoom, 787/794, is a
// little smaller than page width. The tiny, negative and huge clients all fall outside the range,
// so every mode gives 0.15 or 2.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewFitTest,
    ::testing::Values(FitCase{"ordinary", 814, 600, 1.0, 586.0 / 1123, 787.0 / 794},
                      FitCase{"tiny", 30, 20, 0.15, 0.15, 0.15},
                      FitCase{"negative", 5, 5, 0.15, 0.15, 0.15},
                      FitCase{"huge", 4000, 4000, 2.0, 2.0, 2.0}),
    RowNames());

// NaN compares false with everything, so the clamp must handle it on purpose. A zero page width
// would divide by zero and must also end at the minimum.
TEST(PreviewZoom, NotANumberGivesTheMinimum)
{
    EXPECT_EQ(PreviewClampZoom(std::numeric_limits<double>::quiet_NaN()), PreviewZoomMin);
    EXPECT_EQ(PreviewPageWidthZoom(800, 0), PreviewZoomMin);
}

// Portrait and landscape only swap the two sides. The zoomed size is rounded, so 1123 times 0.5,
// which is 561.5, gives 562.
TEST(PreviewPage, ImageSizeKeepsThePageProportions)
{
    EXPECT_EQ(PreviewPageSizePx(QSizeF(210, 297)), QSize(794, 1123));
    EXPECT_EQ(PreviewPageSizePx(QSizeF(297, 210)), QSize(1123, 794));
    EXPECT_EQ(PreviewImageSize(QSize(794, 1123), 0.5), QSize(397, 562));
    EXPECT_EQ(PreviewImageSize(QSize(794, 1123), 2.0), QSize(1588, 2246));
}

// ---------------------------------------------------------------------------------------------
// Window position

struct PlacementCase {
    // value is the stored text "x,y,width,height,maximised". ok says whether it parses, and
    // placement is what it should parse to. The rows accept a negative x and reject fewer than
    // five fields, a letter in a number and a zero width.
    const char* value;
    bool ok;
    PreviewWindowPlacement placement;
};

class PreviewPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// For every row that parses, formatting the parsed placement must give back the very same text, so
// a saved position reads back unchanged.
TEST_P(PreviewPlacementTest, Parse)
{
    const PlacementCase& c = GetParam();
    PreviewWindowPlacement p;
    EXPECT_EQ(ParsePreviewPlacement(QString::fromLatin1(c.value), p), c.ok) << c.value;
    if (c.ok) {
        EXPECT_EQ(p, c.placement) << c.value;
        EXPECT_EQ(FormatPreviewPlacement(p), QString::fromLatin1(c.value));
    }
}

// An empty value would make an empty test name, so that row is named "empty" instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewPlacementTest,
    ::testing::Values(PlacementCase{"10,20,700,500,1", true, {10, 20, 700, 500, true}},
                      PlacementCase{"-4,0,640,480,0", true, {-4, 0, 640, 480, false}},
                      PlacementCase{"", false, {}}, PlacementCase{"10,20,700", false, {}},
                      PlacementCase{"a,20,700,500,1", false, {}},
                      PlacementCase{"10,20,0,500,0", false, {}}),
    [](const auto& row) { return CaseName(row.index, *row.param.value ? row.param.value : "empty"); });

namespace {

// Sends the application directory to a temporary folder with a data subfolder, so the settings
// file written by the preview stays out of the real one. Sends the printer in use to an A4
// portrait PDF file in that folder. The printer's format, file and page layout are saved first and
// put back in TearDown, so a test that turns the page or changes the file leaves the next test
// unaffected.
class PreviewWindowTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        savedAppDir_ = AppDir;
        AppDir = dir_.path() + QLatin1Char('/');
        QDir(dir_.path()).mkpath(QStringLiteral("data"));
        QPrinter& printer = PrinterInUse();
        savedFormat_ = printer.outputFormat();
        savedFile_ = printer.outputFileName();
        savedLayout_ = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir_.path() + QStringLiteral("/preview.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        // A fresh configuration each test, so flags such as PrintPreviewOpen and PreferencesOpen
        // start from their defaults.
        Config = std::make_unique<cConfig>();
        SampleSongBuilder(*song).Build(40);
        PrintSettings.IsPreview = 1;
        PreparePrintMetrics();
    }

    void TearDown() override
    {
        // A test may install a print dialog handler. It is cleared here so the next test does not
        // answer dialogs with it.
        SetPrintDialogHandler(nullptr);
        QPrinter& printer = PrinterInUse();
        printer.setOutputFormat(savedFormat_);
        printer.setOutputFileName(savedFile_);
        printer.setPageLayout(savedLayout_);
        AppDir = savedAppDir_;
        PrintTest::TearDown();
    }

    QTemporaryDir dir_;

private:
    QString savedAppDir_;
    QPrinter::OutputFormat savedFormat_ = QPrinter::NativeFormat;
    QString savedFile_;
    QPageLayout savedLayout_;
};

// Stands in for the main window. It counts how often the preferences' print tab is opened and
// answers with preferencesResult, where true means settings were changed. It also keeps the last
// help context asked for.
struct RecordingMainWindow : NullMainWindowServices {
    int preferencesOpened = 0;
    bool preferencesResult = false;
    int help = 0;
    bool OpenPreferencesPrintTab() override
    {
        ++preferencesOpened;
        return preferencesResult;
    }
    void ShowHelpTopic(int context) override { help = context; }
};

} // namespace

TEST_F(PreviewWindowTest, FirstPreviewOpensAtPageWidthLaterOnesAtTheLastZoom)
{
    // With a fit pending, the first window ignores the 1.7 and opens at the opening zoom for its
    // own viewport width, then clears the flag.
    PrintSettings.PreviewFitPending = true;
    PrintSettings.Zoom = 1.7;
    {
        // The block ends the first window before the second is made. Config->PrintPreviewOpen is
        // expected true while it is open and false after it closes.
        TFApercuAvImp preview;
        preview.show();
        const int client = preview.ScrollBox1->viewport()->width();
        EXPECT_NEAR(PrintSettings.Zoom, PreviewOpeningZoom(client, preview.PageWidthPx), 1e-12);
        EXPECT_FALSE(PrintSettings.PreviewFitPending);
        EXPECT_EQ(preview.PageImage().size(),
                  PreviewImageSize(QSize(preview.PageWidthPx, preview.PageHeightPx), PrintSettings.Zoom));
        EXPECT_EQ(preview.Image->size(), preview.PageImage().size());
        EXPECT_TRUE(Config->PrintPreviewOpen);
        // This stands for a zoom the user chose. The fit is no longer pending, so the next window
        // must keep 0.8.
        PrintSettings.Zoom = 0.8;
        preview.BT_OK->click();
    }
    EXPECT_FALSE(Config->PrintPreviewOpen);
    TFApercuAvImp again;
    again.show();
    EXPECT_NEAR(PrintSettings.Zoom, 0.8, 1e-12);
}

TEST_F(PreviewWindowTest, ZoomButtonsStopAtTheLimits)
{
    TFApercuAvImp preview;
    // Zoom is set before show, so the window opens at 1.9. One step in gives 2.47, clamped to 2.0,
    // and the page image is then the page width times 2, rounded.
    PrintSettings.Zoom = 1.9;
    preview.show();
    preview.BT_ZoomIn->click();
    EXPECT_DOUBLE_EQ(PrintSettings.Zoom, 2.0);
    EXPECT_EQ(preview.PageImage().width(), int(std::nearbyint(preview.PageWidthPx * 2.0)));
    preview.BT_ZoomIn->click();
    EXPECT_DOUBLE_EQ(PrintSettings.Zoom, 2.0);

    PrintSettings.Zoom = 0.16;
    preview.BT_ZoomOut->click();
    EXPECT_DOUBLE_EQ(PrintSettings.Zoom, 0.15);
    preview.BT_ZoomOut->click();
    EXPECT_DOUBLE_EQ(PrintSettings.Zoom, 0.15);

    // Fit modes in a window too small for any sensible zoom stay at the limit.
    preview.resize(120, 90);
    // Lets the resize take effect before the fit buttons measure the viewport.
    QApplication::processEvents();
    preview.BT_PageWidth->click();
    EXPECT_GE(PrintSettings.Zoom, PreviewZoomMin);
    preview.BT_FullScreen->click();
    EXPECT_GE(PrintSettings.Zoom, PreviewZoomMin);
    EXPECT_LE(PrintSettings.Zoom, PreviewZoomMax);
}

TEST_F(PreviewWindowTest, PageNavigationStopsAtTheLastPage)
{
    // Renders page 1 into a small probe image only to get the page count it returns, which the
    // window's LastPage must match.
    const int pages = [] {
        QImage probe(10, 10, QImage::Format_RGB32);
        return RenderPreviewPage(probe, PrinterPageMm(PrinterInUse()), 1);
    }();
    ASSERT_GE(pages, 3);
    TFApercuAvImp preview;
    preview.show();
    EXPECT_EQ(preview.Pages.CurrentPage, 1);
    EXPECT_EQ(preview.Pages.LastPage, pages);
    // Previous on page 1 stays on page 1. Then next is clicked two more times than there are
    // pages, and it must stop at the last page.
    preview.BT_PagePrec->click();
    EXPECT_EQ(preview.Pages.CurrentPage, 1);
    for (int i = 0; i < pages + 2; ++i)
        preview.BT_Page_Suiv->click();
    EXPECT_EQ(preview.Pages.CurrentPage, pages);
    EXPECT_EQ(preview.Lib_Page->text(), QString::number(pages));
    preview.BT_PagePrec->click();
    EXPECT_EQ(preview.Pages.CurrentPage, pages - 1);

    // A page asked for beyond the end shows the last page and says which.
    preview.Pages.CurrentPage = pages + 5;
    // A current page set out of range by hand is pulled back to the last page on the next render,
    // and the page label follows.
    preview.RenderPreviewPage();
    EXPECT_EQ(preview.Pages.CurrentPage, pages);
    EXPECT_EQ(preview.Lib_Page->text(), QString::number(pages));
}

TEST_F(PreviewWindowTest, LandscapePrinterTurnsThePage)
{
    // The orientation is set before the window is built, because the window takes its page size
    // from the printer. TearDown restores the layout.
    PrinterInUse().setPageOrientation(QPageLayout::Landscape);
    TFApercuAvImp preview;
    preview.show();
    EXPECT_GT(preview.PageWidthPx, preview.PageHeightPx);
    EXPECT_GT(preview.PageImage().width(), preview.PageImage().height());
    const QSizeF mm = PrinterPageMm(PrinterInUse());
    EXPECT_EQ(QSize(preview.PageWidthPx, preview.PageHeightPx), PreviewPageSizePx(mm));
}

TEST_F(PreviewWindowTest, WindowPositionIsSavedAndRestored)
{
    {
        TFApercuAvImp preview;
        EXPECT_EQ(preview.size(), QSize(620, 460));   // no stored position: designed size
        preview.show();
        preview.move(30, 40);
        preview.resize(700, 520);
        preview.BT_OK->click();
    }
    // The closed window wrote its placement to the settings file in the temporary folder, under
    // Window Position, key PrintPreview. Only the size and the maximised flag are checked.
    const IniFile ini(SettingsFileName());
    PreviewWindowPlacement stored;
    ASSERT_TRUE(ParsePreviewPlacement(ini.ReadString(QStringLiteral("Window Position"),
                                                     QStringLiteral("PrintPreview")),
                                      stored));
    EXPECT_EQ(stored.Width, 700);
    EXPECT_EQ(stored.Height, 520);
    EXPECT_FALSE(stored.Maximised);

    // The constructor itself applies a stored placement. The window comes up maximised for true,
    // and at the stored 640 by 480 for false.
    SavePreviewWindowPosition(PreviewWindowPlacement{15, 25, 640, 480, true});
    TFApercuAvImp maximised;
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
    SavePreviewWindowPosition(PreviewWindowPlacement{15, 25, 640, 480, false});
    TFApercuAvImp normal;
    EXPECT_FALSE(normal.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(normal.size(), QSize(640, 480));
}

// A press scrolls 2 px at once and each tick 2 more, so press, tick, tick gives 2, 4, 6. An
// auto-repeat press adds nothing. After the release a tick no longer moves. PageUp from 6 gives 4.
TEST_F(PreviewWindowTest, HeldPageDownScrollsTwoPixelsAStepUntilReleased)
{
    PrintSettings.Zoom = 2.0;
    TFApercuAvImp preview;
    preview.show();
    QScrollBar* v = preview.ScrollBox1->verticalScrollBar();
    // At zoom 2 the page is much taller than the viewport, so there is room to scroll without
    // hitting the end.
    ASSERT_GT(v->maximum(), 20);
    v->setValue(0);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&preview, &press);
    EXPECT_EQ(v->value(), 2);
    EXPECT_EQ(preview.KeyScrolling, 1);
    preview.KeyScrollTick();
    preview.KeyScrollTick();
    EXPECT_EQ(v->value(), 6);
    // The key's own repeats keep the one scroll going.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&preview, &repeat);
    EXPECT_EQ(v->value(), 6);

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(&preview, &release);
    EXPECT_EQ(preview.KeyScrolling, 0);
    preview.KeyScrollTick();
    EXPECT_EQ(v->value(), 6);

    QKeyEvent up(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(&preview, &up);
    EXPECT_EQ(v->value(), 4);
    preview.hide();   // a hidden window stops scrolling even without the release
    EXPECT_EQ(preview.KeyScrolling, 0);
}

// Opened from the preferences, the set-up button just hides the preview and does not open the
// preferences a second time. Opened on its own, it opens the print tab and stays visible.
TEST_F(PreviewWindowTest, SetupButtonClosesWhenOpenedFromThePreferences)
{
    RecordingMainWindow main;
    MainWindowGuard guard(&main);
    Config->PreferencesOpen = true;
    TFApercuAvImp fromPreferences;
    fromPreferences.show();
    fromPreferences.BT_Setup->click();
    EXPECT_FALSE(fromPreferences.isVisible());
    EXPECT_EQ(main.preferencesOpened, 0);

    Config->PreferencesOpen = false;
    TFApercuAvImp preview;
    preview.show();
    preview.BT_Setup->click();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(main.preferencesOpened, 1);

    // Settings changed in the preferences are shown at once.
    main.preferencesResult = true;
    // The title is turned off before the click. Preferences answering true must then re-render the
    // page, so the image differs from the one taken before.
    PrintSettings.AffTitre_Prt = false;
    const QImage before = preview.PageImage();
    preview.BT_Setup->click();
    EXPECT_EQ(main.preferencesOpened, 2);
    EXPECT_NE(preview.PageImage(), before);

    // The help button must ask the main window for the preview's own help context.
    preview.BT_Aide->click();
    EXPECT_EQ(main.help, TFApercuAvImp::HelpContext);
}

// Printing pages 2 to 3 from page 2 of the preview must leave the preview's zoom, preview flag and
// current page as they were.
TEST_F(PreviewWindowTest, PrintingFromThePreviewKeepsPageAndZoom)
{
    PrintSettings.Zoom = 0.9;
    TFApercuAvImp preview;
    preview.show();
    preview.BT_Page_Suiv->click();
    ASSERT_EQ(preview.Pages.CurrentPage, 2);
    const QString pdf = dir_.path() + QStringLiteral("/from-preview.pdf");
    PrinterInUse().setOutputFileName(pdf);
    SetPrintDialogHandler([](TFImprimer& dlg) {
        dlg.ED_PageDeb->setText(QStringLiteral("2"));
        dlg.ED_PageFin->setText(QStringLiteral("3"));
        dlg.BT_OK->click();
        return dlg.result();
    });
    preview.BT_PrintClick();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_DOUBLE_EQ(PrintSettings.Zoom, 0.9);
    EXPECT_EQ(PrintSettings.IsPreview, 1);
    EXPECT_EQ(preview.Pages.CurrentPage, 2);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // The page count is checked only when pdfinfo runs and exits with 0 within 30 seconds.
    // Otherwise that check is skipped, not failed.
    if (info.waitForFinished(30000) && info.exitCode() == 0) {
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    }

    // A cancelled print dialog changes nothing.
    SetPrintDialogHandler([](TFImprimer& dlg) {
        dlg.BT_Annuler->click();
        return dlg.result();
    });
    // The zoom is changed just before the cancelled print, so the check shows the cancel neither
    // restores nor resets it.
    PrintSettings.Zoom = 1.2;
    preview.BT_PrintClick();
    EXPECT_DOUBLE_EQ(PrintSettings.Zoom, 1.2);
    EXPECT_EQ(PrintSettings.IsPreview, 1);
}

TEST_F(PreviewWindowTest, PrintPreviewCommandPreparesTheMetricsAndShowsThePreview)
{
    // Both are reset first, so the handler can see that the preview command sets the preview flag
    // and builds the width table before the window is shown.
    PrintSettings.IsPreview = 0;
    PrintSettings.WidthTable.clear();
    int shown = 0;
    SetPrintPreviewHandler([&shown](TFApercuAvImp& preview) {
        preview.show();
        ++shown;
        EXPECT_EQ(PrintSettings.IsPreview, 1);
        EXPECT_FALSE(PrintSettings.WidthTable.empty());
        EXPECT_FALSE(preview.PageImage().isNull());
    });
    PrintPreview();
    // Cleared so later tests show the preview the ordinary way.
    SetPrintPreviewHandler(nullptr);
    EXPECT_EQ(shown, 1);
}

// A cancelled dialog must not create the file. Then only the first page field is set, to 3, and
// the print must hold one page. The preview flag, set to 1 beforehand, must end at 0 after a real
// print.
TEST_F(PreviewWindowTest, PrintCommandPrintsTheChosenPages)
{
    const QString pdf = dir_.path() + QStringLiteral("/command.pdf");
    PrinterInUse().setOutputFileName(pdf);
    SetPrintDialogHandler([](TFImprimer& dlg) {
        dlg.BT_Annuler->click();
        return dlg.result();
    });
    PrintSong();
    EXPECT_FALSE(QFileInfo::exists(pdf));

    PrintSettings.IsPreview = 1;
    SetPrintDialogHandler([](TFImprimer& dlg) {
        dlg.ED_PageDeb->setText(QStringLiteral("3"));
        dlg.BT_OK->click();
        return dlg.result();
    });
    PrintSong();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(PrintSettings.IsPreview, 0);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (info.waitForFinished(30000) && info.exitCode() == 0) {
        EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                        .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
    }
}
