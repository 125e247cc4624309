// The main window's WAVE export as the play and stop actions drive it: the recording starts
// with the playback and ends at its stop, with one message whichever way the playback stops.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/MainForm.h"
#include "app/MainFormExports.h"
#include "app/TFExportASCII.h"
#include "midi/cMidi.h"
#include "model/Globals.h"
#include "model/cPartition.h"
#include "platform/MidiLibrary.h"
#include "platform/MidiRecordingDevice.h"
#include "platform/SynthDevice.h"
#include "platform/WaveRecorder.h"
#include "render/cAffichage.h"
#include "settings/TextLookup.h"
#include "tests/app/AppFixture.h"
#include "tests/midi/EngineTestUtil.h"
#include "tests/platform/WaveFileCheck.h"

namespace {

using enginetest::kMs;

class MainFormWaveExportTest : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
        InstallMidiLibrary(&lib);
        form = std::make_unique<TMainForm>();
        ReplaceCurrentSong(enginetest::QuarterNoteSong(2, 240));
        CurrentSong->RefreshAfterLoad();
        MidiEngine->PortConfig[1].DeviceIndex = 0;
    }

    void TearDown() override
    {
        form.reset();
        InstallMidiLibrary(nullptr);
        AppFixture::TearDown();
    }

    void Trigger(const char* name) { form->Action(QString::fromLatin1(name))->trigger(); }

    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            lib.AdvanceClock(100 * kMs);
            form->MidiTimerTimer();
            form->AffichageTimerTimer();
            QApplication::processEvents();
        }
    }

    int RecordedBoxes(const QString& path) const
    {
        const QString text = ReplaceFirst(TranslateKey(QStringLiteral("Gene-WAVEExportOK")), QStringLiteral("%s"), path);
        int n = 0;
        for (const MessageBoxRequest& r : boxes.Shown())
            n += r.text == text;
        return n;
    }

    QTemporaryDir dir;
    MidiLibrary lib{enginetest::VirtualOptions(true)};
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(MainFormWaveExportTest, TheSongsOwnEndFinishesTheFileWithOneMessage)
{
    const QString path = dir.filePath(QStringLiteral("end.wav"));
    ArmWaveExport(*form, path);
    Trigger("Lecture_JouerDebut");
    ASSERT_TRUE(MidiEngine->Playing());
    EXPECT_TRUE(form->MMWaveRecorder1->Recording());
    Step(40);
    EXPECT_FALSE(MidiEngine->Playing());
    EXPECT_EQ(form->WaveExportRunning, 0);
    EXPECT_EQ(RecordedBoxes(path), 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    const wavecheck::WaveData w = wavecheck::ReadWave(path);
    ASSERT_TRUE(w.valid);
    EXPECT_GE(w.mono.size(), 2u * 44100) << "the two bars";
    EXPECT_GT(wavecheck::Rms(w.mono), 1e-3);
    // A stop afterwards says nothing more.
    Trigger("Lecture_Stop");
    QApplication::processEvents();
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(MainFormWaveExportTest, TheStopActionFinishesTheFileWithOneMessage)
{
    const QString path = dir.filePath(QStringLiteral("stop.wav"));
    ArmWaveExport(*form, path);
    Trigger("Lecture_JouerDebut");
    Step(5);
    Trigger("Lecture_Stop");
    QApplication::processEvents();
    EXPECT_FALSE(MidiEngine->Playing());
    EXPECT_EQ(RecordedBoxes(path), 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    const wavecheck::WaveData w = wavecheck::ReadWave(path);
    ASSERT_TRUE(w.valid);
    EXPECT_NEAR(double(w.mono.size()) / 44100.0, 0.5, 0.01) << "the half second played";
}

TEST_F(MainFormWaveExportTest, WithoutAnExportPlayingAndStoppingShowNothing)
{
    Trigger("Lecture_JouerDebut");
    Step(3);
    Trigger("Lecture_Stop");
    QApplication::processEvents();
    EXPECT_FALSE(form->MMWaveRecorder1->Recording());
    EXPECT_TRUE(boxes.Shown().empty());
}

// The menu actions run the song's exports, which reach the window through the program's
// dialogs: steps that need no file dialog show the whole route.
TEST_F(MainFormWaveExportTest, TheExportActionsRunTheSongsExportsThroughTheWindow)
{
    const int external = lib.AddOutputDevice(std::make_unique<MidiRecordingDevice>(QStringLiteral("Outboard Synth")));
    MidiEngine->PortConfig[1].DeviceIndex = external;
    MidiEngine->PortConfig[1].DeviceName = QStringLiteral("Outboard Synth");
    ASSERT_TRUE(form->Action(QStringLiteral("Fichier_Export_WAVE"))->isEnabled());
    Trigger("Fichier_Export_WAVE");
    ASSERT_EQ(boxes.Shown().size(), 1u) << "refused before any file is asked for";
    EXPECT_EQ(boxes.Shown()[0].text,
              ReplaceFirst(TranslateKey(QStringLiteral("Gene-WAVEExportExternal")), QStringLiteral("%s"),
                           QStringLiteral("Outboard Synth")));
    EXPECT_EQ(form->WaveExportRunning, 0);
    EXPECT_TRUE(form->MMWaveRecorder1->FileName().isEmpty());

    // The bitmap export of the linear view only explains, and the cursor stays.
    ASSERT_TRUE(ScoreView);
    ScoreView->PageMode = 0;
    CurrentSong->Cursor.BarNo = 2;
    ASSERT_TRUE(form->Action(QStringLiteral("Fichier_Export_BMP"))->isEnabled());
    Trigger("Fichier_Export_BMP");
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, TranslateKey(QStringLiteral("Gene-ExportBMPVertical")));
    EXPECT_EQ(boxes.Shown()[1].icon, MI_Error);
    EXPECT_EQ(CurrentSong->Cursor.BarNo, 2);
    EXPECT_TRUE(form->BitmapExportWindow.isNull());
}

// The three exports that only run while nothing plays: during playback their actions neither
// ask, nor show a dialog or a message, nor move the cursor, and playback goes on; once stopped
// each runs again.
TEST_F(MainFormWaveExportTest, ExportsDoNothingWhilePlaying)
{
    // Every step that shows something is observable without a file dialog: the WAVE export
    // refuses an outside port, the bitmap export of the linear view explains itself, the text
    // export's dialog is counted.
    const int external = lib.AddOutputDevice(std::make_unique<MidiRecordingDevice>(QStringLiteral("Outboard Synth")));
    ASSERT_TRUE(ScoreView);
    ScoreView->PageMode = 0;
    int asciiDialogs = 0;
    const ExportAsciiDialogHandler saved = SetExportAsciiDialogHandler([&](TFExportASCII&) {
        ++asciiDialogs;
        return int(QDialog::Rejected);
    });
    struct Case {
        const char* action;
        int boxes;     // messages once stopped
        int dialogs;   // text export dialogs once stopped
    };
    const Case cases[] = {
        {"Fichier_Export_WAVE", 1, 0},
        {"Fichier_Export_BMP", 1, 0},
        {"Fichier_Export_ASCII", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const size_t before = boxes.Shown().size();
        asciiDialogs = 0;
        Trigger("Lecture_JouerDebut");
        Step(12);   // into bar 2 of the two one-second bars
        ASSERT_TRUE(MidiEngine->Playing());
        const int bar = CurrentSong->Cursor.BarNo;
        ASSERT_EQ(bar, 2) << "playback moved on";
        // The WAVE export checks the port the song plays through: an outside one from now on.
        MidiEngine->PortConfig[1].DeviceIndex = external;
        MidiEngine->PortConfig[1].DeviceName = QStringLiteral("Outboard Synth");
        Trigger(c.action);
        QApplication::processEvents();
        EXPECT_EQ(boxes.Shown().size(), before);
        EXPECT_EQ(asciiDialogs, 0);
        EXPECT_TRUE(MidiEngine->Playing());
        EXPECT_EQ(CurrentSong->Cursor.BarNo, bar);
        EXPECT_EQ(form->WaveExportRunning, 0);

        Trigger("Lecture_Stop");
        QApplication::processEvents();
        Trigger(c.action);
        QApplication::processEvents();
        EXPECT_EQ(int(boxes.Shown().size() - before), c.boxes);
        EXPECT_EQ(asciiDialogs, c.dialogs);
        MidiEngine->PortConfig[1].DeviceIndex = 0;
        MidiEngine->PortConfig[1].DeviceName.clear();
        CurrentSong->PlaceCursor(1, 1, 1);
    }
    SetExportAsciiDialogHandler(saved);
}
