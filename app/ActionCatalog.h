#pragma once
// Every action of the main window, as the window's ten action lists hold them: name (the
// action's object name, used by the key handling, the translation and the action states),
// the list it belongs to, its caption and hint before translation, shortcut, tag, check mark,
// visibility and picture. Plain data; the main window makes one QAction of each entry.

#include <cstddef>

struct ActionDef {
    const char* Name;
    const char* List;            // "ActionList_Fichier" .. "ActionList_Tools"
    const char* Caption;         // caption of the form before any translation
    const char* Shortcut;        // portable key text ("Ctrl+N", "F5", "Ins"); nullptr for none
    int Tag = 0;
    bool Checkable = false;
    bool Checked = false;        // check mark at creation
    bool Visible = true;
    int Image = -1;              // index into the toolbar image list, -1 for none
};

// The ten action lists in the order the form creates them (the order in which a key stroke
// looks for an action with its shortcut).
inline constexpr const char* ActionListOrder[] = {
    "ActionList_Duree",   "ActionList_Fichier", "ActionList_Lecture", "ActionList_Affichage",
    "ActionList_Edition", "ActionList_Marker",  "ActionList_Effets",  "ActionList_Tools",
    "ActionList_Mesure",  "ActionList_Note"};

// All actions, grouped by list in the order above.
const ActionDef* ActionCatalog(std::size_t* count);

// The entry of an action by name; nullptr when there is none.
const ActionDef* FindActionDef(const char* name);
