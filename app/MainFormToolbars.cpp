// The main window's toolbars: showing and hiding, the docks, the default arrangement, the two
// picture sets, and the layout kept in the settings file (in the older build in its own file,
// with the buttons the user hid through the customizing dialog), and the older build's two looks.
#include "app/MainForm.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>
#include <map>

#include "app/MenuLayout.h"
#include "app/ProgramBlock.h"
#include "app/TFCustomizeToolbars.h"
#include "app/ToolbarImages.h"
#include "platform/AppDir.h"
#include "platform/BuildVariant.h"
#include "platform/IniFile.h"
#include "settings/AppMessageBox.h"
#include "settings/StartupRoutines.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

struct DockSpec {
    const char* name;
    Qt::ToolBarArea area;
    bool middle;
};

constexpr DockSpec kDocks[] = {{"TBDock_Top", Qt::TopToolBarArea, false},
                               {"TBDock_Left", Qt::LeftToolBarArea, false},
                               {"TBDock_Right", Qt::RightToolBarArea, false},
                               {"TBDock_Bottom", Qt::BottomToolBarArea, false},
                               {"TBDock_Middle", Qt::BottomToolBarArea, true}};

const DockSpec* FindDock(const QString& name)
{
    for (const DockSpec& d : kDocks)
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// The eleven toolbars that Show All and Hide All reach, by the Tag of their action (1..11).
QStringList ElevenToolbars()
{
    QStringList names;
    for (const ToolbarDef& def : ToolbarLayouts())
        if (def.Tag >= 1 && def.Tag <= 11)
            names << QString::fromLatin1(def.Name);
    return names;
}

// The name under which a toolbar item is customised: the name of the button or box it shows, or
// its action's name; empty for separators and for items that cannot be hidden (the views of
// the board toolbars, the menu bar).
QString EntryName(const QAction* entry)
{
    if (entry->isSeparator())
        return QString();
    const QVariant tagged = entry->property("customItem");
    if (tagged.isValid())
        return tagged.toString();
    if (qobject_cast<const QWidgetAction*>(entry))
        return QString();
    return entry->objectName();
}

QString EntryCaption(QToolBar* bar, QAction* entry, const QString& name)
{
    if (!qobject_cast<QWidgetAction*>(entry))
        return entry->text();
    if (const auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(entry))) {
        if (button->defaultAction())
            return button->defaultAction()->text();
        if (!button->toolTip().isEmpty())
            return button->toolTip();
    }
    if (name == QLatin1String("dxTempoEdit"))
        return QStringLiteral("Tempo");
    return name;
}

} // namespace

bool TMainForm::ToolbarShown(const QString& name) const
{
    const QToolBar* bar = toolbars_.value(name);
    return bar && !bar->isHidden();
}

void TMainForm::SetToolbarShown(const QString& name, bool shown)
{
    QToolBar* bar = toolbars_.value(name);
    if (!bar)
        return;
    bar->setVisible(shown);
    if (QWidget* host = floatingHosts_.value(name)) {
        if (bar->parentWidget() == host)
            host->setVisible(shown && isVisible());
    }
}

QString TMainForm::ToolbarDock(const QString& name) const
{
    QToolBar* bar = toolbars_.value(name);
    if (!bar)
        return QString();
    if (bar->isFloating() || (floatingHosts_.contains(name) && bar->parentWidget() == floatingHosts_.value(name)))
        return QString::fromLatin1(FloatingDock);
    if (bar->parentWidget() == inner_)
        return QStringLiteral("TBDock_Middle");
    if (bar->parentWidget() == this) {
        switch (toolBarArea(bar)) {
        case Qt::TopToolBarArea: return QStringLiteral("TBDock_Top");
        case Qt::LeftToolBarArea: return QStringLiteral("TBDock_Left");
        case Qt::RightToolBarArea: return QStringLiteral("TBDock_Right");
        case Qt::BottomToolBarArea: return QStringLiteral("TBDock_Bottom");
        default: break;
        }
    }
    return QString();
}

std::vector<TToolbarPlace> TMainForm::CurrentToolbarPlaces() const
{
    // Before the window has been shown its toolbars have no geometry yet: they are where they
    // were last placed.
    if (!isVisible()) {
        std::vector<TToolbarPlace> places = lastPlaces_;
        for (TToolbarPlace& place : places)
            place.Visible = ToolbarShown(place.Name);
        return places;
    }

    std::map<QString, TToolbarPlace> remembered;
    for (const TToolbarPlace& p : lastPlaces_)
        remembered[p.Name] = p;

    std::vector<TToolbarPlace> places;
    // Shown toolbars of each dock: rows from their positions across the dock.
    for (const DockSpec& dock : kDocks) {
        const bool vertical = dock.area == Qt::LeftToolBarArea || dock.area == Qt::RightToolBarArea;
        std::vector<QToolBar*> members;
        for (QToolBar* bar : toolbars_)
            if (!bar->isHidden() && ToolbarDock(bar->objectName()) == QLatin1String(dock.name))
                members.push_back(bar);
        std::vector<int> lines;
        for (QToolBar* bar : members)
            lines.push_back(vertical ? bar->x() : bar->y());
        std::sort(lines.begin(), lines.end());
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        for (QToolBar* bar : members) {
            TToolbarPlace place;
            place.Name = bar->objectName();
            place.Visible = true;
            place.DockedTo = QString::fromLatin1(dock.name);
            place.LastDock = place.DockedTo;
            const int line = vertical ? bar->x() : bar->y();
            const int row = int(std::lower_bound(lines.begin(), lines.end(), line) - lines.begin());
            // The bottom and right docks count their rows from the score outwards.
            place.DockRow = (dock.area == Qt::BottomToolBarArea || dock.area == Qt::RightToolBarArea)
                                ? int(lines.size()) - 1 - row
                                : row;
            place.DockPos = vertical ? bar->y() : bar->x();
            if (const auto it = remembered.find(place.Name); it != remembered.end()) {
                place.FloatLeft = it->second.FloatLeft;
                place.FloatTop = it->second.FloatTop;
            }
            places.push_back(place);
        }
    }
    // Floating toolbars, and hidden ones at the place they were last given.
    for (QToolBar* bar : toolbars_) {
        const QString name = bar->objectName();
        const QString dock = ToolbarDock(name);
        const bool floating = dock == QLatin1String(FloatingDock);
        if (!bar->isHidden() && !floating && !dock.isEmpty())
            continue;
        TToolbarPlace place;
        if (const auto it = remembered.find(name); it != remembered.end())
            place = it->second;
        place.Name = name;
        place.Visible = !bar->isHidden();
        if (floating) {
            const QWidget* window = bar->isFloating() ? static_cast<const QWidget*>(bar) : floatingHosts_.value(name);
            if (!place.DockedTo.isEmpty() && place.DockedTo != QLatin1String(FloatingDock))
                place.LastDock = place.DockedTo;
            place.DockedTo = QString::fromLatin1(FloatingDock);
            if (window) {
                place.FloatLeft = window->x();
                place.FloatTop = window->y();
            }
        } else if (!dock.isEmpty() && place.DockedTo != dock) {
            place.DockedTo = dock;
            place.LastDock = dock;
        }
        places.push_back(place);
    }
    return places;
}

void TMainForm::ApplyToolbarPlaces(const std::vector<TToolbarPlace>& given)
{
    // Every toolbar gets a record: the given one, else the one it has now.
    std::vector<TToolbarPlace> all = CurrentToolbarPlaces();
    for (const TToolbarPlace& place : given) {
        auto it = std::find_if(all.begin(), all.end(), [&](const TToolbarPlace& p) { return p.Name == place.Name; });
        if (it != all.end())
            *it = place;
        else
            all.push_back(place);
    }

    for (QToolBar* bar : toolbars_) {
        const QString name = bar->objectName();
        auto it = std::find_if(all.begin(), all.end(), [&](const TToolbarPlace& p) { return p.Name == name; });
        if (it == all.end())
            continue;
        // Taken out of wherever it is; removing it hides it, so its record says what it shows.
        if (bar->parentWidget() == this)
            removeToolBar(bar);
        else if (bar->parentWidget() == inner_)
            inner_->removeToolBar(bar);
        else if (QWidget* host = floatingHosts_.value(name); host && bar->parentWidget() == host)
            host->hide();
    }

    for (const DockSpec& dock : kDocks) {
        QMainWindow* host = dock.middle ? inner_ : static_cast<QMainWindow*>(this);
        const std::vector<QStringList> rows = ArrangeDock(all, QString::fromLatin1(dock.name));
        for (size_t r = 0; r < rows.size(); ++r) {
            if (r > 0)
                host->addToolBarBreak(dock.area);
            for (const QString& name : rows[r]) {
                QToolBar* bar = toolbars_.value(name);
                if (!bar)
                    continue;
                host->addToolBar(dock.area, bar);
            }
        }
    }

    for (const TToolbarPlace& place : all) {
        QToolBar* bar = toolbars_.value(place.Name);
        if (!bar)
            continue;
        if (place.DockedTo == QLatin1String(FloatingDock)) {
            QWidget* host = floatingHosts_.value(place.Name);
            if (!host) {
                host = new QWidget(this, Qt::Tool);
                host->setObjectName(place.Name + QStringLiteral("_Floating"));
                auto* layout = new QVBoxLayout(host);
                layout->setContentsMargins(0, 0, 0, 0);
                floatingHosts_.insert(place.Name, host);
            }
            host->setWindowTitle(bar->windowTitle());
            host->layout()->addWidget(bar);
            bar->setOrientation(Qt::Horizontal);
            host->move(place.FloatLeft, place.FloatTop);
            bar->setVisible(place.Visible);
            host->adjustSize();
            host->setVisible(place.Visible && isVisible());
        } else if (FindDock(place.DockedTo)) {
            bar->setVisible(place.Visible);
        } else {
            bar->setVisible(false);
        }
    }
    lastPlaces_ = all;
}

QString TMainForm::ToolbarLayoutFile() const
{
    if (!OlderBuild())
        return SettingsFileName();
    return toolbarLayoutReset_ ? QString() : AppDir + QStringLiteral("data") + QStringLiteral("/Toolbars.dat");
}

void TMainForm::ResetToolbarLayout()
{
    // Only the older build keeps its layout in a file of its own; the later build's layout is
    // part of the settings file, which this must never delete.
    if (!OlderBuild())
        return;
    // The next start, finding no layout file, keeps the default layout; this run's close does
    // not write it back.
    QFile::remove(ToolbarLayoutFile());
    toolbarLayoutReset_ = true;
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Information")), TranslateKey(QStringLiteral("Gene-ResetToolBars")),
                  MI_Information, MB_OK, MD_OK);
}

void TMainForm::LoadToolbarPositions()
{
    const IniFile ini(ToolbarLayoutFile());
    std::vector<TToolbarPlace> places;
    for (QToolBar* bar : toolbars_) {
        TToolbarPlace place;
        // A damaged record cannot hide a toolbar by a dock name of nothing, nor send it off
        // the screen.
        if (ReadToolbarPlace(ini, bar->objectName(), place))
            places.push_back(BoundedToolbarPlace(place, ToolbarDock(bar->objectName())));
    }
    if (!places.empty())
        ApplyToolbarPlaces(places);
    if (OlderBuild()) {
        ToolbarCustomization().ReadHiddenItems(ini);
        for (const TCustomToolbar& bar : customization_->Toolbars())
            ApplyToolbarCustomization(bar.Name);
    }
}

void TMainForm::SaveToolbarPositions()
{
    if (ToolbarLayoutFile().isEmpty())
        return;
    IniFile ini(ToolbarLayoutFile());
    ini.BeginUpdate();
    const std::vector<TToolbarPlace> places = CurrentToolbarPlaces();
    for (const TToolbarPlace& place : places)
        WriteToolbarPlace(ini, place);
    if (OlderBuild())
        ToolbarCustomization().WriteHiddenItems(ini);
    if (!ini.EndUpdate())
        ReportSettingsWriteError(ini.LastError());
    lastPlaces_ = places;
}

void TMainForm::ShowAllToolbars(bool shown)
{
    for (const QString& name : ElevenToolbars())
        SetToolbarShown(name, shown);
    SyncToolbarChecks();
}

void TMainForm::DefaultToolbarPositions()
{
    ShowAllToolbars(true);
    std::vector<TToolbarPlace> places = DefaultToolbarArrangement();
    for (TToolbarPlace& place : places)
        if (place.Name == QLatin1String("TBToolbar_Fretboard") || place.Name == QLatin1String("TBToolbar_Keyboard"))
            place.Visible = ToolbarShown(place.Name);
    ApplyToolbarPlaces(places);
    SyncToolbarChecks();
}

void TMainForm::SetToolbarImageSet(int set)
{
    const int wanted = set == 3 ? 3 : 4;
    if (wanted == imageSet_)
        return;
    imageSet_ = wanted;
    for (QAction* action : std::as_const(actions_)) {
        const int index = action->property("imageIndex").toInt();
        if (index >= 0)
            action->setIcon(ToolbarImage(imageSet_, index));
    }
    for (auto it = submenus_.cbegin(); it != submenus_.cend(); ++it) {
        const int index = it.value()->menuAction()->property("imageIndex").toInt();
        if (index >= 0 && it.key() != QLatin1String("TBSI_HelpLanguage") && it.key() != QLatin1String("TBSI_Language"))
            it.value()->menuAction()->setIcon(ToolbarImage(imageSet_, index));
    }
    for (QToolButton* button : std::as_const(buttons_)) {
        const int index = button->property("imageIndex").toInt();
        if (!button->defaultAction() && index >= 0)
            button->setIcon(ToolbarImage(imageSet_, index));
    }
}

void TMainForm::SyncToolbarChecks()
{
    ::SyncToolbarChecks();
    // The customizing records, and an open customizing dialog once the change that caused this
    // is over, follow the toolbars.
    if (customization_)
        for (const TCustomToolbar& bar : customization_->Toolbars())
            customization_->SetToolbarShown(bar.Name, ToolbarShown(bar.Name));
    if (customizeDialog_)
        QMetaObject::invokeMethod(customizeDialog_, &TFCustomizeToolbars::RefreshToolbarChecks, Qt::QueuedConnection);
}

void TMainForm::ToolbarActionToggled(QAction* action)
{
    const int tag = action->property("tag").toInt();
    for (const ToolbarDef& def : ToolbarLayouts()) {
        if (def.Tag == tag && tag >= 1 && tag <= 11) {
            const QString name = QString::fromLatin1(def.Name);
            SetToolbarShown(name, !ToolbarShown(name));
            break;
        }
    }
    SyncToolbarChecks();
}

void TMainForm::ToolbarVisibilityChanged(QToolBar* bar, bool visible)
{
    if (closing_)
        return;
    SyncToolbarChecks();
    if (visible && !StartingUp)
        BoardToolbarShown(bar);
}

// --- the older build's toolbar customising and look ---

TToolbarCustomization& TMainForm::ToolbarCustomization()
{
    // The dialog works on the records while it is open.
    if (customizeDialog_ && customization_)
        return *customization_;
    // Every toolbar's items as they were built: hidden buttons leave the toolbar, and come back
    // at their place among these.
    if (toolbarEntries_.isEmpty())
        for (QToolBar* bar : std::as_const(toolbars_))
            toolbarEntries_.insert(bar->objectName(), bar->actions());

    auto fresh = std::make_unique<TToolbarCustomization>();
    for (const ToolbarDef& def : ToolbarLayouts()) {
        const QString name = QString::fromLatin1(def.Name);
        QToolBar* bar = toolbars_.value(name);
        if (!bar || name == QLatin1String("TBToolbar_MainMenu"))
            continue;
        QStringList items;
        QStringList captions;
        for (QAction* entry : toolbarEntries_.value(name)) {
            const QString item = EntryName(entry);
            if (item.isEmpty() || items.contains(item))
                continue;
            items << item;
            captions << EntryCaption(bar, entry, item);
        }
        fresh->AddToolbar(name, bar->windowTitle(), ToolbarShown(name), items, captions);
        if (const TCustomToolbar* old = customization_ ? customization_->Find(name) : nullptr)
            for (const QString& hidden : old->Hidden)
                fresh->SetItemShown(name, hidden, false);
    }
    customization_ = std::move(fresh);
    return *customization_;
}

void TMainForm::ApplyToolbarCustomization(const QString& toolbar)
{
    QToolBar* bar = toolbars_.value(toolbar);
    if (!bar || !customization_)
        return;
    const QList<QAction*> entries = toolbarEntries_.value(toolbar);
    // From the last item back, so that an item coming back finds the items after it in place.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        QAction* entry = entries[i];
        const QString item = EntryName(entry);
        if (item.isEmpty())
            continue;
        const bool shown = customization_->ItemShown(toolbar, item);
        if (qobject_cast<QWidgetAction*>(entry)) {
            entry->setVisible(shown);
            continue;
        }
        // An action's own visibility is shared with the menus: the toolbar lets go of it instead.
        const QList<QAction*> now = bar->actions();
        if (!shown && now.contains(entry)) {
            bar->removeAction(entry);
        } else if (shown && !now.contains(entry)) {
            QAction* before = nullptr;
            for (qsizetype j = i + 1; j < entries.size() && !before; ++j)
                if (now.contains(entries[j]))
                    before = entries[j];
            bar->insertAction(before, entry);
        }
    }
}

TFCustomizeToolbars* TMainForm::CustomizeDialog() const
{
    return customizeDialog_;
}

void TMainForm::CustomizeToolbars()
{
    if (customizeDialog_) {
        customizeDialog_->raise();
        customizeDialog_->activateWindow();
        return;
    }
    TToolbarCustomization& records = ToolbarCustomization();
    auto* dialog = new TFCustomizeToolbars(records, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->OnToolbarShown = [this](const QString& toolbar, bool shown) {
        SetToolbarShown(toolbar, shown);
        SyncToolbarChecks();
    };
    dialog->OnButtonsChanged = [this](const QString& toolbar) { ApplyToolbarCustomization(toolbar); };
    customizeDialog_ = dialog;
    dialog->show();
}

void TMainForm::SetToolbarStyle(int style)
{
    toolbarStyle_ = style == 2 ? 2 : 1;
    const QString sheet = ToolbarStyleSheet(toolbarStyle_);
    for (QToolBar* bar : std::as_const(toolbars_))
        bar->setStyleSheet(sheet);
}

void TMainForm::XPStyleClicked(bool down)
{
    if (Config)
        Config->XPStyle = down;
    SetToolbarStyle(ToolbarStyleFor(down));
}
