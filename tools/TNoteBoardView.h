#pragma once
// The part the fretboard and keyboard views share: the paint box showing the board picture of
// the song at the cursor, a click on it entering or deleting a note, the name of the note under
// the mouse in a label, the scales tool opener and the keys typed in the view passed on to the
// main window's key handler. Each view gives its board's picture, click and hover.

#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;
class cPartition;

class TNoteBoardView : public QWidget {
    Q_OBJECT

public:
    // Runs the main window's Tools_Scales action; whether the scales window is visible.
    std::function<void()> OpenScales;
    std::function<bool()> ScalesVisible;
    // Where keys typed in the view go (the main window's key handler).
    QWidget* KeyTarget = nullptr;

    // The paint box (for tests and the end-to-end driver).
    QWidget* Img() const { return img_; }
    QString HoverText() const;

protected:
    explicit TNoteBoardView(QWidget* parent);

    // The board's picture of the song.
    virtual QImage RenderBoard(const cPartition& song) const = 0;
    virtual void ClickBoard(cPartition& song, int x, int y) = 0;
    // The name of the note at x, y (empty off the board); moved tells whether the mouse came
    // onto another note than before.
    virtual QString HoverBoard(const cPartition& song, int x, int y, bool& moved) = 0;

    cPartition* Song() const;
    // Draws the board again from the song.
    void RepaintBoard();
    // Opens the scales tool when no scale is chosen and it is not shown already.
    void OpenScalesIfNone(bool noScale);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QWidget* img_ = nullptr;
    QLabel* labSurvol_ = nullptr;

private:
    QImage shown_;
};
