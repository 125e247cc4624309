#pragma once
// The logic of the print preview (window: TFApercuAvImp, render/TFPrintPreview.h): its zoom
// steps and limits, the page image size, the page navigation, the drawing of one page by the
// print layout, and the window position kept in the settings file.
//
// The preview draws a page at 96 pixels per inch times its zoom (PrintSettings.Zoom), on a page
// as large as the printer's printable area, so that its line and page breaks are those of the
// printout.

#include <QSize>
#include <QSizeF>
#include <QString>

class QImage;
class QPrinter;

// ---------------------------------------------------------------------------------------------
// Zoom.

inline constexpr double PreviewZoomMin = 0.15;
inline constexpr double PreviewZoomMax = 2.0;
inline constexpr double PreviewZoomStep = 1.3;

// The zoom kept within PreviewZoomMin .. PreviewZoomMax (the minimum for a value that is not a
// number).
double PreviewClampZoom(double zoom);
// One step in (x 1.3) or out (/ 1.3), within the limits.
double PreviewZoomIn(double zoom);
double PreviewZoomOut(double zoom);
// Fit modes from the scroll box's client size and the page size at zoom 1.
double PreviewPageWidthZoom(int clientWidth, int pageWidthPx);
double PreviewFullPageZoom(int clientWidth, int clientHeight, int pageWidthPx, int pageHeightPx);
// The zoom of the first preview after start: (client width - 27) / page width.
double PreviewOpeningZoom(int clientWidth, int pageWidthPx);

// ---------------------------------------------------------------------------------------------
// Page size.

// The printable area of the printer in millimetres (at least 1 mm each way).
QSizeF PrinterPageMm(const QPrinter& printer);
// The page image size at zoom 1: the area at 96 pixels per inch.
QSize PreviewPageSizePx(const QSizeF& pageMm);
// The page image size at a zoom: width round(page width x zoom), height keeping the page's
// proportions.
QSize PreviewImageSize(const QSize& pageSizePx, double zoom);

// ---------------------------------------------------------------------------------------------
// Pages.

// Draws page `page` of the current song onto image, laid out on a page of pageMm millimetres
// (the image is cleared white with a black border first). Returns the number of pages of the
// song; a page beyond the last draws the last page. The margins are put back afterwards.
// Expects PreparePrintMetrics to have run.
int RenderPreviewPage(QImage& image, const QSizeF& pageMm, int page);

// Current and last page of the preview.
class PreviewPager {
public:
    int CurrentPage = 1;
    int LastPage = 0;      // 0 until the song's end has been reached

    // Next page: false (nothing to do) once the last page is known and shown.
    bool Next();
    // Previous page: false on page 1.
    bool Previous();
    // Draws the current page; afterwards the last page is known and the current page is at
    // most the last one.
    void Render(QImage& image, const QSizeF& pageMm);
};

// ---------------------------------------------------------------------------------------------
// Window position: settings file, section "Window Position", key "PrintPreview": left, top,
// width and height each followed by ",", then "1" when maximised, else "0".

struct PreviewWindowPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximised = false;
    bool operator==(const PreviewWindowPlacement&) const = default;
};

QString FormatPreviewPlacement(const PreviewWindowPlacement& placement);
// False for an empty value or one whose four numbers cannot be read (or give no size).
bool ParsePreviewPlacement(const QString& value, PreviewWindowPlacement& placement);
bool LoadPreviewWindowPosition(PreviewWindowPlacement& placement);
void SavePreviewWindowPosition(const PreviewWindowPlacement& placement);
