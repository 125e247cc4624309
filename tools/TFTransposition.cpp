/*
 * Builds the transposition dialog: a non-editable combo of the 25 intervals from +12 to -12, an
 * all-tracks box and the shared tool buttons, laid out at a fixed size. ApplyLanguage replaces the
 * English texts from up to three language sections. Each show puts the combo back on 0 before the
 * runner reads Semitones and AllTracks.
 */
#include "tools/TFTransposition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"
#include "tools/TBarRangeFrame.h"

TFTransposition::TFTransposition(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFTransposition"));
    setWindowTitle(QStringLiteral("Transposer"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Lab_Transpo = new QLabel(QStringLiteral("&Transposition :"), this);
    Lab_Transpo->setObjectName(QStringLiteral("Lab_Transpo"));
    Valeur = new QComboBox(this);
    Valeur->setObjectName(QStringLiteral("Valeur"));
    Valeur->setEditable(false);
    // Items run from +12 at index 0 down to -12 at index 24, so index 12 is "0"; positive values
    // carry an explicit plus sign.
    for (int v = 12; v >= -12; --v)
        Valeur->addItem(v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v));
    Lab_Transpo->setBuddy(Valeur);
    Lab_demiton = new QLabel(QStringLiteral("demi-tons"), this);
    Lab_demiton->setObjectName(QStringLiteral("Lab_demiton"));
    CB_AllTracks = new QCheckBox(QStringLiteral("Transpose all tracks"), this);
    CB_AllTracks->setObjectName(QStringLiteral("CB_AllTracks"));
    QHBoxLayout* buttons = MakeToolDialogButtons(this, HelpContext, BT_OK, BT_Annuler, BT_Aide);

    auto* row = new QHBoxLayout;
    row->addWidget(Lab_Transpo);
    row->addWidget(Valeur);
    row->addWidget(Lab_demiton);
    row->addStretch(1);
    row->addWidget(BT_Aide, 0, Qt::AlignTop);
    auto* main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addWidget(CB_AllTracks);
    main->addLayout(buttons);
    // The window takes the layout's size and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
    OrderTabsByLayout(this);
    ApplyLanguage();
    FormActivate();
}

int TFTransposition::Semitones() const
{
    QString text = Valeur->currentText();
    // The plus sign is removed before toInt, so "+7" gives 7, "-3" gives -3 and "0" gives 0.
    if (text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    return text.toInt();
}

bool TFTransposition::AllTracks() const
{
    return CB_AllTracks->isChecked();
}

void TFTransposition::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    // Each section is read only when the one before it was found, so a missing general section
    // keeps every English text.
    if (!dlg.found())
        return;
    BT_OK->setText(dlg.text(1));
    BT_Annuler->setText(dlg.text(2));
    BT_Aide->setToolTip(dlg.text(5));
    const LanguageSection own(QStringLiteral("DLG_ASS_TR_000"));
    if (!own.found())
        return;
    setWindowTitle(own.text(1));
    Lab_Transpo->setText(own.text(2));
    Lab_demiton->setText(own.text(3));
    const LanguageSection more(QStringLiteral("DLG400_ASS_TR_000"));
    if (!more.found())
        return;
    CB_AllTracks->setText(more.text(1));
    // Shortcuts are added only when all three sections exist, and the shared set of used letters
    // keeps OK, Cancel and the label from taking the same letter.
    QString used;
    BT_OK->setText(AddAutoShortcut(BT_OK->text(), used));
    BT_Annuler->setText(AddAutoShortcut(BT_Annuler->text(), used));
    Lab_Transpo->setText(AddAutoShortcut(Lab_Transpo->text(), used));
}

void TFTransposition::FormActivate()
{
    Valeur->setCurrentIndex(12);
}

void TFTransposition::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
    Valeur->setFocus();
}
