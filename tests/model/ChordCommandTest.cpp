// The chord command: the dialog runs over the cursor beat; OK completes the edit (an empty beat
// or a rest takes the chord's frets as notes), Cancel only refreshes the action states.
#include "tests/model/EditFrameFixture.h"

#include <optional>

#include "model/ChordDialogService.h"

using namespace edittest;

namespace {

// Answers like the chord dialog: on OK writes the given record into the cursor beat (or removes
// the chord when the record is null).
class ScriptedChordDialog : public ChordDialogService {
public:
    bool ok = true;
    std::optional<TDiagramme> chord;
    int runs = 0;
    bool RunChordDialog(cPartition& song) override
    {
        ++runs;
        if (!ok)
            return false;
        cAccord& beat = *song.Cursor.Beat;
        if (chord) {
            beat.Diagramme = std::make_unique<cDiagramme>();
            beat.Diagramme->Record = *chord;
        } else {
            beat.Diagramme.reset();
        }
        return true;
    }
};

class ChordCommandTest : public EditTest {
protected:
    ScriptedChordDialog dialog;
    void SetUp() override
    {
        EditTest::SetUp();
        InstallChordDialog(&dialog);
        Config->DefaultDynamic = 5;
        // A beat with string 2 at fret 3, a rest, an empty beat.
        FillCell(1, 1, 0, {{{2, 3}}, {}, {}});
        BeatAt(1, 3).Status = BeatEmpty;
        TDiagramme c;
        c.Name = QStringLiteral("C");
        c.Root = 0;
        c.Frets = {0, 1, 0, 2, 3, -1, -1};
        dialog.chord = c;
    }
    void TearDown() override
    {
        InstallChordDialog(nullptr);
        EditTest::TearDown();
    }
    // Frets of the beat's normal notes, string 1 first ("-" for none).
    std::string Frets(int beat)
    {
        std::string out;
        for (int s = 1; s <= 6; ++s) {
            const cNote& n = NoteAt(1, beat, s);
            out += n.Type == NoteNormal ? std::to_string(n.Fret) : std::string("-");
        }
        return out;
    }
};

} // namespace

TEST_F(ChordCommandTest, EmptyBeatAndRestTakeTheChordsNotes)
{
    for (int beat : {2, 3}) {
        SCOPED_TRACE(beat);
        PlaceCursor(1, beat, 1);
        const int snapshots = History().Count();
        EXPECT_TRUE(Song().EditChordDiagram());
        EXPECT_EQ(Frets(beat), "01023-");
        EXPECT_EQ(BeatAt(1, beat).Status, BeatNormal);
        EXPECT_EQ(NoteAt(1, beat, 1).Dynamic, 5);   // new notes take the default dynamic
        EXPECT_EQ(History().Count(), snapshots + 1);
        EXPECT_TRUE(Song().Modified);
    }
}

TEST_F(ChordCommandTest, BeatWithNotesKeepsThem)
{
    PlaceCursor(1, 1, 1);
    EXPECT_TRUE(Song().EditChordDiagram());
    EXPECT_EQ(Frets(1), "-3----");
    ASSERT_TRUE(BeatAt(1, 1).Diagramme);
    EXPECT_EQ(BeatAt(1, 1).Diagramme->Record.Name, "C");
}

TEST_F(ChordCommandTest, ChordRemovedFromARestAddsNothing)
{
    dialog.chord.reset();
    PlaceCursor(1, 2, 1);
    EXPECT_TRUE(Song().EditChordDiagram());
    EXPECT_EQ(Frets(2), "------");
    EXPECT_EQ(BeatAt(1, 2).Status, BeatRest);
}

TEST_F(ChordCommandTest, CancelOnlyRefreshesTheActionStates)
{
    dialog.ok = false;
    PlaceCursor(1, 3, 1);
    const int snapshots = History().Count();
    EXPECT_FALSE(Song().EditChordDiagram());
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(History().Count(), snapshots);
    EXPECT_FALSE(BeatAt(1, 3).Diagramme);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"ActionStates"});
}
