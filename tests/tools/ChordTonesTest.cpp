// Chord tone sets, consistency rules and chord names.
#include <gtest/gtest.h>

#include "tools/ChordTones.h"

namespace {

// Sel fills the fields in the order root, type, extension, extension alteration, add, fifth,
// ninth, eleventh. It sets the bass to the root and the inversion to 0, so a name carries no slash
// bass unless a test changes Bass and Inversion afterwards.
ChordSelection Sel(int root, int type, int ext = 0, int alt = 0, bool add = false, int fifth = 0, int ninth = 0,
                   int eleventh = 0)
{
    ChordSelection s;
    s.Root = root;
    s.Type = type;
    s.Extension = ext;
    s.ExtensionAlteration = alt;
    s.Add = add;
    s.Fifth = fifth;
    s.Ninth = ninth;
    s.Eleventh = eleventh;
    s.Bass = root;
    s.Inversion = 0;
    return s;
}

// Semitones above the root of each present degree, -1 for an absent one.
std::array<int, 7> Semitones(const ChordToneSet& t, int root)
{
    // The array starts zeroed, and the loop below overwrites each of the seven slots.
    std::array<int, 7> out{};
    for (int i = 0; i < 7; ++i) {
        const int pc = t.Degrees.Slots[size_t(i)];
        // Adding 12 before the modulo keeps the result in 0..11 when the stored tone lies below
        // the root: with root 11, a major third stored as 3 gives (3 - 11 + 12) % 12 = 4.
        out[size_t(i)] = pc < 0 ? -1 : (pc - root + 12) % 12;
    }
    return out;
}

// The name is built from the selection that ComputeChordTones hands back after applying its rules,
// not from the raw one. No degrees are flagged as left out, and the third argument, false, keeps
// any "(no...)" suffix off the name.
QString Name(const ChordSelection& s, bool sharp = true, bool alwaysAddBass = false)
{
    return BuildChordName(ComputeChordTones(s).Selection, DegreeFlags{}, false, sharp, alwaysAddBass);
}

} // namespace

// Every plain type is checked on three roots, with no extension, alteration or add. Each present
// degree must also come out enabled and checked, and each absent one neither.
TEST(ChordTones, DegreesOfEveryType)
{
    struct Case {
        int type;
        std::array<int, 7> semis;   // degrees 1 3 5 7 9 11 13
    };
    // CT_Dim fills the seventh slot with 9 semitones, a four-tone chord. CT_Power leaves the third
    // slot at -1, so only the root and fifth are present.
    const Case cases[] = {
        {CT_Major, {0, 4, 7, -1, -1, -1, -1}},         {CT_Seventh, {0, 4, 7, 10, -1, -1, -1}},
        {CT_MajorSeventh, {0, 4, 7, 11, -1, -1, -1}},  {CT_Sixth, {0, 4, 7, 9, -1, -1, -1}},
        {CT_Minor, {0, 3, 7, -1, -1, -1, -1}},         {CT_MinorSeventh, {0, 3, 7, 10, -1, -1, -1}},
        {CT_MinorMajorSeventh, {0, 3, 7, 11, -1, -1, -1}}, {CT_MinorSixth, {0, 3, 7, 9, -1, -1, -1}},
        {CT_Sus2, {0, 2, 7, -1, -1, -1, -1}},          {CT_Sus4, {0, 5, 7, -1, -1, -1, -1}},
        {CT_SeventhSus2, {0, 2, 7, 10, -1, -1, -1}},   {CT_SeventhSus4, {0, 5, 7, 10, -1, -1, -1}},
        {CT_Dim, {0, 3, 6, 9, -1, -1, -1}},            {CT_Aug, {0, 4, 8, -1, -1, -1, -1}},
        {CT_Power, {0, -1, 7, -1, -1, -1, -1}},
    };
    // Root 11 makes the modulo in Semitones wrap for every degree above the root, while root 0
    // never wraps.
    for (int root : {0, 7, 11}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "root " << root << " type " << c.type);
            const ChordToneSet t = ComputeChordTones(Sel(root, c.type));
            EXPECT_EQ(Semitones(t, root), c.semis);
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(t.Degrees.Enabled[size_t(i)], c.semis[size_t(i)] >= 0);
                EXPECT_EQ(t.Degrees.Checked[size_t(i)], c.semis[size_t(i)] >= 0);
            }
        }
    }
}

// Each case is checked twice: the degrees that ComputeChordTones keeps, and the name built from
// its corrected selection.
TEST(ChordTones, ExtensionsAlterationsAndAdd)
{
    struct Case {
        ChordSelection sel;
        std::array<int, 7> semis;
        QString name;
    };
    // Extension 1, 2 and 3 give the 9, 11 and 13. An alteration of 1 lowers a semitone ("-") and 2
    // raises one ("+"). In "C13-/9+/11-" the extension alteration takes the 13th from 9 to 8,
    // ninth 2 takes 2 to 3, and eleventh 1 takes 5 to 4.
    const Case cases[] = {
        // "9" without add on "M" implies the minor seventh.
        {Sel(0, CT_Major, 1), {0, 4, 7, 10, 2, -1, -1}, "C9"},
        {Sel(0, CT_Major, 1, 1), {0, 4, 7, 10, 1, -1, -1}, "C9-"},
        {Sel(0, CT_Seventh, 1, 1), {0, 4, 7, 10, 1, -1, -1}, "C79-"},
        {Sel(9, CT_Minor, 1, 0, true), {0, 3, 7, -1, 2, -1, -1}, "Amadd9"},
        {Sel(0, CT_Major, 2, 0, true), {0, 4, 7, -1, -1, 5, -1}, "Cadd11"},
        {Sel(0, CT_Major, 2), {0, 4, 7, 10, 2, 5, -1}, "C11"},
        {Sel(0, CT_Major, 2, 2), {0, 4, 7, 10, 2, 6, -1}, "C11+"},
        {Sel(0, CT_Major, 3), {0, 4, 7, 10, 2, 5, 9}, "C13"},
        {Sel(0, CT_Major, 3, 1, false, 0, 2, 1), {0, 4, 7, 10, 3, 4, 8}, "C13-/9+/11-"},
        {Sel(0, CT_MajorSeventh, 3, 0, true), {0, 4, 7, 11, -1, -1, 9}, "C7Madd13"},
        // "6" with an extension always adds.
        {Sel(0, CT_Sixth, 1), {0, 4, 7, 9, 2, -1, -1}, "C6add9"},
        {Sel(0, CT_Sus4, 2), {0, 5, 7, -1, -1, 5, -1}, "Csus4add11"},
        // Fifth alterations act on the fifth.
        {Sel(2, CT_Seventh, 0, 0, false, 2), {0, 4, 8, 10, -1, -1, -1}, "D7/5+"},
        {Sel(0, CT_Power, 0, 0, false, 2), {0, -1, 8, -1, -1, -1, -1}, "C5/5+"},
        {Sel(0, CT_Power), {0, -1, 7, -1, -1, -1, -1}, "C5"},
        {Sel(0, CT_Dim), {0, 3, 6, 9, -1, -1, -1}, "Cdim"},
        // dim and aug refuse extensions and fifth alterations.
        {Sel(0, CT_Dim, 2, 1, true, 1, 1, 1), {0, 3, 6, 9, -1, -1, -1}, "Cdim"},
        {Sel(0, CT_Aug, 3, 0, false, 2), {0, 4, 8, -1, -1, -1, -1}, "Caug"},
        // Without an extension the extension's companions are cleared.
        {Sel(0, CT_Major, 0, 2, true, 0, 2, 2), {0, 4, 7, -1, -1, -1, -1}, "C"},
        // "9" on a seventh type never adds; with "11" and add the ninth alteration goes.
        {Sel(0, CT_MinorSeventh, 1, 0, true, 0, 2), {0, 3, 7, 10, 2, -1, -1}, "Cm79"},
        {Sel(0, CT_Major, 2, 0, true, 0, 2, 2), {0, 4, 7, -1, -1, 5, -1}, "Cadd11"},
        {Sel(0, CT_Major, 3, 0, true, 0, 2, 2), {0, 4, 7, -1, -1, -1, 9}, "Cadd13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const ChordToneSet t = ComputeChordTones(c.sel);
        // Semitones are measured from each case's own root, so "Amadd9" on root 9 is compared in
        // the same terms as the C chords.
        EXPECT_EQ(Semitones(t, c.sel.Root), c.semis);
        EXPECT_EQ(Name(c.sel), c.name);
    }
}

// Each case lists which selection lists the rules leave open for a given selection.
TEST(ChordTones, EnabledListsFollowTheRules)
{
    struct Case {
        ChordSelection sel;
        ChordListStates lists;
        const char* what;
    };
    // Read in the order of the checks below (type, extension, extension alteration, add, fifth,
    // ninth, eleventh, bass and filters), the add list closes for a seventh type with a 9. The
    // ninth list opens only for an 11 or 13 without add, and the eleventh list only for the 13.
    // Dim keeps just the type and bass lists.
    const Case cases[] = {
        {Sel(0, CT_Major), {true, true, false, false, true, false, false, true}, "major triad"},
        {Sel(0, CT_Major, 1), {true, true, true, true, true, false, false, true}, "major 9"},
        {Sel(0, CT_Seventh, 1), {true, true, true, false, true, false, false, true}, "7 with 9: no add"},
        {Sel(0, CT_Major, 2), {true, true, true, true, true, true, false, true}, "11 without add"},
        {Sel(0, CT_Major, 2, 0, true), {true, true, true, true, true, false, false, true}, "add11"},
        {Sel(0, CT_Major, 3), {true, true, true, true, true, true, true, true}, "13"},
        {Sel(0, CT_Dim, 3), {true, false, false, false, false, false, false, true}, "dim"},
        {Sel(0, CT_Power), {true, false, false, false, true, false, false, true}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the list states are compared here; the tones of these selections are covered by the
        // tests above.
        const ChordListStates l = ComputeChordTones(c.sel).Lists;
        EXPECT_EQ(l.Type, c.lists.Type);
        EXPECT_EQ(l.Extension, c.lists.Extension);
        EXPECT_EQ(l.ExtensionAlteration, c.lists.ExtensionAlteration);
        EXPECT_EQ(l.Add, c.lists.Add);
        EXPECT_EQ(l.Fifth, c.lists.Fifth);
        EXPECT_EQ(l.Ninth, c.lists.Ninth);
        EXPECT_EQ(l.Eleventh, c.lists.Eleventh);
        EXPECT_EQ(l.BassAndFilters, c.lists.BassAndFilters);
    }
}

TEST(ChordTones, UserChordHasNoDegreeNoNameAndNoBass)
{
    // Every field that could be cleared is set to something nonzero, and the bass to 4. This shows
    // the user chord root wipes type, extension, add and bass alike.
    ChordSelection s = Sel(UserChordRoot, CT_Seventh, 2, 1, true, 1, 1, 1);
    s.Bass = 4;
    const ChordToneSet t = ComputeChordTones(s);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t.Degrees.Slots[size_t(i)], -1);
        EXPECT_FALSE(t.Degrees.Enabled[size_t(i)]);
    }
    EXPECT_EQ(t.Selection.Bass, -1);
    EXPECT_EQ(t.Selection.Type, 0);
    EXPECT_EQ(t.Selection.Extension, 0);
    EXPECT_FALSE(t.Selection.Add);
    EXPECT_FALSE(t.Lists.Type);
    EXPECT_FALSE(t.Lists.Fifth);
    EXPECT_FALSE(t.Lists.BassAndFilters);
    // With the selection cleared, the name built from it is empty.
    EXPECT_EQ(BuildChordName(t.Selection, DegreeFlags{}, false, true, false), QString());
}

// The caption of the seventh slot reads "6'" for the sixth types, and the third slot's caption
// follows a sus type's 2 or 4.
TEST(ChordTones, DegreeCaptions)
{
    EXPECT_EQ(ComputeChordTones(Sel(0, CT_Sixth)).SeventhCaption, "6'");
    EXPECT_EQ(ComputeChordTones(Sel(0, CT_MinorSixth)).SeventhCaption, "6'");
    EXPECT_EQ(ComputeChordTones(Sel(0, CT_Seventh)).SeventhCaption, "7'");
    EXPECT_EQ(ComputeChordTones(Sel(0, CT_SeventhSus2)).ThirdCaption, "2'");
    EXPECT_EQ(ComputeChordTones(Sel(0, CT_Sus4)).ThirdCaption, "4'");
    EXPECT_EQ(ComputeChordTones(Sel(0, CT_Minor)).ThirdCaption, "3'");
}

TEST(ChordNames, BassOmissionsAndSpelling)
{
    // D7 with a raised fifth, so the chord tones are D F# A# C.
    ChordSelection d7 = Sel(2, CT_Seventh, 0, 0, false, 2);
    d7.Bass = 0;
    // The bass C is the fourth tone of D F# A# C, inversion 3. Such a bass is written only when
    // alwaysAddBass is true.
    d7.Inversion = 3;
    EXPECT_EQ(Name(d7, true, true), "D7/5+/C");
    EXPECT_EQ(Name(d7, true, false), "D7/5+");
    d7.Inversion = -1;   // a bass outside the chord is always written
    EXPECT_EQ(Name(d7, true, false), "D7/5+/C");

    ChordSelection c = Sel(0, CT_Major);
    EXPECT_EQ(Name(c, true, true), "C");   // the root as bass is never written twice

    ChordSelection g7 = Sel(7, CT_Seventh);
    // The flags mark slots 1 and 2, the third and fifth, as left out. The third argument decides
    // whether the "(no3no5)" suffix is written.
    const DegreeFlags no35{false, true, true, false, false, false, false};
    EXPECT_EQ(BuildChordName(g7, no35, true, true, false), "G7 (no3no5)");
    EXPECT_EQ(BuildChordName(g7, no35, false, true, false), "G7");

    // The sharp flag respells the root and the bass together: C# and G# become Db and Ab.
    ChordSelection cs = Sel(1, CT_Minor);
    cs.Bass = 8;
    cs.Inversion = -1;
    EXPECT_EQ(Name(cs, true), "C#m/G#");
    EXPECT_EQ(Name(cs, false), "Dbm/Ab");
}

TEST(ChordNames, NoteNames)
{
    const char* sharp[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const char* flat[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    for (int p = 0; p < 12; ++p) {
        EXPECT_EQ(NoteNameText(p, true), sharp[p]);
        EXPECT_EQ(NoteNameText(p, false), flat[p]);
        // Each pitch is named by its class modulo 12, while -1 gives an empty name.
        EXPECT_EQ(NoteNameText(p + 60, false), flat[p]);   // MIDI notes too
    }
    EXPECT_EQ(NoteNameText(-1, true), QString());
}

TEST(ChordNames, FittingNeverLeavesHalfABass)
{
    // The longest names the lists can make run past the 20 characters a record holds.
    ChordSelection s = Sel(1, CT_MinorMajorSeventh, 3, 2, false, 2, 2, 2);
    // An outside bass with every alteration raised makes the longest name the lists allow.
    s.Bass = 8;
    s.Inversion = -1;
    const QString full = Name(s);
    ASSERT_EQ(full, "C#m7M13+/5+/9+/11+/G#");
    ASSERT_GT(full.size(), 20);
    EXPECT_EQ(full.left(20), "C#m7M13+/5+/9+/11+/G");   // what a plain cut would name: bass G
    // FitChordName drops the whole "/G#" rather than keep "/G", which would name a different bass.
    const QString fitted = FitChordName(full);
    EXPECT_EQ(fitted, "C#m7M13+/5+/9+/11+");
    EXPECT_LE(fitted.size(), 20);

    struct Case {
        const char* in;
        const char* out;
    };
    // A name of exactly 20 characters is kept whole. One with no slash past the limit is simply
    // cut to 20.
    const Case cases[] = {{"Am", "Am"},
                          {"C#m7M13+/5+/9+/11+/A", "C#m7M13+/5+/9+/11+/A"},   // 20 fits
                          {"Abbbbbbbbbbbbbbbbbbbbbbb", "Abbbbbbbbbbbbbbbbbbb"}};
    for (const Case& c : cases)
        EXPECT_EQ(FitChordName(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
}

TEST(ChordTones, InversionNeedsATone)
{
    int inversion = 2;
    int bass = 5;
    // With no tones there is nothing to invert, so the call fails and bass keeps its old value.
    EXPECT_FALSE(InversionBass({}, inversion, bass));
    EXPECT_EQ(bass, 5);

    const std::vector<int> tones{0, 4, 7};
    inversion = 2;
    // Inversion 2 picks the third of the three tones, 7.
    ASSERT_TRUE(InversionBass(tones, inversion, bass));
    EXPECT_EQ(bass, 7);
    // InversionBass also writes back inversion, resetting it to 0 when it runs past the tone
    // count.
    inversion = 4;   // past the tones: back to root position
    ASSERT_TRUE(InversionBass(tones, inversion, bass));
    EXPECT_EQ(inversion, 0);
    EXPECT_EQ(bass, 0);

    // BassInversion gives the place of a pitch class among the checked degrees. C is fourth in D
    // F# A C (3), and B is not a chord tone (-1).
    ChordDegrees d = ComputeChordTones(Sel(2, CT_Seventh)).Degrees;   // D F# A C
    EXPECT_EQ(BassInversion(d, 0), 3);
    EXPECT_EQ(BassInversion(d, 11), -1);
    d.Checked[0] = false;   // the root left out: F# is first
    EXPECT_EQ(BassInversion(d, 6), 0);
}
