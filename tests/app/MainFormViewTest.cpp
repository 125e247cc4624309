// The main window's View and Options actions as the user meets them: Permute View, the
// notation staff toggle with the cursor on the staff, the grid's vertical scroll bar and the
// mixer's first track, the preferences from the Options menu and from the print preview, the
// system volume control, and language changes reaching the dialogs opened afterwards.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "app/MainFormPanels.h"
#include "app/MainWindowServicesImpl.h"
#include "app/HelpWindow.h"
#include "app/VolumeControl.h"
#include "midi/LB_MixTable.h"
#include "model/cNote.h"
#include "model/cPiste.h"
#include "render/PrintLaunchers.h"
#include "render/TFPrintPreview.h"
#include "render/cAffichage.h"
#include "settings/DlgPref.h"
#include "settings/HelpFile.h"
#include "tests/app/AppFixture.h"

using apptest::AppFixture;

// Each test shows its own window. TearDown clears the preferences and print-preview handlers
// first, so no handler capturing a finished test's locals stays installed.
class MainFormViewTest : public AppFixture {
protected:
    void TearDown() override
    {
        SetPreferencesHandler(nullptr);
        SetPrintPreviewHandler(nullptr);
        form.reset();
        AppFixture::TearDown();
    }

    TMainForm& Show()
    {
        form = std::make_unique<TMainForm>();
        apptest::ShowMainWindow(*form);
        return *form;
    }

    // Looks the action up by name on the current window, so Show must have run first.
    void Trigger(const char* action) { form->Action(QString::fromLatin1(action))->trigger(); }

    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormViewTest, PermuteViewTwiceRestoresTheLayout)
{
    TMainForm& f = Show();
    ASSERT_FALSE(f.BottomAreaAtTop());
    const int height = f.BottomAreaHeight();
    Trigger("Affichage_PermuterVue");
    // Events are processed so the swapped layout is applied before it is measured. The 2-pixel
    // slack allows small differences from the relayout.
    QApplication::processEvents();
    EXPECT_TRUE(f.BottomAreaAtTop());
    EXPECT_NEAR(f.BottomAreaHeight(), height, 2);
    Trigger("Affichage_PermuterVue");
    QApplication::processEvents();
    EXPECT_FALSE(f.BottomAreaAtTop());
    EXPECT_NEAR(f.BottomAreaHeight(), height, 2);
}

TEST_F(MainFormViewTest, HidingTheStaffPutsTheCursorOnAString)
{
    TMainForm& f = Show();
    cPartition& song = *CurrentSong;
    // The action toggles, so the notation is switched on first whatever the saved setting was.
    if (!f.Action(QStringLiteral("Affichage_StandardNotation"))->isChecked())
        Trigger("Affichage_StandardNotation");
    ASSERT_TRUE(ScoreView->ShowNotation);

    // The cursor on the staff, its note on string 3.
    song.SetCursorString(3);
    song.EnterFretDigit(5, true);
    cNote* note = song.Cursor.Note;
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(note->String, 3);
    // A negative string number puts the cursor on the staff. Its note stays on string 3, so hiding
    // the staff moves the cursor to that note's string.
    song.Cursor.StringNo = -14;
    Trigger("Affichage_StandardNotation");
    EXPECT_FALSE(ScoreView->ShowNotation);
    EXPECT_FALSE(Config->StandardNotation);
    EXPECT_EQ(song.Cursor.StringNo, 3);

    // On the staff with no real note under it: string 1.
    Trigger("Affichage_StandardNotation");
    ASSERT_TRUE(ScoreView->ShowNotation);
    song.Cursor.StringNo = -9;
    // The cursor pointing at the song's scratch note counts as no real note, so it falls back to
    // string 1.
    song.Cursor.Note = &song.ScratchNote;
    Trigger("Affichage_StandardNotation");
    EXPECT_EQ(song.Cursor.StringNo, 1);

    // On a string the cursor stays where it is.
    Trigger("Affichage_StandardNotation");
    // Set after the staff is shown again. A positive string number is kept as it is.
    song.SetCursorString(4);
    Trigger("Affichage_StandardNotation");
    EXPECT_EQ(song.Cursor.StringNo, 4);
}

TEST_F(MainFormViewTest, GridScrollBarIsOffWhileEveryTrackFits)
{
    TMainForm& f = Show();
    // At 20 pixels a row, this height must give at least five rows for the five tracks the next
    // lines create.
    f.SetBottomAreaHeight(300);
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i)
        CurrentSong->InsertTrackAfter(CurrentSong->LastTrack());
    // The mixer is refilled so it knows the four new tracks, five in all.
    Midi().MixTableFill();
    ASSERT_EQ(CurrentSong->TrackCount, 5);
    ASSERT_GE(f.GridPaintBox()->height() / 20, 5);
    QScrollBar* bar = f.GridVerticalScrollBar();
    // The bar is forced on with a range and the mixer is put at track 3. Setting a value must pull
    // both back while every track fits: the bar reads 0, turns itself off, and the mixer starts at
    // track 1.
    bar->setEnabled(true);
    bar->setRange(0, 10);
    f.TableMixage()->SetPremNumPiste(3);
    bar->setValue(2);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(f.TableMixage()->PremNumPiste(), 1);

    // More tracks than rows: the mixer starts at the scroll position.
    f.SetBottomAreaHeight(80);
    QApplication::processEvents();
    // At 80 pixels the rows plus one stay under six, so the six tracks no longer fit.
    ASSERT_LT(f.GridPaintBox()->height() / 20 + 1, 6);
    CurrentSong->InsertTrackAfter(CurrentSong->LastTrack());
    Midi().MixTableFill();
    bar->setEnabled(true);
    bar->setValue(2);
    // Scroll value 2 makes track 3 the mixer's first, the value counting from 0 and the tracks
    // from 1.
    EXPECT_EQ(f.TableMixage()->PremNumPiste(), 3);
}

TEST_F(MainFormViewTest, PreferencesFromTheOptionsMenuAndFromThePreview)
{
    TMainForm& f = Show();
    // The entered digit makes an undo step, so Undo is enabled and can be seen to turn off.
    CurrentSong->SetCursorString(2);
    CurrentSong->EnterFretDigit(3, true);
    CurrentSong->RefreshView();
    ASSERT_TRUE(f.Action(QStringLiteral("Edition_Annuler"))->isEnabled());

    int opened = 0;
    // The handler receives the dialog in place of running it. It checks the dialog opened on the
    // General page with its English title, ticks NoUndoRedo and presses OK. Its return is taken as
    // the dialog's result.
    SetPreferencesHandler([&](TFPref& dialog) {
        ++opened;
        EXPECT_EQ(dialog.PageControle->currentIndex(), int(TFPref::General));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
        dialog.NoUndoRedo->click();
        dialog.BT_OK->click();
        return dialog.result();
    });
    Trigger("Options_Preferences");
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Config->NoUndoRedo);
    // The action states are brought up to date after OK.
    EXPECT_FALSE(f.Action(QStringLiteral("Edition_Annuler"))->isEnabled());

    // The print preview's set-up button opens them on the printing tab.
    SetPreferencesHandler([&](TFPref& dialog) {
        ++opened;
        EXPECT_EQ(dialog.PageControle->currentIndex(), int(TFPref::Printing));
        dialog.reject();
        return dialog.result();
    });
    TMainWindowServices services;
    // OpenPreferencesPrintTab reports false here because the handler rejects the dialog.
    EXPECT_FALSE(services.OpenPreferencesPrintTab());
    EXPECT_EQ(opened, 2);
}

TEST_F(MainFormViewTest, DialogsOpenedAfterALanguageChangeTakeTheNewTexts)
{
    QByteArray german = apptest::EnglishLanguageBytes();
    // The German file is the English one with only the preferences caption changed. The spacing
    // must match the file exactly, which the contains check confirms.
    german.replace("Caption                                    = \"Preferences\"",
                   "Caption                                    = \"Einstellungen\"");
    ASSERT_TRUE(german.contains("Einstellungen"));
    PutFile(QStringLiteral("lbl/Deutsch.lbl"), german);
    // The language list is rebuilt after writing the file, so Deutsch is in LanguageNames before
    // the menu is built.
    ListLanguagePatches();
    TMainForm& f = Show();
    f.BuildLanguageMenu();
    // ChangeLanguage takes the index in LanguageNames.
    f.ChangeLanguage(int(LanguageNames.indexOf(QStringLiteral("Deutsch"))));
    ASSERT_EQ(LanguageName, QStringLiteral("Deutsch"));
    QString title;
    SetPreferencesHandler([&](TFPref& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
        return dialog.result();
    });
    Trigger("Options_Preferences");
    EXPECT_EQ(title, QStringLiteral("Einstellungen"));
}

// --- the volume control ---

TEST(VolumeControlTest, ThePreferredProgramThatIsInstalledIsChosen)
{
    struct Case {
        const char* name;
        QStringList installed;
        std::optional<TVolumeCommand> expected;
    };
    // pavucontrol is taken alone when found. Otherwise alsamixer runs inside a terminal,
    // x-terminal-emulator before xterm. With no terminal, or nothing at all, there is no command.
    const Case cases[] = {
        {"desktop mixer", {"pavucontrol", "alsamixer", "x-terminal-emulator"}, TVolumeCommand{"/bin/pavucontrol", {}}},
        {"terminal mixer", {"alsamixer", "x-terminal-emulator"},
         TVolumeCommand{"/bin/x-terminal-emulator", {"-e", "/bin/alsamixer"}}},
        {"plain xterm", {"alsamixer", "xterm"}, TVolumeCommand{"/bin/xterm", {"-e", "/bin/alsamixer"}}},
        {"no terminal", {"alsamixer"}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Installed names resolve under /bin; any other name gives an empty string, meaning not
        // found.
        const auto find = [&](const QString& name) {
            return c.installed.contains(name) ? QStringLiteral("/bin/") + name : QString();
        };
        EXPECT_EQ(VolumeControlCommand(find), c.expected) << c.name;
    }
}

TEST_F(MainFormViewTest, VolumeControlStartsTheProgramOrSaysThereIsNone)
{
    std::vector<TVolumeCommand> started;
    const auto starter = [&](const TVolumeCommand& command) {
        started.push_back(command);
        return true;
    };
    // With pavucontrol found, the starter runs once with its full path and no message is shown.
    EXPECT_TRUE(OpenVolumeControl([](const QString& n) { return n == QLatin1String("pavucontrol") ? QStringLiteral("/usr/bin/pavucontrol") : QString(); },
                                  starter));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Program, QStringLiteral("/usr/bin/pavucontrol"));
    EXPECT_TRUE(boxes.Shown().empty());

    // With nothing found, the starter is not called and one message names the program to install.
    EXPECT_FALSE(OpenVolumeControl([](const QString&) { return QString(); }, starter));
    EXPECT_EQ(started.size(), 1u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, NoVolumeControlText());
    EXPECT_TRUE(NoVolumeControlText().contains(QStringLiteral("pavucontrol")));

    // A program that is there but does not start is reported too.
    EXPECT_FALSE(OpenVolumeControl([](const QString& n) { return QStringLiteral("/usr/bin/") + n; },
                                   [](const TVolumeCommand&) { return false; }));
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// --- help ---

TEST_F(MainFormViewTest, HelpOpensOnePageAndItsLinksChangeThePage)
{
    UseShippedEnglishHelp();
    TMainForm& f = Show();

    // A dialog's help button: the display page of the preferences alone.
    MainWindow().ShowHelpTopic(TFPref::DisplayHelpContext);
    TFHelpViewer* viewer = f.findChild<TFHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Topic(), 45);
    EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("Display tab")));
    EXPECT_FALSE(viewer->Browser->toPlainText().contains(QStringLiteral("General tab")));
    // Emitting anchorClicked acts as a click on a link: #topicN switches the viewer to topic N, 0
    // being the contents.
    emit viewer->Browser->anchorClicked(QUrl(QStringLiteral("#topic0")));
    EXPECT_EQ(viewer->Topic(), 0);
    EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("Help topics")));
    emit viewer->Browser->anchorClicked(QUrl(QStringLiteral("#topic44")));
    EXPECT_TRUE(viewer->Browser->toPlainText().contains(QStringLiteral("General tab")));
    // The viewer is closed and events are processed so it is gone before the next lookup.
    viewer->close();
    QApplication::processEvents();

    // F1: the contents.
    Trigger("Aide_Index");
    viewer = f.findChild<TFHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Topic(), 0);

    // Without the file nothing opens.
    viewer->close();
    QApplication::processEvents();
    // Once the help file is removed, ShowHelpTopic opens no viewer.
    QFile::remove(Path(QStringLiteral("hlp/LB_en.hlp")));
    MainWindow().ShowHelpTopic(44);
    EXPECT_EQ(f.findChild<TFHelpViewer*>(), nullptr);
}
