// The main window's key field with the key handler installed: keys typed into Edit_Invisible
// edit the current song and move its cursor.
#include <QAction>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "app/MainFormKeys.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/cAffichage.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeySend.h"

namespace {

class KeyHandlerMainFormTest : public apptest::AppFixture {
protected:
    std::unique_ptr<TMainForm> form;
    QWidget* field = nullptr;

    void SetUp() override
    {
        apptest::AppFixture::SetUp();
        form = std::make_unique<TMainForm>();
        InstallMainFormKeys(*form);
        InstallMainFormKeys(*form);   // a second call changes nothing
        field = form->findChild<QWidget*>(QStringLiteral("Edit_Invisible"));
        ASSERT_NE(field, nullptr);
    }

    void TearDown() override
    {
        form.reset();
        apptest::AppFixture::TearDown();
    }

    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        SendKey(field, key, modifiers, text);
    }
    void Digit(char d) { Key(Qt::Key_0 + (d - '0'), Qt::NoModifier, QString(QLatin1Char(d))); }

    const cNote* NoteAt(int bar, int beat, int string)
    {
        const cMesurePiste* cell = CurrentSong->CellAt(bar, 1);
        const cAccord* b = cell ? cell->Beat(beat) : nullptr;
        return b ? b->Note(string) : nullptr;
    }
};

} // namespace

TEST_F(KeyHandlerMainFormTest, TypingFretsMovingAndDeleting)
{
    cPartition& song = *CurrentSong;
    Digit('1');
    Digit('2');
    ASSERT_NE(NoteAt(1, 1, 1), nullptr);
    EXPECT_EQ(NoteAt(1, 1, 1)->Fret, 12);
    Key(Qt::Key_Right);   // an entry beat after the first one
    Key(Qt::Key_Down);
    Digit('5');
    EXPECT_EQ(song.Cursor.BeatNo, 2);
    EXPECT_EQ(song.Cursor.StringNo, 2);
    EXPECT_EQ(NoteAt(1, 2, 2)->Fret, 5);
    Key(Qt::Key_Home);
    EXPECT_EQ(song.Cursor.BeatNo, 1);
    Key(Qt::Key_End);
    EXPECT_EQ(song.Cursor.BeatNo, 2);
    Key(Qt::Key_Delete);
    EXPECT_NE(NoteAt(1, 2, 2)->Type, NoteNormal);
    EXPECT_EQ(song.Cursor.BeatNo, 2);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(song.Cursor.BarNo, 1);
    // The staff row and back with Tab (the notation staff is shown).
    ASSERT_TRUE(ScoreView);
    ScoreView->ShowNotation = 1;
    Key(Qt::Key_Tab);
    EXPECT_LT(song.Cursor.StringNo, 0);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_GT(song.Cursor.StringNo, 0);
    EXPECT_TRUE(field->hasFocus() || !form->isVisible());
}

TEST_F(KeyHandlerMainFormTest, KeypadSlashRunsTheDurationButtonsOfTheWindow)
{
    cPartition& song = *CurrentSong;
    QAction* noteTuplet = form->Action(QStringLiteral("Duree_Note_XTuplet"));
    ASSERT_NE(noteTuplet, nullptr);
    Digit('5');
    const cAccord* beat = song.CellAt(1, 1)->Beat(1);
    const cNote* note = NoteAt(1, 1, 1);
    ASSERT_EQ(note->Type, NoteNormal);
    ASSERT_EQ(beat->Tuplet, 1);

    // Keypad /: the beat-duration button, whose action makes the beat a triplet.
    Key(Qt::Key_Slash, Qt::KeypadModifier, QStringLiteral("/"));
    EXPECT_EQ(beat->Tuplet, 3);
    EXPECT_EQ(note->Tuplet, 3);
    EXPECT_FALSE(note->OwnDuration);
    ASSERT_TRUE(noteTuplet->isEnabled());

    // Shift+Ctrl+keypad /: the note-duration button, whose action takes the note out of the
    // beat's triplet (and back again with Ctrl+keypad /, the same action).
    Key(Qt::Key_Slash, Qt::KeypadModifier | Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("/"));
    EXPECT_EQ(note->Tuplet, 1);
    EXPECT_TRUE(note->OwnDuration);
    EXPECT_EQ(beat->Tuplet, 3);
    Key(Qt::Key_Slash, Qt::KeypadModifier | Qt::ControlModifier, QStringLiteral("/"));
    EXPECT_EQ(note->Tuplet, 3);
    EXPECT_FALSE(note->OwnDuration);

    // No menu was left open by either key.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
