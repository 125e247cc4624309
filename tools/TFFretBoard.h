#pragma once
// The fretboard view TFFretBoard: the neck of the cursor track with its marks, docked in the
// main window's fretboard toolbar. Its buttons choose the display mode, the names, the neck
// style and the orientation (written to the settings at once) and open the scales tool; a
// click on the neck enters or deletes a note, and the note under the mouse is named.

#include "tools/FretBoardModel.h"
#include "tools/TNoteBoardView.h"

class QMenu;
class QToolButton;
class QAction;

class TFFretBoard : public TNoteBoardView {
    Q_OBJECT

public:
    explicit TFFretBoard(QWidget* parent = nullptr);

    TFretBoardModel Model;

    void InitFretBoard();
    void UpdateFretBoardBeat();
    void RefreshFretBoard();
    void ResetFretBoardForTrack();
    void SetScaleNotes(std::vector<TNoteGamme> notes);
    void ApplyLanguage();

    QToolButton* DisplayModeButton() const { return btDisplayMode_; }
    void ChooseDisplayMode(int mode);         // Mn_DisplayMode1Click .. 4
    void ChooseScaleLabelMode(int mode, bool openScales = true);   // Mn_DisplayMode5_1Click .. 3
    void ChooseNameDisplay(int display);      // Mn_DisplayNom1Click
    void ChooseStyle(int style);              // Mn_DisplayManche2Click
    void ToggleOrientation();                 // BT_DisplaySensClick

protected:
    QImage RenderBoard(const cPartition& song) const override;
    void ClickBoard(cPartition& song, int x, int y) override;
    QString HoverBoard(const cPartition& song, int x, int y, bool& moved) override;

private:
    void Resize();
    void SyncMenus();

    QToolButton* btDisplayMode_ = nullptr;
    QToolButton* btDisplayNom_ = nullptr;
    QToolButton* btDisplayManche_ = nullptr;
    QToolButton* btDisplaySens_ = nullptr;
    QToolButton* btScales_ = nullptr;
    QMenu* menuMode_ = nullptr;
    QMenu* menuNom_ = nullptr;
    QMenu* menuManche_ = nullptr;
    QAction* modeItems_[6] = {};
    QAction* scaleItems_[4] = {};
    QAction* nomItems_[3] = {};
    QAction* mancheItems_[5] = {};
    QMenu* mode5Menu_ = nullptr;
};
