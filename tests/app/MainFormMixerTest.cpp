// The mixer in the main window: its place and columns, the multitrack view's view column, the
// port cells while playing, the port menu, and the MIDI port setup from the first run, the
// Options menu and the port menu.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "app/MainFormKeys.h"
#include "midi/LB_Jauge.h"
#include "midi/LB_Mix1Piste.h"
#include "midi/LB_MixCheckBox.h"
#include "midi/LB_MixLabel.h"
#include "midi/LB_MixTable.h"
#include "midi/MidiSetup.h"
#include "midi/cMidi.h"
#include "midi/uTableMixage.h"
#include "model/SongFile.h"
#include "tests/app/AppFixture.h"
#include "tests/app/KeySend.h"

namespace {

QStringList Items(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

class MainFormMixerTest : public apptest::AppFixture {
protected:
    void TearDown() override
    {
        form.reset();
        AppFixture::TearDown();
    }
    TMainForm& Make(bool firstRun = false)
    {
        if (!Config) {
            Config = std::make_unique<cConfig>();
            Config->SizePanelWidth = 574;
            Config->StartingMusic = 3;
        }
        Config->PremMidiSetup = firstRun;
        form = std::make_unique<TMainForm>();
        MidiEngine->RunSetupDialog = [this](MidiSetupModel&, MidiSetupChoice&) {
            ++setupRuns;
            return false;
        };
        return *form;
    }
    void Show(bool activate)
    {
        StartingUp = activate;
        apptest::ShowMainWindow(*form);
    }

    std::unique_ptr<TMainForm> form;
    int setupRuns = 0;
};

} // namespace

TEST_F(MainFormMixerTest, TheMixerSitsBesideTheGridAndShowsTheSong)
{
    TMainForm& f = Make();
    Show(false);
    TLB_MixTable* table = f.TableMixage();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->parentWidget()->objectName(), QStringLiteral("RzSizePanel_V"));
    EXPECT_FALSE(InSet(table->VisibleMix(), mView));
    EXPECT_TRUE(InSet(table->VisibleMix(), mSoloMute));
    EXPECT_EQ(table->ExtendedViewJauges(), MixBit(jInstrument) | MixBit(jVolume) | MixBit(jPan));
    ASSERT_EQ(table->RowCount(), 1);
    EXPECT_EQ(table->Row(1)->Values().NomPiste, CurrentSong->TrackAt(1)->Name);
    EXPECT_TRUE(table->Row(1)->Selected());
    // The translation reached the mixer: hints and the instrument cell's words.
    EXPECT_EQ(table->Title(5)->toolTip(), QStringLiteral("MIDI output port"));
    EXPECT_EQ(MixWords().DrumKit, QStringLiteral("Drum Kit"));
    // The engine's mixer services are the binding.
    EXPECT_EQ(MidiEngine->Mixer, f.MixerBinding());

    // The multitrack view adds the view column and takes it away again.
    // A cursor track not shown in that view is shown, and its view box says so.
    CurrentSong->TrackAt(1)->ShownInMultitrack = false;
    TLB_MixTable_Values_UnePiste hidden;
    hidden.View = false;
    table->SetMixValues(1, hidden, mView);
    QAction* multi = f.Action(QStringLiteral("Affichage_Vue_Multipiste"));
    multi->trigger();
    EXPECT_TRUE(InSet(table->VisibleMix(), mView));
    EXPECT_TRUE(CurrentSong->TrackAt(1)->ShownInMultitrack);
    EXPECT_TRUE(table->Values(1).View);
    EXPECT_TRUE(table->Row(1)->Box(mView)->Checked());
    multi->trigger();
    EXPECT_FALSE(InSet(table->VisibleMix(), mView));

    // While playing the port and channel cells are off.
    MainWindow().SetMixerCanChangePort(false);
    EXPECT_FALSE(table->Row(1)->Cell(mPort)->isEnabled());
    MainWindow().SetMixerCanChangePort(true);
    EXPECT_TRUE(table->Row(1)->Cell(mChannelE)->isEnabled());

    // The column scroll bar hides the value columns from the left.
    auto* scroll = f.findChild<QScrollBar*>(QStringLiteral("ScrollBarH_Orchestre_Gauche"));
    ASSERT_NE(scroll, nullptr);
    scroll->setValue(3);
    EXPECT_FALSE(InSet(table->VisibleMix(), mChannelE));
    EXPECT_TRUE(InSet(table->VisibleMix(), mInstrument));
}

TEST_F(MainFormMixerTest, ThePortMenuMovesTheTrackAndOpensThePortSetup)
{
    TMainForm& f = Make();
    Show(false);
    QMenu* ports = f.PopupMenu(QStringLiteral("PopupMenu_Ports"));
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(Items(ports), (QStringList{QStringLiteral("PopupMenu_Port_Titre"), QStringLiteral("-"),
                                         QStringLiteral("PopupMenu_Port_1"), QStringLiteral("PopupMenu_Port_2"),
                                         QStringLiteral("PopupMenu_Port_3"), QStringLiteral("PopupMenu_Port_4"),
                                         QStringLiteral("-"), QStringLiteral("PortsConfiguration")}));
    EXPECT_EQ(f.PopupMenu(QStringLiteral("PopupMenu_Canaux"))->actions().size(), 18);

    // The user presses the port cell, then picks port 2.
    f.TableMixage()->Row(1)->CellMouseDown(mPort, Qt::LeftButton, {3, 3}, {});
    ports->hide();
    EXPECT_TRUE(ports->actions()[2]->isChecked());
    ports->actions()[3]->trigger();
    EXPECT_EQ(CurrentSong->TrackAt(1)->Port, 2);
    EXPECT_EQ(f.TableMixage()->Row(1)->Values().Port, 2);
    EXPECT_TRUE(CurrentSong->Modified);

    ports->actions().last()->trigger();
    EXPECT_EQ(setupRuns, 1);
    f.Action(QStringLiteral("Options_MIDISetup"))->trigger();
    EXPECT_EQ(setupRuns, 2);
}

TEST_F(MainFormMixerTest, TheFirstRunAsksForThePortsOnce)
{
    Make(true);
    Show(true);
    EXPECT_EQ(setupRuns, 1);
    EXPECT_FALSE(Config->PremMidiSetup);
    // The next start, with the request cleared, goes straight on.
    form.reset();
    Make(false);
    Show(true);
    EXPECT_TRUE(form->FirstActivationDone());
    EXPECT_EQ(setupRuns, 1);
}

namespace {

void Click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

TEST_F(MainFormMixerTest, UndoTakesBackTheEditAndLeavesTheMixerAsItWas)
{
    TMainForm& f = Make();
    InstallMainFormKeys(f);
    Show(false);
    QWidget* keys = f.findChild<QWidget*>(QStringLiteral("Edit_Invisible"));
    ASSERT_NE(keys, nullptr);
    TLB_MixTable* table = f.TableMixage();
    ASSERT_NE(table, nullptr);
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    for (QAction* a : f.findChildren<QAction*>()) {
        if (a->shortcut() == QKeySequence(QStringLiteral("Ctrl+Z")))
            undo = a;
        if (a->objectName() == QLatin1String("Edition_Retablir"))
            redo = a;
    }
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    cPartition& song = *CurrentSong;
    const cPiste& track = *song.TrackAt(1);
    const auto volume = [&] { return int(song.Canal(track.Port, track.Channel).Volume); };
    const int volumeBefore = volume();
    const auto fret = [&](int beat) {
        const cAccord* b = song.CellAt(1, 1)->Beat(beat);
        const cNote* n = b ? b->Note(6) : nullptr;
        return n && n->Type == NoteNormal ? int(n->Fret) : -1;
    };

    // 3 on string 6, Right.
    for (int i = 0; i < 5; ++i)
        SendKey(keys, Qt::Key_Down);
    ASSERT_EQ(song.Cursor.StringNo, 6);
    SendKey(keys, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    SendKey(keys, Qt::Key_Right);
    ASSERT_EQ(fret(1), 3);

    // The volume slider dragged to 4 and solo clicked.
    auto* slider = dynamic_cast<TLB_Jauge*>(table->Row(1)->Cell(mVolume));
    ASSERT_NE(slider, nullptr);
    Click(slider, {9 + 12, slider->height() / 2});
    ASSERT_EQ(volume(), 4);
    ASSERT_NE(volumeBefore, 4);
    Click(table->Row(1)->Box(mSolo), {4, 4});
    ASSERT_TRUE(track.Solo);

    // 5 on the next beat, then Ctrl+Z: the 5 goes, the mixer stays.
    SendKey(keys, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    ASSERT_EQ(fret(2), 5);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    const cPiste& restored = *song.TrackAt(1);
    EXPECT_EQ(fret(2), -1);
    EXPECT_EQ(fret(1), 3);
    EXPECT_EQ(volume(), 4);
    EXPECT_TRUE(restored.Solo);
    EXPECT_EQ(table->Values(1).Volume, 12);
    EXPECT_TRUE(table->Values(1).Solo);
    EXPECT_TRUE(table->Row(1)->Box(mSolo)->Checked());

    // Redo brings the 5 back with the same mixer; the saved song holds the mixer's volume.
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(fret(2), 5);
    EXPECT_EQ(volume(), 4);
    EXPECT_TRUE(song.TrackAt(1)->Solo);
    std::vector<TDiagramme> chords;
    cPartition saved;
    saved.InitNewSong();
    ASSERT_EQ(ReadSongFileBytes(WriteSongFileBytes(song, SongFileFormat::CurrentVersion, chords), saved, chords),
              SongFileStatus::Ok);
    EXPECT_EQ(saved.Canal(saved.TrackAt(1)->Port, saved.TrackAt(1)->Channel).Volume, 4);
}
