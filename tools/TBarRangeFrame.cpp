/*
 * Base dialog of the tool dialogs acting on a range of bars: it builds the from/to fields with
 * their spin buttons, the OK, Cancel and help buttons, and an empty Body layout between them for
 * dialogs built on it. Each field is a TSpinField owned by fields_, driven by one of two repeat
 * timers and bounded by 1 and the current BarCount. OK runs CheckOnOK; on failure FailOn reports
 * the error, marks the failing field in failed_ while activation runs, then focuses and selects
 * it, and the dialog stays open. Free helpers also give other dialogs tab order by layout, the
 * help button and the OK/Cancel row.
 */
#include "tools/TBarRangeFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Services.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/SpinRepeat.h"
#include "settings/TextLookup.h"
#include "tools/RangeFields.h"

namespace {

QToolButton* SpinButton(QWidget* parent, const QString& name, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFixedSize(18, 11);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The "tag" property holds the step: 1 for up, -1 for down.
    button->setProperty("tag", arrow == Qt::UpArrow ? 1 : -1);
    return button;
}

// The help picture: a question mark in a ring, as on the main window's help button.
QIcon HelpPicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 84, 166);
    p.setPen(ink);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(picture);
}

} // namespace

namespace {

// Depth first in layout order, so the tab chain follows the visual reading order; widgets without
// tab focus are left out but their inner layouts are still searched.
void CollectTabStops(const QLayout* layout, QList<QWidget*>& stops)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (const QLayout* inner = item->layout()) {
            CollectTabStops(inner, stops);
        } else if (QWidget* widget = item->widget()) {
            if (widget->focusPolicy() & Qt::TabFocus)
                stops.push_back(widget);
            if (const QLayout* inside = widget->layout())
                CollectTabStops(inside, stops);
        }
    }
}

} // namespace

void OrderTabsByLayout(QWidget* window)
{
    if (!window || !window->layout())
        return;
    QList<QWidget*> stops;
    CollectTabStops(window->layout(), stops);
    // Each stop is chained after the one before it; fewer than two stops leave the order
    // unchanged.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

QToolButton* MakeToolHelpButton(QWidget* parent, int helpContext)
{
    auto* help = new QToolButton(parent);
    help->setObjectName(QStringLiteral("BT_Aide"));
    help->setIcon(HelpPicture());
    help->setIconSize(QSize(16, 16));
    help->setAutoRaise(true);
    help->setCursor(Qt::PointingHandCursor);
    help->setToolTip(QStringLiteral("Help"));
    // No focus, so it never enters the tab chain built by OrderTabsByLayout.
    help->setFocusPolicy(Qt::NoFocus);
    QObject::connect(help, &QToolButton::clicked, parent, [helpContext] { MainWindow().ShowHelpTopic(helpContext); });
    return help;
}

std::function<std::unique_ptr<RepeatTimer>()>& TBarRangeFrame::TimerFactory()
{
    // One factory for every dialog; when set, MakeTimer uses it instead of a QtRepeatTimer.
    static std::function<std::unique_ptr<RepeatTimer>()> factory;
    return factory;
}

std::unique_ptr<RepeatTimer> TBarRangeFrame::MakeTimer()
{
    if (TimerFactory())
        return TimerFactory()();
    return std::make_unique<QtRepeatTimer>();
}

QWidget* TBarRangeFrame::SpinPair(QWidget* parent, QToolButton* up, QToolButton* down)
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

TSpinField* TBarRangeFrame::MakeSpinField(QLineEdit*& field, QToolButton*& up, QToolButton*& down, const char* name,
                                          std::function<int()> lo, std::function<int()> hi, RepeatTimer& timer)
{
    const QString n = QString::fromLatin1(name);
    field = new QLineEdit(this);
    field->setObjectName(n);
    // Three characters: bar numbers up to 999.
    field->setMaxLength(3);
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    up = SpinButton(this, n + QStringLiteral("Up"), Qt::UpArrow);
    down = SpinButton(this, n + QStringLiteral("Down"), Qt::DownArrow);
    // lo and hi are functions called at each click or repeat, so a change of BarCount after
    // construction is honoured.
    auto click = [lo, hi](const QString& text, int step) { return RangeFields::Click(text, step, lo(), hi()); };
    auto repeat = [lo, hi](const QString& text, int step) { return RangeFields::Repeat(text, step, lo(), hi()); };
    fields_.push_back(
        std::make_unique<TSpinField>(field, up, down, SpinRepeatProfile::Standard(), click, repeat, timer));
    // fields_ owns the field; the raw pointer returned stays valid until DropSpinFields.
    return fields_.back().get();
}

QHBoxLayout* MakeToolDialogButtons(QDialog* dialog, int helpContext, QPushButton*& ok, QPushButton*& cancel,
                                   QToolButton*& help)
{
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("BT_OK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("BT_Annuler"));
    cancel->setAutoDefault(false);
    // The help button is created but not placed in this row; the caller adds it to a layout of its
    // own.
    help = MakeToolHelpButton(dialog, helpContext);
    // OK goes through accept, which the bar-range dialog overrides to validate first.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

QHBoxLayout* TBarRangeFrame::FromToRow(QLabel* caption, QLineEdit* first, QToolButton* firstUp,
                                       QToolButton* firstDown, QLabel* to, QLineEdit* last, QToolButton* lastUp,
                                       QToolButton* lastDown)
{
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(first);
    row->addWidget(SpinPair(this, firstUp, firstDown));
    row->addSpacing(6);
    row->addWidget(to);
    row->addWidget(last);
    row->addWidget(SpinPair(this, lastUp, lastDown));
    row->addStretch(1);
    return row;
}

TBarRangeFrame::TBarRangeFrame(QWidget* parent, int helpContext) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Timer1 = MakeTimer();
    Timer2 = MakeTimer();

    Lab_Mesure = new QLabel(QStringLiteral("Bar Range :"), this);
    Lab_Mesure->setObjectName(QStringLiteral("Lab_Mesure"));
    Lab_a = new QLabel(QStringLiteral("to"), this);
    Lab_a->setObjectName(QStringLiteral("Lab_a"));
    auto one = [] { return 1; };
    // Captures this so the upper limit is read from BarCount at the moment of use.
    auto bars = [this] { return BarCount; };
    firstField_ = MakeSpinField(MesDeb, MesDebUp, MesDebDown, "MesDeb", one, bars, *Timer1);
    lastField_ = MakeSpinField(MesFin, MesFinUp, MesFinDown, "MesFin", one, bars, *Timer2);
    Lab_Mesure->setBuddy(MesDeb);

    QHBoxLayout* buttons = MakeToolDialogButtons(this, helpContext, BT_OK, BT_Annuler, BT_Aide);

    RangeRow = FromToRow(Lab_Mesure, MesDeb, MesDebUp, MesDebDown, Lab_a, MesFin, MesFinUp, MesFinDown);
    // Aligned to the top so the help button stays level with the range fields.
    RangeRow->addWidget(BT_Aide, 0, Qt::AlignTop);

    auto* main = new QVBoxLayout(this);
    Body = new QVBoxLayout;
    main->addLayout(RangeRow);
    main->addLayout(Body);
    main->addLayout(buttons);
    // Fixed size: the dialog follows its layout's size hint and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);
}

TBarRangeFrame::~TBarRangeFrame()
{
    // The spin fields hold references to Timer1 and Timer2; clearing them here, in the body, ends
    // them while both timers still exist.
    DropSpinFields();
}

void TBarRangeFrame::DropSpinFields()
{
    fields_.clear();
    firstField_ = nullptr;
    lastField_ = nullptr;
}

int TBarRangeFrame::FirstBar() const
{
    int v = 0;
    RangeFields::Read(MesDeb->text(), v);
    return v;
}

int TBarRangeFrame::LastBar() const
{
    int v = 0;
    RangeFields::Read(MesFin->text(), v);
    return v;
}

void TBarRangeFrame::FailOn(QLineEdit* field)
{
    ShowInvalidEntryError();
    // failed_ is set only while AfterOwnMessageBox runs, so a FocusAfterActivation called during
    // that activation picks the failing field.
    failed_ = field;
    AfterOwnMessageBox();
    failed_ = nullptr;
    field->setFocus();
    field->selectAll();
}

void TBarRangeFrame::AfterOwnMessageBox()
{
    // Activation after the message box runs only when the dialog is still shown.
    if (isVisible())
        FormActivate();
}

void TBarRangeFrame::FocusAfterActivation(QLineEdit* otherwise)
{
    // otherwise must be non-null whenever no field has failed.
    QLineEdit* field = failed_ ? failed_ : otherwise;
    failed_ = nullptr;
    field->setFocus();
    field->selectAll();
}

bool TBarRangeFrame::ValidateInput()
{
    switch (RangeFields::CheckBarRange(MesDeb->text(), MesFin->text(), BarCount)) {
    case RangeFields::RangeCheck::Ok:
        return true;
    case RangeFields::RangeCheck::First:
        FailOn(MesDeb);
        return false;
    case RangeFields::RangeCheck::Last:
        FailOn(MesFin);
        return false;
    }
    // Reached only with a value outside the three RangeCheck cases.
    return false;
}

bool TBarRangeFrame::CheckOnOK()
{
    return ValidateInput();
}

void TBarRangeFrame::accept()
{
    // CloseAllowed records the outcome of the check; on failure the dialog stays open.
    CloseAllowed = CheckOnOK();
    if (!CloseAllowed)
        return;
    QDialog::accept();
}

void TBarRangeFrame::FormActivate()
{
    // Each activation allows closing again until a check says otherwise.
    CloseAllowed = true;
}

bool TBarRangeFrame::ApplyButtonTexts()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    // Without the DLG_000 section the buttons keep their built-in texts and false is returned.
    if (!dlg.found())
        return false;
    BT_OK->setText(dlg.text(1));
    BT_Annuler->setText(dlg.text(2));
    BT_Aide->setToolTip(dlg.text(5));
    return true;
}

void TBarRangeFrame::AddRangeShortcuts(std::initializer_list<QLabel*> more)
{
    // One used string passes through every call, in this order, so OK, Cancel, the caption and
    // then the extra labels are served in turn.
    QString used;
    BT_OK->setText(AddAutoShortcut(BT_OK->text(), used));
    BT_Annuler->setText(AddAutoShortcut(BT_Annuler->text(), used));
    Lab_Mesure->setText(AddAutoShortcut(Lab_Mesure->text(), used));
    for (QLabel* label : more)
        label->setText(AddAutoShortcut(label->text(), used));
}

void TBarRangeFrame::showEvent(QShowEvent* event)
{
    // The base show runs first so the dialog is shown before tab order and activation.
    QDialog::showEvent(event);
    // The window system's own showings (a minimised dialog restored) keep what was typed.
    if (!event->spontaneous()) {
        // Every dialog of the family has built its controls by now.
        OrderTabsByLayout(this);
        FormActivate();
    }
}
