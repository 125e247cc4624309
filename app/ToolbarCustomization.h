#pragma once
// What the user customised of the toolbars in the older build's customizing dialog: which
// toolbars are shown and, per toolbar, which of its buttons are hidden; how the hidden buttons
// are kept in the toolbar layout file and read back; and the two looks of the toolbars (plain
// and XP-like).
//
// The layout file is outside input: a damaged file (unknown toolbar or button names, repeated
// names, garbage values, dock rows or positions far out of range) is read without harm, keeping
// only what names a known toolbar and a known button of it.
//
// Plain records, no widgets: the main window fills the catalogue from its toolbars and turns the
// records into shown and hidden buttons; the dialog edits them.

#include <QString>
#include <QStringList>
#include <vector>

#include "app/ToolbarLayout.h"

class IniFile;

// One toolbar as the customizing dialog lists it.
struct TCustomToolbar {
    QString Name;          // the toolbar's component name, e.g. "TBToolbar_Play"
    QString Caption;       // as the window shows it
    bool Shown = true;
    QStringList Items;     // its buttons that can be hidden, in toolbar order
    QStringList Captions;  // the same buttons' captions (same length as Items)
    QStringList Hidden;    // the hidden ones among Items, in toolbar order
};

class TToolbarCustomization {
public:
    // Key of a toolbar's section in the layout file that lists its hidden buttons, separated by
    // commas.
    static constexpr const char* HiddenKey = "HiddenButtons";
    // The longest value read from that key; longer values are damaged and read as nothing.
    static constexpr int MaxHiddenValueLength = 4096;

    // Adds a toolbar to the catalogue (a second toolbar of the same name is ignored; repeated
    // or empty item names are kept once). Captions missing for some items take the item name.
    void AddToolbar(const QString& name, const QString& caption, bool shown, const QStringList& items,
                    const QStringList& captions = {});

    const std::vector<TCustomToolbar>& Toolbars() const { return toolbars_; }
    const TCustomToolbar* Find(const QString& toolbar) const;

    // False (nothing changes) for an unknown toolbar or an unknown button of it.
    bool SetToolbarShown(const QString& toolbar, bool shown);
    bool SetItemShown(const QString& toolbar, const QString& item, bool shown);
    // True for buttons the catalogue does not know (nothing hides them).
    bool ItemShown(const QString& toolbar, const QString& item) const;

    // The hidden buttons of every toolbar from the layout file; a toolbar whose key is missing or
    // damaged shows all its buttons.
    void ReadHiddenItems(const IniFile& ini);
    // Writes the key of every toolbar (erased where nothing is hidden); false when the file
    // refused it.
    bool WriteHiddenItems(IniFile& ini) const;

private:
    TCustomToolbar* FindMutable(const QString& toolbar);
    std::vector<TCustomToolbar> toolbars_;
};

// A toolbar's place as read from the layout file, made safe to apply: a "DockedTo" that names no
// dock and is not "+" keeps the toolbar where it is now (currentDock), rows and positions are held
// within what a screen can show, and a floating place is kept on a reachable part of the screen.
TToolbarPlace BoundedToolbarPlace(TToolbarPlace place, const QString& currentDock);
inline constexpr int MaxDockRow = 63;
inline constexpr int MaxDockPos = 20000;
inline constexpr int MinFloatCoord = -2000;
inline constexpr int MaxFloatCoord = 20000;

// The look of the toolbars: 1 plain (raised buttons on a flat bar), 2 XP-like (flat buttons that
// light up under the mouse on a bar with a soft gradient). The style for the "XP Style" button's
// down state, and the style sheet the toolbars take for a style (any other value counts as 1).
int ToolbarStyleFor(bool xpStyleDown);
QString ToolbarStyleSheet(int style);
