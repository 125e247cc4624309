#pragma once
// The let-ring assistant ("Let Ring Selector") and the shared design of it and the palm-mute
// assistant (TFAssistantPalmMute.h): over a range of bars of the current track, string by
// string, the option set (Yes) or cleared (No) on every note that may take it. The dialog
// changes the notes itself on OK; its runner records the undo step.

#include "tools/TStringAssistantFrame.h"

class QButtonGroup;
class QRadioButton;

class TFlagAssistant : public TStringAssistantFrame {
    Q_OBJECT

public:
    std::array<QRadioButton*, Rows> RY{};   // RY1 .. RY7
    std::array<QRadioButton*, Rows> RN{};   // RN1 .. RN7

    TAssistantRows ChosenRows() const override;

    // Captions from "DLG_000" and the dialog's own section.
    void ApplyLanguage();

protected:
    TFlagAssistant(QWidget* parent, const QString& section);
    void EnableRowOptions(int row, bool enabled) override;
    void RowToggled(int row, bool checked) override;

private:
    QString section_;
    std::array<QButtonGroup*, Rows> groups_{};
};

class TFAssistantLetRing : public TFlagAssistant {
    Q_OBJECT

public:
    explicit TFAssistantLetRing(QWidget* parent = nullptr);
    QLabel* Lab_LetRing = nullptr;

protected:
    void ApplyToTrack(cPiste& track, int first, int last, const TAssistantRows& rows) override;
};
