// What the let-ring, palm-mute and dynamics assistants do to the notes of a range of bars.
#include <gtest/gtest.h>

#include <functional>

#include "FingeringTestUtil.h"
#include "model/Assistants.h"

using namespace modeltest;

namespace {

// Rows are numbered from 1, so row r lands at index r - 1; any row not listed keeps its default
// values.
TAssistantRows Rows(std::initializer_list<std::pair<int, bool>> checked)
{
    TAssistantRows rows;
    for (const auto& [row, yes] : checked) {
        rows[std::size_t(row - 1)].Checked = true;
        rows[std::size_t(row - 1)].Yes = yes;
    }
    return rows;
}

} // namespace

TEST(Assistants, RowsStandForTheLowestStringsFromTheBottom)
{
    // Row 7 is always the track's lowest string, so the rows shift by 7 minus the string count. On
    // 6 strings, row 2 is string 1 and row 7 is string 6, and row 1 gives 0.
    struct Case { int strings; std::vector<int> byRow; };
    const Case cases[] = {
        {7, {1, 2, 3, 4, 5, 6, 7}},
        {6, {0, 1, 2, 3, 4, 5, 6}},
        {5, {0, 0, 1, 2, 3, 4, 5}},
        {4, {0, 0, 0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (int row = 1; row <= 7; ++row)
            got.push_back(AssistantRowString(row, c.strings));
        EXPECT_EQ(got, c.byRow) << c.strings << " strings";
    }
}

// Each case runs twice on a fresh six-string song with one note at string 1, fret 3: once through
// the let-ring assistant and once through the palm-mute assistant.
TEST(Assistants, LetRingAndPalmMuteSkipNotesWithEffectsThatRuleThemOut)
{
    using Setup = std::function<void(cEffets_Note&)>;
    struct Case {
        const char* what;
        Setup effects;          // nullptr: no effects record
        bool yes;
        bool letRingAfter;      // with the let-ring assistant
        bool palmMuteAfter;     // with the palm-mute assistant
        bool recordAfter;       // the let-ring assistant leaves an effects record
    };
    const Case cases[] = {
        {"plain note, Yes", nullptr, true, true, true, true},
        {"plain note, No", nullptr, false, false, false, false},
        {"bend", [](cEffets_Note& e) { e.Bend = std::make_unique<cEffet_Bend>(); }, true, false, false, true},
        {"hammer-on", [](cEffets_Note& e) { e.Hammer = true; }, true, false, false, true},
        {"slide", [](cEffets_Note& e) { e.Slide = 1; }, true, false, false, true},
        {"staccato", [](cEffets_Note& e) { e.Staccato = true; }, true, false, false, true},
        {"trill", [](cEffets_Note& e) { e.TrillFret = 0; }, true, false, false, true},
        {"tremolo picking", [](cEffets_Note& e) { e.TremoloPicking = 2; }, true, false, false, true},
        {"vibrato does not keep a note out", [](cEffets_Note& e) { e.Vibrato = true; }, true, true, true, true},
        {"harmonic does not either", [](cEffets_Note& e) { e.Harmonic = 1; }, true, true, true, true},
        {"let ring alone, No: the record goes", [](cEffets_Note& e) { e.LetRing = true; }, false, false, false, false},
        {"vibrato and let ring, No", [](cEffets_Note& e) { e.LetRing = true; e.Vibrato = true; }, false, false, false, true},
    };
    for (const Case& c : cases) {
        for (bool letRing : {true, false}) {
            FingerSong t;
            cNote& n = PutNote(t.Beat(1), 1, 3);
            if (c.effects)
                c.effects(n.EnsureEffects());
            // Row 2 is string 1 on six strings, which is the string the note is on.
            const TAssistantRows rows = Rows({{2, c.yes}});
            if (letRing)
                ApplyLetRingAssistant(*t.track, 1, 1, rows);
            else
                ApplyPalmMuteAssistant(*t.track, 1, 1, rows);
            // A note with no effects record counts as having the flag off.
            const bool flag = n.Effects && (letRing ? n.Effects->LetRing : n.Effects->PalmMute);
            EXPECT_EQ(flag, letRing ? c.letRingAfter : c.palmMuteAfter) << c.what << (letRing ? " (let ring)" : " (palm mute)");
            // Only the let-ring cases check the record. A No that clears LetRing removes the
            // record when LetRing was all it held, but keeps it when vibrato is still set.
            if (letRing) {
                EXPECT_EQ(bool(n.Effects), c.recordAfter) << c.what;
            }
        }
    }
}

TEST(Assistants, TheTwoEffectsNeverMeetThroughTheAssistants)
{
    // Both notes are in the same beat, and each already has one of the two effects before either
    // assistant runs.
    FingerSong t;
    cNote& muted = PutNote(t.Beat(1), 1, 3);
    muted.EnsureEffects().PalmMute = true;
    cNote& ringing = PutNote(t.Beat(1), 2, 3);
    ringing.EnsureEffects().LetRing = true;
    // Rows 2 and 3 are strings 1 and 2, both answered Yes. A palm-muted note still gets no let
    // ring, and a ringing note gets no palm mute.
    const TAssistantRows both = Rows({{2, true}, {3, true}});
    ApplyLetRingAssistant(*t.track, 1, 1, both);
    ApplyPalmMuteAssistant(*t.track, 1, 1, both);
    EXPECT_FALSE(muted.Effects->LetRing);
    EXPECT_TRUE(muted.Effects->PalmMute);
    EXPECT_TRUE(ringing.Effects->LetRing);
    EXPECT_FALSE(ringing.Effects->PalmMute);
    // No does not clear the other assistant's effect either.
    ApplyPalmMuteAssistant(*t.track, 1, 1, Rows({{3, false}}));
    EXPECT_TRUE(ringing.Effects->LetRing);
}

TEST(Assistants, OnlyNormalNotesOfTheCheckedStringsInTheRangeChange)
{
    // Three bars, each with a normal note on strings 1, 5 and 6, a tie on string 2 and a dead note
    // on string 3.
    FingerSong t(3);
    for (int bar = 1; bar <= 3; ++bar) {
        cAccord& b = t.Beat(bar);
        PutNote(b, 1, 1);
        PutNote(b, 2, 1, NoteTie);
        PutNote(b, 3, 1, NoteDead);
        PutNote(b, 5, 1);
        PutNote(b, 6, 1);
    }
    // A rest in bar 2, inside the range. None of its string slots may gain an effects record.
    cAccord& rest = t.BeatAt(2, 2);
    rest.Status = BeatRest;
    // Rows 2, 3, 4 and 7 (strings 1, 2, 3 and 6), bars 2 and 3.
    ApplyLetRingAssistant(*t.track, 2, 3, Rows({{2, true}, {3, true}, {4, true}, {7, true}}));
    // Reads the first beat of the given bar, which is the beat that got the notes.
    auto ringing = [&](int bar, int s) {
        const cNote& n = *t.Beat(bar).Note(s);
        return n.Effects && n.Effects->LetRing;
    };
    for (int bar = 1; bar <= 3; ++bar) {
        const bool inRange = bar >= 2;
        EXPECT_EQ(ringing(bar, 1), inRange) << bar;
        EXPECT_FALSE(ringing(bar, 2)) << "ties are never changed";
        EXPECT_FALSE(ringing(bar, 3)) << "dead notes are never changed";
        EXPECT_FALSE(ringing(bar, 5)) << "string 5 was not chosen";
        EXPECT_EQ(ringing(bar, 6), inRange) << bar;
    }
    for (int s = 1; s <= 6; ++s)
        EXPECT_FALSE(rest.Note(s)->Effects);
}

TEST(Assistants, DynamicsGoToEverySlotOfTheChosenStrings)
{
    // A 7-string track, rows 3 and 7 with dynamics 2 and 8: strings 3 and 7 in every beat of
    // the range, notes or not.
    FingerSong t(2, {64, 59, 55, 50, 45, 40, 35});
    cAccord& first = t.BeatAt(1, 1);
    PutNote(first, 3, 2);
    PutNote(first, 7, 2, NoteDead);
    cAccord& second = t.BeatAt(1, 2);
    second.Status = BeatRest;
    PutNote(t.Beat(2), 3, 5);
    // Indices are 0-based here, so index 2 is row 3 and index 6 is row 7. Each entry is checked,
    // Yes, then the dynamic value.
    TAssistantRows rows;
    rows[2] = {true, true, 2};
    rows[6] = {true, true, 8};
    rows[3] = {false, true, 1};   // not checked: its value is not used
    ApplyDynamicAssistant(*t.track, 1, 1, rows);
    // Both the beat with notes and the rest get the dynamic on strings 3 and 7. String 4 belongs
    // to the unchecked row and keeps the default.
    for (cAccord* b : {&first, &second}) {
        EXPECT_EQ(b->Note(3)->Dynamic, 2);
        EXPECT_EQ(b->Note(7)->Dynamic, 8);
        EXPECT_EQ(b->Note(4)->Dynamic, cNote::DefaultDynamic);
    }
    EXPECT_EQ(t.Beat(2).Note(3)->Dynamic, cNote::DefaultDynamic) << "bar 2 is outside the range";
}
