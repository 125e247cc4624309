/*
 * Turns key presses into score commands on the target: cursor moves, entering and deleting notes,
 * playback, and duration changes on the numeric keypad. KeyDown(int, modifiers, digit) tests every
 * rule in turn against the key and the exact modifier combination, and returns whether any rule
 * matched. Editing rules take effect only while the target is not playing, yet still count as
 * matched. A field passed to InstallKeyField sends all of its key presses here, except Tab, which
 * calls LeaveKeyField.
 */
#include "app/KeyHandler.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {

// The beat and note duration actions from the whole note to the sixty-fourth.
const char* const BeatDurations[] = {"Duree_Accord_Ronde",   "Duree_Accord_Blanche", "Duree_Accord_Noire",
                                     "Duree_Accord_Croche",  "Duree_Accord_DCroche", "Duree_Accord_TCroche",
                                     "Duree_Accord_QCroche"};
// Indexed in parallel with BeatDurations, from the whole note down to the sixty-fourth.
const char* const NoteDurations[] = {"Duree_Note_Ronde",   "Duree_Note_Blanche", "Duree_Note_Noire",
                                     "Duree_Note_Croche",  "Duree_Note_DCroche", "Duree_Note_TCroche",
                                     "Duree_Note_QCroche"};
// Must equal the length of both arrays.
constexpr int DurationCount = 7;

// Keypad is left out of the mask, so a numpad key is compared on these four modifiers only.
constexpr Qt::KeyboardModifiers ShiftState = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                                             | Qt::MetaModifier;

// The physical digit row of a PC keyboard as X11 numbers its keys (evdev codes + 8): "1" is 10,
// "9" is 18, "0" is 19.
int DigitOfScanCode(quint32 scanCode)
{
    // 10 gives 1, 18 gives 9, and 19 gives 10 % 10 = 0.
    if (scanCode >= 10 && scanCode <= 19)
        return int(scanCode - 9) % 10;
    return -1;
}

class KeyFieldFilter : public QObject {
public:
    // The field is the filter's parent, so the filter is deleted together with the field.
    KeyFieldFilter(QWidget* field, KeyHandler& handler) : QObject(field), handler_(handler) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            handler_.LeaveKeyField();
            return true;
        }
        handler_.KeyDown(*key);
        // Every key press is consumed, matched or not, so the field never receives the typed
        // characters.
        return true;
    }

private:
    KeyHandler& handler_;
};

} // namespace

int KeyHandler::DigitOf(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (event.modifiers() & Qt::KeypadModifier)
        return -1;   // numpad keys without Num Lock are cursor keys
    // On X11, a digit-row key whose character is not a digit is still read as a digit from its
    // scan code.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return DigitOfScanCode(event.nativeScanCode());
    return -1;
}

bool KeyHandler::KeyDown(const QKeyEvent& event)
{
    return KeyDown(event.key(), event.modifiers(), DigitOf(event));
}

QString KeyHandler::NextDuration(bool note, int direction) const
{
    // Finds the checked action in the chain and steps to its neighbour; for example Noire (index
    // 2) with direction +1 gives Croche, while QCroche (index 6) going up leaves the range and
    // returns empty.
    const char* const* chain = note ? NoteDurations : BeatDurations;
    for (int i = 0; i < DurationCount; ++i) {
        if (!target_.ActionChecked(QString::fromLatin1(chain[i])))
            continue;
        const int next = i + (direction > 0 ? 1 : -1);
        if (next < 0 || next >= DurationCount)
            return QString();
        return QString::fromLatin1(chain[next]);
    }
    // When no duration in the chain is checked, nothing is returned and nothing runs.
    return QString();
}

void KeyHandler::DurationStep(bool note, int direction)
{
    const QString next = NextDuration(note, direction);
    if (!next.isEmpty())
        target_.ExecuteAction(next);
}

bool KeyHandler::KeyDown(int key, Qt::KeyboardModifiers modifiers, int digit)
{
    // Each flag below requires exactly that combination, so for example Ctrl+Shift+Home moves
    // nothing.
    const Qt::KeyboardModifiers state = modifiers & ShiftState;
    const bool none = state == Qt::NoModifier;
    const bool ctrl = state == Qt::ControlModifier;
    const bool shift = state == Qt::ShiftModifier;
    const bool shiftCtrl = state == (Qt::ShiftModifier | Qt::ControlModifier);
    const bool keypad = modifiers & Qt::KeypadModifier;
    // Playback state is read once, so every rule below sees the same value.
    const bool playing = target_.Playing();
    bool matched = false;
    auto navigate = [&](int group, int move) {
        target_.Navigate(group, move);
        matched = true;
    };

    // Cursor moves.
    if (none) {
        switch (key) {
        case Qt::Key_Up: navigate(4, 1); break;
        case Qt::Key_Down: navigate(4, 2); break;
        case Qt::Key_Home: navigate(3, 0); break;
        case Qt::Key_Left: navigate(3, 1); break;
        case Qt::Key_Right: navigate(3, 2); break;
        case Qt::Key_End: navigate(3, 3); break;
        case Qt::Key_PageUp:
            target_.ScrollScore(-1);
            matched = true;
            break;
        case Qt::Key_PageDown:
            target_.ScrollScore(1);
            matched = true;
            break;
        default: break;
        }
    }
    // Ctrl+Home and Ctrl+End use group 2, while the plain keys use group 3.
    if (ctrl && key == Qt::Key_Home)
        navigate(2, 0);
    if (ctrl && key == Qt::Key_End)
        navigate(2, 3);

    // Enter: the staff note, or the next beat.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter counts as handled even during playback, when it does nothing.
        matched = true;
        if (!playing)
            EnterButton();
    }

    // Delete and Backspace.
    const bool erase = key == Qt::Key_Delete || key == Qt::Key_Backspace;
    if (erase && none) {
        matched = true;
        if (!playing) {
            // A negative CursorString() sends the staff-note command; otherwise the note under the
            // cursor is deleted and the beat is played again.
            if (target_.CursorString() < 0) {
                target_.EnterOrDeleteStaffNote(2);
            } else {
                target_.DeleteNoteAtCursor();
                target_.PlayCurrentBeat();
            }
            // Backspace then makes the same move as the Left key.
            if (key == Qt::Key_Backspace)
                target_.Navigate(3, 1);
        }
    }
    if (erase && ctrl) {
        matched = true;
        if (!playing) {
            target_.ExecuteAction(QStringLiteral("Beat_Delete"));
            if (key == Qt::Key_Backspace)
                target_.Navigate(3, 1);
        }
    }

    // Digits.
    if (digit >= 0 && digit <= 9) {
        matched = true;
        if (!playing) {
            // A positive string takes the fret digit; 0 or below enters a staff note instead.
            if (target_.CursorString() > 0)
                target_.EnterFretDigit(digit);
            else
                target_.EnterOrDeleteStaffNote(1);
        }
    }

    // Playback.
    if (key == Qt::Key_Space) {
        matched = true;
        // Space toggles playback; Escape below always stops.
        if (playing)
            target_.Stop();
        else
            target_.ClickPlayButton();
    }
    if (key == Qt::Key_Escape) {
        matched = true;
        target_.Stop();
    }

    // Numpad durations.
    if (keypad) {
        const bool plus = key == Qt::Key_Plus;
        const bool minus = key == Qt::Key_Minus;
        const bool dot = key == Qt::Key_Asterisk || key == Qt::Key_Period || key == Qt::Key_Comma;
        const bool slash = key == Qt::Key_Slash;
        // Ctrl selects the note chain instead of the beat chain.
        if ((plus || minus) && (none || ctrl)) {
            matched = true;
            DurationStep(ctrl, plus ? 1 : -1);
        }
        if (dot && (none || ctrl)) {
            matched = true;
            target_.ExecuteAction(ctrl ? QStringLiteral("Duree_Note_Pointe") : QStringLiteral("Duree_Accord_Pointe"));
        }
        if (slash && none) {
            matched = true;
            target_.ClickButton(QStringLiteral("TBSI_BTDureeAccord"));
        }
        if (slash && ctrl) {
            matched = true;
            // The tuplet command runs only while its action is enabled, but the key counts as
            // handled either way.
            if (target_.ActionEnabled(QStringLiteral("Duree_Note_XTuplet")))
                target_.ExecuteAction(QStringLiteral("Duree_Note_XTuplet"));
        }
        if (slash && shiftCtrl) {
            matched = true;
            target_.ClickButton(QStringLiteral("TBSI_BTDureeNote"));
        }
        // Shift with plus or minus moves the note to another string, unless the score is playing.
        if ((plus || minus) && shift) {
            matched = true;
            if (!playing)
                target_.MoveNoteString(plus ? 1 : 2);
        }
    }
    return matched;
}

void KeyHandler::LeaveKeyField()
{
    // While playing, or when the staff row is not available, leaving the field does nothing.
    if (!target_.Playing() && target_.StaffRowAvailable())
        target_.Navigate(5, 0);
}

void KeyHandler::EnterButton()
{
    // On the staff row Enter enters a note; elsewhere it makes the same move as the Right key.
    if (target_.CursorString() < 0)
        target_.EnterOrDeleteStaffNote(1);
    else
        target_.Navigate(3, 2);
}

void KeyHandler::EscapeButton()
{
    target_.Stop();
}

QObject* InstallKeyField(QWidget* field, KeyHandler& handler)
{
    auto* filter = new KeyFieldFilter(field, handler);
    field->installEventFilter(filter);
    // StrongFocus lets the field take the focus both from Tab and from a click, so that it
    // receives keys.
    field->setFocusPolicy(Qt::StrongFocus);
    return filter;
}
