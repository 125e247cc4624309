#pragma once
// Font holders: the live value of every font setting of the layout sets, by holder name
// ("FontNotes" .. "FontLyrics" for the screen set in use, the same names followed by "_US1",
// "_US2", "_US3" for the user styles, "FontTitle_Prt" .. "FontLyrics_Prt" and their "_USn"
// forms for the print sets: 72 holders), plus the print drawing's five fixed small fonts
// ("FontEff_Prt", "FontEffItalic_Prt", "FontValEff_Prt", "FontTriolet_Prt", "FontNumM_Prt"),
// which are not settings.
//
// ApplyConfigFonts copies the TMyFont records of the eight layout sets into the holders when
// the main window is created; from then on the holders, not the records, hold the fonts: the
// drawing code reads them, the preferences edit them and the settings save writes them back.

#include "settings/LayoutSettings.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <array>

struct TFontHolder {
    QString HolderName;
    QFont Font;                // face name, size in points, bold and italic
    int32_t Col = 0;           // colour, 0x00BBGGRR
    bool IsSetting = true;     // false for the print drawing's fixed fonts

    QColor Color() const { return WinColorToQColor(Col); }
    // The holder as a TMyFont record (face name, size, bold, italic, colour).
    TMyFont ToMyFont() const;
    // Face name, size and colour from the record; bold and italic as it says, underline and
    // strike-out off.
    void Assign(const TMyFont& font);
};

class cFontHolders {
public:
    static constexpr int SettingCount = 72;
    static constexpr int Count = SettingCount + 5;

    cFontHolders();

    // The holder of that name (exact spelling, letter case ignored); nullptr when there is none.
    TFontHolder* Find(const QString& holderName);
    const TFontHolder* Find(const QString& holderName) const;
    // The holder of a font role of a set: screen set index 0..3 and role 0..6, or print set
    // index 0..3 and role 0..10.
    TFontHolder& Screen(int setIndex, int role);
    TFontHolder& Print(int setIndex, int role);

    TFontHolder& At(int i) { return holders_[size_t(i)]; }
    const TFontHolder& At(int i) const { return holders_[size_t(i)]; }

    // True once ApplyConfigFonts has run: the holders then carry the settings.
    bool Applied = false;

private:
    std::array<TFontHolder, Count> holders_;
};

extern cFontHolders FontHolders;

// Copies the fonts of the eight layout sets into their holders (screen sets first, then the
// print sets, in the order of the records) and marks the holders applied.
void ApplyConfigFonts();
