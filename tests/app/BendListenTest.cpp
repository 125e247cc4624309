// The Play button of the bend and tremolo-bar editors: the pitch-wheel steps of a curve, the
// notes it plays, the limited-port warning, and the events reaching the synthesizer's port.
#include <gtest/gtest.h>

#include "../midi/EngineTestUtil.h"
#include "app/BendCurveEditor.h"
#include "app/BendCurveListen.h"
#include "platform/SynthDevice.h"
#include "settings/AppMessageBox.h"

namespace {

using namespace enginetest;

// Only the points vary between tests. Type and Value are fixed at 1 and 100.
cEffet_Bend CurveOf(std::vector<cEffet_Forme> points)
{
    cEffet_Bend c;
    c.Type = 1;
    c.Value = 100;
    c.Points = std::move(points);
    return c;
}

// The wheel values (most significant byte) of the events, by time.
std::vector<std::pair<double, int>> Wheel(const std::vector<CurveListenEvent>& events)
{
    std::vector<std::pair<double, int>> out;
    for (const CurveListenEvent& e : events)
        if ((e.Status & 0xF0) == 0xE0)
            out.emplace_back(e.Time, e.Data2);
    return out;
}

TEST(CurveWheel, AFlatCurveSetsTheRangeCentresOnceAndCentresAtTheEnd)
{
    const cEffet_Bend flat = CurveOf({{0, 0, 0}, {60, 0, 0}});
    // The last argument selects the channel: 2 gives status 0xB1 here and 3 gives 0xB2 below. The
    // third argument marks the port as limited.
    const std::vector<CurveListenEvent> events = CurveWheelEvents(&flat, 480, false, 2);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), (CurveListenEvent{0, 0xB1, 6, 12})) << "bend range 12 semitones";
    // A flat curve never changes the wheel, so only the opening centre and the closing centre at
    // 480 are sent.
    EXPECT_EQ(Wheel(events), (std::vector<std::pair<double, int>>{{0, 64}, {480, 64}}));
}

TEST(CurveWheel, ABendRisesToItsValueInSteps)
{
    // Up a tone over the first half: 100 hundredths = 64 / 6 steps above the centre.
    const cEffet_Bend bend = CurveOf({{0, 0, 0}, {30, 100, 0}, {60, 100, 0}});
    // With a 12-semitone range, 64 steps span 1200 hundredths. 100 hundredths is therefore 64 *
    // 100 / 1200 = 5.33 steps, yet the expected top is 64 + 11, matching the "64 / 6 steps" in the
    // comment above. Samples fall every 16 ticks.
    const auto wheel = Wheel(CurveWheelEvents(&bend, 480, false, 2));
    ASSERT_GE(wheel.size(), 4u);
    EXPECT_EQ(wheel.front(), (std::pair<double, int>{0, 64}));
    int highest = 0;
    // The last event is skipped because it is the return to the centre at time 480.
    for (size_t i = 1; i + 1 < wheel.size(); ++i) {
        EXPECT_GE(wheel[i].second, wheel[i - 1].second) << "never falls while rising";
        EXPECT_NE(wheel[i].second, wheel[i - 1].second) << "only changes are sent";
        EXPECT_EQ(int(wheel[i].first) % 16, 0);
        highest = std::max(highest, wheel[i].second);
    }
    EXPECT_EQ(highest, 64 + 11);
    EXPECT_EQ(wheel.back(), (std::pair<double, int>{480, 64}));
}

TEST(CurveWheel, ALimitedPortBendsTwoSemitonesAcrossTheWholeWheel)
{
    const cEffet_Bend bend = CurveOf({{0, 100, 0}, {60, 100, 0}});
    const std::vector<CurveListenEvent> events = CurveWheelEvents(&bend, 160, true, 3);
    EXPECT_EQ(events.front(), (CurveListenEvent{0, 0xB2, 6, 2}));
    // On a limited port the range is 2 semitones, so a full tone spans the whole 64 steps. 64 + 64
    // = 128 does not fit in 7 bits and is held at 127.
    EXPECT_EQ(Wheel(events).front(), (std::pair<double, int>{0, 127}));   // 64 + 64, held at 127
}

TEST(CurveWheel, AVibratoSegmentWobblesUpFirstAndSamplesTwiceAsFarApart)
{
    // Held at a tone with vibrato 1: +10, 0, -10, 0 hundredths around 100.
    const cEffet_Bend held = CurveOf({{0, 100, 1}, {60, 100, 0}});
    // With vibrato the samples are 32 ticks apart instead of 16. By the same 600-hundredths scale,
    // 110 gives 11.7, rounded to 12; 100 gives 10.7, rounded to 11; and 90 gives 9.6, rounded to
    // 10.
    const auto wheel = Wheel(CurveWheelEvents(&held, 128, false, 1));
    const std::vector<std::pair<double, int>> expected{{0, 64 + 12},  {32, 64 + 11}, {64, 64 + 10},
                                                       {96, 64 + 11}, {128, 64 + 12}, {128, 64}};
    EXPECT_EQ(wheel, expected);
}

TEST(CurveWheel, ANoteOfNoLengthIsSampledOnceWithoutDividingByZero)
{
    const cEffet_Bend bend = CurveOf({{0, 200, 0}, {60, 200, 0}});
    const auto wheel = Wheel(CurveWheelEvents(&bend, 0, false, 1));
    // A length of 0 gives one sample at time 0: 200 hundredths is 21.3 steps, rounded to 21,
    // followed by the centre. A null curve gives only centres.
    EXPECT_EQ(wheel, (std::vector<std::pair<double, int>>{{0, 64 + 21}, {0, 64}}));
    const auto none = Wheel(CurveWheelEvents(nullptr, 0, false, 1));
    EXPECT_EQ(none, (std::vector<std::pair<double, int>>{{0, 64}, {0, 64}}));
}

// --- the notes of a listen ---------------------------------------------------------------------

class ListenNotes : public ::testing::Test {
protected:
    ConfigGuard config;
    std::unique_ptr<cPartition> song = MakeSong(1);

    // Beat 1 holds a note on string 1 at fret 5 with dynamic 6 and a note on string 3 at fret 7
    // with dynamic 8. Two more beats follow it, the last a half note. The cursor is placed on
    // string 1 of beat 1.
    void SetUp() override
    {
        cMesurePiste& cell = *song->CellAt(1, 1);
        cAccord& b1 = AddBeat(cell);
        Put(b1, 1, 5, 6);
        Put(b1, 3, 7, 8);
        AddBeat(cell);
        AddBeat(cell, DurHalf);
        song->Cursor.StringNo = 1;
        song->PlaceCursor(1, 1, 1);
    }

    // Note-ons are the statuses whose high nibble is 0x90; the channel nibble is ignored.
    std::vector<CurveListenEvent> NoteOns(const CurveListen& l)
    {
        std::vector<CurveListenEvent> out;
        for (const CurveListenEvent& e : l.Events)
            if ((e.Status & 0xF0) == 0x90)
                out.push_back(e);
        return out;
    }
};

TEST_F(ListenNotes, TheBendEditorPlaysTheCursorNoteOnTheEffectsChannel)
{
    BendCurveEditor editor(BendCurveEditor::Kind::Bend);
    editor.PresetNone();
    editor.Activate();
    const CurveListen l = BuildCurveListen(*song, editor, false);
    EXPECT_EQ(l.Port, 1);
    EXPECT_FALSE(l.Warning);
    // String 1 tuned 64, fret 5: 69; dynamic 6: velocity 95; effects channel 2.
    EXPECT_EQ(NoteOns(l), (std::vector<CurveListenEvent>{{0, 0x91, 69, 95}}));
    bool offAtEnd = false;
    for (const CurveListenEvent& e : l.Events)
        offAtEnd |= e.Status == 0x81 && e.Data1 == 69 && e.Time == 480;
    EXPECT_TRUE(offAtEnd);
    EXPECT_EQ(Wheel(l.Events).back(), (std::pair<double, int>{480, 64}));
}

TEST_F(ListenNotes, TheTremoloBarEditorPlaysEveryNormalNoteOfTheBeat)
{
    BendCurveEditor editor(BendCurveEditor::Kind::TremoloBar);
    editor.PresetNone();
    editor.Activate();
    song->CellAt(1, 1)->Beat(1)->Note(2)->Type = NoteDead;   // not played
    const CurveListen l = BuildCurveListen(*song, editor, false);
    // String 3 tuned 55, fret 7: 62 at velocity 127.
    EXPECT_EQ(NoteOns(l), (std::vector<CurveListenEvent>{{0, 0x91, 69, 95}, {0, 0x91, 62, 127}}));
    // The dip reaches 64 - 11 in the middle.
    int lowest = 64;
    for (const auto& [t, v] : Wheel(l.Events))
        lowest = std::min(lowest, v);
    // A dip of 100 hundredths is 11 steps below the centre, mirroring the 64 + 11 reached by the
    // bend.
    EXPECT_EQ(lowest, 64 - 11);
}

TEST_F(ListenNotes, TheBeatsHarmonicFlagsTransposeTheNotes)
{
    BendCurveEditor editor(BendCurveEditor::Kind::Bend);
    editor.PresetNone();
    song->CellAt(1, 1)->Beat(1)->Effets = std::make_unique<cEffets_Accord>();
    // The reference stays valid while the beat owns this Effets object, across all four listens
    // below.
    cEffets_Accord& fx = *song->CellAt(1, 1)->Beat(1)->Effets;
    fx.BeatArtificialHarmonic = true;
    // The artificial-harmonic flag alone raises the note by an octave: 69 + 12.
    EXPECT_EQ(NoteOns(BuildCurveListen(*song, editor, false)).at(0).Data1, 69 + 12);
    fx.BeatNaturalHarmonic = true;   // fret 5: two octaves above the open string
    EXPECT_EQ(NoteOns(BuildCurveListen(*song, editor, false)).at(0).Data1, 69 + 19);
    song->CellAt(1, 1)->Beat(1)->Note(1)->Fret = 12;
    // A natural harmonic at fret 12 sounds one octave above the open string: 64 + 12.
    EXPECT_EQ(NoteOns(BuildCurveListen(*song, editor, false)).at(0).Data1, 64 + 12);
    song->CellAt(1, 1)->Beat(1)->Note(1)->Fret = 3;   // no node: the artificial flag's octave
    EXPECT_EQ(NoteOns(BuildCurveListen(*song, editor, false)).at(0).Data1, 67 + 12);
}

TEST_F(ListenNotes, ALimitedPortWarnsAboutABendAboveOneToneAndPlaysTheNoteUnbent)
{
    BendCurveEditor editor(BendCurveEditor::Kind::Bend);
    editor.PresetNone();
    editor.SelectListIndex(4);   // "2" tones
    editor.Activate();
    // A bend of two tones exceeds one tone, so the limited port raises the warning, plays the note
    // once and sends no wheel events at all.
    const CurveListen limited = BuildCurveListen(*song, editor, true);
    EXPECT_TRUE(limited.Warning);
    EXPECT_EQ(NoteOns(limited).size(), 1u);
    EXPECT_TRUE(Wheel(limited.Events).empty());

    // The same curve on an unlimited port gives no warning, and after the list change a one-tone
    // bend gives none on the limited port either.
    EXPECT_FALSE(BuildCurveListen(*song, editor, false).Warning);
    editor.SelectListIndex(8);   // "Full" is within the limit
    EXPECT_FALSE(BuildCurveListen(*song, editor, true).Warning);
}

TEST_F(ListenNotes, ATremoloBarGoingOnlyDownNeverWarns)
{
    BendCurveEditor editor(BendCurveEditor::Kind::TremoloBar);
    editor.PresetNone();
    editor.SelectListIndex(0);   // "± 6": a dip of six tones
    editor.Activate();
    // A six-tone dip only goes down, so the limited port does not warn.
    EXPECT_FALSE(BuildCurveListen(*song, editor, true).Warning);
}

TEST_F(ListenNotes, AfterClearTheNotePlaysWithoutPitchChange)
{
    BendCurveEditor editor(BendCurveEditor::Kind::Bend);
    editor.PresetNone();
    editor.Activate();
    editor.Clear();
    // After Clear every wheel event sits at the centre, 64.
    for (const auto& [t, v] : Wheel(BuildCurveListen(*song, editor, false).Events))
        EXPECT_EQ(v, 64);
}

// --- through the engine ------------------------------------------------------------------------

TEST(CurveListenPlay, ReachesTheSynthesizerPortWithoutStartingPlayback)
{
    EngineRig rig;
    auto song = MakeSong(1);
    cAccord& beat = AddBeat(*song->CellAt(1, 1));
    Put(beat, 1, 5, 6);
    song->Cursor.StringNo = 1;
    song->PlaceCursor(1, 1, 1);
    BendCurveEditor editor(BendCurveEditor::Kind::Bend);
    editor.PresetNone();
    editor.Activate();

    // The global engine is swapped for the rig's engine only around the call, then given back so
    // later tests see the saved one. The rig gets its engine back before its recorder is read.
    std::unique_ptr<cMidi> saved = std::move(MidiEngine);
    MidiEngine = std::move(rig.engine);
    MessageBoxScript boxes;
    PlayCurveListen(*song, editor, QStringLiteral("warning"));
    EXPECT_FALSE(MidiEngine->Playing());
    // Advancing the clock by 2000 ms lets the queued events of the one-beat listen reach the port.
    rig.lib.AdvanceClock(2000 * kMs);
    rig.engine = std::move(MidiEngine);
    MidiEngine = std::move(saved);

    // On an unlimited port no message box appears, even though a warning text is passed in.
    EXPECT_TRUE(boxes.Shown().empty());
    const auto received = EngineRig::Received(*rig.recorder);
    bool noteOn = false;
    bool range = false;
    int wheelSteps = 0;
    int highest = 0;
    for (const auto& s : received) {
        noteOn |= s.status == 0x91 && s.d1 == 69;
        range |= s.status == 0xB1 && s.d1 == 6 && s.d2 == 12;
        if (s.status == 0xE1) {
            ++wheelSteps;
            highest = std::max(highest, s.d2);
        }
    }
    EXPECT_TRUE(noteOn);
    EXPECT_TRUE(range);
    EXPECT_GT(wheelSteps, 3);
    // The top wheel value is 75, the same 64 + 11 that CurveWheelEvents gives for a one-tone bend.
    EXPECT_EQ(highest, 75);
}

TEST(CurveListenPlay, TheLimitedPortShowsItsWarningThenPlaysTheNote)
{
    EngineRig rig;
    auto song = MakeSong(1);
    cAccord& beat = AddBeat(*song->CellAt(1, 1));
    Put(beat, 1, 5, 6);
    song->Cursor.StringNo = 1;
    song->PlaceCursor(1, 1, 1);
    BendCurveEditor editor(BendCurveEditor::Kind::Bend);
    editor.PresetNone();
    editor.SelectListIndex(0);
    editor.Activate();

    // Index 1 is the port the listen plays on (Port 1 above). List index 0 is a six-tone bend,
    // which is over that port's limit.
    rig.engine->LimitBend[1] = true;
    std::unique_ptr<cMidi> saved = std::move(MidiEngine);
    MidiEngine = std::move(rig.engine);
    MessageBoxScript boxes;
    PlayCurveListen(*song, editor, QStringLiteral("limited"));
    rig.lib.AdvanceClock(2000 * kMs);
    rig.engine = std::move(MidiEngine);
    MidiEngine = std::move(saved);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("limited"));
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Warning);
    EXPECT_EQ(boxes.Shown()[0].buttons, MB_OK);
    bool noteOn = false;
    for (const auto& s : EngineRig::Received(*rig.recorder)) {
        noteOn |= s.status == 0x91 && s.d1 == 69;
        if (s.status == 0xE1) {
            EXPECT_EQ(s.d2, 64) << "no bend on the limited port";
        }
    }
    EXPECT_TRUE(noteOn);
}

} // namespace

namespace {

// The lag (in samples) of the strongest self-similarity of a stretch of sound between two lags:
// the period of its fundamental.
int PeriodOf(const std::vector<float>& s, std::size_t from, std::size_t length, int minLag, int maxLag)
{
    // Each lag is scored by the product of the stretch with its lagged copy, divided by the square
    // root of the lagged copy's energy. Ties keep the smaller lag because the comparison is
    // strict. s must hold at least from + length + maxLag samples. If no score exceeds -1, minLag
    // is returned.
    int best = minLag;
    double bestScore = -1;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double product = 0, energy = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            product += double(s[i]) * s[i + std::size_t(lag)];
            energy += double(s[i + std::size_t(lag)]) * s[i + std::size_t(lag)];
        }
        const double score = energy > 0 ? product / std::sqrt(energy) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

} // namespace

TEST(CurveListenPlay, TheSynthesizerSoundsTheNoteAndBendsItATone)
{
    constexpr int kRate = 44100;
    EngineRig rig(true);
    SynthDevice* synth = rig.lib.Synthesizer();
    ASSERT_NE(synth, nullptr);
    std::vector<float> mono;
    // Frames arrive interleaved as left and right, and each pair is averaged into one mono sample.
    synth->SetSampleSink([&mono](const float* samples, int frames) {
        for (int i = 0; i < frames; ++i)
            mono.push_back(0.5f * (samples[2 * i] + samples[2 * i + 1]));
    });
    // A half note (one second at 120 a minute) on string 1 at fret 5: A 440.
    auto song = MakeSong(1);
    Put(AddBeat(*song->CellAt(1, 1), DurHalf), 1, 5, 8);
    song->Cursor.StringNo = 1;
    song->PlaceCursor(1, 1, 1);
    BendCurveEditor editor(BendCurveEditor::Kind::Bend);
    editor.PresetNone();
    editor.Activate();   // up a tone by the middle of the note, held to its end

    std::unique_ptr<cMidi> saved = std::move(MidiEngine);
    MidiEngine = std::move(rig.engine);
    // The number of frames rendered before the listen marks where the listen's own sound starts in
    // mono.
    const std::size_t start = std::size_t(synth->RenderedFrames());
    PlayCurveListen(*song, editor, QString());
    // Twelve steps of 100 ms cover 1.2 seconds, longer than the one-second note.
    for (int i = 0; i < 12; ++i)
        rig.lib.AdvanceClock(100 * kMs);
    rig.engine = std::move(MidiEngine);
    MidiEngine = std::move(saved);

    // More than one second of samples must exist after the start, or the late window would read
    // past the end.
    ASSERT_GT(mono.size(), start + std::size_t(kRate));
    const std::vector<float> played(mono.begin() + std::ptrdiff_t(start), mono.end());
    double sum = 0;
    for (float v : played)
        sum += double(v) * v;
    // An RMS level above 1e-3 shows that the played stretch is not silent.
    EXPECT_GT(std::sqrt(sum / double(played.size())), 1e-3) << "the synthesizer sounds";

    // The fundamental's period: about 100 samples (440 Hz) at the start, about 89 (494 Hz, a
    // tone higher) in the held part.
    const int early = PeriodOf(played, std::size_t(kRate * 5 / 100), 4000, 80, 120);
    const int late = PeriodOf(played, std::size_t(kRate * 70 / 100), 4000, 80, 120);
    EXPECT_NEAR(early, 100, 2);
    EXPECT_NEAR(late, 89, 2);
}
