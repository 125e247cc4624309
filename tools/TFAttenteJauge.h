#pragma once
// The small progress window shown while the automatic fingering works through the bars: a
// label and a bar from 0 to 28, borderless, on top, centred; it takes no input. ToolProgress
// drives it for the song model's fingering (the progress calls of the tool services).

#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;

class TFAttenteJauge : public QWidget {
    Q_OBJECT

public:
    explicit TFAttenteJauge(QWidget* parent = nullptr);

    QLabel* Etat = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};

// Shows, moves and closes one progress window at a time.
class ToolProgress {
public:
    ToolProgress();
    ~ToolProgress();
    void Show(const QString& label);
    void Set(int position);
    void Close();
    TFAttenteJauge* Window() const { return window_.get(); }

private:
    std::unique_ptr<TFAttenteJauge> window_;
};
