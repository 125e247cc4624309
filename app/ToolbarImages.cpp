/*
 * Draws every toolbar and menu picture at run time with QPainter into 16 x 16 pixmaps, plus flag
 * pixmaps and status-bar glyphs. ToolbarImage checks the index, maps the set to 3 or 4 and looks
 * in a function-local cache. On a miss, Render makes a transparent pixmap, sets antialiasing for
 * the set and calls Draw with the palette from PaletteOf. Draw switches on the picture index and
 * builds each picture from small shape helpers. Most helpers set their own pen and brush and leave
 * them set for whatever the case draws next. FlagImage centres an 11-pixel-high FlagPixmap in a 16
 * x 16 square, and BarStateGlyph turns one of three names into a coloured disc with a white mark.
 */
#include "app/ToolbarImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>

#include "render/MusicFont.h"

namespace {

// The colours of a picture set: set 4 has coloured accents on white paper, set 3 draws in
// black and greys like the older buttons.
struct Palette {
    // Outline, stem and most text colour.
    QColor Ink;
    QColor Accent;     // blue family
    QColor Second;     // green family
    QColor Warm;       // red family
    // Fill for pages, note paper and the inside of circles.
    QColor Paper;
    // Secondary grey for ruled lines, background strings and shaded fills.
    QColor Shade;
};

// Set 3 gets the plain-colour palette; every other value, including numbers outside 3 and 4, gets
// the set 4 palette.
Palette PaletteOf(int set)
{
    if (set == 3)
        return {QColor(0, 0, 0), QColor(0, 0, 128), QColor(0, 96, 0), QColor(128, 0, 0), QColor(255, 255, 255),
                QColor(128, 128, 128)};
    return {QColor(32, 32, 48), QColor(30, 100, 200), QColor(30, 150, 60), QColor(200, 50, 40),
            QColor(255, 255, 250), QColor(150, 160, 180)};
}

// The family comes from ResolveFontFamily starting at "Arial". The size is given in pixels so
// glyphs keep a fixed size inside the 16-pixel pictures.
QFont TextFont(int pixels, bool bold = true, bool italic = false)
{
    QFont f(ResolveFontFamily(QStringLiteral("Arial")));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Centres the text in rect, which defaults to the whole picture. The pen is left set to colour
// after the call.
void Text(QPainter& p, const QString& text, const QColor& colour, int pixels, bool bold = true, bool italic = false,
          const QRect& rect = QRect(0, 0, 16, 16))
{
    p.setFont(TextFont(pixels, bold, italic));
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter, text);
}

// A note head (filled or hollow), with a stem and flags for the shorter values.
void Note(QPainter& p, const Palette& c, int flags, bool filled, bool stem, int x = 3, int y = 10)
{
    // The head is an ellipse centred at (x + 2.5, y + 2) and tilted -20 degrees. The stem always
    // runs up to y = 1.5, so a lower head gives a longer stem. Flags start at the stem top and
    // step 2.5 pixels down. With the defaults x = 3 and y = 10, the head centre is (5.5, 12) and
    // the stem is at x = 8 from 11.5 to 1.5. Two flags run from (8, 1.5) to (12, 5) and from (8,
    // 4) to (12, 7.5).
    p.setPen(QPen(c.Ink, 1.2));
    p.setBrush(filled ? QBrush(c.Ink) : Qt::NoBrush);
    // save and restore keep the translate and rotate confined to the head, so the stem and flags
    // use plain picture coordinates.
    p.save();
    p.translate(x + 2.5, y + 2);
    p.rotate(-20);
    p.drawEllipse(QRectF(-2.7, -1.9, 5.4, 3.8));
    p.restore();
    // With no stem (the whole note) only the head is drawn and flags is ignored.
    if (!stem)
        return;
    p.setPen(QPen(c.Ink, 1));
    p.drawLine(QPointF(x + 5, y + 1.5), QPointF(x + 5, 1.5));
    for (int f = 0; f < flags; ++f)
        p.drawLine(QPointF(x + 5, 1.5 + f * 2.5), QPointF(x + 9, 5 + f * 2.5));
}

void Arrow(QPainter& p, const QColor& colour, QPoint from, QPoint to)
{
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // d is the unit direction of the shaft, and the max with 1 stops a division by zero when from
    // equals to. For (8, 14) to (8, 3), d = (0, -1) and n = (1, 0). The head is then the triangle
    // (8, 1.5), (11, 6), (5, 6), with its tip 1.5 pixels past the end of the shaft.
    const QPointF d = QPointF(to - from) / std::max(1.0, std::hypot(double(to.x() - from.x()), double(to.y() - from.y())));
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    head << QPointF(to) + d * 1.5 << QPointF(to) - d * 3 + n * 3 << QPointF(to) - d * 3 - n * 3;
    p.setBrush(colour);
    // The head is filled without an outline; the brush stays set to colour afterwards.
    p.setPen(Qt::NoPen);
    p.drawPolygon(head);
}

// The tip sits at the vertical middle, using integer h / 2. right picks a rightward tip at x + w;
// otherwise the tip is at x. For example, (4, 2, 10, 12) gives (4, 2), (14, 8), (4, 14).
void Triangle(QPainter& p, const QColor& colour, int x, int y, int w, int h, bool right = true)
{
    QPolygon t;
    if (right)
        t << QPoint(x, y) << QPoint(x + w, y + h / 2) << QPoint(x, y + h);
    else
        t << QPoint(x + w, y) << QPoint(x, y + h / 2) << QPoint(x + w, y + h);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(t);
}

// Ruled lines run every 3 pixels from 3 below the top and stop before bottom() - 1. They are inset
// 2 pixels from each side. For the default rect, bottom() is 14, so the lines fall at y = 4, 7 and
// 10, from x = 5 to 10.
void Page(QPainter& p, const Palette& c, const QRect& r = QRect(3, 1, 10, 14))
{
    p.setPen(c.Ink);
    p.setBrush(c.Paper);
    p.drawRect(r);
    p.setPen(c.Shade);
    for (int y = r.top() + 3; y < r.bottom() - 1; y += 3)
        p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

void Bars(QPainter& p, const Palette& c, int count, int top, const QColor& colour)
{
    p.setPen(colour);
    for (int i = 0; i < count; ++i)
        p.drawLine(2, top + i * 3, 13, top + i * 3);
    (void)c;
}

// A polyline through x = 1..15 with y = 8 - amplitude * sin((x - 1) * pi / 3). That is one period
// every 6 pixels, about 2.3 periods across the picture, rising first. At x = 2 with amplitude 2, y
// is about 6.27.
void Wave(QPainter& p, const QColor& colour, double amplitude, double width = 1.3)
{
    QPainterPath path(QPointF(1, 8));
    for (int x = 1; x <= 15; ++x)
        path.lineTo(x, 8 - amplitude * std::sin((x - 1) * 3.14159 / 3.0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width));
    p.drawPath(path);
}

// The slide line is always Accent. twoNotes adds radius-2 dots one pixel outside each end. Without
// them no brush is set here.
void Slide(QPainter& p, const Palette& c, QPoint a, QPoint b, bool twoNotes)
{
    p.setPen(QPen(c.Accent, 1.5));
    p.drawLine(a, b);
    if (twoNotes) {
        p.setPen(c.Ink);
        p.setBrush(c.Ink);
        p.drawEllipse(QPoint(a.x() - 1, a.y()), 2, 2);
        p.drawEllipse(QPoint(b.x() + 1, b.y()), 2, 2);
    }
}

// Coordinates assume the 16 x 16 pixmap from Render. An index with no case falls to default and
// leaves the picture transparent.
void Draw(QPainter& p, int index, const Palette& c)
{
    switch (index) {
    case ImgNew: Page(p, c); break;
    case ImgOpen:
        p.setPen(c.Ink);
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(1, 4, 13, 10);
        p.setBrush(QColor(250, 225, 130));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 14), QPoint(1, 14)}));
        break;
    case ImgSave:
        p.setPen(c.Ink);
        p.setBrush(c.Accent);
        p.drawRect(1, 1, 13, 13);
        p.setBrush(c.Paper);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(c.Shade);
        p.drawRect(4, 9, 7, 5);
        break;
    case ImgSongInfo:
        Page(p, c);
        Text(p, QStringLiteral("i"), c.Accent, 11);
        break;
    case ImgPrint:
        p.setPen(c.Ink);
        p.setBrush(c.Paper);
        p.drawRect(4, 1, 8, 6);
        p.setBrush(c.Shade);
        p.drawRect(1, 6, 14, 6);
        p.setBrush(c.Paper);
        p.drawRect(4, 10, 8, 5);
        break;
    case ImgPrintPreview:
        Page(p, c, QRect(1, 1, 10, 14));
        p.setPen(QPen(c.Accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(10, 9), 3, 3);
        p.drawLine(12, 11, 15, 14);
        break;
    case ImgUndo:
    case ImgRedo: {
        // Undo and redo mirror each other about x = 8: the start points 4 and 12 and the control
        // points swap. The arrowhead sits on the left pointing left for undo, and on the right
        // pointing right for redo.
        const bool undo = index == ImgUndo;
        QPainterPath path;
        path.moveTo(undo ? 4 : 12, 6);
        path.cubicTo(undo ? 10 : 6, 2, undo ? 16 : 0, 8, undo ? 10 : 6, 13);
        p.setPen(QPen(c.Accent, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        Triangle(p, c.Accent, undo ? 1 : 10, 2, 5, 8, !undo);
        break;
    }
    case ImgBarInsert:
        p.setPen(c.Ink);
        p.drawRect(1, 3, 14, 10);
        p.drawLine(8, 3, 8, 13);
        Text(p, QStringLiteral("+"), c.Second, 12, true, false, QRect(8, 2, 8, 12));
        break;
    case ImgCut:
        p.setPen(QPen(c.Ink, 1.3));
        p.drawLine(4, 1, 11, 10);
        p.drawLine(11, 1, 4, 10);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c.Warm, 1.5));
        p.drawEllipse(QPoint(4, 12), 2, 2);
        p.drawEllipse(QPoint(11, 12), 2, 2);
        break;
    case ImgCopy:
        Page(p, c, QRect(1, 1, 9, 11));
        Page(p, c, QRect(6, 4, 9, 11));
        break;
    case ImgPaste:
        p.setPen(c.Ink);
        p.setBrush(QColor(190, 140, 80));
        p.drawRect(1, 2, 10, 13);
        Page(p, c, QRect(6, 5, 9, 10));
        break;
    case ImgTrackProperties:
        Bars(p, c, 5, 3, c.Ink);
        Text(p, QStringLiteral("?"), c.Accent, 10, true, false, QRect(8, 4, 8, 12));
        break;
    case ImgTrackInsert:
        Bars(p, c, 5, 3, c.Ink);
        Text(p, QStringLiteral("+"), c.Second, 13, true, false, QRect(7, 3, 9, 13));
        break;
    case ImgTrackRemove:
        Bars(p, c, 5, 3, c.Ink);
        Text(p, QStringLiteral("\u00d7"), c.Warm, 13, true, false, QRect(7, 3, 9, 13));
        break;
    case ImgPreferences:
        p.setPen(QPen(c.Ink, 1));
        p.setBrush(c.Shade);
        p.drawEllipse(QPoint(8, 8), 6, 6);
        p.setBrush(c.Paper);
        p.drawEllipse(QPoint(8, 8), 2, 2);
        // Eight teeth 45 degrees apart. Each is a 3 x 3 square from 8 to 6 pixels out from the
        // centre after the translate, so the teeth reach just past the radius-6 wheel.
        for (int a = 0; a < 8; ++a) {
            p.save();
            p.translate(8, 8);
            p.rotate(a * 45);
            p.fillRect(-1, -8, 3, 3, c.Ink);
            p.restore();
        }
        break;
    case ImgPlay: Triangle(p, c.Second, 4, 2, 10, 12); break;
    case ImgPlayStart:
        p.fillRect(2, 2, 2, 12, c.Second);
        Triangle(p, c.Second, 5, 2, 9, 12);
        break;
    case ImgPlayBar:
        p.fillRect(1, 2, 1, 12, c.Ink);
        p.fillRect(14, 2, 1, 12, c.Ink);
        Triangle(p, c.Second, 4, 3, 8, 10);
        break;
    case ImgStop: p.fillRect(3, 3, 10, 10, c.Warm); break;
    case ImgGoStart:
        p.fillRect(2, 3, 2, 10, c.Ink);
        Triangle(p, c.Ink, 4, 3, 5, 10, false);
        Triangle(p, c.Ink, 9, 3, 5, 10, false);
        break;
    case ImgGoEnd:
        Triangle(p, c.Ink, 2, 3, 5, 10);
        Triangle(p, c.Ink, 7, 3, 5, 10);
        p.fillRect(12, 3, 2, 10, c.Ink);
        break;
    case ImgStepBack:
        p.fillRect(3, 3, 2, 10, c.Ink);
        Triangle(p, c.Ink, 6, 3, 7, 10, false);
        break;
    case ImgStepForward:
        Triangle(p, c.Ink, 3, 3, 7, 10);
        p.fillRect(11, 3, 2, 10, c.Ink);
        break;
    case ImgFastBack:
        Triangle(p, c.Ink, 1, 3, 7, 10, false);
        Triangle(p, c.Ink, 8, 3, 7, 10, false);
        break;
    case ImgFastForward:
        Triangle(p, c.Ink, 1, 3, 7, 10);
        Triangle(p, c.Ink, 8, 3, 7, 10);
        break;
    case ImgLoop: {
        p.setPen(QPen(c.Accent, 1.6));
        p.setBrush(Qt::NoBrush);
        // drawArc angles are in sixteenths of a degree. The 300-degree span from 30 degrees leaves
        // a 60-degree gap around the right side, where the small triangle is drawn.
        p.drawArc(QRect(2, 3, 12, 10), 30 * 16, 300 * 16);
        Triangle(p, c.Accent, 11, 1, 4, 6);
        break;
    }
    case ImgMetronome:
        p.setPen(c.Ink);
        p.setBrush(QColor(200, 150, 90));
        p.drawPolygon(QPolygon({QPoint(5, 1), QPoint(11, 1), QPoint(14, 15), QPoint(2, 15)}));
        p.setPen(QPen(c.Ink, 1.4));
        p.drawLine(8, 13, 12, 3);
        break;
    case ImgCountDown: Text(p, QStringLiteral("321"), c.Accent, 8); break;
    case ImgTempo:
        Note(p, c, 0, true, true, 1, 10);
        Text(p, QStringLiteral("="), c.Ink, 9, true, false, QRect(8, 2, 8, 14));
        break;
    case ImgCoef: Text(p, QStringLiteral("x\u00bd"), c.Accent, 9); break;
    case ImgKeySignature: Text(p, QStringLiteral("#\u266d"), c.Ink, 11); break;
    case ImgTimeSignature:
        Text(p, QStringLiteral("4"), c.Ink, 8, true, false, QRect(0, 0, 16, 8));
        Text(p, QStringLiteral("4"), c.Ink, 8, true, false, QRect(0, 8, 16, 8));
        break;
    case ImgRepeatOpen:
        p.fillRect(3, 1, 2, 14, c.Ink);
        p.fillRect(6, 1, 1, 14, c.Ink);
        p.setBrush(c.Ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(10, 5), 1, 1);
        p.drawEllipse(QPoint(10, 11), 1, 1);
        break;
    case ImgRepeatClose:
        p.fillRect(9, 1, 1, 14, c.Ink);
        p.fillRect(11, 1, 2, 14, c.Ink);
        p.setBrush(c.Ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(5, 5), 1, 1);
        p.drawEllipse(QPoint(5, 11), 1, 1);
        break;
    case ImgAlternateEnding:
        p.setPen(c.Ink);
        p.drawLine(2, 14, 2, 2);
        p.drawLine(2, 2, 14, 2);
        Text(p, QStringLiteral("1."), c.Accent, 9, true, false, QRect(3, 3, 12, 12));
        break;
    case ImgDoubleBar:
        p.fillRect(6, 1, 1, 14, c.Ink);
        p.fillRect(9, 1, 1, 14, c.Ink);
        break;
    case ImgChord:
        p.setPen(c.Ink);
        // Five strings at x = 3, 5, 7, 10 and 12; an extra pixel after the third keeps the last
        // two apart. The frets fall at y = 3, 6, 9 and 14, with the last one pushed down 2.
        for (int i = 0; i < 5; ++i)
            p.drawLine(3 + i * 2 + (i > 2 ? 1 : 0), 3, 3 + i * 2 + (i > 2 ? 1 : 0), 14);
        for (int j = 0; j < 4; ++j)
            p.drawLine(3, 3 + j * 3 + (j == 3 ? 2 : 0), 12, 3 + j * 3 + (j == 3 ? 2 : 0));
        p.setBrush(c.Accent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(7, 7), 2, 2);
        break;
    case ImgText: Text(p, QStringLiteral("T"), c.Accent, 14); break;
    case ImgMixChange:
        p.setPen(c.Ink);
        for (int i = 0; i < 3; ++i) {
            p.drawLine(3 + i * 5, 2, 3 + i * 5, 14);
            // Each slider is 5 pixels wide, centred on its line at x = 3 + 5i. Its top is 4 + (4i
            // mod 9), giving 4, 8 and 12 for the three faders.
            p.fillRect(1 + i * 5, 4 + (i * 4) % 9, 5, 3, c.Accent);
        }
        break;
    case ImgBrushUp: Arrow(p, c.Accent, QPoint(8, 14), QPoint(8, 3)); break;
    case ImgBrushDown: Arrow(p, c.Accent, QPoint(8, 2), QPoint(8, 13)); break;
    case ImgPickUp: Text(p, QStringLiteral("V"), c.Ink, 13); break;
    case ImgPickDown:
        p.setPen(QPen(c.Ink, 2));
        p.drawLine(3, 13, 3, 4);
        p.drawLine(3, 4, 12, 4);
        p.drawLine(12, 4, 12, 13);
        break;
    case ImgSemitoneUp: Text(p, QStringLiteral("+\u00bd"), c.Second, 10); break;
    case ImgSemitoneDown: Text(p, QStringLiteral("-\u00bd"), c.Warm, 10); break;
    case ImgStringUp:
        Bars(p, c, 4, 4, c.Shade);
        Arrow(p, c.Accent, QPoint(8, 14), QPoint(8, 3));
        break;
    case ImgStringDown:
        Bars(p, c, 4, 4, c.Shade);
        Arrow(p, c.Accent, QPoint(8, 2), QPoint(8, 13));
        break;
    case ImgWhole: Note(p, c, 0, false, false, 5, 6); break;
    case ImgHalf: Note(p, c, 0, false, true); break;
    case ImgQuarter: Note(p, c, 0, true, true); break;
    case ImgEighth: Note(p, c, 1, true, true); break;
    case ImgSixteenth: Note(p, c, 2, true, true); break;
    case ImgThirtySecond: Note(p, c, 3, true, true); break;
    case ImgSixtyFourth: Note(p, c, 4, true, true); break;
    case ImgDotted:
        Note(p, c, 0, true, true, 1, 10);
        p.setBrush(c.Accent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(12, 12), 2, 2);
        break;
    case ImgTuplet3: case ImgTuplet5: case ImgTuplet6: case ImgTuplet7: case ImgTuplet9:
    case ImgTuplet10: case ImgTuplet11: case ImgTuplet12: case ImgTuplet13: {
        // The table order must match the enum from ImgTuplet3 to ImgTuplet13. Offsets run 0..8;
        // for example, ImgTuplet9 is offset 4 and shows 9.
        static const int values[] = {3, 5, 6, 7, 9, 10, 11, 12, 13};
        Text(p, QString::number(values[index - ImgTuplet3]), c.Accent, 10);
        p.setPen(c.Ink);
        p.drawLine(1, 3, 1, 1);
        p.drawLine(1, 1, 14, 1);
        p.drawLine(14, 1, 14, 3);
        break;
    }
    case ImgRest:
        p.setPen(QPen(c.Ink, 2));
        p.drawLine(6, 2, 10, 6);
        p.drawLine(10, 6, 6, 9);
        p.drawLine(6, 9, 10, 13);
        break;
    case ImgXTuplet: Text(p, QStringLiteral("x:y"), c.Accent, 8); break;
    case ImgTie:
        p.setPen(QPen(c.Ink, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRect(1, 4, 14, 8), 200 * 16, 140 * 16);
        break;
    case ImgPPP: case ImgPP: case ImgP: case ImgMP: case ImgMF: case ImgF: case ImgFF: case ImgFFF: {
        // Names follow the enum order ImgPPP..ImgFFF. Three-letter names use 8 pixels so they fit
        // the width; shorter ones use 11.
        static const char* const names[] = {"ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"};
        const QString name = QString::fromLatin1(names[index - ImgPPP]);
        Text(p, name, c.Warm, name.size() == 3 ? 8 : 11, true, true);
        break;
    }
    case ImgDynamicBeat:
        Text(p, QStringLiteral("f"), c.Warm, 10, true, true, QRect(0, 0, 8, 16));
        Note(p, c, 0, true, true, 7, 10);
        break;
    case ImgDynamicDefault: Text(p, QStringLiteral("f\u2713"), c.Warm, 10, true, true); break;
    case ImgDeadNote: Text(p, QStringLiteral("X"), c.Ink, 13); break;
    case ImgGraceNote:
        Note(p, c, 1, true, true, 1, 10);
        p.setPen(c.Ink);
        p.drawLine(4, 9, 11, 3);
        break;
    case ImgGhostNote: Text(p, QStringLiteral("(5)"), c.Ink, 9); break;
    case ImgAccent: Text(p, QStringLiteral(">"), c.Ink, 13); break;
    case ImgLetRing: Text(p, QStringLiteral("LR"), c.Accent, 9); break;
    case ImgHarmNatural: Text(p, QStringLiteral("NH"), c.Accent, 8); break;
    case ImgHarmArt5: Text(p, QStringLiteral("+5"), c.Accent, 9); break;
    case ImgHarmArt7: Text(p, QStringLiteral("+7"), c.Accent, 9); break;
    case ImgHarmArt12: Text(p, QStringLiteral("+12"), c.Accent, 7); break;
    case ImgHarmTapped: Text(p, QStringLiteral("TH"), c.Accent, 8); break;
    case ImgHarmPinch: Text(p, QStringLiteral("PH"), c.Accent, 8); break;
    case ImgHarmSemi: Text(p, QStringLiteral("SH"), c.Accent, 8); break;
    case ImgHammer: Text(p, QStringLiteral("H"), c.Second, 13); break;
    case ImgBend: {
        QPainterPath path(QPointF(2, 14));
        path.cubicTo(8, 14, 10, 10, 11, 4);
        p.setPen(QPen(c.Accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        Triangle(p, c.Accent, 9, 1, 5, 4);
        break;
    }
    case ImgTremoloBar: {
        QPainterPath path(QPointF(1, 4));
        path.lineTo(5, 4);
        path.lineTo(9, 13);
        path.lineTo(15, 4);
        p.setPen(QPen(c.Accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        break;
    }
    case ImgShiftSlide: Slide(p, c, QPoint(3, 12), QPoint(13, 4), true); break;
    case ImgLegatoSlide:
        Slide(p, c, QPoint(3, 12), QPoint(13, 4), true);
        p.setPen(c.Ink);
        p.drawArc(QRect(2, 1, 12, 6), 20 * 16, 140 * 16);
        break;
    case ImgSlideInBelow: Slide(p, c, QPoint(2, 14), QPoint(10, 6), false); break;
    case ImgSlideInAbove: Slide(p, c, QPoint(2, 2), QPoint(10, 10), false); break;
    case ImgSlideOutDown: Slide(p, c, QPoint(6, 6), QPoint(14, 14), false); break;
    case ImgSlideOutUp: Slide(p, c, QPoint(6, 10), QPoint(14, 2), false); break;
    case ImgVibrato: Wave(p, c.Ink, 2); break;
    case ImgWideVibrato: Wave(p, c.Ink, 4, 2.2); break;
    case ImgTrill: Text(p, QStringLiteral("tr"), c.Ink, 11, true, true); break;
    case ImgTremolo8: case ImgTremolo16: case ImgTremolo32: {
        // Relies on the three tremolo indices being consecutive: 8 gives one slash, 16 gives two
        // and 32 gives three, each 3 pixels lower.
        const int n = index - ImgTremolo8 + 1;
        p.setPen(QPen(c.Ink, 1.6));
        for (int i = 0; i < n; ++i)
            p.drawLine(3, 8 + i * 3, 13, 4 + i * 3);
        p.setPen(c.Shade);
        p.drawLine(8, 1, 8, 15);
        break;
    }
    case ImgPalmMute: Text(p, QStringLiteral("PM"), c.Ink, 8); break;
    case ImgStaccato:
        p.setBrush(c.Ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(8, 8), 2, 2);
        break;
    case ImgTapping: Text(p, QStringLiteral("T"), c.Second, 13); break;
    case ImgSlap: Text(p, QStringLiteral("S"), c.Second, 13); break;
    case ImgPop: Text(p, QStringLiteral("P"), c.Second, 13); break;
    case ImgFadeIn:
        p.setPen(QPen(c.Ink, 1.3));
        p.drawLine(14, 3, 2, 8);
        p.drawLine(2, 8, 14, 13);
        break;
    case ImgMarkerAdd: case ImgMarkerList: case ImgMarkerPrev: case ImgMarkerGoTo: case ImgMarkerNext: {
        p.setPen(c.Ink);
        p.drawLine(5, 2, 5, 15);
        p.setPen(Qt::NoPen);
        p.setBrush(c.Warm);
        p.drawPolygon(QPolygon({QPoint(6, 2), QPoint(13, 5), QPoint(6, 8)}));
        // All five marker pictures share the flag and differ only in the small mark below it.
        // ImgMarkerGoTo is the final else, drawn as a short arrow.
        if (index == ImgMarkerAdd)
            Text(p, QStringLiteral("+"), c.Second, 10, true, false, QRect(8, 7, 8, 9));
        else if (index == ImgMarkerList)
            Bars(p, c, 2, 11, c.Ink);
        else if (index == ImgMarkerPrev)
            Triangle(p, c.Accent, 0, 9, 4, 6, false);
        else if (index == ImgMarkerNext)
            Triangle(p, c.Accent, 11, 9, 4, 6);
        else
            Arrow(p, c.Accent, QPoint(9, 13), QPoint(14, 13));
        break;
    }
    case ImgMultitrack:
        for (int i = 0; i < 3; ++i)
            p.fillRect(2, 2 + i * 5, 12, 3, i == 1 ? c.Accent : c.Shade);
        break;
    case ImgScrollVertical:
        Page(p, c, QRect(3, 3, 10, 10));
        Arrow(p, c.Accent, QPoint(8, 6), QPoint(8, 15));
        break;
    case ImgScrollHorizontal:
        Page(p, c, QRect(3, 3, 10, 10));
        Arrow(p, c.Accent, QPoint(6, 8), QPoint(15, 8));
        break;
    case ImgPermute:
        p.fillRect(2, 2, 12, 5, c.Shade);
        p.fillRect(2, 9, 12, 5, c.Accent);
        break;
    case ImgNotation: {
        p.setPen(c.Shade);
        for (int i = 0; i < 5; ++i)
            p.drawLine(1, 3 + i * 2, 15, 3 + i * 2);
        Note(p, c, 0, true, false, 6, 4);
        break;
    }
    case ImgPercussion:
        p.setPen(c.Ink);
        p.setBrush(QColor(220, 190, 120));
        p.drawEllipse(QRect(2, 6, 12, 8));
        p.drawLine(4, 1, 7, 7);
        p.drawLine(12, 1, 9, 7);
        break;
    case ImgFretboard:
        p.fillRect(1, 3, 14, 10, QColor(160, 110, 60));
        p.setPen(c.Paper);
        for (int i = 0; i < 4; ++i)
            p.drawLine(2 + i * 4, 3, 2 + i * 4, 12);
        p.setPen(QColor(230, 230, 230));
        for (int j = 0; j < 3; ++j)
            p.drawLine(1, 5 + j * 3, 14, 5 + j * 3);
        break;
    case ImgKeyboard:
        p.setPen(c.Ink);
        p.setBrush(c.Paper);
        p.drawRect(1, 3, 14, 10);
        for (int i = 1; i < 5; ++i)
            p.drawLine(1 + i * 3, 3, 1 + i * 3, 13);
        // The black keys cover x = 3-4, 6-7 and 12-13, straddling the dividers at 4, 7 and 13,
        // with a gap at 9-10 between the groups.
        for (int i : {1, 2, 4})
            p.fillRect(i * 3, 3, 2, 6, c.Ink);
        break;
    case ImgTrackPrev: Triangle(p, c.Ink, 4, 3, 7, 10, false); break;
    case ImgTrackNext: Triangle(p, c.Ink, 5, 3, 7, 10); break;
    case ImgTrack1: case ImgTrack2: case ImgTrack3: case ImgTrack4:
    case ImgTrack5: case ImgTrack6: case ImgTrack7: case ImgTrack8:
        // Relies on ImgTrack1..ImgTrack8 being consecutive, so each shows the digits 1 to 8.
        Text(p, QString::number(index - ImgTrack1 + 1), c.Ink, 12);
        break;
    case ImgHelp:
        p.setPen(c.Accent);
        p.setBrush(c.Paper);
        p.drawEllipse(QRect(1, 1, 14, 14));
        Text(p, QStringLiteral("?"), c.Accent, 11);
        break;
    case ImgAbout:
        p.setPen(c.Accent);
        p.setBrush(c.Paper);
        p.drawEllipse(QRect(1, 1, 14, 14));
        Text(p, QStringLiteral("i"), c.Accent, 11);
        break;
    case ImgLeftFinger0: case ImgLeftFinger1: case ImgLeftFinger2: case ImgLeftFinger3: case ImgLeftFinger4: {
        // Offsets 0..4 from ImgLeftFinger0 index this table in enum order; the right-hand table
        // below works the same way.
        static const char* const fingers[] = {"T", "1", "2", "3", "4"};
        Text(p, QString::fromLatin1(fingers[index - ImgLeftFinger0]), c.Second, 12);
        break;
    }
    case ImgRightFinger0: case ImgRightFinger1: case ImgRightFinger2: case ImgRightFinger3: case ImgRightFinger4: {
        static const char* const fingers[] = {"T", "I", "M", "A", "O"};
        Text(p, QString::fromLatin1(fingers[index - ImgRightFinger0]), c.Warm, 12);
        break;
    }
    default: break;
    }
}

QPixmap Render(int set, int index)
{
    // The pixmap is filled transparent before painting, so untouched pixels show whatever lies
    // behind the icon.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Set 3 turns shape antialiasing off for hard pixel edges. Text antialiasing is on in both
    // sets.
    p.setRenderHint(QPainter::Antialiasing, set != 3);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    Draw(p, index, PaletteOf(set));
    return pixmap;
}

} // namespace

QIcon ToolbarImage(int set, int index)
{
    // Out-of-range indices return before the cache, so they are never stored.
    if (index < 0 || index >= TBImageCount)
        return QIcon();
    static QHash<int, QIcon> cache;
    // The key folds the set into the thousands. Set 3 index 5 is 3005, while set 4, set 7 or any
    // other set gives 4005. The cache therefore holds at most two entries per picture.
    const int key = (set == 3 ? 3 : 4) * 1000 + index;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QIcon(Render(set == 3 ? 3 : 4, index)));
    return *it;
}

QPixmap FlagPixmap(int index, int width, int height)
{
    // Only indices 0 to 3 and positive sizes draw; anything else returns a null pixmap.
    if (index < 0 || index > 3 || width <= 0 || height <= 0)
        return QPixmap();
    // The pixmap is not pre-filled. Every case below paints its whole area before the frame is
    // drawn.
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    const double w = width;
    const double h = height;
    switch (index) {
    case 0: {   // a union flag: blue field, white and red crosses and saltires
        p.fillRect(pixmap.rect(), QColor(1, 33, 105));
        // Antialiasing is turned on only for this flag's diagonal strokes; the other cases draw
        // axis-aligned rectangles.
        p.setRenderHint(QPainter::Antialiasing);
        // Order matters. Wide white diagonals (h / 5) go first, then narrower red ones (h / 12) on
        // top. Then the white cross, 30% and 20% bands, goes on, and finally the red cross, 20%
        // and 10% bands. Each later layer covers the middle of the one before.
        p.setPen(QPen(Qt::white, h / 5));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.setPen(QPen(QColor(200, 16, 46), h / 12));
        p.drawLine(QPointF(0, 0), QPointF(w, h));
        p.drawLine(QPointF(w, 0), QPointF(0, h));
        p.fillRect(QRectF(0, h * 0.35, w, h * 0.3), Qt::white);
        p.fillRect(QRectF(w * 0.4, 0, w * 0.2, h), Qt::white);
        p.fillRect(QRectF(0, h * 0.4, w, h * 0.2), QColor(200, 16, 46));
        p.fillRect(QRectF(w * 0.45, 0, w * 0.1, h), QColor(200, 16, 46));
        break;
    }
    case 1:
        p.fillRect(QRectF(0, 0, w / 3, h), QColor(0, 85, 164));
        // The +1 width overlaps the next band, so fractional thirds leave no unpainted column. At
        // width 16 the bands start at 0, 5.33 and 10.67, and the last is clipped at 16.
        p.fillRect(QRectF(w / 3, 0, w / 3 + 1, h), Qt::white);
        p.fillRect(QRectF(2 * w / 3, 0, w / 3 + 1, h), QColor(239, 65, 53));
        break;
    case 2:
        p.fillRect(QRectF(0, 0, w, h / 3), Qt::black);
        p.fillRect(QRectF(0, h / 3, w, h / 3 + 1), QColor(221, 0, 0));
        p.fillRect(QRectF(0, 2 * h / 3, w, h / 3 + 1), QColor(255, 206, 0));
        break;
    case 3:
        p.fillRect(pixmap.rect(), QColor(170, 21, 27));
        // The middle band is half the height, starting a quarter of the way down.
        p.fillRect(QRectF(0, h / 4, w, h / 2), QColor(241, 191, 0));
        break;
    }
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::NoBrush);
    // width - 1 and height - 1 put the 1-pixel frame on the last column and row rather than
    // outside the pixmap.
    p.drawRect(0, 0, width - 1, height - 1);
    return pixmap;
}

QIcon FlagImage(int index)
{
    // A bad index gives a null pixmap here, and the null icon is passed on.
    const QPixmap pixmap = FlagPixmap(index, 16, 11);
    if (pixmap.isNull())
        return QIcon();
    QPixmap square(16, 16);
    square.fill(Qt::transparent);
    QPainter p(&square);
    // The 16 x 11 flag sits at y = 2 in a transparent square, leaving 2 rows above and 3 below.
    p.drawPixmap(0, 2, pixmap);
    return QIcon(square);
}

QPixmap BarStateGlyph(const char* imageName)
{
    // A null pointer or any name other than the three exact matches gives a null pixmap; strcmp is
    // case sensitive.
    if (!imageName)
        return QPixmap();
    QColor colour;
    QString mark;
    if (std::strcmp(imageName, "Img_Mesure_Complete") == 0) {
        colour = QColor(30, 150, 60);
        mark = QStringLiteral("\u2713");
    } else if (std::strcmp(imageName, "Img_Mesure_Incomplete") == 0) {
        colour = QColor(230, 160, 0);
        mark = QStringLiteral("-");
    } else if (std::strcmp(imageName, "Img_Mesure_Depassee") == 0) {
        colour = QColor(200, 40, 40);
        mark = QStringLiteral("+");
    } else {
        return QPixmap();
    }
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The disc outline is the fill colour darkened by darker(130); the mark is white bold 11-pixel
    // text centred on the disc.
    p.setPen(colour.darker(130));
    p.setBrush(colour);
    p.drawEllipse(QRect(1, 1, 14, 14));
    p.setPen(Qt::white);
    p.setFont(TextFont(11));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, mark);
    return pixmap;
}
