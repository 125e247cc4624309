/*
 * Builds the layout and checks shared by the bar-range dialogs, and the copy/clear variant on top
 * of them. The constructor makes a first and a last bar field, each driven by a TSpinField with
 * its own repeat timer. Preset fills both fields and sets BarLimit; OK goes through accept, which
 * closes only when ValidateInput passes the range. A refused range, like a non-spontaneous
 * showing, ends in FormActivate, which puts the focus back on the first field. After OK the
 * calling command reads FirstBar, LastBar and CurrentTrackOnly.
 */
#include "app/TFMesureCopier.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/BarDialogInput.h"
#include "app/DialogParts.h"
#include "settings/DigitField.h"
#include "settings/SpinRepeat.h"
#include "app/ToolbarImages.h"
#include "model/Services.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

// Makes one small arrow button of a spin pair. Its "tag" property holds 1 for the up arrow and -1
// for any other arrow.
QToolButton* SpinButton(QWidget* parent, const char* name, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setFixedSize(18, 11);
    button->setProperty("tag", arrow == Qt::UpArrow ? 1 : -1);
    return button;
}

// Stacks an up and a down button in one column with no margins or spacing, so the pair sits beside
// its field. Reparenting both buttons to the pair widget makes that widget their Qt parent.
QWidget* SpinPair(QWidget* parent, QToolButton* up, QToolButton* down)
{
    auto* pair = new QWidget(parent);
    auto* column = new QVBoxLayout(pair);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    up->setParent(pair);
    down->setParent(pair);
    column->addWidget(up);
    column->addWidget(down);
    return pair;
}

} // namespace

TBarRangeDialog::TBarRangeDialog(QWidget* parent) : QDialog(parent)
{
    // Hides the title bar's context-help button; help goes through BT_Aide.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Lab_Mesure = new QLabel(QStringLiteral("Bars :"), this);
    Lab_Mesure->setObjectName(QStringLiteral("Lab_Mesure"));
    Lab_a = new QLabel(QStringLiteral("to"), this);
    Lab_a->setObjectName(QStringLiteral("Lab_a"));
    MesDeb = new QLineEdit(this);
    MesDeb->setObjectName(QStringLiteral("MesDeb"));
    MesFin = new QLineEdit(this);
    MesFin->setObjectName(QStringLiteral("MesFin"));
    // Both fields take at most BarFieldLength characters. Each is as wide as five zeros in its own
    // font, plus 12 pixels.
    for (QLineEdit* field : {MesDeb, MesFin}) {
        field->setMaxLength(BarDialogInput::BarFieldLength);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    }
    // The label's mnemonic focuses the first bar field; ApplyLanguage adds that mnemonic later
    // through AddAutoShortcut.
    Lab_Mesure->setBuddy(MesDeb);
    MesDebUp = SpinButton(this, "MesDebUp", Qt::UpArrow);
    MesDebDown = SpinButton(this, "MesDebDown", Qt::DownArrow);
    MesFinUp = SpinButton(this, "MesFinUp", Qt::UpArrow);
    MesFinDown = SpinButton(this, "MesFinDown", Qt::DownArrow);

    ToutesPistes = new QRadioButton(QStringLiteral("All tracks"), this);
    ToutesPistes->setObjectName(QStringLiteral("ToutesPistes"));
    PisteEnCours = new QRadioButton(QStringLiteral("Current track only"), this);
    PisteEnCours->setObjectName(QStringLiteral("PisteEnCours"));
    Texte = new QLabel(this);
    Texte->setObjectName(QStringLiteral("Texte"));
    Texte->setWordWrap(true);
    Texte->setMinimumWidth(260);

    BT_OK = new QPushButton(QStringLiteral("OK"), this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setDefault(true);
    BT_Annuler = new QPushButton(QStringLiteral("Cancel"), this);
    BT_Annuler->setObjectName(QStringLiteral("BT_Annuler"));
    BT_Aide = MakeHelpButton(this, HelpContext);
    connect(BT_OK, &QPushButton::clicked, this, &TBarRangeDialog::accept);
    connect(BT_Annuler, &QPushButton::clicked, this, &TBarRangeDialog::reject);

    Timer1 = std::make_unique<QtRepeatTimer>();
    Timer2 = std::make_unique<QtRepeatTimer>();
    // Both fields share these steppers. Each call reads BarLimit as it is at that moment, so a
    // Preset made after construction changes the limit the buttons keep to.
    auto click = [this](const QString& text, int step) { return BarDialogInput::BarFieldClick(text, step, BarLimit); };
    auto repeat = [this](const QString& text, int step) { return BarDialogInput::BarFieldRepeat(text, step, BarLimit); };
    // Each field gets its own timer, so holding one pair repeats only that field.
    firstField_ = std::make_unique<TSpinField>(MesDeb, MesDebUp, MesDebDown, SpinRepeatProfile::Standard(), click,
                                               repeat, *Timer1);
    lastField_ = std::make_unique<TSpinField>(MesFin, MesFinUp, MesFinDown, SpinRepeatProfile::Standard(), click,
                                              repeat, *Timer2);

    auto* range = new QHBoxLayout;
    range->addWidget(Lab_Mesure);
    range->addWidget(MesDeb);
    range->addWidget(SpinPair(this, MesDebUp, MesDebDown));
    range->addSpacing(6);
    range->addWidget(Lab_a);
    range->addWidget(MesFin);
    range->addWidget(SpinPair(this, MesFinUp, MesFinDown));
    range->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BT_Aide);
    buttons->addStretch(1);
    buttons->addWidget(BT_OK);
    buttons->addWidget(BT_Annuler);
    auto* main = new QVBoxLayout(this);
    main->addLayout(range);
    main->addWidget(ToutesPistes);
    main->addWidget(PisteEnCours);
    main->addWidget(Texte);
    main->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized. A hidden widget, such as Texte in
    // the copy dialog, takes no room.
    main->setSizeConstraint(QLayout::SetFixedSize);
}

TBarRangeDialog::~TBarRangeDialog()
{
    // Drops the spin fields in the destructor body. This happens before the timers they were built
    // with are destroyed, and before QDialog deletes the line edits and buttons they drive.
    firstField_.reset();
    lastField_.reset();
}

// Both fields start on the same bar, so OK at once takes that single bar. For example, Preset(5,
// 32) shows 5 to 5 and sets 32 as the limit for the spin buttons and the range check.
void TBarRangeDialog::Preset(int bar, int barCount)
{
    MesDeb->setText(QString::number(bar));
    MesFin->setText(QString::number(bar));
    BarLimit = barCount;
}

bool TBarRangeDialog::ValidateInput()
{
    if (BarDialogInput::ValidBarRange(MesDeb->text(), MesFin->text(), BarLimit))
        return true;
    ShowInvalidEntryError();
    // The dialog is active again after its box: the presets run, the first field takes the
    // focus with its text selected.
    FormActivate();
    return false;
}

// The value starts at 0 and stays 0 unless ReadDigitField writes it.
int TBarRangeDialog::FirstBar() const
{
    int value = 0;
    ReadDigitField(MesDeb->text(), value);
    return value;
}

int TBarRangeDialog::LastBar() const
{
    int value = 0;
    ReadDigitField(MesFin->text(), value);
    return value;
}

// A disabled current-track choice counts as not chosen, whatever its check state.
bool TBarRangeDialog::CurrentTrackOnly() const
{
    return PisteEnCours->isEnabled() && PisteEnCours->isChecked();
}

// The dialog closes only through QDialog::accept, after ValidateInput passes. CloseAllowed keeps
// the outcome of the last check.
void TBarRangeDialog::accept()
{
    CloseAllowed = ValidateInput();
    if (!CloseAllowed)
        return;
    QDialog::accept();
}

void TBarRangeDialog::FormActivate()
{
    CloseAllowed = true;
    MesDeb->setFocus();
    MesDeb->selectAll();
}

void TBarRangeDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system's own showings (a minimised dialog restored) keep the focus where the
    // user left it.
    if (!event->spontaneous())
        FormActivate();
}

// --- copy and clear ---

TFMesureCopier::TFMesureCopier(QWidget* parent) : TBarRangeDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureCopier"));
    setWindowTitle(QStringLiteral("Copy"));
    // Current track only is the preset choice. The cut explanation is hidden, so the fixed-size
    // layout shrinks to the range and the track choice.
    PisteEnCours->setChecked(true);
    Texte->hide();
}

void TFMesureCopier::ApplyLanguage()
{
    // Sets the title by ClearMode first, so the right English caption stays when no language
    // section is found.
    setWindowTitle(ClearMode ? QStringLiteral("Clear") : QStringLiteral("Copy"));
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    // The copy captions are read only when DLG_000 is found as well; text 2 or 1 of DLG_COPY_000
    // gives the title for clear or copy.
    if (dlg.found()) {
        BT_OK->setText(dlg.text(1));
        BT_Annuler->setText(dlg.text(2));
        BT_Aide->setToolTip(dlg.text(5));
        const LanguageSection copy(QStringLiteral("DLG_COPY_000"));
        if (copy.found()) {
            setWindowTitle(copy.text(ClearMode ? 2 : 1));
            Lab_Mesure->setText(copy.text(3));
            Lab_a->setText(copy.text(4));
            ToutesPistes->setText(copy.text(5));
            PisteEnCours->setText(copy.text(6));
        }
    }
    // The same used string passes through every call, in this order. The shortcut a caption gets
    // can therefore depend on those given before it; the buttons come first.
    QString used;
    for (QPushButton* button : {BT_OK, BT_Annuler})
        button->setText(AddAutoShortcut(button->text(), used));
    Lab_Mesure->setText(AddAutoShortcut(Lab_Mesure->text(), used));
    ToutesPistes->setText(AddAutoShortcut(ToutesPistes->text(), used));
    PisteEnCours->setText(AddAutoShortcut(PisteEnCours->text(), used));
}
