#pragma once
// The keyboard view TFKeyBoard: seven octaves of piano keys with the marks of the cursor beat,
// docked in the main window's keyboard toolbar. Its button chooses the display mode (written
// to the settings at once) and another opens the scales tool; a click on a key enters or
// deletes a note, and the key under the mouse is named.

#include "tools/KeyBoardModel.h"
#include "tools/TNoteBoardView.h"

class QAction;
class QToolButton;

class TFKeyBoard : public TNoteBoardView {
    Q_OBJECT

public:
    explicit TFKeyBoard(QWidget* parent = nullptr);

    TKeyBoardModel Model;

    void InitKeyBoard();
    void UpdateKeyBoardBeat();
    void RefreshKeyBoard();
    void SetScalePitches(std::vector<int> pitches);
    void ApplyLanguage();
    void ChooseDisplayMode(int mode, bool openScales = true);   // Mn_DisplayMode1Click (Tag 1, 2, 4, 5)

protected:
    QImage RenderBoard(const cPartition& song) const override;
    void ClickBoard(cPartition& song, int x, int y) override;
    QString HoverBoard(const cPartition& song, int x, int y, bool& moved) override;

private:
    void SyncMenu();

    QToolButton* btDisplayMode_ = nullptr;
    QToolButton* btScales_ = nullptr;
    QAction* modeItems_[6] = {};
};
