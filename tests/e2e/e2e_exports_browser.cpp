// The picture and sound exports and the song browser as a new user meets them: the score
// exported as a bitmap and looked at, a short song exported as a WAVE file while it plays (the
// file checked with Python's wave module), and a folder of songs browsed and listened through.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_keys_support.h"
#include "tests/platform/WaveFileCheck.h"

using namespace e2ekeys;

namespace {

const QString kInformation = QStringLiteral("^Information$");

// Python's wave module on the file: "channels rate width frames", or the error.
QString PythonWaveInfo(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, wave\nw = wave.open(sys.argv[1], 'rb')\n"
                                 "print(w.getnchannels(), w.getframerate(), w.getsampwidth(), w.getnframes())"),
                  path});
    python.waitForFinished(20000);
    return QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
}

} // namespace

TEST(E2EExportsBrowser, BitmapWaveAndBrowsing)
{
    E2EProgram program;
    ASSERT_TRUE(program.Valid());
    QDir(program.Dir()).mkpath(QStringLiteral("songs"));
    program.PutFile(QStringLiteral("data/Lyra400.ini"),
                    EnglishSettings() + "[Browser]\r\nJumpAfter=1\r\nDirectory=" + program.Path(QStringLiteral("songs")).toUtf8()
                        + "\r\n");
    // Two bars at 120 a minute: four seconds.
    program.PutFile(QStringLiteral("Short.lb4"), MakeSongFile(1, 2));
    program.PutFile(QStringLiteral("songs/first.lb4"), MakeSongFile(1, 3));
    program.PutFile(QStringLiteral("songs/second.lbt"), MakeSongFile(2, 3));
    program.PutFile(QStringLiteral("songs/readme.txt"), "not a song");
    const QString main = StartAndWait(program, QStringLiteral("Lyrabellum 4\\.0 - Short\\.lb4"),
                                      {program.Path(QStringLiteral("Short.lb4"))});
    ASSERT_FALSE(main.isEmpty()) << program.Output().toStdString();

    // --- the score as a picture ---
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("b")});
    const QString bmp = WaitForDrawnWindow(QStringLiteral("^BMP Export$"), 10000);
    ASSERT_FALSE(bmp.isEmpty()) << Titles();
    Screenshot(QStringLiteral("1-bitmap-dialog"));
    SendKeys(bmp, {QStringLiteral("alt+e")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("score.bmp")))) << Titles();
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^BMP Export$"), 10000)) << Titles();
    const QImage picture(program.Path(QStringLiteral("score.bmp")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 300);
    EXPECT_GT(picture.height(), 100);
    picture.save(ArtefactDir() + QStringLiteral("/2-exported-score.png"));
    // Not a blank picture: the staff lines and the note are drawn.
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);

    // --- a WAVE file of the song as it plays ---
    SendKeys(main, {QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("w")});
    ASSERT_TRUE(FillFileDialog(program.Path(QStringLiteral("short.wav")))) << Titles();
    QString box = WaitForWindow(kInformation, 10000);
    ASSERT_FALSE(box.isEmpty()) << Titles();
    Screenshot(QStringLiteral("3-wave-ready"));
    SendKeys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(kInformation, 10000));
    EXPECT_FALSE(QFileInfo::exists(program.Path(QStringLiteral("short.wav"))));
    SendKeys(main, {QStringLiteral("ctrl+Home"), QStringLiteral("space")});
    // The song ends by itself after four seconds: the recording's message.
    box = WaitForWindow(kInformation, 20000);
    ASSERT_FALSE(box.isEmpty()) << Titles();
    Screenshot(QStringLiteral("4-wave-recorded"));
    SendKeys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitForNoWindow(kInformation, 10000));
    // Stopping afterwards shows nothing more. A message that does not come has no sign to wait
    // for: the check looks for a while (a message coming later still fails the next steps).
    SendKeys(main, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitForWindow(kInformation, 1500).isEmpty()) << "one message";

    const QString info = PythonWaveInfo(program.Path(QStringLiteral("short.wav")));
    const QStringList fields = info.split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 4) << info.toStdString();
    EXPECT_EQ(fields[0], QStringLiteral("2"));
    EXPECT_EQ(fields[1], QStringLiteral("44100"));
    EXPECT_EQ(fields[2], QStringLiteral("2"));
    const double seconds = fields[3].toDouble() / 44100.0;
    EXPECT_GT(seconds, 3.8) << "the whole song";
    EXPECT_LT(seconds, 5.5) << "no more than was played";
    const wavecheck::WaveData wave = wavecheck::ReadWave(program.Path(QStringLiteral("short.wav")));
    ASSERT_TRUE(wave.valid);
    EXPECT_GT(wavecheck::Rms(wave.mono), 1e-3) << "not silent";

    // --- browsing a folder and listening through two songs ---
    SendKeys(main, {QStringLiteral("ctrl+b")});
    const QString browser = WaitForDrawnWindow(QStringLiteral("^Browser$"), 10000);
    ASSERT_FALSE(browser.isEmpty()) << Titles();
    Screenshot(QStringLiteral("5-browser"));

    // The listen button (second in the button row), then the first file: it loads and plays,
    // and after one bar the next file follows; after the last one playback ends.
    const QRect g = WindowGeometry(browser);
    const QImage unpressed = GrabScreen();
    ClickAt(g.x() + 72, g.y() + 12);
    // The button shows itself pressed.
    EXPECT_FALSE(WaitForScreenChange(unpressed, QRect(g.x() + 56, g.y(), 32, 26), 10).isNull());
    ClickAt(g.x() + 290, g.y() + 56);
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main).startsWith(QLatin1String("Lyrabellum 4.0 - first.lb4 - t=")); },
                          10000))
        << WindowTitle(main).toStdString();
    Screenshot(QStringLiteral("6-first-playing"));
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main).startsWith(QLatin1String("Lyrabellum 4.0 - second.lbt - t=")); },
                          10000))
        << WindowTitle(main).toStdString();
    Screenshot(QStringLiteral("7-second-playing"));
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(main) == QLatin1String("Lyrabellum 4.0 - second.lbt"); }, 10000))
        << WindowTitle(main).toStdString();
    Screenshot(QStringLiteral("8-listening-ended"));

    SendKeys(browser, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitForNoWindow(QStringLiteral("^Browser$"), 10000));
    EXPECT_EQ(program.Setting(QStringLiteral("Browser"), QStringLiteral("Directory")), program.Path(QStringLiteral("songs")));
    EXPECT_FALSE(program.Setting(QStringLiteral("Window Position"), QStringLiteral("Browser")).isEmpty());
    program.Kill();
}
