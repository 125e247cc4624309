// The chord dialog under the offscreen platform: opening on beats with and without notes or a
// chord, OK and Cancel, listening, the name field, the diagram editor and the solution list.
#include "ChordDialogFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include "platform/IniFile.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"
#include "tools/DiagramImage.h"

using namespace chordtest;

TEST_F(ChordDialogTest, EmptyBeatG7ThirdSolutionOK)
{
    // Beat 3 has no notes and no chord, which gives a name field of 20 characters; a beat with a
    // stored chord gets 10 (step 294).
    Cursor(3);
    QString third;
    play = [&](TFDiagramme& d) {
        EXPECT_EQ(d.Fondamentale->currentRow(), UserChordRoot);
        EXPECT_TRUE(d.Ed_Accord->text().isEmpty());
        EXPECT_EQ(d.NameFieldLimit, 20);
        // Root row 7 with type row 1 names the chord G7 and moves the bass to the root, index 7,
        // and this choice starts a search.
        d.Fondamentale->setCurrentRow(7);
        d.Typ->setCurrentRow(1);
        EXPECT_EQ(d.Ed_Accord->text(), "G7");
        EXPECT_EQ(d.Basse->currentIndex(), 7);
        EXPECT_GE(DiagramSearchCount, 3);
        // EntryPos gives the top-left of entry 3 in the solution image; clicking 5 px inside it
        // selects entry 3.
        const QPoint at = SolutionGridGeometry().EntryPos(3);
        Click(d.ImListeDiag, at.x() + 5, at.y() + 5);
        EXPECT_EQ(SelectedSolution, 3);
        // SelectedSolution counts from 1, so entry 3 is DiagramSearchResults[2], and NbComb shows
        // "selected/count".
        third = FretsOf(DiagramSearchResults[2]);
        EXPECT_EQ(FretsOf(CurrentDiagram), third);
        EXPECT_EQ(d.NbComb->text(), QStringLiteral("3/%1").arg(DiagramSearchCount));
        d.BT_OK->click();
        return QDialog::Accepted;
    };
    // OK adds exactly one undo snapshot; Cancel adds none, as step 310 checks.
    const int snapshots = UndoHistory->Count();
    EXPECT_TRUE(Song().EditChordDiagram());
    ASSERT_TRUE(Beat(3).Diagramme);
    const TDiagramme& chord = Beat(3).Diagramme->Record;
    EXPECT_EQ(chord.Name, "G7");
    EXPECT_EQ(chord.Root, 7);
    EXPECT_EQ(chord.Type, 1);
    EXPECT_EQ(chord.Bass, 7);
    EXPECT_EQ(FretsOf(chord), third);
    // The empty beat takes the chord's notes, open strings included.
    EXPECT_EQ(Beat(3).Status, BeatNormal);
    EXPECT_EQ(BeatFrets(3), third);
    EXPECT_EQ(UndoHistory->Count(), snapshots + 1);
    EXPECT_EQ(UsedChords.size(), 1u);
}

TEST_F(ChordDialogTest, BeatWithNotesIsNamedAndSearched)
{
    Cursor(1);
    play = [&](TFDiagramme& d) {
        // FretsOf prints string 6 first, so "x-3-2-0-1-0" is the beat's notes read from the lowest
        // string up.
        EXPECT_EQ(FretsOf(CurrentDiagram), "x-3-2-0-1-0");
        // The simplest name is applied: root C, type M, bass C.
        EXPECT_EQ(d.Fondamentale->currentRow(), 0);
        EXPECT_EQ(d.Typ->currentRow(), 0);
        EXPECT_EQ(d.Basse->currentIndex(), 0);
        EXPECT_EQ(d.Ed_Accord->text(), "C");
        // Three names fit these notes, and the simplest one, C with a C bass, is applied; the
        // search for C finds 15 shapes.
        EXPECT_EQ(d.DifferentsNoms->count(), 3);
        EXPECT_EQ(DiagramSearchCount, 15);
        EXPECT_EQ(d.NbComb->text(), "15");
        // Selection 0 means none of the found entries is chosen; the beat's own shape is shown
        // instead.
        EXPECT_EQ(SelectedSolution, 0);
        EXPECT_FALSE(d.ScrollSol->isEnabled());
        EXPECT_TRUE(d.ScrollFret->isEnabled());
        d.BT_OK->click();
        return QDialog::Accepted;
    };
    EXPECT_TRUE(Song().EditChordDiagram());
    ASSERT_TRUE(Beat(1).Diagramme);
    EXPECT_EQ(Beat(1).Diagramme->Record.Name, "C");
    // Fingers counts from 0, so index 1 is string 2, whose fret 1 gets finger 1 from the default
    // fingering.
    EXPECT_EQ(Beat(1).Diagramme->Record.Fingers[1], 1);   // string 2, default fingering
    EXPECT_EQ(BeatFrets(1), "x-3-2-0-1-0");             // the notes stay
}

TEST_F(ChordDialogTest, OpeningDiagramFromNotes)
{
    struct Case {
        std::array<int, 6> frets;   // strings 1..6, -1 none
        std::array<int, 6> types;   // note types
        const char* diagram;
        int base;
    };
    // Each case writes all six strings of beat 2, so nothing from the case before leaks in; a -1
    // fret is stored as 0 and left out through its note type 0.
    const Case cases[] = {
        {{9, -1, 3, -1, -1, -1}, {1, 0, 1, 0, 0, 0}, "x-x-x-3-x-x", 3},   // fret 9 is past the window
        {{5, 0, 1, -1, -1, -1}, {1, 1, 1, 0, 0, 0}, "x-x-x-1-0-5", 1},
        {{3, 1, 0, 2, 3, -1}, {1, 2, 3, 1, 1, 0}, "x-3-2-x-x-3", 1},      // tie and dead note left out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagram);
        Beat(2).Status = BeatNormal;
        for (int s = 1; s <= 6; ++s) {
            Note(2, s).Type = uint8_t(c.types[size_t(s - 1)]);
            Note(2, s).Fret = uint8_t(std::max(0, c.frets[size_t(s - 1)]));
        }
        // DiagramFromBeat builds the diagram from the beat's notes only, without the dialog. In
        // the first case the base fret comes from string 3 at fret 3, and fret 9 lies outside the
        // frets shown.
        const TDiagramme d = DiagramFromBeat(Beat(2), *Song().TrackAt(1));
        EXPECT_EQ(FretsOf(d), c.diagram);
        EXPECT_EQ(d.BaseFret, c.base);
    }
}

TEST_F(ChordDialogTest, BeatWithChordCancelAndNameLength)
{
    Beat(1).Diagramme = std::make_unique<cDiagramme>();
    TDiagramme& stored = Beat(1).Diagramme->Record;
    stored.Name = "Dm";
    stored.Root = 2;
    stored.Type = 4;
    stored.Bass = 2;
    stored.BaseFret = 1;
    // These frets start at string 1, so FretsOf shows them as "x-x-0-2-3-1".
    stored.Frets = {1, 3, 2, 0, -1, -1, -1};
    stored.DegreeFlags = {0, 0, 0, 1, 1, 1, 1};
    const TDiagramme before = stored;
    Cursor(1);
    play = [&](TFDiagramme& d) {
        EXPECT_EQ(d.NameFieldLimit, 10);
        EXPECT_EQ(d.Ed_Accord->text(), "Dm");
        EXPECT_EQ(d.Fondamentale->currentRow(), 2);
        EXPECT_EQ(d.Typ->currentRow(), 4);
        EXPECT_EQ(FretsOf(CurrentDiagram), "x-x-0-2-3-1");
        EXPECT_GT(DiagramSearchCount, 0);
        EXPECT_EQ(SelectedSolution, 0);
        d.Ed_Accord->clear();
        // Type sends one key at a time, so the 10-character limit cuts the 16 letters to the first
        // ten.
        Type(d.Ed_Accord, "ABCDEFGHIJKLMNOP");
        EXPECT_EQ(d.Ed_Accord->text(), "ABCDEFGHIJ");
        return QDialog::Rejected;
    };
    const int snapshots = UndoHistory->Count();
    EXPECT_FALSE(Song().EditChordDiagram());
    ASSERT_TRUE(Beat(1).Diagramme);
    // Cancel leaves the stored record equal to the copy taken before opening, and no undo snapshot
    // is added.
    EXPECT_EQ(Beat(1).Diagramme->Record, before);
    EXPECT_EQ(UndoHistory->Count(), snapshots);

    // Without a chord the field takes 20.
    Cursor(3);
    play = [&](TFDiagramme& d) {
        Type(d.Ed_Accord, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        EXPECT_EQ(d.Ed_Accord->text(), "ABCDEFGHIJKLMNOPQRST");
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, OKRemovesOrKeepsANameOnly)
{
    Beat(1).Diagramme = std::make_unique<cDiagramme>();
    Beat(1).Diagramme->Record.Name = "Old";
    Cursor(1);
    // Empty name and no sounding string: the chord goes.
    play = [&](TFDiagramme& d) {
        // Clearing the diagram and the name leaves nothing to store, so OK removes the beat's
        // chord.
        d.BT_Clear->click();
        d.Ed_Accord->clear();
        EXPECT_FALSE(DiagramSounds(CurrentDiagram));
        d.BT_OK->click();
        return QDialog::Accepted;
    };
    EXPECT_TRUE(Song().EditChordDiagram());
    EXPECT_FALSE(Beat(1).Diagramme);

    // "Use diagram" off with a name: the name alone.
    play = [&](TFDiagramme& d) {
        // With "Use diagram" off, only the name is stored: root 12 and no sounding string. The
        // box's state is kept in Config and is unchecked again at the next opening (step 354).
        d.AddDiag->setChecked(false);
        d.Ed_Accord->setText("Riff");
        d.BT_OK->click();
        return QDialog::Accepted;
    };
    EXPECT_TRUE(Song().EditChordDiagram());
    ASSERT_TRUE(Beat(1).Diagramme);
    EXPECT_EQ(Beat(1).Diagramme->Record.Name, "Riff");
    EXPECT_EQ(Beat(1).Diagramme->Record.Root, 12);
    EXPECT_FALSE(DiagramSounds(Beat(1).Diagramme->Record));
    EXPECT_FALSE(Config->AddDiag);

    // "Use diagram" off and no name: removed.
    play = [&](TFDiagramme& d) {
        EXPECT_FALSE(d.AddDiag->isChecked());
        d.Ed_Accord->clear();
        d.BT_OK->click();
        return QDialog::Accepted;
    };
    EXPECT_TRUE(Song().EditChordDiagram());
    EXPECT_FALSE(Beat(1).Diagramme);
}

TEST_F(ChordDialogTest, ListeningKeepsTheSongTempo)
{
    Cursor(3);
    // With listening on, the sound button opens checked and SavedTempo holds the song's 120 before
    // any diagram plays.
    Config->EcouterDiagramme = true;
    play = [&](TFDiagramme& d) {
        EXPECT_TRUE(d.BoutonSon->isChecked());
        EXPECT_EQ(d.SavedTempo, 120);
        d.Fondamentale->setCurrentRow(0);   // C: the first diagram is drawn and played
        // Drawing the first C shape plays it, and the song tempo is set to ChordListenTempo while
        // the dialog is open.
        EXPECT_EQ(Song().Tempo, ChordListenTempo);
        {
            // A message box over the dialog activates it again afterwards.
            MessageBoxScript boxes;
            d.Ed_Accord->clear();
            d.ListAddClick(0);
            EXPECT_EQ(boxes.Shown().size(), 1u);
            if (!boxes.Shown().empty()) {
                EXPECT_EQ(boxes.Shown()[0].text, "Please give the chord a name.");
            }
        }
        // After the message box closes, the dialog is activated again; SavedTempo must still be
        // 120, so activating the dialog again does not store the listening tempo as the song's.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&d, &activate);
        d.activateWindow();
        QApplication::processEvents();
        EXPECT_EQ(d.SavedTempo, 120);
        return QDialog::Rejected;
    };
    // Closing puts the song tempo back to 120, keeps listening on, and sets SkipBeatPreview.
    EXPECT_FALSE(Song().EditChordDiagram());
    EXPECT_EQ(Song().Tempo, 120);
    EXPECT_TRUE(Config->EcouterDiagramme);
    EXPECT_TRUE(SkipBeatPreview);   // the main window does not play the beat again
}

TEST_F(ChordDialogTest, ListenEventsAreAnUpwardArpeggio)
{
    TDiagramme d;
    d.Frets = {0, 1, 0, 2, 3, -1, -1};
    cPiste& track = *Song().TrackAt(1);
    // Channel 3 is sent as status 0x92 for note-on and 0x82 for note-off, and the capo raises
    // every note by 2.
    track.Channel = 3;
    track.Capo = 2;
    const std::vector<ChordListenEvent> events = ChordListenEvents(d, track);
    // Strings sound from string 5 up to string 1, one every 480 ticks. Each note-off (velocity 50)
    // comes 1920 ticks after its note-on, so the first off and the last on both fall on tick 1920,
    // with the off listed first. Strings 6 and 7 are -1 and give no events.
    const std::vector<ChordListenEvent> expected{
        {0, 0x92, 50, 127},    {480, 0x92, 54, 127},  {960, 0x92, 57, 127},  {1440, 0x92, 62, 127},
        {1920, 0x82, 50, 50},  {1920, 0x92, 66, 127}, {2400, 0x82, 54, 50},  {2880, 0x82, 57, 50},
        {3360, 0x82, 62, 50},  {3840, 0x82, 66, 50},
    };
    EXPECT_EQ(events, expected);
    TDiagramme silent;
    // A diagram with no sounding string gives no events at all.
    EXPECT_TRUE(ChordListenEvents(silent, track).empty());
}

TEST_F(ChordDialogTest, EditorClicksDragsAndBarres)
{
    Cursor(3);
    play = [&](TFDiagramme& d) {
        // Clicking above the grid opens a muted string and mutes an open one.
        const QPoint open1 = EditorPoint(1, 0);
        Click(d.ImDiag, open1.x(), open1.y());
        EXPECT_EQ(CurrentDiagram.Frets[0], 0);
        Click(d.ImDiag, open1.x(), open1.y());
        EXPECT_EQ(CurrentDiagram.Frets[0], -1);
        // A fret the string already plays mutes it.
        const QPoint f3 = EditorPoint(5, 3);
        // String 5 (Frets[4]) at fret 3 is set by the first click and muted by the second, because
        // the string already plays that fret.
        Click(d.ImDiag, f3.x(), f3.y());
        EXPECT_EQ(CurrentDiagram.Frets[4], 3);
        Click(d.ImDiag, f3.x(), f3.y());
        EXPECT_EQ(CurrentDiagram.Frets[4], -1);

        // Dragging across strings 4, 3 and 2 on fret 2 sets each cell once.
        const QPoint a = EditorPoint(4, 2);
        const QPoint b = EditorPoint(3, 2);
        const QPoint c = EditorPoint(2, 2);
        // The extra one-pixel moves stay in the cell already set; they test that a drag sets each
        // cell only once instead of switching it back.
        Press(d.ImDiag, a.x(), a.y());
        Move(d.ImDiag, a.x() + 1, a.y());
        Move(d.ImDiag, b.x(), b.y());
        Move(d.ImDiag, b.x() + 1, b.y() + 1);
        Move(d.ImDiag, c.x(), c.y());
        Release(d.ImDiag, c.x(), c.y());
        EXPECT_EQ(FretsOf(CurrentDiagram), "x-x-2-2-2-x");

        // Strings 1 (muted) with a single note on string 3 at fret 4: its barre box draws a
        // barre over strings 1 to 3.
        d.BT_Clear->click();
        // After clearing, string 3 goes to fret 4 and strings 4 and 5 to fret 5; FretsOf shows
        // them from string 6 down as "x-5-5-4-x-x".
        for (const auto& [s, r] : std::vector<std::pair<int, int>>{{3, 4}, {4, 5}, {5, 5}}) {
            const QPoint p = EditorPoint(s, r);
            Click(d.ImDiag, p.x(), p.y());
        }
        EXPECT_EQ(FretsOf(CurrentDiagram), "x-5-5-4-x-x");
        EXPECT_EQ(CurrentDiagram.BarreCount, 0);
        // With base fret 1, CB_B[3] asks for a barre at fret 4; it spans string 1 to string 3 over
        // muted strings 1 and 2.
        d.CB_B[3]->click();
        EXPECT_EQ(CurrentDiagram.BarreCount, 1);
        EXPECT_EQ(CurrentDiagram.BarreFrets[0], 4);
        EXPECT_EQ(CurrentDiagram.BarreFirstStrings[0], 1);
        EXPECT_EQ(CurrentDiagram.BarreLastStrings[0], 3);
        EXPECT_TRUE(d.CB_B[3]->isChecked());
        // With string 1 open no barre is drawn.
        const QPoint open = EditorPoint(1, 0);
        Click(d.ImDiag, open.x(), open.y());
        // Checking the box without a click and then calling its handler runs the barre step with
        // the box on; with string 1 open, no barre is made.
        d.CB_B[3]->setChecked(true);
        d.CB_B1Click();
        EXPECT_EQ(CurrentDiagram.BarreCount, 0);
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, FirstClickOnAFoundShapeTurnsToTheUserRoot)
{
    Cursor(3);
    play = [&](TFDiagramme& d) {
        d.Fondamentale->setCurrentRow(0);   // C: x-3-2-0-1-0 shown
        EXPECT_EQ(FretsOf(CurrentDiagram), "x-3-2-0-1-0");
        // Changing a found shape makes it the user's own: the root turns to UserChordRoot, the
        // solution list empties, and only the fret scroll stays usable.
        const QPoint p = EditorPoint(1, 3);   // string 1 to fret 3
        Click(d.ImDiag, p.x(), p.y());
        EXPECT_EQ(d.Fondamentale->currentRow(), UserChordRoot);
        EXPECT_EQ(CurrentDiagram.Root, UserChordRoot);
        EXPECT_EQ(FretsOf(CurrentDiagram), "x-3-2-0-1-3");
        EXPECT_EQ(DiagramSearchCount, 0);
        EXPECT_TRUE(d.ScrollFret->isEnabled());
        EXPECT_FALSE(d.ScrollSol->isEnabled());
        // The drawn shape is named.
        EXPECT_GT(d.DifferentsNoms->count(), 0);
        if (d.DifferentsNoms->count() > 0) {
            EXPECT_EQ(d.DifferentsNoms->item(0)->text(), "C");
        }

        // Picking a name searches its other fingerings and keeps the drawn one.
        d.DifferentsNoms->setCurrentRow(0);
        d.DifferentsNomsClick();
        EXPECT_EQ(d.Fondamentale->currentRow(), 0);
        EXPECT_EQ(d.Ed_Accord->text(), "C");
        EXPECT_EQ(FretsOf(CurrentDiagram), "x-3-2-0-1-3");
        EXPECT_EQ(DiagramSearchCount, 15);
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, MovingTheBaseFret)
{
    Cursor(3);
    play = [&](TFDiagramme& d) {
        // String 6 is open while the other strings sit at frets 3 to 5, so the single barre is at
        // fret 3.
        CurrentDiagram.Frets = {3, 5, 5, 5, 3, 0, -1};
        CurrentDiagram.BaseFret = 3;
        SetDiagramBarres(CurrentDiagram, false);
        EXPECT_EQ(CurrentDiagram.BarreCount, 1);
        // The value is set to 3 with signals blocked, so the scroll bar matches BaseFret without
        // moving the shape; the move to 5 then runs the handler once.
        d.ScrollFret->blockSignals(true);
        d.ScrollFret->setValue(3);
        d.ScrollFret->blockSignals(false);
        // Moving from fret 3 to fret 5 adds 2 to each fretted string and to the barre, while the
        // open string 6 stays at 0.
        d.ScrollFret->setValue(5);
        EXPECT_EQ(FretsOf(CurrentDiagram), "0-5-7-7-7-5");
        EXPECT_EQ(CurrentDiagram.BaseFret, 5);
        EXPECT_EQ(CurrentDiagram.BarreFrets[0], 5);
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, SolutionListLayoutAndHighlight)
{
    SolutionGridGeometry grid;
    // Entries count from 1, seven to a row: entry 7 sits at x 315 and entry 8 starts the next row
    // at (15, 47), so columns are 50 px apart and rows 37 px.
    EXPECT_EQ(grid.Columns(), 7);
    EXPECT_EQ(grid.EntryPos(7), QPoint(315, 10));
    EXPECT_EQ(grid.EntryPos(8), QPoint(15, 47));
    // The box for six strings covers 27 by 27 pixels from the entry's corner; the box for four
    // strings is 5 px narrower on each side.
    const QRect six = grid.HighlightBox(8, 6);
    EXPECT_EQ(six.topLeft(), QPoint(15, 47));
    EXPECT_EQ(six.bottomRight(), QPoint(41, 73));
    const QRect four = grid.HighlightBox(8, 4);
    EXPECT_EQ(four.topLeft(), QPoint(20, 47));
    EXPECT_EQ(four.bottomRight(), QPoint(36, 73));
    // EntryAt gives 0 where entry 9 would be, since only eight exist, and caps x at the last
    // column, so a point far right on row 1 gives entry 7.
    EXPECT_EQ(grid.EntryAt(20, 50, 8), 8);
    EXPECT_EQ(grid.EntryAt(70, 50, 8), 0);   // past the last
    EXPECT_EQ(grid.EntryAt(1000, 5, 8), 7);  // the last column at most
    EXPECT_EQ(grid.ScrollToShow(1, 0), 0);
    // Entry 29 lies in the fifth row, whose top is 4 * 37 + 10 = 158, so the scroll value is 158 -
    // 121 = 37.
    EXPECT_EQ(grid.ScrollToShow(29, 0), 4 * 37 + 10 - 121);
    EXPECT_EQ(grid.ScrollRange(8, 149), 149);
    // 300 entries need 43 rows of seven, so the range is 43 * 37 + 3 = 1594; with 8 entries the
    // 149 passed in is kept.
    EXPECT_EQ(grid.ScrollRange(300, 149), 43 * 37 + 3);

    Cursor(3);
    play = [&](TFDiagramme& d) {
        d.Fondamentale->setCurrentRow(0);
        EXPECT_EQ(DiagramSearchCount, 15);
        d.Simplifie->click();               // C with Simple: eight diagrams
        EXPECT_EQ(DiagramSearchCount, 8);
        const QImage before = d.ImListeDiag->Picture().copy();
        // Point (20, 50) lies in entry 8, the first of row 2; selecting it also highlights it and
        // loads DiagramSearchResults[7].
        Click(d.ImListeDiag, 20, 50);
        EXPECT_EQ(SelectedSolution, 8);
        EXPECT_EQ(HighlightedSolution, 8);
        const QImage& after = d.ImListeDiag->Picture();
        // White under the box turns yellow; the first entry's box is gone again.
        EXPECT_EQ(before.pixelColor(16, 48), QColor(Qt::white));
        EXPECT_EQ(after.pixelColor(16, 48), QColor(255, 255, 0));
        EXPECT_EQ(after.pixelColor(16, 11), before.pixelColor(16, 11).rgb() == QColor(255, 255, 0).rgb()
                                                ? QColor(Qt::white)
                                                : after.pixelColor(16, 11));
        EXPECT_EQ(after.pixelColor(42, 74), before.pixelColor(42, 74));   // outside the box
        EXPECT_EQ(FretsOf(CurrentDiagram), FretsOf(DiagramSearchResults[7]));
        EXPECT_EQ(d.ScrollSol->value(), 8);
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, InversionNeedsACheckedDegree)
{
    Cursor(3);
    play = [&](TFDiagramme& d) {
        d.Fondamentale->setCurrentRow(0);
        EXPECT_TRUE(d.Renversement->isEnabled());
        // Inversion 1 puts the chord's third, E (bass index 4), in the bass without changing the
        // name C.
        d.Renversement->setCurrentIndex(1);
        d.RenversementChange();
        EXPECT_EQ(d.Basse->currentIndex(), 4);   // E in the bass
        EXPECT_EQ(d.Ed_Accord->text(), "C");

        // Unchecking every degree box leaves no tone to search for or to put in the bass, so the
        // inversion list turns off.
        for (QCheckBox* c : d.C) {
            if (c->isChecked())
                c->click();
        }
        EXPECT_EQ(DiagramSearchCount, 0);
        EXPECT_FALSE(d.Renversement->isEnabled());
        const int bass = d.Basse->currentIndex();
        d.Renversement->setCurrentIndex(2);
        // A refused change also clears the inversion list's selection to -1 and leaves the bass
        // unchanged.
        d.RenversementChange();   // refused: nothing to put in the bass
        EXPECT_EQ(d.Basse->currentIndex(), bass);
        EXPECT_EQ(d.Renversement->currentIndex(), -1);
        EXPECT_EQ(DiagramSearchCount, 0);
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, SpellingAndOmissions)
{
    Cursor(3);
    play = [&](TFDiagramme& d) {
        d.Fondamentale->setCurrentRow(1);
        d.Typ->setCurrentRow(4);
        EXPECT_EQ(d.Ed_Accord->text(), "C#m");
        // The flat button spells the same root row as Db, and the note labels follow: the minor
        // third E and the fifth Ab.
        d.BT_Bemol->click();
        EXPECT_EQ(d.Ed_Accord->text(), "Dbm");
        EXPECT_EQ(d.Fondamentale->currentRow(), 1);
        EXPECT_EQ(d.Fondamentale->item(1)->text(), "Db");
        EXPECT_EQ(d.Note[1]->text(), "E");
        EXPECT_EQ(d.Note[2]->text(), "Ab");

        d.Fondamentale->setCurrentRow(0);
        d.Typ->setCurrentRow(0);
        d.NeufOnzeTreize->setCurrentRow(3);   // C13: seven tones
        EXPECT_TRUE(d.LabOmissions->isVisibleTo(&d));
        EXPECT_EQ(DiagramSearchCount, 0);
        // C[5] is the box for the eleventh; once it is unchecked, the omission label hides and a
        // search runs again.
        d.C[5]->click();   // leave out the eleventh: six tones, searched again
        EXPECT_FALSE(d.LabOmissions->isVisibleTo(&d));
        EXPECT_GT(DiagramSearchCount, 0);
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, FingerMenuWritesTheFile)
{
    Cursor(3);
    play = [&](TFDiagramme& d) {
        // An F barre shape with no file entry gets its default fingering: finger 1 on string 1 and
        // finger 4 on string 4.
        CurrentDiagram.Frets = {1, 1, 2, 3, 3, 1, -1};
        SetDiagramBarres(CurrentDiagram, false);
        ReadDiagramFingering(CurrentDiagram, 6);
        d.DrawChordDiagram();
        EXPECT_EQ(d.Dg[0]->text(), "1");
        EXPECT_EQ(d.Dg[3]->text(), "4");
        EXPECT_TRUE(d.ShowDiagFingering->isEnabled());
        // Dg_7Click takes the string counting from 1 while Dg counts from 0, so string 4 is Dg[3];
        // menu item 3 gives finger 3 and item 0 the thumb.
        d.Dg_7Click(4);
        d.Mn_Doigt_TClick(3);
        EXPECT_EQ(d.Dg[3]->text(), "3");
        d.Dg_7Click(2);
        d.Mn_Doigt_TClick(0);   // the thumb on the barre gives the barre the thumb
        EXPECT_EQ(d.Dg[0]->text(), "T");
        EXPECT_EQ(d.Dg[5]->text(), "T");
        // Dg[6] is string 7, which a six-string track does not show.
        EXPECT_FALSE(d.Dg[6]->isVisible());
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
    TDiagramme f;
    f.Frets = {1, 1, 2, 3, 3, 1, -1};
    SetDiagramBarres(f, false);
    // Reading the shape again after the dialog gives the written choices: thumb (0) on the barre
    // strings 1, 2 and 6, finger 3 on string 4.
    EXPECT_EQ(ReadDiagramFingering(f, 6), "002330X");
}

// A fingering file that cannot be written: the finger chosen is shown, and the user is told
// that it was not stored; an incomplete fingering (nothing to write) says nothing.
TEST_F(ChordDialogTest, AFingeringThatCannotBeWrittenIsReported)
{
    Cursor(3);
    const QString file = FingeringFilePath();
    {
        // Writing one entry first makes the file exist, so its permissions can be changed for each
        // case.
        IniFile ini(file);
        ASSERT_TRUE(ini.WriteString(QStringLiteral("ChordFingering"), QStringLiteral("X1X23XX"), QStringLiteral("X1X23XX")));
    }
    struct Case {
        const char* what;
        QFileDevice::Permissions permissions;
        bool reported;
    };
    const Case cases[] = {
        {"read-only file", QFileDevice::ReadOwner | QFileDevice::ReadGroup, true},
        {"writable file", QFile::permissions(file), false},
    };
    for (const Case& c : cases) {
        QFile::setPermissions(file, c.permissions);
        play = [&](TFDiagramme& d) {
            CurrentDiagram.Frets = {1, 1, 2, 3, 3, 1, -1};
            SetDiagramBarres(CurrentDiagram, false);
            ReadDiagramFingering(CurrentDiagram, 6);
            d.DrawChordDiagram();
            MessageBoxScript boxes;
            d.Dg_7Click(4);
            // Finger 2 on string 4 changes the default 112431X to 112231X, which the read after
            // the dialog finds only when the write worked.
            d.Mn_Doigt_TClick(2);
            EXPECT_EQ(d.Dg[3]->text(), "2") << c.what;
            EXPECT_EQ(boxes.Shown().size(), c.reported ? 1u : 0u) << c.what;
            if (c.reported && !boxes.Shown().empty()) {
                EXPECT_EQ(boxes.Shown()[0].icon, MI_Error);
                EXPECT_EQ(boxes.Shown()[0].title, TranslateKey(QStringLiteral("Dlg-Erreur")));
                EXPECT_TRUE(boxes.Shown()[0].text.contains(QStringLiteral("Fingering.dat"))) << boxes.Shown()[0].text.toStdString();
            }
            // A fret given without its finger: nothing to store and nothing to report.
            CurrentDiagram.Frets = {-1, 1, -1, 2, 3, -1, -1};
            SetDiagramBarres(CurrentDiagram, false);
            ReadDiagramFingering(CurrentDiagram, 6);
            // With string 2's finger unknown, the shape is incomplete; a choice on string 4 has
            // nothing to write, so no box is added.
            CurrentDiagram.Fingers[1] = FingerUnknown;
            d.Dg_7Click(4);
            d.Mn_Doigt_TClick(1);
            EXPECT_EQ(boxes.Shown().size(), c.reported ? 1u : 0u) << c.what;
            return QDialog::Rejected;
        };
        Song().EditChordDiagram();
        TDiagramme f;
        f.Frets = {1, 1, 2, 3, 3, 1, -1};
        SetDiagramBarres(f, false);
        EXPECT_EQ(ReadDiagramFingering(f, 6) == QStringLiteral("112231X"), !c.reported) << c.what;
    }
    // Gives the owner write access again after the read-only case.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ChordDialogTest, LongNamesKeepTheirBassWhole)
{
    Cursor(3);
    QString shown;
    play = [&](TFDiagramme& d) {
        d.Fondamentale->setCurrentRow(1);
        d.Typ->setCurrentRow(CT_MinorMajorSeventh);
        d.NeufOnzeTreize->setCurrentRow(3);
        d.DimAug->setCurrentRow(2);
        d.Quinte->setCurrentRow(2);
        d.Neuf->setCurrentRow(2);
        d.Onze->setCurrentRow(2);
        // Bass index 8 is G#, which is not a tone of the chord, so the name ends in "/G#".
        d.Basse->setCurrentIndex(8);   // G#, not a tone of this chord
        shown = d.Ed_Accord->text();
        d.BT_OK->click();
        return QDialog::Accepted;
    };
    EXPECT_TRUE(Song().EditChordDiagram());
    // The base name "C#m7M13+/5+/9+/11+" has 18 characters, and adding "/G#" makes 21, one more
    // than the 20 that can be stored.
    EXPECT_EQ(shown, "C#m7M13+/5+/9+/11+/G#");   // the whole name while the dialog is open
    ASSERT_TRUE(Beat(3).Diagramme);
    // Stored in 20 characters without "/G", which would name another bass.
    EXPECT_EQ(Beat(3).Diagramme->Record.Name, "C#m7M13+/5+/9+/11+");
}
