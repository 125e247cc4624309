/*
 * Runs the hold-to-repeat behaviour of spin buttons. SpinRepeatSchedule works out, for each
 * repeat, the step to apply and the wait before the next one. SpinRepeater applies one step at the
 * press and one on each timer expiry, and changes the timer's interval only when the schedule has
 * changed it. TSpinField connects its buttons' pressed and released signals to a repeater and
 * filters the field's key presses through NumberFieldKey. The repeater claims the timer's OnTick
 * and clears it on destruction, so no tick reaches a destroyed repeater.
 */
#include "settings/SpinRepeat.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

// --- schedule ---

SpinRepeatSchedule::SpinRepeatSchedule(const SpinRepeatProfile& profile) : profile_(profile)
{
    // Starts with step 1 so that Interval is valid before any press.
    Start(1);
}

void SpinRepeatSchedule::Start(int step)
{
    ticks_ = 0;
    step_ = step;
    interval_ = profile_.FirstInterval;
}

// Standard trace: tick 1 sets 100 ms, tick 10 sets 50 ms for repeat 11, and tick 30 triples the
// step from ±1 to ±3. PasteCount has no third interval and no multiplier, so it gives 130 ms from
// tick 1 with step 1.
int SpinRepeatSchedule::Tick()
{
    ++ticks_;
    // The interval set now is the wait before the next repeat.
    const int next = ticks_ + 1;
    if (profile_.ThirdInterval > 0 && next >= profile_.ThirdFromTick)
        interval_ = profile_.ThirdInterval;
    else if (next >= 2)
        interval_ = profile_.SecondInterval;
    // The equality test multiplies only once per press, so the step stays ±3 after tick 30 instead
    // of growing.
    if (profile_.MultiplyAtTick > 0 && ticks_ == profile_.MultiplyAtTick)
        step_ *= profile_.Multiplier;
    return step_;
}

// --- Qt timer ---

QtRepeatTimer::QtRepeatTimer()
{
    // OnTick may be empty, because a destroyed repeater clears it.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnTick)
            OnTick();
    });
}

void QtRepeatTimer::Start(int intervalMs)
{
    timer_.start(intervalMs);
}

void QtRepeatTimer::SetInterval(int intervalMs)
{
    timer_.setInterval(intervalMs);
}

void QtRepeatTimer::Stop()
{
    timer_.stop();
}

// --- repeater ---

SpinRepeater::SpinRepeater(RepeatTimer& timer, const SpinRepeatProfile& profile, ApplyStep apply)
    : timer_(timer), schedule_(profile), apply_(std::move(apply))
{
    // One timer serves one repeater: this replaces any callback the timer had.
    timer_.OnTick = [this] { OnTick(); };
}

SpinRepeater::~SpinRepeater()
{
    // Stopping and clearing the callback first matters for a timer supplied by the caller, which
    // can outlive this repeater.
    timer_.Stop();
    timer_.OnTick = nullptr;
}

void SpinRepeater::Press(int direction)
{
    // Only the sign of direction counts. Restarting the schedule makes each press begin slow again
    // with a step of one.
    const int step = direction < 0 ? -1 : 1;
    schedule_.Start(step);
    if (apply_)
        apply_(step, false);
    timer_.Start(schedule_.Interval());
}

void SpinRepeater::Release()
{
    timer_.Stop();
}

void SpinRepeater::OnTick()
{
    // The interval is compared before and after the tick so that the timer is only reset when the
    // schedule changed it.
    const int before = schedule_.Interval();
    const int step = schedule_.Tick();
    if (schedule_.Interval() != before)
        timer_.SetInterval(schedule_.Interval());
    if (apply_)
        apply_(step, true);
}

// --- number field keys ---

bool NumberFieldKey(int key, Qt::KeyboardModifiers modifiers, const QString& text, int& step)
{
    // A true return means the key is consumed. Up, Down and numpad plus and minus step. Keys held
    // with Control, Alt or Meta, and keys producing no printable text, go to the edit. A single
    // digit goes to the edit, while any other printable text is swallowed with step 0 (e.g. "a").
    step = 0;
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key == Qt::Key_Up || (keypad && key == Qt::Key_Plus)) {
        step = 1;
        return true;
    }
    if (key == Qt::Key_Down || (keypad && key == Qt::Key_Minus)) {
        step = -1;
        return true;
    }
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;   // clipboard and other commands of the edit
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;   // Backspace, cursor keys, Tab, Enter
    return !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'));
}

// --- spin field ---

TSpinField::TSpinField(QLineEdit* field, QAbstractButton* up, QAbstractButton* down, const SpinRepeatProfile& profile,
                       StepRule click, StepRule repeat, QObject* parent)
    : QObject(parent), field_(field), ownTimer_(std::make_unique<QtRepeatTimer>()), click_(std::move(click)),
      repeat_(std::move(repeat))
{
    Wire(up, down, profile, *ownTimer_);
}

TSpinField::TSpinField(QLineEdit* field, QAbstractButton* up, QAbstractButton* down, const SpinRepeatProfile& profile,
                       StepRule click, StepRule repeat, RepeatTimer& timer, QObject* parent)
    : QObject(parent), field_(field), click_(std::move(click)), repeat_(std::move(repeat))
{
    Wire(up, down, profile, timer);
}

TSpinField::~TSpinField()
{
    // The repeater is released first so that it stops and detaches from the timer while the timer
    // still exists.
    repeater_.reset();
}

void TSpinField::Wire(QAbstractButton* up, QAbstractButton* down, const SpinRepeatProfile& profile, RepeatTimer& timer)
{
    repeater_ = std::make_unique<SpinRepeater>(timer, profile, [this](int step, bool repeat) {
        // The field is changed only when the chosen rule returns different text; an empty rule
        // does nothing.
        const StepRule& rule = repeat ? repeat_ : click_;
        if (!rule)
            return;
        const QString now = rule(field_->text(), step);
        if (now != field_->text())
            field_->setText(now);
    });
    field_->installEventFilter(this);
    for (QAbstractButton* button : {up, down}) {
        if (!button)
            continue;
        const int direction = button == up ? 1 : -1;
        // Without focus, the buttons leave the keyboard focus in the field when clicked.
        button->setFocusPolicy(Qt::NoFocus);
        // A missing button is skipped; either button may be null.
        connect(button, &QAbstractButton::pressed, this, [this, direction] { repeater_->Press(direction); });
        connect(button, &QAbstractButton::released, this, [this] { repeater_->Release(); });
    }
}

void TSpinField::StepOnce(int step)
{
    if (!click_)
        return;
    const QString now = click_(field_->text(), step);
    if (now != field_->text())
        field_->setText(now);
}

bool TSpinField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    int step = 0;
    // Keys that NumberFieldKey does not take reach the edit normally. Taken keys step with the
    // click rule only, so holding an arrow key never uses the repeat rule.
    if (!NumberFieldKey(key->key(), key->modifiers(), key->text(), step))
        return false;
    if (step != 0)
        StepOnce(step);
    return true;
}
