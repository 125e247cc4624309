/*
 * Renders a two-bar song to a wave file in two formats, then reads each file back to check its
 * rate, channel count, length and the four note onsets. A last call aims at a directory that does
 * not exist and expects no file and a stated error.
 */
#include "midi/SongWaveRender.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "../platform/WaveFileCheck.h"
#include "EngineTestUtil.h"
#include "platform/SynthDevice.h"

using namespace enginetest;

TEST(SongWaveRender, TheWholeSongIsRecordedWithItsNotesInPlace)
{
    ASSERT_TRUE(QFileInfo(SynthDevice::DefaultSoundFont()).isFile());
    ConfigGuard config;
    // Two bars at 240 a minute, a xylophone note at 250, 750, 1250 and 1750 ms.
    auto song = MakeSong(2);
    song->Tempo = 240;
    song->Canal(1, 1).Instrument = 13;
    for (int bar = 1; bar <= 2; ++bar) {
        cMesurePiste& cell = *song->CellAt(bar, 1);
        // At 240 a minute a quarter lasts 250 ms, so the eighth after the first quarter starts at
        // 250 ms and the one after the second quarter at 750 ms. Each bar of four quarters lasts
        // 1000 ms.
        AddBeat(cell, DurQuarter);
        Put(AddBeat(cell, DurEighth), 1, 3, 8);
        AddBeat(cell, DurEighth);
        AddBeat(cell, DurQuarter);
        Put(AddBeat(cell, DurEighth), 1, 5, 8);
        AddBeat(cell, DurEighth);
    }
    QTemporaryDir dir;
    struct Case {
        WaveFormat format;
        const char* name;
    };
    for (const Case& c : {Case{WaveFormat(), "default.wav"}, Case{WaveFormat::FromQuality(6), "small.wav"}}) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        const SongWaveResult result = RenderSongToWave(*song, path, c.format);
        ASSERT_TRUE(result.Written) << result.Error.toStdString();
        EXPECT_GE(result.Seconds, 2.0);
        EXPECT_LT(result.Seconds, 2.6) << "up to the engine's own stop after the last bar";
        const wavecheck::WaveData w = wavecheck::ReadWave(path);
        ASSERT_TRUE(w.valid);
        // The expected rate and channel count come from the format passed in, so both cases are
        // checked against their own settings.
        EXPECT_EQ(w.sampleRate, c.format.SampleRate);
        EXPECT_EQ(w.channels, c.format.Channels);
        // The mono frame count divided by the rate is the file's length, which must match the
        // reported duration to within 1 ms.
        EXPECT_NEAR(double(w.mono.size()) / w.sampleRate, result.Seconds, 0.001);
        const std::vector<int> onsets = wavecheck::Onsets(w.mono, w.sampleRate);
        ASSERT_EQ(onsets.size(), 4u);
        const int expected[] = {250, 750, 1250, 1750};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(onsets[i], expected[i], 5) << "onset " << i;
    }

    // A file that cannot be created: nothing is played and the reason is given.
    const SongWaveResult refused = RenderSongToWave(*song, dir.filePath(QStringLiteral("missing/x.wav")));
    EXPECT_FALSE(refused.Written);
    EXPECT_FALSE(refused.Error.isEmpty());
}
