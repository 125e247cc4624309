#pragma once
// Toolbar layout persistence: where each toolbar of the main window is (dock, row and position
// in the dock, or floating at a place of the screen) and whether it is shown, kept from one run
// to the next in the settings file, one section per toolbar named "ToolBars" followed by the
// toolbar's name, with the keys "Rev" (always 2000), "Visible", "DockedTo", "LastDock",
// "DockRow", "DockPos", "FloatLeft" and "FloatTop".
//
// Plain records and their reading and writing; the main window turns them into the places of
// its toolbars.

#include <QString>
#include <QStringList>
#include <vector>

class IniFile;

// The five docks.
inline constexpr const char* DockNames[] = {"TBDock_Top", "TBDock_Left", "TBDock_Right", "TBDock_Bottom",
                                            "TBDock_Middle"};
// "DockedTo" of a floating toolbar.
inline constexpr const char* FloatingDock = "+";
// "Rev" of a valid section.
inline constexpr int ToolbarLayoutRevision = 2000;

struct TToolbarPlace {
    QString Name;
    bool Visible = true;
    QString DockedTo;      // a dock name, "+" when floating, empty when neither
    QString LastDock;      // the dock it was last docked to, empty when none
    int DockRow = 0;
    int DockPos = 0;       // pixels from the start of its row
    int FloatLeft = 0;
    int FloatTop = 0;

    bool operator==(const TToolbarPlace&) const = default;
};

// "ToolBars" + the toolbar's name.
QString ToolbarSection(const QString& toolbarName);

// The place stored for a toolbar; false (place untouched) when its section is missing or its
// "Rev" is not 2000.
bool ReadToolbarPlace(const IniFile& ini, const QString& toolbarName, TToolbarPlace& place);
// Writes the toolbar's section; false when the file refused it.
bool WriteToolbarPlace(IniFile& ini, const TToolbarPlace& place);

// The default arrangement (Affichage_ToolBar_DefaultPosition): dock, row and position of each
// toolbar, the menu bar first. Positions are the order within the row.
std::vector<TToolbarPlace> DefaultToolbarArrangement();

// The toolbars docked to a dock, row by row (rows in increasing DockRow), each row ordered by
// DockPos (then by the order of the list).
std::vector<QStringList> ArrangeDock(const std::vector<TToolbarPlace>& places, const QString& dock);
