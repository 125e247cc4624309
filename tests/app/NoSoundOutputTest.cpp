// The word to the user when a playback is not heard: the built-in synthesizer (device 0, port 1)
// plays live, once with an audio output that does not open and once with a working stand-in for
// the sound card. The window's status bar tells the first at the first playback only, and says
// nothing about the second. With a working sound card but every port set to "none" in the MIDI
// setup nothing is heard either, and the same word is said.
#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "app/MainForm.h"
#include "app/SongSteps.h"
#include "midi/MidiSetup.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "platform/SynthDevice.h"
#include "settings/TextLookup.h"
#include "tests/app/AppFixture.h"
#include "tests/midi/EngineTestUtil.h"

namespace {

// A sound card stand-in: takes the synthesizer's blocks, 512 frames at a time, at its pace.
class FakeCardOutput : public SynthAudioOutput {
public:
    explicit FakeCardOutput(SynthDevice& synth)
        : thread_([this, &synth] {
            std::vector<float> left(512), right(512);
            float* out[2] = {left.data(), right.data()};
            while (!quit_) {
                synth.RenderOutputBlock(512, 0, nullptr, 2, out);
                std::this_thread::sleep_for(std::chrono::milliseconds(11));
            }
        })
    {
    }
    ~FakeCardOutput() override
    {
        quit_ = true;
        thread_.join();
    }
    QString Name() const override { return QStringLiteral("fake card"); }

private:
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

class NoSoundOutputTest : public apptest::AppFixture {
protected:
    void TearDown() override
    {
        if (form)
            form->Action(QStringLiteral("Lecture_Stop"))->trigger();
        form.reset();
        InstallMidiLibrary(nullptr);
        lib.reset();
        AppFixture::TearDown();
    }

    // The window on a library whose device 0 is a live synthesizer with the given audio output.
    void MakeWindow(SynthDevice::AudioOutputOpener opener)
    {
        lib = std::make_unique<MidiLibrary>(enginetest::VirtualOptions());
        SynthDevice::Options options;
        options.openAudioOutput = std::move(opener);
        auto device = std::make_unique<SynthDevice>(SynthDevice::Mode::Live, options);
        synth = device.get();
        ASSERT_EQ(lib->AddOutputDevice(std::move(device)), 0);
        InstallMidiLibrary(lib.get());
        form = std::make_unique<TMainForm>();
        auto song = enginetest::MakeSong(2);
        for (int k = 1; k <= 4; ++k)
            enginetest::Put(enginetest::AddBeat(*song->CellAt(1, 1)), 1, k);
        ReplaceCurrentSong(std::move(song));
        CurrentSong->RefreshAfterLoad();
        ResetUndoHistory();
    }

    void Play(const char* action)
    {
        form->Action(QString::fromLatin1(action))->trigger();
        ASSERT_TRUE(MidiEngine->Playing());
        QApplication::processEvents();
    }
    void Stop()
    {
        form->Action(QStringLiteral("Lecture_Stop"))->trigger();
        QApplication::processEvents();
    }
    QString Shown() const { return form->statusBar()->currentMessage(); }

    std::unique_ptr<MidiLibrary> lib;
    SynthDevice* synth = nullptr;
    std::unique_ptr<TMainForm> form;
};

TEST_F(NoSoundOutputTest, WithoutASoundOutputTheFirstPlaybackSaysSoOnce)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
    int attempts = 0;
    MakeWindow([&attempts](SynthDevice&) -> std::unique_ptr<SynthAudioOutput> {
        ++attempts;
        return nullptr;   // the audio driver does not open
    });
    EXPECT_TRUE(Shown().isEmpty()) << "nothing is said before anything plays";

    Play("Lecture_JouerPosEC");
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(synth->PlaysSilently());
    const QString notice = TranslateKey(QStringLiteral("Gene-NoSoundOutput"));
    EXPECT_EQ(notice, QStringLiteral("No sound output was found: the song plays without being heard."));
    EXPECT_EQ(Shown(), notice);
    Stop();

    // Not again: neither on the next Play nor from the beginning, nor after the ports were
    // closed and opened again.
    form->statusBar()->clearMessage();
    Play("Lecture_JouerPosEC");
    EXPECT_TRUE(Shown().isEmpty());
    Stop();
    MidiEngine->ClosePorts();
    Play("Lecture_JouerDebut");
    EXPECT_EQ(attempts, 2) << "the output was tried again";
    EXPECT_TRUE(Shown().isEmpty());
    Stop();
}

TEST_F(NoSoundOutputTest, AWorkingSoundOutputIsNotMentioned)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
    MakeWindow([](SynthDevice& s) -> std::unique_ptr<SynthAudioOutput> { return std::make_unique<FakeCardOutput>(s); });
    Play("Lecture_JouerPosEC");
    EXPECT_FALSE(synth->PlaysSilently());
    EXPECT_EQ(synth->AudioDriver(), QStringLiteral("fake card"));
    EXPECT_TRUE(Shown().isEmpty());
    Stop();
    Play("Lecture_JouerDebut");
    EXPECT_TRUE(Shown().isEmpty());
    Stop();
}

TEST_F(NoSoundOutputTest, EveryPortSetToNoneIsMentionedOnce)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
    MakeWindow([](SynthDevice& s) -> std::unique_ptr<SynthAudioOutput> { return std::make_unique<FakeCardOutput>(s); });
    // The MIDI setup with "-None-" chosen for the four ports, then OK.
    MidiEngine->RunSetupDialog = [](MidiSetupModel&, MidiSetupChoice& choice) {
        choice.Device.fill(0);
        return true;
    };
    MidiEngine->ShowMidiSetup();
    ASSERT_EQ(MidiEngine->OutputPortDevice(1), -1);
    EXPECT_TRUE(Shown().isEmpty());

    Play("Lecture_JouerPosEC");
    EXPECT_EQ(Shown(), TranslateKey(QStringLiteral("Gene-NoSoundOutput")));
    Stop();
    form->statusBar()->clearMessage();
    Play("Lecture_JouerDebut");
    EXPECT_TRUE(Shown().isEmpty()) << "said once";
    Stop();
}

} // namespace
