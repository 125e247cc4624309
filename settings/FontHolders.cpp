/*
 * Keeps one global table of font holders, laid out as the four screen sets' roles, then the four
 * print sets' roles, then the five fixed print fonts. The constructor names each slot from its
 * role and style suffix. Screen and Print reach the same slots by arithmetic, so both must follow
 * one order. ApplyConfigFonts copies the layout records into the setting slots and sets Applied;
 * the settings save then finds fonts by holder name.
 */
#include "settings/FontHolders.h"

cFontHolders FontHolders;

namespace {

// The five fixed fonts of the print drawing, set before every print and preview.
const char* const kFixedPrintHolders[5] = {
    "FontEff_Prt", "FontEffItalic_Prt", "FontValEff_Prt", "FontTriolet_Prt", "FontNumM_Prt",
};

} // namespace

TMyFont TFontHolder::ToMyFont() const
{
    TMyFont f;
    f.Name = Font.family();
    f.Size = Font.pointSize();
    f.Bold = Font.bold();
    f.Italic = Font.italic();
    f.Col = Col;
    return f;
}

void TFontHolder::Assign(const TMyFont& f)
{
    QFont font(f.Name);
    // A size below one point cannot be shown; such a stored value becomes 1.
    font.setPointSize(f.Size > 0 ? f.Size : 1);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(false);
    font.setStrikeOut(false);
    Font = font;
    Col = f.Col;
}

cFontHolders::cFontHolders()
{
    int i = 0;
    for (int set = 0; set < 4; ++set)
        for (int r = 0; r < ScreenFontCount; ++r)
            holders_[size_t(i++)].HolderName = QString::fromLatin1(ScreenFontRoles[r]) + StyleSuffix(set);
    for (int set = 0; set < 4; ++set)
        for (int r = 0; r < PrintFontCount; ++r)
            holders_[size_t(i++)].HolderName = QString::fromLatin1(PrintFontRoles[r]) + StyleSuffix(set);
    // The fixed fonts fill the last five slots, carry no style suffix and are marked as not being
    // settings.
    for (const char* name : kFixedPrintHolders) {
        holders_[size_t(i)].HolderName = QString::fromLatin1(name);
        holders_[size_t(i)].IsSetting = false;
        ++i;
    }
}

TFontHolder* cFontHolders::Find(const QString& holderName)
{
    // Linear search; the first holder whose name is equal without regard to letter case is
    // returned.
    for (TFontHolder& h : holders_)
        if (h.HolderName.compare(holderName, Qt::CaseInsensitive) == 0)
            return &h;
    return nullptr;
}

const TFontHolder* cFontHolders::Find(const QString& holderName) const
{
    return const_cast<cFontHolders*>(this)->Find(holderName);
}

TFontHolder& cFontHolders::Screen(int setIndex, int role)
{
    return holders_[size_t(setIndex * ScreenFontCount + role)];
}

TFontHolder& cFontHolders::Print(int setIndex, int role)
{
    // Print slots follow the 4 × 7 = 28 screen slots, so set 2, role 3 gives 28 + 22 + 3 = 53, the
    // slot the constructor named FontNumPage_Prt_US2.
    return holders_[size_t(4 * ScreenFontCount + setIndex * PrintFontCount + role)];
}

void ApplyConfigFonts()
{
    for (int set = 0; set < 4; ++set)
        for (int r = 0; r < ScreenFontCount; ++r)
            FontHolders.Screen(set, r).Assign(ScreenFont(ScreenSet(set), r));
    for (int set = 0; set < 4; ++set)
        for (int r = 0; r < PrintFontCount; ++r)
            FontHolders.Print(set, r).Assign(PrintFont(PrintSet(set), r));
    FontHolders.Applied = true;
}
