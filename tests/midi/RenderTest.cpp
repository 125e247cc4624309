// Rendering of beats, notes and effects into the events of a track queue.
//
// The track is a six-string guitar in standard tuning (string 1 = 64 .. string 6 = 40) on port
// 1, main channel 1 (note status 0x90), effects channel 2 (0x91); bend range 12 semitones unless
// the port's limit flag is set. Times are ticks from the start of the bar.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineTestUtil.h"
#include "model/SongFile.h"

using namespace enginetest;

namespace {

// A one-bar song whose single cell holds the given beats.
struct Bar {
    // Builds a one-track song with MakeSong(1) and lets Fill lay one beat per listed duration into
    // its only cell. The tests read a quarter as 480 ticks, so four quarters put beats at 0, 480,
    // 960 and 1440 and fill the 1920-tick bar.
    explicit Bar(std::initializer_list<int8_t> durations)
        : song(MakeSong(1))
    {
        Fill(Cell(), durations);
    }
    // Dereferences CellAt(1, 1) without a check, so it relies on MakeSong(1) having built that
    // cell.
    cMesurePiste& Cell() { return *song->CellAt(1, 1); }
    // Beats are counted from 1, so Beat(1) starts at tick 0. The pointer is dereferenced without a
    // check, so n must not exceed the number of durations given to the constructor.
    cAccord& Beat(int n) { return *Cell().Beat(n); }
    // The first track is the one whose channels, tuning, string count and twelve-string flag the
    // tests change before rendering.
    cPiste& Track() { return *song->FirstTrack; }
    // The Bar owns the song, and the tests pass *bar.song to rig.Render or to the port directly.
    std::unique_ptr<cPartition> song;
};

// Goes through EnsureEffects so that a test can set a note effect in one expression, as in
// Fx(Put(...)).Hammer = true.
cEffets_Note& Fx(cNote& n)
{
    return n.EnsureEffects();
}

// Creates the beat's effects only when there are none, so later calls on the same beat
// (StrokeDown, then StrokeUp) write to one object.
cEffets_Accord& BeatFx(cAccord& b)
{
    if (!b.Effets)
        b.Effets = std::make_unique<cEffets_Accord>();
    return *b.Effets;
}

// Points are {position, value} pairs, with an optional third member that the vibrato test uses as
// a vibrato level. The tests span positions 0 to 60 over the note and give values in hundredths of
// a tone, so {{0, 0}, {60, 100}} rises one tone across the note.
std::unique_ptr<cEffet_Bend> Curve(std::vector<cEffet_Forme> points, int value = 100, uint8_t type = 1)
{
    auto c = std::make_unique<cEffet_Bend>();
    c->Type = type;
    c->Value = value;
    c->Points = std::move(points);
    return c;
}

// OfKind(events, 0x90) also yields 0x91 note-ons, as the channel test shows, so these velocities
// come from both channels in event order.
std::vector<int> Velocities(const std::vector<Ev>& events)
{
    std::vector<int> v;
    for (const Ev& e : OfKind(events, 0x90))
        v.push_back(e.d2);
    return v;
}

// Only data 2, the coarse half of the pitch wheel, is compared. 64 is the centre, and on a
// 12-semitone range one semitone is 64 / 12, about 5.33 steps.
std::vector<int> Wheels(const std::vector<Ev>& events)
{
    std::vector<int> v;
    for (const Ev& e : OfKind(events, 0xE0))
        v.push_back(e.d2);
    return v;
}

} // namespace

// --- velocities -------------------------------------------------------------------------------

TEST(Render, VelocitiesFollowDynamicsAndTheEffectsThatSoftenThem)
{
    // Each case sets up a fresh four-quarter bar and lists the note-on velocities the render must
    // give.
    struct Case {
        std::string name;
        std::function<void(Bar&)> setup;
        std::vector<int> velocities;   // of the note-ons, in time order
    };
    // Put takes beat, string, fret and dynamic. In the first case the velocity is 16 * dynamic -
    // 1: dynamic 1 gives 15 and dynamic 8 gives 127. The fractions named in the case titles round
    // against 127: 0.9 gives 114, 0.8 gives 101 or 102.
    const std::vector<Case> cases = {
        {"dynamics 1 to 8",
         [](Bar& b) {
             // d = 6 lands on beat 1 + 5 % 4 = 2, string 1 + 5 / 4 = 2. Each beat therefore gets a
             // string-1 note and a string-2 note, and string 1 sounds first.
             for (int d = 1; d <= 8; ++d)
                 Put(b.Beat(1 + (d - 1) % 4), 1 + (d - 1) / 4, 0, d);
         },
         // beats at 0, 480, 960, 1440 with strings 1 and 2: dynamics (1, 5), (2, 6), (3, 7), (4, 8)
         {15, 79, 31, 95, 47, 111, 63, 127}},
        {"an imported dynamic of 0 is still heard, never 0xFF", [](Bar& b) { Put(b.Beat(1), 1, 0, 0); }, {1}},
        {"an oversized dynamic is held to 127", [](Bar& b) { Put(b.Beat(1), 1, 0, 200); }, {127}},
        {"a dead note at dynamic 0", [](Bar& b) { Put(b.Beat(1), 1, 5, 0, NoteDead); }, {1}},
        {"a grace note at dynamic 0",
         [](Bar& b) {
             // The grace note's own dynamic of 0 is held to velocity 1, while the note it leads
             // into keeps the default 127.
             cEffets_Note& fx = Fx(Put(b.Beat(2), 1, 5));
             fx.GraceNote = std::make_unique<cEffet_Appogiature>();
             fx.GraceNote->Dynamic = 0;
             fx.GraceNote->Duration = 1;
         },
         {1, 127}},
        {"legato after a hammer-on at dynamic 8",
         [](Bar& b) {
             // The hammer on beat 1 makes beat 2 legato (114). Beat 2 has no hammer, so beat 3 is
             // struck at full velocity again.
             Fx(Put(b.Beat(1), 1, 5)).Hammer = true;
             Put(b.Beat(2), 1, 7);
             Put(b.Beat(3), 1, 5);
         },
         {127, 114, 127}},
        {"palm mute", [](Bar& b) { Fx(Put(b.Beat(1), 1, 3)).PalmMute = true; }, {114}},
        {"semi harmonic: the harmonic at 0.8, the fretted note at 0.9",
         [](Bar& b) { Fx(Put(b.Beat(1), 1, 5)).Harmonic = 5; }, {102, 114}},
        {"trill notes at 0.8",
         [](Bar& b) {
             // In a quarter of 480 ticks an eighth trill gives the main note, then three trill
             // strokes, each at 101.
             cEffets_Note& fx = Fx(Put(b.Beat(1), 1, 5));
             fx.TrillFret = 7;
             fx.TrillPeriod = 1;   // eighths: step 240, the trill note at 120, the main note again at 240
         },
         {127, 101, 101, 101}},
        {"tremolo-picked notes at 0.8",
         [](Bar& b) { Fx(Put(b.Beat(1), 1, 5)).TremoloPicking = 1; },   // eighths: a new stroke at 240
         {127, 101}},
        {"trill at dynamic 0 is held to 1",
         [](Bar& b) {
             cEffets_Note& fx = Fx(Put(b.Beat(1), 1, 5, 0));
             fx.TrillFret = 7;
             fx.TrillPeriod = 1;
         },
         {1, 1, 1, 1}},
    };
    // Each case gets a new rig and bar, so no effects or engine state carry over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurQuarter, DurQuarter});
        c.setup(bar);
        EXPECT_EQ(Velocities(rig.Render(*bar.song)), c.velocities);
    }
}

// --- channels ---------------------------------------------------------------------------------

TEST(Render, PitchEffectsAndTheWheelUseTheEffectsChannelOtherNotesTheMainOne)
{
    // Checks which channel each note-on and wheel event takes: main channel 1 (0x90) or effects
    // channel 2 (0x91).
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurQuarter, DurQuarter});
    Put(bar.Beat(1), 1, 5);                                  // plain
    Fx(Put(bar.Beat(2), 1, 5)).Vibrato = true;               // pitch effect
    cNote& graced = Put(bar.Beat(3), 1, 5);                  // bent, with a grace note
    Fx(graced).Bend = Curve({{0, 0}, {60, 100}});
    Fx(graced).GraceNote = std::make_unique<cEffet_Appogiature>();
    Fx(graced).GraceNote->Fret = 3;
    Fx(graced).GraceNote->Duration = 2;
    Put(bar.Beat(4), 2, 5, 8, NoteDead);                     // dead note on a wide-vibrato beat
    Put(bar.Beat(4), 1, 5);                                  // normal note on that beat
    BeatFx(bar.Beat(4)).WideVibrato = true;

    const std::vector<Ev> events = rig.Render(*bar.song);
    // Keeps only time and status, because the test checks channels, not pitches.
    std::vector<std::pair<double, int>> ons;
    for (const Ev& e : OfKind(events, 0x90))
        ons.emplace_back(e.time, e.status);
    // The bent note at 960 has a code-2 grace note that starts 60 ticks earlier, at 900, on the
    // main channel. On beat 4 the string-1 note follows the beat's wide vibrato onto the effects
    // channel, and the dead note stays on the main one.
    const std::vector<std::pair<double, int>> expected = {
        {0, 0x90}, {480, 0x91}, {900, 0x90} /* grace */, {960, 0x91}, {1440, 0x91} /* string 1 */,
        {1440, 0x90} /* dead */};
    EXPECT_EQ(ons, expected);
    // OfKind(events, 0xE0) matches wheel events on any channel. This loop fails for any that is
    // not on 0xE1.
    for (const Ev& e : OfKind(events, 0xE0))
        EXPECT_EQ(e.status, 0xE1) << "every wheel event on the effects channel, at " << e.time;
    // Without this check an empty wheel list would let the loop above pass vacuously.
    EXPECT_FALSE(OfKind(events, 0xE0).empty());
}

TEST(Render, MixChangesGoToBothChannelsOnceWhenTheyAreEqual)
{
    // Channel 2 differs from the main channel and channel 1 equals it. EffectsChannel counts from
    // 1, so channel 2 shows as status 0xC1.
    for (int effectsChannel : {2, 1}) {
        SCOPED_TRACE(effectsChannel);
        EngineRig rig;
        Bar bar({DurWhole});
        bar.Track().EffectsChannel = effectsChannel;
        // The single whole beat holds no note, so this shows that a mix change on a rest is still
        // sent.
        bar.Beat(1).MixEvent = std::make_unique<cTableMixEvent>();
        bar.Beat(1).MixEvent->Instrument = 30;
        const std::vector<Ev> events = rig.Render(*bar.song);
        // Ev is {time, status, data 1, data 2}. A program change carries the instrument in data 1
        // and 0 in data 2.
        std::vector<Ev> expected = {{0, 0xC0, 30, 0}};
        if (effectsChannel == 2)
            expected.push_back({0, 0xC1, 30, 0});
        EXPECT_EQ(events, expected) << "a rest beat still changes the instrument";
    }
}

// --- bends, tremolo bar, vibrato --------------------------------------------------------------

TEST(Render, BendIsSampledEvery16TicksAndSendsOnlyChangedWheelValues)
{
    // A bend on a quarter note, with the following beats making sure the bar goes on past it.
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    Fx(Put(bar.Beat(1), 1, 7)).Bend = Curve({{0, 0}, {60, 100}});   // one tone up across the note
    // Worked numbers: one tone is 2 semitones, which is 64 / 6, about 10.67 wheel steps. At tick
    // 32 the curve is at 32 / 480 of that, 64.71, which rounds to 65. At tick 16 it is 64.36,
    // still 64, so no event is sent. At 480 it reaches 74.67, which gives 75, and the centring 64
    // follows at the same tick.
    const std::vector<Ev> wheel = OfKind(rig.Render(*bar.song), 0xE0);
    // Range 12 semitones: a tone is 64 / 6 wheel steps.
    const std::vector<Ev> expected = {
        {0, 0xE1, 0, 64},   {32, 0xE1, 0, 65},  {80, 0xE1, 0, 66},  {128, 0xE1, 0, 67}, {160, 0xE1, 0, 68},
        {208, 0xE1, 0, 69}, {256, 0xE1, 0, 70}, {304, 0xE1, 0, 71}, {352, 0xE1, 0, 72}, {384, 0xE1, 0, 73},
        {432, 0xE1, 0, 74}, {480, 0xE1, 0, 75}, {480, 0xE1, 0, 64}};
    EXPECT_EQ(wheel, expected);
}

TEST(Render, BendRangeLimitFlag)
{
    // Each case pairs the port's limit flag with the curve's top value and gives the distinct
    // wheel values expected.
    struct Case {
        bool limit;
        int top;              // highest point of the curve, hundredths of a tone
        std::vector<int> wheels;
    };
    // With the limit flag a tone spans all 64 steps above the centre: 50 hundredths gives 64 + 32
    // = 96, and 100 gives 128, which is held to 127. At 150 there are no wheel events at all.
    // Without the flag, 150 is three semitones: 64 + 16 = 80.
    const std::vector<Case> cases = {
        {false, 100, {64, 75, 64}},     // a tone on a 12-semitone range
        {true, 50, {64, 96, 64}},       // half a tone on a 2-semitone range
        {true, 100, {64, 127, 64}},     // a tone fills the 2-semitone range
        {true, 150, {}},                // beyond it: no bend at all
        {false, 150, {64, 80, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " top " << c.top);
        EngineRig rig;
        // LimitBend is indexed by port number, and the song's track plays on port 1.
        rig.engine->LimitBend[1] = c.limit;
        Bar bar({DurWhole});
        // The curve climbs to its top by position 1 and holds it to 60, so each expected list
        // holds only the start, the top and the centring.
        Fx(Put(bar.Beat(1), 1, 7)).Bend = Curve({{0, 0}, {1, c.top}, {60, c.top}});
        const std::vector<Ev> events = rig.Render(*bar.song);
        EXPECT_EQ(Wheels(events), c.wheels);
        ASSERT_EQ(OfKind(events, 0x90).size(), 1u);
        // Even when a too-wide bend is dropped, the note keeps the effects channel it was given as
        // a bent note.
        EXPECT_EQ(OfKind(events, 0x90)[0].status, 0x91) << "the note stays on the effects channel";
    }
}

TEST(Render, VibratoPointsOscillateAroundTheBentValue)
{
    struct Case {
        bool limit;
        std::vector<int> firstWheels;
    };
    // A tone held with vibrato level 1: one event each 32 ticks, the value swinging +10, 0, -10,
    // 0 hundredths; with the limit flag a value of exactly one tone swings below it.
    const std::vector<Case> cases = {
        {false, {76, 75, 74, 75, 76, 75}},
        {true, {127, 122, 115, 122, 127, 122}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EngineRig rig;
        rig.engine->LimitBend[1] = c.limit;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        Fx(Put(bar.Beat(1), 1, 7)).Bend = Curve({{0, 100, 1}, {60, 100, 1}});
        const std::vector<Ev> wheel = OfKind(rig.Render(*bar.song), 0xE0);
        // 480 / 32 = 15 steps, so samples fall at ticks 0 to 480, sixteen of them, plus the
        // centring event, making 17. Every sample shows up because the value changes at each one.
        ASSERT_EQ(wheel.size(), 17u);   // s = 0, 32 .. 480, and the reset
        std::vector<int> first;
        for (std::size_t i = 0; i < 6; ++i) {
            first.push_back(wheel[i].d2);
            // The samples are checked to fall exactly 32 ticks apart from the note's start.
            EXPECT_DOUBLE_EQ(wheel[i].time, 32.0 * double(i));
        }
        EXPECT_EQ(first, c.firstWheels);
        EXPECT_EQ(wheel.back().d2, 64);
    }
}

TEST(Render, TremoloBarDipsTheWholeBeat)
{
    for (bool limit : {false, true}) {
        SCOPED_TRACE(limit);
        EngineRig rig;
        rig.engine->LimitBend[1] = limit;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        Put(bar.Beat(1), 1, 0);
        Put(bar.Beat(1), 2, 0);
        // Two notes share the beat. The bar acts on the beat as a whole and moves the wheel once
        // for both.
        BeatFx(bar.Beat(1)).TremoloBar = MakeLegacyTremoloBar(100);   // down a tone and back
        const std::vector<Ev> events = rig.Render(*bar.song);
        const std::vector<Ev> wheel = OfKind(events, 0xE0);
        ASSERT_FALSE(wheel.empty());
        EXPECT_EQ(wheel.front(), (Ev{0, 0xE1, 0, 64}));
        int lowest = 127;
        double lowestAt = -1;
        for (const Ev& e : wheel)
            if (e.d2 < lowest) {
                lowest = e.d2;
                lowestAt = e.time;
            }
        // A one-tone dip: without the limit flag 64 - 10.67 = 53.33 gives 53. With the flag the
        // whole range is one tone, so 64 - 64 = 0. The low point sits at 240, halfway through the
        // 480-tick beat.
        EXPECT_EQ(lowest, limit ? 0 : 53);
        EXPECT_DOUBLE_EQ(lowestAt, 240);
        EXPECT_EQ(wheel.back(), (Ev{480, 0xE1, 0, 64}));
        for (const Ev& on : OfKind(events, 0x90))
            EXPECT_EQ(on.status, 0x91) << "notes under a tremolo bar use the effects channel";
    }
    {
        SCOPED_TRACE("a note of the beat bends itself");
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        // The note carries its own vibrato, and the expectation below is that the tremolo bar then
        // leaves the wheel to that vibrato, so the wheel never falls under the centre.
        Fx(Put(bar.Beat(1), 1, 0)).Vibrato = true;
        BeatFx(bar.Beat(1)).TremoloBar = MakeLegacyTremoloBar(100);
        for (const Ev& e : OfKind(rig.Render(*bar.song), 0xE0))
            EXPECT_GE(e.d2, 64) << "only the note's vibrato moves the wheel, at " << e.time;
    }
    // A dip beyond a tone cannot be played with the limit flag.
    EngineRig rig;
    rig.engine->LimitBend[1] = true;
    Bar bar({DurWhole});
    Put(bar.Beat(1), 1, 0);
    // Two tones down is beyond the one-tone range that the limit flag allows, so no wheel event
    // may be sent.
    BeatFx(bar.Beat(1)).TremoloBar = MakeLegacyTremoloBar(200);
    EXPECT_TRUE(OfKind(rig.Render(*bar.song), 0xE0).empty());
}

TEST(Render, VibratoAndWideVibrato)
{
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    Fx(Put(bar.Beat(1), 1, 5)).Vibrato = true;
    Put(bar.Beat(2), 1, 5);
    BeatFx(bar.Beat(2)).WideVibrato = true;
    const std::vector<Ev> wheel = OfKind(rig.Render(*bar.song), 0xE0);
    // Note vibrato: 18 hundredths is 0.18 * 10.67 = 1.92, which gives 66, and it starts at 80, not
    // at the note's start. Wide vibrato: 40 hundredths is 4.27, giving 60 and 68. Its last sample
    // would fall on 980, so it ends with the centring at 960, where the beat ends.
    const std::vector<Ev> expected = {
        // the note's vibrato: every 80 ticks, 0 and 18 hundredths alternately
        {80, 0xE1, 0, 64}, {160, 0xE1, 0, 66}, {240, 0xE1, 0, 64}, {320, 0xE1, 0, 66}, {400, 0xE1, 0, 64},
        {480, 0xE1, 0, 66}, {480, 0xE1, 0, 64},
        // the beat's wide vibrato: every 100 ticks, -40 and +40 hundredths
        {580, 0xE1, 0, 60}, {680, 0xE1, 0, 68}, {780, 0xE1, 0, 60}, {880, 0xE1, 0, 68}, {960, 0xE1, 0, 64}};
    EXPECT_EQ(wheel, expected);
}

// --- slides and hammer-ons --------------------------------------------------------------------

TEST(Render, ShiftSlideClimbsSemitoneBySemitoneAndTheTargetIsStruckLegato)
{
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    // A shift slide from fret 5 to fret 9 on string 1: pitch 69 to 73, four semitones.
    Fx(Put(bar.Beat(1), 1, 5)).Slide = SlideShift;
    Put(bar.Beat(2), 1, 9);
    const std::vector<Ev> events = rig.Render(*bar.song);
    // The wheel starts at half the note and climbs one semitone every 80 ticks: 5.33 gives 69,
    // 10.67 gives 75, 16 gives 80. At 480 the note-off, the centring and the legato target (114,
    // main channel) come in that order at the same tick.
    const std::vector<Ev> expected = {
        {0, 0x91, 69, 127},
        {240, 0xE1, 0, 69}, {320, 0xE1, 0, 75}, {400, 0xE1, 0, 80},   // 1, 2, 3 semitones up
        {480, 0x81, 69, 80}, {480, 0xE1, 0, 64},
        {480, 0x90, 73, 114}, {960, 0x80, 73, 80}};
    EXPECT_EQ(events, expected);
}

TEST(Render, LegatoSlideCarriesTheNoteIntoItsTargetWhichIsNotStruck)
{
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    Fx(Put(bar.Beat(1), 1, 5)).Slide = SlideLegato;
    Put(bar.Beat(2), 1, 9);
    const std::vector<Ev> events = rig.Render(*bar.song);
    // The target is not struck. The first note sounds until the target's end at 960, and the wheel
    // climbs a fourth semitone (21.33 gives 85) where the target begins.
    const std::vector<Ev> expected = {
        {0, 0x91, 69, 127},
        {240, 0xE1, 0, 69}, {320, 0xE1, 0, 75}, {400, 0xE1, 0, 80},
        {480, 0xE1, 0, 85},                      // the full four semitones where the target starts
        {960, 0x81, 69, 80}, {960, 0xE1, 0, 64}};
    EXPECT_EQ(events, expected);
}

TEST(Render, LongLegatoSlideChainsSoundToTheirEnd)
{
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurQuarter, DurQuarter});
    // Frets 2, 4, 6 and 8 on string 1, each of the first three sliding into the next.
    for (int k = 1; k <= 4; ++k) {
        cNote& n = Put(bar.Beat(k), 1, 2 * k);
        if (k < 4)
            Fx(n).Slide = SlideLegato;
    }
    const std::vector<Ev> events = rig.Render(*bar.song);
    const std::vector<Ev> ons = OfKind(events, 0x90);
    const std::vector<Ev> offs = OfKind(events, 0x80);
    ASSERT_EQ(ons.size(), 1u) << "only the first note of the chain is struck";
    ASSERT_EQ(offs.size(), 1u);
    // 1920 is the end of the last of the four quarter notes.
    EXPECT_DOUBLE_EQ(offs[0].time, 1920) << "it sounds through every note the slides reach";
    EXPECT_EQ(Wheels(events).back(), 64);
}

TEST(Render, LegatoSlideToTheSameFretOrToNothingSilencesNothing)
{
    {
        SCOPED_TRACE("same fret");
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        Fx(Put(bar.Beat(1), 1, 5)).Slide = SlideLegato;
        // A legato slide to the same fret, so no pitch change is needed.
        Put(bar.Beat(2), 1, 5);
        const std::vector<Ev> events = rig.Render(*bar.song);
        EXPECT_TRUE(OfKind(events, 0xE0).empty()) << "no blip of the wheel";
        const std::vector<Ev> ons = OfKind(events, 0x90);
        ASSERT_EQ(ons.size(), 2u) << "the second note sounds";
        // The second note is struck as a note of its own rather than carried over by the slide.
        EXPECT_DOUBLE_EQ(ons[1].time, 480);
        EXPECT_DOUBLE_EQ(OfKind(events, 0x80)[0].time, 480);
    }
    {
        SCOPED_TRACE("no next note");
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        Fx(Put(bar.Beat(1), 1, 5)).Slide = SlideLegato;
        // Beat 2 has a note only on string 2, so the string-1 slide has no target.
        Put(bar.Beat(2), 2, 5);
        cPile& port = rig.engine->Port(1);
        // Queues are built and the bar is queued straight into the port, instead of through
        // rig.Render, so that two passes land in the first queue one after the other.
        port.BuildTrackQueues(*bar.song, true);
        const cMesure& b = *bar.song->FirstBar;
        port.QueueBarRange(*bar.song, b, 0, b.Duration, false);   // the bar twice, as a loop plays it
        port.QueueBarRange(*bar.song, b, 0, b.Duration, false);
        const std::vector<Ev> events = EventsOf(*port.Queues.front());
        EXPECT_TRUE(OfKind(events, 0xE0).empty());
        std::vector<double> string1;
        for (const Ev& e : OfKind(events, 0x90))
            if (e.d1 == 69)
                string1.push_back(e.time);
        // The second pass's times follow the first, so its string-1 note-on falls at 1920.
        EXPECT_EQ(string1, (std::vector<double>{0, 1920})) << "the slide's note is struck again on the second pass";
    }
}

TEST(Render, SlidesOutOfANote)
{
    struct Case {
        int8_t type;
        int fret;
        std::vector<int> wheels;
    };
    // Semitone steps round as elsewhere: 1 gives 59 or 69, 2 gives 53 or 75, 3 gives 48 or 80.
    // Each list ends with the centring.
    const std::vector<Case> cases = {
        {SlideOutDown, 5, {59, 53, 48, 64}},   // 4 semitones down
        {SlideOutUp, 5, {69, 75, 80, 64}},
        {SlideOutDown, 2, {59, 53, 64}},       // to fret -1 at the lowest: 3 semitones
        {SlideOutDown, 0, {59, 64}},           // one semitone, at 0.8 of the note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " from " << c.fret);
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        Fx(Put(bar.Beat(1), 1, c.fret)).Slide = c.type;
        const std::vector<Ev> events = rig.Render(*bar.song);
        EXPECT_EQ(Wheels(events), c.wheels);
        // Every case ends with the centring at 480, the end of the quarter note.
        EXPECT_DOUBLE_EQ(OfKind(events, 0xE0).back().time, 480);
    }
}

TEST(Render, SlideInStartsEarlyAndTheNoteBeforeItGivesWay)
{
    // Both slide-in directions are checked against one expected list, mirrored by the sign.
    for (int8_t type : {SlideInFromBelow, SlideInFromAbove}) {
        SCOPED_TRACE(int(type));
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        Put(bar.Beat(1), 1, 3);
        Fx(Put(bar.Beat(2), 1, 5)).Slide = type;
        const std::vector<Ev> events = rig.Render(*bar.song);
        // From below, the wheel starts under the target and climbs up to it. From above it starts
        // over it and falls.
        const int sign = type == SlideInFromBelow ? -1 : 1;
        // The wheel starts three semitones off (16 steps), then steps to two (10.67, giving 11),
        // then one (5.33, giving 5), 40 ticks apart, and is centred at 480, where the beat starts.
        // The note before is cut at 360 so that the slide can start there.
        const std::vector<Ev> expected = {
            {0, 0x90, 67, 127},
            {360, 0x80, 67, 80},        // 120 ticks early, for the slide
            {360, 0x91, 69, 127},
            {360, 0xE1, 0, 64 + sign * 16}, {400, 0xE1, 0, 64 + sign * 11}, {440, 0xE1, 0, 64 + sign * 5},
            {480, 0xE1, 0, 64},
            {960, 0x81, 69, 80}};
        EXPECT_EQ(events, expected);
    }
}

TEST(Render, AShortNoteBeforeASlideInKeepsHalfItsLength)
{
    EngineRig rig;
    // Sixteenths are 120 ticks, so the slide-in on the second beat (at 120) would move its start
    // back to 0, the first note's own start.
    Bar bar({DurSixteenth, DurSixteenth, DurEighth, DurHalf, DurQuarter});
    Put(bar.Beat(1), 1, 3);
    Fx(Put(bar.Beat(2), 1, 5)).Slide = SlideInFromBelow;
    const std::vector<Ev> events = rig.Render(*bar.song);
    const std::vector<Ev> offs = OfKind(events, 0x80);
    ASSERT_FALSE(offs.empty());
    EXPECT_EQ(offs[0].d1, 67);
    // The first note is cut to half its 120 ticks instead.
    EXPECT_DOUBLE_EQ(offs[0].time, 60) << "never a note-off at its note-on or before it";
}

TEST(Render, HammerOnsAndPullOffsPlayTheNextNoteLegatoOnTheMainChannel)
{
    EngineRig rig;
    // String 2 is tuned 59, so frets 5 and 7 sound 64 and 66 on eighths 240 ticks apart.
    Bar bar({DurEighth, DurEighth, DurEighth, DurEighth, DurHalf});
    Fx(Put(bar.Beat(1), 2, 5)).Hammer = true;
    Fx(Put(bar.Beat(2), 2, 7)).Hammer = true;   // pull-off back
    Put(bar.Beat(3), 2, 5);
    Put(bar.Beat(4), 2, 5);
    const std::vector<Ev> ons = OfKind(rig.Render(*bar.song), 0x90);
    // Beats 2 and 3 follow a hammer and are legato (114). Beat 4 follows no hammer and is struck
    // at 127. All four stay on the main channel.
    const std::vector<Ev> expected = {
        {0, 0x90, 64, 127}, {240, 0x90, 66, 114}, {480, 0x90, 64, 114}, {720, 0x90, 64, 127}};
    EXPECT_EQ(ons, expected);
}

// --- grace notes, strokes, dead notes, lengths ------------------------------------------------

TEST(Render, GraceNotesEndJustBeforeTheirNote)
{
    struct Case {
        int code;
        int fret;      // 255: dead grace note, played at fret 0
        double start;
        int pitch;
    };
    // Codes 1, 2 and 3 start the grace note 30, 60 and 120 ticks before the beat at 480. Dynamic 6
    // gives 6 * 16 - 1 = 95. A dead grace note plays the open string, 64. Fret 3 on string 1 is
    // 67.
    const std::vector<Case> cases = {
        {1, 3, 450, 67}, {2, 3, 420, 67}, {3, 3, 360, 67}, {2, cEffet_Appogiature::DeadNote, 420, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " fret " << c.fret);
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        cEffets_Note& fx = Fx(Put(bar.Beat(2), 1, 5));
        fx.GraceNote = std::make_unique<cEffet_Appogiature>();
        fx.GraceNote->Fret = uint8_t(c.fret);
        fx.GraceNote->Dynamic = 6;
        fx.GraceNote->Duration = uint8_t(c.code);
        const std::vector<Ev> events = rig.Render(*bar.song);
        // Whatever its start, the grace note ends at 479, one tick before its note at 480.
        const std::vector<Ev> expected = {
            {c.start, 0x90, c.pitch, 95}, {479, 0x80, c.pitch, 80}, {480, 0x90, 69, 127}, {960, 0x80, 69, 80}};
        EXPECT_EQ(events, expected);
    }
}

TEST(Render, GraceNotesSoundOnTiesAndOnEmptySlotsOfAPlayedBeat)
{
    // Beat 2 (at 480) holds a played note on string 2 (fret 5: pitch 64); string 1 carries a
    // grace note at fret 3 (pitch 67, code 2: 60 ticks before the beat) on a tie or on no note.
    struct Case {
        std::string name;
        std::function<void(Bar&)> setup;
        std::vector<Ev> events;
    };
    const std::vector<Case> cases = {
        {"on an empty slot", [](Bar&) {},
         {{420, 0x90, 67, 95}, {479, 0x80, 67, 80}, {480, 0x90, 64, 127}, {960, 0x80, 64, 80}}},
        {"on a tie",
         [](Bar& b) {
             Put(b.Beat(1), 1, 5);
             // The beat-1 note on string 1 is tied into beat 2, so string 1 of beat 2 holds a tie,
             // not a new note.
             b.Beat(2).Note(1)->Type = NoteTie;
         },
         {{0, 0x90, 69, 127}, {420, 0x90, 67, 95}, {479, 0x80, 67, 80}, {480, 0x90, 64, 127}, {960, 0x80, 69, 80},
          {960, 0x80, 64, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        Put(bar.Beat(2), 2, 5);
        c.setup(bar);
        // Note(1) is dereferenced in both cases, so beat 2 has a slot for string 1 even when
        // nothing was put there.
        cEffets_Note& fx = Fx(*bar.Beat(2).Note(1));
        fx.GraceNote = std::make_unique<cEffet_Appogiature>();
        fx.GraceNote->Fret = 3;
        fx.GraceNote->Dynamic = 6;
        fx.GraceNote->Duration = 2;
        EXPECT_EQ(rig.Render(*bar.song), c.events);
    }
}

TEST(Render, StrokesSpreadTheChordAcrossTheStrings)
{
    struct Case {
        std::string name;
        uint8_t down, up;
        std::vector<std::pair<double, int>> ons;   // time, pitch
    };
    // Code 4 spreads 120 ticks over the six strings, 20 apart. Code 6 on a quarter is limited to
    // 384 ticks, which gives 384 / 6 = 64 between strings. Open strings sound 40, 45, 50, 55, 59
    // and 64 from string 6 to string 1.
    const std::vector<Case> cases = {
        {"down, code 4: 120 ticks, lowest string first", 4, 0,
         {{0, 40}, {20, 45}, {40, 50}, {60, 55}, {80, 59}, {100, 64}}},
        {"up, code 4", 0, 4, {{0, 64}, {20, 59}, {40, 55}, {60, 50}, {80, 45}, {100, 40}}},
        {"down, code 6 on a quarter: at most 384 ticks", 6, 0,
         {{0, 40}, {64, 45}, {128, 50}, {192, 55}, {256, 59}, {320, 64}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        for (int s = 1; s <= 6; ++s)
            Put(bar.Beat(1), s, 0);
        BeatFx(bar.Beat(1)).StrokeDown = c.down;
        BeatFx(bar.Beat(1)).StrokeUp = c.up;
        const std::vector<Ev> events = rig.Render(*bar.song);
        std::vector<std::pair<double, int>> ons;
        for (const Ev& e : OfKind(events, 0x90))
            ons.emplace_back(e.time, e.d1);
        // Sorting by time then pitch makes the comparison independent of the order in which the
        // events were queued.
        std::sort(ons.begin(), ons.end());
        EXPECT_EQ(ons, c.ons);
        for (const Ev& off : OfKind(events, 0x80))
            EXPECT_DOUBLE_EQ(off.time, 480) << "the notes of a stroke end together";
    }
}

TEST(Render, DeadNotesAreShortOpenStringHitsOnTheMainChannel)
{
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    // Fret 7 on a dead note is ignored: the note sounds as the open string 2, 59. Dynamic 5 gives
    // 79.
    Put(bar.Beat(1), 2, 7, 5, NoteDead);
    // The dead note lasts 20 ticks, however long the beat is.
    const std::vector<Ev> expected = {{0, 0x90, 59, 79}, {20, 0x80, 59, 80}};
    EXPECT_EQ(rig.Render(*bar.song), expected);
}

TEST(Render, StaccatoAndPalmMuteCutTheNoteTo120Ticks)
{
    struct Case {
        bool staccato, palmMute;
        int velocity;
        double off;
    };
    const std::vector<Case> cases = {
        {false, false, 127, 960}, {true, false, 127, 120}, {false, true, 114, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.staccato << c.palmMute);
        EngineRig rig;
        Bar bar({DurHalf, DurHalf});
        cNote& n = Put(bar.Beat(1), 3, 2);
        Fx(n).Staccato = c.staccato;
        Fx(n).PalmMute = c.palmMute;
        const std::vector<Ev> expected = {{0, 0x90, 57, c.velocity}, {c.off, 0x80, 57, 80}};
        EXPECT_EQ(rig.Render(*bar.song), expected);
    }
}

TEST(Render, TwelveStringTracksDoubleTheStringsFrom3OnAnOctaveUp)
{
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    bar.Track().TwelveString = true;
    Put(bar.Beat(1), 2, 0, 6);
    Put(bar.Beat(1), 3, 0, 6);
    // String 3 is tuned 55, and its twin is an octave up at 67. The twin is softer, 76 against 95
    // (about 0.8 of it), and starts 4 ticks later. String 2 (59) gets no twin.
    const std::vector<Ev> expected = {
        {0, 0x90, 59, 95},                      // string 2: no twin
        {0, 0x90, 55, 95}, {4, 0x90, 67, 76},   // string 3 and its octave, softer, 4 ticks later
        {480, 0x80, 59, 80}, {480, 0x80, 55, 80}, {480, 0x80, 67, 80}};
    EXPECT_EQ(rig.Render(*bar.song), expected);
}

TEST(Render, HarmonicsSoundAboveTheFrettedPitch)
{
    struct Case {
        uint8_t type;
        int fret;
        std::vector<int> pitches;   // string 1, tuned 64
    };
    // On string 1, tuned 64: type 1 at frets 12, 7, 5, 4 and 9 adds 12, 19, 24, 28 and 28, while
    // fret 3 keeps the fretted pitch 67. At fret 2 (pitch 66) types 15, 17 and 22 add 19, 24 and
    // 12. Types 3 and 4 add 12. Type 5 gives both 78 and 66.
    const std::vector<Case> cases = {
        {1, 12, {76}}, {1, 7, {83}}, {1, 5, {88}}, {1, 4, {92}}, {1, 9, {92}}, {1, 19, {83}}, {1, 3, {67}},
        {15, 2, {85}}, {17, 2, {90}}, {22, 2, {78}}, {3, 2, {78}}, {4, 2, {78}},
        {5, 2, {78, 66}},   // semi: the harmonic and the fretted note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " fret " << c.fret);
        EngineRig rig;
        Bar bar({DurQuarter, DurQuarter, DurHalf});
        Fx(Put(bar.Beat(1), 1, c.fret)).Harmonic = c.type;
        std::vector<int> pitches;
        for (const Ev& e : OfKind(rig.Render(*bar.song), 0x90))
            pitches.push_back(e.d1);
        EXPECT_EQ(pitches, c.pitches);
    }
}

TEST(Render, PitchesAreHeldToTheMidiRange)
{
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    // 120 + 20 = 140 is above the MIDI range, so it is held to 127.
    bar.Track().Tuning[0] = 120;
    Put(bar.Beat(1), 1, 20);
    const std::vector<Ev> ons = OfKind(rig.Render(*bar.song), 0x90);
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].d1, 127);
}

// A fret below 0 (a pitch under the open string) is kept by the song file as the signed byte
// it is, and plays at its pitch, on the banjo's short fifth string too.
TEST(Render, FretsBelowZeroPlayUnderTheOpenStringAfterASaveAndLoad)
{
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    cPiste& banjo = bar.Track();
    banjo.Banjo = true;
    banjo.StringCount = 5;
    // Seven tuning entries, with -1 for the strings not used. The fifth string is tuned 67.
    banjo.Tuning = {62, 59, 55, 50, 67, -1, -1};
    banjo.SetStringCount(6);
    // 62 - 2 = 60, and 67 - 10 = 57 for the fifth string.
    Put(bar.Beat(1), 1, -2);    // 60
    Put(bar.Beat(1), 5, -10);   // 57, under the open fifth string
    std::vector<TDiagramme> chords;
    // The same chord list goes to both the write and the read.
    const QByteArray saved = WriteSongFileBytes(*bar.song, SongFileFormat::SaveVersion(), chords);
    auto loaded = std::make_unique<cPartition>();
    loaded->InitNewSong();
    ASSERT_EQ(ReadSongFileBytes(saved, *loaded, chords), SongFileStatus::Ok);
    const cAccord& beat = *loaded->CellAt(1, 1)->Beat(1);
    EXPECT_EQ(beat.Note(1)->Fret, -2);
    EXPECT_EQ(beat.Note(5)->Fret, -10);
    // Writing the loaded song again must give the saved bytes unchanged.
    EXPECT_EQ(WriteSongFileBytes(*loaded, SongFileFormat::SaveVersion(), chords), saved);
    EngineRig rig;
    std::vector<int> pitches;
    for (const Ev& e : OfKind(rig.Render(*loaded), 0x90))
        pitches.push_back(e.d1);
    EXPECT_EQ(pitches, (std::vector<int>{60, 57}));
}

// --- triplet feel -----------------------------------------------------------------------------

TEST(Render, TripletFeelSwingsPairsOfEighthsWhilePlaying)
{
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        EngineRig rig;
        Bar bar({DurEighth, DurEighth, DurQuarter, DurHalf});
        // Triplet feel is a song setting, but the expected events show it applies only while the
        // engine is marked as playing.
        bar.song->Informations->TripletFeel = true;
        Put(bar.Beat(1), 1, 0);
        Put(bar.Beat(2), 1, 2);
        rig.engine->SetPlaying(playing);
        const std::vector<Ev> events = rig.Render(*bar.song);
        // Reset right after rendering so the engine is not left marked as playing.
        rig.engine->SetPlaying(false);
        // While playing, the first eighth of the pair lasts 320 ticks (two thirds of 480), so the
        // second starts at 320. When not playing, both last 240.
        const std::vector<Ev> expected = playing
            ? std::vector<Ev>{{0, 0x90, 64, 127}, {320, 0x80, 64, 80}, {320, 0x90, 66, 127}, {480, 0x80, 66, 80}}
            : std::vector<Ev>{{0, 0x90, 64, 127}, {240, 0x80, 64, 80}, {240, 0x90, 66, 127}, {480, 0x80, 66, 80}};
        EXPECT_EQ(events, expected);
    }
}

TEST(Render, TheWheelIsCentredAfterADelayedEighth)
{
    EngineRig rig;
    Bar bar({DurEighth, DurEighth, DurQuarter, DurHalf});
    bar.song->Informations->TripletFeel = true;
    Put(bar.Beat(1), 1, 0);
    Fx(Put(bar.Beat(2), 1, 2)).Bend = Curve({{0, 0}, {60, 100}});
    rig.engine->SetPlaying(true);
    const std::vector<Ev> wheel = OfKind(rig.Render(*bar.song), 0xE0);
    rig.engine->SetPlaying(false);
    ASSERT_GE(wheel.size(), 2u);
    EXPECT_DOUBLE_EQ(wheel.front().time, 320) << "the bend starts with the delayed note";
    // 560 is 320 plus the eighth's straight 240 ticks, so the centring comes after the swung
    // note's end at 480.
    EXPECT_EQ(wheel.back(), (Ev{560, 0xE1, 0, 64})) << "the last wheel event is the reset, after the curve";
}

// --- mix changes ------------------------------------------------------------------------------

TEST(Render, MixChangeControllersRampOverTheirTransition)
{
    struct Case {
        int param;
        int controller;
    };
    // Each mix parameter is paired with the MIDI controller it must send: 7 volume, 10 balance, 93
    // chorus, 91 reverb, 92 phaser, 95 tremolo.
    const std::vector<Case> cases = {
        {cTableMixEvent::Volume, 7}, {cTableMixEvent::Balance, 10}, {cTableMixEvent::Chorus, 93},
        {cTableMixEvent::Reverb, 91}, {cTableMixEvent::Phaser, 92}, {cTableMixEvent::Tremolo, 95}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        EngineRig rig;
        Bar bar({DurWhole});
        // With the effects channel equal to the main one, each step is sent once, on 0xB0.
        bar.Track().EffectsChannel = 1;
        TCanalMidi& channel = bar.song->Canal(1, 1);
        // Every value starts at 13, so only the parameter the mix change sets produces events.
        channel.Volume = channel.Balance = channel.Chorus = channel.Reverb = channel.Phaser = channel.Tremolo = 13;
        auto mix = std::make_unique<cTableMixEvent>();
        mix->Values[std::size_t(c.param)] = 16;
        mix->Transitions[std::size_t(c.param)] = 1;   // over one quarter note: five steps
        bar.Beat(1).MixEvent = std::move(mix);
        // A ramp from 13 to 16 over 480 ticks sends a step every 120 ticks, ending at 127.
        const std::vector<Ev> expected = {{0, 0xB0, c.controller, 109}, {120, 0xB0, c.controller, 114},
                                          {240, 0xB0, c.controller, 118}, {360, 0xB0, c.controller, 123},
                                          {480, 0xB0, c.controller, 127}};
        EXPECT_EQ(rig.Render(*bar.song), expected);
        // The queue also records the new value, 16, in the parameter's own units.
        EXPECT_EQ(rig.engine->Port(1).Queues.front()->Values[std::size_t(c.param)], 16);
    }
}

TEST(Render, VolumeForAllTracksReachesEveryQueueOfThePortIncludingTheMetronome)
{
    EngineRig rig;
    auto song = MakeSong(1, 2);
    Fill(*song->CellAt(1, 1), {DurWhole});
    Fill(*song->CellAt(1, 2), {DurWhole});
    // Only the first beat of the first track holds the mix change. Its all-tracks flag has to
    // carry it to the second track's and the metronome's queues as well.
    song->Canal(1, 3).Volume = 4;
    auto mix = std::make_unique<cTableMixEvent>();
    mix->Values[cTableMixEvent::Volume] = 8;
    mix->AllTracks[cTableMixEvent::Volume] = true;
    song->CellAt(1, 1)->FirstBeat->MixEvent = std::move(mix);
    cPile& port = rig.engine->Port(1);
    port.BuildTrackQueues(*song, false);
    ASSERT_EQ(port.Queues.size(), 3u);
    // The bar is queued straight into the port so that each of the three queues can be read on its
    // own.
    port.QueueBarRange(*song, *song->FirstBar, 0, 1920, false);
    EXPECT_EQ(OfKind(EventsOf(*port.Queues[0]), 0xB0),
              (std::vector<Ev>{{0, 0xB0, 7, 64}, {0, 0xB1, 7, 64}}));   // from 13, at once
    // The second track's channels are 3 and 4 (0xB2, 0xB3). The metronome queue plays on 0xB9.
    EXPECT_EQ(OfKind(EventsOf(*port.Queues[1]), 0xB0),
              (std::vector<Ev>{{0, 0xB2, 7, 64}, {0, 0xB3, 7, 64}}));
    EXPECT_EQ(OfKind(EventsOf(*port.Queues[2]), 0xB0), (std::vector<Ev>{{0, 0xB9, 7, 64}}));
    for (const auto& q : port.Queues)
        EXPECT_EQ(q->Values[cBasePile::Volume], 8);
}

TEST(Render, FadeInRaisesTheVolumeFromSilenceOverThreeQuartersOfTheBeat)
{
    EngineRig rig;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    // The effects channel equals the main one, so each fade step is one event on 0xB0.
    bar.Track().EffectsChannel = 1;
    Put(bar.Beat(1), 1, 0);
    BeatFx(bar.Beat(1)).FadeIn = true;
    // The fade-in takes 360 ticks (three quarters of 480), rising 26 every 120 ticks from tick 0.
    const std::vector<Ev> expected = {
        {0, 0xB0, 7, 26}, {120, 0xB0, 7, 52}, {240, 0xB0, 7, 78}, {360, 0xB0, 7, 104}};
    EXPECT_EQ(OfKind(rig.Render(*bar.song), 0xB0), expected);
}

TEST(Render, TempoRampGoesIntoTheTempoQueue)
{
    EngineRig rig;
    Bar bar({DurWhole});
    auto mix = std::make_unique<cTableMixEvent>();
    mix->Tempo = 180;
    mix->Transitions[cTableMixEvent::TempoTransition] = 2;
    bar.Beat(1).MixEvent = std::move(mix);
    // The ramp starts from the queued tempo, 120.
    rig.engine->QueuedTempo = 120;
    rig.Render(*bar.song);
    std::vector<std::pair<double, int>> tempos;
    for (const cEvtPile& e : rig.engine->TempoQueue->Events()) {
        EXPECT_EQ(e.Status, 0);
        // A tempo event has status 0 and carries microseconds per quarter in Data1 to Data3, high
        // byte first. 60000000 / us turns it back into beats per minute.
        const double us = double((e.Data1 << 16) | (e.Data2 << 8) | e.Data3);
        tempos.emplace_back(e.Time, int(std::nearbyint(60000000.0 / us)));
    }
    // Transition 2 spreads 120 to 180 over 960 ticks in eight steps of 120 ticks, about 7.5 beats
    // per minute each.
    const std::vector<std::pair<double, int>> expected = {
        {120, 128}, {240, 135}, {360, 142}, {480, 150}, {600, 158}, {720, 165}, {840, 172}, {960, 180}};
    EXPECT_EQ(tempos, expected);
    // The queued tempo ends at the target, 180.
    EXPECT_EQ(rig.engine->QueuedTempo, 180);
}

TEST(Render, EffectsOffKeepsNotesGraceNotesStrokesAndMixChanges)
{
    EngineRig rig;
    // PlayEffects is a global setting, changed here for the whole render.
    Config->PlayEffects = false;
    Bar bar({DurQuarter, DurQuarter, DurHalf});
    cNote& n = Put(bar.Beat(1), 1, 5);
    Fx(n).Bend = Curve({{0, 0}, {60, 100}});
    Fx(n).GraceNote = std::make_unique<cEffet_Appogiature>();
    Fx(n).GraceNote->Fret = 3;
    Fx(n).GraceNote->Duration = 1;
    Fx(n).Slide = SlideShift;
    Put(bar.Beat(2), 1, 7);
    bar.Beat(2).MixEvent = std::make_unique<cTableMixEvent>();
    bar.Beat(2).MixEvent->Instrument = 5;
    const std::vector<Ev> events = rig.Render(*bar.song);
    EXPECT_TRUE(OfKind(events, 0xE0).empty());
    // The grace note still sounds. The bend and the shift slide give no wheel events.
    EXPECT_EQ(OfKind(events, 0x90).size(), 3u);   // grace, two notes
    // Instrument 5 goes to both channels, because the effects channel defaults to 2.
    EXPECT_EQ(OfKind(events, 0xC0).size(), 2u);
    // The second note is struck at 127, since the slide that would make it legato (114) is off.
    EXPECT_EQ(OfKind(events, 0x90)[2].d2, 127) << "no legato without effects";
}
