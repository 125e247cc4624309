#pragma once
// What the benchmarks that lay out the score share: a maximised score area of 1600 x 900 pixels
// over an image, and the large song made current with the screen's default layout.
#include <algorithm>
#include <memory>

#include "bench/LargeSong.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "render/BackingImage.h"
#include "render/MusicFont.h"
#include "render/ScorePaintBox.h"
#include "settings/FontHolders.h"
#include "settings/LayoutSettings.h"

// Positions stay within their ranges, as a scroll bar's do.
class ImagePaintBox : public ScorePaintBox {
public:
    BackingImage image;
    int vPos = 0, vMax = 0, hPos = 0, hMax = 0;

    ImagePaintBox() { image.Resize(1600, 900); }
    int Width() const override { return image.Width(); }
    int Height() const override { return image.Height(); }
    std::unique_ptr<Canvas> OpenCanvas() override { return image.OpenCanvas(); }
    int VerticalPosition() const override { return vPos; }
    int VerticalMaximum() const override { return vMax; }
    void SetVerticalPosition(int p) override { vPos = std::clamp(p, 0, vMax); }
    void SetVerticalRange(int maximum, int, bool) override
    {
        vMax = std::max(0, maximum);
        vPos = std::clamp(vPos, 0, vMax);
    }
    int HorizontalPosition() const override { return hPos; }
    int HorizontalMaximum() const override { return hMax; }
    void SetHorizontalPosition(int p) override { hPos = std::clamp(p, 0, hMax); }
    void SetHorizontalRange(int maximum, int, bool) override
    {
        hMax = std::max(0, maximum);
        hPos = std::clamp(hPos, 0, hMax);
    }
};

// The music fonts (registered once), the screen's default layout with rows as high as they
// need, and the large song as the current song.
inline void MakeLargeSongCurrent()
{
    static const bool fonts = [] {
        RegisterMusicFont();
        ApplyConfigFonts();
        return true;
    }();
    (void)fonts;
    ScreenSettings = ScreenSettingsDefaults(false);
    ScreenSettings.RowHeight = 0;
    CurrentSong = MakeLargeSong();
}
