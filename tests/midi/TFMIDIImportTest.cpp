// The MIDI import window: its list follows the file and the checks, its grids and options reach
// the import, its buttons run the steps and the quick import on the current song, and it shrinks
// to a tab and back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>
#include <QMouseEvent>
#include <QToolButton>

#include "MidiImportTestUtil.h"
#include "MidiNoteLengthRows.h"
#include "midi/TFMIDIImport.h"
#include "model/BarTrackDialogs.h"
#include "model/Globals.h"

using namespace importtest;

namespace {

struct WindowRig {
    WindowRig()
    {
        previous = std::move(CurrentSong);
        CurrentSong = std::make_unique<cPartition>();
        CurrentSong->InitNewSong();
        window = new TFMIDIImport;
        window->Engine = engine.engine.get();
    }
    ~WindowRig()
    {
        delete window;
        CurrentSong = std::move(previous);
    }
    void Open(const QByteArray& bytes)
    {
        fixture = std::make_unique<MidiFixture>(bytes, QStringLiteral("three.mid"));
        ASSERT_TRUE(window->OpenFile(fixture->Path()));
    }
    QStringList Shown() const
    {
        QStringList out;
        for (int i = 0; i < window->ListePistes->count(); ++i)
            out << window->ListePistes->item(i)->text()
                       + (window->ListePistes->item(i)->checkState() == Qt::Checked ? QStringLiteral(" +") : QString());
        return out;
    }

    EngineRig engine;
    EnglishTexts english;
    MessageBoxScript boxes;
    std::unique_ptr<cPartition> previous;
    std::unique_ptr<MidiFixture> fixture;
    TFMIDIImport* window = nullptr;
};

QByteArray ThreeTracks()
{
    FileBuilder b(1, 480, 4);
    b.Tempo(0, 0, 600000).Signature(0, 0, 3, 2);
    b.Name(1, QStringLiteral("Lead")).Name(2, QStringLiteral("Drums")).Name(3, QStringLiteral("Bass"));
    for (int k = 0; k < 6; ++k) {
        b.Note(1, 1, uint64_t(k) * 480, 480, 64 + k);
        b.Note(2, 10, uint64_t(k) * 480, 240, 36);
        b.Note(3, 2, uint64_t(k) * 960, 960, 40);
    }
    return b.Build();
}

TEST(TFMIDIImport, TextsListAndCaption)
{
    WindowRig rig;
    TFMIDIImport& w = *rig.window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("MIDI Importation"));
    EXPECT_EQ(w.Group_NotePositionRound->title(), QStringLiteral(" Chord Position Round "));
    EXPECT_EQ(w.VT_QuickImport->text().remove(QLatin1Char('&')), QStringLiteral("Import !"));
    EXPECT_EQ(w.BT_Close->text().remove(QLatin1Char('&')), QStringLiteral("Close"));
    EXPECT_EQ(w.BT_Ouvrir->toolTip(), QStringLiteral("Open another file..."));
    EXPECT_TRUE(w.CQuantizeP8->isChecked());
    EXPECT_TRUE(w.CQuantizeD8->isChecked());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);

    rig.Open(ThreeTracks());
    EXPECT_EQ(rig.Shown(), (QStringList{"Lead +", "Drums +", "Bass +"}));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("MIDI Importation - ")));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("three.mid")));
    w.BT_UnCkeckAll->click();
    EXPECT_EQ(rig.Shown(), (QStringList{"Lead", "Drums", "Bass"}));
    w.BT_CheckAll->click();
    EXPECT_EQ(rig.Shown(), (QStringList{"Lead +", "Drums +", "Bass +"}));
}

TEST(TFMIDIImport, StepsOnTheCurrentSongWithTheChosenGrids)
{
    WindowRig rig;
    TFMIDIImport& w = *rig.window;
    rig.Open(ThreeTracks());
    w.BT_TimeSignatureMap->click();
    EXPECT_EQ(CurrentSong->Tempo, 100);
    EXPECT_EQ(CurrentSong->FirstBar->Numerator, 3);

    // The picture of a grid checks its button; the list's checks choose the entries.
    QLabel* picture = w.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_TRUE(picture);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), picture->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    EXPECT_TRUE(w.CQuantizeP16->isChecked());
    w.CQuantizeD2->setChecked(true);
    w.CB_OptionsTranspose->setChecked(true);
    w.ListePistes->item(1)->setCheckState(Qt::Unchecked);
    w.ListePistes->item(2)->setCheckState(Qt::Unchecked);
    w.BT_Import->click();
    EXPECT_EQ(w.Import.PositionGrid, 30);
    EXPECT_EQ(w.Import.DurationGrid, 240);
    EXPECT_TRUE(w.Import.TransposeOctave);
    EXPECT_EQ(CurrentSong->FirstTrack->Name, QStringLiteral("Lead"));
    const auto onsets = Onsets(*CurrentSong, 1);
    ASSERT_EQ(onsets.size(), 6u);
    EXPECT_EQ(onsets.front(), (std::pair<double, int>{0, 52}));   // an octave lower
    EXPECT_EQ(rig.Shown(), (QStringList{"Lead", "Drums", "Bass"}));   // the checks are cleared
}

TEST(TFMIDIImport, QuickImportMakesANewSong)
{
    WindowRig rig;
    TFMIDIImport& w = *rig.window;
    rig.Open(ThreeTracks());
    cPartition* before = CurrentSong.get();
    w.CB_TwoChannels->setChecked(true);
    w.VT_QuickImport->click();
    ASSERT_NE(CurrentSong.get(), before);
    ASSERT_EQ(CurrentSong->TrackCount, 3);
    EXPECT_EQ(CurrentSong->TrackAt(1)->Channel, 1);
    EXPECT_EQ(CurrentSong->TrackAt(1)->EffectsChannel, 2);
    EXPECT_TRUE(CurrentSong->TrackAt(2)->Percussion);
    EXPECT_EQ(CurrentSong->TrackAt(3)->StringCount, 4);
    EXPECT_EQ(CurrentSong->Informations->Title, QStringLiteral("Three"));

    // Nothing checked: the message and the song stays.
    w.BT_UnCkeckAll->click();
    cPartition* imported = CurrentSong.get();
    w.VT_QuickImport->click();
    EXPECT_EQ(CurrentSong.get(), imported);
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, QStringLiteral("Please check at least one track."));
}

TEST(TFMIDIImport, QuickImportTellsOfNotesLeftOut)
{
    // A bass line in D below a guitar's low E: its notes cannot be played and are counted.
    WindowRig rig;
    TFMIDIImport& w = *rig.window;
    FileBuilder b(1, 480, 2);
    b.Name(1, QStringLiteral("Low line"));
    for (int k = 0; k < 8; ++k)
        b.Note(1, 1, uint64_t(k) * 480, 480, k % 4 == 3 ? 45 : 38);
    rig.Open(b.Build());
    w.VT_QuickImport->click();
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, QStringLiteral("6 note(s) could not be placed on any string and were removed."));
    EXPECT_EQ(Onsets(*CurrentSong, 1), (std::vector<std::pair<double, int>>{{1440, 45}, {3360, 45}}));
}

TEST(TFMIDIImport, TheTempoTrackIsAnEntryWhenItHoldsNotes)
{
    // Two notes in the first track of a format 1 file and one note below the guitar in the
    // second: the first track is listed first, as the file names it, and imported with the
    // other; the note below the guitar is told of as left out, by step 3 and the quick import.
    WindowRig rig;
    TFMIDIImport& w = *rig.window;
    FileBuilder b(1, 480, 2);
    b.Name(1, QStringLiteral("Lead"));
    b.Note(0, 1, 0, 480, 64).Note(0, 1, 480, 480, 67);
    b.Note(1, 1, 0, 480, 60).Note(1, 1, 480, 480, 38);
    rig.Open(b.Build());
    EXPECT_EQ(rig.Shown(), (QStringList{"Track 0 +", "Lead +"}));
    const QString told = QStringLiteral("1 note(s) could not be placed on any string and were removed.");
    w.VT_QuickImport->click();
    ASSERT_EQ(rig.boxes.Shown().size(), 1u);
    EXPECT_EQ(rig.boxes.Shown()[0].text, told);
    ASSERT_EQ(CurrentSong->TrackCount, 2);
    EXPECT_EQ(Onsets(*CurrentSong, 1), (std::vector<std::pair<double, int>>{{0, 64}, {480, 67}}));
    EXPECT_EQ(Onsets(*CurrentSong, 2), (std::vector<std::pair<double, int>>{{0, 60}}));
    w.BT_CheckAll->click();
    w.BT_Import->click();
    ASSERT_EQ(rig.boxes.Shown().size(), 2u);
    EXPECT_EQ(rig.boxes.Shown()[1].text, told);
    EXPECT_EQ(Onsets(*CurrentSong, 1), (std::vector<std::pair<double, int>>{{0, 60}, {0, 64}, {480, 67}}));
}

// The import keeps the lengths the file holds and its tempos, through the window's quick import
// as through songtool.
class TFMIDIImportNoteLengths : public testing::TestWithParam<NoteLengthRow> {};

TEST_P(TFMIDIImportNoteLengths, QuickImportKeepsTheFilesLengthsAndTempos)
{
    const NoteLengthRow& r = GetParam();
    WindowRig rig;
    rig.Open(r.file);
    ASSERT_EQ(rig.window->ListePistes->count(), r.tracks);
    rig.window->VT_QuickImport->click();
    EXPECT_TRUE(rig.boxes.Shown().empty());
    ASSERT_EQ(CurrentSong->TrackCount, r.tracks);
    EXPECT_EQ(Layout(*CurrentSong, 1), r.layout);
    EXPECT_EQ(Tempos(*CurrentSong), r.tempos);
}

INSTANTIATE_TEST_SUITE_P(Files, TFMIDIImportNoteLengths, testing::ValuesIn(NoteLengthRows()), NoteLengthRowName);

TEST(TFMIDIImport, ReducesToATabAndBack)
{
    WindowRig rig;
    TFMIDIImport& w = *rig.window;
    w.show();
    w.BT_Reduce->click();
    EXPECT_EQ(w.size(), QSize(100, 30));
    EXPECT_TRUE(w.Panel_Hide->isVisible());
    EXPECT_FALSE(w.ListePistes->isVisible());
    w.BT_Expand->click();
    EXPECT_FALSE(w.Panel_Hide->isVisible());
    EXPECT_TRUE(w.ListePistes->isVisible());
    EXPECT_GE(w.width(), 500);
}

// The program opens its dialogs over another window than the import window (the file chooser
// over the main window, the track dialogs over whichever window is active). The stand-ins here
// do the same with a main window of their own; each dialog records whether it ended up as the
// import window's own (kept above it) and the active window.
struct ChildDialogs : BarTrackDialogs {
    struct Seen {
        QString name;
        bool aboveImport = false;
        bool active = false;
        bool nestedKept = false;   // a box opened over it stays its own
    };
    QWidget* main = nullptr;
    TFMIDIImport* import = nullptr;
    std::vector<Seen> seen;

    void Run(const QString& name, bool nested = false)
    {
        QDialog dialog(main);
        dialog.setWindowTitle(name);
        Seen s;
        s.name = name;
        QTimer poll;
        int ticks = 0;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            // Wait (at most two seconds) for the activation the window system delivers.
            if (QApplication::activeWindow() != &dialog && ++ticks < 200)
                return;
            poll.stop();
            s.active = QApplication::activeWindow() == &dialog;
            s.aboveImport = dialog.windowHandle() && dialog.windowHandle()->transientParent() == import->windowHandle();
            if (nested) {
                QDialog box(&dialog);
                QTimer::singleShot(0, &box, [&] {
                    s.nestedKept = box.windowHandle() && box.windowHandle()->transientParent() == dialog.windowHandle();
                    box.reject();
                });
                box.exec();
            }
            dialog.accept();
        });
        poll.start(10);
        dialog.exec();
        seen.push_back(s);
    }

    bool RunInsertTrackDialog(int& type, int& position) override
    {
        Run(QStringLiteral("add track"));
        type = NT_Instrument;
        position = NP_Last;
        return true;
    }
    void RunNewInstrumentTrackDialog(TNewTrackValues&) override { Run(QStringLiteral("track properties"), true); }
};

TEST(TFMIDIImport, WindowsOpenedFromItComeAboveItAndActive)
{
    WindowRig rig;
    TFMIDIImport& w = *rig.window;
    rig.Open(ThreeTracks());
    QWidget main;
    main.setWindowTitle(QStringLiteral("main window"));
    main.show();
    w.show();
    ChildDialogs dialogs;
    dialogs.main = &main;
    dialogs.import = &w;
    InstallBarTrackDialogs(&dialogs);
    w.ChooseFile = [&] {
        dialogs.Run(QStringLiteral("file chooser"));
        return QString();
    };
    struct Case {
        const char* what;
        QAbstractButton* button;
        QStringList windows;
    };
    const Case cases[] = {
        {"the file chooser behind \"...\"", w.BT_Ouvrir, {"file chooser"}},
        {"step 2 and the new track's dialog after OK", w.BT_AddTrack, {"add track", "track properties"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.seen.clear();
        w.activateWindow();
        QApplication::processEvents();
        c.button->click();
        QStringList names;
        for (const ChildDialogs::Seen& s : dialogs.seen) {
            names << s.name;
            EXPECT_TRUE(s.aboveImport) << s.name.toStdString();
            EXPECT_TRUE(s.active) << s.name.toStdString();
            if (s.name == QLatin1String("track properties")) {
                EXPECT_TRUE(s.nestedKept);
            }
        }
        EXPECT_EQ(names, c.windows);
    }
    EXPECT_EQ(CurrentSong->TrackCount, 2);

    // Outside the import window's commands a dialog stays the main window's.
    dialogs.seen.clear();
    dialogs.Run(QStringLiteral("from the main window"));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_FALSE(dialogs.seen[0].aboveImport);
    InstallBarTrackDialogs(nullptr);
}

} // namespace
