// Building the main window: its actions, menus, toolbars, central area and status bar.
#include "app/MainForm.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ActionCatalog.h"
#include "app/MainFormPanels.h"
#include "app/MenuLayout.h"
#include "app/ScreenCursors.h"
#include "app/TempoInput.h"
#include "app/TempoSpinEdit.h"
#include "app/ToolbarImages.h"
#include "platform/BuildVariant.h"
#include "midi/LB_MixTable.h"

namespace {

// The button starts checked and always draws ImgMarkerGoTo from image set 4, whatever imageSet_
// is.
QToolButton* KeepVisibleButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(true);
    button->setAutoRaise(true);
    button->setIcon(ToolbarImage(4, ImgMarkerGoTo));
    button->setToolTip(QStringLiteral("Keep the Current Bar Viewable when Playing"));
    button->setFixedSize(17, 17);
    return button;
}

} // namespace

void TMainForm::BuildActions()
{
    std::size_t count = 0;
    // BuildActions must run before the menus and toolbars are built, because FillMenu and
    // FillToolbar find actions through actions_.
    const ActionDef* defs = ActionCatalog(&count);
    for (std::size_t i = 0; i < count; ++i) {
        const ActionDef& def = defs[i];
        // Each action is owned by the window and added to it, so its WindowShortcut works whenever
        // the window is active. The tag, list and image index are kept as properties; the
        // help-language handlers read the tag.
        auto* action = new QAction(QString::fromUtf8(def.Caption), this);
        action->setObjectName(QString::fromLatin1(def.Name));
        action->setProperty("tag", def.Tag);
        action->setProperty("actionList", QString::fromLatin1(def.List));
        action->setProperty("imageIndex", def.Image);
        if (def.Shortcut) {
            // Shortcut strings are parsed in portable text form.
            action->setShortcut(QKeySequence(QString::fromLatin1(def.Shortcut), QKeySequence::PortableText));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setCheckable(def.Checkable);
        action->setChecked(def.Checked);
        action->setVisible(def.Visible);
        // A negative Image means no icon.
        if (def.Image >= 0)
            action->setIcon(ToolbarImage(imageSet_, def.Image));
        addAction(action);
        actions_.insert(action->objectName(), action);
    }
    // Menu items of the mixer's pop-up menus, whose captions the translation sets.
    for (const char* name : {"PopupMenu_Port_Titre", "MainChannelSelection1", "MainChannelSelection2",
                             "PortsConfiguration"}) {
        // These actions have no caption and are not added to the window. They exist only so
        // lookups by name find them.
        auto* item = new QAction(this);
        item->setObjectName(QString::fromLatin1(name));
        actions_.insert(item->objectName(), item);
    }
}

QMenu* TMainForm::MakeSubmenu(const QString& name, const QString& caption, QWidget* parent)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(name);
    // The menu action shares the menu's name, and an imageIndex of -1 marks it as having no image.
    // Only the first menu made under a given name is kept in submenus_.
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setProperty("imageIndex", -1);
    if (!submenus_.contains(name))
        submenus_.insert(name, menu);
    return menu;
}

// FillMenu reads a token list. "-" adds a separator. "[name|caption" opens a submenu, where the
// caption is everything after the first '|' and is empty without one. "]" closes the submenu.
// "@list" tags the current menu as a runtime list. Any other token is an action name, and unknown
// names are skipped. For example, {"A", "[Sub|Text", "B", "]", "-", "C"} gives A, a submenu Sub
// holding B, a separator, then C.
void TMainForm::FillMenu(QMenu* menu, const QStringList& tokens)
{
    // A stack of the menus being filled: "[" opens a submenu, "]" closes it.
    std::vector<QMenu*> stack{menu};
    for (const QString& token : tokens) {
        QMenu* current = stack.back();
        if (token == QLatin1String("-")) {
            current->addSeparator();
        } else if (token.startsWith(QLatin1Char('['))) {
            const QString name = token.mid(1).section(QLatin1Char('|'), 0, 0);
            const QString caption = token.section(QLatin1Char('|'), 1);
            QMenu* sub = MakeSubmenu(name, caption, current);
            current->addMenu(sub);
            stack.push_back(sub);
        } else if (token == QLatin1String("]")) {
            // The root menu is never popped, so an extra "]" is ignored.
            if (stack.size() > 1)
                stack.pop_back();
        } else if (token.startsWith(QLatin1Char('@'))) {
            current->setProperty("runtimeList", token.mid(1));
        } else if (QAction* action = actions_.value(token)) {
            current->addAction(action);
        }
    }
}

void TMainForm::FillToolbar(QToolBar* bar, const QStringList& tokens)
{
    // dropDown is the menu of the most recent '{' button, or null when items go straight onto the
    // bar.
    QMenu* dropDown = nullptr;
    std::vector<QMenu*> nested;
    for (const QString& token : tokens) {
        // Items go into the innermost open submenu, then into the drop-down, and onto the bar
        // itself when neither is open.
        QMenu* current = !nested.empty() ? nested.back() : dropDown;
        if (token == QLatin1String("-")) {
            if (current)
                current->addSeparator();
            else
                bar->addSeparator();
        } else if (token.startsWith(QLatin1Char('{'))) {
            const QString name = token.mid(1).section(QLatin1Char('|'), 0, 0);
            const QString actionName = token.section(QLatin1Char('|'), 1);
            auto* button = new QToolButton(bar);
            button->setObjectName(name);
            button->setProperty("imageIndex", -1);
            dropDown = new QMenu(button);
            dropDown->setObjectName(name + QStringLiteral("_Menu"));
            button->setMenu(dropDown);
            if (QAction* action = actions_.value(actionName)) {
                // With an action, the button runs it and only its arrow opens the menu. Without
                // one, the whole button opens the menu.
                button->setDefaultAction(action);
                button->setPopupMode(QToolButton::MenuButtonPopup);
            } else {
                // A drop-down without an action of its own shows its own picture.
                const int image = name == QLatin1String("TBSI_BTNoteDuration") ? int(ImgQuarter) : int(ImgMarkerGoTo);
                button->setPopupMode(QToolButton::InstantPopup);
                button->setProperty("imageIndex", image);
                button->setIcon(ToolbarImage(imageSet_, image));
            }
            // addWidget returns the toolbar action, which is tagged with the button's name as its
            // "customItem".
            bar->addWidget(button)->setProperty("customItem", name);
            buttons_.insert(name, button);
        } else if (token == QLatin1String("}")) {
            // "}" ends the drop-down and discards any nesting, including submenus never closed
            // with "]".
            dropDown = nullptr;
            nested.clear();
        } else if (token.startsWith(QLatin1Char('['))) {
            // Outside a drop-down, "[" is ignored, and a following "]" then finds nothing to pop.
            if (!current)
                continue;
            const QString name = token.mid(1).section(QLatin1Char('|'), 0, 0);
            QMenu* sub = MakeSubmenu(name, token.section(QLatin1Char('|'), 1), current);
            current->addMenu(sub);
            nested.push_back(sub);
        } else if (token == QLatin1String("]")) {
            if (!nested.empty())
                nested.pop_back();
        } else if (token.startsWith(QLatin1Char('@'))) {
            if (current)
                current->setProperty("runtimeList", token.mid(1));
        } else if (OlderBuild() && token.startsWith(QLatin1String("#TBI_BTTempo|"))) {
            // The older build types the tempo into the toolbar instead of opening a dialog.
            auto* caption = new QLabel(QStringLiteral("Tempo "), bar);
            caption->setObjectName(QStringLiteral("dxTempoEdit_Caption"));
            // The caption and the box are one item of the toolbar's customising.
            bar->addWidget(caption)->setProperty("customItem", QStringLiteral("dxTempoEdit"));
            // Values range from 0 to 9999 with two decimals. With keyboard tracking off,
            // ToolbarTempoEntered runs only on editingFinished, meaning Enter or loss of focus,
            // and not on every keystroke.
            dxTempoEdit_ = new TTempoSpinEdit(bar);
            dxTempoEdit_->setObjectName(QStringLiteral("dxTempoEdit"));
            dxTempoEdit_->setDecimals(2);
            dxTempoEdit_->setRange(0, 9999);
            dxTempoEdit_->setSingleStep(1);
            dxTempoEdit_->setValue(TempoInput::ToolbarInitialTempo);
            dxTempoEdit_->setKeyboardTracking(false);
            connect(dxTempoEdit_, &QDoubleSpinBox::editingFinished, this, [this] { ToolbarTempoEntered(); });
            bar->addWidget(dxTempoEdit_)->setProperty("customItem", QStringLiteral("dxTempoEdit"));
        } else if (token.startsWith(QLatin1Char('#'))) {
            const QString name = token.mid(1).section(QLatin1Char('|'), 0, 0);
            auto* button = new QToolButton(bar);
            button->setObjectName(name);
            if (QAction* action = actions_.value(token.section(QLatin1Char('|'), 1)))
                button->setDefaultAction(action);
            if (name == QLatin1String("TBI_BTTempo"))
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            bar->addWidget(button)->setProperty("customItem", name);
            buttons_.insert(name, button);
        } else if (QAction* action = actions_.value(token)) {
            if (current)
                current->addAction(action);
            else
                bar->addAction(action);
        }
    }
}

void TMainForm::BuildMenus()
{
    menuBar_ = new QMenuBar;
    menuBar_->setObjectName(QStringLiteral("TBMainMenuBar"));
    // The menu bar is not native, so BuildToolbars can place it inside the TBToolbar_MainMenu
    // toolbar. That makes BuildMenus a step that must come before BuildToolbars.
    menuBar_->setNativeMenuBar(false);
    for (const MenuDef& def : MainMenuLayout()) {
        QMenu* menu = MakeSubmenu(QString::fromLatin1(def.Name), QString::fromUtf8(def.Caption), menuBar_);
        menuBar_->addMenu(menu);
        FillMenu(menu, def.Tokens);
    }
}

void TMainForm::BuildToolbars()
{
    for (const ToolbarDef& def : ToolbarLayouts()) {
        const QString name = QString::fromLatin1(def.Name);
        auto* bar = new QToolBar(QString::fromUtf8(def.Caption), this);
        bar->setObjectName(name);
        // Every toolbar starts in the top area with 16×16 icons. Play, fretboard and keyboard may
        // dock only at the top or bottom.
        bar->setIconSize(QSize(16, 16));
        bar->setFloatable(true);
        if (name == QLatin1String("TBToolbar_MainMenu")) {
            bar->addWidget(menuBar_);
            bar->setMovable(true);
        } else {
            FillToolbar(bar, def.Tokens);
        }
        if (name == QLatin1String("TBToolbar_Play") || name == QLatin1String("TBToolbar_Fretboard")
            || name == QLatin1String("TBToolbar_Keyboard"))
            bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        toolbars_.insert(name, bar);
        // Visibility changes are forwarded with the bar they came from.
        connect(bar, &QToolBar::visibilityChanged, this, [this, bar](bool visible) {
            ToolbarVisibilityChanged(bar, visible);
        });
    }
}

void TMainForm::BuildCentralArea()
{
    auto* fenetre = new QWidget(this);
    fenetre->setObjectName(QStringLiteral("RzPanel_Fenetre"));
    auto* fenetreLayout = new QVBoxLayout(fenetre);
    fenetreLayout->setContentsMargins(0, 0, 0, 0);

    // The vertical splitter holds the score dock on top and the mixer-and-grid area below. Its
    // children cannot be collapsed to zero.
    splitterH_ = new QSplitter(Qt::Vertical, fenetre);
    splitterH_->setObjectName(QStringLiteral("RzSplitter_H"));
    splitterH_->setChildrenCollapsible(false);
    splitterH_->setHandleWidth(8);
    fenetreLayout->addWidget(splitterH_);

    // The score with the middle dock below it.
    inner_ = new QMainWindow(splitterH_);
    inner_->setObjectName(QStringLiteral("RzPanel_PartitionDock"));
    inner_->setWindowFlags(Qt::Widget);
    auto* partition = new QWidget(inner_);
    partition->setObjectName(QStringLiteral("RzPanel_Partition"));
    auto* grid = new QGridLayout(partition);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    paintBoxPartition_ = new TPaintBox(QStringLiteral("PaintBox_Partition"), partition);
    paintBoxPartition_->setMinimumSize(100, 60);
    paintBoxPartition_->setCursor(ScreenCursor(1));
    scrollScoreV_ = new QScrollBar(Qt::Vertical, partition);
    scrollScoreV_->setObjectName(QStringLiteral("ScrollBar_TablatureV"));
    // The vertical bar moves 120 per page and the horizontal bar 25 per step. The horizontal bar
    // starts disabled.
    scrollScoreV_->setPageStep(120);
    scrollScoreH_ = new QScrollBar(Qt::Horizontal, partition);
    scrollScoreH_->setObjectName(QStringLiteral("ScrollBar_TablatureH"));
    scrollScoreH_->setSingleStep(25);
    scrollScoreH_->setEnabled(false);
    keepVisibleScore_ = KeepVisibleButton(QStringLiteral("SpeedButton_GarderLaMesureEnCoursVisiblePA"), partition);
    // The score grid puts the paint box at row 0, column 0, with the vertical bar to its right,
    // the horizontal bar below, and the keep-visible button in the corner.
    grid->addWidget(paintBoxPartition_, 0, 0);
    grid->addWidget(scrollScoreV_, 0, 1);
    grid->addWidget(scrollScoreH_, 1, 0);
    grid->addWidget(keepVisibleScore_, 1, 1);
    auto* holder = new TFocusHolder(partition);
    // The focus holder sits at x = -500, outside the visible area, so it can take keyboard focus
    // without being seen. The mouse handlers give it focus on every press.
    holder->move(-500, 0);
    focusHolder_ = holder;
    inner_->setCentralWidget(partition);
    splitterH_->addWidget(inner_);

    // The bottom area: the mixer and the overview grid.
    bottomArea_ = new QWidget(splitterH_);
    bottomArea_->setObjectName(QStringLiteral("RzSizePanel_H"));
    auto* bottomLayout = new QHBoxLayout(bottomArea_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    splitterV_ = new QSplitter(Qt::Horizontal, bottomArea_);
    splitterV_->setObjectName(QStringLiteral("RzPanel_FenetreBas"));
    splitterV_->setChildrenCollapsible(false);
    splitterV_->setHandleWidth(7);
    bottomLayout->addWidget(splitterV_);

    mixerSide_ = new QWidget(splitterV_);
    mixerSide_->setObjectName(QStringLiteral("RzSizePanel_V"));
    auto* mixerLayout = new QVBoxLayout(mixerSide_);
    mixerLayout->setContentsMargins(0, 0, 0, 0);
    mixerLayout->setSpacing(0);
    tableMixage_ = new TLB_MixTable(mixerSide_);
    tableMixage_->setObjectName(QStringLiteral("TableMixage"));
    mixerLayout->addWidget(tableMixage_, 1);
    scrollMixerH_ = new QScrollBar(Qt::Horizontal, mixerSide_);
    scrollMixerH_->setObjectName(QStringLiteral("ScrollBarH_Orchestre_Gauche"));
    // The mixer's horizontal bar spans 0 to 10 in single pages, and the grid's horizontal bar
    // spans 0 to 200.
    scrollMixerH_->setRange(0, 10);
    scrollMixerH_->setPageStep(1);
    mixerLayout->addWidget(scrollMixerH_);
    splitterV_->addWidget(mixerSide_);

    auto* right = new QWidget(splitterV_);
    right->setObjectName(QStringLiteral("RzPanel_Orchestre_Droite"));
    auto* rightLayout = new QGridLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    paintBoxHeader_ = new TPaintBox(QStringLiteral("PaintBox_Orchestre_Droite_Entete"), right);
    paintBoxHeader_->setFixedHeight(30);
    paintBoxGrid_ = new TPaintBox(QStringLiteral("PaintBox_Orchestre_Droite"), right);
    paintBoxGrid_->setMinimumSize(60, 20);
    scrollGridV_ = new QScrollBar(Qt::Vertical, right);
    scrollGridV_->setObjectName(QStringLiteral("ScrollBarV_Orchestre_Droite"));
    scrollGridH_ = new QScrollBar(Qt::Horizontal, right);
    scrollGridH_->setObjectName(QStringLiteral("ScrollBarH_Orchestre_Droite"));
    scrollGridH_->setRange(0, 200);
    keepVisibleGrid_ = KeepVisibleButton(QStringLiteral("SpeedButton_GarderLaMesureEnCoursVisibleVG"), right);
    rightLayout->addWidget(paintBoxHeader_, 0, 0);
    rightLayout->addWidget(keepVisibleGrid_, 0, 1);
    rightLayout->addWidget(paintBoxGrid_, 1, 0);
    rightLayout->addWidget(scrollGridV_, 1, 1);
    rightLayout->addWidget(scrollGridH_, 2, 0);
    splitterV_->addWidget(right);
    // On resizing, the grid side takes the extra width and the mixer keeps its own. In the
    // vertical splitter below, the score takes the extra height and the bottom area keeps its
    // size.
    splitterV_->setStretchFactor(0, 0);
    splitterV_->setStretchFactor(1, 1);

    splitterH_->addWidget(bottomArea_);
    splitterH_->setStretchFactor(0, 1);
    splitterH_->setStretchFactor(1, 0);
    setCentralWidget(fenetre);

    // Both area objects hold the widgets by reference, so they are made only after every widget
    // exists. The score area receives a callback that sets the bottom area's height.
    scoreArea_ = std::make_unique<TScoreArea>(*paintBoxPartition_, *scrollScoreV_, *scrollScoreH_, *keepVisibleScore_,
                                              [this](int height) { SetBottomAreaHeight(height); });
    gridArea_ = std::make_unique<TGridArea>(*paintBoxGrid_, *paintBoxHeader_, *scrollGridV_, *scrollGridH_,
                                            *keepVisibleGrid_);
}

void TMainForm::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar1"));
    // Clickable panes are created as TClickLabel with screen cursor 1. Every pane is registered in
    // statusPanes_ under its object name and added left to right with the given stretch.
    auto pane = [this, bar](const char* name, int minimum, bool clickable, int stretch) -> QLabel* {
        QLabel* label = clickable ? new TClickLabel(bar) : new QLabel(bar);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(minimum);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (clickable)
            label->setCursor(ScreenCursor(1));
        statusPanes_.insert(label->objectName(), label);
        bar->addWidget(label, stretch);
        return label;
    };
    pane("Status_Pos", 80, false, 0);
    pane("Status_Time", 110, false, 0);

    // The bar pane combines a 16×16 glyph and a text label. Only the text label is registered,
    // under "Status_BarIs".
    auto* barIs = new QWidget(bar);
    barIs->setObjectName(QStringLiteral("Status_BarIs_Pane"));
    auto* barIsLayout = new QHBoxLayout(barIs);
    barIsLayout->setContentsMargins(2, 0, 2, 0);
    statusGlyphLabel_ = new QLabel(barIs);
    statusGlyphLabel_->setObjectName(QStringLiteral("Status_BarIs_Glyph"));
    statusGlyphLabel_->setFixedSize(16, 16);
    auto* barIsText = new QLabel(barIs);
    barIsText->setObjectName(QStringLiteral("Status_BarIs"));
    barIsText->setMinimumWidth(100);
    barIsLayout->addWidget(statusGlyphLabel_);
    barIsLayout->addWidget(barIsText);
    statusPanes_.insert(barIsText->objectName(), barIsText);
    bar->addWidget(barIs);

    pane("Status_Track", 120, true, 0);
    // The title pane alone has a stretch of 1, so it takes the status bar's remaining width.
    pane("Status_Title", 150, true, 1);
    for (auto* label : {statusPanes_.value(QStringLiteral("Status_Track")), statusPanes_.value(QStringLiteral("Status_Title"))})
        label->setText(QStringLiteral(" "));
}
