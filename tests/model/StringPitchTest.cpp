// The instrument's pitch rules on the track: the pitch of a string and fret, the fret of a pitch,
// and which frets a string has: a standard guitar, and the banjo whose short fifth string starts
// at the neck's fifth fret. The capo is never part of them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/cPiste.h"

namespace {

constexpr int kHighest = 30;   // the highest fret the callers place notes on

struct PitchCase {
    const char* name;
    bool banjo;
    int string;
    int fret;
    int pitch;         // what the fret sounds
    bool hasFret;      // the string has this fret (0..30, none of the short string's missing ones)
    int fretOfPitch;   // the fret given back for that pitch
};

class StringPitch : public ::testing::TestWithParam<PitchCase> {
protected:
    void SetUp() override
    {
        const PitchCase& c = GetParam();
        track.Banjo = c.banjo;
        if (c.banjo) {
            track.StringCount = 5;
            track.Tuning = {62, 59, 55, 50, 67, -1, -1};   // gDGBD, the fifth string G4
        } else {
            track.StringCount = 6;
            track.Tuning = {64, 59, 55, 50, 45, 40, -1};
        }
        track.Capo = 3;   // never counted
    }
    cPiste track;
};

TEST_P(StringPitch, FretAndPitchAgree)
{
    const PitchCase& c = GetParam();
    EXPECT_EQ(track.StringPitch(c.string, c.fret), c.pitch);
    EXPECT_EQ(track.HasFret(c.string, c.fret, kHighest), c.hasFret);
    EXPECT_EQ(track.FretForPitch(c.string, c.pitch), c.fretOfPitch);
}

const PitchCase kCases[] = {
    {"GuitarString1Open", false, 1, 0, 64, true, 0},
    {"GuitarString1Fret12", false, 1, 12, 76, true, 12},
    {"GuitarString6Fret5", false, 6, 5, 45, true, 5},
    {"GuitarString5Fret30", false, 5, 30, 75, true, 30},
    {"GuitarString5Fret31", false, 5, 31, 76, false, 31},
    {"GuitarString3FretBelowOpen", false, 3, -2, 53, false, -2},
    {"GuitarString5Fret5IsAFret", false, 5, 5, 50, true, 5},
    {"BanjoString1Fret5", true, 1, 5, 67, true, 5},
    {"BanjoString4Fret1", true, 4, 1, 51, true, 1},
    {"BanjoFifthOpen", true, 5, 0, 67, true, 0},
    {"BanjoFifthFret6", true, 5, 6, 68, true, 6},
    {"BanjoFifthFret7", true, 5, 7, 69, true, 7},
    {"BanjoFifthFret30", true, 5, 30, 92, true, 30},
    {"BanjoFifthFret31", true, 5, 31, 93, false, 31},
    {"BanjoFifthFret1", true, 5, 1, 63, false, -4},
    {"BanjoFifthFret2", true, 5, 2, 64, false, -3},
    {"BanjoFifthFret3", true, 5, 3, 65, false, -2},
    {"BanjoFifthFret4", true, 5, 4, 66, false, -1},
    {"BanjoFifthFret5", true, 5, 5, 67, false, 0},
    {"BanjoFifthFretBelowOpen", true, 5, -10, 57, false, -10},
};

INSTANTIATE_TEST_SUITE_P(Tracks, StringPitch, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.name); });

struct SoundCase {
    const char* name;
    bool banjo;
    int string;
    int pitch;
    int fret;        // FretForPitch
    bool canSound;   // at a fret 0..30
};

class PitchOnString : public ::testing::TestWithParam<SoundCase> {};

TEST_P(PitchOnString, FretOfThePitch)
{
    const SoundCase& c = GetParam();
    cPiste track;
    track.Banjo = c.banjo;
    track.Tuning = c.banjo ? std::array<int32_t, 7>{62, 59, 55, 50, 67, -1, -1}
                           : std::array<int32_t, 7>{64, 59, 55, 50, 45, 40, -1};
    track.Capo = 5;   // never counted
    EXPECT_EQ(track.FretForPitch(c.string, c.pitch), c.fret);
    EXPECT_EQ(track.CanSound(c.string, c.pitch, kHighest), c.canSound);
}

const SoundCase kSounds[] = {
    {"GuitarUnderTheOpenLowE", false, 6, 39, -1, false},
    {"GuitarOpenLowE", false, 6, 40, 0, true},
    {"GuitarFret30", false, 6, 70, 30, true},
    {"GuitarOverFret30", false, 6, 71, 31, false},
    {"BanjoUnderTheFifthString", true, 5, 57, -10, false},
    {"BanjoOpenFifthString", true, 5, 67, 0, true},
    {"BanjoASemitoneOverTheFifthIsFret6", true, 5, 68, 6, true},
    {"BanjoFifthStringFret30", true, 5, 92, 30, true},
    {"BanjoOverFret30OfTheFifth", true, 5, 93, 31, false},
    {"BanjoFourthStringIsWhole", true, 4, 52, 2, true},
};

INSTANTIATE_TEST_SUITE_P(Tracks, PitchOnString, ::testing::ValuesIn(kSounds),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// Only the banjo's fifth string is short: with the flag off, or on another string, frets 1..5
// are there.
TEST(ShortString, OnlyTheBanjosFifthStringLacksFrets)
{
    cPiste track;
    track.Tuning = {62, 59, 55, 50, 67, -1, -1};
    for (bool banjo : {false, true}) {
        track.Banjo = banjo;
        for (int s = 1; s <= 5; ++s)
            for (int f = 1; f <= 5; ++f)
                EXPECT_EQ(track.HasFret(s, f, kHighest), !(banjo && s == 5)) << banjo << " string " << s << " fret " << f;
    }
    EXPECT_FALSE(track.HasFret(0, 0, kHighest));
    EXPECT_FALSE(track.HasFret(cPiste::MaxStrings + 1, 0, kHighest));
    EXPECT_TRUE(track.HasFret(1, 24, 24));
    EXPECT_FALSE(track.HasFret(1, 25, 24));
}

} // namespace
