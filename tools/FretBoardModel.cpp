/*
 * Builds the fretboard view from the song's cursor track. FretGeometry gives where each fret space
 * and string lies for a style and string count, and NeckPicture paints the bare neck.
 * TFretBoardModel keeps that picture cached in Neck, collects frets from the song in UpdateBeat,
 * turns them into placed and named marks in Marks, and draws them over a copy of the neck in
 * Render. HitTest runs the other way, from a point to a string and a capo-relative fret, for Click
 * and HoverName. Neck rebuilds itself when Style, Orientation or PictureStrings change, but
 * Geometry is only recomputed in LoadPicture, so LoadPicture must be called after such a change.
 */
#include "tools/FretBoardModel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/Services.h"
#include "model/cAccord.h"
#include "model/cMesure.h"
#include "model/cPartition.h"
#include "tools/NoteNames.h"

namespace {

// std::nearbyint follows the current rounding mode; in the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int Nearest(double v)
{
    return int(std::nearbyint(v));
}

// Used for the mark outlines and fills, the capo bar, and the names on unfilled marks.
const QColor kMarkColour(255, 0, 0);

// Roman numeral of a scale degree 1..12; any other value, 0 included, gives an empty label.
QString DegreeNumeral(int k)
{
    static const char* const numerals[13] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};
    return k >= 1 && k <= 12 ? QString::fromLatin1(numerals[k]) : QString();
}

// The names' font: 7 points at 96 dots per inch, smaller where the family's line is taller than
// the mark, so that a name never reaches past its mark (nor, on the lowest string, past the neck).
QFont MarkFont(int markHeight)
{
    QFont f(QStringLiteral("Sans Serif"));
    // Tries 9, 8, 7 and 6 pixels and keeps the first whose line height is at most markHeight; if
    // none fits, the loop still ends with 6 pixels set.
    for (int size = 9; size >= 6; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).height() <= markHeight)
            break;
    }
    return f;
}

// A rounded box from (left, top) to (right, bottom), the right column and bottom row outside it,
// as the marks and the capo bar are measured; the outline of a QRect covers one more of each.
void DrawBox(QPainter& p, int left, int top, int right, int bottom, int corner)
{
    p.drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), corner, corner, Qt::AbsoluteSize);
}

} // namespace

bool CursorBarUsesFlats(const cPartition& song)
{
    const cMesure* bar = song.Cursor.Cell ? song.Cursor.Cell->Mesure : song.BarAt(song.Cursor.BarNo);
    return bar && bar->Key < 0;
}

// The FretX entries are the middles of the fret spaces, where marks and dots go; the fret wires
// are drawn halfway between neighbouring entries.
TFretGeometry FretGeometry(int style, int strings)
{
    TFretGeometry g;
    static const int styled[25] = {0,   29,  77,  120, 158, 193, 226, 256, 285, 312, 337, 364, 387,
                                   410, 432, 453, 473, 493, 513, 533, 550, 568, 583, 596, 609};
    for (int f = 0; f <= 30; ++f) {
        // Frets 25..30 sit at -100, off the left of the picture. Style 4 spaces its frets evenly:
        // fret 1 at 19, fret 12 at 294, fret 24 at 594; the other styles take the table, whose
        // spaces narrow towards the body.
        if (f > 24)
            g.FretX[std::size_t(f)] = -100;
        else if (style == 4)
            g.FretX[std::size_t(f)] = f == 0 ? 0 : 19 + 25 * (f - 1);
        else
            g.FretX[std::size_t(f)] = styled[f];
    }
    // String counts are clamped to 4..7, so the first four entries are never read; 6 strings give
    // 83 pixels, the last string at YOrigin + 5 * Spacing = 75.
    static const int heights[8] = {0, 0, 0, 0, 56, 70, 83, 96};
    g.Height = heights[std::clamp(strings, 4, 7)];
    g.Width = style == 4 && strings == 6 ? 626 : 624;
    return g;
}

QImage NeckPicture(int strings, int style)
{
    strings = std::clamp(strings, 4, 7);
    const TFretGeometry g = FretGeometry(style, strings);
    QImage img(g.Width, g.Height, QImage::Format_RGB32);
    static const QColor wood[5] = {QColor(), QColor(58, 36, 24), QColor(120, 78, 40), QColor(170, 120, 70),
                                   QColor(255, 255, 255)};
    // The style is clamped to 1..4, so the empty first colour is never used and style 4 gets a
    // white neck.
    img.fill(wood[std::clamp(style, 1, 4)]);
    QPainter p(&img);
    const bool basic = style == 4;
    const QColor fretColour = basic ? QColor(0, 0, 0) : QColor(200, 200, 200);
    const int top = g.YOrigin;
    const int bottom = g.YOrigin + (strings - 1) * g.Spacing;
    // Position dots in the middle of the fret spaces.
    p.setPen(Qt::NoPen);
    p.setBrush(basic ? QColor(190, 190, 190) : QColor(230, 225, 210));
    const int middle = (top + bottom) / 2;
    // FretX is relative to the neck's left edge; XOrigin moves every dot, fret and mark 5 pixels
    // right.
    for (int f : {3, 5, 7, 9, 15, 17, 19, 21}) {
        const int x = g.FretX[std::size_t(f)] + g.XOrigin;
        p.drawEllipse(QPoint(x, middle), 3, 3);
    }
    for (int f : {12, 24}) {
        const int x = g.FretX[std::size_t(f)] + g.XOrigin;
        // Frets 12 and 24 get two dots, each half a spacing plus 2 pixels inside the outer
        // strings.
        p.drawEllipse(QPoint(x, top + g.Spacing / 2 + 2), 3, 3);
        p.drawEllipse(QPoint(x, bottom - g.Spacing / 2 - 2), 3, 3);
    }
    // Frets between the fret spaces; the nut between the open strings and fret 1.
    for (int f = 0; f < 24; ++f) {
        // The wire after fret space f lies halfway to space f + 1; in style 4 the nut (f = 0)
        // falls at (0 + 19) / 2 + 5 = 14. Space 24 has no wire after it.
        const int x = (g.FretX[std::size_t(f)] + g.FretX[std::size_t(f + 1)]) / 2 + g.XOrigin;
        p.setPen(QPen(f == 0 ? (basic ? QColor(0, 0, 0) : QColor(240, 235, 220)) : fretColour, f == 0 ? 4 : 2));
        p.drawLine(x, top - 3, x, bottom + 3);
    }
    // Strings, thicker towards the bass.
    for (int s = 1; s <= strings; ++s) {
        const int y = g.YOrigin + (s - 1) * g.Spacing;
        p.setPen(QPen(basic ? QColor(80, 80, 80) : QColor(215, 205, 170), s > 3 ? 2 : 1));
        p.drawLine(0, y, g.Width - 1, y);
    }
    return img;
}

TFretBoardModel::TFretBoardModel()
{
    ClearMarks();
}

void TFretBoardModel::LoadPicture(const cPiste* track)
{
    // A null track or a string count outside 4..7 keeps the picture in use.
    if (track && track->StringCount >= 4 && track->StringCount <= 7)
        PictureStrings = track->StringCount;
    Geometry = FretGeometry(Style, PictureStrings);
    // Called for its side effect: the cached neck image is rebuilt now rather than at the next
    // Render.
    Neck();
}

const QImage& TFretBoardModel::Neck() const
{
    // The cache is mutable so this const method can refill it; a null image covers the first call.
    if (neck_.Image.isNull() || neck_.Strings != PictureStrings || neck_.Style != Style
        || neck_.Orientation != Orientation) {
        neck_.Image = NeckPicture(PictureStrings, Style);
        // A horizontal flip; MarkPosition, Render and HitTest mirror their x values to match.
        if (Orientation == 2)
            neck_.Image = neck_.Image.mirrored(true, false);
        neck_.Strings = PictureStrings;
        neck_.Style = Style;
        neck_.Orientation = Orientation;
    }
    return neck_.Image;
}

void TFretBoardModel::ClearMarks()
{
    BeatFrets.fill(-1);
    NextFrets.fill(-1);
    DiagramFrets.fill(-1);
    for (auto& row : BarMarks)
        row.fill(0);
    // With no remembered cell, the next UpdateBeat in mode 2 re-reads the bar even if the cursor
    // stayed in it.
    BarCell = nullptr;
    HoverString = HoverFret = -1;
}

void TFretBoardModel::ReadBeat(const cAccord* beat, int strings, std::array<int, 7>& frets) const
{
    // Strings without a note, or whose note is neither normal nor dead, stay -1 (nothing drawn).
    frets.fill(-1);
    if (!beat)
        return;
    for (int s = 1; s <= strings && s <= 7; ++s) {
        const cNote* note = beat->Note(s);
        if (!note)
            continue;
        if (note->Type == NoteNormal)
            frets[std::size_t(s - 1)] = note->Fret;
        else if (note->Type == NoteDead)
            frets[std::size_t(s - 1)] = DeadNote;
    }
}

void TFretBoardModel::UpdateBeat(const cPartition& song)
{
    const cPiste* track = song.CursorTrack();
    // Percussion or no track leaves every mark array as it was.
    if (!track || track->Percussion)
        return;
    const int strings = std::clamp<int>(track->StringCount, 0, 7);
    // In modes other than 4, 2 and 3 only BeatFrets is refreshed; the other arrays keep old values
    // that Marks does not read.
    ReadBeat(song.Cursor.Beat, strings, BeatFrets);
    if (DisplayMode == 4) {
        TCurseur copy;
        song.SaveCursor(copy);
        // The next beat is found from a copy of the cursor, since the song is read only here.
        const TCurseur next = song.NextBeatOnString(copy);
        ReadBeat(next.Beat, strings, NextFrets);
    }
    // The bar is rescanned only when the cursor moves to another cell (or after ClearMarks), so
    // staying in one bar reuses BarMarks.
    if (DisplayMode == 2 && song.Cursor.Cell != BarCell) {
        for (auto& row : BarMarks)
            row.fill(0);
        BarCell = song.Cursor.Cell;
        if (BarCell) {
            for (int b = 1; b <= BarCell->BeatCount; ++b) {
                const cAccord* beat = BarCell->Beat(b);
                for (int s = 1; beat && s <= strings; ++s) {
                    const cNote* note = beat->Note(s);
                    if (!note)
                        continue;
                    // Each row marks with 1 every fret played on that string anywhere in the bar;
                    // a dead note puts DeadNote in column 0 unless an open string already set 1
                    // there, and a later open string overwrites it. Example: fret 3 and a dead
                    // note on string 2 give row 1 = {-100, 0, 0, 1, ...}.
                    if (note->Type == NoteNormal && note->Fret >= 0 && note->Fret <= MaxFret)
                        BarMarks[std::size_t(s - 1)][note->Fret] = 1;
                    else if (note->Type == NoteDead && BarMarks[std::size_t(s - 1)][0] == 0)
                        BarMarks[std::size_t(s - 1)][0] = DeadNote;
                }
            }
        }
    }
    // Without a diagram on the cursor beat, DiagramFrets keeps its previous values.
    if (DisplayMode == 3 && song.Cursor.Beat && song.Cursor.Beat->Diagramme) {
        for (int s = 1; s <= strings; ++s)
            DiagramFrets[std::size_t(s - 1)] = -1;
        // A diagram holds six strings: a seventh string gets no mark.
        for (int s = 1; s <= std::min(strings, 6); ++s)
            DiagramFrets[std::size_t(s - 1)] = song.Cursor.Beat->Diagramme->Record.Frets[std::size_t(s - 1)];
    }
}

QPoint TFretBoardModel::MarkPosition(int s, int v, int capo) const
{
    // A dead note is drawn at the open-string column. A fretted value above 0 moves up by the
    // capo, so fret 2 under capo 3 lands in space 5, while an open string stays at the nut.
    int d = v == DeadNote ? 0 : v;
    if (d > 0 && capo > 0)
        d += capo;
    // (-1000, -1000) lies off the picture, so an out-of-range mark is never visible.
    if (d < 0 || d > MaxFret)
        return QPoint(-1000, -1000);
    int x = Geometry.FretX[std::size_t(d)] + Geometry.XOrigin;
    // Mirroring reflects across the picture: with width 624, x = 5 becomes 618.
    if (Orientation == 2)
        x = Geometry.Width - x - 1;
    const int y = Geometry.YOrigin + (s - 1) * Geometry.Spacing;
    return QPoint(x, y);
}

std::vector<TFretMark> TFretBoardModel::Marks(const cPartition& song) const
{
    std::vector<TFretMark> marks;
    const cPiste* track = song.CursorTrack();
    if (!track || track->Percussion)
        return marks;
    const int strings = std::clamp<int>(track->StringCount, 0, 7);
    const int capo = std::max(0, int(track->Capo));
    const bool flats = CursorBarUsesFlats(song);

    auto add = [&](int s, int v, const QString& label, bool force, bool filled) {
        // -1 means no note on that string; a string beyond the track's count is dropped.
        if (v == -1 || s < 1 || s > strings)
            return;
        int d = v == DeadNote ? 0 : v;
        if (d > 0 && capo > 0)
            d += capo;
        if (d < 0 || d > MaxFret)
            return;
        TFretMark m;
        m.String = s;
        m.Fret = d;
        m.At = MarkPosition(s, v, capo);
        m.Filled = filled;
        // NameDisplay 2 names every mark, 1 only the filled beat marks; `force` names a scale mark
        // whatever the setting.
        if (NameDisplay == 2 || (NameDisplay == 1 && filled) || force) {
            if (!label.isEmpty())
                m.Name = label;
            else if (v == DeadNote)
                m.Name = QStringLiteral("X");
            else
                m.Name = PitchClassName(track->StringPitch(s, v) + std::max(0, capo), flats);
        }
        marks.push_back(m);
    };

    // Mode 1 (and any unknown mode) draws only the beat marks.
    switch (DisplayMode) {
    case 2:
        for (int s = 1; s <= strings; ++s)
            for (int f = 0; f <= MaxFret; ++f) {
                const int v = BarMarks[std::size_t(s - 1)][std::size_t(f)];
                if (v == 1)
                    add(s, f, QString(), false, false);
                else if (v == DeadNote)
                    add(s, DeadNote, QString(), false, false);
            }
        break;
    case 3:
        for (int s = 1; s <= strings; ++s)
            add(s, DiagramFrets[std::size_t(s - 1)], QString(), false, false);
        break;
    case 4:
        for (int s = 1; s <= strings; ++s)
            add(s, NextFrets[std::size_t(s - 1)], QString(), false, false);
        break;
    case 5:
        for (const TNoteGamme& n : ScaleNotes) {
            QString label;
            if (ScaleLabelMode == 2)
                label = n.Label;
            else if (ScaleLabelMode == 3)
                label = DegreeNumeral(n.Degree);
            add(n.String, n.Fret, label, true, false);   // a scale mark always shows its label
        }
        break;
    default:
        break;
    }
    // The beat marks come last, so Render draws them over the bar, diagram, next-beat or scale
    // mark at the same place.
    for (int s = 1; s <= strings; ++s)
        add(s, BeatFrets[std::size_t(s - 1)], QString(), false, true);
    return marks;
}

QImage TFretBoardModel::Render(const cPartition& song) const
{
    // The copy shares data with the cached image until the painter writes to it, and then
    // detaches, so the cached neck stays bare.
    QImage neck = Neck();
    QPainter p(&neck);
    const cPiste* track = song.CursorTrack();
    if (!track || track->Percussion)
        return neck;
    const int capo = std::max(0, int(track->Capo));
    // The capo bar sits in the capo's own fret space and spans from 4 pixels above the first
    // string to 4 below the last.
    if (capo > 0 && capo <= MaxFret) {
        int x = Geometry.FretX[std::size_t(capo)] + Geometry.XOrigin;
        if (Orientation == 2)
            x = Geometry.Width - x - 1;
        const int last = std::clamp<int>(track->StringCount, 1, 7);
        const int y1 = Geometry.YOrigin;
        const int y2 = Geometry.YOrigin + (last - 1) * Geometry.Spacing;
        p.setPen(QPen(kMarkColour, 1));
        p.setBrush(kMarkColour);
        // DrawBox(x - 4, x + 5) gives a rectangle 8 wide whose outline covers columns x - 4 to x +
        // 4, 9 columns centred on the capo space.
        DrawBox(p, x - 4, y1 - 4, x + 5, y2 + 5, 5);
    }
    const int half = Geometry.MarkHalf;
    // With MarkHalf 5 the names must fit an 11-pixel-high mark.
    p.setFont(MarkFont(2 * half + 1));
    const QFontMetrics fm(p.font());
    for (const TFretMark& m : Marks(song)) {
        QColor pen = kMarkColour;
        // With names on every mark, an unfilled mark is a white box with a red name; otherwise it
        // is a red outline over the neck.
        if (!m.Filled && NameDisplay == 2)
            pen = Qt::white;
        p.setPen(QPen(pen, 1));
        if (m.Filled)
            p.setBrush(kMarkColour);
        else if (NameDisplay == 2)
            p.setBrush(Qt::white);
        else
            p.setBrush(Qt::NoBrush);
        int hx = half;
        const int textWidth = m.Name.isEmpty() ? 0 : fm.horizontalAdvance(m.Name);
        if (!m.Name.isEmpty())
            hx = std::max(half, Nearest(textWidth / 2.0));
        // With hx = 6 and x = 100 the outline covers columns 94 to 106, the same on both sides of
        // the centre.
        DrawBox(p, m.At.x() - hx, m.At.y() - half, m.At.x() + hx + 1, m.At.y() + half + 1, 2);
        if (!m.Name.isEmpty()) {
            p.setPen(m.Filled ? Qt::white : kMarkColour);
            const int tx = m.At.x() - Nearest(textWidth / 2.0);
            // The text box is centred on the mark, lowered by one pixel.
            const int ty = m.At.y() - Nearest(fm.height() / 2.0) + 1;
            p.drawText(QRect(tx, ty, textWidth + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, m.Name);
        }
    }
    return neck;
}

TFretBoardModel::Hit TFretBoardModel::HitTest(int x, int y, const cPiste& track) const
{
    // The point is moved 2 pixels right, or reflected across the picture in orientation 2, before
    // being compared with the fret centres.
    const int xx = Orientation == 2 ? Geometry.Width - x - 2 : x + 2;
    Hit hit;
    int best = -1;
    for (int f = 0; f <= MaxFret; ++f) {
        const int d = std::abs(xx - (Geometry.FretX[std::size_t(f)] + Geometry.XOrigin));
        // Strict < keeps the lower fret on a tie. Frets 25..30 sit at -95, so frets 0..24 win for
        // any point on the picture.
        if (best < 0 || d < best) {
            best = d;
            hit.Fret = f;
        }
    }
    best = -1;
    const int strings = std::clamp<int>(track.StringCount, 1, 7);
    for (int s = 1; s <= strings; ++s) {
        const int sy = Geometry.YOrigin + (s - 1) * Geometry.Spacing;
        const int d = std::abs(y - sy);
        // The nearest string line wins; on a tie the lower-numbered string.
        if (best < 0 || d < best) {
            best = d;
            hit.String = s;
        }
    }
    const int capo = track.Capo;
    if (capo > 0)
        hit.Fret = hit.Fret <= capo ? 0 : hit.Fret - capo;
    return hit;
}

bool TFretBoardModel::Click(cPartition& song, int x, int y)
{
    const cPiste* track = song.CursorTrack();
    // While MIDI plays, a click is ignored and the song stays unchanged.
    if (Midi().Playing() || !track || track->Percussion || !song.Cursor.Beat)
        return false;
    const Hit hit = HitTest(x, y, *track);
    if (!track->HasFret(hit.String, hit.Fret, MaxFret))
        return false;   // no such fret on that string: the banjo's short string
    song.SetCursorString(hit.String);
    if (!song.CursorOnRealNote())
        return false;
    cNote& note = *song.Cursor.Note;
    // Clicking the fret a note already has deletes that note, so a second click on a mark removes
    // it.
    if (note.Type != NoteNone && note.Fret == hit.Fret) {
        song.DeleteNoteAtCursor(false);
        song.PlayCursorBeat();
        return true;
    }
    song.StoreCursorForUndo();
    song.Cursor.Beat->Status = BeatNormal;
    // Only a new note gets the default dynamic; an existing note keeps its own.
    if (note.Type == NoteNone && note.Dynamic == 0)
        note.Dynamic = cNote::DefaultDynamic;
    note.Type = NoteNormal;
    note.Fret = int8_t(hit.Fret);
    song.ClearCursorFlags();
    song.SetCursorString(hit.String);
    song.FinishCellEdit(true);
    return true;
}

QString TFretBoardModel::HoverName(const cPartition& song, int x, int y)
{
    const cPiste* track = song.CursorTrack();
    if (Midi().Playing() || !track || track->Percussion)
        return QString();
    const Hit hit = HitTest(x, y, *track);
    // The hover position is recorded even when the string has no such fret, but not when the early
    // return above is taken.
    HoverString = hit.String;
    HoverFret = hit.Fret;
    if (!track->HasFret(hit.String, hit.Fret, MaxFret))
        return QString();   // the banjo's short string does not reach under the first frets
    // The capo is added because HitTest gave a fret counted from the capo.
    return PitchClassName(track->StringPitch(hit.String, hit.Fret) + std::max(0, int(track->Capo)),
                          CursorBarUsesFlats(song));
}
