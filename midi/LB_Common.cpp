// Mixer value record, colour scaler and value scales.

#include "midi/LB_Common.h"
#include "platform/BuildVariant.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// Returns the raw field value, so the effect columns give slider positions. mMixLine, mSoloMute
// and mNomPiste fall to the default and give 0.
int MixValue(const TLB_MixTable_Values_UnePiste& v, TMixList column)
{
    switch (column) {
    case mNumPiste: return v.NumPiste;
    case mView: return v.View ? 1 : 0;
    case mSolo: return v.Solo ? 1 : 0;
    case mMute: return v.Mute ? 1 : 0;
    case mPort: return v.Port;
    case mChannel: return v.Channel;
    case mChannelE: return v.ChannelE;
    case mInstrument: return v.Instrument;
    case mVolume: return v.Volume;
    case mPan: return v.Pan;
    case mChorus: return v.Chorus;
    case mReverb: return v.Reverb;
    case mPhaser: return v.Phaser;
    case mTremolo: return v.Tremolo;
    default: return 0;
    }
}

void CopyMixField(TLB_MixTable_Values_UnePiste& to, const TLB_MixTable_Values_UnePiste& from, int field)
{
    switch (field) {
    // A whole-record copy is the only case that also copies Batterie.
    case mMixLine: to = from; break;
    case mNumPiste: to.NumPiste = from.NumPiste; break;
    case mView: to.View = from.View; break;
    case mSolo: to.Solo = from.Solo; break;
    case mMute: to.Mute = from.Mute; break;
    // mSoloMute copies both flags together.
    case mSoloMute:
        to.Solo = from.Solo;
        to.Mute = from.Mute;
        break;
    case mNomPiste: to.NomPiste = from.NomPiste; break;
    case mPort: to.Port = from.Port; break;
    case mChannel: to.Channel = from.Channel; break;
    case mChannelE: to.ChannelE = from.ChannelE; break;
    case mInstrument: to.Instrument = from.Instrument; break;
    case mVolume: to.Volume = from.Volume; break;
    case mPan: to.Pan = from.Pan; break;
    case mChorus: to.Chorus = from.Chorus; break;
    case mReverb: to.Reverb = from.Reverb; break;
    case mPhaser: to.Phaser = from.Phaser; break;
    case mTremolo: to.Tremolo = from.Tremolo; break;
    default: break;
    }
}

uint32_t ScaleColor(int64_t colour, double factor)
{
    // The absolute value is taken before masking: -0x1FF0000 becomes 0x1FF0000, then 0xFF0000.
    const uint32_t c = uint32_t(std::llabs(colour)) & 0x00FFFFFFu;
    auto scale = [factor](uint32_t channel) {
        // Rounds in the current rounding mode (ties to even by default) and keeps the result in
        // 0..255. Channel 200 with factor 1.5 gives 255, 100 with 0.5 gives 50, and any negative
        // factor gives 0.
        const double v = std::nearbyint(double(channel) * factor);
        return uint32_t(std::clamp(v, 0.0, 255.0));
    };
    const uint32_t r = scale(c & 0xFF);
    const uint32_t g = scale((c >> 8) & 0xFF);
    const uint32_t b = scale((c >> 16) & 0xFF);
    // Recombined as 0x00BBGGRR.
    return r + g * 256 + b * 65536;
}

QColor WinColor(uint32_t colour)
{
    // Red comes from the low byte and blue from the third byte.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

uint32_t WinColorOf(const QColor& colour)
{
    return uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) | (uint32_t(colour.blue()) << 16);
}

int JaugeShownValue(int position, int minValue)
{
    // Examples: pan position 48 with minValue -24 gives 24/3 = 8, position 24 gives 0, and volume
    // 39 with 0 gives 13.
    return int(std::nearbyint(double(position + minValue) / 3.0));
}

int NarrowJaugeShownValue(int position, int minValue)
{
    // The older build ignores minValue, so pan position 24 shows 8 instead of 0.
    return JaugeShownValue(position, OlderBuild() ? 0 : minValue);
}

int MixerToTable(int position)
{
    // 48 gives 16; 40 gives 13.33, rounded to 13.
    return int(std::nearbyint(double(position) / 3.0));
}

int TableToMixer(uint8_t value)
{
    // The byte is read as signed: 0xFE gives -2, then -6; 16 gives 48.
    return int(int8_t(value)) * 3;
}

MixCaptionWords& MixWords()
{
    // A single set of words shared by every caller, created on first use.
    static MixCaptionWords words;
    return words;
}

MixPalette CurrentMixPalette()
{
    MixPalette p;
    // When the running application is not a QApplication, or there is no application, the struct's
    // default colours are returned.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return p;
    const QPalette pal = QApplication::palette();
    // Button maps to Face, Dark to Shadow, and Light to Highlight.
    p.Face = WinColorOf(pal.color(QPalette::Button));
    p.Shadow = WinColorOf(pal.color(QPalette::Dark));
    p.Highlight = WinColorOf(pal.color(QPalette::Light));
    p.WindowText = WinColorOf(pal.color(QPalette::WindowText));
    return p;
}
