// The records of the older build's toolbar customizing: buttons hidden and shown, what goes
// into the layout file and how a sound or damaged file reads back; the bounds put on a damaged
// place record.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/ToolbarCustomization.h"
#include "platform/IniFile.h"

namespace {

// A catalogue of two toolbars as the window would give it.
TToolbarCustomization TwoToolbars()
{
    // The play toolbar is shown and has a caption for each of its five buttons. The bar toolbar is
    // hidden and gives no captions.
    TToolbarCustomization c;
    c.AddToolbar(QStringLiteral("TBToolbar_Play"), QStringLiteral("Play"), true,
                 {QStringLiteral("TBS_BTLecture"), QStringLiteral("Lecture_Debut"), QStringLiteral("Lecture_Fin"),
                  QStringLiteral("Lecture_Metronome"), QStringLiteral("dxTempoEdit")},
                 {QStringLiteral("Play"), QStringLiteral("First Bar"), QStringLiteral("Last Bar"),
                  QStringLiteral("Metronome"), QStringLiteral("Tempo")});
    c.AddToolbar(QStringLiteral("TBToolbar_Bar"), QStringLiteral("Bar"), false,
                 {QStringLiteral("Mesure_KeySignature"), QStringLiteral("Mesure_Signature")});
    return c;
}

// Each test gets its own temporary folder. Write replaces Toolbars.dat there with the exact bytes
// given and returns its path, so the cases of one test can reuse the file.
class CustomizedLayoutFile : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes)
    {
        const QString path = dir.path() + QStringLiteral("/Toolbars.dat");
        QFile file(path);
        // EXPECT rather than ASSERT, because this function returns a value and gtest's ASSERT can
        // only be used in functions that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

TEST(ToolbarCustomization, CatalogueKeepsEachToolbarAndButtonOnce)
{
    TToolbarCustomization c = TwoToolbars();
    // A name that is already in the catalogue is ignored as a whole: its caption stays Play and no
    // third button list is added.
    c.AddToolbar(QStringLiteral("TBToolbar_Play"), QStringLiteral("Again"), false, {QStringLiteral("X")});
    c.AddToolbar(QStringLiteral("TBToolbar_Note"), QStringLiteral("Note"), true,
                 {QStringLiteral("Accord_Texte"), QString(), QStringLiteral("Accord_Texte"), QStringLiteral("Note_NSUp")},
                 {QStringLiteral("Text")});
    // The note toolbar drops the empty name and the repeated Accord_Texte, keeping the first of
    // each.
    ASSERT_EQ(c.Toolbars().size(), 3u);
    EXPECT_EQ(c.Find(QStringLiteral("TBToolbar_Play"))->Caption, QStringLiteral("Play"));
    const TCustomToolbar* note = c.Find(QStringLiteral("TBToolbar_Note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Items, (QStringList{"Accord_Texte", "Note_NSUp"}));
    // A button without a caption is listed by its name.
    EXPECT_EQ(note->Captions, (QStringList{"Text", "Note_NSUp"}));
    EXPECT_EQ(c.Find(QStringLiteral("TBToolbar_Nothing")), nullptr);
}

TEST(ToolbarCustomization, HidingAndShowingButtons)
{
    struct Step {
        const char* toolbar;
        const char* item;
        bool shown;
        bool accepted;
        QStringList hiddenAfter;   // of the play toolbar, in toolbar order
    } steps[] = {
        {"TBToolbar_Play", "Lecture_Metronome", false, true, {"Lecture_Metronome"}},
        // Hidden in another order, kept in toolbar order.
        {"TBToolbar_Play", "Lecture_Debut", false, true, {"Lecture_Debut", "Lecture_Metronome"}},
        {"TBToolbar_Play", "Lecture_Debut", false, true, {"Lecture_Debut", "Lecture_Metronome"}},
        {"TBToolbar_Play", "Lecture_Debut", true, true, {"Lecture_Metronome"}},
        // Names the catalogue does not know change nothing.
        {"TBToolbar_Play", "Mesure_Signature", false, false, {"Lecture_Metronome"}},
        {"TBToolbar_Nothing", "Lecture_Fin", false, false, {"Lecture_Metronome"}},
        {"TBToolbar_Play", "dxTempoEdit", false, true, {"Lecture_Metronome", "dxTempoEdit"}},
    };
    TToolbarCustomization c = TwoToolbars();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.toolbar) + " " + s.item);
        EXPECT_EQ(c.SetItemShown(QString::fromLatin1(s.toolbar), QString::fromLatin1(s.item), s.shown), s.accepted);
        EXPECT_EQ(c.Find(QStringLiteral("TBToolbar_Play"))->Hidden, s.hiddenAfter);
    }
    EXPECT_FALSE(c.ItemShown(QStringLiteral("TBToolbar_Play"), QStringLiteral("dxTempoEdit")));
    EXPECT_TRUE(c.ItemShown(QStringLiteral("TBToolbar_Play"), QStringLiteral("Lecture_Fin")));
    // A toolbar the catalogue does not know reports each of its buttons as shown.
    EXPECT_TRUE(c.ItemShown(QStringLiteral("TBToolbar_Nothing"), QStringLiteral("dxTempoEdit")));
    EXPECT_TRUE(c.Find(QStringLiteral("TBToolbar_Bar"))->Hidden.isEmpty());

    EXPECT_TRUE(c.SetToolbarShown(QStringLiteral("TBToolbar_Bar"), true));
    EXPECT_TRUE(c.Find(QStringLiteral("TBToolbar_Bar"))->Shown);
    // Showing an unknown toolbar is refused.
    EXPECT_FALSE(c.SetToolbarShown(QStringLiteral("TBToolbar_Nothing"), true));
}

TEST_F(CustomizedLayoutFile, HiddenButtonsGoThroughTheFileAndComeBack)
{
    const QString path = Write(QByteArray());
    TToolbarCustomization c = TwoToolbars();
    // Two play buttons are hidden in the reverse of their toolbar order, so the file shows that
    // writing uses toolbar order.
    c.SetItemShown(QStringLiteral("TBToolbar_Play"), QStringLiteral("Lecture_Fin"), false);
    c.SetItemShown(QStringLiteral("TBToolbar_Play"), QStringLiteral("TBS_BTLecture"), false);
    c.SetItemShown(QStringLiteral("TBToolbar_Bar"), QStringLiteral("Mesure_Signature"), false);
    {
        // Each IniFile lives in its own block, so the one that writes is gone before the next one
        // reads the same file.
        IniFile ini(path);
        // A key left from an earlier run for a toolbar that now hides nothing goes away.
        ini.WriteString(QStringLiteral("ToolBarsTBToolbar_Bar"), QStringLiteral("Rev"), QStringLiteral("2000"));
        ASSERT_TRUE(c.WriteHiddenItems(ini));
    }
    {
        const IniFile ini(path);
        // Each toolbar has a section named ToolBars plus its name. Its HiddenButtons key holds the
        // hidden names, joined by commas in toolbar order.
        EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("HiddenButtons")),
                  QStringLiteral("TBS_BTLecture,Lecture_Fin"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Bar"), QStringLiteral("HiddenButtons")),
                  QStringLiteral("Mesure_Signature"));
        TToolbarCustomization back = TwoToolbars();
        back.ReadHiddenItems(ini);
        EXPECT_EQ(back.Find(QStringLiteral("TBToolbar_Play"))->Hidden, (QStringList{"TBS_BTLecture", "Lecture_Fin"}));
        EXPECT_EQ(back.Find(QStringLiteral("TBToolbar_Bar"))->Hidden, (QStringList{"Mesure_Signature"}));
    }

    c.SetItemShown(QStringLiteral("TBToolbar_Bar"), QStringLiteral("Mesure_Signature"), true);
    {
        IniFile ini(path);
        ASSERT_TRUE(c.WriteHiddenItems(ini));
    }
    const IniFile ini(path);
    // With nothing hidden the key is removed rather than written empty. The section's other key,
    // Rev, stays as it was.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("ToolBarsTBToolbar_Bar"), QStringLiteral("HiddenButtons")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Bar"), QStringLiteral("Rev")), QStringLiteral("2000"));
}

TEST_F(CustomizedLayoutFile, AKeyRepeatedInADamagedFileDoesNotComeBackOnceCleared)
{
    // The same key appears three times, in different letter case. The first value names no known
    // button, so nothing is hidden.
    const QString path = Write("[ToolBarsTBToolbar_Play]\r\nHiddenButtons=Nothing\r\nRev=2000\r\n"
                               "hiddenbuttons=Lecture_Debut\r\nHIDDENBUTTONS=Lecture_Fin\r\n");
    TToolbarCustomization c = TwoToolbars();
    c.ReadHiddenItems(IniFile(path));
    // The first of the repeated keys counts.
    EXPECT_TRUE(c.Find(QStringLiteral("TBToolbar_Play"))->Hidden.isEmpty());
    {
        IniFile ini(path);
        // Writing with nothing hidden must take out all three copies; otherwise the reread would
        // pick up Lecture_Debut or Lecture_Fin from a later copy.
        ASSERT_TRUE(c.WriteHiddenItems(ini));
    }
    TToolbarCustomization back = TwoToolbars();
    const IniFile ini(path);
    back.ReadHiddenItems(ini);
    EXPECT_TRUE(back.Find(QStringLiteral("TBToolbar_Play"))->Hidden.isEmpty());
    EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("Rev")), QStringLiteral("2000"));
}

TEST_F(CustomizedLayoutFile, ADamagedFileHidesOnlyKnownButtonsOfKnownToolbars)
{
    // A value over 5000 characters is dropped as a whole, including the known Lecture_Fin at its
    // start.
    const QByteArray tooLong = "HiddenButtons=Lecture_Fin," + QByteArray(5000, 'x') + "\r\n";
    struct Case {
        const char* name;
        QByteArray file;
        QStringList playHidden;
        QStringList barHidden;
    } cases[] = {
        {"no file content", "", {}, {}},
        {"sound file", "[ToolBarsTBToolbar_Play]\r\nHiddenButtons=Lecture_Debut,dxTempoEdit\r\n", {"Lecture_Debut", "dxTempoEdit"}, {}},
        {"unknown button names", "[ToolBarsTBToolbar_Play]\r\nHiddenButtons=Nothing,Lecture_Fin,Mesure_Signature\r\n",
         {"Lecture_Fin"}, {}},
        {"unknown toolbar", "[ToolBarsTBToolbar_Ghost]\r\nHiddenButtons=Lecture_Fin\r\n", {}, {}},
        {"names repeated and spaced, file order ignored",
         "[ToolBarsTBToolbar_Play]\r\nHiddenButtons= Lecture_Fin ,,Lecture_Fin,TBS_BTLecture\r\n",
         {"TBS_BTLecture", "Lecture_Fin"}, {}},
        {"case of names matters", "[ToolBarsTBToolbar_Play]\r\nHiddenButtons=lecture_fin\r\n", {}, {}},
        {"garbage value", "[ToolBarsTBToolbar_Bar]\r\nHiddenButtons=\x01\x02\xff=;[]\r\n", {}, {}},
        {"value too long", "[ToolBarsTBToolbar_Play]\r\n" + tooLong, {}, {}},
        {"section names without regard to case",
         "[toolbarstbtoolbar_bar]\r\nhiddenbuttons=Mesure_KeySignature\r\n", {}, {"Mesure_KeySignature"}},
        {"binary bytes", QByteArray("\x00\x01\xfe\xff\r\n\x00=\x00", 9), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile ini(Write(c.file));
        TToolbarCustomization records = TwoToolbars();
        // Whatever was hidden before the read is replaced by what the file says.
        records.SetItemShown(QStringLiteral("TBToolbar_Bar"), QStringLiteral("Mesure_Signature"), false);
        records.ReadHiddenItems(ini);
        EXPECT_EQ(records.Find(QStringLiteral("TBToolbar_Play"))->Hidden, c.playHidden);
        EXPECT_EQ(records.Find(QStringLiteral("TBToolbar_Bar"))->Hidden, c.barHidden);
    }
}

TEST(ToolbarCustomization, DamagedPlaceRecordsAreBounded)
{
    struct Case {
        const char* name;
        TToolbarPlace read;
        QString currentDock;
        TToolbarPlace expected;
    };
    // Builds a place record for one toolbar; a dock of "+" marks a floating toolbar.
    auto place = [](const char* docked, const char* last, int row, int pos, int left, int top) {
        TToolbarPlace p;
        p.Name = QStringLiteral("TBToolbar_View");
        p.DockedTo = QString::fromLatin1(docked);
        p.LastDock = QString::fromLatin1(last);
        p.DockRow = row;
        p.DockPos = pos;
        p.FloatLeft = left;
        p.FloatTop = top;
        return p;
    };
    // An unknown or empty dock becomes the dock the toolbar is on now. In the docked case an empty
    // last dock takes that dock too, while a floating record's unknown last dock becomes empty.
    // Rows, positions and floating coordinates are clamped to their named limits.
    const Case cases[] = {
        {"sound docked record", place("TBDock_Left", "TBDock_Left", 2, 140, 10, 20), "TBDock_Top",
         place("TBDock_Left", "TBDock_Left", 2, 140, 10, 20)},
        {"sound floating record", place("+", "TBDock_Bottom", 0, 0, 300, 200), "TBDock_Top",
         place("+", "TBDock_Bottom", 0, 0, 300, 200)},
        {"unknown dock keeps the toolbar where it is", place("TBDock_Nowhere", "TBDock_Top", 1, 0, 0, 0),
         "TBDock_Middle", place("TBDock_Middle", "TBDock_Top", 1, 0, 0, 0)},
        {"empty dock keeps the toolbar where it is", place("", "", 0, 0, 0, 0), "TBDock_Bottom",
         place("TBDock_Bottom", "TBDock_Bottom", 0, 0, 0, 0)},
        {"unknown last dock", place("+", "garbage", 0, 0, 5, 5), "TBDock_Top", place("+", "", 0, 0, 5, 5)},
        {"rows and positions out of range", place("TBDock_Top", "TBDock_Top", 2147483647, -5, 0, 0), "TBDock_Top",
         place("TBDock_Top", "TBDock_Top", MaxDockRow, 0, 0, 0)},
        {"negative row", place("TBDock_Top", "TBDock_Top", -3, 99999999, 0, 0), "TBDock_Top",
         place("TBDock_Top", "TBDock_Top", 0, MaxDockPos, 0, 0)},
        {"floating far off the screen", place("+", "TBDock_Top", 0, 0, -2147483647, 2147483647), "TBDock_Top",
         place("+", "TBDock_Top", 0, 0, MinFloatCoord, MaxFloatCoord)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TToolbarPlace read = c.read;
        // Both sides get the same visibility, so only the bounded fields are compared.
        read.Visible = false;
        TToolbarPlace expected = c.expected;
        expected.Visible = false;   // visibility is the file's
        EXPECT_EQ(BoundedToolbarPlace(read, c.currentDock), expected);
    }
}
