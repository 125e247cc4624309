// The toolbar layout records of the settings file and the docks' rows.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/ToolbarLayout.h"
#include "platform/IniFile.h"

// Writes a docked place and a floating copy of it, then checks the raw keys and reads both back
// whole: each toolbar's section is "ToolBars" followed by its name, and holds a "Rev" of 2000,
// Visible as 0 and the floating dock as "+".
TEST(ToolbarLayout, PlacesGoThroughTheSettingsFileUnderTheirOwnSections)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + QStringLiteral("/Lyra400.ini");
    TToolbarPlace play;
    play.Name = QStringLiteral("TBToolbar_Play");
    play.Visible = false;
    play.DockedTo = QStringLiteral("TBDock_Bottom");
    play.LastDock = QStringLiteral("TBDock_Top");
    play.DockRow = 2;
    play.DockPos = 140;
    play.FloatLeft = 30;
    play.FloatTop = 40;
    // Copied from play, so every field not changed below must also come back equal for the check
    // at the end.
    TToolbarPlace floating = play;
    floating.Name = QStringLiteral("TBToolbar_Bar");
    floating.Visible = true;
    floating.DockedTo = QString::fromLatin1(FloatingDock);
    {
        // The writing IniFile is scoped to this block, so it is destroyed before the reading one
        // opens the same file.
        IniFile ini(file);
        ASSERT_TRUE(WriteToolbarPlace(ini, play));
        ASSERT_TRUE(WriteToolbarPlace(ini, floating));
    }
    const IniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("Rev")), QStringLiteral("2000"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("Visible")), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Bar"), QStringLiteral("DockedTo")), QStringLiteral("+"));

    TToolbarPlace read;
    ASSERT_TRUE(ReadToolbarPlace(ini, QStringLiteral("TBToolbar_Play"), read));
    EXPECT_EQ(read, play);
    ASSERT_TRUE(ReadToolbarPlace(ini, QStringLiteral("TBToolbar_Bar"), read));
    EXPECT_EQ(read, floating);
    // A toolbar with no section of its own reads as false.
    EXPECT_FALSE(ReadToolbarPlace(ini, QStringLiteral("TBToolbar_Note"), read));
}

// A section whose Rev is 1999 and one with no Rev at all are both rejected, and a rejected read
// leaves the record passed in as it was.
TEST(ToolbarLayout, ASectionOfAnotherRevisionIsIgnored)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Lyra400.ini");
    {
        IniFile ini(file);
        ini.WriteInteger(QStringLiteral("ToolBarsTBToolbar_View"), QStringLiteral("Rev"), 1999);
        ini.WriteString(QStringLiteral("ToolBarsTBToolbar_View"), QStringLiteral("DockedTo"), QStringLiteral("TBDock_Left"));
        ini.WriteString(QStringLiteral("ToolBarsTBToolbar_Dynamic"), QStringLiteral("DockedTo"), QStringLiteral("TBDock_Left"));
    }
    const IniFile ini(file);
    TToolbarPlace place;
    // A marker value: any write by a failed read would replace it.
    place.DockedTo = QStringLiteral("unchanged");
    EXPECT_FALSE(ReadToolbarPlace(ini, QStringLiteral("TBToolbar_View"), place));
    EXPECT_FALSE(ReadToolbarPlace(ini, QStringLiteral("TBToolbar_Dynamic"), place));
    EXPECT_EQ(place.DockedTo, QStringLiteral("unchanged"));
}

// The fourteen default places split between the top dock, whose six rows hold 1, 2, 4, 3, 1 and 1
// toolbars (twelve), and the middle dock's single row of two; no default toolbar goes to the left
// dock, so it gives no rows at all.
TEST(ToolbarLayout, DefaultArrangementPutsTheToolbarsInTheirRows)
{
    const std::vector<TToolbarPlace> places = DefaultToolbarArrangement();
    EXPECT_EQ(places.size(), 14u);
    const std::vector<QStringList> top = ArrangeDock(places, QStringLiteral("TBDock_Top"));
    ASSERT_EQ(top.size(), 6u);
    EXPECT_EQ(top[0], QStringList{QStringLiteral("TBToolbar_MainMenu")});
    EXPECT_EQ(top[1], QStringList({QStringLiteral("TBToolbar_Standard"), QStringLiteral("TBToolbar_Play")}));
    EXPECT_EQ(top[2], QStringList({QStringLiteral("TBToolbar_Bar"), QStringLiteral("TBToolbar_Markers"),
                                   QStringLiteral("TBToolbar_Dynamic"), QStringLiteral("TBToolbar_View")}));
    EXPECT_EQ(top[3], QStringList({QStringLiteral("TBToolbar_BeatDuration"), QStringLiteral("TBToolbar_NoteDuration"),
                                   QStringLiteral("TBToolbar_Note")}));
    EXPECT_EQ(top[4], QStringList{QStringLiteral("TBToolbar_Fretboard")});
    EXPECT_EQ(top[5], QStringList{QStringLiteral("TBToolbar_Keyboard")});
    EXPECT_EQ(ArrangeDock(places, QStringLiteral("TBDock_Middle")),
              std::vector<QStringList>{QStringList({QStringLiteral("TBToolbar_Effects"), QStringLiteral("TBToolbar_TrackSelector")})});
    EXPECT_TRUE(ArrangeDock(places, QStringLiteral("TBDock_Left")).empty());
}

// Rows come out in DockRow order with the gaps closed, rows 1 and 3 becoming indexes 0 and 1, and
// within a row by DockPos: B at 20 before A at 300. The floating D and the top dock's E are left
// out of the bottom dock.
TEST(ToolbarLayout, RowsAreOrderedByRowThenPosition)
{
    // Builds a place with only the name, dock, row and position set, the fields the arrangement is
    // tested on.
    auto place = [](const char* name, const char* dock, int row, int pos) {
        TToolbarPlace p;
        p.Name = QString::fromLatin1(name);
        p.DockedTo = QString::fromLatin1(dock);
        p.DockRow = row;
        p.DockPos = pos;
        return p;
    };
    const std::vector<TToolbarPlace> places = {place("C", "TBDock_Bottom", 3, 10), place("A", "TBDock_Bottom", 1, 300),
                                               place("B", "TBDock_Bottom", 1, 20),  place("D", "+", 0, 0),
                                               place("E", "TBDock_Top", 0, 0),       place("F", "TBDock_Bottom", 3, 10)};
    const std::vector<QStringList> bottom = ArrangeDock(places, QStringLiteral("TBDock_Bottom"));
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(bottom[0], QStringList({QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(bottom[1], QStringList({QStringLiteral("C"), QStringLiteral("F")}));   // equal positions keep list order
}
