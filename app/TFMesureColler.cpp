/*
 * Asks whether to paste the clipboard's bars, where (at the selected bar, before it, or at the
 * end) and how many times. Preset stores the request and shows its bar span in the one-track or
 * several-tracks text. The count field and its arrows are driven by a TSpinField that repeats
 * through Timer1. Yes runs accept, which checks the count against the request and the mode and
 * keeps the dialog open with a message when the check fails. CloseAllowed records whether the last
 * check passed; it is reset on each show and when the window is activated again.
 */
#include "app/TFMesureColler.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

TFMesureColler::TFMesureColler(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFMesureColler"));
    setWindowTitle(QStringLiteral("Paste"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The default texts use #1 as their placeholder; ApplyLanguage turns the translated %s into #1
    // too, so Preset fills both kinds the same way.
    OneTrackText = QStringLiteral("The clipboard holds #1 bar(s) of one track. Do you want to paste them?");
    ManyTracksText = QStringLiteral("The clipboard holds #1 bar(s) of several tracks. Do you want to paste them?");

    Image_Conf = new QLabel(this);
    Image_Conf->setObjectName(QStringLiteral("Image_Conf"));
    Image_Conf->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Confirm = new QLabel(this);
    Confirm->setObjectName(QStringLiteral("Confirm"));
    Confirm->setWordWrap(true);
    Confirm->setMinimumWidth(280);
    OpAtSel = new QRadioButton(QStringLiteral("Paste at the selected bar"), this);
    OpAtSel->setObjectName(QStringLiteral("OpAtSel"));
    OpAtSel->setChecked(true);
    OpInsert = new QRadioButton(QStringLiteral("Insert before the selected bar"), this);
    OpInsert->setObjectName(QStringLiteral("OpInsert"));
    OpEnd = new QRadioButton(QStringLiteral("Add at the end of the score"), this);
    OpEnd->setObjectName(QStringLiteral("OpEnd"));
    LibNbFois = new QLabel(QStringLiteral("Number of times :"), this);
    LibNbFois->setObjectName(QStringLiteral("LibNbFois"));
    NbPasting = new QLineEdit(QStringLiteral("1"), this);
    NbPasting->setObjectName(QStringLiteral("NbPasting"));
    NbPasting->setMaxLength(BarDialogInput::PasteCountLength);
    // Wide enough for five digits plus a 12 px margin.
    NbPasting->setFixedWidth(NbPasting->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    LibNbFois->setBuddy(NbPasting);
    NbPasteUp = new QToolButton(this);
    NbPasteUp->setObjectName(QStringLiteral("NbPasteUp"));
    NbPasteUp->setArrowType(Qt::UpArrow);
    NbPasteDown = new QToolButton(this);
    NbPasteDown->setObjectName(QStringLiteral("NbPasteDown"));
    NbPasteDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {NbPasteUp, NbPasteDown})
        b->setFixedSize(18, 11);

    BT_Oui = new QPushButton(QStringLiteral("Yes"), this);
    BT_Oui->setObjectName(QStringLiteral("BT_Oui"));
    BT_Oui->setDefault(true);
    BT_Non = new QPushButton(QStringLiteral("No"), this);
    BT_Non->setObjectName(QStringLiteral("BT_Non"));
    BT_Aide = MakeHelpButton(this, HelpContext);
    connect(BT_Oui, &QPushButton::clicked, this, &TFMesureColler::accept);
    connect(BT_Non, &QPushButton::clicked, this, &TFMesureColler::reject);

    // Timer1 must exist before countField_, which takes a reference to it.
    Timer1 = std::make_unique<QtRepeatTimer>();
    countField_ = std::make_unique<TSpinField>(
        NbPasting, NbPasteUp, NbPasteDown, SpinRepeatProfile::PasteCount(),
        [](const QString& text, int step) { return BarDialogInput::PasteCountClick(text, step); },
        [](const QString& text, int step) { return BarDialogInput::PasteCountRepeat(text, step); }, *Timer1);

    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(NbPasteUp);
    spin->addWidget(NbPasteDown);
    auto* count = new QHBoxLayout;
    count->addWidget(LibNbFois);
    count->addWidget(NbPasting);
    count->addLayout(spin);
    count->addStretch(1);
    auto* text = new QVBoxLayout;
    text->addWidget(Confirm);
    text->addWidget(OpAtSel);
    text->addWidget(OpInsert);
    text->addWidget(OpEnd);
    text->addLayout(count);
    auto* top = new QHBoxLayout;
    top->addWidget(Image_Conf, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BT_Aide);
    buttons->addStretch(1);
    buttons->addWidget(BT_Oui);
    buttons->addWidget(BT_Non);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    ApplyLanguage();
}

TFMesureColler::~TFMesureColler()
{
    // Reset here, countField_ goes before Timer1 and before QDialog deletes the child widgets it
    // refers to, whatever the order the members are declared in.
    countField_.reset();
}

void TFMesureColler::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (dlg.found()) {
        BT_Oui->setText(dlg.text(3));
        BT_Non->setText(dlg.text(4));
        BT_Aide->setToolTip(dlg.text(5));
        const LanguageSection paste(QStringLiteral("DLG_PASTE_000"));
        if (paste.found()) {
            setWindowTitle(paste.text(1));
            // The translated %s becomes #1, the placeholder that FormatParam1 fills in Preset.
            OneTrackText = ReplaceFirst(paste.text(2), QStringLiteral("%s"), QStringLiteral("#1"));
            ManyTracksText = ReplaceFirst(paste.text(3), QStringLiteral("%s"), QStringLiteral("#1"));
            OpAtSel->setText(paste.text(4));
            OpInsert->setText(paste.text(5));
            OpEnd->setText(paste.text(6));
            LibNbFois->setText(paste.text(7));
        }
    }
    QString used;
    for (QPushButton* button : {BT_Oui, BT_Non})
        button->setText(AddAutoShortcut(button->text(), used));
    for (QRadioButton* radio : {OpAtSel, OpInsert, OpEnd})
        radio->setText(AddAutoShortcut(radio->text(), used));
    LibNbFois->setText(AddAutoShortcut(LibNbFois->text(), used));
}

void TFMesureColler::Preset(const TPasteRequest& request)
{
    Request = request;
    // FormatParam1 fills #1 with the bar span: a span of 3 from one track gives "The clipboard
    // holds 3 bar(s) of one track…" with the default text.
    Confirm->setText(FormatParam1(request.ManyTracks ? ManyTracksText : OneTrackText, QString::number(request.BarSpan)));
}

bool TFMesureColler::ValidateInput()
{
    // The count is checked together with the stored request and the chosen paste mode.
    const BarDialogInput::PasteCountCheck check = BarDialogInput::CheckPasteCount(NbPasting->text(), Request, Mode());
    if (check == BarDialogInput::PasteCountCheck::Ok)
        return true;
    if (check == BarDialogInput::PasteCountCheck::Invalid)
        ShowInvalidEntryError();
    else
        ShowTooManyBarsError();
    // The count is focused and selected so that it can be retyped at once.
    NbPasting->setFocus();
    NbPasting->selectAll();
    return false;
}

int TFMesureColler::Count() const
{
    int value = 0;
    // Text that cannot be read leaves 0; on Yes, ValidateInput has already checked the text.
    ReadDigitField(NbPasting->text(), value);
    return value;
}

int TFMesureColler::Mode() const
{
    if (OpInsert->isChecked())
        return PM_Insert;
    if (OpEnd->isChecked())
        return PM_End;
    // At-selection is the answer whenever neither of the other two buttons is checked.
    return PM_AtSelection;
}

void TFMesureColler::accept()
{
    // After a failed check, CloseAllowed stays false until the dialog is shown or activated again.
    CloseAllowed = ValidateInput();
    if (!CloseAllowed)
        return;
    QDialog::accept();
}

void TFMesureColler::FormActivate()
{
    CloseAllowed = true;
    // Yes gets the focus, so Enter pastes with the preset count.
    BT_Oui->setFocus();
}

void TFMesureColler::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFMesureColler::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Back from a message box of the count check: OK may close again, and the focus stays on
    // the count that the check gave it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        CloseAllowed = true;
}
