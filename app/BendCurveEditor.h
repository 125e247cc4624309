#pragma once
// The curve being edited in the bend and tremolo-bar editors (TFEffetBend, TFEffetTremoloBar):
// a grid of 61 positions spread over the note's sounding length, each empty or holding a point
// with a value (hundredths of a tone) and a vibrato level 0..3, with the curve type, the
// amplitude list and the templates of the type buttons. The windows only show this state and
// pass the user's clicks to it; the grid is drawn by PaintCurveGrid.
//
// The two editors differ in range and look: the bend editor takes values 0..300 in steps of
// 25 (an empty position holds -1); the tremolo-bar editor values -600..600 in steps of 50 (an
// empty position holds -1000).

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QImage;
class cEffet_Bend;

class BendCurveEditor {
public:
    enum class Kind { Bend, TremoloBar };
    enum class Button { Left, Right, Middle };

    static constexpr int PositionCount = 61;     // positions 0..60
    static constexpr int OriginX = 10;           // grid origin in the paint box
    static constexpr int OriginY = 130;
    static constexpr int PixelsPerPosition = 5;

    explicit BendCurveEditor(Kind kind);

    Kind kind() const { return kind_; }
    bool tremoloBar() const { return kind_ == Kind::TremoloBar; }

    // --- fixed facts of the editor ---
    int EmptyValue() const;            // -1 or -1000
    int ValueStep() const;             // 25 or 50
    int MinValue() const;              // 0 or -600
    int MaxValue() const;              // 300 or 600
    int FirstType() const;             // 1 (Bend) or 6 (Dip)
    int LastType() const;              // 5 or 11
    int NewCurveListIndex() const;     // 8 ("Full") or 10 ("± 1")
    // The amplitude list's items, index 0 first.
    QStringList ListItems() const;
    // 300 - 25 x index, or 600 - 50 x index.
    int AmplitudeOfIndex(int index) const;
    // The list entry of a stored value: 12 - value / step, rounded half to even; -1 when no
    // entry matches (a value outside the list or between two of its steps).
    int ListIndexOfValue(int value) const;
    // The points of a type's template for amplitude a, as (position, value) pairs.
    struct TemplatePoint {
        int Position;
        int Value;
    };
    static std::vector<TemplatePoint> TemplateOf(int type, int amplitude);
    // Pixel row of a value: 130 - value / 2.5 (bend) or 130 - value / 5 (tremolo bar).
    double ValueY(int value) const;
    static int PositionX(int position) { return OriginX + PixelsPerPosition * position; }

    // --- the state ---
    int Type = 0;             // 0 none, else 1..5 or 6..11
    int Amplitude = 0;        // the chosen list entry's value; the curve's value
    int ListIndex = -1;       // selected list entry, -1 none
    int PressedButton = 0;    // type of the button that is down, 0 none
    std::array<int, PositionCount> Values{};
    std::array<int, PositionCount> Vibratos{};

    bool HasPoint(int position) const;
    int PointCount() const;

    // Every position empty, every vibrato 0 (ResetBendPoints / ResetTremoloBarPoints).
    void ResetPoints();
    // Preset without a stored curve: empty grid, type 0, the new-curve list entry.
    void PresetNone();
    // Preset from a stored curve: its type and amplitude, the list entry of its value and each
    // point's value and vibrato at its position.
    void PresetFrom(const cEffet_Bend& curve);
    // The presets of the window's activation: press the stored type's button; with type 0,
    // press the first type button and apply its template.
    void Activate();
    // A type button clicked: the button that was down is released, another one is pressed;
    // then the template is applied.
    void ClickTypeButton(int type);
    // A list entry clicked: select it and apply the template.
    void SelectListIndex(int index);
    // The template of the pressed button at the selected amplitude, replacing every point
    // (Model_BendClick). Without a pressed button: type 0 and an empty grid.
    void ApplyTemplate();
    // Clear: no button down, type 0, empty grid.
    void Clear();
    // A mouse press at (x, y) of the paint box; true when the grid changed.
    bool MouseDown(int x, int y, Button button);

    // The curve the grid stands for: type, amplitude and one point per non-empty position in
    // position order with its vibrato. Null when the type is 0.
    std::unique_ptr<cEffet_Bend> BuildCurve() const;

private:
    Kind kind_;
};

// Draws the grid, the guide lines, the curve and its points as the editor's paint box shows
// them, into an image of the paint box's size (320 x 140 for the bend, 320 x 255 for the
// tremolo bar).
void PaintCurveGrid(const BendCurveEditor& editor, QImage& image);
// The paint box's size of an editor.
int CurveGridWidth();
int CurveGridHeight(const BendCurveEditor& editor);
