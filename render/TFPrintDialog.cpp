/*
 * Builds the print dialog, keeps its page fields to numbers, checks them before OK closes it and
 * hands the chosen range to the caller. The constructor lays out the widgets with French captions,
 * then ApplyLanguage replaces them from the language file; typing in either page field selects the
 * Pages option. RunPrintDialog builds a new dialog on each call, fills in the printer name, and
 * either runs it modally or passes it to the installed handler; PageRange is read only on an
 * Accepted result. The handler is a function-local static, shared by every call until
 * SetPrintDialogHandler replaces it.
 */
#include "render/TFPrintDialog.h"

#include "model/Services.h"
#include "render/Printer.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Numeric page fields: digits and editing keys only; Up and numpad plus step up, Down and
// numpad minus step down (never below 1).
class PageFieldKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Only key presses on a QLineEdit are looked at; every other event goes on to the watched
    // object unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (!edit)
            return false;
        const bool keypad = key->modifiers() & Qt::KeypadModifier;
        int step = 0;
        if (key->key() == Qt::Key_Up || (keypad && key->key() == Qt::Key_Plus))
            step = 1;
        else if (key->key() == Qt::Key_Down || (keypad && key->key() == Qt::Key_Minus))
            step = -1;
        if (step != 0) {
            // A PageFieldNumber result below 0 counts as 0, and the new value is never below 1:
            // "3" with Down gives 2, "1" with Down stays 1, and 0 with Up gives 1.
            const int value = std::max(0, PageFieldNumber(edit->text()));
            edit->setText(QString::number(std::max(1, value + step)));
            // Returning true eats the key, so the edit never sees the arrow or the plus or minus
            // sign.
            return true;
        }
        const QString text = key->text();
        // Keys with no printable text (Backspace, Delete, arrows other than Up and Down) and Ctrl
        // chords such as copy and paste go on to the edit as usual.
        if (text.isEmpty() || !text.at(0).isPrint() || key->modifiers() & Qt::ControlModifier)
            return false;
        // A printable character other than a digit is refused.
        return !(text.size() == 1 && text.at(0).isDigit());
    }
};

PrintDialogHandler& DialogHandler()
{
    static PrintDialogHandler handler;
    return handler;
}

} // namespace

TFImprimer::TFImprimer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFImprimer"));
    setWindowTitle(QStringLiteral("Imprimer"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    LabelPrinter = new QLabel(QStringLiteral("Imprimante :"), this);
    LabelImp = new QLabel(this);
    LabelImp->setObjectName(QStringLiteral("LabelImp"));
    QFont bold = LabelImp->font();
    bold.setBold(true);
    LabelImp->setFont(bold);
    LabelImp->setWordWrap(true);
    // Two text lines of room keep the layout from jumping when a long printer name wraps.
    LabelImp->setMinimumHeight(2 * LabelImp->fontMetrics().height());

    GroupBox1 = new QGroupBox(QStringLiteral("Imprimer"), this);
    RB_Tout = new QRadioButton(QStringLiteral("Tout"), GroupBox1);
    RB_Pages = new QRadioButton(QStringLiteral("Pages :"), GroupBox1);
    ED_PageDeb = new QLineEdit(QStringLiteral("1"), GroupBox1);
    Label_A = new QLabel(QStringLiteral("à"), GroupBox1);
    ED_PageFin = new QLineEdit(GroupBox1);
    RB_Tout->setChecked(true);
    for (QLineEdit* e : {ED_PageDeb, ED_PageFin}) {
        e->setMaxLength(5);
        // Six zeros' width plus 12 pixels leaves room for the five digits that setMaxLength
        // allows.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        // The filter is a child of its edit, so Qt deletes it with the edit; one filter per field.
        e->installEventFilter(new PageFieldKeys(e));
        // Both fields go to the same slot, so an edit in either one selects the Pages option.
        connect(e, &QLineEdit::textChanged, this, &TFImprimer::ED_PageDebChange);
    }

    auto* group = new QGridLayout(GroupBox1);
    group->addWidget(RB_Tout, 0, 0, 1, 4);
    group->addWidget(RB_Pages, 1, 0);
    group->addWidget(ED_PageDeb, 1, 1);
    group->addWidget(Label_A, 1, 2);
    group->addWidget(ED_PageFin, 1, 3);

    BT_OK = new QPushButton(QStringLiteral("&OK"), this);
    BT_Annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    BT_Configurer = new QPushButton(QStringLiteral("&Configurer..."), this);
    BT_OK->setDefault(true);
    connect(BT_OK, &QPushButton::clicked, this, &TFImprimer::accept);
    connect(BT_Annuler, &QPushButton::clicked, this, &TFImprimer::reject);
    connect(BT_Configurer, &QPushButton::clicked, this, &TFImprimer::BT_ConfigurerClick);

    auto* printer = new QHBoxLayout;
    printer->addWidget(LabelPrinter);
    printer->addWidget(LabelImp, 1);
    printer->addWidget(BT_Configurer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BT_OK);
    buttons->addWidget(BT_Annuler);
    auto* main = new QVBoxLayout(this);
    main->addLayout(printer);
    main->addWidget(GroupBox1);
    main->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    ApplyLanguage();
}

void TFImprimer::ApplyLanguage()
{
    // Without the DLG_000 section nothing changes: the DLG_PRT_000 captions and the automatic
    // shortcuts are skipped too.
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    if (!dlg.found())
        return;
    BT_OK->setText(dlg.text(1));
    BT_Annuler->setText(dlg.text(2));
    QString groupCaption = GroupBox1->title();
    const LanguageSection prt(QStringLiteral("DLG_PRT_000"));
    if (prt.found()) {
        setWindowTitle(prt.text(1));
        // The group box takes the same caption as the window title.
        groupCaption = prt.text(1);
        LabelPrinter->setText(prt.text(2));
        RB_Tout->setText(prt.text(3));
        RB_Pages->setText(prt.text(4));
        Label_A->setText(prt.text(5));
        BT_Configurer->setText(prt.text(6));
    }
    // `used` collects the letters already taken, so OK gets first choice, then Annuler, Configurer
    // and the group title, each with a distinct shortcut.
    QString used;
    BT_OK->setText(AddAutoShortcut(BT_OK->text(), used));
    BT_Annuler->setText(AddAutoShortcut(BT_Annuler->text(), used));
    BT_Configurer->setText(AddAutoShortcut(BT_Configurer->text(), used));
    // The title is padded with a space on each side.
    GroupBox1->setTitle(QLatin1Char(' ') + AddAutoShortcut(groupCaption, used) + QLatin1Char(' '));
}

void TFImprimer::BT_ConfigurerClick()
{
    // The printer name is refreshed only when the set-up reports true.
    if (RunPrinterSetup(this))
        LabelImp->setText(PrinterDisplayName(PrinterInUse()));
}

void TFImprimer::ED_PageDebChange()
{
    if (!RB_Pages->isChecked())
        RB_Pages->setChecked(true);
}

bool TFImprimer::ValidateInput()
{
    const PageFieldError error =
        CheckPrintPageFields(RB_Pages->isChecked(), ED_PageDeb->text(), ED_PageFin->text());
    if (error == PageFieldError::None)
        return true;
    ShowInvalidEntryError();
    // The error names the field in fault: First selects the start field, anything else the end
    // field.
    QLineEdit* field = error == PageFieldError::First ? ED_PageDeb : ED_PageFin;
    field->setFocus();
    field->selectAll();
    return false;
}

PrintPageRange TFImprimer::PageRange() const
{
    return DerivePrintPageRange(RB_Pages->isChecked(), ED_PageDeb->text(), ED_PageFin->text());
}

void TFImprimer::accept()
{
    // Overriding accept makes OK, and Enter on the default button, close the dialog only when the
    // page fields pass the check.
    if (ValidateInput())
        QDialog::accept();
}

PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler)
{
    // The previous handler is returned so that a caller can put it back later.
    return std::exchange(DialogHandler(), std::move(handler));
}

bool RunPrintDialog(QWidget* parent, PrintPageRange& range)
{
    TFImprimer dialog(parent);
    dialog.LabelImp->setText(PrinterDisplayName(PrinterInUse()));
    // An empty handler means the dialog runs modally with exec; otherwise the handler's return
    // value is taken as the dialog's result.
    const int result = DialogHandler() ? DialogHandler()(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    range = dialog.PageRange();
    return true;
}
