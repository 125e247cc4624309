/*
 * Holds the state of the bend and tremolo-bar curve editors and draws it. PresetNone or PresetFrom
 * loads the state and Activate presses the type button. ClickTypeButton and SelectListIndex both
 * end in ApplyTemplate, which rebuilds every point from TemplateOf at the current amplitude, while
 * MouseDown edits one position at a time. BuildCurve turns Values and Vibratos back into a stored
 * curve, and PaintCurveGrid draws the same arrays through ValueY and PositionX. The Kind given at
 * construction fixes every range, step and empty marker the other methods read.
 */
#include "app/BendCurveEditor.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "model/cEffets.h"

namespace {

int RoundHalfEven(double x)
{
    return int(std::nearbyint(x));
}

// The index of the last grid position, 60.
constexpr int kLastPosition = BendCurveEditor::PositionCount - 1;

} // namespace

BendCurveEditor::BendCurveEditor(Kind kind)
    : kind_(kind)
{
    ResetPoints();
}

int BendCurveEditor::EmptyValue() const
{
    // Each empty marker lies below MinValue (-1000 under -600, -1 under 0), so it can never be
    // mistaken for a point the grid accepts.
    return tremoloBar() ? -1000 : -1;
}

int BendCurveEditor::ValueStep() const
{
    return tremoloBar() ? 50 : 25;
}

int BendCurveEditor::MinValue() const
{
    return tremoloBar() ? -600 : 0;
}

int BendCurveEditor::MaxValue() const
{
    return tremoloBar() ? 600 : 300;
}

int BendCurveEditor::FirstType() const
{
    return tremoloBar() ? 6 : 1;
}

int BendCurveEditor::LastType() const
{
    return tremoloBar() ? 11 : 5;
}

int BendCurveEditor::NewCurveListIndex() const
{
    return tremoloBar() ? 10 : 8;
}

QStringList BendCurveEditor::ListItems() const
{
    if (tremoloBar())
        return {QStringLiteral("± 6"), QStringLiteral("± 5 ½"), QStringLiteral("± 5"), QStringLiteral("± 4 ½"),
                QStringLiteral("± 4"), QStringLiteral("± 3 ½"), QStringLiteral("± 3"), QStringLiteral("± 2 ½"),
                QStringLiteral("± 2"), QStringLiteral("± 1 ½"), QStringLiteral("± 1"), QStringLiteral("± ½")};
    return {QStringLiteral("3"),   QStringLiteral("2 ¾"), QStringLiteral("2 ½"), QStringLiteral("2 ¼"),
            QStringLiteral("2"),   QStringLiteral("1¾"),  QStringLiteral("1 ½"), QStringLiteral("1 ¼"),
            QStringLiteral("Full"), QStringLiteral("¾"),  QStringLiteral("½"),   QStringLiteral("¼")};
}

int BendCurveEditor::AmplitudeOfIndex(int index) const
{
    // Index 0 is the top of the list. Bend index 8 gives 300 - 200 = 100 ("Full") and tremolo-bar
    // index 10 gives 600 - 500 = 100 ("± 1"), so both new-curve entries mean one tone.
    return MaxValue() - ValueStep() * index;
}

int BendCurveEditor::ListIndexOfValue(int value) const
{
    // This inverts AmplitudeOfIndex. For bend value 100, 100 / 25 = 4 and 12 - 4 = 8. Value 0 or
    // any negative value gives an index above 11 and is refused.
    const int index = 12 - RoundHalfEven(double(value) / ValueStep());
    // The round trip through AmplitudeOfIndex rejects values between steps: 110 rounds to index 8,
    // but 100 ≠ 110, so the result is -1.
    if (index < 0 || index > 11 || AmplitudeOfIndex(index) != value)
        return -1;
    return index;
}

std::vector<BendCurveEditor::TemplatePoint> BendCurveEditor::TemplateOf(int type, int a)
{
    // Every template stays within positions 0..60, and each one starts at 0 and ends at 60. Type 0
    // or an unknown type yields no points, so ApplyTemplate leaves the grid empty. Types 6..8 use
    // -a to go below the centre line.
    switch (type) {
    case 1: return {{0, 0}, {30, a}, {60, a}};                                   // Bend
    case 2: return {{0, 0}, {15, a}, {30, a}, {45, 0}, {60, 0}};                  // Bend/Release
    case 3: return {{0, 0}, {10, a}, {20, a}, {30, 0}, {40, 0}, {50, a}, {60, a}};  // Bend/Release/Bend
    case 4: return {{0, a}, {60, a}};                                            // PreBend
    case 5: return {{0, a}, {20, a}, {40, 0}, {60, 0}};                          // PreBend/Release
    case 6: return {{0, 0}, {30, -a}, {60, 0}};                                  // Dip
    case 7: return {{0, 0}, {45, -a}, {60, -a}};                                 // Dive
    case 8: return {{0, -a}, {45, -a}, {60, 0}};                                 // Release (up)
    case 9: return {{0, 0}, {30, a}, {60, 0}};                                   // Inverted Dip
    case 10: return {{0, 0}, {45, a}, {60, a}};                                  // Return
    case 11: return {{0, a}, {45, a}, {60, 0}};                                  // Release (down)
    default: return {};
    }
}

double BendCurveEditor::ValueY(int value) const
{
    // Both kinds map their maximum to 120 pixels above the origin. Bend 300 / 2.5 = 120 gives row
    // 10, and tremolo-bar -600 / 5 = -120 gives row 250.
    return OriginY - value / (tremoloBar() ? 5.0 : 2.5);
}

bool BendCurveEditor::HasPoint(int position) const
{
    // Because of this range guard, callers may ask about any position, including -1 or 61.
    if (position < 0 || position > kLastPosition)
        return false;
    // A bend point holds 0 or more; a tremolo-bar point anything above the empty marker.
    return tremoloBar() ? Values[std::size_t(position)] > EmptyValue() : Values[std::size_t(position)] >= 0;
}

int BendCurveEditor::PointCount() const
{
    int n = 0;
    for (int p = 0; p <= kLastPosition; ++p)
        n += HasPoint(p) ? 1 : 0;
    return n;
}

void BendCurveEditor::ResetPoints()
{
    // Values are filled with the kind's empty marker, so HasPoint is false at every position.
    Values.fill(EmptyValue());
    Vibratos.fill(0);
}

void BendCurveEditor::PresetNone()
{
    ResetPoints();
    Type = 0;
    PressedButton = 0;
    // A new curve starts on the one-tone entry, with Amplitude 100 for either kind.
    ListIndex = NewCurveListIndex();
    Amplitude = AmplitudeOfIndex(ListIndex);
}

void BendCurveEditor::PresetFrom(const cEffet_Bend& curve)
{
    ResetPoints();
    Type = curve.Type;
    Amplitude = curve.Value;
    // When the stored value matches no entry, ListIndex is -1, and ApplyTemplate then keeps this
    // Amplitude instead of replacing it.
    ListIndex = ListIndexOfValue(curve.Value);
    for (const cEffet_Forme& point : curve.Points) {
        if (point.Position < 0 || point.Position > kLastPosition)
            continue;   // a point off the grid cannot be shown or edited
        // Values beyond the editor's range are kept as they are, so that OK gives them back.
        int value = point.Value;
        if (!tremoloBar() && value < 0)
            value = 0;   // a bend grid cannot hold a negative point
        // A tremolo-bar point at or below -1000 would read as empty, so it is raised to -999 and
        // stays a point.
        if (tremoloBar() && value <= EmptyValue())
            value = EmptyValue() + 1;
        Values[std::size_t(point.Position)] = value;
        // Vibrato is held to 0..3, the levels that MouseDown cycles through and PaintCurveGrid
        // draws.
        Vibratos[std::size_t(point.Position)] = std::clamp<int>(point.Vibrato, 0, 3);
    }
}

void BendCurveEditor::Activate()
{
    // A stored type outside this kind's button range leaves no button down, but Type and the
    // loaded points are kept.
    PressedButton = Type >= FirstType() && Type <= LastType() ? Type : 0;
    if (Type == 0) {
        PressedButton = FirstType();
        ApplyTemplate();
    }
}

void BendCurveEditor::ClickTypeButton(int type)
{
    // Clicking the button that is already down releases it, so ApplyTemplate sets Type to 0 and
    // leaves the grid empty.
    PressedButton = PressedButton == type ? 0 : type;
    ApplyTemplate();
}

void BendCurveEditor::SelectListIndex(int index)
{
    // An index outside the 12 entries is ignored and leaves the grid unchanged.
    if (index < 0 || index > 11)
        return;
    ListIndex = index;
    ApplyTemplate();
}

void BendCurveEditor::ApplyTemplate()
{
    // The reset comes first so that no point of the previous curve survives. The amplitude is set
    // before TemplateOf reads it.
    ResetPoints();
    // Without a list entry (a stored value that matches none), the stored amplitude stays.
    if (ListIndex >= 0)
        Amplitude = AmplitudeOfIndex(ListIndex);
    Type = PressedButton;
    for (const TemplatePoint& t : TemplateOf(Type, Amplitude))
        Values[std::size_t(t.Position)] = t.Value;
}

void BendCurveEditor::Clear()
{
    PressedButton = 0;
    Type = 0;
    ResetPoints();
}

bool BendCurveEditor::MouseDown(int x, int y, Button button)
{
    if (Type == 0)
        return false;
    // Each position is 5 pixels wide. For x = 162, (162 - 10) / 5 = 30.4 gives position 30.
    // Positions -1 and 61 are still accepted and clamped to the ends, so clicks just outside the
    // grid reach the end points.
    int p = RoundHalfEven(double(x - OriginX) / PixelsPerPosition);
    if (p < -1 || p > PositionCount)
        return false;
    p = std::clamp(p, 0, kLastPosition);
    // Each 10 pixels is one value step. For y = 90, (130 - 90) / 10 = 4 gives 100 for a bend or
    // 200 for a tremolo bar, which are the rows ValueY gives for those values.
    const int v = RoundHalfEven(double(OriginY - y) / 10.0) * ValueStep();
    if (v < MinValue() || v > MaxValue())
        return false;

    int& value = Values[std::size_t(p)];
    int& vibrato = Vibratos[std::size_t(p)];
    if (HasPoint(p)) {
        // On an existing point, a click moves it when the value differs, when it is at position 0
        // and the button is not Right, or when it is at the last position. Otherwise Left removes
        // the point, and Right or Middle steps its vibrato 0→1→2→3→0.
        if (v != value || (p == 0 && button != Button::Right) || p == kLastPosition) {
            // The point moves; the ends can be moved but never removed.
            value = v;
            // A right click that moves a point without vibrato gives it level 1, and an existing
            // level is kept.
            if (vibrato == 0 && button == Button::Right)
                vibrato = 1;
        } else if (button == Button::Left) {
            value = EmptyValue();
            vibrato = 0;
        } else {
            vibrato = (vibrato + 1) % 4;
        }
        return true;
    }
    // A new point never stands next to another one nor on the two positions after the ends.
    if (p < 2 || p > kLastPosition - 2 || HasPoint(p - 1) || HasPoint(p + 1))
        return false;
    value = v;
    vibrato = button == Button::Right ? 1 : 0;
    return true;
}

std::unique_ptr<cEffet_Bend> BendCurveEditor::BuildCurve() const
{
    // With no type there is no curve to store, and the caller receives null.
    if (Type == 0)
        return nullptr;
    auto curve = std::make_unique<cEffet_Bend>();
    // Type is 0..11 here, so the cast cannot lose bits.
    curve->Type = uint8_t(Type);
    curve->Value = Amplitude;
    for (int p = 0; p <= kLastPosition; ++p) {
        if (!HasPoint(p))
            continue;
        curve->Points.push_back(
            cEffet_Forme{p, Values[std::size_t(p)], int8_t(Vibratos[std::size_t(p)])});
    }
    return curve;
}

// ---------------------------------------------------------------------------------------------
// Drawing

int CurveGridWidth()
{
    // The width is 320 pixels: the 10-pixel origin, 300 pixels for 60 positions, and a 10-pixel
    // margin.
    return 320;
}

int CurveGridHeight(const BendCurveEditor& editor)
{
    // The bend grid spans rows 10..130. The tremolo-bar grid spans 10..250 because it also extends
    // below the centre.
    return editor.tremoloBar() ? 255 : 140;
}

namespace {

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// A dashed line of 5-pixel dashes every 10 pixels.
void DashedLine(QPainter& p, int x1, int y1, int x2, int y2)
{
    // Only vertical lines (x1 == x2) or horizontal lines are drawn, and a horizontal line uses y1
    // for its row. Each dash covers 5 pixels, its start plus 4, and is cut short at the line's
    // end.
    if (x1 == x2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); y += 10)
            p.drawLine(x1, y, x1, std::min(y + 4, std::max(y1, y2)));
    } else {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); x += 10)
            p.drawLine(x, y1, std::min(x + 4, std::max(x1, x2)), y1);
    }
}

} // namespace

void PaintCurveGrid(const BendCurveEditor& editor, QImage& image)
{
    // Antialiasing is off so that 1-pixel lines and dots fall on whole pixels.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);

    const int ox = BendCurveEditor::OriginX;
    const int oy = BendCurveEditor::OriginY;
    const int width = 300;
    const int top = oy - 120;
    // Only the tremolo bar has negative values, so only its grid extends 120 pixels below the
    // origin.
    const int bottom = editor.tremoloBar() ? oy + 120 : oy;

    // Frame.
    p.setPen(QPen(kGrey, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(ox, top, width, bottom - top);

    // Dots every 5 pixels across and every 10 up (and down).
    for (int x = ox; x <= ox + width; x += 5)
        for (int y = top; y <= bottom; y += 10)
            p.drawPoint(x, y);

    // Blue lines every 5 positions: solid at the quarters, dashed elsewhere.
    p.setPen(QPen(Qt::blue, 1));
    // Guides are drawn at positions 5..55. Position 15, for example, lies at x = 10 + 75 = 85.
    for (int position = 5; position < 60; position += 5) {
        const int x = BendCurveEditor::PositionX(position);
        if (position == 15 || position == 30 || position == 45)
            p.drawLine(x, top, x, bottom);
        else
            DashedLine(p, x, top, x, bottom);
    }

    // Red lines every 20 pixels.
    p.setPen(QPen(Qt::red, 1));
    if (editor.tremoloBar()) {
        // The lines at ±100..±500 fall every 20 pixels (100 / 5), like the bend's lines at 50..250
        // (50 / 2.5).
        for (int value = 100; value <= 500; value += 100) {
            for (int sign : {1, -1}) {
                const int y = int(editor.ValueY(sign * value));
                p.drawLine(ox, y, ox + width, y);
            }
        }
        // A 3-pixel black line marks the tremolo bar's centre value 0.
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(ox, oy, ox + width, oy);
    } else {
        for (int value = 50; value <= 250; value += 50) {
            const int y = int(editor.ValueY(value));
            if (value == 100 || value == 200)
                p.drawLine(ox, y, ox + width, y);
            else
                DashedLine(p, ox, y, ox + width, y);
        }
    }

    // With no type, only the empty grid is drawn.
    if (editor.Type == 0)
        return;

    // The curve: silver where the segment has no vibrato, one to three dotted lines otherwise.
    int previous = -1;
    for (int position = 0; position < BendCurveEditor::PositionCount; ++position) {
        if (!editor.HasPoint(position))
            continue;
        if (previous >= 0) {
            const int x1 = BendCurveEditor::PositionX(previous);
            const int y1 = int(std::nearbyint(editor.ValueY(editor.Values[std::size_t(previous)])));
            const int x2 = BendCurveEditor::PositionX(position);
            const int y2 = int(std::nearbyint(editor.ValueY(editor.Values[std::size_t(position)])));
            const int level = editor.Vibratos[std::size_t(previous)];
            if (level == 0) {
                p.setPen(QPen(kSilver, 3, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(x1, y1, x2, y2);
            } else {
                p.setPen(QPen(Qt::black, 1, Qt::DotLine));
                // The second dotted line lies one pixel below the segment and the third one pixel
                // above it.
                static constexpr int kOffsets[] = {0, 1, -1};
                for (int k = 0; k < std::min(level, 3); ++k)
                    p.drawLine(x1, y1 + kOffsets[k], x2, y2 + kOffsets[k]);
            }
        }
        previous = position;
    }
    // The points are drawn after all the segments so that their 7×7 squares, centred on each
    // point, cover the line ends.
    for (int position = 0; position < BendCurveEditor::PositionCount; ++position) {
        if (!editor.HasPoint(position))
            continue;
        const int x = BendCurveEditor::PositionX(position);
        const int y = int(std::nearbyint(editor.ValueY(editor.Values[std::size_t(position)])));
        p.fillRect(x - 3, y - 3, 7, 7, Qt::black);
    }
}
