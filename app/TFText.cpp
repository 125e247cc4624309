/*
 * Builds the modal text dialog: one label and one line edit limited to cTexte::MaxLength
 * characters, with help, OK and Cancel buttons. Its captions come from the "DLG_TXT_000" language
 * section through ApplyOneFieldDialogTexts.
 */
#include "app/TFText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/DialogParts.h"
#include "model/cTexte.h"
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
    // AddHelpOkCancelRow creates the three buttons and ties help to HelpContext.
    AddHelpOkCancelRow(this, main, HelpContext, BT_Aide, BT_OK, BT_Annuler);
    main->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguage();
}

void TFText::ApplyLanguage()
{
    ApplyOneFieldDialogTexts(this, QStringLiteral("DLG_TXT_000"), Texte, BT_OK, BT_Annuler, BT_Aide);
}

void TFText::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show selects the whole text so that typing replaces it.
    Ed_Text->setFocus();
    Ed_Text->selectAll();
}
