/*
 * Builds the modal dialog that asks for a new tuning preset's name. A prompt label acts as buddy
 * to a single line edit capped at MaxPresetNameLength, placed above a help, OK and Cancel row
 * whose help context is 8. All translated texts come from one language section through
 * ApplyOneFieldDialogTexts.
 */
#include "app/TFNewTuning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "settings/TuningPresets.h"

TFNewTuning::TFNewTuning(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFNewTuning"));
    setWindowTitle(QStringLiteral("New Tuning"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    Texte = new QLabel(QStringLiteral("Define a new name for this tuning:"), this);
    Texte->setObjectName(QStringLiteral("Texte"));
    Ed_Name = new QLineEdit(this);
    Ed_Name->setObjectName(QStringLiteral("Ed_Name"));
    Ed_Name->setMaxLength(MaxPresetNameLength);
    Ed_Name->setMinimumWidth(260);
    Texte->setBuddy(Ed_Name);
    main->addWidget(Texte);
    main->addWidget(Ed_Name);
    AddHelpOkCancelRow(this, main, 8, BT_Aide, BT_OK, BT_Annuler);
    main->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguage();
}

void TFNewTuning::ApplyLanguage()
{
    ApplyOneFieldDialogTexts(this, QStringLiteral("DLG400_NEWTUNE_000"), Texte, BT_OK, BT_Annuler, BT_Aide);
}
