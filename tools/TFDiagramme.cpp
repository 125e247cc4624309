/*
 * Builds and runs the modal chord dialog: lists describing root, type and alterations, degree
 * boxes, a bass and inversion choice, a diagram editor, a solution list and three chord lists. A
 * change in the lists flows through ComputeChordTones (which lists and degrees apply), then
 * SearchChordDiagrams (the matching diagrams), then NameChord (the name field), all working on the
 * global current song's cursor track. Guard flags such as settingLists_, bassGuard_,
 * inversionGuard_ and degreeGuard_ stop changes the code makes itself from re-entering these
 * handlers. FormActivate loads the cursor beat's stored chord or starts a user chord, and
 * BT_OKClick writes the result back to the beat and to Config.
 */
#include "tools/TFDiagramme.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "midi/cMidi.h"
#include "platform/MidiLibrary.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "model/cPartition_Effects.h"
#include "render/ChordDiagramPainter.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"
#include "tools/ChordDialogState.h"
#include "tools/ChordFingering.h"
#include "tools/ChordLists.h"
#include "tools/ChordSearch.h"
#include "tools/DiagramImage.h"

namespace {

// A replacement for exec, set through SetChordDialogHandler; while it is empty RunChordDialog runs
// the dialog modally.
std::function<int(TFDiagramme&)>& DialogHandler()
{
    static std::function<int(TFDiagramme&)> handler;
    return handler;
}

// One function-local window, created on first use and registered by InstallChordDialogWindow.
ChordDialogWindow& ProgramChordDialog()
{
    static ChordDialogWindow window;
    return window;
}

QListWidget* MakeList(QWidget* parent, const char* name, const QStringList& items, int width)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    list->setFixedWidth(width);
    // Each list starts with its first row current, so Row never has to fall back on an empty
    // choice at start.
    list->setCurrentRow(0);
    return list;
}

void SetRow(QListWidget* list, int row)
{
    if (list->currentRow() != row)
        list->setCurrentRow(row);
}

int Row(const QListWidget* list)
{
    // No current row (-1) reads as 0, the first entry.
    return std::max(0, list->currentRow());
}

// Typing stops at the name field's limit; a longer name the dialog wrote itself (which typing
// never checks) can still be shortened.
class NameLengthValidator : public QValidator {
public:
    NameLengthValidator(QLineEdit* edit, int& limit)
        : QValidator(edit)
        , limit_(limit)
    {
        // textChanged fires only after an accepted edit, so shown_ holds the text that the next
        // validate compares against.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
    }
    State validate(QString& input, int&) const override
    {
        // Example: limit 10 and a shown text of 14 letters; deleting one leaves 13, which is
        // accepted as it is shorter, while typing one more gives 15, which is refused.
        return input.size() > limit_ && input.size() > shown_.size() ? Invalid : Acceptable;
    }

private:
    // A reference, so a change of NameFieldLimit takes effect at the next keystroke.
    int& limit_;
    QString shown_;   // the text as it stands before the edit being checked
};

QStringList RootItems(bool sharp)
{
    QStringList items;
    for (int p = 0; p < 12; ++p)
        items << NoteNameText(p, sharp);
    return items;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The form

TFDiagramme::TFDiagramme(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFDiagramme"));
    setWindowTitle(QStringLiteral("Chord"));
    setModal(true);
    setMouseTracking(true);
    BuildForm();
    // Runs after the form is built, so the translated texts overwrite its English captions.
    ApplyLanguage();

    // The spelling follows the key signature of the cursor's bar.
    bool sharp = true;
    // A key of 0 or more means sharps; with no song or no bar at the cursor, sharps stay.
    if (CurrentSong) {
        if (const cMesure* bar = CurrentSong->BarAt(CurrentSong->Cursor.BarNo))
            sharp = bar->Key >= 0;
    }
    (sharp ? BT_Diese : BT_Bemol)->setChecked(true);
    // Rewrites the root and bass names in the spelling just chosen.
    RelabelRoots();
}

TFDiagramme::~TFDiagramme() = default;

void TFDiagramme::BuildForm()
{
    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    main->addLayout(top);

    // Selection lists.
    auto* selection = new QGridLayout;
    top->addLayout(selection);
    QStringList roots = RootItems(true);
    // The extra last entry is the user root, the row that RelabelRoots relabels through
    // UserChordRoot.
    roots << QStringLiteral("User");
    Fondamentale = MakeList(this, "Fondamentale", roots, 56);
    QStringList types;
    for (int t = 0; t < ChordTypeCount; ++t)
        types << ChordTypeText(t);
    Typ = MakeList(this, "Typ", types, 56);
    NeufOnzeTreize = MakeList(this, "NeufOnzeTreize", {QString(), "9", "11", "13"}, 40);
    DimAug = MakeList(this, "DimAug", {QString(), "-", "+"}, 32);
    Quinte = MakeList(this, "Quinte", {QString(), "/5-", "/5+"}, 44);
    Neuf = MakeList(this, "Neuf", {QString(), "/9-", "/9+"}, 44);
    Onze = MakeList(this, "Onze", {QString(), "/11-", "/11+"}, 48);
    // The dialog starts on the user root.
    Fondamentale->setCurrentRow(UserChordRoot);
    Add = new QCheckBox(QStringLiteral("add"), this);
    Add->setObjectName(QStringLiteral("Add"));
    selection->addWidget(Fondamentale, 0, 0, 3, 1);
    selection->addWidget(Typ, 0, 1, 3, 1);
    selection->addWidget(NeufOnzeTreize, 0, 2);
    selection->addWidget(DimAug, 0, 3);
    selection->addWidget(Add, 1, 2, 1, 2);
    selection->addWidget(Quinte, 0, 4);
    selection->addWidget(Neuf, 0, 5);
    selection->addWidget(Onze, 0, 6);
    for (QListWidget* l : {NeufOnzeTreize, DimAug, Quinte, Neuf, Onze})
        l->setFixedHeight(80);

    auto* bassRow = new QHBoxLayout;
    Lab_Bass = new QLabel(QStringLiteral("Bass :"), this);
    Lab_Bass->setObjectName(QStringLiteral("Lab_Bass"));
    Basse = new QComboBox(this);
    Basse->setObjectName(QStringLiteral("Basse"));
    Basse->addItems(RootItems(true));
    // No bass at first, so Selection reports a bass of -1 until one is chosen.
    Basse->setCurrentIndex(-1);
    Lab_Renv = new QLabel(QStringLiteral("Inversion :"), this);
    Lab_Renv->setObjectName(QStringLiteral("Lab_Renv"));
    Renversement = new QComboBox(this);
    Renversement->setObjectName(QStringLiteral("Renversement"));
    Renversement->addItem(QStringLiteral("Root"));
    for (int i = 1; i <= 5; ++i)
        Renversement->addItem(QStringLiteral("Inversion #%1").arg(i));
    // No inversion at first; Selection reports -1.
    Renversement->setCurrentIndex(-1);
    BT_Diese = new QToolButton(this);
    BT_Diese->setObjectName(QStringLiteral("BT_Diese"));
    BT_Diese->setText(QStringLiteral("#"));
    BT_Bemol = new QToolButton(this);
    BT_Bemol->setObjectName(QStringLiteral("BT_Bemol"));
    BT_Bemol->setText(QStringLiteral("b"));
    auto* spelling = new QButtonGroup(this);
    for (QToolButton* b : {BT_Diese, BT_Bemol}) {
        b->setCheckable(true);
        b->setAutoRaise(true);
        spelling->addButton(b);
    }
    spelling->setExclusive(true);
    bassRow->addWidget(Lab_Bass);
    bassRow->addWidget(Basse);
    bassRow->addWidget(Lab_Renv);
    bassRow->addWidget(Renversement);
    bassRow->addWidget(BT_Diese);
    bassRow->addWidget(BT_Bemol);
    selection->addLayout(bassRow, 2, 2, 1, 5);

    // Degrees.
    auto* degreeRow = new QGridLayout;
    for (int i = 0; i < DegreeCount; ++i) {
        // Each degree gets a caption, a box and a note label in one column, named from its number
        // n as Labn, Cn and Noten.
        const QString n = QString::number(DegreeNumbers[size_t(i)]);
        Lab[size_t(i)] = new QLabel(n + QLatin1Char('\''), this);
        Lab[size_t(i)]->setObjectName(QStringLiteral("Lab") + n);
        C[size_t(i)] = new QCheckBox(this);
        C[size_t(i)]->setObjectName(QStringLiteral("C") + n);
        Note[size_t(i)] = new QLabel(this);
        Note[size_t(i)]->setObjectName(QStringLiteral("Note") + n);
        Note[size_t(i)]->setMinimumWidth(22);
        degreeRow->addWidget(Lab[size_t(i)], 0, i);
        degreeRow->addWidget(C[size_t(i)], 1, i);
        degreeRow->addWidget(Note[size_t(i)], 2, i);
        // clicked is not sent by setChecked, so only the user's clicks reach C1Click.
        connect(C[size_t(i)], &QCheckBox::clicked, this, [this] { C1Click(); });
    }
    selection->addLayout(degreeRow, 1, 4, 1, 3);

    // Filter, name.
    auto* filterRow = new QHBoxLayout;
    Simplifie = new QRadioButton(QStringLiteral("Simple"), this);
    Simplifie->setObjectName(QStringLiteral("Simplifie"));
    Moyen = new QRadioButton(QStringLiteral("Medium"), this);
    Moyen->setObjectName(QStringLiteral("Moyen"));
    Tout = new QRadioButton(QStringLiteral("All"), this);
    Tout->setObjectName(QStringLiteral("Tout"));
    Moyen->setChecked(true);
    Ed_Accord = new QLineEdit(this);
    Ed_Accord->setObjectName(QStringLiteral("Ed_Accord"));
    Ed_Accord->setMinimumWidth(150);
    filterRow->addWidget(Ed_Accord);
    filterRow->addWidget(Simplifie);
    filterRow->addWidget(Moyen);
    filterRow->addWidget(Tout);
    filterRow->addStretch(1);
    main->addLayout(filterRow);

    // The editor and the solution list stand at fixed places, as drawn shapes are measured in
    // pixels of the editor.
    auto* middle = new QWidget(this);
    middle->setObjectName(QStringLiteral("PanelMiddle"));
    middle->setFixedSize(640, 280);
    main->addWidget(middle);

    // Diagram editor: absolute places inside its panel.
    auto* panel = new QWidget(middle);
    panel->setObjectName(QStringLiteral("Panel7"));
    panel->setFixedSize(230, 215);
    // The editor image is 166 by 160 pixels; the mouse handlers below get coordinates in these
    // pixels.
    ImDiag = new DiagramImage(QStringLiteral("ImDiag"), 166, 160, panel);
    ImDiag->move(0, 0);
    ScrollFret = new QScrollBar(Qt::Vertical, panel);
    ScrollFret->setObjectName(QStringLiteral("ScrollFret"));
    ScrollFret->setRange(1, 20);
    ScrollFret->setGeometry(170, 20, 16, 120);
    for (int r = 0; r < 5; ++r) {
        CB_B[size_t(r)] = new QCheckBox(panel);
        CB_B[size_t(r)]->setObjectName(QStringLiteral("CB_B%1").arg(r + 1));
        // The horizontal place set here is replaced in FormActivate by one derived from the string
        // count.
        CB_B[size_t(r)]->setGeometry(135, 35 + 20 * r, 16, 16);
        connect(CB_B[size_t(r)], &QCheckBox::clicked, this, [this] { CB_B1Click(); });
    }
    PopupMenu_Doigts = new QMenu(this);
    PopupMenu_Doigts->setObjectName(QStringLiteral("PopupMenu_Doigts"));
    // Tag 0 is the entry labelled T; each entry passes its tag to Mn_Doigt_TClick.
    for (int tag : {1, 2, 3, 4, 0}) {
        QAction* a = PopupMenu_Doigts->addAction(tag == 0 ? QStringLiteral("T") : QString::number(tag));
        a->setObjectName(tag == 0 ? QStringLiteral("Mn_Doigt_T") : QStringLiteral("Mn_Doigt_%1").arg(tag));
        connect(a, &QAction::triggered, this, [this, tag] { Mn_Doigt_TClick(tag); });
    }
    for (int s = 1; s <= 7; ++s) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("Dg_%1").arg(s));
        b->setText(QStringLiteral("-"));
        // All seven buttons start at the same spot under the diagram.
        b->setGeometry(0, 163, 18, 18);
        connect(b, &QToolButton::clicked, this, [this, s] { Dg_7Click(s); });
        Dg[size_t(s - 1)] = b;
    }
    NbComb = new QLabel(panel);
    NbComb->setObjectName(QStringLiteral("NbComb"));
    NbComb->setGeometry(0, 188, 70, 20);
    BoutonSon = new QToolButton(panel);
    BoutonSon->setObjectName(QStringLiteral("BoutonSon"));
    BoutonSon->setText(QStringLiteral("\u266A"));
    BoutonSon->setCheckable(true);
    BoutonSon->setToolTip(QStringLiteral("Listen"));
    BoutonSon->setGeometry(190, 140, 24, 24);
    ScrollSol = new QScrollBar(Qt::Horizontal, panel);
    ScrollSol->setObjectName(QStringLiteral("ScrollSol"));
    ScrollSol->setGeometry(75, 190, 150, 16);
    // A range of 1..1, disabled, until there are solutions to scroll through.
    ScrollSol->setRange(1, 1);
    ScrollSol->setEnabled(false);
    panel->move(0, 0);

    // Solution list.
    ImListeDiag = new DiagramImage(QStringLiteral("ImListeDiag"), 367, 2000);
    ScrollBoxSol = new QScrollArea(middle);
    ScrollBoxSol->setObjectName(QStringLiteral("ScrollBoxSol"));
    ScrollBoxSol->setFixedSize(387, 161);
    ScrollBoxSol->setWidget(ImListeDiag);
    ScrollBoxSol->verticalScrollBar()->setSingleStep(37);
    ScrollBoxSol->move(240, 0);
    LabOmissions = new QLabel(QStringLiteral("Please choose omissions"), middle);
    LabOmissions->setGeometry(240, 163, 387, 18);
    LabOmissions->setObjectName(QStringLiteral("LabOmissions"));
    LabOmissions->hide();
    Lab_DiffNames = new QLabel(QStringLiteral("Other names :"), middle);
    Lab_DiffNames->setGeometry(240, 182, 387, 18);
    Lab_DiffNames->setObjectName(QStringLiteral("Lab_DiffNames"));
    DifferentsNoms = new QListWidget(middle);
    DifferentsNoms->setObjectName(QStringLiteral("DifferentsNoms"));
    DifferentsNoms->setGeometry(240, 200, 387, 78);

    // Chord lists.
    auto* lists = new QHBoxLayout;
    main->addLayout(lists);
    const char* listNames[3] = {"Librairie", "Imprimer", "DejaUtilises"};
    const char* labelNames[3] = {"Lab_Library", "Lab_OnTop", "Lab_DejaUsed"};
    const char* labelTexts[3] = {"Library", "On top", "Used"};
    const char* suffix[3] = {"Lib", "Print", "Used"};
    const char* buttonNames[5] = {"Add_", "Suppr_", "MAJ_", "Haut_", "Bas_"};
    const char* buttonTexts[5] = {"+", "-", "=", "\u2191", "\u2193"};
    const char* buttonHints[5] = {"Add", "Delete", "Update", "Move up", "Move down"};
    // Used and printed chords on the left, the library on the right (its popup opens leftwards).
    for (int i : {2, 1, 0}) {
        auto* column = new QVBoxLayout;
        ListLabels[size_t(i)] = new QLabel(QString::fromLatin1(labelTexts[i]), this);
        ListLabels[size_t(i)]->setObjectName(QString::fromLatin1(labelNames[i]));
        column->addWidget(ListLabels[size_t(i)]);
        auto* list = new QListWidget(this);
        list->setObjectName(QString::fromLatin1(listNames[i]));
        list->setFixedHeight(90);
        list->setMouseTracking(true);
        list->viewport()->setMouseTracking(true);
        // Mouse moves over each list's viewport reach eventFilter, which passes them on to
        // ListHover.
        list->viewport()->installEventFilter(this);
        // Lists is indexed by i (0 library, 1 on top, 2 used), not by the place in the row, which
        // runs 2, 1, 0.
        Lists[size_t(i)] = list;
        column->addWidget(list);
        auto* row = new QHBoxLayout;
        for (int k = 0; k < 5; ++k) {
            auto* b = new QToolButton(this);
            b->setObjectName(QString::fromLatin1(buttonNames[k]) + QString::fromLatin1(suffix[i]));
            b->setText(QString::fromUtf8(buttonTexts[k]));
            b->setToolTip(QString::fromLatin1(buttonHints[k]));
            ListButtons[size_t(i)][size_t(k)] = b;
            row->addWidget(b);
            // k picks the action: add, delete, update, move up (-1) or move down (+1) in list i.
            connect(b, &QToolButton::clicked, this, [this, i, k] {
                switch (k) {
                case 0: ListAddClick(i); break;
                case 1: ListDeleteClick(i); break;
                case 2: ListUpdateClick(i); break;
                case 3: ListMoveClick(i, -1); break;
                default: ListMoveClick(i, 1); break;
                }
            });
        }
        row->addStretch(1);
        column->addLayout(row);
        lists->addLayout(column);
        connect(list, &QListWidget::currentRowChanged, this, [this, i](int row) {
            // quietLists_ lets code move the current row without choosing a chord, and the -1 sent
            // on clearing is ignored.
            if (!quietLists_ && row >= 0)
                ListChoose(i);
        });
    }
    PanelImagePopup = new DiagramImage(QStringLiteral("PanelImagePopup"), 65, 63, this);
    // Kept hidden and far off the form until the popup is shown.
    PanelImagePopup->move(-500, 0);
    PanelImagePopup->hide();

    // Bottom row.
    auto* bottom = new QHBoxLayout;
    AddDiag = new QCheckBox(QStringLiteral("Use diagram"), this);
    AddDiag->setObjectName(QStringLiteral("AddDiag"));
    AddDiag->setChecked(true);
    ShowDiagFingering = new QCheckBox(QStringLiteral("Fingering"), this);
    ShowDiagFingering->setObjectName(QStringLiteral("ShowDiagFingering"));
    BT_Aide = new QToolButton(this);
    BT_Aide->setObjectName(QStringLiteral("BT_Aide"));
    BT_Aide->setText(QStringLiteral("?"));
    BT_Aide->setToolTip(QStringLiteral("Help"));
    BT_Aide->setFocusPolicy(Qt::NoFocus);
    BT_Clear = new QPushButton(QStringLiteral("&Clear"), this);
    BT_Clear->setObjectName(QStringLiteral("BT_Clear"));
    BT_Clear->setAutoDefault(false);
    BT_OK = new QPushButton(QStringLiteral("&OK"), this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setDefault(true);
    BT_Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BT_Annuler->setObjectName(QStringLiteral("BT_Annuler"));
    BT_Annuler->setAutoDefault(false);
    bottom->addWidget(AddDiag);
    bottom->addWidget(ShowDiagFingering);
    bottom->addStretch(1);
    bottom->addWidget(BT_Aide);
    bottom->addWidget(BT_Clear);
    bottom->addWidget(BT_OK);
    bottom->addWidget(BT_Annuler);
    main->addLayout(bottom);

    // Handlers.
    connect(Fondamentale, &QListWidget::currentRowChanged, this, [this] {
        // settingLists_ is set whenever code moves the lists, so only the user's changes recompute
        // the chord.
        if (!settingLists_)
            FondamentaleClick();
    });
    for (QListWidget* l : {Typ, NeufOnzeTreize, DimAug, Quinte, Neuf, Onze}) {
        connect(l, &QListWidget::currentRowChanged, this, [this] {
            if (!settingLists_)
                TypClick();
        });
    }
    // Add reacts to clicks only, so SetSelection's setChecked does not start a search.
    connect(Add, &QCheckBox::clicked, this, [this] { TypClick(); });
    // Every index change arrives here; BasseChange itself returns while bassGuard_ is set.
    connect(Basse, &QComboBox::currentIndexChanged, this, [this] { BasseChange(); });
    // activated is sent only for a choice the user makes, never for setCurrentIndex.
    connect(Renversement, &QComboBox::activated, this, [this] { RenversementChange(); });
    connect(BT_Diese, &QToolButton::clicked, this, [this] { BT_DieseClick(); });
    // Both spelling buttons share one handler, which reads the new state from BT_Diese.
    connect(BT_Bemol, &QToolButton::clicked, this, [this] { BT_DieseClick(); });
    for (QRadioButton* r : {Simplifie, Moyen, Tout})
        connect(r, &QRadioButton::clicked, this, [this] { SimplifieClick(); });
    connect(BoutonSon, &QToolButton::clicked, this, [this] { BoutonSonClick(); });
    connect(BT_Clear, &QPushButton::clicked, this, [this] { BT_ClearClick(); });
    connect(AddDiag, &QCheckBox::clicked, this, [this] { AddDiagClick(); });
    connect(BT_Aide, &QToolButton::clicked, this, [] { MainWindow().ShowHelpTopic(13); });
    // The beat and the settings are written before accept closes the dialog.
    connect(BT_OK, &QPushButton::clicked, this, [this] {
        BT_OKClick();
        accept();
    });
    connect(BT_Annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(DifferentsNoms, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!quietLists_ && row >= 0)
            DifferentsNomsClick();
    });
    connect(ScrollFret, &QScrollBar::valueChanged, this, [this] { ScrollFretChange(); });
    connect(ScrollSol, &QScrollBar::valueChanged, this, [this] { ScrollSolChange(); });
    // The validator reads NameFieldLimit through a reference, so FormActivate can change the limit
    // later.
    Ed_Accord->setValidator(new NameLengthValidator(Ed_Accord, NameFieldLimit));

    ImDiag->MouseDown = [this](int x, int y) { ImDiagMouseDown(x, y); };
    ImDiag->MouseMove = [this](int x, int y, bool) { ImDiagMouseMove(x, y); };
    ImDiag->MouseUp = [this](int, int) { ImDiagMouseUp(); };
    ImListeDiag->MouseDown = [this](int x, int y) { ImListeDiagMouseDown(x, y); };
    ImListeDiag->MouseMove = [this](int x, int y, bool) { ImListeDiagMouseMove(x, y); };
    ImListeDiag->MouseUp = [this](int, int) { ImListeDiagMouseUp(); };
    // Keyboard order: the name, then the chord as the lists describe it, the degrees, the
    // filter, the solutions, the other names, the chord lists and the buttons.
    QList<QWidget*> order{Ed_Accord, Fondamentale, Typ, NeufOnzeTreize, DimAug, Add, Quinte, Neuf, Onze,
                          Basse, Renversement, BT_Diese, BT_Bemol};
    for (QCheckBox* c : C)
        order << c;
    order << Simplifie << Moyen << Tout << ScrollFret << BoutonSon << ScrollSol << DifferentsNoms;
    for (int i = 0; i < 3; ++i)
        order << Lists[size_t(i)];
    order << AddDiag << ShowDiagFingering << BT_Clear << BT_OK << BT_Annuler;
    // Chains each control to the next, giving the keyboard order described above.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    ScrollSol->setFocusPolicy(Qt::StrongFocus);
    ScrollFret->setFocusPolicy(Qt::StrongFocus);
    ImDiag->setCursor(Qt::PointingHandCursor);
    ImListeDiag->setCursor(Qt::PointingHandCursor);
    Ed_Accord->setFocus();
}

void TFDiagramme::ApplyLanguage()
{
    // Three sections are read in turn, each only when the one before was found; a missing one
    // leaves the rest in English.
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (!common.found())
        return;
    BT_OK->setText(common.text(1));
    BT_Annuler->setText(common.text(2));
    BT_Aide->setToolTip(common.text(5));
    BT_Clear->setText(common.text(6));
    const LanguageSection chord(QStringLiteral("DLG_CHORD_000"));
    if (!chord.found())
        return;
    setWindowTitle(chord.text(1));
    Simplifie->setText(chord.text(2));
    Moyen->setText(chord.text(3));
    Tout->setText(chord.text(4));
    Lab_Renv->setText(chord.text(5));
    Lab_Bass->setText(chord.text(6));
    LabOmissions->setText(chord.text(7));
    Lab_DiffNames->setText(chord.text(8));
    ListLabels[2]->setText(chord.text(9));
    ListLabels[1]->setText(chord.text(10));
    ListLabels[0]->setText(chord.text(11));
    AddDiag->setText(chord.text(12));
    for (int k = 0; k < 5; ++k) {
        // Texts 13 to 17 give the hints of the five list buttons, the same for all three lists.
        for (int i = 0; i < 3; ++i)
            ListButtons[size_t(i)][size_t(k)]->setToolTip(chord.text(13 + k));
    }
    BoutonSon->setToolTip(chord.text(18));
    const LanguageSection extra(QStringLiteral("DLG400_CHORD_000"));
    if (!extra.found())
        return;
    ShowDiagFingering->setText(extra.text(1));
    for (QToolButton* b : Dg)
        b->setToolTip(extra.text(1));
    QString used;
    // Shortcut letters go out in the order OK, Cancel, Clear, then Use diagram, each avoiding the
    // letters already in used.
    for (QPushButton* b : {BT_OK, BT_Annuler, BT_Clear})
        b->setText(AddAutoShortcut(b->text(), used));
    AddDiag->setText(AddAutoShortcut(AddDiag->text(), used));
}

void TFDiagramme::ResetChordDialog()
{
    // The guards keep clearing the bass and the inversion from starting a search.
    bassGuard_ = true;
    Basse->setCurrentIndex(-1);
    bassGuard_ = false;
    inversionGuard_ = true;
    Renversement->setCurrentIndex(-1);
    inversionGuard_ = false;
    Ed_Accord->clear();
    LabOmissions->hide();
    ImDiag->Clear();
    ImListeDiag->Clear();
}

// ---------------------------------------------------------------------------------------------
// What the lists hold

ChordSelection TFDiagramme::Selection() const
{
    ChordSelection s;
    // Rows of -1 read as 0 through Row, while Bass and Inversion keep -1 when nothing is chosen.
    s.Root = Row(Fondamentale);
    s.Type = Row(Typ);
    s.Extension = Row(NeufOnzeTreize);
    s.ExtensionAlteration = Row(DimAug);
    s.Add = Add->isChecked();
    s.Fifth = Row(Quinte);
    s.Ninth = Row(Neuf);
    s.Eleventh = Row(Onze);
    s.Bass = Basse->currentIndex();
    s.Inversion = Renversement->currentIndex();
    return s;
}

bool TFDiagramme::SharpSpelling() const
{
    return BT_Diese->isChecked();
}

DegreeFlags TFDiagramme::UncheckedDegrees() const
{
    DegreeFlags flags{};
    // A flag is true for each degree whose box is unchecked, whether the box is enabled or not.
    for (int i = 0; i < DegreeCount; ++i)
        flags[size_t(i)] = !C[size_t(i)]->isChecked();
    return flags;
}

TDiagramme TFDiagramme::RecordOfDialog() const
{
    // Combines the current diagram with the lists, the name field, the omitted degrees and the
    // spelling into one record.
    return RecordFromSelection(CurrentDiagram, Selection(), Ed_Accord->text(), UncheckedDegrees(), SharpSpelling());
}

const cPiste* TFDiagramme::CursorTrack() const
{
    // Null without a song or without a cell at the cursor; the cell's Piste is the track.
    if (!CurrentSong || !CurrentSong->Cursor.Cell)
        return nullptr;
    return CurrentSong->Cursor.Cell->Piste;
}

int TFDiagramme::StringCount() const
{
    const cPiste* track = CursorTrack();
    // Clamped to 1..TDiagramme::StringCount; with no track six strings are assumed.
    return track ? std::clamp<int>(track->StringCount, 1, TDiagramme::StringCount) : 6;
}

void TFDiagramme::SetSelection(const ChordSelection& s)
{
    // The guard keeps FondamentaleClick and TypClick from running while the rows move; setChecked
    // on Add sends no click.
    settingLists_ = true;
    SetRow(Fondamentale, s.Root);
    SetRow(Typ, s.Type);
    SetRow(NeufOnzeTreize, s.Extension);
    SetRow(DimAug, s.ExtensionAlteration);
    Add->setChecked(s.Add);
    SetRow(Quinte, s.Fifth);
    SetRow(Neuf, s.Ninth);
    SetRow(Onze, s.Eleventh);
    settingLists_ = false;
}

// ---------------------------------------------------------------------------------------------
// Engine steps

void TFDiagramme::ComputeChordTones()
{
    // The free function works out which lists and degrees apply and their captions; this method
    // mirrors the result into the controls.
    const ChordToneSet t = ::ComputeChordTones(Selection());
    const bool user = t.Selection.Root == UserChordRoot;
    // A user root clears the diagram record and the bass, as it has no fixed tones.
    if (user) {
        ResetDiagramRecord();
        bassGuard_ = true;
        Basse->setCurrentIndex(-1);
        bassGuard_ = false;
    }
    Basse->setEnabled(t.Lists.BassAndFilters);

    SetSelection(t.Selection);
    Typ->setEnabled(t.Lists.Type);
    NeufOnzeTreize->setEnabled(t.Lists.Extension);
    DimAug->setEnabled(t.Lists.ExtensionAlteration);
    Add->setEnabled(t.Lists.Add);
    Quinte->setEnabled(t.Lists.Fifth);
    Neuf->setEnabled(t.Lists.Ninth);
    Onze->setEnabled(t.Lists.Eleventh);

    degrees_ = t.Degrees;
    Lab[1]->setText(t.ThirdCaption);
    Lab[3]->setText(t.SeventhCaption);
    // The guard keeps the box changes below from reaching the click handlers.
    degreeGuard_ = true;
    for (int i = 0; i < DegreeCount; ++i) {
        C[size_t(i)]->setEnabled(t.Degrees.Enabled[size_t(i)]);
        // While a stored chord is loading, the boxes keep its omissions and are only enabled or
        // disabled.
        if (!Loading)
            C[size_t(i)]->setChecked(t.Degrees.Enabled[size_t(i)]);
    }
    degreeGuard_ = false;
    UpdateFilterEnabled(t.Lists.BassAndFilters);
    // Refreshes the note labels with the new degrees in the current spelling.
    SetRootSpelling(SharpSpelling());
}

void TFDiagramme::UpdateFilterEnabled(bool enabled)
{
    for (QRadioButton* r : {Simplifie, Moyen, Tout})
        r->setEnabled(enabled);
    // An inversion needs a tone to put in the bass.
    ChordDegrees checked = degrees_;
    // Counts only boxes that are both checked and enabled; when the distinct tones come out empty,
    // the inversion list is disabled.
    for (int i = 0; i < DegreeCount; ++i)
        checked.Checked[size_t(i)] = C[size_t(i)]->isChecked() && C[size_t(i)]->isEnabled();
    Renversement->setEnabled(enabled && !DistinctChordTones(checked).empty());
}

void TFDiagramme::SearchChordDiagrams()
{
    ChordSearchRequest r;
    r.Degrees = degrees_;
    for (int i = 0; i < DegreeCount; ++i)
        r.Degrees.Checked[size_t(i)] = C[size_t(i)]->isChecked() && degrees_.Slots[size_t(i)] >= 0;
    r.Bass = Basse->currentIndex();
    r.Type = Row(Typ);
    r.Filter = Simplifie->isChecked() ? FilterSimple : Tout->isChecked() ? FilterAll : FilterMedium;
    r.Name = Ed_Accord->text();
    r.Sharp = SharpSpelling();
    r.StringCount = StringCount();
    // The tuning is copied only when there is a track; otherwise the request keeps its own
    // default.
    if (const cPiste* track = CursorTrack()) {
        for (int s = 0; s < TDiagramme::StringCount; ++s)
            r.Tuning[size_t(s)] = track->Tuning[size_t(s)];
    }

    // The search can take a while, so the wait cursor is shown around it and restored afterwards.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ChordSearchOutcome out = ::SearchChordDiagrams(r);
    QApplication::restoreOverrideCursor();

    inversionGuard_ = true;
    // The inversion that the search found is shown under the guard, so RenversementChange does not
    // run again.
    Renversement->setCurrentIndex(out.Inversion);
    inversionGuard_ = false;
    Renversement->setEnabled(Basse->isEnabled() && out.ToneCount > 0);
    LabOmissions->setVisible(out.OmissionsVisible);
    DiagramSearchResults = out.Diagrams;
    DiagramSearchCount = int(out.Diagrams.size());
    // A fresh search selects the first solution; while loading, 0 keeps any solution from being
    // selected.
    SelectedSolution = DiagramSearchCount > 0 && !Loading ? 1 : 0;
    DrawDiagramList();
}

void TFDiagramme::NameChord()
{
    ChordSelection s = Selection();
    const bool alwaysAddBass = Config && Config->AlwaysAddBass;
    // Passes no omissions, so the name comes from the lists only and not from unchecked degrees.
    Ed_Accord->setText(BuildChordName(s, DegreeFlags{}, false, SharpSpelling(), alwaysAddBass));
}

void TFDiagramme::RelabelRoots()
{
    const bool sharp = SharpSpelling();
    // Root and bass are saved first and set back at the end under both guards, so relabelling
    // never starts a search.
    const int root = Fondamentale->currentRow();
    const int bass = Basse->currentIndex();
    settingLists_ = true;
    bassGuard_ = true;
    for (int p = 0; p < 12; ++p) {
        Fondamentale->item(p)->setText(NoteNameText(p, sharp));
        Basse->setItemText(p, NoteNameText(p, sharp));
    }
    const QString user = TranslateKey(QStringLiteral("Accord-Perso"));
    // When the key has no translation, the lookup's missing-text marker is replaced by User.
    Fondamentale->item(UserChordRoot)->setText(user == QLatin1String(MissingTranslationText) ? QStringLiteral("User")
                                                                                             : user);
    Fondamentale->setCurrentRow(root);
    Basse->setCurrentIndex(bass);
    bassGuard_ = false;
    settingLists_ = false;
}

void TFDiagramme::SetRootSpelling(bool sharp)
{
    // Each degree's slot is spelled with the chosen accidentals.
    for (int i = 0; i < DegreeCount; ++i)
        Note[size_t(i)]->setText(NoteNameText(degrees_.Slots[size_t(i)], sharp));
}

// ---------------------------------------------------------------------------------------------
// Handlers of the selection

void TFDiagramme::FondamentaleClick()
{
    bassGuard_ = true;
    // A real root (rows below 12) also becomes the bass, while the user root clears it; for
    // example, root row 4 sets bass 4.
    Basse->setCurrentIndex(Row(Fondamentale) < 12 ? Row(Fondamentale) : -1);
    bassGuard_ = false;
    ComputeChordTones();
    SearchChordDiagrams();
    NameChord();
    // A user chord is shaped by hand, so the fret scroll is enabled for it.
    if (Row(Fondamentale) == UserChordRoot)
        ScrollFret->setEnabled(true);
}

void TFDiagramme::TypClick()
{
    // Ignored while a stored chord is loading, as the loading code runs each step itself.
    if (Loading)
        return;
    ComputeChordTones();
    SearchChordDiagrams();
    NameChord();
}

void TFDiagramme::C1Click()
{
    // Ignored while code is setting the boxes; a user click refreshes the filters, the search and
    // the name.
    if (degreeGuard_)
        return;
    UpdateFilterEnabled(Basse->isEnabled());
    SearchChordDiagrams();
    NameChord();
}

void TFDiagramme::BasseChange()
{
    // Ignored while code sets the bass; a user choice searches again and renames the chord.
    if (bassGuard_)
        return;
    SearchChordDiagrams();
    NameChord();
}

void TFDiagramme::RenversementChange()
{
    // Ignored while code sets the inversion.
    if (inversionGuard_)
        return;
    ChordDegrees checked = degrees_;
    for (int i = 0; i < DegreeCount; ++i)
        checked.Checked[size_t(i)] = C[size_t(i)]->isChecked();
    int inversion = Renversement->currentIndex();
    int bass = Basse->currentIndex();
    // InversionBass updates the inversion and the bass in place from the distinct checked tones.
    if (!InversionBass(DistinctChordTones(checked), inversion, bass)) {
        // No degree to put in the bass: the choice is refused.
        inversionGuard_ = true;
        Renversement->setCurrentIndex(-1);
        Renversement->setEnabled(false);
        inversionGuard_ = false;
        return;
    }
    // Both values are written back under their guards, so the search below runs only once.
    inversionGuard_ = true;
    Renversement->setCurrentIndex(inversion);
    inversionGuard_ = false;
    bassGuard_ = true;
    Basse->setCurrentIndex(bass);
    bassGuard_ = false;
    SearchChordDiagrams();
    NameChord();
}

void TFDiagramme::BT_DieseClick()
{
    // The names are relabelled every time, but the rest is skipped while degreeGuard_ is set
    // during loading.
    RelabelRoots();
    if (degreeGuard_)
        return;
    NameChord();
    // The record stores the spelling as 1 for sharps and 0 for flats.
    CurrentDiagram.Sharps = SharpSpelling() ? 1 : 0;
    SetRootSpelling(SharpSpelling());
    DrawChordDiagram();
}

void TFDiagramme::SimplifieClick()
{
    SearchChordDiagrams();
}

void TFDiagramme::BoutonSonClick()
{
    // Plays only when the listen button is switched on, not when it is switched off.
    if (BoutonSon->isChecked())
        PlayChord();
}

void TFDiagramme::BT_ClearClick()
{
    settingLists_ = true;
    // Selects the user root quietly and then runs its handler once, which clears the chord.
    Fondamentale->setCurrentRow(UserChordRoot);
    settingLists_ = false;
    FondamentaleClick();
}

void TFDiagramme::AddDiagClick()
{
    // Fingering can be shown only when the diagram is used and its fingering is complete.
    ShowDiagFingering->setEnabled(AddDiag->isChecked() && FingeringComplete(CurrentDiagram));
}

// ---------------------------------------------------------------------------------------------
// Loading a stored chord

void TFDiagramme::LoadRecordIntoControls(const TDiagramme& record)
{
    ChordSelection s;
    // Stored values are clamped to each list's range, so any record selects valid rows; for
    // example, an Extension of 7 becomes 3.
    s.Root = std::clamp<int>(record.Root, 0, UserChordRoot);
    s.Type = std::clamp<int>(record.Type, 0, ChordTypeCount - 1);
    s.Extension = std::clamp<int>(record.Extension, 0, 3);
    s.ExtensionAlteration = std::clamp<int>(record.MinusPlus, 0, 2);
    s.Add = record.Add != 0;
    s.Fifth = std::clamp<int>(record.Fifth, 0, 2);
    s.Ninth = std::clamp<int>(record.Ninth, 0, 2);
    s.Eleventh = std::clamp<int>(record.Eleventh, 0, 2);
    SetSelection(s);
    bassGuard_ = true;
    // Only a bass of 0..11 is shown; any other value clears it.
    Basse->setCurrentIndex(record.Bass >= 0 && record.Bass < 12 ? int(record.Bass) : -1);
    bassGuard_ = false;
    // The guard keeps the box and spelling changes from reaching their handlers during loading.
    degreeGuard_ = true;
    for (int i = 0; i < DegreeCount; ++i)
        C[size_t(i)]->setChecked(record.DegreeFlags[size_t(i)] == 0);
    (record.Sharps ? BT_Diese : BT_Bemol)->setChecked(true);
    RelabelRoots();
    degreeGuard_ = false;
}

void TFDiagramme::SearchStoredChord(const TDiagramme& record)
{
    // Loading stays true on return; each caller clears it after its own steps.
    Loading = true;
    LoadRecordIntoControls(record);
    DiagramSearchCount = 0;
    SelectedSolution = 0;
    HighlightedSolution = 0;
    ComputeChordTones();
    SearchChordDiagrams();
}

void TFDiagramme::DifferentsNomsClick()
{
    const int row = DifferentsNoms->currentRow();
    // Ignores a row beyond the candidates, which can happen when the list and the candidates
    // differ in length.
    if (DifferentsNoms->count() == 0 || row < 0 || row >= int(ChordNameCandidates.size()))
        return;
    const ChordNameCandidate& c = ChordNameCandidates[size_t(row)];
    StoreSelection(CurrentDiagram, c.Selection());
    for (int i = 0; i < DegreeCount; ++i)
        CurrentDiagram.DegreeFlags[size_t(i)] = c.Omitted[size_t(i)] ? 1 : 0;
    // A copy of the record is taken because ComputeChordTones resets it for a user root, and it is
    // put back afterwards.
    const TDiagramme remembered = CurrentDiagram;
    SearchStoredChord(remembered);
    NameChord();
    Loading = false;
    CurrentDiagram = remembered;
    SelectedSolution = 0;
    HighlightedSolution = 0;
    // The count is shown only when the search found at least one solution.
    NbComb->setText(DiagramSearchCount > 0 ? QString::number(DiagramSearchCount) : QString());
    FreeFretScroll(remembered.BaseFret);
}

void TFDiagramme::FreeFretScroll(int baseFret)
{
    // The solution scroll is disabled and the fret scroll freed, with the base fret clamped to
    // 1..20 under its guard.
    ScrollSol->setEnabled(false);
    scrollFretGuard_ = true;
    ScrollFret->setEnabled(true);
    ScrollFret->setValue(std::clamp<int>(baseFret, 1, 20));
    scrollFretGuard_ = false;
}

// ---------------------------------------------------------------------------------------------
// Opening, OK and closing

void TFDiagramme::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activated_ makes FormActivate run once per showing; done clears it, and closed_ is reopened
    // for the next FormClose.
    if (!activated_) {
        activated_ = true;
        closed_ = false;
        FormActivate();
    }
}

void TFDiagramme::FormActivate()
{
    barreGuard_ = false;
    // The tempo is taken once per showing: message boxes over the dialog re-activate it while
    // the listening tempo is in force.
    SavedTempo = CurrentSong ? CurrentSong->Tempo : 0;
    HideDiagramPopup();

    const int strings = StringCount();
    // Example at 96 dpi: six strings give 155 - (140 - 120) / 2 = 145, four strings 125, and seven
    // strings are fixed at 152; the value then scales with the dpi.
    const int boxX = strings == 7 ? int(std::nearbyint(logicalDpiX() * 152 / 96.0))
                                  : int(std::nearbyint(logicalDpiX() * (155 - (140 - 20 * strings) / 2.0) / 96.0));
    for (int r = 0; r < 5; ++r)
        CB_B[size_t(r)]->move(boxX, 35 + 20 * r);

    if (Config) {
        BoutonSon->setChecked(Config->EcouterDiagramme);
        (Config->DiagSimpleMoyenTout == 0 ? Simplifie : Config->DiagSimpleMoyenTout == 2 ? Tout : Moyen)->setChecked(true);
    }
    imageMouseDown_ = false;
    SelectedSolution = HighlightedSolution = 0;
    Loading = false;
    // Every guard is cleared at each showing, so a flag left set cannot block the handlers.
    degreeGuard_ = bassGuard_ = inversionGuard_ = scrollFretGuard_ = false;
    lastString_ = lastFret_ = -1;
    // The used list is filled before the stored chord is loaded.
    FillList(CL_Used);

    cAccord* beat = CurrentSong ? CurrentSong->Cursor.Beat : nullptr;
    if (beat && beat->Diagramme) {
        // A stored chord allows 10 letters of typing, a new chord 20.
        NameFieldLimit = 10;
        CurrentDiagram = beat->Diagramme->Record;
        ReadDiagramFingering(CurrentDiagram, strings);
        // A complete fingering follows the record's own choice; otherwise the Config default
        // applies.
        ShowDiagFingering->setChecked(FingeringComplete(CurrentDiagram) ? CurrentDiagram.ShowFingering != 0
                                                                        : Config && Config->ShowDiagFingering);
        DrawChordDiagram();
        Ed_Accord->setText(CurrentDiagram.Name);
        const TDiagramme remembered = CurrentDiagram;
        // Runs the search for the stored chord, then puts its record back and selects no solution,
        // so the stored shape stays current.
        SearchStoredChord(remembered);
        Loading = false;
        CurrentDiagram = remembered;
        SelectedSolution = HighlightedSolution = 0;
        NbComb->setText(DiagramSearchCount > 0 ? QString::number(DiagramSearchCount) : QString());
        FreeFretScroll(remembered.BaseFret);
    } else {
        ChordSelection s;   // user root, everything else 0
        SetSelection(s);
        inversionGuard_ = true;
        Renversement->setCurrentIndex(0);
        inversionGuard_ = false;
        scrollFretGuard_ = true;
        ScrollFret->setValue(1);
        scrollFretGuard_ = false;
        RelabelRoots();
        // With the user root, this computes the tones, searches and names the chord.
        FondamentaleClick();
        if (beat && CursorTrack()) {
            // Only the frets and the base fret of the shape read from the beat's notes are kept.
            TDiagramme shape = DiagramFromBeat(*beat, *CursorTrack());
            CurrentDiagram.Frets = shape.Frets;
            CurrentDiagram.BaseFret = shape.BaseFret;
            scrollFretGuard_ = true;
            ScrollFret->setValue(std::clamp<int>(shape.BaseFret, 1, 20));
            scrollFretGuard_ = false;
        }
        SetDiagramBarres(CurrentDiagram, false);
        ReadDiagramFingering(CurrentDiagram, strings);
        DrawChordDiagram();
        NameFieldLimit = 20;
        Ed_Accord->clear();
        // When other names were found, the first is chosen as if clicked; quietLists_ stops the
        // row change from calling it a second time.
        if (DifferentsNoms->count() > 0) {
            quietLists_ = true;
            DifferentsNoms->setCurrentRow(0);
            quietLists_ = false;
            DifferentsNomsClick();
        }
        ShowDiagFingering->setChecked(Config && Config->ShowDiagFingering);
    }

    FillList(CL_Library);
    FillList(CL_Print);
    quietLists_ = true;
    // All lists start with no current row, under quietLists_ so no chord gets chosen.
    for (QListWidget* l : {Librairie, Imprimer, DejaUtilises, DifferentsNoms}) {
        l->setCurrentRow(-1);
        l->clearSelection();
    }
    quietLists_ = false;
    // Without Config the diagram is used.
    AddDiag->setChecked(!Config || Config->AddDiag);
    AddDiagClick();
    Ed_Accord->setFocus();
    Ed_Accord->selectAll();
}

void TFDiagramme::BT_OKClick()
{
    cAccord* beat = CurrentSong ? CurrentSong->Cursor.Beat : nullptr;
    const QString name = Ed_Accord->text();
    if (beat) {
        // An empty name removes the beat's chord when the diagram does not sound or Use diagram is
        // off; an empty name with a sounding diagram and Use diagram on keeps it.
        if (name.isEmpty() && (!DiagramSounds(CurrentDiagram) || !AddDiag->isChecked())) {
            beat->Diagramme.reset();
        } else {
            if (!beat->Diagramme)
                beat->Diagramme = std::make_unique<cDiagramme>();
            TDiagramme stored;
            if (AddDiag->isChecked()) {
                stored = RecordOfDialog();
                // Fingering is stored as shown only when the box is on and the fingering is
                // complete.
                stored.ShowFingering = ShowDiagFingering->isChecked() && FingeringComplete(CurrentDiagram) ? 1 : 0;
            } else {
                // Without the diagram only the name is kept: the record is reset and the name cut
                // to fit MaxNameLength.
                ResetDiagramRecord();
                CurrentDiagram.Name = FitChordName(name, TDiagramme::MaxNameLength);
                stored = CurrentDiagram;
            }
            beat->Diagramme->Record = stored;
            // Each chord written to a beat also joins the used chords.
            AddUsedChord(stored);
        }
    }
    // The settings are saved even when there is no beat at the cursor.
    if (Config) {
        Config->AddDiag = AddDiag->isChecked();
        Config->ShowDiagFingering = ShowDiagFingering->isChecked();
    }
}

void TFDiagramme::done(int result)
{
    // Runs for accept and reject alike, before activated_ is cleared, since FormClose restores the
    // tempo only while it is set.
    FormClose();
    activated_ = false;
    QDialog::done(result);
}

void TFDiagramme::FormClose()
{
    // closed_ makes the closing steps run once per showing.
    if (closed_)
        return;
    closed_ = true;
    if (Config) {
        Config->EcouterDiagramme = BoutonSon->isChecked();
        Config->DiagSimpleMoyenTout = Simplifie->isChecked() ? 0 : Tout->isChecked() ? 2 : 1;
    }
    if (BoutonSon->isChecked())
        SkipBeatPreview = true;
    if (CurrentSong && activated_)
        CurrentSong->Tempo = SavedTempo;
}

// ---------------------------------------------------------------------------------------------
// Listening

void TFDiagramme::PlayChord()
{
    const cPiste* track = CursorTrack();
    if (!CurrentSong || !track || !DiagramSounds(CurrentDiagram))
        return;
    CurrentSong->Tempo = ChordListenTempo;   // put back when the dialog closes
    const std::vector<ChordListenEvent> events = ChordListenEvents(CurrentDiagram, *track);
    cMidi* engine = MidiEngine.get();
    if (!engine)
        return;
    // The song's channels and queues are rebuilt, the chord's events go into the first queue of
    // the track's port (clamped to 1..PortCount), the queues are merged, and everything is flushed
    // once sync starts.
    engine->InitChannels(*CurrentSong, true);
    cPile& out = engine->Port(std::clamp<int>(track->Port, 1, cMidi::PortCount));
    out.BuildTrackQueues(*CurrentSong, true);
    if (out.Queues.empty())
        return;
    cBasePile& queue = *out.Queues.front();
    for (const ChordListenEvent& e : events)
        queue.AddEvent(e.Status, e.Key, e.Time, e.Velocity);
    out.MergeQueues();
    engine->Library().StartSync(engine->Sync);
    out.FlushAll();
    // Marks the engine as not playing once the events have been flushed.
    engine->SetPlaying(false);
}

// ---------------------------------------------------------------------------------------------
// Mouse over the form hides the list popup

void TFDiagramme::mouseMoveEvent(QMouseEvent* event)
{
    // The form tracks the mouse, so any move over its bare parts hides the popup of the chord
    // lists.
    HideDiagramPopup();
    QDialog::mouseMoveEvent(event);
}

bool TFDiagramme::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        for (int i = 0; i < 3; ++i) {
            if (watched == Lists[size_t(i)]->viewport()) {
                // The y position in the viewport tells ListHover which row of list i the mouse is
                // over.
                ListHover(i, int(static_cast<QMouseEvent*>(event)->position().y()));
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The song's chord command

bool ChordDialogWindow::RunChordDialog(cPartition& song)
{
    // Runs only for the global current song; any other song gets false without a dialog.
    if (&song != CurrentSong.get())
        return false;
    TFDiagramme dialog(QApplication::activeWindow());
    // The dialog starts from cleared bass, inversion, name and images before its first activation.
    dialog.ResetChordDialog();
    // An installed handler replaces exec, and only Accepted counts as success.
    const int result = DialogHandler() ? DialogHandler()(dialog) : dialog.exec();
    return result == QDialog::Accepted;
}

void SetChordDialogHandler(std::function<int(TFDiagramme&)> handler)
{
    DialogHandler() = std::move(handler);
}

void InstallChordDialogWindow()
{
    // Registers the single program-wide window as the song's chord dialog.
    InstallChordDialog(&ProgramChordDialog());
}
