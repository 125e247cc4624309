#include "app/TFNewTuning.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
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
    auto* buttons = new QHBoxLayout;
    BT_Aide = MakeHelpButton(this, 8);
    buttons->addWidget(BT_Aide);
    buttons->addStretch(1);
    AddOkCancel(this, buttons, BT_OK, BT_Annuler);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguage();
}

void TFNewTuning::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (dlg.found()) {
        BT_OK->setText(dlg.text(1));
        BT_Annuler->setText(dlg.text(2));
        BT_Aide->setToolTip(dlg.text(5));
        const LanguageSection tune(QStringLiteral("DLG400_NEWTUNE_000"));
        if (tune.found()) {
            setWindowTitle(tune.text(1));
            Texte->setText(tune.text(2));
        }
    }
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
    Texte->setText(AddAutoShortcut(Texte->text(), used));
}
