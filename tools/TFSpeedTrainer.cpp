/*
 * Builds the speed trainer on TBarRangeFrame, which supplies the bar fields MesDeb and MesFin, the
 * body layout and the base checks, and adds three spin fields for the tempos and the step. Preset
 * and Values move the five numbers between TSpeedTrainerValues and the fields. FormActivate fills
 * any still-empty field from the song given to SetSong, and CheckOnOK adds the tempo and step
 * checks after the base validation.
 */
#include "tools/TFSpeedTrainer.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/cPartition.h"
#include "settings/LanguageFile.h"
#include "settings/SpinRepeat.h"
#include "settings/TextLookup.h"
#include "tools/RangeFields.h"

namespace {
// Upper limit shared by the three spin fields.
constexpr int MaxTempo = 999;
}

TFSpeedTrainer::TFSpeedTrainer(QWidget* parent) : TBarRangeFrame(parent, HelpContext)
{
    setObjectName(QStringLiteral("TFSpeedTrainer"));
    setWindowTitle(QStringLiteral("Speed Trainer"));
    Lab_Mesure->setText(QStringLiteral("Bars :"));
    Timer3 = MakeTimer();
    Timer4 = MakeTimer();
    Timer5 = MakeTimer();
    // Limits are given as functions: both tempos run from 1 to MaxTempo and the variation from 0
    // to MaxTempo, and each field has its own repeat timer.
    auto one = [] { return 1; };
    auto zero = [] { return 0; };
    auto top = [] { return MaxTempo; };
    tempoDeb_ = MakeSpinField(TempoDeb, TempoDebUp, TempoDebDown, "TempoDeb", one, top, *Timer3);
    tempoFin_ = MakeSpinField(TempoFin, TempoFinUp, TempoFinDown, "TempoFin", one, top, *Timer4);
    variation_ = MakeSpinField(Variation, VariationUp, VariationDown, "Variation", zero, top, *Timer5);
    Lab_Tempo = new QLabel(QStringLiteral("Tempos :"), this);
    Lab_Tempo->setObjectName(QStringLiteral("Lab_Tempo"));
    Lab_Tempo->setBuddy(TempoDeb);
    Lab_a2 = new QLabel(QStringLiteral("to"), this);
    Lab_a2->setObjectName(QStringLiteral("Lab_a2"));
    Lab_Variation = new QLabel(QStringLiteral("Each pass tempo variation :"), this);
    Lab_Variation->setObjectName(QStringLiteral("Lab_Variation"));
    Lab_Variation->setBuddy(Variation);

    Body->addLayout(FromToRow(Lab_Tempo, TempoDeb, TempoDebUp, TempoDebDown, Lab_a2, TempoFin, TempoFinUp, TempoFinDown));
    auto* variationRow = new QHBoxLayout;
    variationRow->addWidget(Lab_Variation);
    variationRow->addWidget(Variation);
    variationRow->addWidget(SpinPair(this, VariationUp, VariationDown));
    variationRow->addStretch(1);
    Body->addLayout(variationRow);
}

TFSpeedTrainer::~TFSpeedTrainer()
{
    DropSpinFields();
}

// A null song keeps the previous BarCount and leaves FormActivate nothing to fill from.
void TFSpeedTrainer::SetSong(const cPartition* song)
{
    song_ = song;
    if (song)
        BarCount = song->BarCount;
}

void TFSpeedTrainer::Preset(const TSpeedTrainerValues& v)
{
    MesDeb->setText(QString::number(v.FirstBar));
    MesFin->setText(QString::number(v.LastBar));
    TempoDeb->setText(QString::number(v.StartTempo));
    TempoFin->setText(QString::number(v.EndTempo));
    // The field shows only the step's size, so steps of -5 and 5 both appear as 5.
    Variation->setText(QString::number(std::abs(v.Step)));
}

TSpeedTrainerValues TFSpeedTrainer::Values() const
{
    TSpeedTrainerValues v;
    RangeFields::Read(MesDeb->text(), v.FirstBar);
    RangeFields::Read(MesFin->text(), v.LastBar);
    RangeFields::Read(TempoDeb->text(), v.StartTempo);
    RangeFields::Read(TempoFin->text(), v.EndTempo);
    RangeFields::Read(Variation->text(), v.Step);
    return v;
}

void TFSpeedTrainer::ApplyLanguage()
{
    // When ApplyButtonTexts returns false, the dialog's own section is not read either.
    if (!ApplyButtonTexts())
        return;
    const LanguageSection own(QStringLiteral("DLG_ASS_ST_000"));
    if (!own.found())
        return;
    setWindowTitle(own.text(1));
    Lab_Mesure->setText(own.text(2));
    Lab_Tempo->setText(own.text(3));
    // Both "to" labels take the same entry.
    Lab_a->setText(own.text(4));
    Lab_a2->setText(own.text(4));
    Lab_Variation->setText(own.text(5));
    AddRangeShortcuts({Lab_Tempo, Lab_Variation});
}

void TFSpeedTrainer::FormActivate()
{
    // Texts are applied first, then the base activation runs, then only empty fields are filled,
    // so typed or preset values survive another activation; for example, a song at bar 3 of 40 at
    // tempo 120 gives 3, 40, 120, 120 and a variation of 0.
    ApplyLanguage();
    TBarRangeFrame::FormActivate();
    if (song_) {
        if (MesDeb->text().isEmpty())
            MesDeb->setText(QString::number(song_->Cursor.BarNo));
        if (MesFin->text().isEmpty())
            MesFin->setText(QString::number(song_->BarCount));
        if (TempoDeb->text().isEmpty())
            TempoDeb->setText(QString::number(song_->Tempo));
        if (TempoFin->text().isEmpty())
            TempoFin->setText(QString::number(song_->Tempo));
    }
    if (Variation->text().isEmpty())
        Variation->setText(QStringLiteral("0"));
    // After a failed check the focus goes back to the field that failed.
    FocusAfterActivation(MesDeb);
}

bool TFSpeedTrainer::CheckOnOK()
{
    // The tempo fields are checked only after the base ValidateInput passes.
    if (!ValidateInput())
        return false;
    int v = 0;
    for (QLineEdit* tempo : {TempoDeb, TempoFin}) {
        // A tempo that does not read, or reads as 0, fails and FailOn marks that field; the
        // variation may be 0 and only has to read.
        if (!RangeFields::Read(tempo->text(), v) || v == 0) {
            FailOn(tempo);
            return false;
        }
    }
    if (!RangeFields::Read(Variation->text(), v)) {
        FailOn(Variation);
        return false;
    }
    return true;
}
