// The older build's WAVE export as a new user meets it: File > Export > WAVE opens its dialog,
// a quality is picked in the list, a file chosen, and the next playback is recorded; when the
// song ends the message says the file was recorded, and the file has the chosen format.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_keys_support.h"
#include "tests/platform/WaveFileCheck.h"

using namespace e2ekeys;

TEST(E2EOlderBuildWave, ExportDialogQualityPlayAndRecordedFile)
{
    E2EProgram program(QStringLiteral("lyrabellum403"));
    ASSERT_TRUE(program.Valid());
    program.PutFile(QStringLiteral("data/Lyra400.ini"), EnglishSettings());
    program.Start();
    const QString main = WaitForWindow(Untitled(), kStart);
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();
    WaitForNoWindow(QStringLiteral("Lyrabellum"), 15000);
    ASSERT_TRUE(WaitForDrawn(main));
    // A note on the first beat: a bar of music to record.
    SendKeys(main, {QStringLiteral("5")});

    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("w")});
    const QString dialog = WaitForDrawnWindow(QStringLiteral("^WAVE Export$"), 10000);
    ASSERT_FALSE(dialog.isEmpty()) << Titles();
    // The list starts at the first quality; five steps down: 22,050 kHz, 8 bit, stereo.
    SendKeys(dialog, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                      QStringLiteral("Down")});
    Screenshot(QStringLiteral("1-wave-export-dialog"));
    SendKeys(dialog, {QStringLiteral("alt+e")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("take.wav")))) << Titles();
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^WAVE Export$"), 10000)) << Titles();
    EXPECT_FALSE(QFileInfo::exists(program.Path(QStringLiteral("take.wav")))) << "recorded only while playing";

    SendKeys(main, {QStringLiteral("ctrl+Home"), QStringLiteral("space")});
    // The bar ends by itself after two seconds: the message that the file was recorded.
    const QString box = WaitForWindow(QStringLiteral("^Information$"), 20000);
    ASSERT_FALSE(box.isEmpty()) << Titles();
    Screenshot(QStringLiteral("2-wave-recorded"));
    SendKeys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Information$"), 10000));

    const wavecheck::WaveData wave = wavecheck::ReadWave(program.Path(QStringLiteral("take.wav")));
    ASSERT_TRUE(wave.valid) << program.ReadFile(QStringLiteral("take.wav")).left(44).toHex().toStdString();
    EXPECT_EQ(wave.sampleRate, 22050);
    EXPECT_EQ(wave.bits, 8);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_GT(double(wave.mono.size()) / 22050, 1.8) << "the whole bar";
    EXPECT_GT(wavecheck::Rms(wave.mono), 1e-3) << "not silent";

    // Closing: the song with its note is not kept.
    ExitProgram(main);
    const QString question = WaitForWindow(QStringLiteral("Confirmation"), 10000);
    ASSERT_FALSE(question.isEmpty()) << Titles();
    SendKeys(question, {QStringLiteral("n")});
    ASSERT_TRUE(program.WaitForExit(15000)) << Titles();
    EXPECT_EQ(program.Setting(QStringLiteral("Config"), QStringLiteral("WAVEExportQuality")), QStringLiteral("5"));
}
