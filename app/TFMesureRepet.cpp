/*
 * Builds the modal repetition-range dialog: a read-only first-pass field, a connecting label, and
 * an editable last-pass field driven by up and down spin buttons. Preset writes the same first
 * pass into both fields, so the last pass starts equal to it. FirstPass and LastPass parse the
 * texts back and fall back to 1 and 0 when the text is not a whole number. ValidateInput checks
 * the typed last pass against the parsed first pass.
 */
#include "app/TFMesureRepet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BarPropertyInput.h"
#include "app/DialogParts.h"
#include "settings/LanguageFile.h"
#include "settings/SpinRepeat.h"
#include "settings/TextLookup.h"

TFMesureRepet::TFMesureRepet(QWidget* parent) : TCheckedDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureRepet"));
    setWindowTitle(QStringLiteral("R\u00e9p\u00e9titions"));
    setModal(true);
    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Ed_De = new QLineEdit(QStringLiteral("1"), this);
    Ed_De->setObjectName(QStringLiteral("Ed_De"));
    // The first pass is shown only: it cannot be typed into or focused, so Preset is the one place
    // that sets it.
    Ed_De->setReadOnly(true);
    Ed_De->setFocusPolicy(Qt::NoFocus);
    Ed_De->setFixedWidth(36);
    Lab_a = new QLabel(QStringLiteral("\u00e0"), this);
    Lab_a->setObjectName(QStringLiteral("Lab_a"));
    Ed_NbRepet = new QLineEdit(this);
    Ed_NbRepet->setObjectName(QStringLiteral("Ed_NbRepet"));
    Ed_NbRepet->setMaxLength(BarPropertyInput::CountLength);
    Ed_NbRepet->setFixedWidth(36);
    row->addWidget(Ed_De);
    row->addWidget(Lab_a);
    row->addWidget(Ed_NbRepet);
    AddSpinButtons(this, row, RepetUp, RepetDown, "RepetUp", "RepetDown");
    main->addLayout(row);
    // Built only after AddSpinButtons has created RepetUp and RepetDown, since the spin field
    // takes those two buttons along with the edit it steps.
    Spin = std::make_unique<TSpinField>(Ed_NbRepet, RepetUp, RepetDown, SpinRepeatProfile::Standard(),
                                        BarPropertyInput::CountClick, BarPropertyInput::CountRepeat);
    AddOkCancelRow(this, main, BT_OK, BT_Annuler);
    main->setSizeConstraint(QLayout::SetFixedSize);
    ApplyLanguage();
}

// Defined here rather than in the header because the unique_ptr member needs TSpinField complete
// to be destroyed.
TFMesureRepet::~TFMesureRepet() = default;

void TFMesureRepet::ApplyLanguage()
{
    // The title and label come from entries 1 and 2 of the section, and only when the shared OK
    // and Cancel texts were found; otherwise the built-in texts stay.
    if (ApplyDialogButtonTexts(BT_OK, BT_Annuler)) {
        const LanguageSection dife(QStringLiteral("DLG_DIFE_000"));
        if (dife.found()) {
            setWindowTitle(dife.text(1));
            Lab_a->setText(dife.text(2));
        }
    }
    // One shared string across both buttons, so each AddAutoShortcut call can take account of what
    // the earlier calls already took.
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler})
        b->setText(AddAutoShortcut(b->text(), used));
}

void TFMesureRepet::Preset(int firstPass)
{
    Ed_De->setText(QString::number(firstPass));
    // Preset(3) shows "3" in both fields, which is the smallest last pass that can be accepted.
    Ed_NbRepet->setText(QString::number(firstPass));
}

int TFMesureRepet::FirstPass() const
{
    int n = 1;
    return BarPropertyInput::ReadInteger(Ed_De->text(), n) ? n : 1;
}

int TFMesureRepet::LastPass() const
{
    int n = 0;
    return BarPropertyInput::ReadInteger(Ed_NbRepet->text(), n) ? n : 0;
}

void TFMesureRepet::FormActivate()
{
    Ed_NbRepet->setFocus();
    Ed_NbRepet->selectAll();
}

bool TFMesureRepet::ValidateInput()
{
    // FirstPass goes through its own fallback, so an unreadable first-pass text is compared as 1.
    if (BarPropertyInput::ValidLastPass(Ed_NbRepet->text(), FirstPass()))
        return true;
    RefuseEntry(Ed_NbRepet, Ed_NbRepet);
    return false;
}
