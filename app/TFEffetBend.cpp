/*
 * Edits a bend or tremolo-bar curve in a modal dialog that holds a column of type buttons, an
 * amplitude list and a point grid. The widgets hold no curve state: every click, list choice,
 * Clear and grid press goes to Editor, and SyncControls then reads the pressed type, the list
 * index and the grid back into the widgets. The paint box draws a fresh GridImage on each repaint
 * and sends its mouse presses back to the dialog. FormActivate runs once, on the first show, and
 * the language captions are applied at the end of construction.
 */
#include "app/TFEffetBend.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BendCurveListen.h"
#include "app/DialogParts.h"
#include "app/ToolbarImages.h"
#include "model/Services.h"
#include "model/cEffets.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

// ---------------------------------------------------------------------------------------------
// Paint box

TCurvePaintBox::TCurvePaintBox(TFEffetCurve& owner, QWidget* parent)
    : QWidget(parent), owner_(owner)
{
    setObjectName(QStringLiteral("PaintBox_Dessin"));
    // The widget is exactly the size of the grid image, so the image drawn at 0,0 fills it and a
    // press position is a pixel of the grid.
    setFixedSize(CurveGridWidth(), CurveGridHeight(owner.Editor));
    setCursor(Qt::CrossCursor);
}

void TCurvePaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // GridImage renders the grid again on every repaint; nothing is cached between paints.
    p.drawImage(0, 0, owner_.GridImage());
}

void TCurvePaintBox::mousePressEvent(QMouseEvent* event)
{
    // Any button other than left or right, such as a side button, is reported as Middle.
    BendCurveEditor::Button button = BendCurveEditor::Button::Middle;
    if (event->button() == Qt::LeftButton)
        button = BendCurveEditor::Button::Left;
    else if (event->button() == Qt::RightButton)
        button = BendCurveEditor::Button::Right;
    // The position is relative to this widget and rounded to whole pixels before it reaches the
    // editor.
    const QPoint at = event->position().toPoint();
    owner_.PaintBoxMouseDown(at.x(), at.y(), button);
}

// ---------------------------------------------------------------------------------------------
// The curve editor window

namespace {

struct TypeButtonDef {
    int Type;
    const char* Name;
    const char* Caption;
};

// Kept in consecutive type order 1..11, so the buttons that pass the range filter below are
// contiguous and TypeButtons[i] holds type FirstType() + i, which TypeButton and SyncControls rely
// on.
constexpr TypeButtonDef kTypeButtons[] = {
    {1, "Model_Bend", "Bend"},
    {2, "Model_BendRelease", "Bend/Release"},
    {3, "Model_BendReleaseBend", "Bend/Release/Bend"},
    {4, "Model_PreBend", "PreBend"},
    {5, "Model_PreBendRelease", "PreBend/Release"},
    {6, "Model_Dip", "Dip"},
    {7, "Model_Dive", "Dive"},
    {8, "Model_ReleaseUp", "Release (up)"},
    {9, "Model_InvertedDip", "Inverted Dip"},
    {10, "Model_Return", "Return"},
    {11, "Model_ReleaseDown", "Release (down)"},
};

} // namespace

TFEffetCurve::TFEffetCurve(BendCurveEditor::Kind kind, QWidget* parent)
    : QDialog(parent), Editor(kind)
{
    setModal(true);
    // The editor starts without a stored curve; Preset may replace this before the dialog is
    // shown.
    Editor.PresetNone();

    auto* main = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    main->addLayout(columns);

    // The type buttons and the amplitude list.
    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    Label_Type = new QLabel(QStringLiteral("Type"), this);
    Label_Type->setObjectName(QStringLiteral("Label_Type"));
    left->addWidget(Label_Type);
    for (const TypeButtonDef& def : kTypeButtons) {
        if (def.Type < Editor.FirstType() || def.Type > Editor.LastType())
            continue;
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(def.Name));
        button->setText(QString::fromLatin1(def.Caption));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Every button shows the same picture, chosen by whether the editor edits a tremolo bar.
        button->setIcon(ToolbarImage(4, Editor.tremoloBar() ? ImgTremoloBar : ImgBend));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::StrongFocus);
        const int type = def.Type;
        // Clicks are handled by hand: the group allows every button up, at most one down.
        connect(button, &QToolButton::clicked, this, [this, type] { Model_BendClick(type); });
        left->addWidget(button);
        TypeButtons.push_back(button);
    }
    ValueList = new QListWidget(this);
    ValueList->setObjectName(QStringLiteral("ValueList"));
    // The list rows are in the order of the editor's list indices, so a row number is passed on as
    // a list index.
    ValueList->addItems(Editor.ListItems());
    ValueList->setFixedWidth(120);
    connect(ValueList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ValueListClick(ValueList->row(item)); });
    // Skips row -1 (no current row) and the row the editor already holds, which also stops the
    // programmatic setCurrentRow in SyncControls from feeding back.
    connect(ValueList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Keys move the selection like clicks.
        if (row >= 0 && row != Editor.ListIndex)
            ValueListClick(row);
    });
    left->addWidget(ValueList, 1);

    // The grid.
    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    Panel_Dessin = new QFrame(this);
    Panel_Dessin->setObjectName(QStringLiteral("Panel_Dessin"));
    Panel_Dessin->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(Panel_Dessin);
    PaintBox_Dessin = new TCurvePaintBox(*this, Panel_Dessin);
    panel->addWidget(PaintBox_Dessin);
    LibNoteDuration = new QLabel(QStringLiteral("Note duration ="), Panel_Dessin);
    LibNoteDuration->setObjectName(QStringLiteral("LibNoteDuration"));
    panel->addWidget(LibNoteDuration);
    right->addWidget(Panel_Dessin);
    Label_Click = new QLabel(QStringLiteral("Click on the grid to add or remove a point"), this);
    Label_Click->setObjectName(QStringLiteral("Label_Click"));
    Label_Click->setWordWrap(true);
    right->addWidget(Label_Click);
    right->addStretch(1);

    // The buttons.
    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    BT_Aide = new QToolButton(this);
    BT_Aide->setObjectName(QStringLiteral("BT_Aide"));
    BT_Aide->setIcon(ToolbarImage(4, ImgHelp));
    // Opens the help topic of the static HelpContext, so it needs no dialog state.
    connect(BT_Aide, &QToolButton::clicked, this, [] { MainWindow().ShowHelpTopic(HelpContext); });
    buttons->addWidget(BT_Aide);
    BT_clear = MakeButton(this, "BT_clear", QStringLiteral("Clear"));
    connect(BT_clear, &QPushButton::clicked, this, [this] { BT_clearClick(); });
    buttons->addWidget(BT_clear);
    BT_Play = MakeButton(this, "BT_Play", QStringLiteral("Play"));
    connect(BT_Play, &QPushButton::clicked, this, [this] { BT_PlayClick(); });
    buttons->addWidget(BT_Play);
    buttons->addStretch(1);
    AddOkCancel(this, buttons, BT_OK, BT_Annuler, false);
}

QToolButton* TFEffetCurve::TypeButton(int type) const
{
    // Maps a type to its button by offset, e.g. FirstType 1 and type 3 give index 2, the third
    // button; a type outside the editor's range gives nullptr.
    const int index = type - Editor.FirstType();
    if (index < 0 || index >= int(TypeButtons.size()))
        return nullptr;
    return TypeButtons[std::size_t(index)];
}

void TFEffetCurve::ShowSoundingLength(double ticks)
{
    // Appends rather than replaces, so the base caption must be set first (constructor or
    // ApplyCurveLanguage); 960 ticks at 480 per quarter note adds " 2.000".
    LibNoteDuration->setText(LibNoteDuration->text() + QLatin1Char(' ') + QString::asprintf("%.3f", ticks / 480.0));
}

void TFEffetCurve::Preset(const cEffet_Bend* curve)
{
    if (curve)
        Editor.PresetFrom(*curve);
    else
        Editor.PresetNone();
    SyncControls();
}

QImage TFEffetCurve::GridImage() const
{
    // The same size the paint box was fixed to, so the two always match.
    QImage image(CurveGridWidth(), CurveGridHeight(Editor), QImage::Format_RGB32);
    PaintCurveGrid(Editor, image);
    return image;
}

void TFEffetCurve::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The presets run when the window first becomes active; later activations (after the
    // warning box of Play) leave the curve as the user made it.
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TFEffetCurve::FormActivate()
{
    // Lets the editor do its first-activation work, then shows the result in the controls.
    Editor.Activate();
    SyncControls();
}

void TFEffetCurve::SyncControls()
{
    // A button is checked only when PressedButton equals its type; a value outside the range
    // leaves every button up.
    for (std::size_t i = 0; i < TypeButtons.size(); ++i)
        TypeButtons[i]->setChecked(Editor.PressedButton == Editor.FirstType() + int(i));
    {
        // Blocks the list's signals so the row set here does not call ValueListClick back into the
        // editor.
        const QSignalBlocker block(ValueList);
        if (Editor.ListIndex >= 0) {
            ValueList->setCurrentRow(Editor.ListIndex);
        } else {
            // A negative index leaves no current row and no highlighted item.
            ValueList->setCurrentRow(-1);
            ValueList->clearSelection();
        }
    }
    PaintBox_Dessin->update();
}

void TFEffetCurve::Model_BendClick(int type)
{
    // Type 0 (or any value below 1) applies the template instead of pressing a type button.
    if (type > 0)
        Editor.ClickTypeButton(type);
    else
        Editor.ApplyTemplate();
    SyncControls();
}

void TFEffetCurve::ValueListClick(int index)
{
    Editor.SelectListIndex(index);
    SyncControls();
}

void TFEffetCurve::BT_clearClick()
{
    Editor.Clear();
    SyncControls();
}

void TFEffetCurve::BT_PlayClick()
{
    // Without a song Play does nothing.
    if (Song)
        PlayCurveListen(*Song, Editor, WarningText);
}

void TFEffetCurve::PaintBoxMouseDown(int x, int y, BendCurveEditor::Button button)
{
    // The grid is repainted only when the editor reports that the press changed something.
    if (Editor.MouseDown(x, y, button))
        PaintBox_Dessin->update();
}

void TFEffetCurve::ApplyCurveLanguage()
{
    // Collects the letters already given out, so the four push buttons below get their shortcuts
    // from one shared string.
    QString used;
    const LanguageSection common(QStringLiteral("DLG_000"));
    // Each section is read only when the one before it is found; when one is missing, the captions
    // set in the constructor stay.
    if (common.found()) {
        BT_OK->setText(common.text(1));
        BT_Annuler->setText(common.text(2));
        BT_Aide->setToolTip(common.text(5));
        BT_clear->setText(common.text(6));
        const LanguageSection bend(QStringLiteral("DLG300_BEND_000"));
        if (bend.found()) {
            // The bend section titles the window only for bend curves; for a tremolo bar the
            // tremolo section supplies title and type label below.
            if (!Editor.tremoloBar()) {
                setWindowTitle(bend.text(1));
                Label_Type->setText(bend.text(3));
            }
            BT_Play->setText(bend.text(2));
            Label_Click->setText(bend.text(4));
            // Resets the duration caption to its base text, which ShowSoundingLength later
            // extends.
            LibNoteDuration->setText(bend.text(5));
            WarningText = bend.text(6) + QLatin1Char(' ') + bend.text(7);
            if (Editor.tremoloBar()) {
                const LanguageSection tremolo(QStringLiteral("DLG400_TREMOLOBAR_000"));
                if (tremolo.found()) {
                    setWindowTitle(tremolo.text(1));
                    Label_Type->setText(tremolo.text(2));
                }
            }
        }
    }
    // Runs even when no language section was found, so the English captions get shortcuts too.
    for (QPushButton* b : {BT_OK, BT_Annuler, BT_clear, BT_Play})
        b->setText(AddAutoShortcut(b->text(), used));
}

// ---------------------------------------------------------------------------------------------
// Bend editor

TFEffetBend::TFEffetBend(QWidget* parent)
    : TFEffetCurve(BendCurveEditor::Kind::Bend, parent)
{
    setObjectName(QStringLiteral("TFEffetBend"));
    setWindowTitle(QStringLiteral("Bend Type"));
    // Each lookup is nullptr when the bend editor's type range does not include that type.
    Model_Bend = TypeButton(1);
    Model_BendRelease = TypeButton(2);
    Model_BendReleaseBend = TypeButton(3);
    Model_PreBend = TypeButton(4);
    Model_PreBendRelease = TypeButton(5);
    WarningText = QStringLiteral("The MIDI port of this track limits pitch variations to one tone: "
                                 "the curve will not be played as drawn.");
    // Runs after the default warning is set, so a found language section can replace it.
    ApplyLanguage();
}

void TFEffetBend::ApplyLanguage()
{
    ApplyCurveLanguage();
}
