// The chord dialog's lists: buttons, choosing, deleting with confirmation, the hover popup.
#include "ChordDialogFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QToolButton>

#include "settings/AppMessageBox.h"
#include "tools/ChordLists.h"
#include "tools/DiagramImage.h"

using namespace chordtest;

TEST_F(ChordDialogTest, LibraryAddChooseDelete)
{
    // Beat 3 is the empty beat, so the dialog opens on the user root with no name and both library
    // entries are built from the root and type lists.
    Cursor(3);
    // play runs while the dialog is open, and its return value becomes the dialog's result;
    // Rejected keeps the song as it was.
    play = [&](TFDiagramme& d) {
        // The script answers the first message box with Yes and records every box shown, so the
        // delete confirmation at step 45 goes through and its text can be checked.
        MessageBoxScript boxes({MR_Yes});
        d.Fondamentale->setCurrentRow(9);   // A
        d.Typ->setCurrentRow(4);            // Am
        // ListButtons[0][0] adds the dialog's current chord to the library; A with type row 4 is
        // named "Am", and D with type row 0 is named "D".
        d.ListButtons[0][0]->click();
        d.Fondamentale->setCurrentRow(2);   // D
        d.Typ->setCurrentRow(0);
        d.ListButtons[0][0]->click();
        EXPECT_EQ(d.Librairie->count(), 2);
        // Stops early so the item and index reads below never touch rows that do not exist.
        if (d.Librairie->count() != 2)
            return QDialog::Rejected;
        // Row 0 shows Am while the entry added last, D, stays selected at row 1; ChordLibrary[1]
        // is checked to hold the Am record that step 40 compares with.
        EXPECT_EQ(d.Librairie->item(0)->text(), "Am");
        EXPECT_EQ(d.Librairie->currentRow(), 1);
        EXPECT_EQ(ChordLibrary[1]->Root, 9);
        EXPECT_EQ(ChordLibrary[1]->Type, 4);

        // Choosing an entry loads it.
        d.Librairie->setCurrentRow(0);
        // ListChoose reads the selected row of list 0 and loads its name, root and frets into the
        // dialog, which also runs a new search.
        d.ListChoose(0);
        EXPECT_EQ(d.Ed_Accord->text(), "Am");
        EXPECT_EQ(d.Fondamentale->currentRow(), 9);
        EXPECT_EQ(FretsOf(CurrentDiagram), FretsOf(*ChordLibrary[1]));
        EXPECT_GT(DiagramSearchCount, 0);

        // Deleting the last of two selects and loads the new last one.
        d.Librairie->setCurrentRow(1);
        // Deleting asks first, and the question names the chord of the selected row.
        d.ListButtons[0][1]->click();
        EXPECT_EQ(boxes.Shown().size(), 1u);
        if (!boxes.Shown().empty()) {
            EXPECT_EQ(boxes.Shown()[0].text, "Do you want to delete the chord D?");
        }
        EXPECT_EQ(d.Librairie->count(), 1);
        // With row 1 gone, the selection falls back to row 0 and that entry (Am) is loaded again.
        EXPECT_EQ(d.Librairie->currentRow(), 0);
        EXPECT_EQ(d.Ed_Accord->text(), "Am");

        // Deleting the only entry leaves the dialog on the user root with an empty diagram.
        d.ListButtons[0][1]->click();
        EXPECT_EQ(ChordLibraryCount, 0);
        EXPECT_EQ(d.Fondamentale->currentRow(), UserChordRoot);
        EXPECT_FALSE(DiagramSounds(CurrentDiagram));

        // Nothing selected in an empty list: no message.
        const size_t shown = boxes.Shown().size();
        d.ListButtons[0][3]->click();
        d.ListButtons[0][1]->click();
        EXPECT_EQ(boxes.Shown().size(), shown);
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, ListLimitsAndMessages)
{
    Cursor(3);
    // Fills the library and the print list up to their limits so the next add on each list must be
    // refused.
    for (int i = 0; i < MaxChordLibrary; ++i)
        ChordListAccess(CL_Library).Append(TDiagramme());
    for (int i = 0; i < MaxPrintChords; ++i)
        PrintChords.push_back(TDiagramme());
    play = [&](TFDiagramme& d) {
        MessageBoxScript boxes;
        d.Fondamentale->setCurrentRow(0);
        d.ListButtons[0][0]->click();   // 201st library entry
        d.ListButtons[1][0]->click();   // 51st print entry
        EXPECT_EQ(ChordLibraryCount, MaxChordLibrary);
        EXPECT_EQ(int(PrintChords.size()), MaxPrintChords);
        // A full list refuses silently: the counts stay at the limits and no box appears.
        EXPECT_TRUE(boxes.Shown().empty());

        // The used list refuses no name but has its own messages.
        d.Ed_Accord->clear();
        // With the name field empty, the used list's buttons give their own messages; keys
        // collects every box's text so the test can check both which messages appeared and in what
        // order.
        d.ListButtons[2][0]->click();
        d.ListButtons[2][2]->click();
        // Puts one entry in the used list and refills it, then clears the selection with row -1 so
        // replace and move find nothing selected.
        AddUsedChord(d.RecordOfDialog());
        d.FillList(2);
        d.DejaUtilises->setCurrentRow(-1);
        d.ListButtons[2][2]->click();
        d.ListButtons[2][4]->click();
        std::vector<QString> keys;
        for (const MessageBoxRequest& r : boxes.Shown())
            keys.push_back(r.text);
        EXPECT_EQ(keys, (std::vector<QString>{"Please give the chord a name.", "Please select the chord to replace.",
                                              "Please select the chord to move."}));
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}

TEST_F(ChordDialogTest, UsedListFilledOnOKOnce)
{
    // Beat 1's notes are named C. Opening and accepting twice still leaves a single used entry, so
    // the same chord is not listed twice.
    Cursor(1);
    play = [&](TFDiagramme& d) {
        d.BT_OK->click();
        return QDialog::Accepted;
    };
    Song().EditChordDiagram();
    Song().EditChordDiagram();
    ASSERT_EQ(UsedChords.size(), 1u);
    EXPECT_EQ(UsedChords[0].Name, "C");
    // Pads the used list with distinct names up to MaxUsedChords so it is full before the next OK.
    for (int i = UsedChords.size(); i < MaxUsedChords; ++i) {
        TDiagramme other;
        other.Name = QString::number(i);
        UsedChords.push_back(other);
    }
    Cursor(3);
    play = [&](TFDiagramme& d) {
        d.Fondamentale->setCurrentRow(7);
        d.BT_OK->click();
        return QDialog::Accepted;
    };
    // With the used list full, OK still stores G on beat 3 and returns true; only the used list
    // stays at its limit.
    EXPECT_TRUE(Song().EditChordDiagram());   // the 701st is not kept, the chord is stored
    EXPECT_EQ(int(UsedChords.size()), MaxUsedChords);
    ASSERT_TRUE(Beat(3).Diagramme);
    EXPECT_EQ(Beat(3).Diagramme->Record.Name, "G");
}

TEST_F(ChordDialogTest, HoverPopupShowsTheEntry)
{
    TDiagramme c;
    c.Name = "C";
    c.Root = 0;
    // Frets start at string 1; -1 marks a string not played, so strings 6 and 7 are silent in this
    // C.
    c.Frets = {0, 1, 0, 2, 3, -1, -1};
    UsedChords.push_back(c);
    Cursor(3);
    play = [&](TFDiagramme& d) {
        // Resizing and handling pending events lays the dialog out first, so visualItemRect gives
        // the real place of the first row.
        d.resize(900, 700);
        QApplication::processEvents();
        QListWidget* used = d.DejaUtilises;
        EXPECT_EQ(used->count(), 1);
        if (used->count() != 1)
            return QDialog::Rejected;
        const QRect item = used->visualItemRect(used->item(0));
        // Hovering 5 px inside the viewport on the row's centre shows the popup just right of the
        // list, in dialog coordinates.
        Move(used->viewport(), 5, item.center().y());
        EXPECT_TRUE(d.PanelImagePopup->isVisible());
        EXPECT_EQ(d.PanelImagePopup->x(), used->mapTo(&d, QPoint(0, 0)).x() + used->width());
        // Something is drawn in it.
        const QImage& p = d.PanelImagePopup->Picture();
        // Counts pixels with a grey level under 128; more than 20 such pixels means a diagram was
        // drawn, not a blank picture.
        int dark = 0;
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x)
                dark += qGray(p.pixel(x, y)) < 128;
        }
        EXPECT_GT(dark, 20);
        // Two pixels above the viewport's bottom lies below the only row, where no entry is
        // hovered and the popup hides.
        Move(used->viewport(), 5, used->viewport()->height() - 2);   // below the last item
        EXPECT_FALSE(d.PanelImagePopup->isVisible());
        return QDialog::Rejected;
    };
    Song().EditChordDiagram();
}
