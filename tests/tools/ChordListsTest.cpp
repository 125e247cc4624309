// The chord lists' buttons and the used list's comparison.
#include <gtest/gtest.h>

#include <QStringList>

#include "model/Globals.h"
#include "settings/ChordLibrary.h"
#include "tools/ChordLists.h"
#include "tests/common/CaseNames.h"

namespace {

// Builds a diagram that differs from another made here only by name and by the fret on string 5
// (index 4). Strings 6 and 7 are left unplayed. Root and Bass are 0, so list and used-chord
// comparisons see a rooted chord.
TDiagramme Named(const QString& name, int fret = 3)
{
    TDiagramme d;
    d.Name = name;
    d.Root = 0;
    d.Bass = 0;
    d.Frets = {0, 1, 0, 2, fret, -1, -1};
    return d;
}

// Each test below runs once per list kind (library, print and used). PrintChords and UsedChords
// are globals shared by every test, so nothing may be left in them between cases.
class ChordListsTest : public ::testing::TestWithParam<ChordListKind> {
protected:
    // Clearing both before and after keeps one run's chords from reaching the next parameter or
    // the UsedChords test further down.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        ClearChordLibrary();
        PrintChords.clear();
        UsedChords.clear();
    }
    // A fresh accessor is built on every call, so each call reads the list's current state.
    // Positions are 1-based, as Names shows.
    ChordListAccess List() const { return ChordListAccess(GetParam()); }
    QStringList Names() const
    {
        QStringList names;
        // Count() is re-read on each pass. Walking positions 1..Count yields the names in list
        // order.
        for (int i = 1; i <= List().Count(); ++i)
            names << List().At(i).Name;
        return names;
    }
};

} // namespace

TEST_P(ChordListsTest, AddUpToTheCapacity)
{
    const int capacity = List().Capacity();
    // The capacities are 200 for the library, 50 for print and 700 for used.
    EXPECT_EQ(capacity, GetParam() == CL_Library ? 200 : GetParam() == CL_Print ? 50 : 700);
    for (int i = 1; i <= capacity; ++i) {
        const ChordListStep step = AddChordToList(List(), Named(QString::number(i)));
        ASSERT_TRUE(step.Changed);
        // The selection returned is the 1-based position of the new chord. It equals i, so each
        // add appends at the end.
        ASSERT_EQ(step.Selection, i);
    }
    // A full list refuses without a message: Changed is false and ErrorKey is empty, unlike the
    // named refusals below.
    const ChordListStep full = AddChordToList(List(), Named("one more"));
    EXPECT_FALSE(full.Changed);
    EXPECT_TRUE(full.ErrorKey.isEmpty());   // no message
    EXPECT_EQ(List().Count(), capacity);
    // The last entry is still the capacity-th chord, so the refused chord replaced nothing.
    EXPECT_EQ(List().At(capacity).Name, QString::number(capacity));
}

TEST_P(ChordListsTest, ButtonsRefuseWithTheirMessages)
{
    struct Case {
        const char* what;
        ChordListStep step;
        const char* key;
    };
    // Empty list: only Add speaks.
    EXPECT_EQ(AddChordToList(List(), Named("")).ErrorKey, "Accord-DonnerUnNom");
    // With selection 0 on an empty list, delete, update and move report no key at all. Only the
    // missing name on Add gives a message.
    EXPECT_TRUE(CheckChordDelete(List(), 0).ErrorKey.isEmpty());
    EXPECT_TRUE(UpdateChordInList(List(), 0, Named("A")).ErrorKey.isEmpty());
    EXPECT_TRUE(MoveChordInList(List(), 0, -1).ErrorKey.isEmpty());

    AddChordToList(List(), Named("A"));
    AddChordToList(List(), Named("B"));
    // The steps run in array order while the initializer is evaluated. None of them changes the
    // list, so each one sees A, B.
    const Case cases[] = {
        {"delete nothing selected", CheckChordDelete(List(), 0), "Accord-SelectionnerSuppr"},
        {"update nothing selected", UpdateChordInList(List(), 0, Named("C")), "Accord-SelectionnerRempl"},
        {"update without a name", UpdateChordInList(List(), 1, Named("")), "Accord-DonnerUnNom"},
        {"move nothing selected", MoveChordInList(List(), 0, 1), "Accord-SelectionnerDepl"},
        {"first up", MoveChordInList(List(), 1, -1), ""},
        {"last down", MoveChordInList(List(), 2, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.step.ErrorKey, QString::fromLatin1(c.key));
        EXPECT_FALSE(c.step.Changed);
    }
    // Every refusal above left the list untouched.
    EXPECT_EQ(Names(), QStringList({"A", "B"}));
}

TEST_P(ChordListsTest, DeleteUpdateAndMove)
{
    for (const char* n : {"A", "B", "C"})
        AddChordToList(List(), Named(n));
    // CheckChordDelete only asks for confirmation and does not remove anything: the move below
    // still sees all three chords.
    EXPECT_TRUE(CheckChordDelete(List(), 2).AskConfirmation);

    // Moving position 1 by +1 swaps it with position 2 (A, B, C becomes B, A, C), and the
    // selection follows the moved chord to 2.
    ChordListStep step = MoveChordInList(List(), 1, 1);
    EXPECT_EQ(Names(), QStringList({"B", "A", "C"}));
    EXPECT_EQ(step.Selection, 2);
    // Moving position 3 by -1 turns B, A, C into B, C, A, and the selection again follows the
    // chord to 2.
    step = MoveChordInList(List(), 3, -1);
    EXPECT_EQ(Names(), QStringList({"B", "C", "A"}));
    EXPECT_EQ(step.Selection, 2);

    // Update replaces the chord in place, keeping its position.
    step = UpdateChordInList(List(), 2, Named("D"));
    EXPECT_TRUE(step.Changed);
    EXPECT_EQ(Names(), QStringList({"B", "D", "A"}));

    // Deleting the last selects the new last one; deleting the only one selects nothing.
    step = DeleteChordFromList(List(), 3);
    EXPECT_EQ(Names(), QStringList({"B", "D"}));
    EXPECT_EQ(step.Selection, 2);
    // Deleting the first of two keeps the selection at 1, which is now the chord that moved up.
    step = DeleteChordFromList(List(), 1);
    EXPECT_EQ(Names(), QStringList({"D"}));
    EXPECT_EQ(step.Selection, 1);
    step = DeleteChordFromList(List(), 1);
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_EQ(step.Selection, 0);
}

// The lambda gives each instantiation a readable suffix (library, print or used) through CaseName.
INSTANTIATE_TEST_SUITE_P(Lists, ChordListsTest, ::testing::Values(CL_Library, CL_Print, CL_Used),
    [](const auto& row) {
        return CaseName(row.param == CL_Library ? "library" : row.param == CL_Print ? "print" : "used");
    });

TEST(UsedChords, SameChordOnceDifferentFretsTwice)
{
    // This test has no fixture, so it clears UsedChords itself before starting.
    UsedChords.clear();
    TDiagramme c = Named("C");
    EXPECT_TRUE(AddUsedChord(c));
    EXPECT_FALSE(AddUsedChord(c));
    c.Fingers = {-1, 1, -1, 2, 3, -1, -1};   // the fingering is not compared
    c.ShowFingering = 1;
    // Changing only Fingers and ShowFingering still counts as the same chord, so the add is
    // refused.
    EXPECT_FALSE(AddUsedChord(c));
    TDiagramme other = Named("C", 8);        // same name, other frets
    EXPECT_TRUE(AddUsedChord(other));
    TDiagramme flat = Named("C");
    // Changing Sharps from Named's value makes a new entry. The three kept entries are: C, C with
    // fret 8, and C with the other spelling.
    flat.Sharps = 0;
    EXPECT_TRUE(AddUsedChord(flat));
    EXPECT_EQ(UsedChords.size(), 3u);

    // A chord with a root compares its selection; a user chord only name, spelling and frets.
    TDiagramme sel = Named("X");
    sel.Type = 1;
    TDiagramme sel2 = sel;
    sel2.Type = 2;
    // With Root 0 the selection is compared, so Type 1 and Type 2 differ.
    EXPECT_FALSE(SameUsedChord(sel, sel2));
    sel.Root = sel2.Root = 12;
    // With Root 12 on both, differing Types no longer separate the chords.
    EXPECT_TRUE(SameUsedChord(sel, sel2));
    sel2.BaseFret = 2;
    // BaseFret still separates them, even though name, spelling and frets match.
    EXPECT_FALSE(SameUsedChord(sel, sel2));

    // The 701st is not kept.
    UsedChords.clear();
    // MaxUsedChords distinct names fill the list exactly, matching the 700 checked for CL_Used
    // above.
    for (int i = 0; i < MaxUsedChords; ++i)
        ASSERT_TRUE(AddUsedChord(Named(QString::number(i))));
    EXPECT_FALSE(AddUsedChord(Named("701st")));
    EXPECT_EQ(int(UsedChords.size()), MaxUsedChords);
    // Clearing again leaves the global empty for whatever test runs next.
    UsedChords.clear();
}
