#pragma once
// What the main window's menu bar, toolbars and pop-up menus hold, as plain tables of tokens:
//
//   "Name"             the action of that name
//   "-"                a separator
//   "[TBSI_X|Caption"  a submenu item named TBSI_X with its caption before translation; the
//                      tokens up to the matching "]" are its items
//   "]"                end of a submenu
//   "@Name"            a list filled at run time (recent files "TBMRUList1", the language
//                      list "TBSI_Language", the marker lists "TBSI_GoToMarker" and
//                      "TBSI_PlayFromMarker")
//   "{TBSI_BT|Action"  on a toolbar: a split button named TBSI_BT... that shows (and runs) the
//                      action; the tokens up to the matching "}" are its drop-down items
//   "}"                end of a split button's items
//   "#Name|Action"     on a toolbar: a button named Name showing the action with its text
//
// The window builds its widgets from these tables; tests read them to check the contents.

#include <QString>
#include <QStringList>
#include <vector>

struct MenuDef {
    const char* Name;      // submenu item name (TBSI_File ..)
    const char* Caption;   // caption before translation
    QStringList Tokens;
};

struct ToolbarDef {
    const char* Name;      // TBToolbar_Standard ..
    const char* Caption;   // title before translation
    const char* Action;    // show/hide action, nullptr for the menu bar
    int Tag;               // the action's Tag (1..11), 0 otherwise
    QStringList Tokens;
};

// The menu bar's menus, left to right.
const std::vector<MenuDef>& MainMenuLayout();

// The thirteen toolbars with contents (the menu bar toolbar TBToolbar_MainMenu, the fretboard
// and keyboard toolbars hold widgets and have no tokens), in the order of their Tags, the
// board toolbars last.
const std::vector<ToolbarDef>& ToolbarLayouts();
const ToolbarDef* FindToolbarDef(const QString& name);

// The docks' pop-up menu PopMn_ToolBars, the score's pop-up menu PopMn_ZoneSaisie.
const QStringList& ToolbarPopupLayout();
const QStringList& ScorePopupLayout();

// The items of a submenu or split button given by name, as they appear in the tables (the
// first occurrence); empty when the name is not there.
QStringList MenuItemsOf(const QString& submenuName);
