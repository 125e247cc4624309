// Note and beat effects: curve evaluation, the conflict rules, dropping empty effect records,
// deep copies, grace-note defaults and mix-change defaults.
#include <gtest/gtest.h>

#include "model/Globals.h"
#include "model/cAccord.h"
#include "settings/cConfig.h"
#include "tests/common/CaseNames.h"

namespace {

cEffet_Bend Curve(std::vector<cEffet_Forme> points)
{
    cEffet_Bend c;
    c.Type = 1;
    c.Points = std::move(points);
    return c;
}

} // namespace

// One ValueAt row: the curve, the position asked for, whether the note itself has vibrato, and the
// expected value and vibrato written back through the out-parameter.
struct ValueCase {
    std::vector<cEffet_Forme> points;
    int position;
    bool noteVibrato;
    int value;
    int vibrato;
};

class CurveValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CurveValue, InterpolatesBetweenThePointsAroundThePosition)
{
    const ValueCase& c = GetParam();
    const cEffet_Bend curve = Curve(c.points);
    // Seeded with -7 so the check below proves ValueAt writes the out-parameter in every row, even
    // the ones that expect 0.
    int vibrato = -7;
    EXPECT_EQ(curve.ValueAt(c.position, vibrato, c.noteVibrato), c.value);
    EXPECT_EQ(vibrato, c.vibrato);
}

// Worked rows: with points (0,0) and (60,200), position 30 gives 0 + 200*30/60 = 100. Position 45
// on a first point with vibrato 2 gives 150 and reports that point's vibrato 2. Points (0,0) and
// (30,100) continue their slope to 200 at 60. On the flat 50 stretch a vibrato note reports
// vibrato 1, but on the rising stretch it reports 0. Points (0,0) and (4,10) give 2.5 and 7.5 at
// positions 1 and 3.
INSTANTIATE_TEST_SUITE_P(Table, CurveValue, ::testing::Values(
    ValueCase{{{0, 0, 0}, {60, 200, 0}}, 30, false, 100, 0},
    ValueCase{{{0, 0, 0}, {60, 200, 0}}, 0, false, 0, 0},
    ValueCase{{{0, 0, 0}, {60, 200, 0}}, 60, false, 200, 0},
    ValueCase{{{0, 0, 2}, {60, 200, 0}}, 45, false, 150, 2},
    ValueCase{{{0, 0, 0}, {30, 100, 0}}, 60, false, 200, 0},         // extrapolated beyond the last point
    ValueCase{{{10, 50, 0}, {20, 100, 0}}, 5, false, 0, 0},          // before the first point
    ValueCase{{{30, 75, 3}}, 30, false, 0, 0},                        // a single point: 0 everywhere
    ValueCase{{{30, 75, 3}}, 50, false, 0, 0},
    ValueCase{{}, 20, true, 0, 0},
    ValueCase{{{0, 0, 0}, {12, 50, 0}, {60, 50, 0}}, 40, true, 50, 1},   // flat stretch on a vibrato note
    ValueCase{{{0, 0, 0}, {12, 50, 0}, {60, 50, 0}}, 40, false, 50, 0},
    ValueCase{{{0, 0, 0}, {12, 50, 0}, {60, 50, 0}}, 6, true, 25, 0},    // rising stretch: no wobble
    ValueCase{{{0, 0, 0}, {4, 10, 0}}, 1, false, 2, 0},                  // 2.5 rounds to 2 (half to even)
    ValueCase{{{0, 0, 0}, {4, 10, 0}}, 3, false, 8, 0},                  // 7.5 rounds to 8
    ValueCase{{{0, 0, 0}, {30, -100, 0}, {60, 0, 0}}, 45, false, -50, 0},
    ValueCase{{{20, 10, 0}, {20, 90, 0}}, 20, false, 0, 0}),   // positions not increasing
    [](const auto& row) {
        // The name joins the row index, "at", the position and a tag that is empty unless the note
        // has vibrato, so every row gets a distinct name.
        return CaseName(row.index, "at", row.param.position, row.param.noteVibrato ? "vibrato_note" : "");
    });

// MaxValue is the largest point Value clamped at 0, so an empty curve and an all-negative dip both
// give 0.
TEST(Curve, MaxValueIsTheHighestPointAndNeverBelowZero)
{
    EXPECT_EQ(Curve({{0, 0, 0}, {60, 200, 0}}).MaxValue(), 200);
    EXPECT_EQ(Curve({{0, 50, 0}, {30, 150, 0}, {60, 25, 0}}).MaxValue(), 150);
    EXPECT_EQ(Curve({}).MaxValue(), 0);
    EXPECT_EQ(Curve({{0, -100, 0}, {60, -50, 0}}).MaxValue(), 0);
}

// InsertAfter(i) returns the new point placed right after index i, with -1 meaning the front. The
// second insert after 0 therefore lands between 0 and 60, giving 0, 30, 60, and the new point's
// Vibrato starts at 0.
TEST(Curve, InsertAfterKeepsTheOrderOfCreation)
{
    cEffet_Bend c;
    c.InsertAfter(-1).Position = 0;
    c.InsertAfter(0).Position = 60;
    c.InsertAfter(0).Position = 30;
    ASSERT_EQ(c.Points.size(), 3u);
    EXPECT_EQ(c.Points[0].Position, 0);
    EXPECT_EQ(c.Points[1].Position, 30);
    EXPECT_EQ(c.Points[2].Position, 60);
    EXPECT_EQ(c.Points[1].Vibrato, 0);
}

TEST(Curve, LegacyTremoloBarIsADip)
{
    // A legacy bar of 150 becomes a Type 6 curve that starts at 0, dips to -150 at position 30 and
    // returns to 0 at 60.
    const auto bar = MakeLegacyTremoloBar(150);
    EXPECT_EQ(bar->Type, 6);
    EXPECT_EQ(bar->Value, 150);
    EXPECT_EQ(bar->Points, (std::vector<cEffet_Forme>{{0, 0, 0}, {30, -150, 0}, {60, 0, 0}}));
}

namespace {

// Every note effect switched on.
cEffets_Note AllNoteEffects()
{
    // Every field Remaining reports is set to a value other than its default, so a conflict row
    // shows exactly what ClearConflicting keeps. TrillPeriod is set too, though Remaining does not
    // report it.
    cEffets_Note e;
    e.Bend = std::make_unique<cEffet_Bend>();
    e.GraceNote = std::make_unique<cEffet_Appogiature>();
    e.Hammer = true;
    e.Slide = SlideLegato;
    e.LetRing = e.Staccato = e.PalmMute = e.Vibrato = true;
    e.TrillFret = 5;
    e.TrillPeriod = 2;
    e.Harmonic = 22;
    e.TremoloPicking = 3;
    return e;
}

// Which effects remain: B bend, G grace, H hammer, S slide, L let ring, T staccato,
// P palm mute, V vibrato, R trill, N harmonic, Q tremolo picking.
std::string Remaining(const cEffets_Note& e)
{
    std::string s;
    if (e.Bend) s += 'B';
    if (e.GraceNote) s += 'G';
    if (e.Hammer) s += 'H';
    if (e.Slide) s += 'S';
    if (e.LetRing) s += 'L';
    if (e.Staccato) s += 'T';
    if (e.PalmMute) s += 'P';
    if (e.Vibrato) s += 'V';
    if (e.TrillFret != -1) s += 'R';
    if (e.Harmonic) s += 'N';
    if (e.TremoloPicking) s += 'Q';
    return s;
}

} // namespace

// id is the effect being applied, and remaining is the letter string Remaining must produce
// afterwards.
struct ConflictCase {
    int id;
    std::string remaining;
};

class NoteConflicts : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(NoteConflicts, ClearOnlyWhatCannotBeCombined)
{
    // Starting from every note effect, each row lists what survives the given id. The grace note G
    // survives in every row, and ids such as GhostNote, Accent, GraceNote and the slide-ins leave
    // all eleven letters.
    cEffets_Note e = AllNoteEffects();
    e.ClearConflicting(GetParam().id);
    EXPECT_EQ(Remaining(e), GetParam().remaining) << "effect " << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(Table, NoteConflicts, ::testing::Values(
    ConflictCase{EffectId::Bend, "BGVN"},
    ConflictCase{EffectId::HammerOn, "GH"},
    ConflictCase{EffectId::SlideShift, "GS"}, ConflictCase{EffectId::SlideLegato, "GS"},
    ConflictCase{EffectId::SlideOutDown, "GS"}, ConflictCase{EffectId::SlideOutUp, "GS"},
    ConflictCase{EffectId::SlideInFromBelow, "BGHSLTPVRNQ"},
    ConflictCase{EffectId::SlideInFromAbove, "BGHSLTPVRNQ"},
    ConflictCase{EffectId::LetRing, "GLVN"},
    ConflictCase{EffectId::Staccato, "GTVN"},
    ConflictCase{EffectId::GhostNote, "BGHSLTPVRNQ"},
    ConflictCase{EffectId::Accent, "BGHSLTPVRNQ"},
    ConflictCase{EffectId::Vibrato, "BGLV"},
    ConflictCase{EffectId::GraceNote, "BGHSLTPVRNQ"},
    ConflictCase{EffectId::PalmMute, "GPVN"},
    ConflictCase{EffectId::Trill, "GR"},
    ConflictCase{28, "BGLTPVN"}, ConflictCase{31, "BGLTPVN"}, ConflictCase{34, "BGLTPVN"},
    ConflictCase{35, "GQ"}, ConflictCase{37, "GQ"}),
    [](const auto& row) { return CaseName("Id" + std::to_string(row.param.id), row.param.remaining); });

TEST(NoteConflict, PalmMuteRemovesLetRingAndBendButAHarmonicKeepsTheBend)
{
    // Palm mute clears both let ring and a bend already on the note, while applying a harmonic
    // leaves the bend in place.
    cEffets_Note e;
    e.LetRing = true;
    e.Bend = std::make_unique<cEffet_Bend>();
    e.ClearConflicting(EffectId::PalmMute);
    EXPECT_FALSE(e.LetRing);
    EXPECT_FALSE(e.Bend);

    cEffets_Note h;
    h.Bend = std::make_unique<cEffet_Bend>();
    h.Harmonic = 1;
    h.ClearConflicting(EffectId::HarmonicFirst);
    EXPECT_TRUE(h.Bend);
}

namespace {

cEffets_Accord AllBeatEffects()
{
    // Every beat effect Remaining reports is switched on, mirroring AllNoteEffects for the beat
    // conflict table.
    cEffets_Accord e;
    e.TremoloBar = std::make_unique<cEffet_Bend>();
    e.WideVibrato = e.FadeIn = true;
    e.TapSlapPop = 2;
    e.StrokeDown = 3;
    e.StrokeUp = 4;
    e.Rasgueado = true;
    e.PickStroke = 1;
    e.BeatNaturalHarmonic = e.BeatArtificialHarmonic = e.BeatVibrato = true;
    return e;
}

// B tremolo bar, W wide vibrato, N natural, A artificial, V beat vibrato, F fade in,
// T tap/slap/pop, D stroke down, U stroke up, R rasgueado, K pick stroke.
std::string Remaining(const cEffets_Accord& e)
{
    std::string s;
    if (e.TremoloBar) s += 'B';
    if (e.WideVibrato) s += 'W';
    if (e.BeatNaturalHarmonic) s += 'N';
    if (e.BeatArtificialHarmonic) s += 'A';
    if (e.BeatVibrato) s += 'V';
    if (e.FadeIn) s += 'F';
    if (e.TapSlapPop) s += 'T';
    if (e.StrokeDown) s += 'D';
    if (e.StrokeUp) s += 'U';
    if (e.Rasgueado) s += 'R';
    if (e.PickStroke) s += 'K';
    return s;
}

} // namespace

class BeatConflicts : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(BeatConflicts, ClearOnlyWhatCannotBeCombined)
{
    // In the table, each of W, N, A, F, T and B clears the others of that group and keeps D, U, R
    // and K. StrokeDown clears only U and StrokeUp only D, while the pick strokes and Bend clear
    // nothing.
    cEffets_Accord e = AllBeatEffects();
    e.ClearConflicting(GetParam().id);
    EXPECT_EQ(Remaining(e), GetParam().remaining) << "effect " << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(Table, BeatConflicts, ::testing::Values(
    ConflictCase{EffectId::WideVibrato, "WDURK"},
    ConflictCase{EffectId::BeatNaturalHarmonic, "NDURK"},
    ConflictCase{EffectId::BeatArtificialHarmonic, "ADURK"},
    ConflictCase{EffectId::FadeIn, "FDURK"},
    ConflictCase{EffectId::Tapping, "TDURK"}, ConflictCase{EffectId::Popping, "TDURK"},
    ConflictCase{EffectId::TremoloBar, "BDURK"},
    ConflictCase{EffectId::StrokeDown, "BWNAVFTDRK"},
    ConflictCase{EffectId::StrokeUp, "BWNAVFTURK"},
    ConflictCase{EffectId::PickStrokeUp, "BWNAVFTDURK"},
    ConflictCase{EffectId::PickStrokeDown, "BWNAVFTDURK"},
    ConflictCase{EffectId::Bend, "BWNAVFTDURK"}),
    [](const auto& row) { return CaseName("Id" + std::to_string(row.param.id), row.param.remaining); });

TEST(DropEmpty, NoteEffectsGoOnlyWhenNothingIsLeft)
{
    // DropEmptyEffects deletes the record only when no counted effect remains; a note with no
    // record stays without one.
    cNote note;
    note.DropEmptyEffects();   // none: nothing happens
    EXPECT_FALSE(note.Effects);

    note.EnsureEffects().TrillPeriod = 2;   // the trill period alone does not count
    note.DropEmptyEffects();
    EXPECT_FALSE(note.Effects);

    // A note whose only remaining effect is a harmonic keeps its effects.
    cEffets_Note& e = note.EnsureEffects();
    // LetRing is switched on and off again, so the harmonic alone decides whether the record is
    // kept.
    e.Harmonic = 1;
    e.LetRing = true;
    e.LetRing = false;
    note.DropEmptyEffects();
    EXPECT_TRUE(note.Effects);

    // Each setter switches on one effect of a fresh record. The record must survive alone,
    // including TrillFret 0, which counts because only -1 means no trill.
    struct Setter { const char* name; void (*set)(cEffets_Note&); };
    const Setter setters[] = {
        {"bend", [](cEffets_Note& x) { x.Bend = std::make_unique<cEffet_Bend>(); }},
        {"grace", [](cEffets_Note& x) { x.GraceNote = std::make_unique<cEffet_Appogiature>(); }},
        {"hammer", [](cEffets_Note& x) { x.Hammer = true; }},
        {"slide in", [](cEffets_Note& x) { x.Slide = SlideInFromAbove; }},
        {"let ring", [](cEffets_Note& x) { x.LetRing = true; }},
        {"staccato", [](cEffets_Note& x) { x.Staccato = true; }},
        {"palm mute", [](cEffets_Note& x) { x.PalmMute = true; }},
        {"vibrato", [](cEffets_Note& x) { x.Vibrato = true; }},
        {"trill", [](cEffets_Note& x) { x.TrillFret = 0; }},
        {"tremolo picking", [](cEffets_Note& x) { x.TremoloPicking = 1; }},
        {"harmonic", [](cEffets_Note& x) { x.Harmonic = 5; }},
    };
    for (const Setter& s : setters) {
        cNote n;
        s.set(n.EnsureEffects());
        n.DropEmptyEffects();
        EXPECT_TRUE(n.Effects) << s.name;
    }
}

TEST(DropEmpty, BeatEffectsGoWhenOnlyCarriersOrRasgueadoRemain)
{
    // Rasgueado together with beat vibrato is not enough to keep the record, while each single
    // setter below is.
    cAccord beat;
    beat.Effets = std::make_unique<cEffets_Accord>();
    beat.Effets->Rasgueado = true;
    beat.Effets->BeatVibrato = true;
    beat.DropEmptyBeatEffects();
    EXPECT_FALSE(beat.Effets);

    struct Setter { const char* name; void (*set)(cEffets_Accord&); };
    const Setter setters[] = {
        {"tremolo bar", [](cEffets_Accord& x) { x.TremoloBar = std::make_unique<cEffet_Bend>(); }},
        {"wide vibrato", [](cEffets_Accord& x) { x.WideVibrato = true; }},
        {"fade in", [](cEffets_Accord& x) { x.FadeIn = true; }},
        {"tap", [](cEffets_Accord& x) { x.TapSlapPop = 1; }},
        {"stroke down", [](cEffets_Accord& x) { x.StrokeDown = 6; }},
        {"stroke up", [](cEffets_Accord& x) { x.StrokeUp = 1; }},
        {"pick stroke", [](cEffets_Accord& x) { x.PickStroke = 2; }},
    };
    for (const Setter& s : setters) {
        cAccord b;
        b.Effets = std::make_unique<cEffets_Accord>();
        s.set(*b.Effets);
        b.DropEmptyBeatEffects();
        EXPECT_TRUE(b.Effets) << s.name;
    }
}

TEST(EffectCopies, AreDeep)
{
    // The source has its bend points and grace fret filled in so the copy can be checked by value
    // and then changed independently.
    cEffets_Note source = AllNoteEffects();
    source.Bend->Points = {{0, 0, 0}, {60, 100, 2}};
    source.GraceNote->Fret = 3;
    cEffets_Note target;
    CopyNoteEffects(source, target);
    EXPECT_EQ(Remaining(target), Remaining(source));
    EXPECT_EQ(target.TrillPeriod, 2);
    ASSERT_TRUE(target.Bend && target.GraceNote);
    EXPECT_NE(target.Bend.get(), source.Bend.get());
    target.Bend->Points[1].Value = 300;
    target.GraceNote->Fret = 9;
    EXPECT_EQ(source.Bend->Points[1].Value, 100);
    EXPECT_EQ(source.GraceNote->Fret, 3);

    cEffets_Accord beatSource = AllBeatEffects();
    beatSource.TremoloBar->Points = {{0, 0, 0}, {60, -200, 0}};
    cEffets_Accord beatTarget;
    // The same deep copy for beats: clearing the target's tremolo bar points leaves the source's
    // two points.
    CopyBeatEffects(beatSource, beatTarget);
    EXPECT_EQ(Remaining(beatTarget), Remaining(beatSource));
    beatTarget.TremoloBar->Points.clear();
    EXPECT_EQ(beatSource.TremoloBar->Points.size(), 2u);

    // Copying a record without curve removes the target's.
    cEffets_Note bare;
    // Copying a bare record overwrites rather than merges: the target loses its bend and grace
    // note, and TrillFret returns to -1.
    CopyNoteEffects(bare, target);
    EXPECT_FALSE(target.Bend);
    EXPECT_FALSE(target.GraceNote);
    EXPECT_EQ(target.TrillFret, -1);

    cNote from;
    from.Type = NoteNormal;
    from.Fret = 4;
    from.EnsureEffects().Hammer = true;
    cNote to;
    // CopyNoteSlot gives the destination its own effects record, not the source's pointer.
    CopyNoteSlot(from, to);
    ASSERT_TRUE(to.Effects);
    EXPECT_TRUE(to.Effects->Hammer);
    EXPECT_NE(to.Effects.get(), from.Effects.get());
}

TEST(EffectDefaults, NewRecordsHoldTheirDefaults)
{
    const cEffets_Note n;
    EXPECT_EQ(Remaining(n), "");
    EXPECT_EQ(n.TrillFret, -1);
    const cEffets_Accord a;
    EXPECT_EQ(Remaining(a), "");
    // A new mix event has -1 for the instrument, the tempo and every value, 0 for every transition
    // and false for every all-tracks flag.
    const cTableMixEvent mix;
    EXPECT_EQ(mix.Instrument, -1);
    for (int8_t v : mix.Values)
        EXPECT_EQ(v, -1);
    EXPECT_EQ(mix.Tempo, -1);
    for (uint8_t t : mix.Transitions)
        EXPECT_EQ(t, 0);
    for (bool all : mix.AllTracks)
        EXPECT_FALSE(all);
}

TEST(EffectDefaults, GraceNoteTakesTheDefaultDynamic)
{
    // The global Config is moved out and restored at the end so later tests see the original
    // settings. EXPECT rather than ASSERT lets the restore still run after a failed check. Without
    // settings a new grace note's Dynamic is 6; DefaultDynamic 3 is taken as is, and 0 falls back
    // to 6.
    auto saved = std::move(Config);
    EXPECT_EQ(cEffet_Appogiature().Dynamic, 6);   // no settings
    Config = std::make_unique<cConfig>();
    Config->DefaultDynamic = 3;
    EXPECT_EQ(cEffet_Appogiature().Dynamic, 3);
    Config->DefaultDynamic = 0;                   // not a dynamic: the usual default
    EXPECT_EQ(cEffet_Appogiature().Dynamic, 6);
    Config = std::move(saved);
}
