// The preferences dialog: change tracking (what OK applies and when the score is redrawn),
// each tab's controls to the settings and back, the empty-edit texts, factory values, the user
// styles, Look and Preview with Cancel, the nesting with the print preview, the help buttons
// and the texts from the English language file.

#include "tests/common/ServiceGuard.h"
#include "tests/settings/SettingsFixture.h"

#include "render/PrintLaunchers.h"
#include "render/TFPrintPreview.h"
#include "settings/DlgPref.h"
#include "settings/PrefValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

namespace {

// Stands in for the main window during each test. It counts grid refreshes and header repaints and
// keeps every help context in call order, so a test can check what OK, Look or a help button asked
// of the window. All other calls come from NullMainWindowServices.
struct RecordingWindow : NullMainWindowServices {
    int grid = 0;
    int header = 0;
    std::vector<int> help;
    void RefreshOrchestreGrid() override { ++grid; }
    void RepaintOrchestreHeader() override { ++header; }
    void ShowHelpTopic(int context) override { help.push_back(context); }
};

// Counts ForceRepaint calls. The tests expect 0 when nothing on the display tab changed, 2 after
// OK or Look, and 4 after Look then Cancel.
struct RecordingView : NullScoreViewServices {
    int forced = 0;
    void ForceRepaint() override { ++forced; }
};

// Counts mixer syncs. A display change applied with OK is expected to sync it once.
struct RecordingMidi : NullMidiServices {
    int synced = 0;
    void MixTableSyncSelected() override { ++synced; }
};

// Each test starts from a fresh cConfig, with the three recorders installed through guards for the
// whole test. Tests set plain settings before calling Run and check them after it returns.
class PreferencesTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The config is rebuilt before ApplyConfigFonts runs, so no value set by an earlier test
        // reaches this one.
        Config = std::make_unique<cConfig>();
        ApplyConfigFonts();
    }

    void TearDown() override
    {
        // The handlers are cleared before the base teardown. Several tests install lambdas that
        // capture their locals by reference (previews, shownMargin, closedAs), and these must not
        // stay callable once the test ends.
        SetPrintPreviewHandler(nullptr);
        SetPreferencesHandler(nullptr);
        SettingsFixture::TearDown();
    }

    // Opens the dialog as Options_Preferences does, runs steps on it, answers whether it
    // closed with OK.
    bool Run(const std::function<void(TFPref&)>& steps, TFPref::Tab tab = TFPref::General)
    {
        // The handler takes the place of the dialog's modal loop. The steps act on the live
        // dialog, and its result() is handed back as if the loop had ended there. The lambda holds
        // steps by reference, so it is only valid while this Run call lasts.
        SetPreferencesHandler([&](TFPref& dialog) {
            steps(dialog);
            return dialog.result();
        });
        // Tests expect true after BT_OK or BT_Look_Prt from the preview, and false after
        // BT_Annuler or reject().
        return OpenPreferences(tab);
    }

    // The recorders are declared before their guards, so they are built before they are installed.
    // Members are destroyed in reverse order, so each guard is removed before its recorder goes
    // away.
    RecordingWindow window;
    RecordingView view;
    RecordingMidi midi;
    MainWindowGuard windowGuard{&window};
    ScoreViewGuard viewGuard{&view};
    MidiGuard midiGuard{&midi};
};

} // namespace

// --- change tracking ---

TEST_F(PreferencesTest, OkWithNothingTouchedAppliesNothingAndDoesNotRedraw)
{
    // Values the dialog cannot show as they are: OK must not rewrite them.
    Config->AutoBackupEvery = 7;
    // The scrolling radios stand for 1 and 2 (see the round-trip test), so 0 has no radio.
    // Rewriting it from the controls would change it.
    Config->TypeScrolling = 0;
    Config->StartingMusic = 9;
    // The proportions bar holds tenths, so rewriting from it would drop the hundredth.
    ScreenSettings.CoefPImp = 1.55;
    // The margin edit shows 12.5 as "12" (see the margins test), so reading the edit back would
    // store 12.
    PrintSettings.MargeHautePart = 12.5;
    EXPECT_TRUE(Run([](TFPref& d) {
        // Loading the stored values into the controls must not count as a change.
        EXPECT_FALSE(d.GeneralChanged || d.DisplayChanged || d.PrintChanged);
        d.BT_OK->click();
    }));
    EXPECT_EQ(Config->AutoBackupEvery, 7);
    EXPECT_EQ(Config->TypeScrolling, 0);
    EXPECT_EQ(Config->StartingMusic, 9);
    EXPECT_DOUBLE_EQ(ScreenSettings.CoefPImp, 1.55);
    EXPECT_DOUBLE_EQ(PrintSettings.MargeHautePart, 12.5);
    // No display change means the score is not redrawn and the grid is not refreshed.
    EXPECT_EQ(view.forced, 0);
    EXPECT_EQ(window.grid, 0);
}

TEST_F(PreferencesTest, OneGeneralBoxAppliesTheGeneralTabAlone)
{
    // The display and print values here are ones the controls would round. They come through
    // unchanged only if OK leaves those two tabs alone.
    ScreenSettings.CoefPImp = 1.55;
    PrintSettings.MargeHautePart = 12.5;
    Config->PlayEffects = false;
    EXPECT_TRUE(Run([](TFPref& d) {
        d.PlayEffects->click();
        EXPECT_TRUE(d.GeneralChanged);
        EXPECT_FALSE(d.DisplayChanged);
        EXPECT_FALSE(d.PrintChanged);
        d.BT_OK->click();
    }));
    EXPECT_TRUE(Config->PlayEffects);
    EXPECT_DOUBLE_EQ(ScreenSettings.CoefPImp, 1.55);
    EXPECT_DOUBLE_EQ(PrintSettings.MargeHautePart, 12.5);
    EXPECT_EQ(view.forced, 0);
}

TEST_F(PreferencesTest, EachKindOfControlMarksItsOwnTab)
{
    // Each case names the control touched and which of the three flags it must raise, one kind of
    // widget per row: radio, slider, list, check box, edit, track bar and buttons.
    struct Case {
        const char* name;
        std::function<void(TFPref&)> touch;
        bool general, display, print;
    };
    const Case cases[] = {
        {"scrolling radio", [](TFPref& d) { d.ScrollingLine->click(); }, true, false, false},
        {"metronome volume", [](TFPref& d) { d.MetronomeVolume2->setValue(3); }, true, false, false},
        {"backup list", [](TFPref& d) { d.AutoBackupEvery->setCurrentIndex(3); }, true, false, false},
        {"hidden bend box", [](TFPref& d) { d.LimitBend->click(); }, true, false, false},
        {"spacing edit", [](TFPref& d) { d.DisplayEdits[3]->setText(QStringLiteral("90")); }, false, true, false},
        {"display check", [](TFPref& d) { d.DisplayChecks[0]->click(); }, false, true, false},
        {"diagram radio", [](TFPref& d) { d.TypeDiagButtons[0]->click(); }, false, true, false},
        {"display track bar", [](TFPref& d) { d.CoefEspAff->setValue(2); }, false, true, false},
        {"print margin", [](TFPref& d) { d.PrintEdits[0]->setText(QStringLiteral("20")); }, false, false, true},
        {"print area", [](TFPref& d) { d.SelectedArea_Prt->click(); }, false, false, true},
        {"print track bar", [](TFPref& d) { d.PrintTracks[0]->setValue(-5); }, false, false, true},
        {"forced bars", [](TFPref& d) { d.ForceNbBars_Prt->setCurrentIndex(4); }, false, false, true},
        {"print check", [](TFPref& d) { d.PrintChecks[11]->click(); }, false, false, true},
    };
    // A fresh dialog opens for each case, so all three flags start false and only the touched
    // control's tab is raised.
    for (const Case& c : cases) {
        Run([&](TFPref& d) {
            c.touch(d);
            EXPECT_EQ(d.GeneralChanged, c.general) << c.name;
            EXPECT_EQ(d.DisplayChanged, c.display) << c.name;
            EXPECT_EQ(d.PrintChanged, c.print) << c.name;
            // Rejecting applies nothing, so every case starts from the same settings.
            d.reject();
        });
    }
}

TEST_F(PreferencesTest, DisplayChangeRedrawsTheScoreTwiceThenGridHeaderAndMixer)
{
    // Edit 3 is the staff spacing (EspPortees). Applying it triggers the chain checked below: two
    // score redraws, then one grid refresh, one header repaint and one mixer sync.
    Run([](TFPref& d) {
        d.DisplayEdits[3]->setText(QStringLiteral("120"));
        d.BT_OK->click();
    });
    EXPECT_EQ(ScreenSettings.EspPortees, 120);
    EXPECT_EQ(view.forced, 2);
    EXPECT_EQ(window.grid, 1);
    EXPECT_EQ(window.header, 1);
    EXPECT_EQ(midi.synced, 1);
}

// --- general tab ---

TEST_F(PreferencesTest, StoredBackupIntervalSelectsTheNearestListedOne)
{
    struct Case {
        int stored;
        const char* shown;
    };
    // The list holds 5, 10, 25 and 50, and the stored value picks the closest entry. 7 is 2 from 5
    // and 3 from 10, so it gives 5. 8 gives 10. 17 is 7 from 10 and 8 from 25, so it gives 10. 18
    // gives 25. 38 is 13 from 25 and 12 from 50, so it gives 50. Values past either end (0, -3,
    // 1000) take the nearest end.
    const Case cases[] = {{5, "5"}, {10, "10"}, {25, "25"}, {50, "50"}, {0, "5"},  {7, "5"},
                          {8, "10"}, {17, "10"}, {18, "25"}, {38, "50"}, {1000, "50"}, {-3, "5"}};
    for (const Case& c : cases) {
        Config->AutoBackupEvery = c.stored;
        // The helper is checked on its own and then through the list the dialog shows.
        EXPECT_EQ(NearestAutoBackupItem(c.stored), QLatin1String(c.shown)) << c.stored;
        Run([&](TFPref& d) {
            EXPECT_EQ(d.AutoBackupEvery->currentText(), QLatin1String(c.shown)) << c.stored;
            // Changing anything else on the tab applies the list's number, never an empty text.
            d.NoUndoRedo->click();
            d.BT_OK->click();
        });
        // A general change rewrites the whole tab, so the stored interval becomes the listed one.
        // For example, 7 is saved as 5.
        EXPECT_EQ(Config->AutoBackupEvery, QByteArray(c.shown).toInt()) << c.stored;
    }
}

TEST_F(PreferencesTest, BackupListFollowsItsBox)
{
    Config->AutoBackup = true;
    Config->AutoBackupEvery = 10;
    Run([](TFPref& d) {
        EXPECT_EQ(d.AutoBackupEvery->currentText(), QStringLiteral("10"));
        EXPECT_TRUE(d.AutoBackupEvery->isEnabled());
        // Unticking the box disables the list at once, before OK.
        d.AutoBackup->click();
        EXPECT_FALSE(d.AutoBackupEvery->isEnabled());
        d.BT_OK->click();
    });
    EXPECT_FALSE(Config->AutoBackup);
}

TEST_F(PreferencesTest, WaveFileControlsFollowTheStartMusicAndDefaultKeepsTheName)
{
    Config->StartingMusic = 1;
    Config->StartingFile = QStringLiteral("/music/start.wav");
    Run([](TFPref& d) {
        // With StartingMusic 1 the file edit and its open button are disabled. Only Music_WAV
        // enables them.
        EXPECT_FALSE(d.Music_File->isEnabled());
        EXPECT_FALSE(d.BT_Ouvrir->isEnabled());
        d.Music_WAV->click();
        EXPECT_TRUE(d.Music_File->isEnabled());
        EXPECT_TRUE(d.BT_Ouvrir->isEnabled());
        // ChooseWaveFile stands in for the file dialog, so the click returns a fixed path without
        // blocking.
        d.ChooseWaveFile = [] { return QStringLiteral("/music/other.wav"); };
        d.BT_Ouvrir->click();
        EXPECT_EQ(d.Music_File->text(), QStringLiteral("/music/other.wav"));
        // The factory start music is Music_LB, which disables the file controls again. The file
        // name text is left as it was.
        d.GeneralDefault->click();
        EXPECT_TRUE(d.Music_LB->isChecked());
        EXPECT_FALSE(d.Music_File->isEnabled());
        EXPECT_EQ(d.Music_File->text(), QStringLiteral("/music/other.wav"));
        d.reject();
    });
    // The dialog was rejected, so the stored file name is still the one set before it opened.
    EXPECT_EQ(Config->StartingFile, QStringLiteral("/music/start.wav"));
}

TEST_F(PreferencesTest, GeneralTabRoundTripsThroughTheSettings)
{
    Config->TypeScrolling = 2;
    Config->StartingMusic = 3;
    Config->MetronomeVolume = 9;
    Config->PlayRepeats = true;
    Config->ExportEffects = false;
    Config->NoteFollowingTriangle = true;
    Config->AutoBackup = true;
    Config->AutoBackupEvery = 25;
    Run([](TFPref& d) {
        // TypeScrolling 2 shows as ScrollingLine and StartingMusic 3 as Music_Rien. After
        // ScrollingScreen and Music_LB are clicked, both store 1.
        EXPECT_TRUE(d.ScrollingLine->isChecked());
        EXPECT_TRUE(d.Music_Rien->isChecked());
        EXPECT_EQ(d.MetronomeVolume2->value(), 9);
        EXPECT_TRUE(d.PlayRepeats->isChecked());
        EXPECT_FALSE(d.ExportEffects->isChecked());
        d.ScrollingScreen->click();
        d.Music_LB->click();
        d.MetronomeVolume2->setValue(4);
        d.ExportEffects->click();
        // The triangle box starts checked from the config, so the click turns it off, as checked
        // below.
        d.NoteFollowingTriangle->click();
        // The entry is looked up by its text, so the test does not depend on where "50" sits in
        // the list.
        d.AutoBackupEvery->setCurrentIndex(d.AutoBackupEvery->findText(QStringLiteral("50")));
        d.BT_OK->click();
    });
    EXPECT_EQ(Config->TypeScrolling, 1);
    EXPECT_EQ(Config->StartingMusic, 1);
    EXPECT_EQ(Config->MetronomeVolume, 4);
    EXPECT_TRUE(Config->ExportEffects);
    EXPECT_FALSE(Config->NoteFollowingTriangle);
    EXPECT_EQ(Config->AutoBackupEvery, 50);
}

TEST_F(PreferencesTest, GeneralDefaultsAreTheFactoryValues)
{
    Config->TypeScrolling = 2;
    Config->MetronomeVolume = 2;
    Config->NoUndoRedo = true;
    Config->PlayEffects = false;
    Run([](TFPref& d) {
        d.GeneralDefault->click();
        // Loading the factory values counts as a change even before any control is touched.
        EXPECT_TRUE(d.GeneralChanged);
        d.BT_OK->click();
    });
    // Factory general values: screen scrolling, Music_LB start, metronome volume 16, undo on,
    // effects played, and backup on every 10.
    EXPECT_EQ(Config->TypeScrolling, 1);
    EXPECT_EQ(Config->StartingMusic, 1);
    EXPECT_EQ(Config->MetronomeVolume, 16);
    EXPECT_FALSE(Config->NoUndoRedo);
    EXPECT_TRUE(Config->PlayEffects);
    EXPECT_TRUE(Config->AutoBackup);
    EXPECT_EQ(Config->AutoBackupEvery, 10);
}

// --- display tab ---

TEST_F(PreferencesTest, EmptiedEditsTakeTheirOkTexts)
{
    struct Case {
        int edit;
        int32_t TParamEcran::*field;
        int expected;
    };
    // Each case is an edit index, the field it writes and the number OK puts in when the edit is
    // empty. Edit 0 gives 25, edit 2 gives 10, edit 3 gives 102 and edit 7 gives 3.
    const Case cases[] = {{0, &TParamEcran::MargeGaucheLignes, 25}, {2, &TParamEcran::EspLignes, 10},
                          {3, &TParamEcran::EspPortees, 102},       {7, &TParamEcran::EpCroches, 3}};
    for (const Case& c : cases) {
        // The field is first set to 77, so the expected number can only come from the empty-edit
        // text.
        ScreenSettings.*c.field = 77;
        Run([&](TFPref& d) {
            d.DisplayEdits[size_t(c.edit)]->clear();
            d.BT_OK->click();
            // The substituted text is written back into the edit as well as into the setting.
            EXPECT_EQ(d.DisplayEdits[size_t(c.edit)]->text(), QString::number(c.expected));
        });
        EXPECT_EQ(ScreenSettings.*c.field, c.expected) << DisplayEditNames[c.edit];
    }
    // Emptied print edits follow the same rule: the top margin takes 15 and the width takes 100.
    Run([](TFPref& d) {
        d.PrintEdits[0]->clear();
        d.PrintEdits[4]->clear();
        d.BT_OK->click();
    });
    EXPECT_DOUBLE_EQ(PrintSettings.MargeHautePart, 15);
    EXPECT_DOUBLE_EQ(PrintSettings.Largeur_Prt, 100);
}

TEST_F(PreferencesTest, DisplayFactoryShowsTheFactoryNotTheEmptyTexts)
{
    // These values all differ from the factory ones, so each check below shows a real reset.
    ScreenSettings.EspPortees = 140;
    ScreenSettings.EpCroches = 5;
    ScreenSettings.TypeDiag = 1;
    ScreenSettings.AffTxt = false;
    Run([](TFPref& d) {
        d.DisplayDefault->click();
        // The factory values are not the empty-edit texts: spacing is 100, not 102; left margin is
        // 15, not 25; beam thickness is 2, not 3.
        EXPECT_EQ(d.DisplayEdits[3]->text(), QStringLiteral("100"));
        EXPECT_EQ(d.DisplayEdits[0]->text(), QStringLiteral("15"));
        EXPECT_EQ(d.DisplayEdits[7]->text(), QStringLiteral("2"));
        // The factory diagram kind checks the third button, and the proportions bar shows 15,
        // which is a factor of 1.5.
        EXPECT_TRUE(d.TypeDiagButtons[2]->isChecked());
        EXPECT_TRUE(d.DisplayChecks[3]->isChecked());
        EXPECT_EQ(d.CoefPAff->value(), 15);
        EXPECT_TRUE(d.DisplayChanged);
        d.BT_OK->click();
    });
    EXPECT_EQ(ScreenSettings.EspPortees, 100);
    // The factory also restores the display fonts and colours, here font 4's family and its colour
    // 255.
    EXPECT_EQ(FontHolders.Screen(0, 4).Font.family(), QStringLiteral("Small Fonts"));
    EXPECT_EQ(FontHolders.Screen(0, 4).Col, 255);
}

TEST_F(PreferencesTest, ProportionsTrackBarIsTenTimesTheFactor)
{
    struct Case {
        double stored;
        int shown;
        int moved;
        double kept;
    };
    // Halves go to the even neighbour.
    const Case cases[] = {{1.5, 15, 12, 1.2}, {1.25, 12, 20, 2.0}, {1.35, 14, 10, 1.0}, {2.0, 20, 11, 1.1}};
    for (const Case& c : cases) {
        ScreenSettings.CoefPImp = c.stored;
        PrintSettings.CoefPImp = c.stored;
        Run([&](TFPref& d) {
            EXPECT_EQ(d.CoefPAff->value(), c.shown) << c.stored;
            EXPECT_EQ(d.CoefPAff_Prt->value(), c.shown) << c.stored;
            d.CoefPAff->setValue(c.moved);
            d.CoefPAff_Prt->setValue(c.moved);
            d.BT_OK->click();
        });
        EXPECT_DOUBLE_EQ(ScreenSettings.CoefPImp, c.kept);
        EXPECT_DOUBLE_EQ(PrintSettings.CoefPImp, c.kept);
    }
}

TEST_F(PreferencesTest, FontAndColourButtonsMarkOnlyWhenChosen)
{
    Run([](TFPref& d) {
        // ChooseFont stands in for the font picker. Returning false acts as Cancel, so nothing is
        // marked.
        d.ChooseFont = [](TMyFont&) { return false; };
        d.DisplayFontButtons[0]->click();
        EXPECT_FALSE(d.DisplayChanged);
        d.ChooseFont = [](TMyFont& f) {
            f.Name = QStringLiteral("DejaVu Serif");
            f.Size = 14;
            return true;
        };
        d.DisplayFontButtons[0]->click();
        EXPECT_TRUE(d.DisplayChanged);
        // The display sample shows the family followed by digits. The print sample at 379 uses
        // letters instead.
        EXPECT_EQ(d.DisplayFontSamples[0]->text(), QStringLiteral("DejaVu Serif (0123456789)"));
        EXPECT_FALSE(d.PrintChanged);
        // The print button uses the same ChooseFont, so print font 0 also becomes DejaVu Serif 14.
        // Only the print flag rises for it.
        d.PrintFontButtons[0]->click();
        EXPECT_TRUE(d.PrintChanged);
        EXPECT_EQ(d.PrintFontSamples[0]->text(), QStringLiteral("DejaVu Serif (ABCDEabcde)"));
        d.ChooseColour = [](int32_t& c) {
            c = 0x0000FF00;
            return true;
        };
        // Colour button 4 writes into ColBackG, as the last check shows.
        d.ColourButtons[4]->click();
        d.BT_OK->click();
    });
    EXPECT_EQ(FontHolders.Screen(0, 0).Font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(FontHolders.Screen(0, 0).Font.pointSize(), 14);
    EXPECT_EQ(FontHolders.Print(0, 0).Font.pointSize(), 14);
    EXPECT_EQ(ScreenSettings.ColBackG, 0x0000FF00);
}

// --- printing tab ---

TEST_F(PreferencesTest, PrintMarginsShowRoundedAndStoreAsRead)
{
    // 12.5 shows as "12" and 13.5 as "14", both halves going to the even neighbour. 80.4 shows as
    // "80".
    PrintSettings.MargeHautePart = 12.5;
    PrintSettings.MargeBassePart = 13.5;
    PrintSettings.Largeur_Prt = 80.4;
    PrintSettings.FullPage = true;
    Run([](TFPref& d) {
        EXPECT_EQ(d.PrintEdits[0]->text(), QStringLiteral("12"));
        EXPECT_EQ(d.PrintEdits[1]->text(), QStringLiteral("14"));
        EXPECT_EQ(d.PrintEdits[4]->text(), QStringLiteral("80"));
        // With FullPage set, the width edit and the centring box are disabled. Choosing the
        // selected area enables them and the frame box.
        EXPECT_FALSE(d.PrintEdits[4]->isEnabled());
        EXPECT_FALSE(d.Center_Prt->isEnabled());
        d.SelectedArea_Prt->click();
        EXPECT_TRUE(d.PrintEdits[4]->isEnabled());
        EXPECT_TRUE(d.TracerCadre_Prt->isEnabled());
        d.PrintEdits[2]->setText(QStringLiteral("7"));
        d.ForceNbBars_Prt->setCurrentIndex(6);
        d.BlackBlocks->setChecked(true);
        d.BT_OK->click();
    });
    EXPECT_FALSE(PrintSettings.FullPage);
    EXPECT_DOUBLE_EQ(PrintSettings.MargeGaucheLignes, 7);
    EXPECT_DOUBLE_EQ(PrintSettings.MargeHautePart, 12);   // what the edit showed, read back
    // The forced bar count is stored as the list index. BlackBlocks sits on this tab but is kept
    // in Config.
    EXPECT_EQ(PrintSettings.ForceNbBars, 6);
    EXPECT_TRUE(Config->BlackBlocks);
}

TEST_F(PreferencesTest, NumericEditsTakeDigitsOnly)
{
    Run([](TFPref& d) {
        for (QLineEdit* edit : d.DisplayEdits) {
            edit->clear();
            edit->setFocus();
            // Inserting one character at a time acts like typing, so each non-digit is refused on
            // its own and the "1" stays first.
            for (QChar c : QStringLiteral("1a-2.3"))
                edit->insert(QString(c));
            EXPECT_TRUE(edit->text().startsWith(QLatin1Char('1'))) << edit->objectName().toStdString();
            for (QChar c : edit->text())
                EXPECT_TRUE(c.isDigit()) << edit->objectName().toStdString();
        }
        // Edit 7 (beam thickness) takes one digit and edit 2 takes two.
        EXPECT_EQ(d.DisplayEdits[7]->maxLength(), 1);
        EXPECT_EQ(d.DisplayEdits[2]->maxLength(), 2);
        d.reject();
    });
}

TEST_F(PreferencesTest, PrintFactoryLeavesForcedBarsAndBoxesAlone)
{
    PrintSettings.ForceNbBars = 4;
    PrintSettings.GlobalProportions_Prt = 30;
    PrintSettings.AffTitre_Prt = false;
    Config->BlackBlocks = true;
    Run([](TFPref& d) {
        // The print factory resets the margins, proportions (bar 0), titles and print fonts. The
        // forced bar list and BlackBlocks keep what they showed.
        d.PrintDefault->click();
        EXPECT_EQ(d.ForceNbBars_Prt->currentIndex(), 4);
        EXPECT_TRUE(d.BlackBlocks->isChecked());
        EXPECT_EQ(d.PrintTracks[0]->value(), 0);
        EXPECT_EQ(d.PrintEdits[0]->text(), QStringLiteral("15"));
        d.BT_OK->click();
    });
    EXPECT_EQ(PrintSettings.GlobalProportions_Prt, 0);
    EXPECT_TRUE(PrintSettings.AffTitre_Prt);
    EXPECT_EQ(PrintSettings.ForceNbBars, 4);
    EXPECT_EQ(FontHolders.Print(0, 0).Font.pointSize(), 20);
}

// --- styles ---

TEST_F(PreferencesTest, DisplayStyleSavedAndLoaded)
{
    Run([](TFPref& d) {
        d.DisplayEdits[3]->setText(QStringLiteral("133"));
        d.DisplayChecks[1]->setChecked(false);
        d.ChooseFont = [](TMyFont& f) {
            f.Size = 11;
            return true;
        };
        d.DisplayFontButtons[1]->click();
        // The flag is cleared first, so the check below looks only at what saving does.
        d.DisplayChanged = false;
        d.SaveDisplayUser[1]->click();
        EXPECT_FALSE(d.DisplayChanged);   // saving a style is no change of the set in use
        d.reject();
    });
    // Save button 1 fills the second display style: its settings, and font "FontAcc_US2" as well.
    EXPECT_EQ(ScreenSettingsUser2.EspPortees, 133);
    EXPECT_FALSE(ScreenSettingsUser2.AffDiag);
    EXPECT_EQ(FontHolders.Find(QStringLiteral("FontAcc_US2"))->Font.pointSize(), 11);
    EXPECT_EQ(ScreenSettings.EspPortees, 100);   // the set in use is untouched
    // Other style slots stay as they were.
    EXPECT_NE(ScreenSettingsUser1.EspPortees, 133);

    Run([](TFPref& d) {
        // Loading style 2 fills the controls and marks the tab. OK then puts the style's values
        // and fonts in use.
        d.DisplayUser[1]->click();
        EXPECT_TRUE(d.DisplayChanged);
        EXPECT_EQ(d.DisplayEdits[3]->text(), QStringLiteral("133"));
        d.BT_OK->click();
    });
    EXPECT_EQ(ScreenSettings.EspPortees, 133);
    EXPECT_FALSE(ScreenSettings.AffDiag);
    EXPECT_EQ(FontHolders.Screen(0, 1).Font.pointSize(), 11);
}

TEST_F(PreferencesTest, PrintStyleKeepsNeitherForcedBarsNorBoxes)
{
    PrintSettings.ForceNbBars = 2;
    Run([](TFPref& d) {
        d.PrintEdits[0]->setText(QStringLiteral("33"));
        d.ForceNbBars_Prt->setCurrentIndex(9);
        // Save button 2 fills the third print style.
        d.SavePrintUser[2]->click();
        d.reject();
    });
    EXPECT_DOUBLE_EQ(PrintSettingsUser3.MargeHautePart, 33);
    // The style stores 0 forced bars whatever the list shows.
    EXPECT_EQ(PrintSettingsUser3.ForceNbBars, 0);
    EXPECT_DOUBLE_EQ(PrintSettings.MargeHautePart, 15);
    EXPECT_EQ(PrintSettings.ForceNbBars, 2);

    Run([](TFPref& d) {
        // The list is set before the style is loaded, and loading leaves it at 5, so OK stores 5.
        d.ForceNbBars_Prt->setCurrentIndex(5);
        d.PrintUser[2]->click();
        EXPECT_TRUE(d.PrintChanged);
        EXPECT_EQ(d.PrintEdits[0]->text(), QStringLiteral("33"));
        EXPECT_EQ(d.ForceNbBars_Prt->currentIndex(), 5);
        d.BT_OK->click();
    });
    EXPECT_DOUBLE_EQ(PrintSettings.MargeHautePart, 33);
    EXPECT_EQ(PrintSettings.ForceNbBars, 5);
}

// --- Look, Preview, Cancel ---

TEST_F(PreferencesTest, LookAppliesAtOnceAndCancelPutsBackWhatWasInForce)
{
    ScreenSettings.EspPortees = 100;
    const QString family = FontHolders.Screen(0, 0).Font.family();
    Run([&](TFPref& d) {
        d.DisplayEdits[3]->setText(QStringLiteral("150"));
        d.ChooseFont = [](TMyFont& f) {
            f.Name = QStringLiteral("DejaVu Sans Mono");
            return true;
        };
        d.DisplayFontButtons[0]->click();
        // Look applies the display values and fonts at once and redraws the score twice, the same
        // way OK would.
        d.BT_Look->click();
        EXPECT_EQ(ScreenSettings.EspPortees, 150);
        EXPECT_EQ(FontHolders.Screen(0, 0).Font.family(), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_EQ(view.forced, 2);
        // Cancel puts back the values and fonts in force before the dialog opened, and redraws
        // twice more.
        d.BT_Annuler->click();
    });
    EXPECT_EQ(ScreenSettings.EspPortees, 100);
    EXPECT_EQ(FontHolders.Screen(0, 0).Font.family(), family);
    EXPECT_EQ(view.forced, 4);   // the score is drawn again with the old values
}

TEST_F(PreferencesTest, LookThenOkKeepsTheValues)
{
    Run([](TFPref& d) {
        d.DisplayEdits[3]->setText(QStringLiteral("150"));
        d.BT_Look->click();
        d.BT_OK->click();
    });
    EXPECT_EQ(ScreenSettings.EspPortees, 150);
}

TEST_F(PreferencesTest, PreviewShowsTheNewPrintValuesAndCancelPutsThemBack)
{
    double shownMargin = -1;
    int previews = 0;
    SetPrintPreviewHandler([&](TFApercuAvImp&) {
        ++previews;
        shownMargin = PrintSettings.MargeHautePart;
    });
    Config->BlackBlocks = false;
    EXPECT_FALSE(Run(
        [](TFPref& d) {
            d.PrintEdits[0]->setText(QStringLiteral("40"));
            d.BlackBlocks->setChecked(true);
            // Preview applies the print values, including BlackBlocks, for as long as it is shown.
            // Cancel then restores 15 and false, and Run returns false.
            d.BT_Look_Prt->click();
            d.BT_Annuler->click();
        },
        TFPref::Printing));
    EXPECT_EQ(previews, 1);
    EXPECT_DOUBLE_EQ(shownMargin, 40);
    EXPECT_DOUBLE_EQ(PrintSettings.MargeHautePart, 15);
    EXPECT_FALSE(Config->BlackBlocks);
}

TEST_F(PreferencesTest, PreviewOpenedFromThePreferencesGoesBackWithItsSetupButton)
{
    int closedAs = -1;
    // While the preferences are open, the preview's setup button does not open a second
    // preferences dialog. It closes the preview as accepted and control returns to the
    // preferences.
    SetPrintPreviewHandler([&](TFApercuAvImp& preview) {
        EXPECT_TRUE(Config->PreferencesOpen);
        preview.BT_SetupClick();   // no second preferences: the preview closes
        closedAs = preview.result();
    });
    Run([](TFPref& d) {
        d.BT_Look_Prt->click();
        d.reject();
    });
    EXPECT_EQ(closedAs, QDialog::Accepted);
    // Closing the preferences clears the open flag.
    EXPECT_FALSE(Config->PreferencesOpen);
}

TEST_F(PreferencesTest, PreferencesOpenedFromThePreviewReturnWithPreviewAsOk)
{
    int previews = 0;
    SetPrintPreviewHandler([&](TFApercuAvImp&) { ++previews; });
    // With the preview marked open, the preferences start on the printing tab. There BT_Look_Prt
    // acts as OK: it applies the values and returns true without opening another preview.
    Config->PrintPreviewOpen = true;
    EXPECT_TRUE(Run(
        [](TFPref& d) {
            EXPECT_EQ(d.PageControle->currentIndex(), int(TFPref::Printing));
            d.PrintEdits[3]->setText(QStringLiteral("22"));
            d.BT_Look_Prt->click();
        },
        TFPref::Printing));
    EXPECT_EQ(previews, 0);
    EXPECT_DOUBLE_EQ(PrintSettings.MargeDroiteLignes, 22);
    // The flag is cleared before the test ends.
    Config->PrintPreviewOpen = false;
}

TEST_F(PreferencesTest, OpenFlagLastsAsLongAsTheDialog)
{
    {
        // The flag is set when the dialog is built and cleared when it is destroyed, as this scope
        // shows.
        TFPref dialog;
        EXPECT_TRUE(Config->PreferencesOpen);
    }
    EXPECT_FALSE(Config->PreferencesOpen);
}

// --- help and texts ---

TEST_F(PreferencesTest, HelpButtonsOpenTheirTopics)
{
    Run([](TFPref& d) {
        // Each help button calls ShowHelpTopic with its own context, in button order: 44, 45 and
        // 46.
        for (QToolButton* help : d.BT_Aide)
            help->click();
        d.reject();
    });
    EXPECT_EQ(window.help, (std::vector<int>{44, 45, 46}));
}

TEST_F(PreferencesTest, TextsComeFromTheLanguageFile)
{
    // The English file is read from the source tree. If it fails to load, the test stops here
    // rather than comparing empty texts.
    ASSERT_TRUE(LoadLanguageFile(QStringLiteral(LB_SOURCE_DIR "/resources/lbl/English.lbl")));
    TFPref d;
    // Finds a control by object name. Button texts lose their '&' shortcut markers, and an unknown
    // name gives an empty text, so its case fails and names the control.
    auto text = [&](const char* name) {
        QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text().remove(QLatin1Char('&'));
        return QString();
    };
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(d.PageControle->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(d.PageControle->tabText(1), QStringLiteral("Display"));
    EXPECT_EQ(d.PageControle->tabText(2), QStringLiteral("Printing"));
    struct Case {
        const char* control;
        const char* text;
    };
    const Case cases[] = {
        {"Lab_Volume", "Volume"},
        {"AlwaysAddBass", "Always name the bass note"},
        {"Lab_EpCroches", "Beam thickness"},
        {"Lab_FontRenv", "Repeats"},
        {"Lab_ColSelect", "Selection"},
        {"AffListChord", "Chord list"},
        {"Lab_CoefEspAff", "Spacing"},
        {"DisplayUser3", "Style 3"},
        {"PrintUser1", "Style 1"},
        {"BT_Look", "Look"},
        {"Lab_MargeDroiteLignes_Prt", "Right margin (mm)"},
        {"Lab_Esp_Auteur_Tab_Prt", "Space between authors and score"},
        {"Lab_CoefPAff_Prt", "Proportions"},
        {"Lab_FontAccDiag_Prt", "Chord diagram texts"},
        {"Lab_FontRenv_Prt", "Repeats"},
        {"AffRyt_Prt", "Rhythm"},
        {"BlackBlocks", "White boxes behind the texts"},
        {"BT_Look_Prt", "Preview"},
        {"NoteFollowingColor", "Coloured notes"},
        {"Lab_FontLyrics", "Lyrics"},
        {"Lab_FontLyrics_Prt", "Lyrics"},
        {"NoUndoRedo", "Turn undo off (uses less memory)"},
        {"Music_LB", "Lyrabellum"},
        {"BT_Annuler", "Cancel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.control), QString::fromUtf8(c.text)) << c.control;
    // The group box title keeps the spaces around it as they appear in the file.
    EXPECT_EQ(d.findChild<QGroupBox*>(QStringLiteral("GroupBackup"))->title(), QStringLiteral(" Automatic Backup "));
    EXPECT_EQ(d.BT_Aide[2]->toolTip(), QStringLiteral("Help"));
}

// --- diagram pictures ---

namespace {

// The longest run of dark pixels along one row: the width of the diagram's fret lines.
int LongestDarkRow(const QImage& image)
{
    // Pixels with a qGray below 128 count as dark. A light pixel resets the run, and the longest
    // run over all rows is kept. A row of 36 dark pixels in a row gives 36.
    int longest = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

// The display tab shows the three kinds of chord diagram as pictures drawn by the score's own
// painters (7, 6 and 5 pixels a step: fret lines of a six-string grid 36, 31 and 26 pixels
// long); a click on a picture chooses its kind and marks the tab changed.
TEST_F(PreferencesTest, DiagramKindsArePicturesThatChooseTheirKind)
{
    struct Case {
        int type;
        const char* picture;
        int gridWidth;
    };
    const Case cases[] = {{1, "Image1", 36}, {2, "Image2", 31}, {3, "Image12", 26}};
    for (const Case& c : cases) {
        // The stored kind starts as a different one (3 for kind 1, otherwise 1), so the click is a
        // real change.
        ScreenSettings.TypeDiag = c.type == 1 ? 3 : 1;
        Run([&](TFPref& d) {
            auto* picture = d.findChild<QLabel*>(QString::fromLatin1(c.picture));
            ASSERT_NE(picture, nullptr) << c.picture;
            // DiagramPictures is indexed by kind minus one, the same way as TypeDiagButtons.
            EXPECT_EQ(picture, d.DiagramPictures[size_t(c.type - 1)]);
            const QImage image = picture->pixmap().toImage();
            EXPECT_EQ(LongestDarkRow(image), c.gridWidth) << c.picture;
            EXPECT_TRUE(d.TypeDiagButtons[size_t(c.type - 1)]->text().isEmpty()) << "no number in place of the picture";
            EXPECT_FALSE(d.DisplayChanged);
            // A single left press at the centre of the picture is sent straight to the label. The
            // press alone is expected to check the matching radio.
            const QPointF at(picture->width() / 2.0, picture->height() / 2.0);
            QMouseEvent press(QEvent::MouseButtonPress, at, picture->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(picture, &press);
            EXPECT_TRUE(d.TypeDiagButtons[size_t(c.type - 1)]->isChecked()) << c.picture;
            EXPECT_TRUE(d.DisplayChanged) << c.picture;
            d.BT_OK->click();
        }, TFPref::Display);
        // OK stores the clicked kind.
        EXPECT_EQ(ScreenSettings.TypeDiag, c.type) << c.picture;
    }
}
