#pragma once
// What the mixer's controls share: the mixer's columns and action kinds, the value record of one
// track, the colour scaler (also used by the overview grid), the slider value scales, the three
// caption words the rows show after an instrument number, the repeat schedule of press-and-hold
// controls, and the system colours the controls paint with.

#include <QColor>
#include <QString>
#include <cstdint>

// The mixer's columns and the target of a mixer action (ordinal order matters: sets hold bit n
// for ordinal n).
enum TMixList : int {
    mMixLine = 0,
    mNumPiste,
    mView,
    mSolo,
    mMute,
    mSoloMute,
    mNomPiste,
    mPort,
    mChannel,
    mChannelE,
    mInstrument,
    mVolume,
    mPan,
    mChorus,
    mReverb,
    mPhaser,
    mTremolo,
};
constexpr int MixColumnCount = mTremolo + 1;

// The columns with a wide and a narrow form.
enum TJaugeList : int { jInstrument = 0, jVolume, jPan, jChorus, jReverb, jPhaser, jTremolo };
constexpr int JaugeCount = jTremolo + 1;

using TVisibleMix = uint32_t;          // bit n: column of ordinal n shown
using TExtendedViewJauges = uint32_t;  // bit n: column jInstrument + n shown wide

// A column outside the set's range (such as the wide form asked of a column that has none)
// belongs to no set.
constexpr uint32_t MixBit(int ordinal) { return ordinal >= 0 && ordinal < 32 ? 1u << ordinal : 0u; }
constexpr bool InSet(uint32_t set, int ordinal) { return (set & MixBit(ordinal)) != 0; }
constexpr TExtendedViewJauges AllJauges = (1u << JaugeCount) - 1;
// The wide-form member of a value column (mInstrument..mTremolo).
constexpr int JaugeOf(TMixList column) { return column - mInstrument; }

enum TMixActionQuoi : int {
    maSelectionPiste = 0,
    maNouvelleValeur,
    maClicGauche,
    maClicDroit,
    maDblClic,
};

// The mixer values of one track. Effect values are slider positions 0..48 (three per step of
// the song's 0..16 scale).
struct TLB_MixTable_Values_UnePiste {
    int32_t NumPiste = 1;
    bool View = true;
    bool Solo = false;
    bool Mute = false;
    bool Batterie = false;
    QString NomPiste;
    int32_t Port = 1;
    int32_t Channel = 1;
    int32_t ChannelE = 1;
    int32_t Instrument = 24;
    int32_t Volume = 39;
    int32_t Pan = 24;
    int32_t Chorus = 39;
    int32_t Reverb = 39;
    int32_t Phaser = 39;
    int32_t Tremolo = 39;
};

// The value of a column of the record (booleans as 0 or 1; 0 for columns without a number).
int MixValue(const TLB_MixTable_Values_UnePiste& values, TMixList column);
// Copies one column (0 = every field) from one record to another.
void CopyMixField(TLB_MixTable_Values_UnePiste& to, const TLB_MixTable_Values_UnePiste& from, int field);

// Scales a colour's brightness: colour is a Windows colour number (0x00BBGGRR); the absolute
// value is taken and its top byte dropped; each channel is multiplied, rounded and kept at 255
// at most.
uint32_t ScaleColor(int64_t colour, double factor);
QColor WinColor(uint32_t colour);
uint32_t WinColorOf(const QColor& colour);

// Slider scales: the number a slider shows at a position (MinValue -24 for pan), the channel
// table's byte for a slider position, and the position of a table byte (read as signed).
int JaugeShownValue(int position, int minValue);
// The number the narrow form shows: as JaugeShownValue, but without MinValue in the older build.
int NarrowJaugeShownValue(int position, int minValue);
int MixerToTable(int position);
int TableToMixer(uint8_t value);

// Words a row shows after an instrument number, set by the main window's translation.
struct MixCaptionWords {
    QString MissingName;   // the port's list has no line for the number
    QString NoList;        // the port has no list
    QString DrumKit;       // percussion tracks
};
MixCaptionWords& MixWords();

// Press-and-hold repeat: a step at once, the next after 200 ms, each further one 30 ms sooner
// down to 50 ms. The control runs a timer of Interval() ms and calls Tick() on each expiry.
class MixRepeat {
public:
    void Start(int step)
    {
        step_ = step;
        interval_ = 200;
        active_ = true;
    }
    void Stop() { active_ = false; }
    bool Active() const { return active_; }
    int Step() const { return step_; }
    void SetStep(int step) { step_ = step; }
    int Interval() const { return interval_; }
    // One expiry: answers the step to apply and shortens the interval.
    int Tick()
    {
        if (interval_ > 50)
            interval_ -= 30;
        return step_;
    }

private:
    int step_ = 1;
    int interval_ = 200;
    bool active_ = false;
};

// The system colours the mixer paints with.
struct MixPalette {
    uint32_t Face = 0xF0F0F0;        // button face
    uint32_t Shadow = 0xA0A0A0;      // button shadow
    uint32_t Highlight = 0xFFFFFF;   // button highlight
    uint32_t WindowText = 0x000000;
    bool operator==(const MixPalette&) const = default;
};
// The palette of the running application (the fixed one without an application).
MixPalette CurrentMixPalette();
