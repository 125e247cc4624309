/*
 * Builds the repeat-close dialog: one count field with spin buttons, read by Count and checked by
 * ValidateInput on OK. The field starts at 1 and takes at most CountLength characters.
 * BarPropertyInput's count functions give the spin steps.
 */
#include "app/TFMesureRenvoiFin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BarPropertyInput.h"
#include "app/DialogParts.h"
#include "settings/SpinRepeat.h"

TFMesureRenvoiFin::TFMesureRenvoiFin(QWidget* parent) : TCheckedDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureRenvoiFin"));
    setWindowTitle(QStringLiteral("Repeat close"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // The "&" makes N the label's mnemonic, and the buddy sends that focus to the count field.
    NbRenv = new QLabel(QStringLiteral("&Nombre de renvois"), this);
    NbRenv->setObjectName(QStringLiteral("NbRenv"));
    Ed_NbRenv = new QLineEdit(QStringLiteral("1"), this);
    Ed_NbRenv->setObjectName(QStringLiteral("Ed_NbRenv"));
    Ed_NbRenv->setMaxLength(BarPropertyInput::CountLength);
    Ed_NbRenv->setFixedWidth(36);
    NbRenv->setBuddy(Ed_NbRenv);
    row->addWidget(NbRenv);
    row->addWidget(Ed_NbRenv);
    AddSpinButtons(this, row, RenvUp, RenvDown, "RenvUp", "RenvDown");
    main->addLayout(row);
    // This spin field is built without a timer argument; CountClick and CountRepeat compute each
    // step.
    Spin = std::make_unique<TSpinField>(Ed_NbRenv, RenvUp, RenvDown, SpinRepeatProfile::Standard(),
                                        BarPropertyInput::CountClick, BarPropertyInput::CountRepeat);
    AddOkCancelRow(this, main, BT_OK, BT_Annuler);
    main->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguage();
}

TFMesureRenvoiFin::~TFMesureRenvoiFin() = default;

void TFMesureRenvoiFin::ApplyLanguage()
{
    // All captions come from the DLG_REPE_000 section; nullptr is passed where another dialog
    // would give a help button.
    ApplyOneFieldDialogTexts(this, QStringLiteral("DLG_REPE_000"), NbRenv, BT_OK, BT_Annuler, nullptr);
}

int TFMesureRenvoiFin::Count() const
{
    int n = 0;
    // 0 whenever ReadInteger fails; otherwise the number it read.
    return BarPropertyInput::ReadInteger(Ed_NbRenv->text(), n) ? n : 0;
}

void TFMesureRenvoiFin::FormActivate()
{
    // Selecting all the text means typing replaces the count.
    Ed_NbRenv->setFocus();
    Ed_NbRenv->selectAll();
}

bool TFMesureRenvoiFin::ValidateInput()
{
    if (BarPropertyInput::ValidRepeatCount(Ed_NbRenv->text()))
        return true;
    RefuseEntry(Ed_NbRenv);
    return false;
}
