#pragma once
// The chord dialog TFDiagramme ("Chord"): gives the beat under the edit cursor a chord, a name
// and optionally a fretboard diagram with barres and fingering. The user describes the chord by
// root, type, extension, alterations, bass and spelling, and picks one of the diagrams the
// search finds; or draws a shape in the diagram editor and picks one of the names found for it;
// or takes a chord from the library, the print list or the used list. OK writes the chord into
// the cursor beat. The diagram editor and solution list are in TFDiagrammeEditor.cpp, the three
// chord lists in TFDiagrammeLists.cpp.

#include <QDialog>
#include <array>
#include <functional>

#include "model/ChordDialogService.h"
#include "tools/ChordTones.h"

class DiagramImage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QScrollBar;
class QToolButton;
class cPiste;
struct TDiagramme;

class TFDiagramme : public QDialog {
    Q_OBJECT
public:
    explicit TFDiagramme(QWidget* parent = nullptr);
    ~TFDiagramme() override;

    // Chord selection.
    QListWidget* Fondamentale = nullptr;
    QListWidget* Typ = nullptr;
    QListWidget* NeufOnzeTreize = nullptr;
    QListWidget* DimAug = nullptr;
    QCheckBox* Add = nullptr;
    QListWidget* Quinte = nullptr;
    QListWidget* Neuf = nullptr;
    QListWidget* Onze = nullptr;
    QComboBox* Basse = nullptr;
    QComboBox* Renversement = nullptr;
    QToolButton* BT_Diese = nullptr;
    QToolButton* BT_Bemol = nullptr;
    QLabel* Lab_Renv = nullptr;
    QLabel* Lab_Bass = nullptr;
    // Search filter.
    QRadioButton* Simplifie = nullptr;
    QRadioButton* Moyen = nullptr;
    QRadioButton* Tout = nullptr;
    // Degrees 1 3 5 7 9 11 13: boxes, captions, note names.
    std::array<QCheckBox*, DegreeCount> C{};
    std::array<QLabel*, DegreeCount> Lab{};
    std::array<QLabel*, DegreeCount> Note{};
    QLineEdit* Ed_Accord = nullptr;
    // Diagram editor.
    DiagramImage* ImDiag = nullptr;
    QScrollBar* ScrollFret = nullptr;
    std::array<QCheckBox*, 5> CB_B{};
    std::array<QToolButton*, 7> Dg{};
    QLabel* NbComb = nullptr;
    QToolButton* BoutonSon = nullptr;
    QMenu* PopupMenu_Doigts = nullptr;
    // Solution list.
    DiagramImage* ImListeDiag = nullptr;
    QScrollArea* ScrollBoxSol = nullptr;
    QScrollBar* ScrollSol = nullptr;
    QLabel* LabOmissions = nullptr;
    // Names of the drawn diagram.
    QLabel* Lab_DiffNames = nullptr;
    QListWidget* DifferentsNoms = nullptr;
    // Chord lists: library, print list, used list; their buttons add, delete, update, up, down.
    std::array<QListWidget*, 3> Lists{};
    std::array<QLabel*, 3> ListLabels{};
    std::array<std::array<QToolButton*, 5>, 3> ListButtons{};
    QListWidget*& Librairie = Lists[0];
    QListWidget*& Imprimer = Lists[1];
    QListWidget*& DejaUtilises = Lists[2];
    DiagramImage* PanelImagePopup = nullptr;
    // Bottom.
    QCheckBox* AddDiag = nullptr;
    QCheckBox* ShowDiagFingering = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QPushButton* BT_Clear = nullptr;
    QToolButton* BT_Aide = nullptr;

    // Limit on typed characters of the name field (10, or 20 on a beat without a chord).
    int NameFieldLimit = 10;

    void ApplyLanguage();
    void ResetChordDialog();
    // The opening from the cursor beat; runs once per showing.
    void FormActivate();
    void BT_OKClick();

    // Handlers of the selection.
    void FondamentaleClick();
    void TypClick();
    void C1Click();
    void BasseChange();
    void RenversementChange();
    void BT_DieseClick();
    void SimplifieClick();
    void BoutonSonClick();
    void BT_ClearClick();
    void AddDiagClick();
    void DifferentsNomsClick();

    // Engine steps as the dialog runs them.
    void ComputeChordTones();
    void SearchChordDiagrams();
    void NameChord();                 // Ed_Accord := the name of the lists
    void RelabelRoots();
    void SetRootSpelling(bool sharp);
    void PlayChord();

    // Diagram editor and solution list (TFDiagrammeEditor.cpp).
    void DrawChordDiagram();
    void DrawDiagramList();
    void HighlightDiagramInList();
    void ImDiagMouseDown(int x, int y);
    void ImDiagMouseMove(int x, int y);
    void ImDiagMouseUp();
    void ScrollFretChange();
    void CB_B1Click();
    void ImListeDiagMouseDown(int x, int y);
    void ImListeDiagMouseMove(int x, int y);
    void ImListeDiagMouseUp();
    void ScrollSolChange();
    void Dg_7Click(int string);
    void Mn_Doigt_TClick(int finger);

    // Chord lists (TFDiagrammeLists.cpp): list 0 library, 1 print, 2 used.
    void FillList(int list);
    void ListAddClick(int list);
    void ListDeleteClick(int list);
    void ListUpdateClick(int list);
    void ListMoveClick(int list, int direction);
    void ListChoose(int list);
    void ListHover(int list, int y);
    void HideDiagramPopup();
    void ShowDiagramPopup(const TDiagramme& record);

    // The selection as the lists hold it.
    ChordSelection Selection() const;
    bool SharpSpelling() const;
    DegreeFlags UncheckedDegrees() const;
    TDiagramme RecordOfDialog() const;   // the shown diagram with the selection written in
    int StringCount() const;             // strings of the cursor's track (6 without one)
    const cPiste* CursorTrack() const;

    bool Loading = false;
    int SavedTempo = 0;
    bool quietLists_ = false;   // the dialog itself fills or selects in a list: no handler

    // Closing in any way (OK, Cancel, the close box) keeps the settings and puts the tempo back.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void SetSelection(const ChordSelection& s);      // lists from a selection (guarded)
    void LoadRecordIntoControls(const TDiagramme& record);
    void SearchStoredChord(const TDiagramme& record); // loading: lists, search, record back
    void UpdateFilterEnabled(bool enabled);
    // The solutions scroll bar off and the fret scroll bar on, at baseFret (1..20) without
    // running its change.
    void FreeFretScroll(int baseFret);
    // The string and the editor row under x, y of the shape editor; false off the strings.
    bool EditorHit(int x, int y, int& string, int& row) const;
    void FormClose();

    ChordDegrees degrees_;
    bool activated_ = false;
    bool closed_ = false;
    bool settingLists_ = false;
    bool degreeGuard_ = false;
    bool bassGuard_ = false;
    bool inversionGuard_ = false;
    bool scrollFretGuard_ = false;
    bool barreGuard_ = false;
    bool imageMouseDown_ = false;
    int lastString_ = -1;
    int lastFret_ = -1;
    int fingerString_ = 0;
};

// Runs the dialog for the song's cursor beat and answers whether it closed with OK; a test or
// scripted run sets a handler that plays the dialog instead of its modal run.
class ChordDialogWindow : public ChordDialogService {
public:
    bool RunChordDialog(cPartition& song) override;
};
void SetChordDialogHandler(std::function<int(TFDiagramme&)> handler);
// Installs the program's chord dialog for the song's chord command.
void InstallChordDialogWindow();
