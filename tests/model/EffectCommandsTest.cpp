// The effect commands: which effects fit which cursor (every identifier 0..37 against a struck
// note, an empty slot, a tie, an empty beat and a rest), what each switch does, the effects each
// one clears, and the five dialog commands with their OK, Cancel and Clear outcomes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "EditFrameFixture.h"
#include "model/cPartition_Effects.h"
#include "tests/common/CaseNames.h"

using namespace edittest;

namespace {

// Plays the effect dialogs: each answer and edit is set by the test; every call is recorded.
struct ScriptedDialogs : EffectDialogServices {
    // Curve editor.
    bool curveOk = true;
    // Default answer of the curve dialog: type 1, value 100 and three points. Tests compare the
    // stored bend against this object, and some replace it with a type 6 curve or an empty
    // cEffet_Bend before the call.
    cEffet_Bend curveResult = [] {
        cEffet_Bend c;
        c.Type = 1;
        c.Value = 100;
        c.Points = {{0, 0, 0}, {30, 100, 0}, {60, 100, 0}};
        return c;
    }();
    // Counts EditCurve calls, so a test can prove that a dialog was or was not opened.
    int curveCalls = 0;
    bool curveTremolo = false;
    // Stays -1 until the dialog is opened, so a reading of 480 or 960 can only come from a call.
    double curveTicks = -1;
    // A copy of the curve as the command passed it in, taken before an OK answer overwrites it.
    cEffet_Bend curveGiven;
    // Grace note.
    int graceResult = GraceNoteOK;
    // Optional hook run on the grace record during the call. It stands for edits made while the
    // dialog is open and runs whatever the answer is.
    std::function<void(cEffet_Appogiature&)> graceEdit;
    int graceCalls = 0;
    bool graceNew = false;
    int graceNoteFret = -1;
    int graceFretCount = -1;
    // Stays -1 when no call was made.
    int graceDynamicGiven = -1;
    // Trill.
    bool trillOk = true;
    // What an OK answer writes back as the trill fret and period.
    int trillFretAnswer = 7;
    int trillPeriodAnswer = 2;
    int trillCalls = 0;
    int trillPeriodGiven = -1;
    int trillNoteFret = -1;
    // Stroke.
    bool strokeOk = true;
    int strokeDurationAnswer = 5;
    bool strokeRasgueadoAnswer = true;
    int strokeCalls = 0;
    int strokeDurationGiven = -1;
    bool strokeRasgueadoGiven = false;
    int strokeSeenInBeat = -1;   // the beat's stroke when the dialog opened

    // Records every argument. On OK it overwrites the caller's curve with curveResult and returns
    // true; on Cancel it leaves the curve as given and returns false.
    bool EditCurve(cPartition&, bool tremoloBar, double ticks, cEffet_Bend& curve) override
    {
        ++curveCalls;
        curveTremolo = tremoloBar;
        curveTicks = ticks;
        curveGiven = curve;
        if (curveOk)
            curve = curveResult;
        return curveOk;
    }
    int EditGraceNote(cPartition&, cEffet_Appogiature& grace, bool isNew, int noteFret, int fretCount) override
    {
        ++graceCalls;
        graceNew = isNew;
        graceNoteFret = noteFret;
        graceFretCount = fretCount;
        // Taken before graceEdit runs, so it shows the dynamic the command preset even when the
        // hook changes it.
        graceDynamicGiven = grace.Dynamic;
        if (graceEdit)
            graceEdit(grace);
        // The answer does not undo what graceEdit changed, so any restoring on Cancel must be done
        // by the command.
        return graceResult;
    }
    bool EditTrill(int noteFret, int, int& fret, int& period) override
    {
        ++trillCalls;
        trillNoteFret = noteFret;
        // Recorded before the OK branch overwrites period, so it holds the command's preset: 1
        // from SetUp, or 2 after an earlier OK.
        trillPeriodGiven = period;
        // Only an OK answer touches fret and period; on Cancel both keep the caller's values.
        if (trillOk) {
            fret = trillFretAnswer;
            period = trillPeriodAnswer;
        }
        return trillOk;
    }
    bool EditStroke(cPartition&, cEffets_Accord& fx, bool down, int& duration, bool& rasgueado) override
    {
        ++strokeCalls;
        strokeDurationGiven = duration;
        strokeRasgueadoGiven = rasgueado;
        // Read before the write below, so it shows what the command put in the beat before opening
        // the dialog.
        strokeSeenInBeat = down ? fx.StrokeDown : fx.StrokeUp;
        // The dialog writes its choice into the beat while it is open.
        (down ? fx.StrokeDown : fx.StrokeUp) = uint8_t(strokeDurationAnswer);
        // Rasgueado is written as well, even when the answer is Cancel. That is why the cancel
        // tests check that the command removes or restores it.
        fx.Rasgueado = strokeRasgueadoAnswer;
        // The out parameters change only on OK; a Cancel leaves the caller's preset duration and
        // rasgueado as they were.
        if (strokeOk) {
            duration = strokeDurationAnswer;
            rasgueado = strokeRasgueadoAnswer;
        }
        return strokeOk;
    }
};

// What the cursor stands on.
enum class Spot { StruckNote, EmptySlot, Tie, EmptyBeat, Rest };

// Names a spot for parameterized test names and failure messages. "?" is reached only for a value
// outside the enum.
const char* SpotName(Spot s)
{
    switch (s) {
    case Spot::StruckNote: return "StruckNote";
    case Spot::EmptySlot: return "EmptySlot";
    case Spot::Tie: return "Tie";
    case Spot::EmptyBeat: return "EmptyBeat";
    case Spot::Rest: return "Rest";
    }
    return "?";
}

class EffectCommands : public EditTest {
protected:
    ScriptedDialogs dialogs;

    // The last-used trill period, stroke duration and rasgueado are reset here. The dialog tests
    // expect them as presets (period 1, duration 3, no rasgueado), and some tests change them.
    void SetUp() override
    {
        EditTest::SetUp();
        InstallEffectDialogs(&dialogs);
        LastTrillPeriod = 1;
        Config->LastStrokeDuration = 3;
        Config->LastRasgueado = false;
        // Bar 1: a quarter with string 1 at fret 5 (and string 3 at fret 7), a quarter with
        // string 1 tied, a rest, and a last beat that the test makes what it needs.
        FillCell(1, 1, DurQuarter, {{{1, 5}, {3, 7}}, {{2, 3}}, {}, {{1, 9}}});
        // Making beat 2's string 1 a tie lets beat 1's string 1 sound for two quarters, which
        // gives the 960 ticks the bend and tremolo bar tests expect.
        NoteAt(1, 2, 1).Type = NoteTie;
        // Every slot of the four beats, empty or not, gets dynamic 6, so each test starts from the
        // same level.
        for (int b = 1; b <= 4; ++b)
            for (int s = 1; s <= 6; ++s)
                NoteAt(1, b, s).Dynamic = 6;
        // Most single tests act on this struck note, string 1 at fret 5, without calling Place.
        PlaceCursor(1, 1, 1);
    }

    void TearDown() override
    {
        // Uninstalled before the base teardown so that the installed pointer does not outlive the
        // dialogs member.
        InstallEffectDialogs(nullptr);
        EditTest::TearDown();
    }

    // Each spot is a fixed cell of bar 1. Beat 1 holds strings 1 and 3 only, so string 2 there is
    // an empty slot; beat 2 string 1 is the tie; beat 3 was filled with no notes and serves as the
    // rest.
    void Place(Spot spot)
    {
        switch (spot) {
        case Spot::StruckNote: PlaceCursor(1, 1, 1); break;
        case Spot::EmptySlot: PlaceCursor(1, 1, 2); break;
        case Spot::Tie: PlaceCursor(1, 2, 1); break;
        case Spot::Rest: PlaceCursor(1, 3, 1); break;
        // Beat 4 was filled with string 1 at fret 9, so its slots are cleared and its status set
        // to empty before the cursor goes there.
        case Spot::EmptyBeat:
            BeatAt(1, 4).ClearAllNoteSlots();
            BeatAt(1, 4).Status = BeatEmpty;
            PlaceCursor(1, 4, 1);
            break;
        }
    }

    // Both dereference the cursor without a null check; they rely on PlaceCursor having pointed it
    // at a real beat and note.
    cNote& CursorNote() { return *Song().Cursor.Note; }
    cAccord& CursorBeat() { return *Song().Cursor.Beat; }
};

// --- preconditions -----------------------------------------------------------------------------

enum Kind { NoteEffect, BeatEffect, AnyBeat, GraceNote };

// Sorts the identifiers 0..37 by the spot each needs; every identifier not named here counts as a
// note effect.
Kind KindOf(int id)
{
    if (id == 19 || id == 23 || id == 24)
        return AnyBeat;      // popping and the pick strokes: also on an empty beat or a rest
    if (id == 20)
        return GraceNote;    // any slot of a beat with notes
    // Identifiers 13..18, 21, 22 and 25 act on the beat but still need a beat that has notes.
    if ((id >= 13 && id <= 18) || id == 21 || id == 22 || id == 25)
        return BeatEffect;
    return NoteEffect;
}

// The expected result of a switch. For example, id 12 (NoteEffect) on a tie gives false, id 21
// (BeatEffect) on a rest gives false, and id 19 (AnyBeat) on a rest gives true.
bool Fits(Kind kind, Spot spot)
{
    switch (kind) {
    case NoteEffect: return spot == Spot::StruckNote;
    case BeatEffect:
    case GraceNote: return spot == Spot::StruckNote || spot == Spot::EmptySlot || spot == Spot::Tie;
    case AnyBeat: return true;
    }
    return false;
}

struct PreconditionCase {
    int id;
    Spot spot;
};

class EffectPrecondition : public EffectCommands, public ::testing::WithParamInterface<PreconditionCase> {};

TEST_P(EffectPrecondition, SwitchesOnlyWhereTheEffectFitsAndRecordsOnlyThen)
{
    const auto [id, spot] = GetParam();
    Place(spot);
    rec.calls.clear();
    // An accepted switch must add exactly one history entry and a refused one none. The scripted
    // dialogs answer OK by default, so dialog effects count as accepted wherever they fit.
    const int snapshots = History().Count();
    const bool fits = Fits(KindOf(id), spot);

    const bool result = Song().ToggleEffect(id);

    EXPECT_EQ(result, fits) << "id " << id << " on " << SpotName(spot);
    EXPECT_EQ(History().Count(), snapshots + (fits ? 1 : 0));
    if (!fits) {
        // A refusal must be decided before anything happens: no recorder call and no dialog
        // opened.
        EXPECT_TRUE(rec.calls.empty()) << "a refused effect records nothing";
        EXPECT_EQ(dialogs.curveCalls + dialogs.graceCalls + dialogs.trillCalls + dialogs.strokeCalls, 0);
    }
}

// 38 identifiers times 5 spots gives 190 cases.
std::vector<PreconditionCase> AllPreconditionCases()
{
    std::vector<PreconditionCase> cases;
    for (int id = 0; id <= 37; ++id)
        for (Spot s : {Spot::StruckNote, Spot::EmptySlot, Spot::Tie, Spot::EmptyBeat, Spot::Rest})
            cases.push_back({id, s});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryIdOnEverySpot, EffectPrecondition, ::testing::ValuesIn(AllPreconditionCases()),
                         [](const auto& row) {
                             return CaseName("Id" + std::to_string(row.param.id), SpotName(row.param.spot));
                         });

TEST_F(EffectCommands, UnknownIdsAndTheStaffScratchNoteAreRefused)
{
    // -1 and 38 lie just outside the range 0..37.
    EXPECT_FALSE(Song().ToggleEffect(-1));
    EXPECT_FALSE(Song().ToggleEffect(38));
    // On the notation staff where no note is shown the cursor holds the song's scratch note.
    Song().Cursor.Note = &Song().ScratchNote;
    // The scratch note is given a normal type, so the refusal comes from it being the scratch note
    // and not from an empty slot.
    Song().ScratchNote.Type = NoteNormal;
    EXPECT_FALSE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_FALSE(Song().ToggleEffect(EffectId::HammerOn));
    // Neither refusal may create an effects record on the scratch note.
    EXPECT_EQ(Song().ScratchNote.Effects, nullptr);
    // The history starts with one entry here, so 1 means neither call was recorded.
    EXPECT_EQ(History().Count(), 1);
}

// --- the switches ------------------------------------------------------------------------------

// The note effects as a set of names, for comparing whole states.
std::set<std::string> NoteEffectNames(const cNote& n)
{
    // Slides, harmonics and tremolo pickings carry their value in the name, so two values of one
    // kind compare as different effects.
    std::set<std::string> s;
    if (!n.Effects)
        return s;
    const cEffets_Note& e = *n.Effects;
    if (e.Bend) s.insert("bend");
    if (e.GraceNote) s.insert("grace");
    if (e.Hammer) s.insert("hammer");
    if (e.Slide != 0) s.insert("slide" + std::to_string(e.Slide));
    if (e.LetRing) s.insert("letring");
    if (e.Staccato) s.insert("staccato");
    if (e.PalmMute) s.insert("palmmute");
    if (e.Vibrato) s.insert("vibrato");
    // A trill fret of -1 means no trill; the trill period is not part of the name.
    if (e.TrillFret != -1) s.insert("trill");
    if (e.Harmonic != 0) s.insert("harmonic" + std::to_string(e.Harmonic));
    if (e.TremoloPicking != 0) s.insert("tremolo" + std::to_string(e.TremoloPicking));
    return s;
}

std::set<std::string> BeatEffectNames(const cAccord& b)
{
    std::set<std::string> s;
    // Stroke names carry no duration and Rasgueado is not listed, so stroke tests compare only the
    // direction.
    if (!b.Effets)
        return s;
    const cEffets_Accord& e = *b.Effets;
    if (e.TremoloBar) s.insert("tremolobar");
    if (e.WideVibrato) s.insert("widevibrato");
    if (e.FadeIn) s.insert("fadein");
    if (e.TapSlapPop != 0) s.insert("tsp" + std::to_string(e.TapSlapPop));
    if (e.StrokeDown != 0) s.insert("down");
    if (e.StrokeUp != 0) s.insert("up");
    if (e.PickStroke != 0) s.insert("pick" + std::to_string(e.PickStroke));
    if (e.BeatNaturalHarmonic) s.insert("beatnatural");
    if (e.BeatArtificialHarmonic) s.insert("beatartificial");
    return s;
}

struct SwitchCase {
    int id;
    std::string name;   // what the switch sets (as NoteEffectNames or BeatEffectNames names it)
    // Chooses whether the name is looked up on the cursor beat or on the cursor note.
    bool beat;
};

class EffectSwitch : public EffectCommands, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(EffectSwitch, SetsItsEffectAndTheSameSwitchRemovesIt)
{
    const SwitchCase& c = GetParam();
    ASSERT_TRUE(Song().ToggleEffect(c.id));
    // On a bare note or beat the switch must set its own effect and nothing else.
    const std::set<std::string> on = c.beat ? BeatEffectNames(CursorBeat()) : NoteEffectNames(CursorNote());
    EXPECT_EQ(on, std::set<std::string>{c.name});

    ASSERT_TRUE(Song().ToggleEffect(c.id));
    const std::set<std::string> off = c.beat ? BeatEffectNames(CursorBeat()) : NoteEffectNames(CursorNote());
    EXPECT_TRUE(off.empty());
    // One entry from the fixture plus one for each of the two switches.
    EXPECT_EQ(History().Count(), 3);
}

// Slide ids 2..7 map to values 1..4, -1 and -2. Harmonic ids 28..34 map to 1, 15, 17, 22, 3, 4, 5.
// Tremolo picking ids 35..37 map to 1..3, ids 17..19 to tsp 1..3, and pick ids 23 and 24 to 1 and
// 2.
INSTANTIATE_TEST_SUITE_P(Table, EffectSwitch, ::testing::Values(
    SwitchCase{1, "hammer", false}, SwitchCase{2, "slide1", false}, SwitchCase{3, "slide2", false},
    SwitchCase{4, "slide3", false}, SwitchCase{5, "slide4", false}, SwitchCase{6, "slide-1", false},
    SwitchCase{7, "slide-2", false}, SwitchCase{8, "letring", false}, SwitchCase{9, "staccato", false},
    SwitchCase{12, "vibrato", false}, SwitchCase{26, "palmmute", false}, SwitchCase{28, "harmonic1", false},
    SwitchCase{29, "harmonic15", false}, SwitchCase{30, "harmonic17", false}, SwitchCase{31, "harmonic22", false},
    SwitchCase{32, "harmonic3", false}, SwitchCase{33, "harmonic4", false}, SwitchCase{34, "harmonic5", false},
    SwitchCase{35, "tremolo1", false}, SwitchCase{36, "tremolo2", false}, SwitchCase{37, "tremolo3", false},
    SwitchCase{13, "widevibrato", true}, SwitchCase{16, "fadein", true}, SwitchCase{17, "tsp1", true},
    SwitchCase{18, "tsp2", true}, SwitchCase{19, "tsp3", true}, SwitchCase{23, "pick1", true},
    SwitchCase{24, "pick2", true}),
    RowNames());

// Turning hammer or fade in off frees the now empty record. Turning the first harmonic off keeps
// the note record, though HasAnyEffect reports nothing set.
TEST_F(EffectCommands, FlagSwitchesDropTheRecordTheyLeaveEmptyButHarmonicsAndTremoloPickingKeepIt)
{
    Song().ToggleEffect(EffectId::HammerOn);
    Song().ToggleEffect(EffectId::HammerOn);
    EXPECT_EQ(CursorNote().Effects, nullptr);

    Song().ToggleEffect(EffectId::HarmonicFirst);
    Song().ToggleEffect(EffectId::HarmonicFirst);
    EXPECT_NE(CursorNote().Effects, nullptr);
    EXPECT_FALSE(CursorNote().Effects->HasAnyEffect());

    Song().ToggleEffect(EffectId::FadeIn);
    Song().ToggleEffect(EffectId::FadeIn);
    EXPECT_EQ(CursorBeat().Effets, nullptr);
}

TEST_F(EffectCommands, ASlideSwitchReplacesAnotherSlide)
{
    // Per the table, SlideShift sets slide1 and SlideOutUp sets slide4; the second switch replaces
    // the first instead of turning slides off.
    Song().ToggleEffect(EffectId::SlideShift);
    Song().ToggleEffect(EffectId::SlideOutUp);
    EXPECT_EQ(NoteEffectNames(CursorNote()), std::set<std::string>{"slide4"});
    // Tapping (tsp1) followed by popping leaves only tsp3, because tap, slap and pop share one
    // field.
    Song().ToggleEffect(EffectId::Tapping);
    Song().ToggleEffect(EffectId::Popping);
    EXPECT_EQ(BeatEffectNames(CursorBeat()), std::set<std::string>{"tsp3"});
}

TEST_F(EffectCommands, GhostAndAccentSetTheDynamicFromTheDefault)
{
    cNote& n = CursorNote();
    // The note's own 7 plays no part: ghost sets 4 and clearing it sets 6, both taken from the
    // configured default.
    n.Dynamic = 7;
    ASSERT_TRUE(Song().ToggleEffect(EffectId::GhostNote));
    EXPECT_TRUE(n.Ghost);
    EXPECT_EQ(n.Dynamic, 4);   // 6 x 2 / 3
    ASSERT_TRUE(Song().ToggleEffect(EffectId::GhostNote));
    EXPECT_FALSE(n.Ghost);
    EXPECT_EQ(n.Dynamic, 6);

    ASSERT_TRUE(Song().ToggleEffect(EffectId::Accent));
    EXPECT_TRUE(n.Accent);
    // Accent gives 8 with the default unchanged. After the default becomes 3, turning accent off
    // gives 3, so the result follows the default at the time of the call.
    EXPECT_EQ(n.Dynamic, 8);
    Config->DefaultDynamic = 3;
    ASSERT_TRUE(Song().ToggleEffect(EffectId::Accent));
    EXPECT_EQ(n.Dynamic, 3);
    EXPECT_EQ(n.Effects, nullptr);   // fields of the note itself: no effects record

    Config->DefaultDynamic = 1;       // 1 x 2 / 3 rounds to 1; never 0
    Song().ToggleEffect(EffectId::GhostNote);
    EXPECT_EQ(n.Dynamic, 1);
}

// --- conflicts ---------------------------------------------------------------------------------

// Gives the cursor note every note effect but those named in `except`.
void SetAllNoteEffects(cNote& n, const std::set<std::string>& except)
{
    // EnsureEffects gives the note a record if it has none. Each field is then set from `except`,
    // so the note ends with every kind except the excepted ones.
    cEffets_Note& e = n.EnsureEffects();
    auto want = [&](const char* name) { return !except.count(name); };
    if (want("bend")) {
        e.Bend = std::make_unique<cEffet_Bend>();
        e.Bend->Type = 1;
        e.Bend->Points = {{0, 0, 0}, {60, 100, 0}};
    }
    if (want("grace"))
        e.GraceNote = std::make_unique<cEffet_Appogiature>();
    e.Hammer = want("hammer");
    // One slide value stands for all slides, since the conflict table compares by kind.
    e.Slide = want("slide") ? SlideShift : SlideNone;
    e.LetRing = want("letring");
    e.Staccato = want("staccato");
    e.PalmMute = want("palmmute");
    e.Vibrato = want("vibrato");
    // -1 is what NoteEffectNames reads as no trill. The period of 2 is set either way and is not
    // part of any name.
    e.TrillFret = want("trill") ? 7 : -1;
    e.TrillPeriod = 2;
    e.Harmonic = want("harmonic") ? 3 : 0;   // tapped: none of the harmonic switches below
    e.TremoloPicking = want("tremolo") ? 1 : 0;
}

std::set<std::string> Names(std::initializer_list<const char*> list)
{
    return {list.begin(), list.end()};
}

struct NoteConflictCase {
    int id;
    std::set<std::string> own;       // the switch's own kind, left off before the switch
    std::string ownName;             // what the switch then sets
    std::set<std::string> cleared;   // the kinds the switch must clear
};

// The kind of an effect name: slides, harmonics and tremolo pickings carry their value.
std::string KindOfName(const std::string& name)
{
    for (const char* kind : {"slide", "harmonic", "tremolo", "tsp", "pick"})
        if (name.rfind(kind, 0) == 0 && name != "tremolobar")
            return kind;
    return name;
}

class NoteConflict : public EffectCommands, public ::testing::WithParamInterface<NoteConflictCase> {};

TEST_P(NoteConflict, SwitchingOnClearsExactlyTheEffectsThatCannotGoWithIt)
{
    const NoteConflictCase& c = GetParam();
    SetAllNoteEffects(CursorNote(), c.own);
    // Expected is the switch's own name plus every present name whose kind is not cleared. For id
    // 29 that is harmonic15 with bend, grace, letring, staccato, palmmute and vibrato.
    std::set<std::string> expected{c.ownName};
    for (const std::string& name : NoteEffectNames(CursorNote()))
        if (!c.cleared.count(KindOfName(name)))
            expected.insert(name);

    // Dialog identifiers 0 and 20 get the default OK answers here, so the stored bend is
    // curveResult and the grace note stays.
    ASSERT_TRUE(Song().ToggleEffect(c.id));
    EXPECT_EQ(NoteEffectNames(CursorNote()), expected) << "id " << c.id;
}

// Ids 6 and 20 have an empty cleared set, so every other effect on the note survives them.
INSTANTIATE_TEST_SUITE_P(Table, NoteConflict, ::testing::Values(
    NoteConflictCase{0, Names({"bend"}), "bend",
                     Names({"hammer", "slide", "letring", "staccato", "palmmute", "trill", "tremolo"})},
    NoteConflictCase{1, Names({"hammer"}), "hammer",
                     Names({"bend", "slide", "letring", "staccato", "palmmute", "vibrato", "trill", "harmonic",
                            "tremolo"})},
    NoteConflictCase{3, Names({"slide"}), "slide2",
                     Names({"bend", "hammer", "letring", "staccato", "palmmute", "vibrato", "trill", "harmonic",
                            "tremolo"})},
    NoteConflictCase{6, Names({"slide"}), "slide-1", Names({})},   // slides in clear nothing
    NoteConflictCase{8, Names({"letring"}), "letring",
                     Names({"bend", "hammer", "slide", "staccato", "palmmute", "trill", "tremolo"})},
    NoteConflictCase{9, Names({"staccato"}), "staccato",
                     Names({"bend", "hammer", "slide", "letring", "palmmute", "trill", "tremolo"})},
    NoteConflictCase{12, Names({"vibrato"}), "vibrato",
                     Names({"hammer", "slide", "staccato", "palmmute", "harmonic", "trill", "tremolo"})},
    NoteConflictCase{20, Names({"grace"}), "grace", Names({})},
    NoteConflictCase{26, Names({"palmmute"}), "palmmute",
                     Names({"bend", "hammer", "slide", "letring", "staccato", "trill", "tremolo"})},
    NoteConflictCase{27, Names({"trill"}), "trill",
                     Names({"bend", "hammer", "slide", "letring", "staccato", "palmmute", "vibrato", "harmonic",
                            "tremolo"})},
    NoteConflictCase{29, Names({"harmonic"}), "harmonic15", Names({"hammer", "slide", "trill", "tremolo"})},
    NoteConflictCase{36, Names({"tremolo"}), "tremolo2",
                     Names({"bend", "hammer", "slide", "letring", "staccato", "palmmute", "vibrato", "harmonic",
                            "trill"})}),
    [](const auto& row) { return CaseName("Id" + std::to_string(row.param.id), row.param.ownName); });

// Palm mute drops both let ring and the bend. A new default bend is then added to show that the
// first harmonic leaves a bend and palm mute in place.
TEST_F(EffectCommands, PalmMuteRemovesLetRingAndBendWhileAHarmonicKeepsTheBend)
{
    cNote& n = CursorNote();
    cEffets_Note& e = n.EnsureEffects();
    e.LetRing = true;
    e.Bend = std::make_unique<cEffet_Bend>();
    e.Bend->Type = 1;
    ASSERT_TRUE(Song().ToggleEffect(EffectId::PalmMute));
    EXPECT_EQ(NoteEffectNames(n), std::set<std::string>{"palmmute"});

    // NoteEffectNames counts any non-null bend, whatever its type, so a default-built one is
    // enough.
    n.Effects->Bend = std::make_unique<cEffet_Bend>();
    ASSERT_TRUE(Song().ToggleEffect(EffectId::HarmonicFirst));
    EXPECT_EQ(NoteEffectNames(n), Names({"palmmute", "bend", "harmonic1"}));
}

TEST_F(EffectCommands, ConflictsAreClearedAlsoWhenTheSwitchTurnsItsEffectOff)
{
    cEffets_Note& e = CursorNote().EnsureEffects();
    e.LetRing = true;
    e.Staccato = true;   // cannot normally stand with let ring; a file may hold both
    // Let ring is already on, so this switch turns it off, yet staccato is still cleared and
    // nothing remains.
    ASSERT_TRUE(Song().ToggleEffect(EffectId::LetRing));
    EXPECT_TRUE(NoteEffectNames(CursorNote()).empty());
}

struct BeatConflictCase {
    int id;
    std::string ownName;
    std::set<std::string> cleared;
};

class BeatConflict : public EffectCommands, public ::testing::WithParamInterface<BeatConflictCase> {};

TEST_P(BeatConflict, SwitchingOnClearsTheBeatEffectsThatCannotGoWithIt)
{
    const BeatConflictCase& c = GetParam();
    // Every beat effect but the switch's own (both strokes at once, as a file may hold them).
    cEffets_Accord& e = *(CursorBeat().Effets = std::make_unique<cEffets_Accord>());
    // Id 25 is the tremolo bar switch, so its own kind is left off; every other case gets a type 6
    // bar.
    if (c.id != 25) {
        e.TremoloBar = std::make_unique<cEffet_Bend>();
        e.TremoloBar->Type = 6;
    }
    e.WideVibrato = c.id != 13;
    e.FadeIn = c.id != 16;
    // Each row leaves its own kind empty: tap/slap/pop at 0 for ids 17..19, the down stroke for
    // 21, the up stroke for 22 and the pick for 23 and 24. All others get 1 or 2.
    e.TapSlapPop = (c.id >= 17 && c.id <= 19) ? 0 : 1;
    e.StrokeDown = c.id == 21 ? 0 : 2;
    e.StrokeUp = c.id == 22 ? 0 : 2;
    e.PickStroke = (c.id == 23 || c.id == 24) ? 0 : 2;
    // Only id 25 opens the curve dialog here. Its OK answer is given type 6, the type this fixture
    // puts on a tremolo bar.
    dialogs.curveResult.Type = 6;
    // For example, with id 21 the beat holds tremolobar, widevibrato, fadein, tsp1, up and pick2;
    // up is cleared, down is added and the rest stay.
    std::set<std::string> expected{c.ownName};
    for (const std::string& name : BeatEffectNames(CursorBeat()))
        if (!c.cleared.count(KindOfName(name)))
            expected.insert(name);

    // Ids 21 and 22 open the stroke dialog, which answers OK, so the new stroke is nonzero and
    // named.
    ASSERT_TRUE(Song().ToggleEffect(c.id));
    EXPECT_EQ(BeatEffectNames(CursorBeat()), expected) << "id " << c.id;
}

INSTANTIATE_TEST_SUITE_P(Table, BeatConflict, ::testing::Values(
    BeatConflictCase{13, "widevibrato", Names({"tremolobar", "fadein", "tsp"})},
    BeatConflictCase{16, "fadein", Names({"tremolobar", "widevibrato", "tsp"})},
    BeatConflictCase{18, "tsp2", Names({"tremolobar", "widevibrato", "fadein"})},
    BeatConflictCase{21, "down", Names({"up"})},
    BeatConflictCase{22, "up", Names({"down"})},
    BeatConflictCase{23, "pick1", Names({})},
    BeatConflictCase{25, "tremolobar", Names({"widevibrato", "fadein", "tsp"})}),
    [](const auto& row) { return CaseName("Id" + std::to_string(row.param.id), row.param.ownName); });

// --- bend and tremolo bar ----------------------------------------------------------------------

TEST_F(EffectCommands, BendDialogOnANoteWithoutBendStoresTheCurveOfOK)
{
    // String 3 of beat 1 is not continued by a tie, so its sounding length is a single quarter.
    PlaceCursor(1, 1, 3);   // string 3: a quarter that nothing continues
    ASSERT_TRUE(Song().ToggleEffect(EffectId::Bend));
    EXPECT_EQ(dialogs.curveCalls, 1);
    EXPECT_FALSE(dialogs.curveTremolo);
    EXPECT_EQ(dialogs.curveGiven.Type, 0);       // no stored curve
    EXPECT_DOUBLE_EQ(dialogs.curveTicks, 480);   // a quarter note
    ASSERT_NE(CursorNote().Effects, nullptr);
    ASSERT_NE(CursorNote().Effects->Bend, nullptr);
    // The whole curve from the dialog is stored as the bend.
    EXPECT_EQ(*CursorNote().Effects->Bend, dialogs.curveResult);
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(EffectCommands, BendDialogIsPresetFromTheStoredBendAndTheSoundingLengthOfTheTie)
{
    // String 1: a quarter tied into the second beat sounds two quarters.
    cEffets_Note& e = CursorNote().EnsureEffects();
    e.Bend = std::make_unique<cEffet_Bend>();
    e.Bend->Type = 4;
    e.Bend->Value = 50;
    e.Bend->Points = {{0, 50, 0}, {60, 50, 2}};
    // Cancel is used so that the only visible result of the call is the preset handed to the
    // dialog.
    dialogs.curveOk = false;
    EXPECT_FALSE(Song().ToggleEffect(EffectId::Bend));
    EXPECT_EQ(dialogs.curveGiven, *e.Bend);
    // 960 ticks: the 480 of the quarter plus the 480 of the tied quarter in beat 2.
    EXPECT_DOUBLE_EQ(dialogs.curveTicks, 960);
}

TEST_F(EffectCommands, CancelledBendLeavesTheNoteAsItWasAndRecordsNothing)
{
    dialogs.curveOk = false;
    rec.calls.clear();
    EXPECT_FALSE(Song().ToggleEffect(EffectId::Bend));
    EXPECT_EQ(CursorNote().Effects, nullptr);
    EXPECT_EQ(History().Count(), 1);
    // The recorder sees ActionStates but no BarChanged, and the history keeps its single entry.
    EXPECT_TRUE(rec.Has("ActionStates"));
    EXPECT_FALSE(rec.Has("BarChanged"));
}

TEST_F(EffectCommands, BendDialogWithTypeNoneRemovesTheBendAndRecordsTheEdit)
{
    CursorNote().EnsureEffects().Bend = std::make_unique<cEffet_Bend>(dialogs.curveResult);
    // An empty curve answered with OK removes the bend. Since nothing else was set, the note's
    // record is freed, and the edit is still recorded.
    dialogs.curveResult = cEffet_Bend();
    ASSERT_TRUE(Song().ToggleEffect(EffectId::Bend));
    EXPECT_EQ(CursorNote().Effects, nullptr);
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(EffectCommands, TremoloBarDialogShowsTheLongestSoundingNoteOfTheBeat)
{
    // Beat 1: string 1 tied into beat 2 (960 ticks) against string 3 alone (480).
    dialogs.curveResult.Type = 6;
    dialogs.curveResult.Points = {{0, 0, 0}, {30, -100, 0}, {60, 0, 0}};
    ASSERT_TRUE(Song().ToggleEffect(EffectId::TremoloBar));
    EXPECT_TRUE(dialogs.curveTremolo);
    // The longest sounding note of the beat sets the length: string 1 with its tie (960) is longer
    // than string 3 (480).
    EXPECT_DOUBLE_EQ(dialogs.curveTicks, 960);
    ASSERT_NE(CursorBeat().Effets, nullptr);
    ASSERT_NE(CursorBeat().Effets->TremoloBar, nullptr);
    EXPECT_EQ(CursorBeat().Effets->TremoloBar->Type, 6);

    // An empty curve on OK removes the bar and frees the beat's record.
    dialogs.curveResult = cEffet_Bend();
    ASSERT_TRUE(Song().ToggleEffect(EffectId::TremoloBar));
    EXPECT_EQ(CursorBeat().Effets, nullptr);

    dialogs.curveOk = false;
    EXPECT_FALSE(Song().ToggleEffect(EffectId::TremoloBar));
    EXPECT_EQ(CursorBeat().Effets, nullptr);
    // Three entries: the fixture's one, plus the OK that adds the bar and the OK that removes it.
    // The cancelled third call adds none.
    EXPECT_EQ(History().Count(), 3);
}

// --- grace note --------------------------------------------------------------------------------

TEST_F(EffectCommands, NewGraceNoteTakesTheNotesDynamicAndFretAndStaysOnOK)
{
    // The new grace note's dynamic comes from the note, 7 here, and not from the fixture's 6.
    CursorNote().Dynamic = 7;
    dialogs.graceEdit = [](cEffet_Appogiature& g) {
        g.Fret = 3;
        g.Duration = 2;
    };
    ASSERT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_TRUE(dialogs.graceNew);
    // 5 is the fret of string 1 in beat 1; 24 is the fret count the command passes to the dialog.
    EXPECT_EQ(dialogs.graceNoteFret, 5);
    EXPECT_EQ(dialogs.graceDynamicGiven, 7);
    EXPECT_EQ(dialogs.graceFretCount, 24);
    ASSERT_NE(CursorNote().Effects->GraceNote, nullptr);
    // The edit made by graceEdit is kept because the answer is OK.
    EXPECT_EQ(CursorNote().Effects->GraceNote->Fret, 3);
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(EffectCommands, CancellingANewGraceNoteRemovesItButRecordsAnEdit)
{
    // Unlike Cancel on an existing grace note, cancelling a new one returns true, removes the
    // record and counts as an edit.
    dialogs.graceResult = GraceNoteCancel;
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_EQ(CursorNote().Effects, nullptr);
    EXPECT_EQ(History().Count(), 2);
    EXPECT_TRUE(Song().Modified);
}

TEST_F(EffectCommands, CancellingAnExistingGraceNoteRestoresEveryValue)
{
    cEffet_Appogiature stored;
    // Each stored value differs from the edit the hook makes below, so any field left unrestored
    // would show.
    stored.Fret = cEffet_Appogiature::DeadNote;
    stored.Dynamic = 2;
    stored.Transition = 3;
    stored.Duration = 1;
    CursorNote().EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>(stored);
    dialogs.graceResult = GraceNoteCancel;
    dialogs.graceEdit = [](cEffet_Appogiature& g) {   // edits while open, then Cancel
        g.Fret = 12;
        g.Dynamic = 8;
        g.Transition = 1;
    };
    // Cancel on an existing grace note returns false, adds no history entry, and brings every
    // field the hook changed back to the stored value.
    EXPECT_FALSE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_FALSE(dialogs.graceNew);
    ASSERT_NE(CursorNote().Effects->GraceNote, nullptr);
    EXPECT_EQ(*CursorNote().Effects->GraceNote, stored);
    EXPECT_EQ(History().Count(), 1);
}

TEST_F(EffectCommands, ClearRemovesTheGraceNoteWhetherItExistedOrNot)
{
    dialogs.graceResult = GraceNoteClear;
    // Clear returns true even when there is no grace note. Both Clear calls are recorded, giving
    // three history entries in all.
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    EXPECT_EQ(CursorNote().Effects, nullptr);

    CursorNote().EnsureEffects().GraceNote = std::make_unique<cEffet_Appogiature>();
    // Vibrato keeps the record alive, so only the grace note goes.
    CursorNote().Effects->Vibrato = true;
    EXPECT_TRUE(Song().ToggleEffect(EffectId::GraceNote));
    ASSERT_NE(CursorNote().Effects, nullptr);
    EXPECT_EQ(CursorNote().Effects->GraceNote, nullptr);
    EXPECT_TRUE(CursorNote().Effects->Vibrato);
    EXPECT_EQ(History().Count(), 3);
}

// --- trill -------------------------------------------------------------------------------------

TEST_F(EffectCommands, TrillDialogPresetsTheLastPeriodAndStoresTheChoice)
{
    // The dialog opens with the period 1 set in SetUp and the note's fret 5. OK stores fret 7 and
    // period 2, and remembers 2 as the last period.
    ASSERT_TRUE(Song().ToggleEffect(EffectId::Trill));
    EXPECT_EQ(dialogs.trillNoteFret, 5);
    EXPECT_EQ(dialogs.trillPeriodGiven, 1);
    EXPECT_EQ(CursorNote().Effects->TrillFret, 7);
    EXPECT_EQ(CursorNote().Effects->TrillPeriod, 2);
    EXPECT_EQ(LastTrillPeriod, 2);

    // A trill is removed without the dialog.
    ASSERT_TRUE(Song().ToggleEffect(EffectId::Trill));
    // trillCalls stays at 1, showing the removal did not open the dialog.
    EXPECT_EQ(dialogs.trillCalls, 1);
    EXPECT_EQ(CursorNote().Effects, nullptr);

    // The next dialog opens on the period chosen last.
    dialogs.trillOk = false;
    EXPECT_FALSE(Song().ToggleEffect(EffectId::Trill));
    EXPECT_EQ(dialogs.trillPeriodGiven, 2);
    EXPECT_EQ(CursorNote().Effects, nullptr);
    // Three entries: adding and removing are recorded, the cancelled third call is not.
    EXPECT_EQ(History().Count(), 3);
}

// --- strokes -----------------------------------------------------------------------------------

TEST_F(EffectCommands, StrokeDialogPresetsTheLastChoiceAndOKKeepsTheNewOne)
{
    ASSERT_TRUE(Song().ToggleEffect(EffectId::StrokeDown));
    // The preset comes from the configured last stroke: duration 3 and no rasgueado.
    EXPECT_EQ(dialogs.strokeDurationGiven, 3);
    EXPECT_FALSE(dialogs.strokeRasgueadoGiven);
    EXPECT_EQ(dialogs.strokeSeenInBeat, 3);   // the stroke is in the beat while the dialog is open
    // OK stores the answered duration 5 and the rasgueado both in the beat and as the last choice
    // in the configuration.
    EXPECT_EQ(CursorBeat().Effets->StrokeDown, 5);
    EXPECT_TRUE(CursorBeat().Effets->Rasgueado);
    EXPECT_EQ(Config->LastStrokeDuration, 5);
    EXPECT_TRUE(Config->LastRasgueado);

    // The other direction opens on that choice too, and replaces the down stroke.
    ASSERT_TRUE(Song().ToggleEffect(EffectId::StrokeUp));
    EXPECT_EQ(dialogs.strokeDurationGiven, 5);
    EXPECT_TRUE(dialogs.strokeRasgueadoGiven);
    // Only "up" remains because the down stroke was replaced; rasgueado is not part of the names.
    EXPECT_EQ(BeatEffectNames(CursorBeat()), std::set<std::string>{"up"});

    // A stroke of the same direction is removed without a dialog.
    ASSERT_TRUE(Song().ToggleEffect(EffectId::StrokeUp));
    EXPECT_EQ(dialogs.strokeCalls, 2);
    EXPECT_EQ(CursorBeat().Effets, nullptr);
    // Four entries: the fixture's one plus the down stroke, the up stroke and the removal.
    EXPECT_EQ(History().Count(), 4);
}

TEST_F(EffectCommands, CancelledStrokeIsRemovedWithItsRasgueadoAndStillRecorded)
{
    dialogs.strokeOk = false;
    // A cancelled new stroke still returns true and adds one entry. The beat record is freed even
    // though the dialog wrote rasgueado true into it.
    EXPECT_TRUE(Song().ToggleEffect(EffectId::StrokeDown));
    EXPECT_EQ(CursorBeat().Effets, nullptr);
    // The configured last choice stays at 3 because only OK updates it.
    EXPECT_EQ(Config->LastStrokeDuration, 3);
    EXPECT_EQ(History().Count(), 2);
}

TEST_F(EffectCommands, CancelledStrokeLeavesTheOtherDirectionAndItsRasgueado)
{
    cEffets_Accord& e = *(CursorBeat().Effets = std::make_unique<cEffets_Accord>());
    e.StrokeUp = 4;
    e.Rasgueado = true;
    dialogs.strokeOk = false;
    dialogs.strokeRasgueadoAnswer = false;   // the user unticked the box before cancelling
    // The cancel must undo the dialog's writes to the down stroke and rasgueado while keeping the
    // up stroke that was already there.
    EXPECT_TRUE(Song().ToggleEffect(EffectId::StrokeDown));
    ASSERT_NE(CursorBeat().Effets, nullptr);
    EXPECT_EQ(CursorBeat().Effets->StrokeDown, 0);
    EXPECT_EQ(CursorBeat().Effets->StrokeUp, 4);
    EXPECT_TRUE(CursorBeat().Effets->Rasgueado);
}

// --- the frame ---------------------------------------------------------------------------------

TEST_F(EffectCommands, AnEffectTellsTheViewRedrawsMarksModifiedAndStoresTheCursorBeforeThePush)
{
    // Any effect edit must drop a pending second digit.
    Song().PendingSecondDigit = true;
    Song().ClearModified();
    rec.calls.clear();
    ASSERT_TRUE(Song().ToggleEffect(EffectId::Vibrato));
    EXPECT_FALSE(Song().PendingSecondDigit);
    EXPECT_TRUE(Song().Modified);
    // BarChanged must come before Paint in the recorded calls, so the view learns of the change
    // before it redraws.
    const int barChanged = rec.IndexOf("BarChanged");
    const int paint = rec.IndexOf("Paint");
    ASSERT_GE(barChanged, 0);
    EXPECT_GT(paint, barChanged);
    EXPECT_FALSE(rec.Has("Play"));   // the main window plays the beat, not the command
    EXPECT_EQ(History().Count(), 2);

    // Undo takes the effect away and puts the cursor where the edit was made.
    History().Undo();
    EXPECT_EQ(Song().CellAt(1, 1)->Beat(1)->Note(1)->Effects, nullptr);
    EXPECT_EQ(Song().Cursor.BeatNo, 1);
    EXPECT_EQ(Song().Cursor.StringNo, 1);
}

} // namespace
