#include "app/TFText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "model/cTexte.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

TFText::TFText(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFText"));
    setWindowTitle(QStringLiteral("Text"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Texte = new QLabel(QStringLiteral("Text"), this);
    Texte->setObjectName(QStringLiteral("Texte"));
    Ed_Text = new QLineEdit(this);
    Ed_Text->setObjectName(QStringLiteral("Ed_Text"));
    Ed_Text->setMaxLength(cTexte::MaxLength);
    Ed_Text->setMinimumWidth(260);
    Texte->setBuddy(Ed_Text);
    row->addWidget(Texte);
    row->addWidget(Ed_Text);
    main->addLayout(row);
    auto* buttons = new QHBoxLayout;
    BT_Aide = MakeHelpButton(this, HelpContext);
    buttons->addWidget(BT_Aide);
    buttons->addStretch(1);
    AddOkCancel(this, buttons, BT_OK, BT_Annuler);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguage();
}

void TFText::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (dlg.found()) {
        BT_OK->setText(dlg.text(1));
        BT_Annuler->setText(dlg.text(2));
        BT_Aide->setToolTip(dlg.text(5));
        const LanguageSection txt(QStringLiteral("DLG_TXT_000"));
        if (txt.found()) {
            setWindowTitle(txt.text(1));
            Texte->setText(txt.text(2));
        }
    }
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
    Texte->setText(AddAutoShortcut(Texte->text(), used));
}

void TFText::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Ed_Text->setFocus();
    Ed_Text->selectAll();
}
