/*
 * Checks the song's WAVE export from arming to the written file. ExportWave drives the song's
 * export through ContextDialogs, installed as the program's dialogs: it asks WaveExport whether a
 * song playing through an external output is refused, runs FakeHost's save dialog and arms the
 * recorder. StopWaveRecorder, called as the play action, starts the recording, and
 * FinishWaveExport ends it and reports. Every step shares a WaveExportContext holding the
 * recorder, the running flag, the song and the engine, the first two owned by the fixture. Results
 * are read from the message boxes shown and, for a played song, from the file's samples and note
 * onsets.
 */
#include "app/WaveExport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "../midi/EngineTestUtil.h"
#include "../platform/WaveFileCheck.h"
#include "AppFixture.h"
#include "model/ImportExportDialogs.h"
#include "model/cInformations.h"
#include "platform/MidiRecordingDevice.h"
#include "platform/SynthDevice.h"
#include "platform/WaveRecorder.h"
#include "settings/TextLookup.h"

using namespace enginetest;

namespace {

// Stands in for the window's save dialog: each call is counted, its folder and proposed name are
// kept, and it hands back the scripted choice with answer, false meaning the user cancelled.
struct FakeHost : WaveExportHost {
    bool answer = true;
    QString choice;
    int runs = 0;
    QString folder;
    QString proposed;
    bool RunWaveSaveDialog(const QString& f, const QString& p, QString& chosen) override
    {
        ++runs;
        folder = f;
        proposed = p;
        // The chosen path is filled in even when answer is false.
        chosen = choice;
        return answer;
    }
};

// The song's WAVE export (cPartition::ExportWave) over the window steps of this unit, as the
// program's dialogs run them: the refusal, the save dialog of the host, the recorder armed.
class ContextDialogs : public ImportExportDialogs {
public:
    // Installed as the program's dialogs for its lifetime and removed in the destructor, so it
    // must not outlive the host and context it refers to; ExportWave keeps it to one call.
    ContextDialogs(FakeHost& host, WaveExportContext& context) : host_(host), context_(context)
    {
        InstallImportExportDialogs(this);
    }
    ~ContextDialogs() override { InstallImportExportDialogs(nullptr); }
    // When the song would play through an external output this returns false, which ends the
    // export before the host's save dialog runs; the refusal test checks that runs stays 0.
    bool ChooseWaveFormat() override { return !WaveExport::RefuseExternalOutput(context_.Song, context_.Engine); }
    bool RunWaveSaveDialog(const QString& folder, const QString& proposed, QString& chosen) override
    {
        return host_.RunWaveSaveDialog(folder, proposed, chosen);
    }
    void StartWaveExport(const QString& path) override
    {
        WaveExport::ArmRecorder(context_, path);
        // Set only once the export reaches the arming step; arming alone writes no file.
        armed = true;
    }
    bool armed = false;

private:
    FakeHost& host_;
    WaveExportContext& context_;
};

// Runs the export of the context's song: true when the recorder was armed.
bool ExportWave(FakeHost& host, WaveExportContext& context)
{
    ContextDialogs dialogs(host, context);
    context.Song->ExportWave();
    return dialogs.armed;
}

// The recorder and the running flag outlive each context built on them; running is 1 while an
// export is armed or recording and 0 once it ends or fails.
class WaveExportTest : public apptest::AppFixture {
protected:
    // Expected texts go through the same key lookup as the program's, so the tests do not depend
    // on the wording.
    QString Text(const char* key) const { return TranslateKey(QLatin1String(key)); }
    QString Path(const char* name) const { return QDir(folder.path()).filePath(QLatin1String(name)); }

    QTemporaryDir folder;
    WaveRecorder recorder;
    std::uint8_t running = 0;
};

// Two bars at 240 a minute: in each, a quarter rest, an eighth note, an eighth rest, a quarter
// rest, an eighth note, an eighth rest: notes at 250, 750, 1250 and 1750 ms.
std::unique_ptr<cPartition> ShortSong()
{
    // At tempo 240 a quarter lasts 250 ms and an eighth 125 ms, so each bar is 1000 ms: its notes
    // fall at 250 and 750 ms, and the second bar's at 1250 and 1750 ms.
    auto song = MakeSong(2);
    song->Tempo = 240;
    // A xylophone: its notes start at once, so that onsets are sharp.
    song->Canal(1, 1).Instrument = 13;
    song->Canal(1, 2).Instrument = 13;
    for (int bar = 1; bar <= 2; ++bar) {
        cMesurePiste& cell = *song->CellAt(bar, 1);
        AddBeat(cell, DurQuarter);
        Put(AddBeat(cell, DurEighth), 1, 3, 8);
        AddBeat(cell, DurEighth);
        AddBeat(cell, DurQuarter);
        Put(AddBeat(cell, DurEighth), 2, 5, 8);
        AddBeat(cell, DurEighth);
    }
    song->ResetCursor();
    return song;
}

} // namespace

TEST_F(WaveExportTest, PlayingTheArmedSongRecordsItWithTheNotesInPlace)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
    EngineRig rig(true);
    // Port 1 goes to device 0, the synthesizer whose sound is recorded.
    rig.engine->PortConfig[1].DeviceIndex = 0;
    auto song = ShortSong();
    WaveExportContext context{recorder, running, song.get(), rig.engine.get()};

    FakeHost host;
    host.choice = Path("short.wav");
    ASSERT_TRUE(ExportWave(host, context));
    EXPECT_EQ(running, 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, Text("Gene-ExportWAVEGo"));
    EXPECT_FALSE(QFileInfo::exists(host.choice)) << "nothing is written before the playback";

    // The play action: the recorder starts right before the playback.
    WaveExport::StopWaveRecorder(context);
    ASSERT_TRUE(recorder.Recording()) << recorder.LastError().toStdString();
    // A second start while recording changes nothing.
    WaveExport::StopWaveRecorder(context);
    EXPECT_TRUE(recorder.Recording());
    rig.engine->StartPlayback(*song);
    // Each step is 100 ms of virtual time; the count sets the expected length of the file below.
    const int steps = rig.RunUntilStopped();
    EXPECT_FALSE(rig.engine->Playing());
    EXPECT_EQ(rig.window.waveExportsFinished, 1) << "the engine's stop ends the export";

    // The engine's stop and then the Stop action: one message.
    WaveExport::FinishWaveExport(context);
    WaveExport::FinishWaveExport(context);
    EXPECT_EQ(running, 0);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, ReplaceFirst(Text("Gene-WAVEExportOK"), QStringLiteral("%s"), host.choice));
    EXPECT_EQ(boxes.Shown()[1].icon, MI_Information);

    const wavecheck::WaveData w = wavecheck::ReadWave(host.choice);
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.sampleRate, 44100);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.channels, 2);
    // As long as the time played: 100 ms steps of virtual time until the stop.
    EXPECT_EQ(std::int64_t(w.mono.size()), std::int64_t(steps) * 4410);
    EXPECT_GE(w.mono.size(), 2u * 44100) << "the whole song";
    EXPECT_GT(wavecheck::Rms(w.mono), 1e-3) << "not silent";
    const std::vector<int> onsets = wavecheck::Onsets(w.mono, w.sampleRate);
    // Exactly the four notes are found, each within 5 ms of its time.
    ASSERT_EQ(onsets.size(), 4u);
    const int expected[] = {250, 750, 1250, 1750};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(onsets[i], expected[i], 5) << "onset " << i << " in ms";
}

// Runs FinishWaveExport alone, with no song or engine: nothing armed shows no box, armed without
// recording shows the not-started error, and a recording shows the success text with the file name
// in place of its first %s, or the replaced text as it is when it has no %s.
TEST_F(WaveExportTest, TheEndOfAnExportSaysWhatHappened)
{
    struct Case {
        const char* name;
        bool armed;
        bool record;            // the recorder started
        const char* okText;     // replaces "Gene-WAVEExportOK" when set
        int boxesShown;
        const char* expectedKey;   // the key the box shows; the file name goes into its %s
    };
    const Case cases[] = {
        {"nothing armed", false, false, nullptr, 0, nullptr},
        {"armed, no playback", true, false, nullptr, 1, "Gene-WAVEExportNotStarted"},
        {"recorded", true, true, nullptr, 1, "Gene-WAVEExportOK"},
        {"text without %s", true, true, "Recording done.", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message table is global; it is restored after each case, so later cases and tests
        // see the original texts.
        const QStringList savedTable = MessageTable;
        if (c.okText)
            for (QString& line : MessageTable)
                if (line.startsWith(QLatin1String("Gene-WAVEExportOK=")))
                    line = QStringLiteral("Gene-WAVEExportOK=") + QLatin1String(c.okText);
        MessageBoxScript script;
        running = c.armed ? 1 : 0;
        recorder.SetFileName(Path("end.wav"));
        if (c.record) {
            // 441 stereo frames (882 floats) at 44100 Hz make 10 ms of audio taken by the
            // recorder.
            ASSERT_TRUE(recorder.StartUnattached(44100));
            const std::vector<float> block(2 * 441, 0.1f);
            recorder.Take(block.data(), 441);
        }
        WaveExportContext context{recorder, running, nullptr, nullptr};
        WaveExport::FinishWaveExport(context);
        EXPECT_EQ(running, 0);
        EXPECT_FALSE(recorder.Recording());
        ASSERT_EQ(int(script.Shown().size()), c.boxesShown);
        if (c.boxesShown) {
            const QString expected = c.okText ? QLatin1String(c.okText)
                                              : ReplaceFirst(Text(c.expectedKey), QStringLiteral("%s"), Path("end.wav"));
            EXPECT_EQ(script.Shown()[0].text, expected);
            EXPECT_EQ(script.Shown()[0].icon, c.record ? MI_Information : MI_Error);
        }
        MessageTable = savedTable;
        QFile::remove(Path("end.wav"));
    }
}

// A plain file named "plain" stands where the folder of out.wav would be, so the recording cannot
// open its file: starting it shows the failure and clears running, and the later finish adds no
// success box.
TEST_F(WaveExportTest, AnUnwritableFileIsReportedAndNeverCalledRecorded)
{
    EngineRig rig(true);
    rig.engine->PortConfig[1].DeviceIndex = 0;
    auto song = ShortSong();
    WaveExportContext context{recorder, running, song.get(), rig.engine.get()};
    QFile plain(Path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    recorder.SetFileName(Path("plain/out.wav"));
    running = 1;

    MessageBoxScript script;
    WaveExport::StopWaveRecorder(context);
    EXPECT_FALSE(recorder.Recording());
    EXPECT_EQ(running, 0);
    ASSERT_EQ(script.Shown().size(), 1u);
    // Only the start is compared; more text may follow the message with the path.
    EXPECT_TRUE(script.Shown()[0].text.startsWith(
        ReplaceFirst(Text("Gene-WAVEExportFailed"), QStringLiteral("%s"), Path("plain/out.wav"))));
    EXPECT_EQ(script.Shown()[0].icon, MI_Error);
    // The playback's stop afterwards: no success message.
    WaveExport::FinishWaveExport(context);
    EXPECT_EQ(script.Shown().size(), 1u);
}

// Each case cancels the save dialog to see what it was offered: the title with '/', ':' and '?'
// turned into '_', so the proposal holds no folder part, or a saved song's own file name
// lowercased with .wav and the song's folder; an untitled unsaved song gets an empty name and no
// folder.
TEST_F(WaveExportTest, TheExportProposesASafeNameAndAsksBeforeReplacing)
{
    struct Case {
        const char* name;
        const char* title;
        const char* path;        // the song's file
        const char* proposed;
        bool folderIsSongs;
    };
    const QString songs = Path("songs");
    QDir().mkpath(songs);
    const Case cases[] = {
        {"untitled", "", "", "", false},
        {"title", "Blues in A", "", "Blues in A.wav", false},
        {"title with separators", "AC/DC: Live?", "", "AC_DC_ Live_.wav", false},
        {"title leading up", "../../etc/x", "", ".._.._etc_x.wav", false},
        {"saved song", "Whatever", "songs/My Song.LB4", "my song.wav", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto song = MakeSong(1);
        song->Informations->Title = QLatin1String(c.title);
        if (*c.path) {
            song->Path = Path(c.path);
            song->FileName = QFileInfo(song->Path).fileName();
        }
        WaveExportContext context{recorder, running, song.get(), nullptr};
        FakeHost host;
        host.answer = false;   // cancelled
        MessageBoxScript script;
        EXPECT_FALSE(ExportWave(host, context));
        EXPECT_EQ(host.runs, 1);
        EXPECT_EQ(host.proposed, QLatin1String(c.proposed));
        EXPECT_EQ(host.folder, c.folderIsSongs ? songs : QString());
        EXPECT_EQ(running, 0);
        EXPECT_TRUE(script.Shown().empty());
    }

    // An existing file: No keeps things as they were, Yes arms the export.
    auto song = MakeSong(1);
    WaveExportContext context{recorder, running, song.get(), nullptr};
    QFile existing(Path("old.wav"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    FakeHost host;
    host.choice = Path("old.wav");
    {
        // Answering No to the replace warning leaves running at 0 and the recorder without a file
        // name.
        MessageBoxScript script({MR_No});
        EXPECT_FALSE(ExportWave(host, context));
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_EQ(script.Shown()[0].title, Text("Dlg-Avertissement"));
        EXPECT_EQ(running, 0);
        EXPECT_TRUE(recorder.FileName().isEmpty());
    }
    {
        MessageBoxScript script({MR_Yes});
        // Yes arms it; the warning and one more box are shown.
        EXPECT_TRUE(ExportWave(host, context));
        EXPECT_EQ(running, 1);
        EXPECT_EQ(recorder.FileName(), Path("old.wav"));
        EXPECT_EQ(script.Shown().size(), 2u);
    }
    QFile kept(Path("old.wav"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep")) << "arming writes nothing";
}

TEST_F(WaveExportTest, ASongPlayingThroughAnotherOutputIsRefusedBeforeRecording)
{
    EngineRig rig(true);
    auto device = std::make_unique<MidiRecordingDevice>(QStringLiteral("Outboard Synth"));
    // AddOutputDevice gives the index that port 2 is routed to below.
    const int external = rig.lib.AddOutputDevice(std::move(device));
    auto song = MakeSong(1, 2);
    song->LastTrack()->Port = 2;
    rig.engine->PortConfig[1].DeviceIndex = 0;
    rig.engine->PortConfig[2].DeviceIndex = external;
    rig.engine->PortConfig[2].DeviceName = QStringLiteral("Outboard Synth");
    WaveExportContext context{recorder, running, song.get(), rig.engine.get()};
    // Port 2, used by the song's last track, reaches the external device, so its name is reported.
    EXPECT_EQ(WaveExport::ExternalOutput(*song, *rig.engine), QStringLiteral("Outboard Synth"));

    FakeHost host;
    host.choice = Path("never.wav");
    {
        MessageBoxScript script;
        EXPECT_FALSE(ExportWave(host, context));
        EXPECT_EQ(host.runs, 0) << "refused before the file is asked for";
        ASSERT_EQ(script.Shown().size(), 1u);
        EXPECT_TRUE(script.Shown()[0].text.contains(QLatin1String("Outboard Synth")));
        EXPECT_EQ(running, 0);
    }
    // Armed while on the synthesizer, then routed elsewhere before playing.
    rig.engine->PortConfig[2].DeviceIndex = 0;
    EXPECT_TRUE(WaveExport::ExternalOutput(*song, *rig.engine).isEmpty());
    {
        MessageBoxScript script;
        ASSERT_TRUE(ExportWave(host, context));
    }
    // The route is checked again when recording starts: sent back outside, the export is refused
    // with the device's name and no file is created.
    rig.engine->PortConfig[2].DeviceIndex = external;
    MessageBoxScript script;
    WaveExport::StopWaveRecorder(context);
    EXPECT_FALSE(recorder.Recording());
    EXPECT_EQ(running, 0);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_TRUE(script.Shown()[0].text.contains(QLatin1String("Outboard Synth")));
    EXPECT_FALSE(QFileInfo::exists(Path("never.wav")));
    // A port without an output plays nothing and does not count.
    rig.engine->PortConfig[2].DeviceIndex = -1;
    EXPECT_TRUE(WaveExport::ExternalOutput(*song, *rig.engine).isEmpty());
}
