#pragma once
// The main window TMainForm: the score with its scroll bars, the track panel with the mixer
// and the track-by-bar overview grid, the status bar, the menu bar and twelve more toolbars
// over five docks, and the actions of the ten action lists. It creates and frees the view
// controller, the undo history, the songs and the MIDI engine, and runs the start-up steps of
// its first activation and the exit steps of its closing.
//
// The window's components are reached by their names: the action states and the translation
// write them through MainWindowTarget, which the window implements.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

#include "app/ToolbarCustomization.h"
#include "app/ToolbarLayout.h"
#include "app/ActionStates.h"
#include "app/MainWindowTranslation.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;
class QSplitter;
class QToolBar;
class QToolButton;
class TClickLabel;
class TGridArea;
class TPaintBox;
class TScoreArea;
class TLB_MixTable;
class cOrchestreGrid;
class cTableMixage;
class ScoreViewServices;
class TToolWindows;
class TFFretBoard;
class TFKeyBoard;
class TFScales;

class WaveRecorder;
class WavRecComponent;
class OutputTimer;

class QDoubleSpinBox;
class TFCustomizeToolbars;

class TMainForm : public QMainWindow, public MainWindowTarget {
    Q_OBJECT

public:
    // FormCreate. commandLineSong: the song named on the command line, already absolute
    // (CommandLineFileName), opened at the first activation; empty for none.
    explicit TMainForm(const QString& commandLineSong = {}, QWidget* parent = nullptr);
    // FormDestroy.
    ~TMainForm() override;

    // --- components by name ---
    QAction* Action(const QString& name) const;
    QMenu* Submenu(const QString& name) const;
    QToolBar* Toolbar(const QString& name) const;
    QToolButton* Button(const QString& name) const;
    QStringList ToolbarNames() const;
    QLabel* StatusPane(const QString& name) const;
    QString DialogFilter(const QString& dialog) const;
    QString DialogTitle(const QString& dialog) const;

    // --- fields of the window (cleared at creation) ---
    QPointer<QWidget> PercussionAssistantWindow;
    QPointer<QWidget> MidiImportWindow;
    QPointer<QWidget> FretBoardWindow;
    QPointer<QWidget> KeyBoardWindow;
    QPointer<QWidget> ScalesWindow;
    QPointer<QWidget> BitmapExportWindow;
    uint8_t ChordDiagramHit = 0;
    uint8_t KeySignatureHit = 0;
    uint8_t TimeSignatureHit = 0;
    uint8_t WaveExportRunning = 0;
    // The recorder of the WAVE export (MainFormExports.cpp).
    std::unique_ptr<WaveRecorder> MMWaveRecorder1;
    // The older build's recorder component over MMWaveRecorder1 (none in the later build).
    std::unique_ptr<WavRecComponent> WavRec;
    // Right before a playback: starts the armed WAVE export's recording.
    void StopWaveRecorder();
    // When a playback stops: ends the WAVE export's recording and says how it went.
    void FinishWaveExport();
    // Closing the window ends the program (the program block sets it; other windows, such as
    // a splash still waiting for its sound, do not keep the program running).
    bool EndProgramOnClose = false;

    // --- life cycle ---
    // The first activation's steps (once, while StartingUp is set).
    void FormActivate();
    bool FirstActivationDone() const { return activated_; }

    // --- toolbars ---
    bool ToolbarShown(const QString& name) const;
    void SetToolbarShown(const QString& name, bool shown);
    // The dock a toolbar is in ("TBDock_Top" .. "TBDock_Middle", "+" floating, empty none).
    QString ToolbarDock(const QString& name) const;
    // Places every toolbar as the records say (a toolbar without a record keeps its place).
    void ApplyToolbarPlaces(const std::vector<TToolbarPlace>& places);
    // The place of every toolbar as it stands.
    std::vector<TToolbarPlace> CurrentToolbarPlaces() const;
    void LoadToolbarPositions();
    void SaveToolbarPositions();
    // Where the toolbar layout is kept: the settings file, or in the older build its own file
    // "data/Toolbars.dat" (none once reset in this run).
    QString ToolbarLayoutFile() const;
    // Affichage_ResetToolBars of the older build: deletes the layout file.
    void ResetToolbarLayout();
    void ShowAllToolbars(bool shown);   // Affichage_ToolBar_All / Affichage_ToolBar_None
    void DefaultToolbarPositions();     // Affichage_ToolBar_DefaultPosition
    void SetToolbarImageSet(int set);   // 3 or 4
    int ToolbarImageSet() const { return imageSet_; }
    void SyncToolbarChecks();
    // The older build's toolbar customising and look. CustomizeToolbars opens the customizing
    // dialog (Affichage_CustomizeToolBars); the records follow the toolbars as they stand; a
    // toolbar's hidden buttons are applied to it. The style: 1 plain, 2 XP-like.
    void CustomizeToolbars();
    TFCustomizeToolbars* CustomizeDialog() const;
    TToolbarCustomization& ToolbarCustomization();
    void ApplyToolbarCustomization(const QString& toolbar);
    void SetToolbarStyle(int style);
    int ToolbarStyle() const { return toolbarStyle_; }
    void XPStyleClicked(bool down);   // dxAffichage_XPStyle

    // --- language and help menus ---
    void BuildLanguageMenu();
    void ChangeLanguage(int languageIndex);   // Mn_Options_LangueLogNClick
    void ChooseHelpLanguage(int helpLanguage);

    // --- window services used by the program's neighbours ---
    void SetTitle(const QString& title);
    void SetStatusTitle(const QString& text);
    void ExecuteStop();                       // Lecture_Stop
    void SetPlaybackTimers(bool midiTimer, bool displayTimer);
    void SetMarkerMenus(const QStringList& goTo, const QStringList& playFrom, bool hasMarkers);
    // The ticks of MidiTimer (the output pump) and AffichageTimer (the display follow-up); a
    // tick of a timer that is off does nothing (MainFormPlayback.cpp).
    void MidiTimerTimer();
    void AffichageTimerTimer();
    bool MidiTimerRunning() const;
    bool AffichageTimerRunning() const { return AffichageTimer.isActive(); }
    void RebuildRecentFiles();
    void UpdatePercussionAssistant();
    // The musician's tool windows (MainFormTools.cpp).
    TFFretBoard* FretBoard() const;
    TFKeyBoard* KeyBoard() const;
    TFScales* Scales() const;
    void OpenScales();                        // Tools_Scales
    void OpenTuner();                         // Tools_GuitarTuner
    void OpenWebSearch();                     // Fichier_SearchOnTheWeb
    int MixerPanelWidth() const;
    int BottomAreaHeight() const;
    void SetBottomAreaHeight(int height);
    bool BottomAreaAtTop() const;
    void PermuteView();
    void RefreshActionStates();
    void RefreshStatusBar();
    void RefreshGrid();

    // The score area and the grid as the drawing sees them.
    TScoreArea* ScoreArea() const { return scoreArea_.get(); }
    cOrchestreGrid* Grid() const { return grid_.get(); }
    TPaintBox* ScorePaintBox() const { return paintBoxPartition_; }
    // The hidden control that holds the score's keyboard focus (Edit_Invisible): the key
    // handler is installed on it.
    QWidget* KeyField() const { return focusHolder_; }
    TPaintBox* GridPaintBox() const { return paintBoxGrid_; }
    TPaintBox* GridHeaderPaintBox() const { return paintBoxHeader_; }
    QScrollBar* GridVerticalScrollBar() const { return scrollGridV_; }

    // --- the mixer (MainFormMixer.cpp) ---
    TLB_MixTable* TableMixage() const { return tableMixage_; }
    cTableMixage* MixerBinding() const { return mixer_.get(); }
    QMenu* PopupMenu(const QString& name) const;   // PopupMenu_Ports, PopupMenu_Canaux, PopupMenu_CanauxE
    void SetMixerCanChangePort(bool allowed);
    // Options_MIDISetup and the port menu's "Ports Configuration...".
    void ShowMidiSetup();

    // --- MainWindowTarget ---
    bool Enabled(const char* name) const override;
    void SetEnabled(const char* name, bool enabled) override;
    bool Checked(const char* name) const override;
    void SetChecked(const char* name, bool checked) override;
    void SetVisible(const char* name, bool visible) override;
    void SetHint(const char* name, const QString& hint) override;
    int ImageIndex(const char* name) const override;
    void SetImageIndex(const char* name, int index) override;
    void SetShownAction(const char* splitButton, const char* action) override;
    QString ShownAction(const char* splitButton) const override;
    void SetStatusText(const char* pane, const QString& text) override;
    QString StatusGlyph() const override;
    void SetStatusGlyph(const char* image) override;

    QString Caption(const char* name) const override;
    void SetCaption(const char* name, const QString& caption) override;
    void SetImageIndex(const QString& name, int index) { SetImageIndex(name.toLatin1().constData(), index); }
    void SetDialogFilter(const char* dialog, const QString& filter) override;
    void SetDialogTitle(const char* dialog, const QString& title) override;
    void SetMixCaptions(const QStringList& texts) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;   // FormCloseQuery, then FormClose
    void wheelEvent(QWheelEvent* event) override;
    // The docks' pop-up menu PopMn_ToolBars.
    QMenu* createPopupMenu() override;

private:
    // Building (MainFormBuild.cpp).
    void BuildActions();
    void BuildMenus();
    void BuildToolbars();
    void BuildCentralArea();
    void BuildStatusBar();
    void FillMenu(QMenu* menu, const QStringList& tokens);
    void FillToolbar(QToolBar* bar, const QStringList& tokens);
    QMenu* MakeSubmenu(const QString& name, const QString& caption, QWidget* parent);
    void ConnectHandlers();
    void CreateToolWindows();
    void ConnectToolHandlers();
    void BoardToolbarShown(QToolBar* bar);

    // Close steps.
    void FormClose();

    // The mixer's menus and its binding to the song and the engine (MainFormMixer.cpp).
    void BuildMixerMenus();
    void AttachMixer();

    // Handlers (MainFormActions.cpp).
    void ToolbarActionToggled(QAction* action);
    void ToolbarVisibilityChanged(QToolBar* bar, bool visible);
    void ViewMultitrack();
    void ViewScrolling(bool vertical);
    void ViewRegularSpacing();
    void ViewStrictProportions();
    void ViewLetRingOrDynamics(QAction* action);
    void ViewStandardNotation();
    void OpenAbout();
    void OpenPreferencesDialog();   // Options_Preferences
    void OpenHelpIndex();

    // Playback, tempo and marker handlers (MainFormPlayback.cpp).
    void ConnectPlaybackHandlers();
    void PlayExecute(QAction* sender);          // the three play actions and the play-from items
    void GoToSongEdge(bool end);                // Lecture_Debut, Lecture_Fin
    void StepOrWind(const QString& action);     // the step and fast-wind actions
    void ChooseSpeedCoefficient(QAction* item); // Tempo_Coef025 .. Tempo_Coef200
    void SpeedCoefficientToggled();             // Tempo_Coef
    void TempoExecute();                        // Tempo_Tempo
public:
    // The older build's tempo box on the play toolbar: the typed tempo applied on leaving it,
    // and the box showing the song's tempo.
    void ToolbarTempoEntered();
    void ShowToolbarTempo(int tempo);
    QDoubleSpinBox* ToolbarTempoEdit() const { return dxTempoEdit_; }
private:
    void GoToAdjacentMarker(bool next);         // Marker_AllerPrec, Marker_AllerSuiv

    void GridVerticalScrolled(int value);
    void ScoreHorizontalScrolled();
    void MaximiseOnScreen();

    // Components.
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> submenus_;
    QHash<QString, QToolButton*> buttons_;
    QHash<QString, QToolBar*> toolbars_;
    QHash<QString, QLabel*> statusPanes_;
    QHash<QString, QString> dialogFilters_;
    QHash<QString, QString> dialogTitles_;
    QHash<QString, QWidget*> floatingHosts_;
    std::vector<TToolbarPlace> lastPlaces_;
    QString statusGlyph_;
    int imageSet_ = 4;

    QMenuBar* menuBar_ = nullptr;
    QMainWindow* inner_ = nullptr;           // the central panel: score and the middle dock
    QSplitter* splitterH_ = nullptr;          // RzSizePanel_H against the score
    QSplitter* splitterV_ = nullptr;          // the mixer side RzSizePanel_V against the grid
    QWidget* bottomArea_ = nullptr;           // RzSizePanel_H
    QWidget* mixerSide_ = nullptr;            // RzSizePanel_V
    TLB_MixTable* tableMixage_ = nullptr;
    QScrollBar* scrollMixerH_ = nullptr;      // ScrollBarH_Orchestre_Gauche
    QMenu* popupPorts_ = nullptr;
    QMenu* popupCanaux_ = nullptr;
    QMenu* popupCanauxE_ = nullptr;
    std::unique_ptr<cTableMixage> mixer_;
    TPaintBox* paintBoxPartition_ = nullptr;
    TPaintBox* paintBoxGrid_ = nullptr;
    TPaintBox* paintBoxHeader_ = nullptr;
    QScrollBar* scrollScoreV_ = nullptr;
    QScrollBar* scrollScoreH_ = nullptr;
    QScrollBar* scrollGridV_ = nullptr;
    QScrollBar* scrollGridH_ = nullptr;
    QToolButton* keepVisibleScore_ = nullptr;
    QToolButton* keepVisibleGrid_ = nullptr;
    QLabel* statusGlyphLabel_ = nullptr;
    QWidget* focusHolder_ = nullptr;          // Edit_Invisible
    QDoubleSpinBox* dxTempoEdit_ = nullptr;   // the older build's toolbar tempo box
    QAction* popupPlayBar_ = nullptr;         // the older build's play-current-bar pop-up item
    bool toolbarLayoutReset_ = false;         // the older build's layout file deleted in this run
    // The older build's toolbar customising: the records, every toolbar's items as built, the
    // dialog while it is open, and the toolbars' style (0 until one is set).
    std::unique_ptr<TToolbarCustomization> customization_;
    QHash<QString, QList<QAction*>> toolbarEntries_;
    QPointer<TFCustomizeToolbars> customizeDialog_;
    int toolbarStyle_ = 0;

    std::unique_ptr<TScoreArea> scoreArea_;
    std::unique_ptr<TGridArea> gridArea_;
    std::unique_ptr<cOrchestreGrid> grid_;
    std::unique_ptr<TToolWindows> toolWindows_;

    std::unique_ptr<OutputTimer> MidiTimer;   // made by CreateOutputTimer
    QTimer AffichageTimer;
    QTimer Timer_RefreshAffScrollingH;

    QString commandLineSong_;
    bool activated_ = false;
    bool activationQueued_ = false;
    bool closing_ = false;
};

// The main window while it exists (created by the program block).
extern TMainForm* MainForm;
