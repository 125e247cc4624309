/*
 * Builds the fretboard tool window: a row of flat buttons above the board image, with popup menus
 * for display mode (mode 5 carries a submenu of scale labels), name display and neck style, plus
 * one button that flips the orientation and one that opens the scales tool. Each menu choice
 * writes Model and, when a Config exists, the matching setting, then SyncMenus checks the chosen
 * items and copies their captions onto the buttons. Rendering, clicks and hover pass straight to
 * Model through the TNoteBoardView overrides. InitFretBoard loads the settings into Model, clamped
 * to their ranges, and ResetFretBoardForTrack reloads the neck picture when the cursor track
 * changes.
 */
#include "tools/TFFretBoard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/cConfig.h"

namespace {

// Makes a borderless tool button that is raised only under the mouse, so the toolbar row reads as
// plain text until hovered.
QToolButton* FlatButton(QWidget* parent, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setText(text);
    return b;
}

// Adds a checkable menu entry with an object name. SyncMenus later drives its check mark, so only
// the chosen entry of each menu is shown checked.
QAction* Item(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(true);
    return a;
}

} // namespace

TFFretBoard::TFFretBoard(QWidget* parent)
    : TNoteBoardView(parent)
{
    setObjectName(QStringLiteral("FretBoardWindow"));
    setWindowTitle(QStringLiteral("Fretboard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    btDisplayMode_ = FlatButton(this, QStringLiteral("Show [Beat] + [Bar]"));
    btDisplayMode_->setObjectName(QStringLiteral("BT_DisplayMode"));
    btDisplayNom_ = FlatButton(this, QStringLiteral("Name for [Beat] + [...]"));
    btDisplayNom_->setObjectName(QStringLiteral("BT_DisplayNom"));
    btDisplayManche_ = FlatButton(this, QStringLiteral("Electric"));
    btDisplayManche_->setObjectName(QStringLiteral("BT_DisplayManche"));
    btDisplaySens_ = FlatButton(this, QStringLiteral("<--->"));
    btDisplaySens_->setObjectName(QStringLiteral("BT_DisplaySens"));
    btScales_ = FlatButton(this, QStringLiteral("Scales"));
    btScales_->setObjectName(QStringLiteral("BT_Scales"));
    // Only the three menu buttons get InstantPopup, so a click opens their menu at once.
    // btDisplaySens_ and btScales_ keep the default mode and emit clicked, which the lambdas
    // further down use.
    for (QToolButton* b : {btDisplayMode_, btDisplayNom_, btDisplayManche_})
        b->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(btDisplayMode_);
    row->addWidget(btDisplayNom_);
    row->addWidget(btDisplayManche_);
    row->addWidget(btDisplaySens_);
    row->addWidget(labSurvol_);
    row->addStretch(1);
    row->addWidget(btScales_);
    column->addLayout(row);

    menuMode_ = new QMenu(this);
    // Slot 0 of modeItems_ is never filled, so menu tags 1 to 5 index the array directly and match
    // Model.DisplayMode values.
    const char* modeCaptions[5] = {"Show [Beat]", "Show [Beat] + [Bar]", "Show [Beat] + [Diagram]",
                                   "Show [Beat] + [Next Beat]", "Show [Beat] + [Scale]"};
    for (int m = 1; m <= 4; ++m) {
        modeItems_[m] = Item(menuMode_, QStringLiteral("Mn_DisplayMode%1").arg(m), QString::fromLatin1(modeCaptions[m - 1]));
        connect(modeItems_[m], &QAction::triggered, this, [this, m] { ChooseDisplayMode(m); });
    }
    // Mode 5 is a submenu rather than a plain action. Its menuAction fills modeItems_[5] and is
    // made checkable so SyncMenus can mark it like the other four.
    mode5Menu_ = menuMode_->addMenu(QString::fromLatin1(modeCaptions[4]));
    modeItems_[5] = mode5Menu_->menuAction();
    modeItems_[5]->setObjectName(QStringLiteral("Mn_DisplayMode5"));
    modeItems_[5]->setCheckable(true);
    const char* scaleCaptions[3] = {"Show [Note Name]", "Show [Interval]", "Show [Degre]"};
    for (int m = 1; m <= 3; ++m) {
        scaleItems_[m] = Item(mode5Menu_, QStringLiteral("Mn_DisplayMode5_%1").arg(m), QString::fromLatin1(scaleCaptions[m - 1]));
        connect(scaleItems_[m], &QAction::triggered, this, [this, m] { ChooseScaleLabelMode(m); });
    }
    btDisplayMode_->setMenu(menuMode_);

    menuNom_ = new QMenu(this);
    const char* nomCaptions[3] = {"No Name", "Name for [Beat]", "Name for [Beat] + [...]"};
    // Name display uses 0-based values (0 to 2), unlike the 1-based modes and styles, so nomItems_
    // has no unused slot.
    for (int n = 0; n < 3; ++n) {
        nomItems_[n] = Item(menuNom_, QStringLiteral("Mn_DisplayNom%1").arg(n + 1), QString::fromLatin1(nomCaptions[n]));
        connect(nomItems_[n], &QAction::triggered, this, [this, n] { ChooseNameDisplay(n); });
    }
    btDisplayNom_->setMenu(menuNom_);

    menuManche_ = new QMenu(this);
    const char* mancheCaptions[4] = {"Electric", "Acoustic", "Classic", "Basic"};
    for (int s = 1; s <= 4; ++s) {
        mancheItems_[s] = Item(menuManche_, QStringLiteral("Mn_DisplayManche%1").arg(s), QString::fromLatin1(mancheCaptions[s - 1]));
        connect(mancheItems_[s], &QAction::triggered, this, [this, s] { ChooseStyle(s); });
    }
    btDisplayManche_->setMenu(menuManche_);

    connect(btDisplaySens_, &QToolButton::clicked, this, [this] { ToggleOrientation(); });
    connect(btScales_, &QToolButton::clicked, this, [this] {
        if (OpenScales)
            OpenScales();
    });

    column->addWidget(img_);
    // ApplyLanguage ends in SyncMenus, which puts the current choices' captions on the buttons.
    // Resize then fixes img_ to the model's geometry.
    ApplyLanguage();
    Resize();
}

QImage TFFretBoard::RenderBoard(const cPartition& song) const
{
    return Model.Render(song);
}

void TFFretBoard::ClickBoard(cPartition& song, int x, int y)
{
    Model.Click(song, x, y);
}

// moved is true when HoverString or HoverFret differs after HoverName from the values saved before
// it, so the caller learns whether the hovered position changed.
QString TFFretBoard::HoverBoard(const cPartition& song, int x, int y, bool& moved)
{
    const int s = Model.HoverString;
    const int f = Model.HoverFret;
    const QString name = Model.HoverName(song, x, y);
    moved = s != Model.HoverString || f != Model.HoverFret;
    return name;
}

void TFFretBoard::ApplyLanguage()
{
    LanguageSection s(QStringLiteral("DLG400_FRETBOARD_000"));
    // When the section is missing, the method returns before SyncMenus, and the English captions
    // set in the constructor stay.
    if (!s.found())
        return;
    btDisplayMode_->setToolTip(s.text(1));
    // Language lines map as follows: 1 mode tooltip, 2 to 6 modes, 7 to 9 scale labels, 10 name
    // tooltip, 11 to 13 names, 14 style tooltip, 15 to 18 styles, 19 and 20 tooltips, 21 scales
    // caption.
    for (int m = 1; m <= 5; ++m)
        modeItems_[m]->setText(s.text(1 + m));
    for (int m = 1; m <= 3; ++m)
        scaleItems_[m]->setText(s.text(6 + m));
    btDisplayNom_->setToolTip(s.text(10));
    for (int n = 0; n < 3; ++n)
        nomItems_[n]->setText(s.text(11 + n));
    btDisplayManche_->setToolTip(s.text(14));
    for (int m = 1; m <= 4; ++m)
        mancheItems_[m]->setText(s.text(14 + m));
    btDisplaySens_->setToolTip(s.text(19));
    btScales_->setToolTip(s.text(20));
    btScales_->setText(s.text(21));
    SyncMenus();
}

void TFFretBoard::SyncMenus()
{
    for (int m = 1; m <= 5; ++m)
        modeItems_[m]->setChecked(Model.DisplayMode == m);
    // Scale-label entries are checked only while mode 5 is active, so the submenu shows no choice
    // in the other modes.
    for (int m = 1; m <= 3; ++m)
        scaleItems_[m]->setChecked(Model.DisplayMode == 5 && Model.ScaleLabelMode == m);
    // The range guards keep an out-of-range model value from indexing past the arrays. In that
    // case the button simply keeps its previous text.
    if (Model.DisplayMode >= 1 && Model.DisplayMode <= 5)
        btDisplayMode_->setText(modeItems_[Model.DisplayMode]->text());
    for (int n = 0; n < 3; ++n)
        nomItems_[n]->setChecked(Model.NameDisplay == n);
    if (Model.NameDisplay >= 0 && Model.NameDisplay <= 2)
        btDisplayNom_->setText(nomItems_[Model.NameDisplay]->text());
    for (int s = 1; s <= 4; ++s)
        mancheItems_[s]->setChecked(Model.Style == s);
    if (Model.Style >= 1 && Model.Style <= 4)
        btDisplayManche_->setText(mancheItems_[Model.Style]->text());
}

void TFFretBoard::Resize()
{
    img_->setFixedSize(Model.Geometry.Width, Model.Geometry.Height);
    adjustSize();
}

void TFFretBoard::InitFretBoard()
{
    ApplyLanguage();
    if (Config) {
        // Any stored value other than 2 becomes orientation 1. The others are clamped: a stored
        // style of 7 becomes 4 and 0 becomes 1.
        Model.Orientation = Config->FretBoard_DisplaySens == 2 ? 2 : 1;
        Model.Style = std::clamp<int>(Config->FretBoard_DisplayManche, 1, 4);
        Model.DisplayMode = std::clamp<int>(Config->FretBoard_DisplayMode, 1, 5);
        Model.ScaleLabelMode = std::clamp<int>(Config->FretBoard_DisplayGammeMode, 1, 3);
        Model.NameDisplay = std::clamp<int>(Config->FretBoard_DisplayNom, 0, 2);
    }
    // With no song, the picture is loaded for a null track.
    Model.LoadPicture(Song() ? Song()->CursorTrack() : nullptr);
    Model.ClearMarks();
    labSurvol_->clear();
    SyncMenus();
    Resize();
}

void TFFretBoard::UpdateFretBoardBeat()
{
    if (Song())
        Model.UpdateBeat(*Song());
}

void TFFretBoard::RefreshFretBoard()
{
    RepaintBoard();
}

void TFFretBoard::ResetFretBoardForTrack()
{
    cPartition* song = Song();
    if (!song)
        return;
    Model.LoadPicture(song->CursorTrack());
    Resize();
    const cPiste* track = song->CursorTrack();
    // Percussion tracks have their marks cleared instead of computed from the beat.
    if (track && track->Percussion)
        Model.ClearMarks();
    else
        Model.UpdateBeat(*song);
}

void TFFretBoard::SetScaleNotes(std::vector<TNoteGamme> notes)
{
    Model.ScaleNotes = std::move(notes);
    RefreshFretBoard();
}

void TFFretBoard::ChooseDisplayMode(int mode)
{
    Model.DisplayMode = mode;
    if (Config)
        Config->FretBoard_DisplayMode = mode;
    SyncMenus();
    // The beat marks are recomputed with the new mode before the repaint, since the mode was set
    // just above.
    UpdateFretBoardBeat();
    RefreshFretBoard();
}

// Choosing a scale label always switches to mode 5. openScales is false when the scales dialog
// calls this itself, so it does not ask to open again.
void TFFretBoard::ChooseScaleLabelMode(int mode, bool openScales)
{
    Model.DisplayMode = 5;
    Model.ScaleLabelMode = mode;
    if (Config) {
        Config->FretBoard_DisplayMode = 5;
        Config->FretBoard_DisplayGammeMode = mode;
    }
    SyncMenus();
    RefreshFretBoard();
    if (openScales)
        OpenScalesIfNone(Model.ScaleNotes.empty());
}

void TFFretBoard::ChooseNameDisplay(int display)
{
    Model.NameDisplay = display;
    if (Config)
        Config->FretBoard_DisplayNom = display;
    SyncMenus();
    RefreshFretBoard();
}

void TFFretBoard::ChooseStyle(int style)
{
    Model.Style = style;
    if (Config)
        Config->FretBoard_DisplayManche = style;
    SyncMenus();
    // The neck style changes the loaded picture, and Resize follows because it sizes img_ from
    // Model.Geometry.
    Model.LoadPicture(Song() ? Song()->CursorTrack() : nullptr);
    Resize();
    RefreshFretBoard();
}

void TFFretBoard::ToggleOrientation()
{
    // Cycles between 1 and 2: 1 becomes 2 and 2 becomes 1. Any other value is incremented, so 0
    // becomes 1.
    Model.Orientation = Model.Orientation == 2 ? 1 : Model.Orientation + 1;
    if (Config)
        Config->FretBoard_DisplaySens = Model.Orientation;
    Model.LoadPicture(Song() ? Song()->CursorTrack() : nullptr);
    RefreshFretBoard();
}
