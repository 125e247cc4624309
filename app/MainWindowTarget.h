#pragma once
// The main window's components as the action states, the status bar, the translation and the
// help-language menu write them: actions, submenus and their items, menu items, toolbars, split
// buttons, status panes, the file dialogs and the mixer's captions, all reached by component
// name ("Duree_Accord_Noire", "TBSI_...", "TBSI_BT...", "Status_Pos", "OpenDialog_LBT" ...).
//
// The main window implements it over its widgets; tests implement what they read over a plain
// table. A name the window does not know is ignored (and reads as empty, unchecked, enabled
// false, picture -1); so do the calls a table leaves out.

#include <QString>
#include <QStringList>

class MainWindowTarget {
public:
    virtual ~MainWindowTarget() = default;

    virtual bool Enabled(const char* /*name*/) const { return false; }
    virtual void SetEnabled(const char* /*name*/, bool /*enabled*/) {}
    virtual bool Checked(const char* /*name*/) const { return false; }
    virtual void SetChecked(const char* /*name*/, bool /*checked*/) {}
    virtual void SetVisible(const char* /*name*/, bool /*visible*/) {}
    // Caption and hint of an action, submenu item, menu item or toolbar (a toolbar's caption is
    // its title).
    virtual QString Caption(const char* /*name*/) const { return QString(); }
    virtual void SetCaption(const char* /*name*/, const QString& /*caption*/) {}
    virtual void SetHint(const char* /*name*/, const QString& /*hint*/) {}
    // Picture of an action or submenu item: an index into the main window's image list.
    virtual int ImageIndex(const char* /*name*/) const { return -1; }
    virtual void SetImageIndex(const char* /*name*/, int /*index*/) {}
    // A split button shows (and runs) the named action; the action it shows, empty when none.
    virtual void SetShownAction(const char* /*splitButton*/, const char* /*action*/) {}
    virtual QString ShownAction(const char* /*splitButton*/) const { return QString(); }
    // Status bar: the text of a pane, and the glyph of Status_BarIs by the name of the main
    // window's picture ("Img_Mesure_Complete", "Img_Mesure_Incomplete", "Img_Mesure_Depassee").
    virtual void SetStatusText(const char* /*pane*/, const QString& /*text*/) {}
    virtual QString StatusGlyph() const { return QString(); }
    virtual void SetStatusGlyph(const char* /*image*/) {}
    // A file dialog's filter, in the form "Description (*.ext)|*.ext|..." (pairs of a shown
    // text and its patterns separated by "|"), and its title.
    virtual void SetDialogFilter(const char* /*dialog*/, const QString& /*filter*/) {}
    virtual void SetDialogTitle(const char* /*dialog*/, const QString& /*title*/) {}
    // The mixer's column captions, hints and fallback instrument words (26 texts).
    virtual void SetMixCaptions(const QStringList& /*texts*/) {}
};
