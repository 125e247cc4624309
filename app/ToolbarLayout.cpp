/*
 * Stores and arranges toolbar positions. Each toolbar has its own INI section named "ToolBars"
 * plus its name, holding a revision number and its dock and float values. ReadToolbarPlace ignores
 * any section whose Rev differs from ToolbarLayoutRevision and then leaves place untouched.
 * WriteToolbarPlace stamps the current revision inside one BeginUpdate/EndUpdate pair.
 * DefaultToolbarArrangement gives the built-in layout, and ArrangeDock turns a list of places into
 * the rows of one dock, ordered by row and then by position.
 */
#include "app/ToolbarLayout.h"

#include <algorithm>
#include <map>

#include "platform/IniFile.h"

QString ToolbarSection(const QString& toolbarName)
{
    return QStringLiteral("ToolBars") + toolbarName;
}

bool ReadToolbarPlace(const IniFile& ini, const QString& toolbarName, TToolbarPlace& place)
{
    const QString section = ToolbarSection(toolbarName);
    // A missing Rev key reads as 0. place is only filled after the revision check passes.
    if (ini.ReadInteger(section, QStringLiteral("Rev"), 0) != ToolbarLayoutRevision)
        return false;
    place.Name = toolbarName;
    place.Visible = ini.ReadBool(section, QStringLiteral("Visible"), true);
    place.DockedTo = ini.ReadString(section, QStringLiteral("DockedTo"));
    place.LastDock = ini.ReadString(section, QStringLiteral("LastDock"));
    place.DockRow = ini.ReadInteger(section, QStringLiteral("DockRow"), 0);
    place.DockPos = ini.ReadInteger(section, QStringLiteral("DockPos"), 0);
    place.FloatLeft = ini.ReadInteger(section, QStringLiteral("FloatLeft"), 0);
    place.FloatTop = ini.ReadInteger(section, QStringLiteral("FloatTop"), 0);
    return true;
}

bool WriteToolbarPlace(IniFile& ini, const TToolbarPlace& place)
{
    const QString section = ToolbarSection(place.Name);
    // All eight keys are written in one batch, and the success of the whole write is what
    // EndUpdate returns.
    ini.BeginUpdate();
    ini.WriteInteger(section, QStringLiteral("Rev"), ToolbarLayoutRevision);
    ini.WriteBool(section, QStringLiteral("Visible"), place.Visible);
    ini.WriteString(section, QStringLiteral("DockedTo"), place.DockedTo);
    ini.WriteString(section, QStringLiteral("LastDock"), place.LastDock);
    ini.WriteInteger(section, QStringLiteral("DockRow"), place.DockRow);
    ini.WriteInteger(section, QStringLiteral("DockPos"), place.DockPos);
    ini.WriteInteger(section, QStringLiteral("FloatLeft"), place.FloatLeft);
    ini.WriteInteger(section, QStringLiteral("FloatTop"), place.FloatTop);
    return ini.EndUpdate();
}

std::vector<TToolbarPlace> DefaultToolbarArrangement()
{
    const QString top = QStringLiteral("TBDock_Top");
    const QString middle = QStringLiteral("TBDock_Middle");
    // Row and position of each toolbar in its dock; middle picks TBDock_Middle instead of
    // TBDock_Top. LastDock is set equal to DockedTo.
    const struct {
        const char* name;
        bool middle;
        int row;
        int pos;
    } table[] = {
        {"TBToolbar_MainMenu", false, 0, 0},     {"TBToolbar_Standard", false, 1, 0},
        {"TBToolbar_Play", false, 1, 1},         {"TBToolbar_Bar", false, 2, 0},
        {"TBToolbar_Markers", false, 2, 1},      {"TBToolbar_Dynamic", false, 2, 2},
        {"TBToolbar_View", false, 2, 3},         {"TBToolbar_BeatDuration", false, 3, 0},
        {"TBToolbar_NoteDuration", false, 3, 1}, {"TBToolbar_Note", false, 3, 2},
        {"TBToolbar_Fretboard", false, 4, 0},    {"TBToolbar_Keyboard", false, 5, 0},
        {"TBToolbar_Effects", true, 0, 0},       {"TBToolbar_TrackSelector", true, 0, 1},
    };
    std::vector<TToolbarPlace> places;
    for (const auto& entry : table) {
        TToolbarPlace place;
        place.Name = QString::fromLatin1(entry.name);
        place.DockedTo = entry.middle ? middle : top;
        place.LastDock = place.DockedTo;
        place.DockRow = entry.row;
        place.DockPos = entry.pos;
        places.push_back(place);
    }
    return places;
}

std::vector<QStringList> ArrangeDock(const std::vector<TToolbarPlace>& places, const QString& dock)
{
    // std::map keeps rows in ascending DockRow order, and gaps collapse: rows 0, 2 and 5 give
    // three entries. The pointers refer into places and are only used during this call.
    std::map<int, std::vector<const TToolbarPlace*>> rows;
    for (const TToolbarPlace& place : places)
        if (place.DockedTo == dock)
            rows[place.DockRow].push_back(&place);
    std::vector<QStringList> out;
    for (auto& [row, members] : rows) {
        // stable_sort keeps input order among equal DockPos values. Toolbars on other docks were
        // skipped above, so a dock with no toolbars yields an empty vector.
        std::stable_sort(members.begin(), members.end(),
                         [](const TToolbarPlace* a, const TToolbarPlace* b) { return a->DockPos < b->DockPos; });
        QStringList names;
        for (const TToolbarPlace* place : members)
            names << place->Name;
        out.push_back(names);
    }
    return out;
}
