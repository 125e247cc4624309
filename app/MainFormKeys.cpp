#include "app/MainFormKeys.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <memory>

#include "app/MainForm.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "render/cAffichage.h"

namespace {

// Keeps the handler and its target with the window.
class KeyRouting : public QObject {
public:
    explicit KeyRouting(TMainForm& form) : QObject(&form), target(form), handler(target)
    {
        setObjectName(QStringLiteral("KeyRouting"));
    }

    TMainFormKeyTarget target;
    KeyHandler handler;
};

} // namespace

bool TMainFormKeyTarget::Playing() const
{
    return Midi().Playing();
}

int TMainFormKeyTarget::CursorString() const
{
    return CurrentSong ? CurrentSong->Cursor.StringNo : 1;
}

void TMainFormKeyTarget::Navigate(int group, int move)
{
    if (CurrentSong)
        CurrentSong->Navigate(group, move);
}

void TMainFormKeyTarget::EnterFretDigit(int digit)
{
    if (CurrentSong)
        CurrentSong->EnterFretDigit(digit, false);
}

void TMainFormKeyTarget::EnterOrDeleteStaffNote(int mode)
{
    if (CurrentSong)
        CurrentSong->EnterOrDeleteStaffNote(mode);
}

void TMainFormKeyTarget::DeleteNoteAtCursor()
{
    if (CurrentSong)
        CurrentSong->DeleteNoteAtCursor(false);
}

void TMainFormKeyTarget::PlayCurrentBeat()
{
    if (CurrentSong)
        Midi().PlayCurrentBeat(*CurrentSong);
}

void TMainFormKeyTarget::MoveNoteString(int direction)
{
    if (CurrentSong)
        CurrentSong->MoveNoteString(direction);
}

bool TMainFormKeyTarget::ActionChecked(const QString& action) const
{
    const QAction* a = form_.Action(action);
    return a && a->isChecked();
}

bool TMainFormKeyTarget::ActionEnabled(const QString& action) const
{
    const QAction* a = form_.Action(action);
    return a && a->isEnabled();
}

void TMainFormKeyTarget::ExecuteAction(const QString& action)
{
    if (QAction* a = form_.Action(action); a && a->isEnabled())
        a->trigger();
}

void TMainFormKeyTarget::ClickButton(const QString& button)
{
    // The button's toolbar may be hidden: the key still runs what the button shows.
    QToolButton* b = form_.Button(button);
    QAction* action = b ? b->defaultAction() : nullptr;
    if (b && b->isEnabled() && action && action->isEnabled())
        action->trigger();
}

void TMainFormKeyTarget::ScrollScore(int direction)
{
    auto* bar = form_.findChild<QScrollBar*>(QStringLiteral("ScrollBar_TablatureV"));
    if (!bar)
        return;
    if (direction < 0 && bar->value() > bar->minimum())
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (direction > 0 && bar->value() < bar->maximum())
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void TMainFormKeyTarget::Stop()
{
    form_.ExecuteStop();
}

void TMainFormKeyTarget::ClickPlayButton()
{
    QToolButton* play = form_.Button(QStringLiteral("TBS_BTLecture"));
    if (play && play->defaultAction())
        play->defaultAction()->trigger();
}

bool TMainFormKeyTarget::StaffRowAvailable() const
{
    if (!CurrentSong || !ScoreView || !ScoreView->ShowNotation)
        return false;
    const cPiste* track = CurrentSong->CursorTrack();
    return track && !track->Percussion;
}

namespace {

// Enter and Esc while the older build's tempo box has the focus: the window's default and cancel
// keys only give the focus back to the score's key field. Leaving the box ends the edit and
// applies the typed tempo; Enter neither moves the cursor nor enters a note, Esc does not stop
// the playback.
class TempoBoxKeys : public QObject {
public:
    TempoBoxKeys(QWidget* box, QWidget* keyField) : QObject(box), keyField_(keyField) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::ShortcutOverride) {
            // No shortcut of the window takes these keys from the box.
            event->accept();
            return true;
        }
        if (keyField_)
            keyField_->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QPointer<QWidget> keyField_;
};

} // namespace

void InstallMainFormKeys(TMainForm& form)
{
    QWidget* field = form.findChild<QWidget*>(QStringLiteral("Edit_Invisible"));
    if (!field || form.findChild<QObject*>(QStringLiteral("KeyRouting"), Qt::FindDirectChildrenOnly))
        return;
    auto* routing = new KeyRouting(form);
    InstallKeyField(field, routing->handler);
    if (QAbstractSpinBox* box = form.ToolbarTempoEdit()) {
        auto* keys = new TempoBoxKeys(box, field);
        box->installEventFilter(keys);
        // The box types into its own line edit, which may get the key first.
        for (QLineEdit* edit : box->findChildren<QLineEdit*>())
            edit->installEventFilter(keys);
    }
}
