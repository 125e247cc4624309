// The main window as the user meets it: its actions, menus and toolbars with the English texts,
// the toolbars' places kept from one run to the next, the language and help-language menus,
// the first activation and the action states and status bar it shows.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/ActionCatalog.h"
#include "app/MainForm.h"
#include "app/MenuLayout.h"
#include "midi/cMidi.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "render/cAffichage.h"
#include "settings/LayoutSettings.h"
#include "settings/StartupRoutines.h"
#include "tests/app/AppFixture.h"

using apptest::AppFixture;

namespace {

// The actions of a menu in order, separators as "-", submenus by name in brackets.
QStringList MenuContents(const QMenu* menu)
{
    // Separators become "-" and submenus their bracketed object name. Actions carrying a
    // "recentFile" property are left out, so the expected lists do not depend on those entries.
    QStringList items;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            items << QStringLiteral("-");
        else if (a->menu())
            items << QLatin1Char('[') + a->menu()->objectName() + QLatin1Char(']');
        else if (!a->property("recentFile").isValid())
            items << a->objectName();
    }
    return items;
}

// The English language file with every text in capital letters.
QByteArray CapitalEnglish()
{
    // The bytes are decoded from Cp1252, upper-cased between quotes, and encoded back, so the
    // patch file keeps the encoding of the English file.
    QString text = Cp1252::decode(apptest::EnglishLanguageBytes());
    QString out;
    // Counts the double quotes seen on the current line and is reset at each newline. Only
    // characters after the first quote and before the second are upper-cased, so anything outside
    // the quotes stays as it was.
    int quotes = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            quotes = 0;
        if (c == QLatin1Char('"'))
            ++quotes;
        // A character right after % or # keeps its case, so placeholders survive. For example,
        // Name="New %d" becomes Name="NEW %d".
        const bool placeholder = out.endsWith(QLatin1Char('%')) || out.endsWith(QLatin1Char('#'));
        out += quotes == 1 && !placeholder ? c.toUpper() : c;
    }
    return Cp1252::encode(out);
}

} // namespace

// Builds one main window per test on top of the application fixture. Tests that need other
// settings create Config themselves before calling Make.
class MainFormTest : public AppFixture {
protected:
    void TearDown() override
    {
        // The window is destroyed before the fixture's own teardown runs.
        form.reset();
        AppFixture::TearDown();
    }

    TMainForm& Make()
    {
        // Config is only created when no test has set one already, so a test's own settings
        // (BTLectureSur, LB3Buttons, StandardNotation) reach the window.
        if (!Config) {
            Config = std::make_unique<cConfig>();
            Config->SizePanelWidth = 574;
            Config->StartingMusic = 3;
        }
        // Assigning a new form destroys any earlier window before the new one is used.
        form = std::make_unique<TMainForm>();
        return *form;
    }

    // Shows the window and lets it lay itself out.
    void ShowForm()
    {
        form->resize(1200, 800);
        form->show();
        // A few rounds of event processing let the events queued by show() run before the test
        // reads the layout.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Closes the window as the user does (saving the toolbar places) and frees it.
    void CloseForm()
    {
        // close() comes before reset so the closing path writes the toolbar places.
        // ToolbarPlacesComeBackAtTheNextStart and ASavedLayoutKeepsTheRowsOfEachDock then read
        // them back from the settings file.
        form->close();
        form.reset();
    }

    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormTest, EveryActionExistsWithItsNameShortcutAndList)
{
    TMainForm& f = Make();
    std::size_t count = 0;
    const ActionDef* defs = ActionCatalog(&count);
    // A lower bound, so an empty or truncated catalog cannot pass the loop without checking
    // anything.
    ASSERT_GT(count, 200u);
    for (std::size_t i = 0; i < count; ++i) {
        const ActionDef& def = defs[i];
        QAction* a = f.Action(QString::fromLatin1(def.Name));
        ASSERT_NE(a, nullptr) << def.Name;
        EXPECT_EQ(a->property("actionList").toString(), QString::fromLatin1(def.List)) << def.Name;
        // Only entries with a shortcut are compared; actions without one may have any key or none.
        if (def.Shortcut) {
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(def.Shortcut))) << def.Name;
        }
    }
    // No key belongs to two actions (Qt would run neither).
    QHash<QKeySequence, QString> keys;
    // A second pass fills a map from shortcut to action name. A repeated key is reported with both
    // action names.
    for (std::size_t i = 0; i < count; ++i) {
        const QKeySequence key = f.Action(QString::fromLatin1(defs[i].Name))->shortcut();
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(keys.contains(key)) << defs[i].Name << " and " << keys.value(key).toStdString();
        keys.insert(key, QString::fromLatin1(defs[i].Name));
    }
    // Spot checks of single defaults: a shortcut, a hidden action, and three items checked from
    // the start.
    EXPECT_EQ(f.Action(QStringLiteral("Lecture_Debut"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Left")));
    EXPECT_FALSE(f.Action(QStringLiteral("Bar_GoTo"))->isVisible());
    EXPECT_TRUE(f.Action(QStringLiteral("Affichage_Scrolling_Vertical"))->isChecked());
    EXPECT_TRUE(f.Action(QStringLiteral("Tempo_Coef050"))->isChecked());
    EXPECT_TRUE(f.Action(QStringLiteral("Tools_PercussionAssistant"))->isChecked());
}

TEST_F(MainFormTest, MenusHoldTheirItemsInOrderWithEnglishTexts)
{
    TMainForm& f = Make();
    EXPECT_EQ(MenuContents(f.Submenu(QStringLiteral("TBSI_File"))),
              QStringList({"Fichier_Nouveau", "[TBSI_Open]", "-", "Fichier_Parcourir", "Fichier_SearchOnTheWeb", "-",
                           "Fichier_Enregistrer", "Fichier_EnregistrerSous", "-", "Fichier_Proprietes", "-",
                           "[TBSMI_Import]", "[TBSMI_Export]", "-", "Fichier_Imp_Config", "Fichier_Imprimer",
                           "Fichier_Imp_Apercu", "-", "Fichier_Quitter"}));
    EXPECT_EQ(MenuContents(f.Submenu(QStringLiteral("TBSMI_Export"))),
              QStringList({"Fichier_Export_MIDI", "Fichier_Export_ASCII", "-", "Fichier_Export_WAVE",
                           "Fichier_Export_BMP", "-", "Fichier_Export_LB220"}));
    EXPECT_EQ(MenuContents(f.Submenu(QStringLiteral("TBSI_Help"))), QStringList({"Aide_Index", "-", "Aide_APropos"}));
    // Only the first three items are compared, because the rest of that menu follows the toolbars.
    EXPECT_EQ(MenuContents(f.Submenu(QStringLiteral("TBSI_MenusToolBars"))).mid(0, 3),
              QStringList({"Affichage_ToolBar_TBStandard", "Affichage_ToolBar_TBBar", "Affichage_ToolBar_TBNote"}));
    // Every menu named in the layout table must exist as a submenu of the window.
    for (const MenuDef& def : MainMenuLayout())
        EXPECT_NE(f.Submenu(QString::fromLatin1(def.Name)), nullptr) << def.Name;

    // The English texts and hints.
    EXPECT_EQ(f.Submenu(QStringLiteral("TBSI_File"))->title(), QStringLiteral("&File"));
    EXPECT_EQ(f.Submenu(QStringLiteral("TBSI_Effects"))->title(), QStringLiteral("&Effects"));
    EXPECT_EQ(f.Action(QStringLiteral("Fichier_Nouveau"))->text(), QStringLiteral("New..."));
    EXPECT_EQ(f.Action(QStringLiteral("Fichier_Nouveau"))->toolTip(), QStringLiteral("New"));
    EXPECT_EQ(f.Action(QStringLiteral("Track_Insert"))->toolTip(), QStringLiteral("Add a Track"));
    EXPECT_EQ(f.Submenu(QStringLiteral("TBSI_Open"))->title(), QStringLiteral("Open..."));
    EXPECT_EQ(f.Toolbar(QStringLiteral("TBToolbar_Play"))->windowTitle(), QStringLiteral("Play"));
    EXPECT_EQ(f.Toolbar(QStringLiteral("TBToolbar_TrackSelector"))->windowTitle(), QStringLiteral("Track Selector"));
    // The filter uses "|" between the description and the pattern.
    EXPECT_EQ(f.DialogFilter(QStringLiteral("SaveDialog_LBT")), QStringLiteral("Lyrabellum Songs (*.lb4)|*.lb4"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Lyrabellum 4.0 - Untitled"));
}

TEST_F(MainFormTest, ToolbarsHoldTheirButtonsAndSplitButtons)
{
    TMainForm& f = Make();
    const QToolBar* standard = f.Toolbar(QStringLiteral("TBToolbar_Standard"));
    QStringList names;
    for (const QAction* a : standard->actions())
        if (!a->isSeparator() && !a->objectName().isEmpty())
            names << a->objectName();
    // Separators and actions without an object name are skipped, so the first three named buttons
    // are compared.
    EXPECT_EQ(names.mid(0, 3), QStringList({"Fichier_Nouveau", "Fichier_Enregistrer", "Fichier_Proprietes"}));
    ASSERT_NE(f.Button(QStringLiteral("TBSI_BTOuvrir")), nullptr);
    EXPECT_EQ(f.Button(QStringLiteral("TBSI_BTOuvrir"))->defaultAction(), f.Action(QStringLiteral("Fichier_Ouvrir")));
    // ShownAction returns the action a split button currently shows, looked up by the button's
    // name.
    EXPECT_EQ(f.ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerPosEC"));
    EXPECT_EQ(f.ShownAction("TBSI_BTDureeAccord"), QStringLiteral("Duree_Accord_Triolet_3"));
    EXPECT_EQ(f.ToolbarNames().size(), 14);
    // The board toolbars hold their views and start hidden; their show/hide actions are on.
    EXPECT_FALSE(f.ToolbarShown(QStringLiteral("TBToolbar_Fretboard")));
    EXPECT_TRUE(f.Action(QStringLiteral("Affichage_ToolBar_KeyBoard"))->isEnabled());
    EXPECT_NE(f.Toolbar(QStringLiteral("TBToolbar_Fretboard"))->findChild<QWidget*>(QStringLiteral("FretBoardWindow")), nullptr);
    EXPECT_NE(f.Toolbar(QStringLiteral("TBToolbar_Keyboard"))->findChild<QWidget*>(QStringLiteral("KeyBoardWindow")), nullptr);
}

TEST_F(MainFormTest, ThePlayButtonFollowsTheSetting)
{
    Config = std::make_unique<cConfig>();
    Config->BTLectureSur = 3;
    // BTLectureSur 3 selects Lecture_JouerMesureEC as the play button's action.
    EXPECT_EQ(Make().ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerMesureEC"));
    // The old window goes first, so the next Make builds a fresh one from the new Config.
    form.reset();
    Config = std::make_unique<cConfig>();
    Config->BTLectureSur = 7;   // out of range: the resource's action
    // An out-of-range setting falls back to Lecture_JouerPosEC, the same action the default window
    // shows.
    EXPECT_EQ(Make().ShownAction("TBS_BTLecture"), QStringLiteral("Lecture_JouerPosEC"));
}

TEST_F(MainFormTest, ShowHideActionsAndTheirCheckMarksFollowTheToolbars)
{
    TMainForm& f = Make();
    ShowForm();
    // Called after the window is shown, so the check marks match what is actually on screen.
    f.SyncToolbarChecks();
    EXPECT_TRUE(f.Action(QStringLiteral("Affichage_ToolBar_TBEffects"))->isChecked());

    f.Action(QStringLiteral("Affichage_ToolBar_TBEffects"))->trigger();
    EXPECT_FALSE(f.ToolbarShown(QStringLiteral("TBToolbar_Effects")));
    EXPECT_FALSE(f.Action(QStringLiteral("Affichage_ToolBar_TBEffects"))->isChecked());

    // "None" hides every toolbar whose Tag is 1 or more and unchecks its action. The main-menu
    // toolbar stays shown.
    f.Action(QStringLiteral("Affichage_ToolBar_None"))->trigger();
    for (const ToolbarDef& def : ToolbarLayouts())
        if (def.Tag >= 1) {
            EXPECT_FALSE(f.ToolbarShown(QString::fromLatin1(def.Name))) << def.Name;
            EXPECT_FALSE(f.Action(QString::fromLatin1(def.Action))->isChecked()) << def.Action;
        }
    EXPECT_TRUE(f.ToolbarShown(QStringLiteral("TBToolbar_MainMenu")));

    // "All" shows every toolbar with Tag 1 or more and checks its action, yet the keyboard toolbar
    // is still hidden afterwards.
    f.Action(QStringLiteral("Affichage_ToolBar_All"))->trigger();
    for (const ToolbarDef& def : ToolbarLayouts())
        if (def.Tag >= 1) {
            EXPECT_TRUE(f.ToolbarShown(QString::fromLatin1(def.Name))) << def.Name;
            EXPECT_TRUE(f.Action(QString::fromLatin1(def.Action))->isChecked()) << def.Action;
        }
    EXPECT_FALSE(f.ToolbarShown(QStringLiteral("TBToolbar_Keyboard")));
}

TEST_F(MainFormTest, ToolbarPlacesComeBackAtTheNextStart)
{
    {
        TMainForm& f = Make();
        ShowForm();
        f.SetToolbarShown(QStringLiteral("TBToolbar_Standard"), false);
        TToolbarPlace play;
        play.Name = QStringLiteral("TBToolbar_Play");
        play.DockedTo = QStringLiteral("TBDock_Bottom");
        TToolbarPlace bar;
        bar.Name = QStringLiteral("TBToolbar_Bar");
        bar.DockedTo = QStringLiteral("+");
        bar.FloatLeft = 140;
        bar.FloatTop = 160;
        TToolbarPlace view;
        view.Name = QStringLiteral("TBToolbar_View");
        view.DockedTo = QStringLiteral("TBDock_Middle");
        // The view toolbar goes to the middle dock on row 1.
        view.DockRow = 1;
        f.ApplyToolbarPlaces({play, bar, view});
        QApplication::processEvents();
        EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_Play")), QStringLiteral("TBDock_Bottom"));
        EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_Bar")), QStringLiteral("+"));
        EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_View")), QStringLiteral("TBDock_Middle"));
        // Closing writes the places to the settings file; the window is freed inside this block.
        CloseForm();
    }
    const IniFile ini(SettingsFileName());
    // Each toolbar has its own section, "ToolBars" followed by the toolbar's name, with keys such
    // as Visible and DockedTo.
    EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Standard"), QStringLiteral("Visible")), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_Play"), QStringLiteral("DockedTo")),
              QStringLiteral("TBDock_Bottom"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBarsTBToolbar_MainMenu"), QStringLiteral("Rev")), QStringLiteral("2000"));

    // The new window reads the saved places when it is built, so the docks are right even before
    // it is shown.
    TMainForm& f = Make();
    EXPECT_FALSE(f.ToolbarShown(QStringLiteral("TBToolbar_Standard")));
    EXPECT_TRUE(f.ToolbarShown(QStringLiteral("TBToolbar_Play")));
    EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_Play")), QStringLiteral("TBDock_Bottom"));
    EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_Bar")), QStringLiteral("+"));
    EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_View")), QStringLiteral("TBDock_Middle"));
    EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_Markers")), QStringLiteral("TBDock_Top"));
    ShowForm();
    // A floating toolbar is its own top-level window, and it is placed at the saved position once
    // shown.
    const QWidget* floating = f.Toolbar(QStringLiteral("TBToolbar_Bar"))->window();
    EXPECT_EQ(floating->pos(), QPoint(140, 160));

    // The default arrangement puts everything back and shows the eleven.
    f.DefaultToolbarPositions();
    EXPECT_TRUE(f.ToolbarShown(QStringLiteral("TBToolbar_Standard")));
    EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_Play")), QStringLiteral("TBDock_Top"));
    EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_Bar")), QStringLiteral("TBDock_Top"));
    EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_View")), QStringLiteral("TBDock_Top"));
    EXPECT_EQ(f.ToolbarDock(QStringLiteral("TBToolbar_Effects")), QStringLiteral("TBDock_Middle"));
    EXPECT_FALSE(f.ToolbarShown(QStringLiteral("TBToolbar_Fretboard")));
}

TEST_F(MainFormTest, ASavedLayoutKeepsTheRowsOfEachDock)
{
    Make();
    ShowForm();
    CloseForm();
    // Saved with rows and positions; read back, the default rows come out again.
    const IniFile ini(SettingsFileName());
    std::vector<TToolbarPlace> places;
    // Each toolbar in the default arrangement must have a saved place that ReadToolbarPlace can
    // parse.
    for (const TToolbarPlace& d : DefaultToolbarArrangement()) {
        TToolbarPlace p;
        ASSERT_TRUE(ReadToolbarPlace(ini, d.Name, p)) << d.Name.toStdString();
        places.push_back(p);
    }
    // ArrangeDock groups toolbar names into rows for one dock. The two board toolbars, hidden by
    // default, are removed from the expected rows.
    const std::vector<QStringList> expected = ArrangeDock(DefaultToolbarArrangement(), QStringLiteral("TBDock_Top"));
    std::vector<QStringList> shownExpected;
    for (const QStringList& row : expected) {
        QStringList shown;
        for (const QString& name : row)
            if (name != QLatin1String("TBToolbar_Fretboard") && name != QLatin1String("TBToolbar_Keyboard"))
                shown << name;
        // A row whose every member was removed is dropped, since hidden toolbars take up no row.
        if (!shown.isEmpty())
            shownExpected.push_back(shown);
    }
    std::vector<TToolbarPlace> shownPlaces;
    // Only places saved as visible are arranged, matching the expected rows without the board
    // toolbars.
    for (const TToolbarPlace& p : places)
        if (p.Visible)
            shownPlaces.push_back(p);
    EXPECT_EQ(ArrangeDock(shownPlaces, QStringLiteral("TBDock_Top")), shownExpected);
    // The middle dock holds a single row with the effects toolbar and the track selector.
    EXPECT_EQ(ArrangeDock(shownPlaces, QStringLiteral("TBDock_Middle")),
              std::vector<QStringList>{QStringList({"TBToolbar_Effects", "TBToolbar_TrackSelector"})});
}

TEST_F(MainFormTest, ClassicButtonsSwitchThePictureSetAndTheSetting)
{
    TMainForm& f = Make();
    EXPECT_EQ(f.ToolbarImageSet(), 4);
    // The icon is rendered at 16×16 as an image, so the set before and after the switch can be
    // compared pixel by pixel.
    const QImage modern = f.Action(QStringLiteral("Fichier_Nouveau"))->icon().pixmap(16, 16).toImage();
    f.Action(QStringLiteral("Affichage_LB3Buttons"))->trigger();
    // Triggering the classic-buttons action switches from set 4 to set 3 and stores the choice in
    // Config.
    EXPECT_EQ(f.ToolbarImageSet(), 3);
    EXPECT_TRUE(Config->LB3Buttons);
    EXPECT_NE(f.Action(QStringLiteral("Fichier_Nouveau"))->icon().pixmap(16, 16).toImage(), modern);
    form.reset();
    Config = std::make_unique<cConfig>();
    Config->LB3Buttons = true;
    // A window built with LB3Buttons already set starts with set 3 and its action checked.
    EXPECT_EQ(Make().ToolbarImageSet(), 3);
    EXPECT_TRUE(form->Action(QStringLiteral("Affichage_LB3Buttons"))->isChecked());
}

TEST_F(MainFormTest, TheLanguageMenuOffersTheInstalledLanguagesAndSwitchesTheTexts)
{
    // Writes the capitalised file as a language patch and lists the patches. English is then
    // loaded, so the window starts with the normal texts.
    PutFile(QStringLiteral("lbl/Testish.lbl"), CapitalEnglish());
    ListLanguagePatches();
    UseLanguage(apptest::EnglishLanguageBytes());
    TMainForm& f = Make();
    f.BuildLanguageMenu();
    const QMenu* menu = f.Submenu(QStringLiteral("TBSI_Language"));
    QStringList items;
    for (const QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (off)") + (a->isChecked() ? " *" : ""));
    EXPECT_EQ(items, QStringList({"English *", "Fran\u00e7ais (off)", "Deutsch (off)", "Espa\u00f1ol (off)", "-", "Testish"}));

    // Index 4 selects the patch, as LanguageName shows next.
    f.ChangeLanguage(4);
    EXPECT_EQ(LanguageName, QStringLiteral("Testish"));
    // The new texts reach actions, menu titles, the song-name part of the window title and the
    // status bar. The program name and version in the title stay as they were.
    EXPECT_EQ(f.Action(QStringLiteral("Fichier_Nouveau"))->text(), QStringLiteral("NEW..."));
    EXPECT_EQ(f.Submenu(QStringLiteral("TBSI_File"))->title(), QStringLiteral("&FILE"));
    EXPECT_EQ(f.Submenu(QStringLiteral("TBSI_Open"))->title(), QStringLiteral("OPEN..."));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Lyrabellum 4.0 - UNTITLED"));
    EXPECT_EQ(f.StatusPane(QStringLiteral("Status_BarIs"))->text(), QStringLiteral("INCOMPLETE BAR"));
    // After the switch only the patch is checked in the language menu.
    QStringList checked;
    for (const QAction* a : f.Submenu(QStringLiteral("TBSI_Language"))->actions())
        if (a->isChecked())
            checked << a->text();
    EXPECT_EQ(checked, QStringList{QStringLiteral("Testish")});
}

TEST_F(MainFormTest, HelpLanguageItemsChooseTheHelpFile)
{
    // Only the English and German help files exist, so the French help item is hidden.
    PutFile(QStringLiteral("hlp/LB_en.hlp"), "<html><body><a name=\"topic51\">Languages</a></body></html>");
    PutFile(QStringLiteral("hlp/LB_de.hlp"), "<html></html>");
    TMainForm& f = Make();
    EXPECT_TRUE(f.Action(QStringLiteral("Options_LangueAide_US"))->isVisible());
    EXPECT_FALSE(f.Action(QStringLiteral("Options_LangueAide_FR"))->isVisible());
    // Choosing German sets HelpLanguage to 3 and points the help file at the German file, and its
    // check mark moves there.
    f.Action(QStringLiteral("Options_LangueAide_DE"))->trigger();
    EXPECT_EQ(HelpLanguage, 3);
    EXPECT_EQ(ApplicationHelpFile, Path(QStringLiteral("hlp/LB_de.hlp")));
    EXPECT_TRUE(f.Action(QStringLiteral("Options_LangueAide_DE"))->isChecked());
    EXPECT_FALSE(f.Action(QStringLiteral("Options_LangueAide_US"))->isChecked());

    // Switching the program to English takes the English help along (its file is there).
    LanguageNames = {QStringLiteral("English")};
    f.ChangeLanguage(0);
    EXPECT_EQ(HelpLanguage, 2);
    EXPECT_TRUE(f.Action(QStringLiteral("Options_LangueAide_US"))->isChecked());
}

TEST_F(MainFormTest, FirstActivationFinishesTheStart)
{
    // Set before showing, so the first activation runs the start work; it clears the flag when
    // done.
    StartingUp = true;
    TMainForm& f = Make();
    ShowForm();
    EXPECT_TRUE(f.FirstActivationDone());
    EXPECT_FALSE(StartingUp);
    EXPECT_TRUE(ReadSoftIsOpen());
    EXPECT_FALSE(f.Submenu(QStringLiteral("TBSI_Language"))->actions().isEmpty());
    // The US help item is either checked or hidden, depending on whether its help file is present.
    EXPECT_TRUE(f.Action(QStringLiteral("Options_LangueAide_US"))->isChecked() || !f.Action(QStringLiteral("Options_LangueAide_US"))->isVisible());
    EXPECT_TRUE(PrintSettings.PreviewFitPending);
    // The check marks of the view options come from the settings.
    EXPECT_EQ(f.Action(QStringLiteral("Affichage_MontrerLetRing"))->isChecked(), false);

    // A later activation does nothing; closing clears the program-open flag.
    f.FormActivate();
    CloseForm();
    EXPECT_FALSE(ReadSoftIsOpen());
}

TEST_F(MainFormTest, TheWindowShowsTheCursorsActionStatesAndStatusBar)
{
    TMainForm& f = Make();
    ShowForm();
    // A new song: one empty entry beat on track 1 of bar 1.
    EXPECT_FALSE(f.Action(QStringLiteral("Beat_Insert"))->isEnabled());
    EXPECT_FALSE(f.Action(QStringLiteral("Track_Remove"))->isEnabled());
    EXPECT_TRUE(f.Action(QStringLiteral("Edition_Coller"))->isEnabled());
    EXPECT_FALSE(f.Action(QStringLiteral("Edition_Annuler"))->isEnabled());
    f.RefreshStatusBar();
    // The position is shown as bar and beat, each with three digits.
    EXPECT_EQ(f.StatusPane(QStringLiteral("Status_Pos"))->text(), QStringLiteral("001 : 001"));
    EXPECT_EQ(f.StatusPane(QStringLiteral("Status_Track"))->text(), CurrentSong->TrackAt(1)->Name);
    EXPECT_EQ(f.StatusGlyph(), QStringLiteral("Img_Mesure_Incomplete"));
    EXPECT_FALSE(f.Action(QStringLiteral("Track_GoTo2"))->isVisible());
    EXPECT_TRUE(f.Action(QStringLiteral("Track_GoTo1"))->isChecked());

    // The mixer side is never wider than the bottom area.
    EXPECT_LE(f.MixerPanelWidth(), f.width());
    // The marker submenus take the engine's lists.
    f.SetMarkerMenus({QStringLiteral("Intro"), QStringLiteral("Solo")}, {QStringLiteral("Intro"), QStringLiteral("Solo")}, true);
    const QMenu* goTo = f.Submenu(QStringLiteral("TBSI_GoToMarker"));
    ASSERT_EQ(goTo->actions().size(), 2);
    EXPECT_EQ(goTo->actions()[1]->text(), QStringLiteral("Solo"));
    EXPECT_EQ(goTo->actions()[1]->property("tag").toInt(), 2);
}

namespace {

// The engine, telling when it is stopped and when it goes.
class LoggingEngine : public cMidi {
public:
    // Keeps a reference to the test's log, which outlives the engine because the engine is freed
    // during the window's destruction.
    explicit LoggingEngine(QStringList& log) : log_(log) {}
    ~LoggingEngine() override { log_ << QStringLiteral("engine freed"); }
    void StopPlayback() override
    {
        // Records whether the song still exists at the moment of the stop, then lets the base
        // class stop playback.
        log_ << QStringLiteral("stop") + (CurrentSong ? QStringLiteral(" (song there)") : QString());
        cMidi::StopPlayback();
    }

private:
    QStringList& log_;
};

} // namespace

TEST_F(MainFormTest, DestructionStopsPlaybackBeforeTheSongAndTheEngineGo)
{
    QStringList log;
    Make();
    // The engine is swapped in after the window is built and set playing, so destroying the window
    // has to stop it.
    MidiEngine = std::make_unique<LoggingEngine>(log);
    MidiEngine->SetPlaying(true);
    form.reset();
    EXPECT_EQ(MidiEngine, nullptr);
    EXPECT_EQ(CurrentSong, nullptr);
    EXPECT_EQ(UndoHistory, nullptr);
    ASSERT_FALSE(log.isEmpty());
    // The first entry shows the stop came while the song still existed, and the last shows the
    // engine was freed after it.
    EXPECT_EQ(log.first(), QStringLiteral("stop (song there)"));
    EXPECT_EQ(log.last(), QStringLiteral("engine freed"));
}

TEST_F(MainFormTest, TheNotationToggleLaysThePageOutWithTheNewRowHeight)
{
    Config = std::make_unique<cConfig>();
    Config->SizePanelWidth = 574;
    Config->StartingMusic = 3;
    // Notation is on from the start, so the first row height includes the staff.
    Config->StandardNotation = true;
    TMainForm& f = Make();
    ShowForm();
    ASSERT_TRUE(ScoreView);
    ASSERT_EQ(ScoreView->PageMode, 1);
    // Enough bars of quarter notes for several lines.
    cPartition& song = *CurrentSong;
    // Adds bars 2 to 24 after the last bar, each with its header reset.
    for (int b = 2; b <= 24; ++b)
        song.ResetBarHeader(song.InsertBarAfter(song.LastBar()));
    for (int b = 1; b <= 24; ++b) {
        cMesurePiste& cell = *song.CellAt(b, 1);
        cAccord* beat = cell.FirstBeat;
        // Four beats per cell, with frets 1 to 4 on the first note. From the second beat on, each
        // beat is inserted after the previous one and reset.
        for (int i = 1; i <= 4; ++i) {
            if (i > 1) {
                beat = cell.InsertBeatAfter(beat);
                cell.ResetBeat(*beat, 6);
            }
            beat->Status = BeatNormal;
            beat->Notes[0].Type = NoteNormal;
            beat->Notes[0].Fret = uint8_t(i);
        }
        // The cell's duration is checked after all four beats are filled.
        cell.CheckDuration();
    }
    // After this call the bars span more than two lines, so the row height shows up in PosY.
    ScoreView->TrackChanged(nullptr);
    QAction* notation = f.Action(QStringLiteral("Affichage_StandardNotation"));
    ASSERT_TRUE(notation->isChecked());
    ASSERT_GT(song.LastBar()->LineNo, 2);
    // The height with notation shown, taken as the reference for both rounds.
    const int shownHeight = ScreenSettings.TrackBlockHeight;

    // Hidden: every block 110 pixels lower, the lines at once at the new height; shown again:
    // back to the first height. Nothing is painted in between.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        notation->trigger();
        ASSERT_EQ(notation->isChecked(), shown);
        const int row = shown ? shownHeight : shownHeight - 110;
        EXPECT_EQ(ScreenSettings.RowHeight, row);
        // Checked right after the trigger, with no event processing, so the new positions must be
        // set by the toggle itself.
        for (const cMesure* bar = song.FirstBar; bar; bar = bar->Next)
            EXPECT_EQ(bar->PosY, (bar->LineNo - 1) * row) << "bar " << bar->Number;
    }
}
