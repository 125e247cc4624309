// The instrument picker: the tree it shows (General MIDI families, a port's list, drum kits),
// the program of the selected item, and clicks heard at once.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "midi/InstrumentTree.h"
#include "midi/LB_Common.h"
#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tools/InstrumentPicker.h"
#include "tools/TFInstruments.h"

namespace {

// Saves the language lines, message table and mix words, then loads English and sets the
// missing-name word to "unknown" so captions can be compared as text. The destructor writes the
// saved copies back, so no test leaves English in the globals for the next.
class EnglishTexts {
public:
    EnglishTexts()
        : lines_(LanguageLines)
        , table_(MessageTable)
        , words_(MixWords())
    {
        LoadLanguage(QStringLiteral("English"));
        BuildMessageTable();
        MixWords().MissingName = QStringLiteral("unknown");
    }
    ~EnglishTexts()
    {
        LanguageLines = lines_;
        MessageTable = table_;
        MixWords() = words_;
    }

private:
    QStringList lines_;
    QStringList table_;
    MixCaptionWords words_;
};

// Line i reads "i - Sound i", so a shown caption tells which line, if any, the tree took for a
// program.
QStringList Lines(int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i)
        l << QString::number(i) + QStringLiteral(" - Sound ") + QString::number(i);
    return l;
}

} // namespace

// With 128 lines and program 27 selected, 27 = 3 * 8 + 3 puts the selection in family 3, child 3.
// Family headings carry program -1.
TEST(InstrumentTree, GeneralMidiIsSixteenFamiliesOfEightPrograms)
{
    EnglishTexts english;
    const InstrumentTree tree = BuildInstrumentTree(false, GeneralMidiListName, Lines(128), 27);
    ASSERT_TRUE(tree.Families);
    ASSERT_EQ(tree.Items.size(), 16u);
    for (int f = 0; f < 16; ++f) {
        const InstrumentItem& family = tree.Items[std::size_t(f)];
        EXPECT_EQ(family.Program, -1);
        ASSERT_EQ(family.Children.size(), 8u) << f;
        EXPECT_EQ(family.Children.front().Program, 8 * f);
        EXPECT_EQ(family.Children.back().Program, 8 * f + 7);
    }
    EXPECT_EQ(tree.Items[0].Text, QStringLiteral("Pianos"));
    EXPECT_EQ(tree.Items[3].Text, QStringLiteral("Guitars"));
    EXPECT_EQ(tree.Items[15].Text, QStringLiteral("Sound Effects"));
    EXPECT_EQ(tree.Items[3].Children[3].Text, QStringLiteral("27 - Sound 27"));
    EXPECT_EQ(tree.SelectedTop, 3);
    EXPECT_EQ(tree.SelectedChild, 3);
}

// A list that is not General MIDI always gives 128 flat items whatever its length. Programs past
// its end read "n - unknown", and lines past 127 ("Long") are never shown.
TEST(InstrumentTree, AShortListShowsMissingNamesAndNeverOtherLines)
{
    EnglishTexts english;
    struct Case {
        const char* name;
        int lines;
        int program;
        QString text;
    };
    const Case cases[] = {
        {"Ten", 10, 9, QStringLiteral("9 - Sound 9")},
        {"Ten", 10, 10, QStringLiteral("10 - unknown")},
        {"Ten", 10, 127, QStringLiteral("127 - unknown")},
        {"Empty", 0, 0, QStringLiteral("0 - unknown")},
        {"Full", 128, 127, QStringLiteral("127 - Sound 127")},
        {"Long", 200, 127, QStringLiteral("127 - Sound 127")},
    };
    for (const Case& c : cases) {
        const InstrumentTree tree = BuildInstrumentTree(false, QString::fromLatin1(c.name), Lines(c.lines), 0);
        EXPECT_FALSE(tree.Families);
        ASSERT_EQ(tree.Items.size(), 128u) << c.name;
        EXPECT_EQ(tree.Items[std::size_t(c.program)].Text, c.text) << c.name;
        EXPECT_EQ(tree.Items[std::size_t(c.program)].Program, c.program);
    }
    // A short General MIDI list too.
    const InstrumentTree gm = BuildInstrumentTree(false, GeneralMidiListName, Lines(3), 0);
    EXPECT_EQ(gm.Items[15].Children[7].Text, QStringLiteral("127 - unknown"));
}

// A percussion track drops the families even for the General MIDI list. Its items are drum kits
// with no children, so no child is selected.
TEST(InstrumentTree, APercussionTrackOffersDrumKitsAtTheTopLevel)
{
    EnglishTexts english;
    const InstrumentTree tree = BuildInstrumentTree(true, GeneralMidiListName, Lines(128), 16);
    EXPECT_FALSE(tree.Families);
    ASSERT_EQ(tree.Items.size(), 128u);
    EXPECT_EQ(tree.Items[16].Text, QStringLiteral("16 - Drum Kit 16"));
    EXPECT_TRUE(tree.Items[16].Children.empty());
    EXPECT_EQ(tree.SelectedTop, 16);
    EXPECT_EQ(tree.SelectedChild, -1);
}

// The program comes from the item's text. A top-level item in a family tree is a heading (-1), any
// other item gives its leading number, and text with no number gives -1.
TEST(InstrumentPicker, TheSelectedItemGivesItsProgramOrNoneForAFamily)
{
    struct Case {
        const char* text;
        bool topLevel, families;
        int program;
    };
    const Case cases[] = {
        {"Pianos", true, true, -1},
        {"65 - Oboe", false, true, 65},
        {"5 - Drum Kit 5", true, false, 5},
        {"112 - Tinkle Bell", true, false, 112},
        {"Heading", true, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectedProgramNumber(QString::fromLatin1(c.text), c.topLevel, c.families), c.program) << c.text;
}

TEST(InstrumentPicker, ClicksOnProgramsAreWrittenAtOnceAndHeadingsChangeNothing)
{
    EnglishTexts english;
    cPartition song;
    song.InitNewSong();
    cPiste& track = *song.TrackAt(1);
    // The track plays on two channels of port 2, both starting at program 24. Every click must
    // write both of them.
    track.Port = 2;
    track.Channel = 3;
    track.EffectsChannel = 4;
    song.Canal(2, 3).Instrument = 24;
    song.Canal(2, 4).Instrument = 24;

    TFInstruments picker;
    picker.Fill(BuildInstrumentTree(false, GeneralMidiListName, Lines(128), 24));
    picker.SetTrack(&song, &track);
    QTreeWidgetItem* current = picker.List2->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("24 - Sound 24"));
    EXPECT_EQ(picker.SelectedProgramNumber(), 24);

    struct Click {
        int family, child;   // child -1: the heading
        int expected;
    };
    // The heading click (family 5, child -1) expects 65, the value left by the click before it.
    for (const Click& c : {Click{0, 2, 2}, Click{8, 1, 65}, Click{5, -1, 65}, Click{15, 7, 127}}) {
        QTreeWidgetItem* family = picker.List2->topLevelItem(c.family);
        picker.List2->setCurrentItem(c.child < 0 ? family : family->child(c.child));
        picker.List2Click();
        EXPECT_EQ(song.Canal(2, 3).Instrument, c.expected);
        EXPECT_EQ(song.Canal(2, 4).Instrument, c.expected);
    }
    // A double click on a heading does not close; OK sets the flag.
    picker.List2->setCurrentItem(picker.List2->topLevelItem(2));
    picker.List2DblClick();
    EXPECT_FALSE(picker.OkFlag());
    EXPECT_EQ(picker.SelectedProgramNumber(), -1);
    // Family 2's first child is program 2 * 8 = 16.
    picker.List2->setCurrentItem(picker.List2->topLevelItem(2)->child(0));
    picker.List2DblClick();
    EXPECT_TRUE(picker.OkFlag());
    EXPECT_EQ(picker.SelectedProgramNumber(), 16);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Instruments"));
}
