#pragma once
// The tool services the song and the score drawing call: the fretboard and keyboard views
// follow the cursor beat (only while their toolbar is shown), the fretboard reloads its neck
// for the cursor track, the scales tool relabels its tonics, and the automatic fingering shows
// its progress window. The main window creates the windows and hands them over; a window not
// handed over is skipped.

#include <QPointer>

#include "model/Services.h"
#include "tools/TFAttenteJauge.h"

class TFFretBoard;
class TFKeyBoard;
class TFScales;

class TToolWindows : public ToolServices {
public:
    QPointer<TFFretBoard> FretBoard;
    QPointer<TFKeyBoard> KeyBoard;
    QPointer<TFScales> Scales;

    void UpdateFretBoardBeat() override;
    void RefreshFretBoard() override;
    void ResetFretBoardForTrack() override;
    void UpdateKeyBoardBeat() override;
    void RefreshKeyBoard() override;
    void ForgetShownCell() override;
    void RelabelTonics() override;
    void ShowFingeringProgress(const QString& label) override;
    void SetFingeringProgress(int position) override;
    void CloseFingeringProgress() override;

    bool FretBoardShown() const;
    bool KeyBoardShown() const;

private:
    ToolProgress progress_;
};
