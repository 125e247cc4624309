// The tuner: the needle's place for tones around each string of a guitar and a four-string
// bass, silence, a decaying string, the needle's speed, references outside the note tables,
// the audio sources (generated samples, a recorded WAVE file, the default device) and the
// display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

#include "platform/AudioInput.h"
#include "platform/PeakDetector.h"
#include "tools/TunerModel.h"

namespace {

constexpr int kRate = 8000;

// `seconds` of a tone `cents` away from MIDI note `note`, with optional overtones.
// overtones < 0: a bass through its pickup, whose octave sounds louder than its fundamental.
std::vector<float> Tone(int note, double cents, double seconds, double amplitude = 0.5, int overtones = 0,
                        double decay = 0)
{
    if (overtones < 0) {
        const double f0 = TTunerModel::NoteFrequency(note) * std::pow(2.0, cents / 1200.0);
        const double weights[4] = {0.5, 1.0, 0.4, 0.3};
        std::vector<float> out(std::size_t(seconds * kRate));
        for (std::size_t i = 0; i < out.size(); ++i) {
            double v = 0;
            for (int h = 1; h <= 4; ++h)
                v += weights[h - 1] * std::sin(2 * M_PI * f0 * h * double(i) / kRate);
            out[i] = float(amplitude * v / 2.2);
        }
        return out;
    }
    const double f = TTunerModel::NoteFrequency(note) * std::pow(2.0, cents / 1200.0);
    std::vector<float> out(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = std::sin(2 * M_PI * f * t);
        for (int h = 2; h <= overtones + 1; ++h)
            v += std::sin(2 * M_PI * f * h * t) / h;
        out[i] = float(amplitude * v * std::exp(-decay * t) / (overtones ? 1.6 : 1.0));
    }
    return out;
}

// Plays a source through the detector, ticking every tenth of a second; the needle after.
struct Rig {
    PeakDetector detector;
    TTunerModel tuner{detector};

    void Play(AudioInputSource& source, int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            std::vector<float> chunk;
            source.Read(chunk);
            detector.Feed(chunk);
            tuner.Tick();
        }
    }
    int Settle(int note, double cents, int overtones = 0)
    {
        // Two seconds fill the analysis window before the ticks that count.
        SampleAudioSource source(Tone(note, cents, 3.5, 0.5, overtones), kRate);
        source.Start();
        std::vector<float> lead;
        for (int i = 0; i < 20; ++i)
            source.Read(lead);
        detector.Feed(lead);
        Play(source, 15);
        return tuner.Needle();
    }
};

TEST(Tuner, NeedleAroundEveryStringOfAGuitarAndABass)
{
    // Guitar strings as pure tones; bass strings as a bass pickup gives them, the octave above
    // the fundamental loudest (the tuner listens above 60 Hz: 41.2 Hz is heard through its
    // octave, and the low D through its octave, whose probes lie more than a band apart).
    struct Instrument {
        const char* name;
        std::vector<int> strings;
        int overtones;
    };
    const Instrument instruments[] = {{"guitar", {64, 59, 55, 50, 45, 40}, 0}, {"bass", {43, 38, 33, 28}, -1}};
    const std::pair<double, int> offsets[] = {{-60, -6}, {-30, -3}, {0, 0}, {30, 3}, {60, 6}};
    for (const Instrument& in : instruments) {
        for (int tuning : in.strings) {
            for (const auto& [cents, needle] : offsets) {
                Rig rig;
                rig.tuner.ChooseString(tuning);
                // Below about 85 Hz two probes 10 cents apart can fall into one band of 0.49 Hz;
                // on equal sums the lower probe wins, one step short (the low D at +30 cents).
                const int r = rig.tuner.Reference();
                const double f = TTunerModel::NoteFrequency(r);
                const auto band = [&](double c) { return rig.detector.Bin(f * std::pow(2.0, c / 1200.0)); };
                const int expected = needle > 0 && needle < 6 && band(cents) == band(cents - 10) ? needle - 1 : needle;
                EXPECT_EQ(rig.Settle(tuning, cents, in.overtones), expected)
                    << in.name << " string " << tuning << " at " << cents << " cents";
            }
        }
    }
}

TEST(Tuner, LoudestProbesBeyondSixtyCentsPinTheNeedle)
{
    for (const auto& [cents, needle] : {std::pair<double, int>{-100, -6}, {100, 6}, {-200, -6}, {300, 6}}) {
        Rig rig;
        rig.tuner.ChooseString(45);
        EXPECT_EQ(rig.Settle(45, cents), needle) << cents;
    }
}

TEST(Tuner, TheLowBassStringIsMeasuredAnOctaveUp)
{
    Rig rig;
    rig.tuner.ChooseString(28);   // 41.2 Hz
    EXPECT_EQ(rig.tuner.Reference(), 40);
    EXPECT_EQ(rig.Settle(28, 30, 4), 3);
}

TEST(Tuner, ReferencesOutsideTheTablesStayInside)
{
    struct Case {
        int tuning, reference;
    };
    for (Case c : {Case{11, 35}, Case{23, 35}, Case{35, 35}, Case{83, 83}, Case{88, 76}, Case{100, 76}}) {
        EXPECT_EQ(TTunerModel::ReferenceOf(c.tuning), c.reference) << c.tuning;
        Rig rig;
        rig.tuner.ChooseString(c.tuning);
        rig.detector.Feed(Tone(c.reference, 0, 2.5));
        rig.tuner.Tick();
        EXPECT_GE(rig.tuner.Detected(), TTunerModel::FirstNote);
        EXPECT_LE(rig.tuner.Detected(), TTunerModel::LastNote);
    }
}

TEST(Tuner, SilenceWalksTheNeedleLeftOneStepATickAndSixTicksReachAnEnd)
{
    Rig rig;
    rig.tuner.ChooseString(45);
    SampleAudioSource silence(std::vector<float>(kRate * 2, 0.0f), kRate);
    silence.Start();
    std::vector<int> needles;
    for (int i = 0; i < 8; ++i) {
        rig.Play(silence, 1);
        needles.push_back(rig.tuner.Needle());
    }
    EXPECT_EQ(needles, (std::vector<int>{-1, -2, -3, -4, -5, -6, -6, -6}));

    Rig up;
    up.tuner.ChooseString(45);
    up.detector.Feed(Tone(45, 100, 2.5));
    std::vector<int> rising;
    for (int i = 0; i < 7; ++i) {
        up.tuner.Tick();
        rising.push_back(up.tuner.Needle());
    }
    EXPECT_EQ(rising, (std::vector<int>{1, 2, 3, 4, 5, 6, 6}));
}

TEST(Tuner, ADecayingStringHoldsTheNeedle)
{
    Rig rig;
    rig.tuner.ChooseString(50);
    ASSERT_EQ(rig.Settle(50, 30), 3);
    // The string dies away to a whisper: frames under a fifth of the loudest keep the target.
    std::vector<float> quiet = Tone(50, -200, 3.0, 0.02);
    SampleAudioSource whisper(quiet, kRate);
    whisper.Start();
    rig.Play(whisper, 25);
    EXPECT_EQ(rig.tuner.Needle(), 3);
}

TEST(Tuner, ARecordedGuitarLikeWaveFileTunesItsString)
{
    // A plucked string (Karplus-Strong) 20 cents sharp of A2, recorded at 44100 Hz.
    const int rate = 44100;
    const double f = TTunerModel::NoteFrequency(45) * std::pow(2.0, 20 / 1200.0);
    const int period = int(std::lround(rate / f));
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> line(static_cast<std::size_t>(period));
    for (float& s : line)
        s = u(noise);
    std::vector<float> pluck(std::size_t(rate * 4));
    for (std::size_t i = 0; i < pluck.size(); ++i) {
        const std::size_t k = i % std::size_t(period);
        const float next = line[(k + 1) % std::size_t(period)];
        pluck[i] = line[k];
        line[k] = 0.998f * 0.5f * (line[k] + next);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pluck.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MakeWave(pluck, rate));
    file.close();
    QString error;
    SampleAudioSource source(ReadWaveFile(path, kRate, &error), kRate);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    source.Start();
    Rig rig;
    rig.tuner.ChooseString(45);
    rig.Play(source, 30);
    // The period rounds to whole samples: 44100 / 110.64 Hz is 398.6, played as 399.
    const double played = 1200 * std::log2(double(rate) / period / TTunerModel::NoteFrequency(45));
    EXPECT_NEAR(rig.tuner.Needle(), played / 10, 1.0) << played << " cents";
    EXPECT_GT(rig.tuner.Needle(), 0);
}

TEST(AudioSources, WaveFilesOfEveryFormatAndBrokenOnes)
{
    const std::vector<float> ramp = {0.0f, 0.25f, -0.5f, 0.75f};
    QString error;
    const std::vector<float> back = ReadWaveSamples(MakeWave(ramp, kRate), kRate, &error);
    ASSERT_EQ(back.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(back[i], ramp[i], 1e-4);
    QByteArray wave = MakeWave(ramp, kRate);
    const QByteArray broken[] = {QByteArray(), QByteArray("RIFF"), wave.left(30), wave.left(44 + 3),
                                 QByteArray(wave).replace(20, 2, QByteArray("\x07\x00", 2))};
    EXPECT_TRUE(ReadWaveSamples(broken[0], kRate, &error).empty());
    EXPECT_TRUE(ReadWaveSamples(broken[1], kRate, &error).empty());
    EXPECT_TRUE(ReadWaveSamples(broken[2], kRate, &error).empty());
    EXPECT_EQ(ReadWaveSamples(broken[3], kRate, &error).size(), 1u) << "a cut data chunk gives what it holds";
    EXPECT_TRUE(ReadWaveSamples(broken[4], kRate, &error).empty()) << "format 7 is not read";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Resample(std::vector<float>(16000, 0.1f), 16000, 8000).size(), 8000u);
}

TEST(AudioSources, ReadsInPiecesResampleAsTheWholeSignal)
{
    // A device read in pieces of uneven sizes: converted piece by piece, the signal must come
    // out as converted whole (no sample dropped, no phase restarted at a piece's start), or
    // the tuner hears a wrong pitch.
    struct Case {
        int from, to;
    };
    const Case cases[] = {{44100, 8000}, {48000, 8000}, {8000, 44100}, {22050, 16000}, {8000, 8000}};
    const std::size_t pieces[] = {1, 441, 7, 1024, 2, 333, 4410, 13};
    for (const Case& c : cases) {
        std::vector<float> sine(std::size_t(c.from) * 2);
        for (std::size_t i = 0; i < sine.size(); ++i)
            sine[i] = float(0.8 * std::sin(2 * M_PI * 443.0 * double(i) / c.from));
        const std::vector<float> whole = Resample(sine, c.from, c.to);

        StreamResampler stream(c.from, c.to);
        std::vector<float> streamed;
        std::size_t at = 0;
        for (std::size_t p = 0; at < sine.size(); ++p) {
            const std::size_t n = std::min(pieces[p % std::size(pieces)], sine.size() - at);
            stream.Process(sine.data() + at, n, streamed);
            at += n;
        }
        // The last output samples wait for an input sample that has not come yet.
        const std::size_t waiting = std::size_t(c.to / c.from + 1);
        ASSERT_LE(streamed.size(), whole.size()) << c.from << " to " << c.to;
        ASSERT_GE(streamed.size() + waiting, whole.size()) << c.from << " to " << c.to;
        float worst = 0.0f;
        for (std::size_t i = 0; i < streamed.size(); ++i)
            worst = std::max(worst, std::abs(streamed[i] - whole[i]));
        EXPECT_LT(worst, 1e-5f) << c.from << " to " << c.to;

        // After a reset the next piece is a signal of its own.
        stream.Reset();
        std::vector<float> again;
        stream.Process(sine.data(), sine.size(), again);
        ASSERT_FALSE(again.empty());
        EXPECT_FLOAT_EQ(again.front(), whole.front());
        EXPECT_EQ(again.size(), streamed.size());
    }
}

TEST(TunerDisplay, LightsSpectrumAndNeedle)
{
    Rig rig;
    rig.tuner.ChooseString(45);
    ASSERT_EQ(rig.Settle(45, 0, 3), 0);
    const QImage img = rig.tuner.Render();
    EXPECT_EQ(img.size(), QSize(251, 87));
    EXPECT_GT(QColor(img.pixel(TTunerModel::LightCentre(0))).green(), 200) << "the lit green light";
    EXPECT_LT(QColor(img.pixel(TTunerModel::LightCentre(3))).red(), 150) << "a red light off";
    // The reference note's bar is green, its octave (the loudest overtone) yellow or blue.
    const int x = 5 * (45 - 24) + 2;
    EXPECT_EQ(QColor(img.pixel(x, 86)), QColor(0, 128, 0));
    const QString artefacts = QStringLiteral(LB_BIN_DIR "/../test-artefacts");
    QDir().mkpath(artefacts);
    img.save(artefacts + QStringLiteral("/tuner-a-in-tune.png"));
}

} // namespace

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <functional>
#include <map>

#include "../midi/EngineTestUtil.h"
#include "model/Globals.h"
#include "tools/TFTuner.h"

namespace {

// An input that has no device behind it.
class NoInput : public AudioInputSource {
public:
    bool Start() override
    {
        error_ = QStringLiteral("No audio input device was found.");
        return false;
    }
    void Stop() override {}
    void Read(std::vector<float>&) override {}
    int SampleRate() const override { return kRate; }
};

struct TunerWindow : ::testing::Test {
    std::unique_ptr<cPartition> previous;
    void SetUp() override
    {
        previous = std::move(CurrentSong);
        CurrentSong = enginetest::MakeSong(1);
    }
    void TearDown() override { CurrentSong = std::move(previous); }
};

TEST_F(TunerWindow, ListensToItsSourceAndStartsOnTheLowestString)
{
    cPiste& track = *CurrentSong->FirstTrack;
    track.StringCount = 4;
    track.Tuning = {43, 38, 33, 28, -1, -1, -1};
    auto tone = std::make_unique<SampleAudioSource>(Tone(28, 30, 4.0, 0.5, -1), kRate);
    TFTuner tuner(std::move(tone));
    tuner.show();
    EXPECT_TRUE(tuner.Listening());
    EXPECT_TRUE(tuner.InputMessage().isEmpty());
    EXPECT_EQ(tuner.Model().Reference(), 40) << "the low E string, measured an octave up";
    EXPECT_EQ(tuner.StringButton(4)->text(), QStringLiteral("E"));
    EXPECT_EQ(tuner.StringButton(1)->text(), QStringLiteral("G"));
    EXPECT_TRUE(tuner.StringButton(5)->isHidden());
    for (int i = 0; i < 40; ++i)
        tuner.Timer1Timer();
    EXPECT_EQ(tuner.Model().Needle(), 3);
    tuner.StringButton(2)->click();
    EXPECT_EQ(tuner.Model().Reference(), 38);
    EXPECT_EQ(tuner.Model().Needle(), 0);
}

TEST_F(TunerWindow, WithoutAnInputDeviceItSaysSoAndStaysUsable)
{
    TFTuner tuner(std::make_unique<NoInput>());
    tuner.show();
    EXPECT_FALSE(tuner.Listening());
    EXPECT_TRUE(tuner.InputMessage().contains(QStringLiteral("No audio input device")));
    tuner.StringButton(1)->click();
    EXPECT_EQ(tuner.Model().Reference(), 64);
    tuner.Timer1Timer();
    EXPECT_EQ(tuner.Model().Needle(), -1) << "silence walks left";
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&tuner, &esc);
    EXPECT_FALSE(tuner.isVisible());
}

// Contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The commonest colour of a picture: a button's face.
QColor Face(const QImage& image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    return QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first);
}

// The chosen string's white caption and the others' grey captions stand out from their buttons.
TEST_F(TunerWindow, StringCaptionsCanBeRead)
{
    TFTuner tuner(std::make_unique<NoInput>());
    tuner.show();
    for (int chosen : {6, 1}) {
        tuner.StringButton(chosen)->click();
        for (int s = 1; s <= 6; ++s) {
            QToolButton* b = tuner.StringButton(s);
            const QImage image = b->grab().toImage();
            const QColor face = Face(image);
            const QColor caption = s == chosen ? QColor(Qt::white) : QColor(128, 128, 128);
            EXPECT_GE(Contrast(face, caption), s == chosen ? 7.0 : 3.0) << "string " << s << " face " << face.name().toStdString();
            // The caption is drawn: some pixels are close to its colour.
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += Contrast(image.pixelColor(x, y), caption) < 1.3 ? 1 : 0;
            EXPECT_GT(inked, 5) << "string " << s;
        }
    }
}

// Every way of closing the tuner stops its listening.
TEST_F(TunerWindow, EveryWayOfClosingStopsListening)
{
    struct Case {
        const char* way;
        std::function<void(TFTuner&)> close;
    };
    const Case cases[] = {
        {"Esc",
         [](TFTuner& t) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(t.focusWidget() ? t.focusWidget() : &t, &esc);
         }},
        {"close picture", [](TFTuner& t) { t.findChild<QToolButton*>(QStringLiteral("Image_Exit"))->click(); }},
        {"window close", [](TFTuner& t) { t.close(); }},
    };
    for (const Case& c : cases) {
        TFTuner tuner(std::make_unique<SampleAudioSource>(Tone(40, 30, 4.0, 0.5, -1), kRate));
        tuner.show();
        ASSERT_TRUE(tuner.Listening()) << c.way;
        c.close(tuner);
        EXPECT_FALSE(tuner.isVisible()) << c.way;
        EXPECT_FALSE(tuner.Listening()) << c.way;
    }
}

} // namespace
