// The older build's main window with its own components: MidiTimer is the multimedia timer
// component (set up as the form resource has it, enabled by the playback and disabled by its
// stop, really ticking on the window thread), and the WAVE export records through WavRec,
// whose end says "recorded" only for a file really written.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <string>
#include <vector>

#include "VariantGuard.h"
#include "tests/common/EventLoopWait.h"
#include "app/MainForm.h"
#include "app/OutputTimer.h"
#include "app/WavRecComponent.h"
#include "app/WaveExport.h"
#include "legacy/WindowComponents.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "platform/MidiRecordingDevice.h"
#include "platform/SynthDevice.h"
#include "settings/TextLookup.h"
#include "tests/app/AppFixture.h"
#include "tests/midi/EngineTestUtil.h"
#include "tests/platform/WaveFileCheck.h"

namespace {

using enginetest::kMs;

// A timer library that records its calls and keeps the tick method it was given.
std::vector<std::string> gCalls;
MtMethod gCode = nullptr;
void* gData = nullptr;

const TMultimediaTimerLibrary kRecordingLibrary = {
    [](int32_t r) -> MtHandle {
        gCalls.push_back("create " + std::to_string(r));
        return 5;
    },
    [](MtHandle) { gCalls.push_back("destroy"); },
    [](MtHandle, int32_t v) { gCalls.push_back("enabled " + std::to_string(v)); },
    [](MtHandle, int32_t v) { gCalls.push_back("interval " + std::to_string(v)); },
    [](MtHandle, int32_t v) { gCalls.push_back("mode " + std::to_string(v)); },
    [](MtHandle, MtMethod code, void* data) {
        gCalls.push_back("ontimer");
        gCode = code;
        gData = data;
    },
};

// The platform library, with every tick counted (and its thread noted) on its way to the window.
int gTicks = 0;
Qt::HANDLE gTickThread = nullptr;
MtMethod gRealCode = nullptr;
void* gRealData = nullptr;

const TMultimediaTimerLibrary kCountingLibrary = {
    mt_CreateIF, mt_DestroyIF, mt_SetEnabled, mt_SetInterval, mt_SetTimerMode,
    [](MtHandle h, MtMethod code, void* data) {
        gRealCode = code;
        gRealData = data;
        const MtMethod counted = [](void*) {
            ++gTicks;
            gTickThread = QThread::currentThreadId();
            gRealCode(gRealData);
        };
        mt_SetOnTimer(h, code ? counted : nullptr, data);
    },
};

class OlderBuildComponents : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        gCalls.clear();
        gCode = nullptr;
        gData = nullptr;
        gTicks = 0;
        gTickThread = nullptr;
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        form.reset();
        InstallOutputTimerFactory(nullptr);
        InstallWavRecFactory(nullptr);
        InstallMidiLibrary(nullptr);
        lib.reset();
        AppFixture::TearDown();
    }

    // The window of the older build over a virtual MIDI library: the synthesizer, or a device
    // that records what it is sent.
    void MakeWindow(bool synthesizer, BuildVariant variant = BuildVariant::Older403)
    {
        variant_.reset();   // the old guard first: a guard puts back what it found
        variant_ = std::make_unique<VariantGuard>(variant);
        lib = std::make_unique<MidiLibrary>(enginetest::VirtualOptions(synthesizer));
        if (!synthesizer) {
            auto device = std::make_unique<MidiRecordingDevice>(QStringLiteral("Recorder"));
            device_ = device.get();
            lib->AddOutputDevice(std::move(device));
        }
        InstallMidiLibrary(lib.get());
        form = std::make_unique<TMainForm>();
        ReplaceCurrentSong(enginetest::QuarterNoteSong(2, 240));
        CurrentSong->RefreshAfterLoad();
        MidiEngine->PortConfig[1].DeviceIndex = 0;
    }

    void Trigger(const char* name) { form->Action(QString::fromLatin1(name))->trigger(); }

    // Steps of 100 ms of virtual time with the display timer's tick; the output timer's tick
    // too when asked.
    void Step(int steps, bool outputTick = true)
    {
        for (int i = 0; i < steps && MidiEngine->Playing(); ++i) {
            lib->AdvanceClock(100 * kMs);
            if (outputTick)
                form->MidiTimerTimer();
            form->AffichageTimerTimer();
            QApplication::processEvents();
        }
    }

    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString Text(const char* key) const { return TranslateKey(QLatin1String(key)); }

    QTemporaryDir dir;
    std::unique_ptr<MidiLibrary> lib;
    MidiRecordingDevice* device_ = nullptr;
    std::unique_ptr<VariantGuard> variant_;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(OlderBuildComponents, MidiTimerIsSetUpAsTheFormHasItAndRunsOnlyWhilePlaying)
{
    InstallOutputTimerFactory(
        [](TMainForm& f) { return std::make_unique<TMultimediaOutputTimer>(f, kRecordingLibrary); });
    MakeWindow(false);
    // Created with the window: the period, then the tick method on the window; not enabled.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"create 0", "interval 100", "ontimer"}));
    EXPECT_EQ(gData, static_cast<void*>(form.get()));
    ASSERT_NE(gCode, nullptr);
    EXPECT_FALSE(form->MidiTimerRunning());

    gCalls.clear();
    Trigger("Lecture_JouerPosEC");
    ASSERT_TRUE(MidiEngine->Playing());
    EXPECT_TRUE(form->MidiTimerRunning());
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.back(), "enabled 1");

    // A tick of the component is the window's output pump: after a second of music without
    // ticks, only what was handed over at the start has gone out; one tick hands over what
    // became due.
    Step(10, false);
    const std::size_t before = device_->Count();
    lib->AdvanceClock(100 * kMs);
    EXPECT_EQ(device_->Count(), before) << "nothing more goes out without a tick";
    gCode(gData);
    lib->AdvanceClock(100 * kMs);
    EXPECT_GT(device_->Count(), before);

    gCalls.clear();
    Trigger("Lecture_Stop");
    EXPECT_FALSE(MidiEngine->Playing());
    EXPECT_FALSE(form->MidiTimerRunning());
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.front(), "enabled 0") << "disabled before the engine stops";
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "enabled 1"), 0);
    // A tick that was already on its way does nothing once the timer is disabled.
    const std::size_t stopped = device_->Count();
    lib->AdvanceClock(1000 * kMs);
    gCode(gData);
    lib->AdvanceClock(1000 * kMs);
    EXPECT_EQ(device_->Count(), stopped);

    gCalls.clear();
    form.reset();
    EXPECT_EQ(gCalls.back(), "destroy");
}

TEST_F(OlderBuildComponents, TheLaterBuildKeepsItsOwnTimerWithoutTheFactory)
{
    MakeWindow(false, BuildVariant::Current);
    Trigger("Lecture_JouerPosEC");
    EXPECT_TRUE(form->MidiTimerRunning());
    Trigger("Lecture_Stop");
    EXPECT_FALSE(form->MidiTimerRunning());
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(form->WavRec, nullptr);
}

TEST_F(OlderBuildComponents, TheTimingLibraryTicksTheWindowOnItsOwnThreadWhilePlaying)
{
    InstallOutputTimerFactory(
        [](TMainForm& f) { return std::make_unique<TMultimediaOutputTimer>(f, kCountingLibrary); });
    MakeWindow(false);
    const auto runFor = [](int ms) { RunUntil([] { return false; }, ms); };
    runFor(250);
    EXPECT_EQ(gTicks, 0) << "no ticks before the playback";
    Trigger("Lecture_JouerPosEC");
    RunUntil([] { return gTicks >= 3; }, 5000);
    EXPECT_GE(gTicks, 3);
    EXPECT_EQ(gTickThread, QThread::currentThreadId());
    Trigger("Lecture_Stop");
    const int stopped = gTicks;
    runFor(300);
    EXPECT_EQ(gTicks, stopped);
}

TEST_F(OlderBuildComponents, AWaveExportAtQuality5RecordsA22kHz8BitStereoFile)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
    InstallOlderBuildComponents();
    MakeWindow(true);
    ASSERT_NE(form->WavRec, nullptr);
    const QString path = Path("quality5.wav");
    WaveExport::ArmWavRec(*form->WavRec, form->WaveExportRunning, path, 5);
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing recorded before the playback";
    Trigger("Lecture_JouerDebut");
    ASSERT_TRUE(form->WavRec->Recording());
    Step(40);
    EXPECT_FALSE(MidiEngine->Playing()) << "the song ended";
    Trigger("Lecture_Stop");   // after the song's own end: no second message
    EXPECT_EQ(form->WaveExportRunning, 0);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, Text("Dlg-Information"));
    EXPECT_EQ(boxes.Shown()[0].text, ReplaceFirst(Text("Gene-WAVEExportOK"), QStringLiteral("%s"), path));
    EXPECT_EQ(boxes.Shown()[0].icon, MI_Information);
    const wavecheck::WaveData w = wavecheck::ReadWave(path);
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.sampleRate, 22050);
    EXPECT_EQ(w.bits, 8);
    EXPECT_EQ(w.channels, 2);
    EXPECT_GE(w.mono.size(), 2u * 22050) << "two bars at 240 a minute";
    EXPECT_GT(wavecheck::Rms(w.mono), 1e-3) << "not silent";
}

TEST_F(OlderBuildComponents, TheEndOfTheExportSaysRecordedOnlyForAFileReallyWritten)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
    InstallOlderBuildComponents();
    MakeWindow(true);
    QFile plain(Path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile existing(Path("existing.wav"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();

    struct Case {
        const char* name;
        const char* file;
        bool play;
        std::vector<int> answers;   // to the recorder's question about an existing file
        const char* key;            // the last box shown, with the file in its %s
        int icon;
    } cases[] = {
        {"recorded", "new.wav", true, {}, "Gene-WAVEExportOK", MI_Information},
        {"stopped without playing", "idle.wav", false, {}, "Gene-WAVEExportNotStarted", MI_Error},
        {"file cannot be made", "plain/out.wav", true, {}, "Gene-WAVEExportFailed", MI_Error},
        {"replacing declined", "existing.wav", true, {MR_No}, "Gene-WAVEExportNotStarted", MI_Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.file);
        MessageBoxScript script(c.answers);
        WaveExport::ArmWavRec(*form->WavRec, form->WaveExportRunning, path, 0);
        if (c.play) {
            Trigger("Lecture_JouerPosEC");
            Step(3);
        }
        Trigger("Lecture_Stop");
        EXPECT_EQ(form->WaveExportRunning, 0);
        EXPECT_FALSE(form->WavRec->Recording());
        ASSERT_FALSE(script.Shown().empty());
        const MessageBoxRequest& last = script.Shown().back();
        EXPECT_TRUE(last.text.startsWith(ReplaceFirst(Text(c.key), QStringLiteral("%s"), path)))
            << last.text.toStdString();
        EXPECT_EQ(last.icon, c.icon);
        const int recordedBoxes = int(std::count_if(script.Shown().begin(), script.Shown().end(), [&](const auto& r) {
            return r.text == ReplaceFirst(Text("Gene-WAVEExportOK"), QStringLiteral("%s"), path);
        }));
        EXPECT_EQ(recordedBoxes, c.icon == MI_Information ? 1 : 0);
    }
    // The declined file is left as it was.
    QFile kept(Path("existing.wav"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    EXPECT_TRUE(wavecheck::ReadWave(Path("new.wav")).valid);
}
