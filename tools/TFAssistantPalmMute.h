#pragma once
// The palm-mute assistant ("Palm Mute Selector"): the let-ring assistant's twin for the palm
// mute option (TFAssistantLetRing.h).

#include "tools/TFAssistantLetRing.h"

class TFAssistantPalmMute : public TFlagAssistant {
    Q_OBJECT

public:
    explicit TFAssistantPalmMute(QWidget* parent = nullptr);
    QLabel* Lab_PalmMute = nullptr;

protected:
    void ApplyToTrack(cPiste& track, int first, int last, const TAssistantRows& rows) override;
};
