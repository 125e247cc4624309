#pragma once
// The tuner window TFTuner: a borderless window, draggable from anywhere, with the display
// (needle, lights, spectrum), a close picture and one button per string of the cursor track.
// It listens to an audio source every 100 ms; without an input device it says so in the window
// and stays usable (string buttons, closing).

#include <QDialog>
#include <QTimer>
#include <memory>

#include "platform/AudioInput.h"
#include "platform/PeakDetector.h"
#include "tools/TunerModel.h"

class QLabel;
class QToolButton;

class TFTuner : public QDialog {
    Q_OBJECT

public:
    // source: what to listen to; nullptr takes the default input device.
    explicit TFTuner(std::unique_ptr<AudioInputSource> source = nullptr, QWidget* parent = nullptr);
    ~TFTuner() override;

    TTunerModel& Model() { return *model_; }
    QToolButton* StringButton(int s) const;   // C1 .. C7
    QString InputMessage() const;
    bool Listening() const { return listening_; }
    void Timer1Timer();
    void ChooseString(int s);                 // C7Click for string s

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormActivate();

    std::unique_ptr<AudioInputSource> source_;
    std::unique_ptr<PeakDetector> detector_;
    std::unique_ptr<TTunerModel> model_;
    QWidget* zoneAff_ = nullptr;
    QLabel* message_ = nullptr;
    QToolButton* exit_ = nullptr;
    QToolButton* strings_[7] = {};
    QTimer timer_;
    QImage display_;
    QPoint dragOffset_;
    bool listening_ = false;
    bool activated_ = false;
};
