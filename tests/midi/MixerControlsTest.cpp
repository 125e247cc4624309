// The mixer's value rules and its two small controls: colour scaler, slider scales, check box
// and slider behaviour and drawing, press-and-hold repeat in virtual time.
#include <gtest/gtest.h>

#include <QImage>

#include "MixerTestUtil.h"
#include "midi/LB_Jauge.h"
#include "midi/LB_MixCheckBox.h"
#include "render/PainterCanvas.h"

using namespace mixertest;

namespace {

const MixPalette kPalette{0xC0C0C0, 0x808080, 0xFFFFFF, 0x000000};

QImage Draw(const std::function<void(Canvas&)>& paint, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    {
        PainterCanvas c(&image);
        paint(c);
    }
    return image;
}

QRgb Rgb(uint32_t winColour)
{
    return WinColor(winColour).rgb();
}

} // namespace

TEST(MixerValues, ScaleColorScalesEachChannelRoundingHalvesToEvenAndStopsAt255)
{
    struct Case {
        int64_t colour;
        double factor;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00FF00, 0.8, 0x00CC00},            // pure green by 0.8: green 204
        {0x808080, 2.0, 0xFFFFFF},            // every channel would pass 255
        {0x0A0A0A, 1.25, 0x0C0C0C},           // 12.5 goes to the even 12
        {0x0E0E0E, 1.25, 0x121212},           // 17.5 goes to the even 18
        {-0x0000FF, 1.0, 0x0000FF},           // the absolute value of the colour number
        {0x7F123456, 1.0, 0x123456},          // the top byte is dropped
        {0x102030, 0.0, 0x000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleColor(c.colour, c.factor), c.expected) << std::hex << c.colour << " x " << c.factor;
}

TEST(MixerValues, SliderPositionsShowTheSongScaleAndConvertBothWays)
{
    struct Shown {
        int position, minValue, shown;
    };
    const Shown shown[] = {
        {0, -24, -8}, {24, -24, 0}, {48, -24, 8}, {4, -24, -7}, {39, 0, 13}, {40, 0, 13}, {41, 0, 14},
        {0, 0, 0},    {48, 0, 16},  {1, 0, 0},    {2, 0, 1},
    };
    for (const Shown& s : shown)
        EXPECT_EQ(JaugeShownValue(s.position, s.minValue), s.shown) << s.position << " " << s.minValue;

    struct Back {
        int position, table;
    };
    for (const Back& b : {Back{39, 13}, Back{40, 13}, Back{41, 14}, Back{27, 9}, Back{0, 0}, Back{48, 16}})
        EXPECT_EQ(MixerToTable(b.position), b.table) << b.position;
    EXPECT_EQ(TableToMixer(14), 42);
    EXPECT_EQ(TableToMixer(8), 24);
    EXPECT_EQ(TableToMixer(0xFF), -3);   // the stored byte is read as signed
}

TEST(MixerCheckBox, FiresOnEveryAssignmentAndTogglesOnAnyButton)
{
    TLB_MixCheckBox box;
    EXPECT_EQ(box.size(), QSize(12, 12));
    EXPECT_FALSE(box.Checked());
    std::vector<bool> seen;
    box.OnChange = [&seen](TLB_MixCheckBox* b) { seen.push_back(b->Checked()); };
    box.SetChecked(false);   // unchanged: still an event
    box.SetChecked(true);
    box.SetChecked(true);
    Press(&box, {5, 5}, Qt::RightButton);
    Press(&box, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false, true}));
}

TEST(MixerCheckBox, DrawsTheViewSquareAndTheSoloAndMuteLetters)
{
    // View box: checked is a green square, unchecked a red one, inside (3,3)-(8,8).
    const QImage viewOn = Draw([](Canvas& c) { PaintMixCheckBox(c, mctView, true, kPalette); }, 12, 12);
    const QImage viewOff = Draw([](Canvas& c) { PaintMixCheckBox(c, mctView, false, kPalette); }, 12, 12);
    EXPECT_EQ(viewOn.pixel(5, 5), qRgb(0, 204, 0));
    EXPECT_EQ(viewOn.pixel(8, 8), qRgb(0, 204, 0));
    EXPECT_EQ(viewOff.pixel(5, 5), qRgb(255, 0, 0));
    // Raised when checked: highlight top-left, shadow bottom-right; sunken the reverse.
    EXPECT_EQ(viewOn.pixel(0, 5), Rgb(kPalette.Highlight));
    EXPECT_EQ(viewOn.pixel(11, 5), Rgb(kPalette.Shadow));
    EXPECT_EQ(viewOff.pixel(0, 5), Rgb(kPalette.Shadow));
    EXPECT_EQ(viewOff.pixel(11, 5), Rgb(kPalette.Highlight));

    // Solo: a blue "S" when checked; row 2 runs from x 4 to 8 (the end pixel is left out).
    const QImage soloOn = Draw([](Canvas& c) { PaintMixCheckBox(c, mctSolo, true, kPalette); }, 12, 12);
    const QImage soloOff = Draw([](Canvas& c) { PaintMixCheckBox(c, mctSolo, false, kPalette); }, 12, 12);
    EXPECT_EQ(soloOn.pixel(4, 2), qRgb(0, 0, 255));
    EXPECT_EQ(soloOn.pixel(8, 2), qRgb(0, 0, 255));
    EXPECT_EQ(soloOn.pixel(9, 2), Rgb(kPalette.Face));
    EXPECT_EQ(soloOn.pixel(3, 4), qRgb(0, 0, 255));
    EXPECT_EQ(soloOn.pixel(6, 4), Rgb(kPalette.Face));   // the gap of the "S"
    EXPECT_EQ(soloOff.pixel(4, 2), Rgb(ScaleColor(kPalette.Face, 1.2)));

    // Mute: a red "M"; its outer strokes run from y 2 to 9.
    const QImage muteOn = Draw([](Canvas& c) { PaintMixCheckBox(c, mctMute, true, kPalette); }, 12, 12);
    EXPECT_EQ(muteOn.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(muteOn.pixel(9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(muteOn.pixel(2, 10), Rgb(kPalette.Face));
    EXPECT_EQ(muteOn.pixel(5, 6), qRgb(255, 0, 0));
    EXPECT_EQ(muteOn.pixel(5, 3), Rgb(kPalette.Face));
}

TEST(MixerSlider, ClampsItsPositionAndFiresUnlessANarrowSliderKeepsItsPosition)
{
    TLB_Jauge slider;
    EXPECT_EQ(slider.size(), QSize(67, 18));
    EXPECT_EQ(slider.Position(), 39);
    EXPECT_EQ(slider.ShownValue(), 13);
    int changes = 0;
    slider.OnChange = [&changes](TLB_Jauge*) { ++changes; };
    slider.SetPosition(60);
    EXPECT_EQ(slider.Position(), 48);
    slider.SetPosition(-5);
    EXPECT_EQ(slider.Position(), 0);
    EXPECT_EQ(changes, 2);
    slider.SetPosition(0);   // wide: an event even for the same position
    EXPECT_EQ(changes, 3);

    slider.SetExtendedView(false);
    EXPECT_EQ(slider.width(), 21);
    slider.SetPosition(0);
    slider.SetPosition(-7);   // clamped to the same position
    EXPECT_EQ(changes, 3);
    slider.SetPosition(3);
    EXPECT_EQ(changes, 4);

    TLB_Jauge pan;
    pan.SetMinValue(-24);
    for (auto [position, shown] : {std::pair{0, -8}, {24, 0}, {48, 8}}) {
        pan.SetPosition(position);
        EXPECT_EQ(pan.ShownValue(), shown);
    }
}

TEST(MixerSlider, DraggingTheWideThumbFollowsTheMouseNineToTheLeft)
{
    TLB_Jauge slider;
    std::vector<int> positions;
    slider.OnChange = [&positions](TLB_Jauge* s) { positions.push_back(s->Position()); };
    Press(&slider, {20, 8});
    EXPECT_TRUE(slider.Dragging());
    Move(&slider, {20, 8});    // the same position: nothing
    Move(&slider, {30, 8});
    Move(&slider, {200, 8});   // limited to 48
    Release(&slider, {200, 8});
    EXPECT_FALSE(slider.Dragging());
    Move(&slider, {15, 8});    // not dragging any more
    EXPECT_EQ(positions, (std::vector<int>{11, 21, 48}));
}

TEST(MixerSlider, HoldingANarrowSliderStepsAtOnceThenAfter200MsThenFaster)
{
    TLB_Jauge slider;
    slider.SetExtendedView(false);
    slider.SetPosition(24);
    std::vector<std::pair<int, int>> shown;   // (virtual ms, shown number)
    VirtualRepeat* clock = nullptr;
    slider.OnChange = [&](TLB_Jauge* s) { shown.emplace_back(clock ? clock->Now() : 0, s->ShownValue()); };
    Press(&slider, {10, 4});   // upper half: up by one at once
    VirtualRepeat time([&] { return slider.Repeat().Interval(); }, [&] { slider.StepTimer(); });
    clock = &time;
    time.Run(200 + 170 + 140);
    Move(&slider, {10, 12});   // lower half: downwards without releasing
    time.Run(110 + 80 + 50 + 50);
    Release(&slider, {10, 12});
    EXPECT_FALSE(slider.Repeat().Active());
    const std::vector<std::pair<int, int>> expected = {
        {0, 9}, {200, 10}, {370, 11}, {510, 12}, {620, 11}, {700, 10}, {750, 9}, {800, 8}};
    EXPECT_EQ(shown, expected);
}

TEST(MixerSlider, DrawsTheBarFromGreenToRedAndTheThumbAtThePosition)
{
    EXPECT_EQ(JaugeBarColor(0), 0x00FF00u);
    EXPECT_EQ(JaugeBarColor(24), 0x00FFFFu);   // red and green: yellow
    EXPECT_EQ(JaugeBarColor(48), 0x0000FFu);
    EXPECT_EQ(JaugeBarColor(12), 0x00FF80u);   // red 127.5 goes to 128

    JaugeLook look;
    look.Position = 48;
    const QImage full = Draw([&](Canvas& c) { PaintJauge(c, look, kPalette); }, 67, 18);
    // Row 10 of the bar is the colour scaled by 1 - 1/15, row 7 by 1 - 4/15.
    EXPECT_EQ(full.pixel(20, 10), qRgb(238, 0, 0));
    EXPECT_EQ(full.pixel(20, 7), qRgb(187, 0, 0));
    // The groove: shadow at the left end, highlight under the bar.
    EXPECT_EQ(full.pixel(5, 8), Rgb(kPalette.Shadow));
    EXPECT_EQ(full.pixel(20, 11), Rgb(kPalette.Highlight));
    // The thumb's black frame from x 50 to 64, y 3 to 14.
    EXPECT_EQ(full.pixel(50, 3), qRgb(0, 0, 0));
    EXPECT_EQ(full.pixel(64, 14), qRgb(0, 0, 0));

    look.Position = 0;
    look.Dragging = true;
    const QImage dragged = Draw([&](Canvas& c) { PaintJauge(c, look, kPalette); }, 67, 18);
    EXPECT_EQ(dragged.pixel(2, 3), qRgb(0, 0, 255));    // the frame in ClickColor while dragging
    EXPECT_EQ(dragged.pixel(40, 10), qRgb(0, 238, 0));  // green at 0

    // Selected: a light gradient behind everything, lighter at the top.
    look.Selected = true;
    look.ExtendedView = false;
    const QImage narrow = Draw([&](Canvas& c) { PaintJauge(c, look, kPalette); }, 67, 18);
    EXPECT_EQ(narrow.pixel(20, 0), Rgb(ScaleColor(kPalette.Face, 1.2 + 2 / 30.0)));
    EXPECT_EQ(narrow.pixel(20, 17), Rgb(ScaleColor(kPalette.Face, 1.2 - 15 / 30.0)));
}
