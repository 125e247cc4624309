/*
 * Works out the print preview's zoom factors and page image sizes, draws one page of the song onto
 * an image, steps between pages, and stores the preview window's placement in the settings file.
 * RenderPreviewPage points the print globals at a painter canvas on the image and lets the print
 * layout draw the chosen page. PrintTargetKeeper saves the canvas, page size and dpi globals first
 * and restores them when the function leaves. PreviewPager::Render calls RenderPreviewPage and
 * uses the page count it returns to keep the current page within range.
 */
#include "render/PrintPreview.h"

#include "model/Services.h"
#include "platform/IniFile.h"
#include "render/PainterCanvas.h"
#include "render/PrintLayout.h"
#include "settings/LayoutSettings.h"
#include "settings/cConfig.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("Window Position");
const QString kKey = QStringLiteral("PrintPreview");

// The print globals of the canvas in use, put back when the preview has drawn.
class PrintTargetKeeper {
public:
    // Saves the canvas pointer, page pixel size and dpi on construction, and the destructor writes
    // them back whichever way the scope is left.
    PrintTargetKeeper()
        : canvas_(PrintCanvas), width_(PrintPageWidthPx), height_(PrintPageHeightPx),
          dpiX_(PrintDpiX), dpiY_(PrintDpiY)
    {
    }
    ~PrintTargetKeeper()
    {
        PrintCanvas = canvas_;
        PrintPageWidthPx = width_;
        PrintPageHeightPx = height_;
        PrintDpiX = dpiX_;
        PrintDpiY = dpiY_;
    }
    // Copying is deleted so that each snapshot is restored exactly once.
    PrintTargetKeeper(const PrintTargetKeeper&) = delete;
    PrintTargetKeeper& operator=(const PrintTargetKeeper&) = delete;

private:
    Canvas* canvas_;
    int width_, height_;
    double dpiX_, dpiY_;
};

} // namespace

double PreviewClampZoom(double zoom)
{
    // Written as a negated >= so that NaN, which fails every comparison, also falls to the
    // minimum.
    if (!(zoom >= PreviewZoomMin))
        return PreviewZoomMin;
    return std::min(zoom, PreviewZoomMax);
}

double PreviewZoomIn(double zoom)
{
    // Repeated steps from 1.0 give 1.3, 1.69, then 2.197, which is clamped to 2.0.
    return PreviewClampZoom(zoom * PreviewZoomStep);
}

double PreviewZoomOut(double zoom)
{
    return PreviewClampZoom(zoom / PreviewZoomStep);
}

double PreviewPageWidthZoom(int clientWidth, int pageWidthPx)
{
    if (pageWidthPx <= 0)
        return PreviewZoomMin;
    // With client width 1000 and a 794 px page, this gives 980 / 794 ≈ 1.23.
    return PreviewClampZoom(double(clientWidth - 20) / pageWidthPx);
}

double PreviewFullPageZoom(int clientWidth, int clientHeight, int pageWidthPx, int pageHeightPx)
{
    if (pageWidthPx <= 0 || pageHeightPx <= 0)
        return PreviewZoomMin;
    // The smaller ratio is used so the page fits both across and down.
    return PreviewClampZoom(std::min(double(clientWidth - 14) / pageWidthPx,
                                     double(clientHeight - 14) / pageHeightPx));
}

double PreviewOpeningZoom(int clientWidth, int pageWidthPx)
{
    if (pageWidthPx <= 0)
        return PreviewZoomMin;
    return PreviewClampZoom(double(clientWidth - 27) / pageWidthPx);
}

QSizeF PrinterPageMm(const QPrinter& printer)
{
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // Each side is at least 1 mm, so the image-per-mm divisions in RenderPreviewPage stay finite.
    return QSizeF(std::max(1.0, area.width()), std::max(1.0, area.height()));
}

QSize PreviewPageSizePx(const QSizeF& pageMm)
{
    // A 210 mm width gives 210 / 25.4 × 96 ≈ 793.7, rounded to 794 px.
    return QSize(std::max(1, int(std::nearbyint(pageMm.width() / 25.4 * 96))),
                 std::max(1, int(std::nearbyint(pageMm.height() / 25.4 * 96))));
}

QSize PreviewImageSize(const QSize& pageSizePx, double zoom)
{
    const int w = std::max(1, int(std::nearbyint(pageSizePx.width() * zoom)));
    // The height is derived from the rounded width, not from height × zoom, so the ratio follows
    // the page. For 794 × 1123 at zoom 2: w = 1588, h = 2246.
    const int h = pageSizePx.width() > 0
        ? std::max(1, int(std::nearbyint(double(w) * pageSizePx.height() / pageSizePx.width())))
        : 1;
    return QSize(w, h);
}

int RenderPreviewPage(QImage& image, const QSizeF& pageMm, int page)
{
    // This returns before any global or the cursor is touched.
    if (image.isNull() || pageMm.width() <= 0 || pageMm.height() <= 0)
        return 0;
    PrintTargetKeeper keep;
    PainterCanvas canvas(&image);
    MainWindow().SetBusyCursor(true);

    // A white page with the black border of its top and left edges.
    canvas.SetPen(CanvasPen{Qt::black, PenStyle::Solid, 1});
    canvas.SetBrush(CanvasBrush{Qt::white, BrushStyle::Solid});
    // The rectangle runs one pixel past the image, so its right and bottom edges fall outside the
    // image.
    canvas.Rectangle(0, 0, image.width() + 1, image.height() + 1);

    PrintCanvas = &canvas;
    PrintOutputMode = 2;
    PrintPageWidthPx = image.width();
    PrintPageHeightPx = image.height();
    // Device pixels per inch of the page. For example, 794 px over 210 mm gives about 96.0.
    PrintDpiX = image.width() * 25.4 / pageMm.width();
    PrintDpiY = image.height() * 25.4 / pageMm.height();
    // The canvas, page size and dpi are all assigned before ComputePrintScale and CountPrintPages
    // run.
    ComputePrintScale();

    const int count = CountPrintPages();
    // A count of 0 is treated as 1. Asking for page 7 of a 5-page song draws page 5.
    const int shown = std::clamp(page, 1, std::max(1, count));
    RunPrintLayout(shown, shown, 1, nullptr);
    MainWindow().SetBusyCursor(false);
    return count;
}

bool PreviewPager::Next()
{
    // While LastPage is 0 (end unknown), Next always advances. Render pulls the page back if it
    // went past the end.
    if (LastPage != 0 && CurrentPage >= LastPage)
        return false;
    ++CurrentPage;
    return true;
}

bool PreviewPager::Previous()
{
    if (CurrentPage <= 1)
        return false;
    --CurrentPage;
    return true;
}

void PreviewPager::Render(QImage& image, const QSizeF& pageMm)
{
    // A null image makes RenderPreviewPage return 0, which still gives LastPage 1.
    LastPage = std::max(1, RenderPreviewPage(image, pageMm, CurrentPage));
    CurrentPage = std::clamp(CurrentPage, 1, LastPage);
}

QString FormatPreviewPlacement(const PreviewWindowPlacement& p)
{
    // {10, 20, 800, 600, maximised} gives "10,20,800,600,1".
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(p.Left)
        .arg(p.Top)
        .arg(p.Width)
        .arg(p.Height)
        .arg(p.Maximised ? 1 : 0);
}

bool ParsePreviewPlacement(const QString& value, PreviewWindowPlacement& placement)
{
    if (value.isEmpty())
        return false;
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 4)
        return false;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // Left and top may be negative; only a width or height of zero or less is rejected.
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return false;
    // Fields after the fourth are joined back with commas and capped at 500 characters. Only an
    // exact "1" means maximised, so "…,1,2" or a missing fifth field reads as not maximised.
    const QString rest = parts.size() > 4 ? parts.mid(4).join(QLatin1Char(',')).left(500) : QString();
    // The placement is written only on success; every false return leaves it unchanged.
    placement = PreviewWindowPlacement{numbers[0], numbers[1], numbers[2], numbers[3],
                                       rest == QStringLiteral("1")};
    return true;
}

bool LoadPreviewWindowPosition(PreviewWindowPlacement& placement)
{
    const IniFile ini(SettingsFileName());
    return ParsePreviewPlacement(ini.ReadString(kSection, kKey), placement);
}

void SavePreviewWindowPosition(const PreviewWindowPlacement& placement)
{
    IniFile ini(SettingsFileName());
    // A failed write is reported with the ini file's last error, and the function returns
    // normally.
    if (!ini.WriteString(kSection, kKey, FormatPreviewPlacement(placement)))
        ReportSettingsWriteError(ini.LastError());
}
