#pragma once
// The splash window TFSplash: a borderless window centred on the screen, 302 x 252 pixels,
// with the program's picture and the version label, shown while the program starts and playing
// the start sound. It stays on top until a modal window of the start-up appears (a message, a
// question), which it then lets come in front. The main window's first activation allows it
// to close; its timer then hides it and frees it (SplashRules.h). The user cannot close it.

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QMediaPlayer;
class QAudioOutput;

class TFSplash : public QWidget {
    Q_OBJECT

public:
    // FormCreate: clears the flags, notes the creation time, sets the version label and starts
    // the sound of the settings (StartingMusic, StartingFile; none without settings).
    TFSplash();
    ~TFSplash() override;

    // The main window's first activation allows the window to close.
    void AllowClose() { mayClose_ = true; }
    bool MayClose() const { return mayClose_; }
    bool SoundEnded() const { return soundEnded_; }
    bool StaysOnTop() const;

    QLabel* Lab_Version = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;   // FormCloseQuery: always refused
    bool event(QEvent* event) override;

private:
    void Timer1Timer();
    void StartSound();
    void MediaPlayer1Notify();

    QTimer Timer1;
    QElapsedTimer created_;
    bool soundEnded_ = false;
    bool mayClose_ = false;
    int startingMusic_ = 3;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> MediaPlayer1;
    QPixmap picture_;
};

// The splash of the running program while it exists (it frees itself).
extern QPointer<TFSplash> FSplash;
