#pragma once
// The speed trainer dialog ("Speed Trainer"): the bars to loop over, the tempo of the first
// pass, the tempo to reach and the change after each pass. It checks the five numbers; its
// runner hands them to the playback engine and starts playing.

#include "model/ToolDialogs.h"
#include "tools/TBarRangeFrame.h"

class cPartition;

class TFSpeedTrainer : public TBarRangeFrame {
    Q_OBJECT

public:
    static constexpr int HelpContext = 20;

    explicit TFSpeedTrainer(QWidget* parent = nullptr);
    ~TFSpeedTrainer() override;

    QLabel* Lab_Tempo = nullptr;
    QLabel* Lab_a2 = nullptr;
    QLabel* Lab_Variation = nullptr;
    QLineEdit* TempoDeb = nullptr;
    QToolButton* TempoDebUp = nullptr;
    QToolButton* TempoDebDown = nullptr;
    QLineEdit* TempoFin = nullptr;
    QToolButton* TempoFinUp = nullptr;
    QToolButton* TempoFinDown = nullptr;
    QLineEdit* Variation = nullptr;
    QToolButton* VariationUp = nullptr;
    QToolButton* VariationDown = nullptr;
    std::unique_ptr<RepeatTimer> Timer3;
    std::unique_ptr<RepeatTimer> Timer4;
    std::unique_ptr<RepeatTimer> Timer5;

    TSpinField& TempoDebField() { return *tempoDeb_; }
    TSpinField& TempoFinField() { return *tempoFin_; }
    TSpinField& VariationField() { return *variation_; }

    // The song whose cursor bar, bar count and tempo fill the empty fields.
    void SetSong(const cPartition* song);
    // The runner's preset: the five fields from the values last used.
    void Preset(const TSpeedTrainerValues& values);
    TSpeedTrainerValues Values() const;

    void ApplyLanguage();
    void FormActivate() override;

protected:
    bool CheckOnOK() override;

private:
    const cPartition* song_ = nullptr;
    TSpinField* tempoDeb_ = nullptr;
    TSpinField* tempoFin_ = nullptr;
    TSpinField* variation_ = nullptr;
};
