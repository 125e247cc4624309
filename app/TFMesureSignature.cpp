/*
 * Builds the modal time-signature dialog: two editable combo boxes stacked around a horizontal
 * rule like a fraction, with numerator choices 1 to 32 and denominator choices 1, 2, 4, 8, 16 and
 * 32, plus an "until the end" check box. Because both lists are editable, Preset writes the text
 * directly, and Numerator and Denominator parse the current text, returning 0 when it is not a
 * whole number. Typed values outside the lists therefore still reach ValidateInput, which passes
 * both texts to BarPropertyInput::ValidTimeSignature.
 */
#include "app/TFMesureSignature.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BarPropertyInput.h"
#include "app/DialogParts.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

TFMesureSignature::TFMesureSignature(QWidget* parent) : TCheckedDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureSignature"));
    setWindowTitle(QStringLiteral("Time signature"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* fraction = new QVBoxLayout;
    SignNum = new QComboBox(this);
    SignNum->setObjectName(QStringLiteral("SignNum"));
    SignNum->setEditable(true);
    for (int i = 1; i <= 32; ++i)
        SignNum->addItem(QString::number(i));
    SignDen = new QComboBox(this);
    SignDen->setObjectName(QStringLiteral("SignDen"));
    SignDen->setEditable(true);
    for (int d : {1, 2, 4, 8, 16, 32})
        SignDen->addItem(QString::number(d));
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    fraction->addWidget(SignNum);
    fraction->addWidget(line);
    fraction->addWidget(SignDen);
    auto* row = new QHBoxLayout;
    // The stretches on both sides keep the fraction centred in the fixed-size dialog.
    row->addStretch(1);
    row->addLayout(fraction);
    row->addStretch(1);
    main->addLayout(row);
    ApplyAll = new QCheckBox(QStringLiteral("Until the end"), this);
    ApplyAll->setObjectName(QStringLiteral("ApplyAll"));
    ApplyAll->setChecked(false);
    main->addWidget(ApplyAll);
    AddOkCancelRow(this, main, BT_OK, BT_Annuler);
    main->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguage();
}

void TFMesureSignature::ApplyLanguage()
{
    if (ApplyDialogButtonTexts(BT_OK, BT_Annuler)) {
        const LanguageSection times(QStringLiteral("DLG_TIMES_000"));
        if (times.found()) {
            setWindowTitle(times.text(1));
            ApplyAll->setText(times.text(2));
        }
    }
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
    // The check box joins the same shortcut pass after the buttons, so its letter is picked with
    // theirs already taken into account.
    ApplyAll->setText(AddAutoShortcut(ApplyAll->text(), used));
}

void TFMesureSignature::Preset(int numerator, int denominator)
{
    // setEditText puts any value in the edit line, even one missing from the list; Preset(7, 8)
    // shows 7 over 8.
    SignNum->setEditText(QString::number(numerator));
    SignDen->setEditText(QString::number(denominator));
}

int TFMesureSignature::Numerator() const
{
    int n = 0;
    return BarPropertyInput::ReadInteger(SignNum->currentText(), n) ? n : 0;
}

int TFMesureSignature::Denominator() const
{
    int n = 0;
    return BarPropertyInput::ReadInteger(SignDen->currentText(), n) ? n : 0;
}

void TFMesureSignature::FormActivate()
{
    SignNum->setFocus();
    // lineEdit() exists here because both boxes were made editable in the constructor.
    SignNum->lineEdit()->selectAll();
}

bool TFMesureSignature::ValidateInput()
{
    if (BarPropertyInput::ValidTimeSignature(SignNum->currentText(), SignDen->currentText()))
        return true;
    // Focus goes back to the numerator even when only the denominator was wrong.
    RefuseEntry(SignNum, SignNum->lineEdit());
    return false;
}
