#pragma once
// The fretboard view TFFretBoard: the neck of the cursor track with its marks, docked in the
// main window's fretboard toolbar. Its buttons choose the display mode, the names, the neck
// style and the orientation (written to the settings at once) and open the scales tool; a
// click on the neck enters or deletes a note, and the note under the mouse is named.

#include <QWidget>
#include <functional>

#include "tools/FretBoardModel.h"

class QLabel;
class QMenu;
class QToolButton;
class QAction;
class cPartition;

class TFFretBoard : public QWidget {
    Q_OBJECT

public:
    explicit TFFretBoard(QWidget* parent = nullptr);

    TFretBoardModel Model;
    // Runs the main window's Tools_Scales action; whether the scales window is visible.
    std::function<void()> OpenScales;
    std::function<bool()> ScalesVisible;
    // Where keys typed in the view go (the main window's key handler).
    QWidget* KeyTarget = nullptr;

    void InitFretBoard();
    void UpdateFretBoardBeat();
    void RefreshFretBoard();
    void ResetFretBoardForTrack();
    void SetScaleNotes(std::vector<TNoteGamme> notes);
    void ApplyLanguage();

    // The paint box (for tests and the end-to-end driver).
    QWidget* Img() const { return img_; }
    QString HoverText() const;
    QToolButton* DisplayModeButton() const { return btDisplayMode_; }
    void ChooseDisplayMode(int mode);         // Mn_DisplayMode1Click .. 4
    void ChooseScaleLabelMode(int mode, bool openScales = true);   // Mn_DisplayMode5_1Click .. 3
    void ChooseNameDisplay(int display);      // Mn_DisplayNom1Click
    void ChooseStyle(int style);              // Mn_DisplayManche2Click
    void ToggleOrientation();                 // BT_DisplaySensClick

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Resize();
    void SyncMenus();
    cPartition* Song() const;

    QWidget* img_ = nullptr;
    QImage shown_;
    QToolButton* btDisplayMode_ = nullptr;
    QToolButton* btDisplayNom_ = nullptr;
    QToolButton* btDisplayManche_ = nullptr;
    QToolButton* btDisplaySens_ = nullptr;
    QToolButton* btScales_ = nullptr;
    QLabel* labSurvol_ = nullptr;
    QMenu* menuMode_ = nullptr;
    QMenu* menuNom_ = nullptr;
    QMenu* menuManche_ = nullptr;
    QAction* modeItems_[6] = {};
    QAction* scaleItems_[4] = {};
    QAction* nomItems_[3] = {};
    QAction* mancheItems_[5] = {};
    QMenu* mode5Menu_ = nullptr;
};
