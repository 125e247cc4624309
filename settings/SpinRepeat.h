#pragma once
// Spin buttons of the dialogs' number fields. A spin button steps its field once when it is
// pressed and repeats while it is held, faster and faster:
//   - the common schedule: the first repeat after 300 ms, 100 ms between repeats from the
//     second one, 50 ms from the eleventh, and the step tripled from the thirtieth;
//   - the paste count: 300 ms, then 130 ms from the second repeat, the step staying 1.
// SpinRepeatSchedule is the schedule alone; SpinRepeater runs it on a RepeatTimer (a QTimer in
// the program, a fake clock in tests); TSpinField ties a line edit and its two buttons to a
// repeater and gives the field its keys (Up and numpad plus step up, Down and numpad minus
// step down, only digits and Backspace are typed).

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class QLineEdit;
class QAbstractButton;

struct SpinRepeatProfile {
    int FirstInterval = 300;     // ms from the press to the first repeat
    int SecondInterval = 100;    // ms before the second repeat and the following ones
    int ThirdInterval = 50;      // ms before repeat ThirdFromTick and the following (0: never)
    int ThirdFromTick = 11;
    int MultiplyAtTick = 30;     // the step is multiplied from this repeat on (0: never)
    int Multiplier = 3;

    static SpinRepeatProfile Standard() { return {}; }
    static SpinRepeatProfile PasteCount() { return {300, 130, 0, 0, 0, 1}; }
};

class SpinRepeatSchedule {
public:
    explicit SpinRepeatSchedule(const SpinRepeatProfile& profile = SpinRepeatProfile::Standard());

    // A press with the step of one click (+1 or -1): no repeat made yet, the first interval.
    void Start(int step);
    // One repeat: counts it, adapts the interval and the step, and returns the step to apply.
    int Tick();

    int Interval() const { return interval_; }   // ms until the next repeat
    int Ticks() const { return ticks_; }         // repeats made since the press
    int Step() const { return step_; }

private:
    SpinRepeatProfile profile_;
    int interval_ = 0;
    int ticks_ = 0;
    int step_ = 0;
};

// The timer a repeater runs on. OnTick is called at each expiry while it runs.
class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void SetInterval(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;

    std::function<void()> OnTick;
};

class QtRepeatTimer : public RepeatTimer {
public:
    QtRepeatTimer();
    void Start(int intervalMs) override;
    void SetInterval(int intervalMs) override;
    void Stop() override;
    bool Running() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

// Press applies one click at once and starts the repeats; Release stops them. The apply
// function receives the step and whether it is a repeat (a click and a repeat may treat the
// field's limits differently).
class SpinRepeater {
public:
    using ApplyStep = std::function<void(int step, bool repeat)>;

    SpinRepeater(RepeatTimer& timer, const SpinRepeatProfile& profile, ApplyStep apply);
    ~SpinRepeater();
    SpinRepeater(const SpinRepeater&) = delete;
    SpinRepeater& operator=(const SpinRepeater&) = delete;

    void Press(int direction);   // +1 up, -1 down
    void Release();
    bool Running() const { return timer_.Running(); }
    const SpinRepeatSchedule& Schedule() const { return schedule_; }

private:
    RepeatTimer& timer_;
    SpinRepeatSchedule schedule_;
    ApplyStep apply_;

    void OnTick();
};

// A number field with its up and down buttons. click(text, step) gives the field's text after
// a click (or an Up / Down key), repeat(text, step) after a repeat of a held button; both
// return the text unchanged when nothing is to change.
class TSpinField : public QObject {
    Q_OBJECT

public:
    using StepRule = std::function<QString(const QString& text, int step)>;

    TSpinField(QLineEdit* field, QAbstractButton* up, QAbstractButton* down, const SpinRepeatProfile& profile,
               StepRule click, StepRule repeat, QObject* parent = nullptr);
    // Same, on a timer given by the caller (tests pass a fake one; not owned).
    TSpinField(QLineEdit* field, QAbstractButton* up, QAbstractButton* down, const SpinRepeatProfile& profile,
               StepRule click, StepRule repeat, RepeatTimer& timer, QObject* parent = nullptr);
    ~TSpinField() override;

    QLineEdit* Field() const { return field_; }
    SpinRepeater& Repeater() { return *repeater_; }
    // A click on a button or its key: the click rule once.
    void StepOnce(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    std::unique_ptr<QtRepeatTimer> ownTimer_;
    std::unique_ptr<SpinRepeater> repeater_;
    StepRule click_;
    StepRule repeat_;

    void Wire(QAbstractButton* up, QAbstractButton* down, const SpinRepeatProfile& profile, RepeatTimer& timer);
};

// The key filter of the number fields on its own: true when the key is taken (stepped or
// refused). Up / numpad plus give +1 and Down / numpad minus -1 in step; other keys 0.
bool NumberFieldKey(int key, Qt::KeyboardModifiers modifiers, const QString& text, int& step);
