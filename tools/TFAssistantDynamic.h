#pragma once
// The dynamics assistant ("Dynamic Selector"): over a range of bars of the current track, every
// slot of each chosen string gets the dynamic chosen for it (ppp .. fff). The dialog changes
// the notes itself on OK; its runner records the undo step.

#include "tools/TStringAssistantFrame.h"

class QButtonGroup;
class QToolButton;

class TFAssistantDynamic : public TStringAssistantFrame {
    Q_OBJECT

public:
    static constexpr int HelpContext = 23;

    explicit TFAssistantDynamic(QWidget* parent = nullptr);

    QLabel* Lab_LetRing = nullptr;   // "Dynamic value :"
    // BT_DynaNote_v_k: dynamic v (1..8) of row k, at [k - 1][v - 1].
    std::array<std::array<QToolButton*, 8>, Rows> BT_DynaNote{};

    // The dynamic whose button is down in a row.
    int RowDynamic(int row) const;
    TAssistantRows ChosenRows() const override;

    void ApplyLanguage();
    void FormActivate() override;

protected:
    void EnableRowOptions(int row, bool enabled) override;
    void ApplyToTrack(cPiste& track, int first, int last, const TAssistantRows& rows) override;

private:
    std::array<QButtonGroup*, Rows> groups_{};
};
