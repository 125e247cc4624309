/*
 * Draws the track-by-bar overview grid and its header into images held by the view's TrackPanel,
 * then shows them through the grid box, with cells of C pixels and scroll positions read from the
 * box. The header shows bar numbers and markers; each grid row is a track, and each cell is
 * coloured by whether it holds notes. A click goes through OrchestreCellAt to move the edit
 * cursor, stopping and restarting playback, and then repaints the old and new rows.
 * OrchestreEditMarker uses the point that OrchestreStoreMouse stored, so that call must come
 * first.
 */
#include "render/OrchestreGrid.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "model/cUndoRedo.h"
#include "render/MusicFont.h"
#include "render/cAffichage.h"
#include "settings/LayoutSettings.h"


namespace {

constexpr int C = OrchestreCellSize;

// A font of the settings' kind ("Small Fonts" and the like) at a point size, in pixels at
// 96 dots per inch so that the grid measures the same on every screen.
QFont GridFont(int points, bool bold)
{
    QFont font(ResolveFontFamily(QStringLiteral("Small Fonts")));
    // 6 points give 8 pixels; 7 points give Round(9.33) = 9.
    font.setPixelSize(int(std::nearbyint(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

// A line from (x1, y1) to (x2, y2) without its end point, as a pen drawn from point to point.
void Line(QPainter& p, int x1, int y1, int x2, int y2)
{
    // A zero-length line draws nothing. A horizontal or vertical line loses its last pixel, e.g.
    // (0, 5)-(0, 12) covers rows 5..11. A slanted line is drawn whole.
    if (x1 == x2 && y1 == y2)
        return;
    if (x1 == x2)
        y2 += y2 > y1 ? -1 : 1;
    else if (y1 == y2)
        x2 += x2 > x1 ? -1 : 1;
    p.drawLine(x1, y1, x2, y2);
}

// Text with its cell's top left corner at (x, y).
void TextAt(QPainter& p, int x, int y, const QString& text)
{
    // drawText takes the baseline, so the ascent is added to put the text's top at y.
    p.drawText(x, y + QFontMetrics(p.font()).ascent(), text);
}

} // namespace

// Scroll positions are 0-based and the results 1-based. For example, y = 2 * C + 5 at vertical
// position 3 gives track 6.
OrchestreCellHit OrchestreCellAt(int x, int y, int verticalPosition, int horizontalPosition)
{
    OrchestreCellHit hit;
    hit.Track = verticalPosition + y / C + 1;
    hit.Bar = horizontalPosition + x / C + 1;
    return hit;
}

int OrchestreHeaderBarAt(int x, int horizontalPosition)
{
    return (x + 1 + 10) / C + 1 + horizontalPosition;
}

// A negative colour uses its absolute value. The low byte is red, then green, then blue, each
// scaled and clamped. For 0x804020 at 1.2: red 32 becomes 38, green 64 becomes 77, blue 128
// becomes 154.
QColor ScaleGridColor(int32_t colour, double factor)
{
    const uint32_t c = uint32_t(colour < 0 ? -int64_t(colour) : int64_t(colour)) & 0x00FFFFFFu;
    auto scale = [factor](uint32_t component) {
        const double v = std::nearbyint(double(component) * factor);
        return int(std::clamp(v, 0.0, 255.0));
    };
    return QColor(scale(c & 0xFF), scale((c >> 8) & 0xFF), scale((c >> 16) & 0xFF));
}

cOrchestreGrid::cOrchestreGrid(OrchestreGridBox& box, cAffichage& view) : box_(box), view_(view) {}

cPartition* cOrchestreGrid::Song() const
{
    return CurrentSong.get();
}

QColor cOrchestreGrid::Colour(int32_t winColour) const
{
    return WinColorToQColor(winColour);
}

void cOrchestreGrid::DrawOrchestreHeader()
{
    const cPartition* song = Song();
    if (!song || song->Busy)
        return;
    // The image is rebuilt only when the box size changes, and is never smaller than 1 x 1.
    const int width = std::max(0, box_.HeaderWidth());
    const int height = std::max(0, box_.HeaderHeight());
    QImage& image = view_.TrackPanel.GridHeaderImage;
    if (image.size() != QSize(width, height))
        image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width + 1, height + 1, box_.ButtonFace());

    // A partly visible column counts as a column. With 30 bars and 10 columns, the scroll maximum
    // is 21; the scrollbar is enabled only when the maximum is above 0, and the position is
    // clamped to it.
    const int columns = width / C + 1;
    const int maximum = std::max(0, song->BarCount - columns + 1);
    box_.SetHorizontalRange(maximum, columns - 1, maximum > 0);
    const int h = std::min(box_.HorizontalPosition(), maximum);

    for (int c = 1; c <= columns; ++c) {
        const cMesure* bar = song->BarAt(h + c);
        if (!bar)
            break;
        const int x = (c - 1) * C;
        if (const cMarker* marker = bar->Marker) {
            // Clears the marker band from this column to the right edge before drawing the flag
            // and name, so a later marker covers an earlier marker's name.
            p.fillRect(x - 1, 3, image.width() - (x - 1), 11, box_.ButtonFace());
            const QColor colour = Colour(int32_t(marker->Colour));
            p.setPen(colour);
            Line(p, x, 5, x, 12);
            Line(p, x + 1, 6, x + 1, 11);
            Line(p, x + 2, 7, x + 2, 10);
            Line(p, x + 3, 8, x + 3, 9);
            p.setFont(GridFont(7, true));
            TextAt(p, x + 6, 3, marker->Name);
        }
        p.setFont(GridFont(6, false));
        p.setPen(box_.WindowText());
        const QString number = QString::number(h + c);
        const int textWidth = QFontMetrics(p.font()).horizontalAdvance(number);
        TextAt(p, int(std::nearbyint(x + 10 - textWidth / 2.0)) - 2, 14, number);
    }
}

void cOrchestreGrid::DrawOrchestreSeparator(QImage& image, int x, int y, int length)
{
    QPainter p(&image);
    Separator(p, x, y, length);
}

void cOrchestreGrid::Separator(QPainter& p, int x, int y, int length) const
{
    p.setPen(box_.ButtonShadow());
    Line(p, x - 1, y - 4, x - 1, y + length - 4);
    p.setPen(box_.ButtonHighlight());
    Line(p, x, y - 4, x, y + length - 3);
}

void cOrchestreGrid::DrawOrchestreGrid(const cPiste* track)
{
    const cPartition* song = Song();
    if (!song || song->Busy)
        return;
    const int width = std::max(0, box_.GridWidth());
    const int height = std::max(0, box_.GridHeight());
    QImage& image = view_.TrackPanel.GridImage;
    if (image.size() != QSize(width, height))
        image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    const int rows = height / C + 1;
    const int columns = width / C + 1;

    // The range handed to the box is at least 1.
    const int scrollable = song->TrackCount - rows + 1;
    box_.SetVerticalRange(scrollable > 0 ? scrollable : 1, scrollable > 0);
    const int v = std::min(box_.VerticalPosition(), scrollable > 0 ? scrollable : 1);
    const int h = box_.HorizontalPosition();

    const cMesurePiste* cursorCell = song->Cursor.Cell;
    const int cursorTrack = song->Cursor.TrackNo;
    const QColor back = Colour(view_.BackColor);

    QPainter p(&image);
    p.setPen(box_.ButtonShadow());
    Line(p, 0, 0, image.width(), 0);
    p.setPen(box_.ButtonHighlight());
    Line(p, 0, 1, image.width(), 1);

    for (int r = 1; r <= rows; ++r) {
        const int t = v + r;
        const int y = (r - 1) * C + 2;
        const cPiste* rowTrack = song->TrackAt(t);
        // With a given track, only its row is repainted; the other rows keep what the image
        // already holds.
        if (track && rowTrack != track)
            continue;
        p.fillRect(0, y, width + 1, C, box_.ButtonFace());
        const bool cursorRow = t == cursorTrack;
        // The cursor row is shaded by factor 1.2 - (j - 2) / 30: 1.27 at the top row, 1.2 at row 2
        // and 0.63 at row 19.
        if (cursorRow) {
            for (int j = 0; j <= 19; ++j) {
                p.setPen(ScaleGridColor(view_.BackColor, 1.2 - (j - 2) / 30.0));
                Line(p, 0, y + j, width + 1, y + j);
            }
        }
        // Rows past the last track keep only their fill.
        if (!rowTrack)
            continue;
        p.setPen(box_.ButtonShadow());
        Line(p, 0, y + 18, image.width(), y + 18);
        p.setPen(box_.ButtonHighlight());
        Line(p, 0, y + 19, image.width(), y + 19);
        for (int c = 1; c <= columns; ++c) {
            const cMesurePiste* cell = song->CellAt(h + c, t);
            if (!cell)
                break;
            const int x = (c - 1) * C;
            const bool notes = cell->HasNotes();
            const int32_t winColour = notes ? int32_t(rowTrack->Colour) : view_.BackColor;
            if (cursorRow) {
                for (int j = 0; j <= 18; ++j) {
                    p.setPen(ScaleGridColor(winColour, 1.2 - (j - 2) / 30.0));
                    Line(p, x, y + j, x + 18, y + j);
                }
            } else {
                p.fillRect(x, y, 18, 18, notes ? Colour(winColour) : back);
            }
            // The cursor cell gets a sunken frame, shadow at top and left and highlight at bottom
            // and right, around a 10 x 10 black square.
            if (cell == cursorCell) {
                p.setPen(box_.ButtonShadow());
                Line(p, x + 3, y + 13, x + 3, y + 3);
                Line(p, x + 3, y + 3, x + 14, y + 3);
                p.setPen(box_.ButtonHighlight());
                Line(p, x + 4, y + 14, x + 14, y + 14);
                Line(p, x + 14, y + 14, x + 14, y + 3);
                p.fillRect(x + 4, y + 4, 10, 10, Qt::black);
            }
            Separator(p, x + 19, y + 4, 18);
        }
    }
}

void cOrchestreGrid::RefreshOrchestreHeader()
{
    const cPartition* song = Song();
    if (!song || song->Busy || box_.HeaderWidth() <= 0)
        return;
    DrawOrchestreHeader();
    const QImage& image = view_.TrackPanel.GridHeaderImage;
    box_.ShowHeader(image, QRect(0, 1, box_.HeaderWidth(), box_.HeaderHeight() - 2));
}

void cOrchestreGrid::RefreshOrchestreGrid(const cPiste* track, int trackNumber, bool keepVisible)
{
    const cPartition* song = Song();
    if (!song || song->Busy)
        return;
    const int width = box_.GridWidth();
    const int height = box_.GridHeight();
    if (width <= 0 || height <= 0)
        return;
    const int columns = width / C;

    // When the cursor bar lies at or left of the first shown bar, it becomes the first. When it
    // lies past the last full column, it becomes the last, capped at the maximum. With 10 columns,
    // position 0 and bar 15, the position becomes min(5, maximum).
    if (keepVisible && box_.KeepCurrentBarVisible()) {
        int b = box_.HorizontalPosition();
        const int n = song->Cursor.BarNo;
        if (b >= n)
            b = n - 1;
        if (n >= columns + b + 1)
            b = std::min(n - columns, box_.HorizontalMaximum());
        box_.SetHorizontalPosition(b);
    }

    DrawOrchestreGrid(track);
    const QImage& image = view_.TrackPanel.GridImage;
    // For a given track only its strip is shown, placed by its number relative to the vertical
    // position.
    if (track) {
        const int v = box_.VerticalPosition();
        box_.ShowGrid(image, QRect(0, (trackNumber - v) * C - 19, width, C));
    } else {
        box_.ShowGrid(image, QRect(0, 0, width, height + 1));
    }
}

void cOrchestreGrid::OrchestreStoreMouse(int x, int y)
{
    view_.HeaderMouseX = x;
    view_.HeaderMouseY = y;
}

void cOrchestreGrid::OrchestreEditMarker()
{
    cPartition* song = Song();
    // Only a click in the marker band (rows 0..13) opens the marker dialog.
    if (!song || song->Busy || view_.HeaderMouseY > 13)
        return;
    const int number = OrchestreHeaderBarAt(view_.HeaderMouseX, box_.HorizontalPosition());
    cMesure* bar = song->BarAt(number);
    if (!bar)
        return;

    const bool editing = bar->Marker != nullptr;
    QString name;
    uint32_t colour = 0x000000FF;   // red
    if (editing) {
        name = bar->Marker->Name;
        colour = bar->Marker->Colour;
    } else {
        // A new marker is named after the default name with the marker count plus one.
        name = box_.DefaultMarkerName() + QLatin1Char(' ') + QString::number(song->MarkerCount + 1);
    }
    // On confirmation, the cursor is stored before the change and a snapshot is pushed after it.
    // The marker menus are rebuilt even when the dialog is cancelled.
    if (box_.EditMarkerDialog(number, editing, name, colour)) {
        if (UndoHistory)
            UndoHistory->StoreCursor();
        name.truncate(cMarker::MaxNameLength);
        if (editing) {
            bar->Marker->Name = name;
            bar->Marker->Colour = colour;
        } else {
            auto marker = std::make_unique<cMarker>();
            marker->Bar = bar;
            marker->Name = name;
            marker->Colour = colour;
            song->AddMarker(std::move(marker));
        }
        song->MarkModified(false);
        RefreshOrchestreHeader();
        if (UndoHistory)
            UndoHistory->PushSnapshot(false);
    }
    Midi().BuildMarkerMenus();
}

void cOrchestreGrid::OrchestreGridClick(int x, int y)
{
    cPartition* song = Song();
    if (!song || song->Busy)
        return;
    const bool wasPlaying = Midi().Playing();
    if (wasPlaying) {
        MainWindow().SetPlaybackTimers(false, false);
        MainWindow().ProcessPendingMessages();
        Midi().SetPlaying(false);
        Midi().StopPlayback();
    }

    cPiste* oldTrack = song->Cursor.Cell ? song->Cursor.Cell->Piste : song->TrackAt(song->Cursor.TrackNo);
    const int oldTrackNo = song->Cursor.TrackNo;
    const OrchestreCellHit hit = OrchestreCellAt(x, y, box_.VerticalPosition(), box_.HorizontalPosition());
    cPiste* track = song->TrackAt(hit.Track);
    // A click outside any track or bar restarts playback and leaves the cursor where it was.
    if (!track || !song->BarAt(hit.Bar)) {
        if (wasPlaying)
            Midi().StartPlayback(*song);
        return;
    }

    song->DropEmptyCursorBeat();
    // The string is kept across the move, and the cursor goes to the first beat of the clicked
    // cell.
    const int string = song->Cursor.StringNo;
    song->SetCursorTrack(hit.Track);
    song->SetCursorBar(hit.Bar);
    song->SetCursorBeat(1);
    song->SetCursorString(string);
    song->Selection.Active = false;

    // In the multitrack view a hidden track is made visible and the visible tracks are counted
    // again; in the single-track view the view switches to the track.
    if (view_.MultiTrack) {
        if (track->ShownInMultitrack) {
            view_.BarChanged(song->Cursor.Cell);
        } else {
            track->ShownInMultitrack = true;
            view_.ForceRepaint = 1;
            view_.TrackChanged(track);
            view_.CountVisibleTracks();
        }
    } else {
        view_.ForceRepaint = 1;
        view_.TrackChanged(track);
    }

    if (wasPlaying)
        Midi().StartPlayback(*song);
    else
        song->RefreshView();

    // After a track change the old track's row is repainted first, then the row of the new cursor
    // track.
    if (song->Cursor.TrackNo != oldTrackNo) {
        song->AfterCursorMove();
        RefreshOrchestreGrid(oldTrack, oldTrackNo, true);
    }
    RefreshOrchestreGrid(track, song->Cursor.TrackNo, true);
    Midi().MixTableSyncSelected();
}
