/*
 * Go-to-bar dialog built on TCheckedDialog. Preset fills the field with the current bar and sets
 * BarLimit; ValidateInput checks the text against BarLimit through BarPropertyInput and refuses it
 * otherwise; Bar reads the number back.
 */
#include "app/TFMesureAllerA.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BarPropertyInput.h"
#include "app/DialogParts.h"

TFMesureAllerA::TFMesureAllerA(QWidget* parent) : TCheckedDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureAllerA"));
    setWindowTitle(QStringLiteral("Go to bar..."));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Bar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    NumBar = new QLineEdit(this);
    NumBar->setObjectName(QStringLiteral("NumBar"));
    Label1->setBuddy(NumBar);
    row->addWidget(Label1);
    row->addWidget(NumBar);
    main->addLayout(row);
    AddOkCancelRow(this, main, Button1, Button2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setText(QStringLiteral("OK"));
    Button2->setText(QStringLiteral("Cancel"));
    main->setSizeConstraint(QLayout::SetFixedSize);
}

void TFMesureAllerA::Preset(int bar, int barCount)
{
    NumBar->setText(QString::number(bar));
    // ValidateInput checks against this limit: with 40 bars, "41" is refused.
    BarLimit = barCount;
}

int TFMesureAllerA::Bar() const
{
    int n = 0;
    // Text that is not a whole number gives 0.
    return BarPropertyInput::ReadInteger(NumBar->text(), n) ? n : 0;
}

void TFMesureAllerA::FormActivate()
{
    NumBar->setFocus();
    // The text is selected so that typing replaces the preset bar.
    NumBar->selectAll();
}

bool TFMesureAllerA::ValidateInput()
{
    if (BarPropertyInput::ValidGoToBar(NumBar->text(), BarLimit))
        return true;
    RefuseEntry(NumBar, NumBar);
    return false;
}
