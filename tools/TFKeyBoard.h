#pragma once
// The keyboard view TFKeyBoard: seven octaves of piano keys with the marks of the cursor beat,
// docked in the main window's keyboard toolbar. Its button chooses the display mode (written
// to the settings at once) and another opens the scales tool; a click on a key enters or
// deletes a note, and the key under the mouse is named.

#include <QWidget>
#include <functional>

#include "tools/KeyBoardModel.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class cPartition;

class TFKeyBoard : public QWidget {
    Q_OBJECT

public:
    explicit TFKeyBoard(QWidget* parent = nullptr);

    TKeyBoardModel Model;
    std::function<void()> OpenScales;
    std::function<bool()> ScalesVisible;
    QWidget* KeyTarget = nullptr;

    void InitKeyBoard();
    void UpdateKeyBoardBeat();
    void RefreshKeyBoard();
    void SetScalePitches(std::vector<int> pitches);
    void ApplyLanguage();
    void ChooseDisplayMode(int mode, bool openScales = true);   // Mn_DisplayMode1Click (Tag 1, 2, 4, 5)

    QWidget* Img() const { return img_; }
    QString HoverText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SyncMenu();
    cPartition* Song() const;

    QWidget* img_ = nullptr;
    QImage shown_;
    QToolButton* btDisplayMode_ = nullptr;
    QToolButton* btScales_ = nullptr;
    QLabel* labSurvol_ = nullptr;
    QAction* modeItems_[6] = {};
};
