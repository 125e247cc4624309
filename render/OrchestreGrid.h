#pragma once
// The track-by-bar overview grid under the score: one 20 x 20 pixel cell per bar (column) and
// track (row), in the track's colour where that bar of that track holds notes, with a header
// strip of bar numbers and markers. The cursor's row is shaded and its cell carries a sunken
// black box; a click on a cell moves the edit cursor there, a double click on the header's
// marker row adds or edits the marker of a bar.
//
// The drawing goes through two off-screen images of the view controller's track panel
// (GridHeaderImage, GridImage) and is then shown in the main window's paint boxes, which the
// main window describes through OrchestreGridBox (tests use a plain implementation).

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>

class QPainter;
class cAffichage;
class cPartition;
class cPiste;

// What the grid needs of the main window: its two paint boxes, its scroll bars, its
// keep-visible button, the system colours and the marker dialog.
class OrchestreGridBox {
public:
    virtual ~OrchestreGridBox() = default;

    // PaintBox_Orchestre_Droite and PaintBox_Orchestre_Droite_Entete.
    virtual int GridWidth() const = 0;
    virtual int GridHeight() const = 0;
    virtual int HeaderWidth() const = 0;
    virtual int HeaderHeight() const = 0;
    // Copies a rectangle of an image to the same place of the grid or header box.
    virtual void ShowGrid(const QImage& image, const QRect& rect) = 0;
    virtual void ShowHeader(const QImage& image, const QRect& rect) = 0;

    // ScrollBarV_Orchestre_Droite (rows, in tracks). Setting the range clamps the position.
    virtual int VerticalPosition() const = 0;
    virtual void SetVerticalRange(int maximum, bool enabled) = 0;
    // ScrollBarH_Orchestre_Droite (columns, in bars).
    virtual int HorizontalPosition() const = 0;
    virtual int HorizontalMaximum() const = 0;
    virtual void SetHorizontalPosition(int position) = 0;
    virtual void SetHorizontalRange(int maximum, int largeChange, bool enabled) = 0;

    // SpeedButton_GarderLaMesureEnCoursVisibleVG is down.
    virtual bool KeepCurrentBarVisible() const { return true; }

    // System colours.
    virtual QColor ButtonFace() const { return QColor(240, 240, 240); }
    virtual QColor ButtonShadow() const { return QColor(160, 160, 160); }
    virtual QColor ButtonHighlight() const { return QColor(255, 255, 255); }
    virtual QColor WindowText() const { return QColor(0, 0, 0); }

    // The marker dialog (TFMesureMarker) for a bar, its bar field disabled: preset with the
    // name and colour (0x00BBGGRR) and the edit caption when editing, the insert caption
    // otherwise. True on OK with the name and colour chosen.
    virtual bool EditMarkerDialog(int /*barNumber*/, bool /*editing*/, QString& /*name*/, uint32_t& /*colour*/)
    {
        return false;
    }
    // The default name of a new marker (the marker dialog's default-name text).
    virtual QString DefaultMarkerName() const { return QStringLiteral("Marker"); }
};

// Pixel size of a grid cell.
inline constexpr int OrchestreCellSize = 20;

// Where a click in the grid lands: track and bar numbers from 1 (they may not exist).
struct OrchestreCellHit {
    int Track = 0;
    int Bar = 0;
};
// Track v + row + 1 and bar h + column + 1 of a point of the grid box, with v and h the
// scroll positions (rows and columns counted from the top left, 20 pixels each).
OrchestreCellHit OrchestreCellAt(int x, int y, int verticalPosition, int horizontalPosition);
// The bar whose marker flag a point of the header lies on (the column whose left edge is at
// most 8 pixels left or 11 pixels right of the point), before the scroll offset h is added.
int OrchestreHeaderBarAt(int x, int horizontalPosition);

// A colour (0x00BBGGRR, any sign) with red, green and blue each multiplied by factor, rounded
// (halves to even) and limited to 255; the shading of the cursor's row.
QColor ScaleGridColor(int32_t colour, double factor);

class cOrchestreGrid {
public:
    // The grid of the current song (CurrentSong), drawn into the view's track-panel images.
    cOrchestreGrid(OrchestreGridBox& box, cAffichage& view);

    // Draws the header image: bar numbers, markers with their flags and names.
    void DrawOrchestreHeader();
    // Draws the grid image: every row, or only the given track's row.
    void DrawOrchestreGrid(const cPiste* track);
    // A two-tone vertical line.
    void DrawOrchestreSeparator(QImage& image, int x, int y, int length);

    // Draws the header and shows it.
    void RefreshOrchestreHeader();
    // Scrolls the grid to the cursor bar when asked (and the keep-visible button is down),
    // draws it and shows the row of the given track (trackNumber), or every row.
    void RefreshOrchestreGrid(const cPiste* track, int trackNumber, bool keepVisible);

    // Header mouse-down: remembers the point for a double click.
    void OrchestreStoreMouse(int x, int y);
    // Header double click: adds or edits the marker of the bar under the stored point.
    void OrchestreEditMarker();
    // Grid mouse-down: moves the cursor to the clicked track and bar (stopping playback and
    // restarting it there when it ran).
    void OrchestreGridClick(int x, int y);

private:
    cPartition* Song() const;
    void Separator(QPainter& painter, int x, int y, int length) const;
    QColor Colour(int32_t winColour) const;

    OrchestreGridBox& box_;
    cAffichage& view_;
};
