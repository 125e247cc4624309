/*
 * Sets up the cut variant of the bar-range dialog and applies its captions at once. The track
 * choice is fixed on all tracks, disabled and hidden, and the explanation label shows in its
 * place.
 */
#include "app/TFMesureCouper.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

TFMesureCouper::TFMesureCouper(QWidget* parent) : TBarRangeDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureCouper"));
    setWindowTitle(QStringLiteral("Cut"));
    ToutesPistes->setChecked(true);
    // With both choices disabled, CurrentTrackOnly returns false. Hiding them keeps them out of
    // the fixed-size layout.
    ToutesPistes->setEnabled(false);
    PisteEnCours->setEnabled(false);
    ToutesPistes->hide();
    PisteEnCours->hide();
    Texte->setText(QStringLiteral("This function cuts the bars on all tracks. To cut a bar on only one track, use the "
                                  "Copy/Paste functions."));
    ApplyLanguage();
}

void TFMesureCouper::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (dlg.found()) {
        BT_OK->setText(dlg.text(1));
        BT_Annuler->setText(dlg.text(2));
        BT_Aide->setToolTip(dlg.text(5));
        const LanguageSection cut(QStringLiteral("DLG_CUT_000"));
        if (cut.found()) {
            setWindowTitle(cut.text(1));
            Lab_Mesure->setText(cut.text(2));
            Lab_a->setText(cut.text(3));
            // The explanation is two language lines joined by a space; Texte wraps it.
            Texte->setText(cut.text(4) + QLatin1Char(' ') + cut.text(5));
        }
    }
    // Only the buttons and the bar label get shortcuts, because the track choices are hidden.
    QString used;
    for (QPushButton* button : {BT_OK, BT_Annuler})
        button->setText(AddAutoShortcut(button->text(), used));
    Lab_Mesure->setText(AddAutoShortcut(Lab_Mesure->text(), used));
}
