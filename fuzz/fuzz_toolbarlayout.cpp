// libFuzzer target: the older build's toolbar layout file. Any bytes read as the layout file:
// every toolbar's place, bounded, lies within the docks and the screen; the hidden buttons read
// are known buttons of known toolbars, each once and in toolbar order; written back and read
// again, they are the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QTemporaryDir>

#include "app/ToolbarCustomization.h"
#include "platform/IniFile.h"
#include "fuzz/FuzzScratch.h"

namespace {

// A fixed set of three toolbars. It is built afresh for reading and again for the read-back, so
// both start from the same items and empty hidden lists.
TToolbarCustomization Catalogue()
{
    TToolbarCustomization c;
    c.AddToolbar(QStringLiteral("TBToolbar_Play"), QStringLiteral("Play"), true,
                 {QStringLiteral("TBS_BTLecture"), QStringLiteral("Lecture_Debut"), QStringLiteral("Lecture_Fin"),
                  QStringLiteral("Lecture_EnBoucle"), QStringLiteral("dxTempoEdit")});
    c.AddToolbar(QStringLiteral("TBToolbar_Bar"), QStringLiteral("Bar"), true,
                 {QStringLiteral("Mesure_KeySignature"), QStringLiteral("Mesure_Signature"), QStringLiteral("A")});
    c.AddToolbar(QStringLiteral("TBToolbar_Fretboard"), QStringLiteral("Fretboard"), false, {});
    return c;
}

// An exact, case-sensitive match against the known dock names.
bool isDock(const QString& name)
{
    for (const char* dock : DockNames)
        if (name == QLatin1String(dock))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty path means the scratch file could not be written, and the input is skipped.
    const QString path = fuzzscratch::WriteScratch(QStringLiteral("Toolbars.dat"), data, size);
    if (path.isEmpty())
        return 0;

    TToolbarCustomization records = Catalogue();
    {
        // The file is read-only in this scope: places and hidden items come from the same bytes
        // before anything is written.
        const IniFile ini(path);
        for (const TCustomToolbar& bar : records.Toolbars()) {
            TToolbarPlace place;
            // Toolbars with no readable place in the file are skipped.
            if (!ReadToolbarPlace(ini, bar.Name, place))
                continue;
            const TToolbarPlace bounded = BoundedToolbarPlace(place, QStringLiteral("TBDock_Top"));
            if (!isDock(bounded.DockedTo) && bounded.DockedTo != QLatin1String(FloatingDock))
                fuzzscratch::Fail("fuzz_toolbarlayout", "a bounded place names no dock");
            if (!bounded.LastDock.isEmpty() && !isDock(bounded.LastDock))
                fuzzscratch::Fail("fuzz_toolbarlayout", "a bounded last dock names no dock");
            if (bounded.DockRow < 0 || bounded.DockRow > MaxDockRow || bounded.DockPos < 0
                || bounded.DockPos > MaxDockPos)
                fuzzscratch::Fail("fuzz_toolbarlayout", "a bounded place lies outside its dock");
            if (bounded.FloatLeft < MinFloatCoord || bounded.FloatLeft > MaxFloatCoord
                || bounded.FloatTop < MinFloatCoord || bounded.FloatTop > MaxFloatCoord)
                fuzzscratch::Fail("fuzz_toolbarlayout", "a bounded floating place lies off the screen");
            // Bounding may move a place but must keep its visibility and name as read.
            if (bounded.Visible != place.Visible || bounded.Name != place.Name)
                fuzzscratch::Fail("fuzz_toolbarlayout", "bounding changed what the file says of visibility");
        }
        records.ReadHiddenItems(ini);
    }
    for (const TCustomToolbar& bar : records.Toolbars()) {
        // Starting at -1 lets index 0 pass. Requiring strictly rising indices rules out repeats
        // and wrong order: for the Play toolbar, hidden [Lecture_Fin, TBS_BTLecture] gives 2 then
        // 0, and fails.
        qsizetype last = -1;
        for (const QString& hidden : bar.Hidden) {
            const qsizetype at = bar.Items.indexOf(hidden);
            if (at < 0)
                fuzzscratch::Fail("fuzz_toolbarlayout", "a hidden button the toolbar does not have");
            if (at <= last)
                fuzzscratch::Fail("fuzz_toolbarlayout", "hidden buttons repeated or out of toolbar order");
            last = at;
        }
    }

    {
        IniFile ini(path);
        // A failed write ends the input without the read-back check.
        if (!records.WriteHiddenItems(ini))
            return 0;
    }
    TToolbarCustomization back = Catalogue();
    back.ReadHiddenItems(IniFile(path));
    for (const TCustomToolbar& bar : records.Toolbars())
        if (back.Find(bar.Name)->Hidden != bar.Hidden)
            fuzzscratch::Fail("fuzz_toolbarlayout", "hidden buttons written do not read back");
    return 0;
}
