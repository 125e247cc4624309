/*
 * Builds the tremolo-bar editor on the shared curve editor of kind TremoloBar. It names the
 * window, takes six type buttons from the base by index, sets the port-limit warning and then
 * applies the language texts.
 */
#include "app/TFEffetTremoloBar.h"

TFEffetTremoloBar::TFEffetTremoloBar(QWidget* parent)
    : TFEffetCurve(BendCurveEditor::Kind::TremoloBar, parent)
{
    setObjectName(QStringLiteral("TFEffetTremoloBar"));
    setWindowTitle(QStringLiteral("Tremolo Bar"));
    Model_Dip = TypeButton(6);
    Model_Dive = TypeButton(7);
    Model_ReleaseUp = TypeButton(8);
    Model_InvertedDip = TypeButton(9);
    Model_Return = TypeButton(10);
    Model_ReleaseDown = TypeButton(11);
    WarningText = QStringLiteral("The MIDI port of this track limits pitch variations to one tone: "
                                 "the curve will not be played as drawn.");
    ApplyLanguage();
}

void TFEffetTremoloBar::ApplyLanguage()
{
    ApplyCurveLanguage();
}
