/*
 * Keeps the catalogue of toolbars the user can customise and carries it to and from the layout
 * file. AddToolbar adds one entry per toolbar name. SetItemShown and ReadHiddenItems rebuild a
 * toolbar's Hidden list in Items order from the names they are given, dropping names the toolbar
 * lacks. WriteHiddenItems stores each list as one comma-separated key per toolbar.
 * BoundedToolbarPlace clamps a place read from the file, and the two style functions map the XP
 * button state to a style and a style to its sheet.
 */
#include "app/ToolbarCustomization.h"

#include <algorithm>
#include <iterator>

#include "platform/IniFile.h"

void TToolbarCustomization::AddToolbar(const QString& name, const QString& caption, bool shown,
                                       const QStringList& items, const QStringList& captions)
{
    // Empty names and names already in the catalogue are ignored, so the first toolbar added under
    // a name wins.
    if (name.isEmpty() || Find(name))
        return;
    TCustomToolbar bar;
    bar.Name = name;
    bar.Caption = caption;
    bar.Shown = shown;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items[i];
        if (item.isEmpty() || bar.Items.contains(item))
            continue;
        bar.Items << item;
        // Captions are matched by the item's position in the input, not in Items: items {A, "", A,
        // B} with captions {a, x, y, ""} give Items {A, B} and Captions {a, B}.
        const QString text = i < captions.size() ? captions[i] : QString();
        bar.Captions << (text.isEmpty() ? item : text);
    }
    toolbars_.push_back(bar);
}

const TCustomToolbar* TToolbarCustomization::Find(const QString& toolbar) const
{
    const auto it = std::find_if(toolbars_.begin(), toolbars_.end(),
                                 [&](const TCustomToolbar& bar) { return bar.Name == toolbar; });
    return it == toolbars_.end() ? nullptr : &*it;
}

TCustomToolbar* TToolbarCustomization::FindMutable(const QString& toolbar)
{
    return const_cast<TCustomToolbar*>(Find(toolbar));
}

bool TToolbarCustomization::SetToolbarShown(const QString& toolbar, bool shown)
{
    TCustomToolbar* bar = FindMutable(toolbar);
    if (!bar)
        return false;
    bar->Shown = shown;
    return true;
}

bool TToolbarCustomization::SetItemShown(const QString& toolbar, const QString& item, bool shown)
{
    TCustomToolbar* bar = FindMutable(toolbar);
    if (!bar || !bar->Items.contains(item))
        return false;
    // Hidden is rebuilt from Items rather than appended to, so it stays free of duplicates and in
    // toolbar order.
    QStringList hidden;
    // Kept in toolbar order, whatever order the buttons were hidden in.
    for (const QString& name : std::as_const(bar->Items)) {
        const bool hide = name == item ? !shown : bar->Hidden.contains(name);
        if (hide)
            hidden << name;
    }
    bar->Hidden = hidden;
    return true;
}

bool TToolbarCustomization::ItemShown(const QString& toolbar, const QString& item) const
{
    const TCustomToolbar* bar = Find(toolbar);
    // An unknown toolbar counts as showing every item.
    return !bar || !bar->Hidden.contains(item);
}

void TToolbarCustomization::ReadHiddenItems(const IniFile& ini)
{
    for (TCustomToolbar& bar : toolbars_) {
        // Cleared first, so a missing or over-long key leaves every button shown.
        bar.Hidden.clear();
        const QString value = ini.ReadString(ToolbarSection(bar.Name), QString::fromLatin1(HiddenKey));
        if (value.size() > MaxHiddenValueLength)
            continue;
        // Names are split on commas and trimmed, and only names found in Items survive, once each
        // and in Items order: "B , X,A" with Items {A, B} gives Hidden {A, B}.
        const QStringList named = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& item : std::as_const(bar.Items))
            if (std::any_of(named.begin(), named.end(), [&](const QString& n) { return n.trimmed() == item; }))
                bar.Hidden << item;
    }
}

bool TToolbarCustomization::WriteHiddenItems(IniFile& ini) const
{
    bool ok = true;
    // All writes and deletes sit between BeginUpdate and EndUpdate; the result is false if any
    // write, any delete or the final EndUpdate fails.
    ini.BeginUpdate();
    for (const TCustomToolbar& bar : toolbars_) {
        const QString section = ToolbarSection(bar.Name);
        const QString key = QString::fromLatin1(HiddenKey);
        if (!bar.Hidden.isEmpty()) {
            // The write comes before && ok, so every toolbar is still written after an earlier
            // failure.
            ok = ini.WriteString(section, key, bar.Hidden.join(QLatin1Char(','))) && ok;
            continue;
        }
        // A damaged file may repeat the key: none of them may come back at the next read.
        while (ini.ValueExists(section, key)) {
            // A failed delete ends the loop, because the key would otherwise remain and the loop
            // would never finish.
            if (!ini.DeleteKey(section, key)) {
                ok = false;
                break;
            }
        }
    }
    return ini.EndUpdate() && ok;
}

TToolbarPlace BoundedToolbarPlace(TToolbarPlace place, const QString& currentDock)
{
    auto isDock = [](const QString& name) {
        return std::any_of(std::begin(DockNames), std::end(DockNames),
                           [&](const char* dock) { return name == QLatin1String(dock); });
    };
    // Only a known dock name or the floating marker is kept; any other value leaves the toolbar on
    // currentDock.
    if (!isDock(place.DockedTo) && place.DockedTo != QLatin1String(FloatingDock))
        place.DockedTo = currentDock;
    // An unknown LastDock falls back to DockedTo when that names a dock, and to empty otherwise.
    if (!isDock(place.LastDock))
        place.LastDock = isDock(place.DockedTo) ? place.DockedTo : QString();
    // For example, a DockRow of 500 becomes 63 and a FloatLeft of -5000 becomes -2000.
    place.DockRow = std::clamp(place.DockRow, 0, MaxDockRow);
    place.DockPos = std::clamp(place.DockPos, 0, MaxDockPos);
    place.FloatLeft = std::clamp(place.FloatLeft, MinFloatCoord, MaxFloatCoord);
    place.FloatTop = std::clamp(place.FloatTop, MinFloatCoord, MaxFloatCoord);
    return place;
}

int ToolbarStyleFor(bool xpStyleDown)
{
    // Down maps to style 2 (XP-like) and up maps to 1 (plain).
    return xpStyleDown ? 2 : 1;
}

QString ToolbarStyleSheet(int style)
{
    // Only 2 selects the XP sheet; every other value gets the plain one.
    if (style == 2) {
        // Flat buttons that light up under the mouse, on a bar shaded from light to soft blue.
        return QStringLiteral(
            "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fcfcfe, stop:1 #c9d6ea);"
            " border: 0px; border-bottom: 1px solid #a9b8d0; spacing: 1px; padding: 1px; }"
            "QToolButton { border: 1px solid transparent; border-radius: 2px; background: transparent; padding: 1px; }"
            "QToolButton:hover { border: 1px solid #316ac5; background: #c1d2ee; }"
            "QToolButton:pressed, QToolButton:checked { border: 1px solid #316ac5; background: #98b5e2; }"
            "QToolButton[popupMode=\"1\"] { padding-right: 11px; }"
            "QToolButton::menu-button { border: 0px; width: 10px; }");
    }
    // Raised buttons on a plain bar.
    return QStringLiteral(
        "QToolBar { background: palette(window); border: 0px; spacing: 2px; padding: 1px; }"
        "QToolButton { border: 1px solid; border-color: #ffffff #808080 #808080 #ffffff; background: #e4e4e4;"
        " padding: 1px; }"
        "QToolButton:pressed, QToolButton:checked { border-color: #808080 #ffffff #ffffff #808080;"
        " background: #d0d0d0; }"
        "QToolButton[popupMode=\"1\"] { padding-right: 11px; }"
        "QToolButton::menu-button { border: 0px; width: 10px; }");
}
