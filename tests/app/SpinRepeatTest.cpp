// Spin-button repeat: the schedule of held buttons on a fake clock, and the number fields'
// keys.
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "tests/app/KeySend.h"

#include <utility>
#include <vector>

#include "settings/SpinRepeat.h"
#include "tests/common/FakeRepeatTimer.h"

namespace {

// One call of the repeater's callback as seen by the test: the fake clock's time when it ran, the
// step it was given and whether a repeat made it rather than the press.
struct Applied {
    long long at;
    int step;
    bool repeat;
};

// Runs a whole press on a fresh fake clock and returns every callback in order. It presses in the
// given direction, lets ms of fake time pass, and releases. The extra 1000 ms after the release
// means that a repeat still pending would show up in the result.
std::vector<Applied> HoldFor(const SpinRepeatProfile& profile, int direction, int ms)
{
    FakeRepeatTimer timer;
    std::vector<Applied> applied;
    // The callback reads timer.Now() while it runs, so each record's time is the fake time at
    // which the step was applied.
    SpinRepeater repeater(timer, profile,
                          [&](int step, bool repeat) { applied.push_back({timer.Now(), step, repeat}); });
    repeater.Press(direction);
    timer.Advance(ms);
    repeater.Release();
    timer.Advance(1000);   // nothing more after the release
    return applied;
}

} // namespace

TEST(SpinRepeat, StandardScheduleSpeedsUpAndTriplesTheStep)
{
    // Held for 3000 ms, the first repeat comes at 300, repeats 2 to 10 come every 100 ms (ending
    // at 1200), and later ones come every 50 ms. Repeat k then falls at 1200 + 50 × (k − 10), so
    // repeat 46 lands at 3000, giving 47 records. The ASSERT guards the indexing up to 31 below.
    const std::vector<Applied> applied = HoldFor(SpinRepeatProfile::Standard(), 1, 3000);
    ASSERT_GE(applied.size(), 32u);
    // The press itself steps once, at once.
    EXPECT_EQ(applied[0].at, 0);
    EXPECT_FALSE(applied[0].repeat);
    EXPECT_EQ(applied[0].step, 1);
    // Repeat k (from 1) is applied[k]: 300 ms to the first, 100 ms up to the tenth, then 50.
    struct Case {
        int repeat;
        long long at;
        int step;
    };
    // The step triples at repeat 30: 1200 + 50 × 20 = 2200 ms. Repeat 29 at 2150 ms is the last
    // single step.
    const Case cases[] = {
        {1, 300, 1},  {2, 400, 1},   {3, 500, 1},   {10, 1200, 1}, {11, 1250, 1},
        {12, 1300, 1}, {29, 2150, 1}, {30, 2200, 3}, {31, 2250, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeat);
        EXPECT_TRUE(applied[c.repeat].repeat);
        EXPECT_EQ(applied[c.repeat].at, c.at);
        EXPECT_EQ(applied[c.repeat].step, c.step);
    }
    // Held for 3 s: 1 press + repeats up to 3000 ms; none after the release.
    EXPECT_EQ(applied.back().at, 3000);
}

TEST(SpinRepeat, DownButtonRepeatsNegativeSteps)
{
    // 2300 ms reaches repeat 32 (1200 + 50 × 22), so index 30 exists. The down button keeps the
    // same schedule with the sign flipped: −1, then −3 from repeat 30.
    const std::vector<Applied> applied = HoldFor(SpinRepeatProfile::Standard(), -1, 2300);
    ASSERT_GE(applied.size(), 32u);
    EXPECT_EQ(applied[0].step, -1);
    EXPECT_EQ(applied[29].step, -1);
    EXPECT_EQ(applied[30].step, -3);
}

TEST(SpinRepeat, PasteCountRunsAt130msWithoutSpeedingUp)
{
    // One 300 ms wait, then 40 gaps of 130 ms, ends at 5500 ms on repeat 41. No step size or gap
    // changes along the way.
    const std::vector<Applied> applied = HoldFor(SpinRepeatProfile::PasteCount(), 1, 300 + 130 * 40);
    ASSERT_EQ(applied.size(), 42u);   // the press and 41 repeats
    EXPECT_EQ(applied[1].at, 300);
    // The check starts at index 2 because the gap from the press to the first repeat is 300 ms,
    // not 130; index 1 is checked on its own above.
    for (size_t k = 2; k < applied.size(); ++k) {
        EXPECT_EQ(applied[k].at - applied[k - 1].at, 130) << k;
        EXPECT_EQ(applied[k].step, 1) << k;
    }
}

TEST(SpinRepeat, ShortClickStepsOnceAndAPressRestartsTheSchedule)
{
    FakeRepeatTimer timer;
    std::vector<Applied> applied;
    SpinRepeater repeater(timer, SpinRepeatProfile::Standard(),
                          [&](int step, bool repeat) { applied.push_back({timer.Now(), step, repeat}); });
    repeater.Press(1);
    // Releasing at 299 ms, one short of the first repeat, cancels it. The 5000 ms that follow show
    // that nothing is left pending.
    timer.Advance(299);
    repeater.Release();
    timer.Advance(5000);
    ASSERT_EQ(applied.size(), 1u);
    // Held long enough to reach the fast steps, then pressed again: back to 300 ms and step 1.
    repeater.Press(1);
    timer.Advance(3000);
    repeater.Release();
    // Clearing here makes the next count cover only the third press. At 300 ms it holds that press
    // and its first repeat, and the step is back to 1 after the long hold.
    applied.clear();
    repeater.Press(1);
    timer.Advance(300);
    repeater.Release();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].step, 1);
    // One tick since the last press, so the schedule's count restarted there and did not add to
    // the 3000 ms hold before it.
    EXPECT_EQ(repeater.Schedule().Ticks(), 1);
}

// Each case gives what NumberFieldKey returns (whether it takes the key) and the step it writes.
// Arrows and keypad plus and minus step. Letters, space and the main keyboard's plus are taken
// with step 0, so they are swallowed. Digits, Backspace, Left and Ctrl+V are passed on.
TEST(SpinRepeat, NumberFieldKeys)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool taken;
        int step;
    };
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, {}, true, 1},
        {Qt::Key_Down, Qt::NoModifier, {}, true, -1},
        {Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"), true, 1},
        {Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"), true, -1},
        {Qt::Key_Plus, Qt::ShiftModifier, QStringLiteral("+"), true, 0},   // the main keyboard's + is refused
        {Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), false, 0},
        {Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), false, 0},
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true, 0},
        {Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true, 0},
        {Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), false, 0},
        {Qt::Key_Left, Qt::NoModifier, {}, false, 0},
        {Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starting step at 99 proves the function writes step on every path, 0 included, even when
        // it returns false.
        int step = 99;
        EXPECT_EQ(NumberFieldKey(c.key, c.modifiers, c.text, step), c.taken);
        EXPECT_EQ(step, c.step);
    }
}

TEST(SpinRepeat, SpinFieldButtonsAndKeysFollowTheirRules)
{
    QLineEdit field;
    QToolButton up;
    QToolButton down;
    FakeRepeatTimer timer;
    // A field limited to 1..20: clicks stop at the limits, repeats clamp to them.
    auto click = [](const QString& text, int step) {
        // The click rule leaves the text as it is when the sum falls outside 1..20, so a click at
        // a limit does nothing. The repeat rule below clamps instead.
        const int v = text.toInt() + step;
        return v >= 1 && v <= 20 ? QString::number(v) : text;
    };
    auto repeat = [](const QString& text, int step) { return QString::number(std::clamp(text.toInt() + step, 1, 20)); };
    TSpinField spin(&field, &up, &down, SpinRepeatProfile::Standard(), click, repeat, timer);
    field.setText(QStringLiteral("5"));

    // The press steps once at once through the click rule: 5 becomes 6.
    emit up.pressed();
    EXPECT_EQ(field.text(), QStringLiteral("6"));
    // 2700 ms reaches repeat 39, far more than the steps needed from 6 to 20. Each repeat is
    // clamped, so the field stops at 20, and the release stops the timer.
    timer.Advance(300 + 100 * 9 + 50 * 30);   // far past the limit
    emit up.released();
    EXPECT_EQ(field.text(), QStringLiteral("20"));
    EXPECT_FALSE(timer.Running());

    SendKey(&field, Qt::Key_Down);
    EXPECT_EQ(field.text(), QStringLiteral("19"));
    SendKey(&field, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    EXPECT_EQ(field.text(), QStringLiteral("20"));
    // Neither the letter nor the main keyboard's minus changes the field.
    SendText(&field, QStringLiteral("x-"));
    EXPECT_EQ(field.text(), QStringLiteral("20"));
    // Backspace passes through and removes the last digit, leaving 2. The typed 7 then gives 27,
    // because typed digits are not held to 1..20.
    SendKey(&field, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    SendText(&field, QStringLiteral("7"));
    EXPECT_EQ(field.text(), QStringLiteral("27"));
}
