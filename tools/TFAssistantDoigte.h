#pragma once
// The automatic-fingering dialog ("Placement automatique"): which bars of the current track to
// place again on the strings. It only asks; its runner places the notes and records the undo
// step.

#include "tools/TBarRangeFrame.h"

class cPartition;

class TFAssistantDoigte : public TBarRangeFrame {
    Q_OBJECT

public:
    static constexpr int HelpContext = 22;

    explicit TFAssistantDoigte(QWidget* parent = nullptr);

    // The song whose cursor bar and bar count the fields show at each activation.
    void SetSong(const cPartition* song);

    void ApplyLanguage();
    void FormActivate() override;

private:
    const cPartition* song_ = nullptr;
};
