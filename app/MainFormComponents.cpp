// The main window's components by name, as the action states and the translation write them.
#include "app/MainForm.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "app/ToolbarImages.h"
#include "midi/LB_MixTable.h"

namespace {

// Turns a C-string component name into the QString key of the lookup tables; the bytes are read as
// Latin-1.
QString Name(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

QAction* TMainForm::Action(const QString& name) const
{
    // value() returns a null pointer when no action is registered under the name, and the other
    // lookups below behave the same way for their own tables.
    return actions_.value(name);
}

QMenu* TMainForm::Submenu(const QString& name) const
{
    return submenus_.value(name);
}

QToolBar* TMainForm::Toolbar(const QString& name) const
{
    return toolbars_.value(name);
}

QToolButton* TMainForm::Button(const QString& name) const
{
    return buttons_.value(name);
}

QStringList TMainForm::ToolbarNames() const
{
    return toolbars_.keys();
}

QLabel* TMainForm::StatusPane(const QString& name) const
{
    return statusPanes_.value(name);
}

QString TMainForm::DialogFilter(const QString& dialog) const
{
    return dialogFilters_.value(dialog);
}

QString TMainForm::DialogTitle(const QString& dialog) const
{
    return dialogTitles_.value(dialog);
}

// Checks actions, then submenus, then buttons, and the first table holding the name decides; an
// unknown name reads as disabled.
bool TMainForm::Enabled(const char* name) const
{
    const QString n = Name(name);
    if (const QAction* a = actions_.value(n))
        return a->isEnabled();
    if (const QMenu* m = submenus_.value(n))
        return m->menuAction()->isEnabled();
    if (const QToolButton* b = buttons_.value(n))
        return b->isEnabled();
    return false;
}

void TMainForm::SetEnabled(const char* name, bool enabled)
{
    // Unlike Enabled, every table is searched, so a name held by both an action and a button
    // changes both.
    const QString n = Name(name);
    if (QAction* a = actions_.value(n))
        a->setEnabled(enabled);
    if (QMenu* m = submenus_.value(n))
        m->menuAction()->setEnabled(enabled);
    if (QToolButton* b = buttons_.value(n)) {
        // Kept also for a split button: showing another action later puts it back.
        b->setProperty("ownEnabled", enabled);
        b->setEnabled(enabled);
    }
}

// Only actions carry a mark, so a submenu, a button or an unknown name reads as unchecked.
bool TMainForm::Checked(const char* name) const
{
    const QAction* a = actions_.value(Name(name));
    return a && a->isChecked();
}

void TMainForm::SetChecked(const char* name, bool checked)
{
    if (QAction* a = actions_.value(Name(name))) {
        // setChecked does nothing on an action that is not checkable, so one is made checkable
        // when a mark must be shown; clearing a mark leaves a non-checkable action as it was.
        if (!a->isCheckable() && checked)
            a->setCheckable(true);
        a->setChecked(checked);
    }
}

void TMainForm::SetVisible(const char* name, bool visible)
{
    const QString n = Name(name);
    if (QAction* a = actions_.value(n))
        a->setVisible(visible);
    if (QMenu* m = submenus_.value(n))
        m->menuAction()->setVisible(visible);
    if (QToolButton* b = buttons_.value(n))
        b->setVisible(visible);
}

void TMainForm::SetHint(const char* name, const QString& hint)
{
    const QString n = Name(name);
    if (QAction* a = actions_.value(n)) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    if (QMenu* m = submenus_.value(n))
        m->menuAction()->setToolTip(hint);
    if (QToolButton* b = buttons_.value(n)) {
        b->setToolTip(hint);
        b->setProperty("hint", hint);
    }
}

// Reads the "imageIndex" property that SetImageIndex writes, which converts to 0 when it was never
// set; -1 is returned only for an unknown name.
int TMainForm::ImageIndex(const char* name) const
{
    const QString n = Name(name);
    if (const QAction* a = actions_.value(n))
        return a->property("imageIndex").toInt();
    if (const QMenu* m = submenus_.value(n))
        return m->menuAction()->property("imageIndex").toInt();
    if (const QToolButton* b = buttons_.value(n)) {
        // A button that shows an action reports that action's index, since the icon it displays is
        // the action's.
        if (const QAction* a = b->defaultAction())
            return a->property("imageIndex").toInt();
        return b->property("imageIndex").toInt();
    }
    return -1;
}

void TMainForm::SetImageIndex(const char* name, int index)
{
    const QString n = Name(name);
    const QIcon icon = ToolbarImage(imageSet_, index);
    if (QAction* a = actions_.value(n)) {
        a->setProperty("imageIndex", index);
        a->setIcon(icon);
    }
    if (QMenu* m = submenus_.value(n)) {
        m->menuAction()->setProperty("imageIndex", index);
        // The help language submenu shows a flag picked by the index rather than a toolbar image.
        m->menuAction()->setIcon(n == QLatin1String("TBSI_HelpLanguage") ? FlagImage(index) : icon);
    }
    if (QToolButton* b = buttons_.value(n)) {
        b->setProperty("imageIndex", index);
        if (!b->defaultAction())
            b->setIcon(icon);
    }
}

void TMainForm::SetShownAction(const char* splitButton, const char* action)
{
    QToolButton* b = buttons_.value(Name(splitButton));
    QAction* a = actions_.value(Name(action));
    // Nothing changes when either name is unknown or when the action is already shown.
    if (b && a && b->defaultAction() != a) {
        b->setDefaultAction(a);
        // After the new action is shown, the enabled state last given by SetEnabled is put back; a
        // button never passed to SetEnabled keeps whatever the change left.
        const QVariant own = b->property("ownEnabled");
        if (own.isValid())
            b->setEnabled(own.toBool());
    }
}

QString TMainForm::ShownAction(const char* splitButton) const
{
    const QToolButton* b = buttons_.value(Name(splitButton));
    // Empty when the button is unknown or shows no action; otherwise this is the shown action's
    // object name.
    return b && b->defaultAction() ? b->defaultAction()->objectName() : QString();
}

void TMainForm::SetStatusText(const char* pane, const QString& text)
{
    if (QLabel* label = statusPanes_.value(Name(pane)))
        label->setText(text);
}

QString TMainForm::StatusGlyph() const
{
    return statusGlyph_;
}

void TMainForm::SetStatusGlyph(const char* image)
{
    // The name is kept so StatusGlyph can report it even when there is no glyph label to draw on.
    statusGlyph_ = Name(image);
    if (statusGlyphLabel_)
        statusGlyphLabel_->setPixmap(BarStateGlyph(image));
}

// Actions, submenus, toolbars and buttons are checked in that order; the first match gives the
// caption, and an unknown name gives an empty string.
QString TMainForm::Caption(const char* name) const
{
    const QString n = Name(name);
    if (const QAction* a = actions_.value(n))
        return a->text();
    if (const QMenu* m = submenus_.value(n))
        return m->title();
    if (const QToolBar* t = toolbars_.value(n))
        return t->windowTitle();
    if (const QToolButton* b = buttons_.value(n))
        return b->text();
    return QString();
}

void TMainForm::SetCaption(const char* name, const QString& caption)
{
    const QString n = Name(name);
    if (QAction* a = actions_.value(n))
        a->setText(caption);
    if (QMenu* m = submenus_.value(n))
        m->setTitle(caption);
    if (QToolBar* t = toolbars_.value(n)) {
        t->setWindowTitle(caption);
        // A toolbar floating in its own host window gets that window's title too, so the caption
        // stays the same there.
        if (QWidget* host = floatingHosts_.value(n))
            host->setWindowTitle(caption);
    }
    if (QToolButton* b = buttons_.value(n))
        if (!b->defaultAction())
            b->setText(caption);
}

void TMainForm::SetDialogFilter(const char* dialog, const QString& filter)
{
    dialogFilters_.insert(Name(dialog), filter);
}

void TMainForm::SetDialogTitle(const char* dialog, const QString& title)
{
    dialogTitles_.insert(Name(dialog), title);
}

void TMainForm::SetMixCaptions(const QStringList& texts)
{
    // The texts are dropped when there is no mix table.
    if (tableMixage_)
        tableMixage_->SetMixCaptions(texts);
}
