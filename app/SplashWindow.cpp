/*
 * Builds and drives the splash window. The constructor paints the picture once, centres the
 * window, starts the start sound and starts a 100 ms timer. On each tick, the flags set by
 * AllowClose and by the player's end signals go to SplashTick, which hides the window and later
 * stops the sound and deletes the window. FSplash is a guarded pointer, so it reads null once
 * deleteLater has run. Close requests are refused, so only the timer ends the window.
 */
#include "app/SplashWindow.h"

#include <QAudioOutput>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMediaPlayer>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include "app/SplashRules.h"
#include "render/MusicFont.h"
#include "settings/cConfig.h"

QPointer<TFSplash> FSplash;

namespace {

// The program's picture: a dark blue field, a treble clef of the music font, six strings and
// the program's name.
QPixmap SplashPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(20, 40, 90));
    gradient.setColorAt(1, QColor(60, 20, 60));
    p.fillRect(pixmap.rect(), gradient);

    p.setPen(QPen(QColor(220, 200, 150, 150), 1));
    for (int s = 0; s < 6; ++s) {
        const int y = 150 + s * 9;
        p.drawLine(20, y, width - 20, y);
    }
    QFont clef(MusicFontFace);
    clef.setPixelSize(110);
    p.setPen(QColor(240, 220, 160));
    p.setFont(clef);
    p.drawText(QRect(10, 40, 90, 150), Qt::AlignCenter, QStringLiteral(":"));

    QFont title(ResolveFontFamily(QStringLiteral("Times New Roman")));
    title.setPixelSize(40);
    title.setItalic(true);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(250, 240, 210));
    p.drawText(QRect(70, 70, width - 80, 60), Qt::AlignCenter, QStringLiteral("Lyrabellum"));
    QFont sub(ResolveFontFamily(QStringLiteral("Arial")));
    sub.setPixelSize(12);
    p.setFont(sub);
    p.setPen(QColor(220, 220, 230));
    p.drawText(QRect(0, height - 40, width, 20), Qt::AlignCenter, QStringLiteral("Guitar tablature editor"));
    p.setPen(QColor(200, 180, 120));
    p.setBrush(Qt::NoBrush);
    // Using width - 1 and height - 1 keeps the outline's right and bottom edges inside the pixmap.
    p.drawRect(0, 0, width - 1, height - 1);
    return pixmap;
}

} // namespace

TFSplash::TFSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFSplash"));
    // Closing the main window ends the program even while the splash waits for its sound.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Lyrabellum"));
    setFixedSize(302, 252);
    // The picture is built once at the window's fixed size, and paintEvent only copies it.
    picture_ = SplashPicture(302, 252);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    Lab_Version = new QLabel(SplashVersionText(), this);
    Lab_Version->setObjectName(QStringLiteral("Lab_Version"));
    Lab_Version->setStyleSheet(QStringLiteral("color: rgb(240, 230, 200); background: transparent;"));
    Lab_Version->adjustSize();
    // Placed 8 pixels from the right edge and 6 from the top, using the width that adjustSize has
    // just set.
    Lab_Version->move(width() - Lab_Version->width() - 8, 6);

    soundEnded_ = false;
    mayClose_ = false;
    created_.start();
    // Without settings the value 3 means no sound, so SplashTick never waits for one.
    startingMusic_ = Config ? Config->StartingMusic : 3;
    StartSound();

    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TFSplash::Timer1Timer);
    Timer1.start();
}

TFSplash::~TFSplash()
{
    // Playback is stopped before the members holding the player and its output are destroyed.
    if (MediaPlayer1)
        MediaPlayer1->stop();
}

bool TFSplash::StaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TFSplash::StartSound()
{
    const QString file = SplashSoundFile(startingMusic_, Config ? Config->StartingFile : QString());
    if (file.isEmpty())
        return;
    // A missing file counts as a sound already ended, so the wait for StartingMusic 2 can finish.
    if (!QFileInfo(file).isFile()) {
        soundEnded_ = true;
        return;
    }
    // audio_ is declared before MediaPlayer1, so the player is destroyed first and never outlives
    // its output.
    audio_ = std::make_unique<QAudioOutput>();
    MediaPlayer1 = std::make_unique<QMediaPlayer>();
    MediaPlayer1->setAudioOutput(audio_.get());
    // The end of the media, unplayable media and player errors all mark the sound as ended.
    connect(MediaPlayer1.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            MediaPlayer1Notify();
    });
    connect(MediaPlayer1.get(), &QMediaPlayer::errorOccurred, this, [this] { MediaPlayer1Notify(); });
    MediaPlayer1->setSource(QUrl::fromLocalFile(file));
    MediaPlayer1->play();
}

void TFSplash::MediaPlayer1Notify()
{
    soundEnded_ = true;
}

void TFSplash::Timer1Timer()
{
    // Stay in front while no modal window needs the place (also where no window manager keeps
    // windows on top).
    if (StaysOnTop() && isVisible())
        raise();
    const TSplashStep step = SplashTick(startingMusic_, mayClose_, isVisible(), soundEnded_, created_.elapsed());
    if (step.Hide)
        hide();
    // The sound is stopped first, which also cuts off a jingle still playing at 11 s. deleteLater
    // keeps the object valid until this tick has returned.
    if (step.Free) {
        Timer1.stop();
        if (MediaPlayer1)
            MediaPlayer1->stop();
        deleteLater();
    }
}

void TFSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void TFSplash::closeEvent(QCloseEvent* event)
{
    // Every close request is ignored; only the timer's deleteLater removes the window.
    event->ignore();
}

bool TFSplash::event(QEvent* event)
{
    // A modal window of the start-up (a message, a question, the MIDI setup) blocks this one:
    // give up staying on top so that it is not hidden behind the splash.
    if (event->type() == QEvent::WindowBlocked && StaysOnTop()) {
        const bool shown = isVisible();
        // In Qt, changing a shown window's flags hides it, so it is shown again and then lowered
        // behind the blocking window.
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (shown) {
            show();
            lower();
        }
    }
    return QWidget::event(event);
}
