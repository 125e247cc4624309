/*
 * Lets the user choose the spread (1 shortest .. 6 longest) and the rasgueado flag of one brush
 * stroke of a beat. Preset stores the song, the beat effects, the direction and the duration; the
 * first show selects the matching radio, which writes into the effects. After that each radio
 * choice, rasgueado click and press of the listen button writes again through ApplyToBeat, which
 * also plays the beat while listening is on. Closing stores the listen setting once in the
 * configuration.
 */
#include "app/TFEffetBrush.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DialogParts.h"
#include "app/TFEffetGraceNote.h"
#include "app/ToolbarImages.h"
#include "model/Services.h"
#include "model/cEffets.h"
#include "model/cPartition_Effects.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

TFEffetBrush::TFEffetBrush(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFEffetBrush"));
    setWindowTitle(QStringLiteral("Brush"));
    setModal(true);

    auto* main = new QVBoxLayout(this);
    GBDuration = new QGroupBox(QStringLiteral(" Brush Duration "), this);
    GBDuration->setObjectName(QStringLiteral("GBDuration"));
    auto* row = new QHBoxLayout(GBDuration);
    // From the shortest spread to the longest; the pictures are Image6, then Image1 .. Image5.
    static constexpr const char* kPictures[] = {"Image6", "Image1", "Image2", "Image3", "Image4", "Image5"};
    static constexpr int kImages[] = {ImgSixtyFourth, ImgThirtySecond, ImgSixteenth, ImgEighth, ImgQuarter, ImgHalf};
    // Radio i stands for duration i + 1, which SelectedDuration and FormActivate rely on.
    for (std::size_t i = 0; i < CDuration.size(); ++i) {
        auto* radio = new QRadioButton(GBDuration);
        radio->setObjectName(QStringLiteral("CDuration%1").arg(i + 1));
        CDuration[i] = radio;
        Images[i] = new TClickPicture(kPictures[i], kImages[i], GBDuration);
        row->addWidget(radio);
        row->addWidget(Images[i]);
        row->addSpacing(6);
        // A choice made with the mouse or the keys applies at once.
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ApplyToBeat();
        });
        // A picture click checks its radio; the toggled handler then applies, and a radio that is
        // already checked sends no signal.
        connect(Images[i], &TClickPicture::clicked, radio, [radio] { radio->setChecked(true); });
    }
    row->addStretch(1);
    // This toggle already calls ApplyToBeat; with Effects still null it only sets Duration to 4.
    CDuration[3]->setChecked(true);
    main->addWidget(GBDuration);

    auto* options = new QHBoxLayout;
    main->addLayout(options);
    CB_Rasgueado = new QCheckBox(QStringLiteral("Rasgueado"), this);
    CB_Rasgueado->setObjectName(QStringLiteral("CB_Rasgueado"));
    // Uses clicked, not toggled, so the setChecked in Preset writes nothing into the beat.
    connect(CB_Rasgueado, &QCheckBox::clicked, this, [this] { ApplyToBeat(); });
    options->addWidget(CB_Rasgueado);
    options->addStretch(1);
    Ecouter = new QToolButton(this);
    Ecouter->setObjectName(QStringLiteral("Ecouter"));
    Ecouter->setCheckable(true);
    Ecouter->setIcon(ToolbarImage(4, ImgPlay));
    // Pressing the listen button applies at once, and plays the beat when it is now down.
    connect(Ecouter, &QToolButton::clicked, this, [this] { ApplyToBeat(); });
    options->addWidget(Ecouter);

    AddOkCancelRow(this, main, BT_OK, BT_Annuler);

    ApplyLanguage();
}

void TFEffetBrush::ApplyLanguage()
{
    const LanguageSection common(QStringLiteral("DLG_000"));
    if (common.found()) {
        BT_OK->setText(common.text(1));
        BT_Annuler->setText(common.text(2));
        const LanguageSection brush(QStringLiteral("DLG_BRUSH_000"));
        if (brush.found()) {
            setWindowTitle(brush.text(1));
            GBDuration->setTitle(brush.text(2));
            const LanguageSection rasgueado(QStringLiteral("DLG400_BRUSH_000"));
            if (rasgueado.found())
                CB_Rasgueado->setText(rasgueado.text(1));
        }
    }
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
    // Pads the title, found or default, with one blank on each side.
    GBDuration->setTitle(QLatin1Char(' ') + GBDuration->title().trimmed() + QLatin1Char(' '));
}

void TFEffetBrush::Preset(cPartition* song, cEffets_Accord& effects, bool down, int duration, bool rasgueado)
{
    Song = song;
    Effects = &effects;
    Down = down;
    // Out-of-range values are clamped, e.g. 0 gives 1 and 9 gives 6; the radios are set only
    // later, in FormActivate.
    Duration = std::clamp(duration, 1, 6);
    CB_Rasgueado->setChecked(rasgueado);
}

int TFEffetBrush::SelectedDuration() const
{
    // Returns the first checked radio; with none checked the stored Duration is kept.
    for (std::size_t i = 0; i < CDuration.size(); ++i)
        if (CDuration[i]->isChecked())
            return int(i) + 1;
    return Duration;
}

bool TFEffetBrush::Rasgueado() const
{
    return CB_Rasgueado->isChecked();
}

void TFEffetBrush::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

void TFEffetBrush::FormActivate()
{
    // Listening starts off when there is no configuration.
    Ecouter->setChecked(Config && Config->EcouterBrush);
    // setChecked on a radio that is already checked emits no toggled, so the beat is written
    // explicitly; either branch applies exactly once.
    QRadioButton* radio = CDuration[std::size_t(std::clamp(Duration, 1, 6) - 1)];
    if (radio->isChecked())
        ApplyToBeat();
    else
        radio->setChecked(true);   // applies
}

void TFEffetBrush::ApplyToBeat()
{
    // Duration follows the radios even when there are no effects to write.
    Duration = SelectedDuration();
    if (!Effects)
        return;
    if (Down)
        Effects->StrokeDown = uint8_t(Duration);
    else
        Effects->StrokeUp = uint8_t(Duration);
    Effects->Rasgueado = CB_Rasgueado->isChecked();
    if (Ecouter->isChecked() && Song)
        Midi().PlayCurrentBeat(*Song);
}

void TFEffetBrush::done(int result)
{
    // The flag keeps the configuration write and the SkipBeatPreview setting to the first close,
    // however many times done is called.
    if (!closed_) {
        closed_ = true;
        const bool listening = Ecouter->isChecked();
        if (Config)
            Config->EcouterBrush = listening;
        if (listening)
            SkipBeatPreview = true;
    }
    QDialog::done(result);
}
