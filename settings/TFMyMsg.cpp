/*
 * Builds the message box's widgets once in the constructor: four hidden icons, the text label, and
 * four buttons whose clicks end the dialog with fixed result codes. Setup stores the text, icon,
 * button set and default choice, then calls LayOut. LayOut measures the wrapped text, passes the
 * sizes to ComputeMessageBoxGeometry and places every widget. showEvent lays the box out again
 * once the window frame is known. Esc, the window menu and mnemonic letters lead to the same codes
 * as the buttons.
 */
#include "settings/TFMyMsg.h"

#include "settings/LanguageFile.h"
#include "settings/MessageBoxLayout.h"
#include "settings/TextLookup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Each icon is 32 by 32 and starts hidden; Setup shows at most one of them. Scaled contents let
// the pixmap stretch when LayOut gives the label another size.
QLabel* MakeIcon(QWidget* parent, QStyle::StandardPixmap which)
{
    auto* label = new QLabel(parent);
    label->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    label->setFixedSize(32, 32);
    label->setScaledContents(true);
    label->hide();
    return label;
}

// autoDefault is off, so tabbing to a button does not make it the default; only LayOut chooses the
// default. The lambda casts parent to QDialog, so parent must be the dialog itself.
QPushButton* MakeButton(QWidget* parent, const QString& caption, int result)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, [parent, result] {
        static_cast<QDialog*>(parent)->done(result);
    });
    return button;
}

} // namespace

TFMyMsg::TFMyMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setModal(true);
    Image_Inf = MakeIcon(this, QStyle::SP_MessageBoxInformation);
    Image_Err = MakeIcon(this, QStyle::SP_MessageBoxCritical);
    Image_War = MakeIcon(this, QStyle::SP_MessageBoxWarning);
    Image_Conf = MakeIcon(this, QStyle::SP_MessageBoxQuestion);

    Texte = new QLabel(this);
    Texte->setTextFormat(Qt::PlainText);
    Texte->setWordWrap(true);
    Texte->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The style hint lets Qt fall back to a sans-serif face when this family is not installed.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    Texte->setFont(font);
    QPalette palette = Texte->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    Texte->setPalette(palette);

    // Tab order OK, No, Cancel, Yes.
    BT_OK = MakeButton(this, QStringLiteral("&OK"), 1);
    // These codes are what exec returns: 1 for OK, 7 for No, 2 for Cancel and 6 for Yes.
    BT_Non = MakeButton(this, QStringLiteral("&Non"), 7);
    BT_Annuler = MakeButton(this, QStringLiteral("&Annuler"), 2);
    BT_Oui = MakeButton(this, QStringLiteral("&Oui"), 6);
    setTabOrder(BT_OK, BT_Non);
    setTabOrder(BT_Non, BT_Annuler);
    setTabOrder(BT_Annuler, BT_Oui);

    // Runs at the end of construction, so the language captions replace the built-in ones before
    // any Setup.
    ApplyLanguage();
}

void TFMyMsg::ApplyLanguage()
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    // Without the section, the built-in captions and their "&" letters stay.
    if (!dlg.found())
        return;
    // Section entries 1 to 4 map to OK, Cancel, Yes and No, which is not the order the buttons
    // were created in.
    BT_OK->setText(dlg.text(1));
    BT_Annuler->setText(dlg.text(2));
    BT_Oui->setText(dlg.text(3));
    BT_Non->setText(dlg.text(4));
    // One used string is shared by all four captions, so each gets a different letter. Earlier
    // captions pick first; for example, with "OK", "Cancel", "Yes" and "No", OK takes O, then C, Y
    // and N.
    QString used;
    for (QPushButton* b : {BT_OK, BT_Annuler, BT_Oui, BT_Non})
        b->setText(AddAutoShortcut(b->text(), used));
}

void TFMyMsg::Setup(const QString& title, const QString& text, int icon, int buttons, int defaultButton,
                    bool centred)
{
    centred_ = centred;
    defaultButton_ = defaultButton;
    setWindowTitle(title);
    QString shown = text;
    // CRLF is replaced before a lone CR, so "a\r\nb" becomes one line break, not two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Texte->setText(shown);

    for (QLabel* image : {Image_Inf, Image_Err, Image_War, Image_Conf})
        image->hide();
    // Icon codes: 0 warning, 1 error, 2 information, 3 question; any other value shows no icon.
    switch (icon) {
    case 0: Image_War->show(); break;
    case 1: Image_Err->show(); break;
    case 2: Image_Inf->show(); break;
    case 3: Image_Conf->show(); break;
    default: break;
    }
    BT_Oui->setVisible(buttons & MB_Yes);
    BT_Non->setVisible(buttons & MB_No);
    BT_OK->setVisible(buttons & MB_OK);
    BT_Annuler->setVisible(buttons & MB_Cancel);
    LayOut();
}

QPushButton* TFMyMsg::EscapeButton() const
{
    // isHidden is tested rather than isVisible because before the dialog is shown, isVisible is
    // false for every child.
    if (!BT_Annuler->isHidden())
        return BT_Annuler;
    if (!BT_Non->isHidden())
        return BT_Non;
    return nullptr;
}

QPushButton* TFMyMsg::DefaultButton() const
{
    // Only 0, 1 and 3 choose Yes, No and Cancel; every other code, including the initial 2, gives
    // OK.
    switch (defaultButton_) {
    case 0: return BT_Oui;
    case 1: return BT_Non;
    case 3: return BT_Annuler;
    default: return BT_OK;
    }
}

void TFMyMsg::LayOut()
{
    const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const QSize textSize = WrappedTextSize(Texte->text(), Texte->font(), MessageBoxTextWidth(dpi));
    // The button set is rebuilt from the buttons' hidden state rather than kept from Setup.
    int buttons = 0;
    if (!BT_OK->isHidden())
        buttons |= MB_OK;
    if (!BT_Oui->isHidden())
        buttons |= MB_Yes;
    if (!BT_Non->isHidden())
        buttons |= MB_No;
    if (!BT_Annuler->isHidden())
        buttons |= MB_Cancel;
    QSize screenSize(1024, 768);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        screenSize = s->geometry().size();
    // The frame is zero until the window is visible, which is why showEvent lays the box out
    // again.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    const MessageBoxGeometry g = ComputeMessageBoxGeometry(textSize, buttons, dpi, frame, screenSize, centred_);

    Texte->setGeometry(g.label);
    for (QLabel* image : {Image_Inf, Image_Err, Image_War, Image_Conf}) {
        image->setFixedSize(g.icon.size());
        image->setGeometry(g.icon);
    }
    // The index in this array matches g.buttons; a hidden button leaves its slot unused.
    QPushButton* order[4] = {BT_OK, BT_Oui, BT_Non, BT_Annuler};
    for (int i = 0; i < 4; ++i)
        if (!order[i]->isHidden())
            order[i]->setGeometry(g.buttons[size_t(i)]);
    setFixedSize(g.client);
    move(g.position);

    // All defaults are cleared first, so only one remains when the default code changes between
    // showings.
    for (QPushButton* b : order)
        b->setDefault(false);
    // When the default button is hidden, no button is default or focused. For example, code 0
    // (Yes) with MB_OK alone.
    if (QPushButton* def = DefaultButton(); def && !def->isHidden()) {
        def->setDefault(true);
        def->setFocus(Qt::OtherFocusReason);
    }
}

void TFMyMsg::showEvent(QShowEvent* event)
{
    // Layout runs before the base showEvent, so the window appears at its final size and position.
    LayOut();
    QDialog::showEvent(event);
    // Focus is set again after the base call, because showing the window can move the focus.
    if (QPushButton* def = DefaultButton(); def && !def->isHidden())
        def->setFocus(Qt::OtherFocusReason);
}

void TFMyMsg::reject()
{
    // Answers 2 (Cancel) even when no Cancel button is shown.
    done(2);
}

void TFMyMsg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc answers Cancel, or No in a box without Cancel; in a box with OK alone it does nothing.
        if (QPushButton* esc = EscapeButton())
            esc->click();
        event->accept();
        return;
    }
    // A button's underlined letter presses it, with or without Alt (as the system's own
    // message boxes do); Shift gives the same letter.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Only letter keys are checked; since Shift was masked out, Shift+O matches a mnemonic O.
    if ((mods == Qt::NoModifier || mods == Qt::AltModifier) && event->key() >= Qt::Key_A
        && event->key() <= Qt::Key_Z) {
        for (QPushButton* b : {BT_OK, BT_Oui, BT_Non, BT_Annuler}) {
            if (b->isHidden() || !b->isEnabled())
                continue;
            const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
            // The first matching button in the order OK, Yes, No, Cancel wins when two captions
            // share a letter.
            if (!mnemonic.isEmpty() && mnemonic[0].key() == Qt::Key(event->key())) {
                b->click();
                event->accept();
                return;
            }
        }
    }
    // Other keys, such as Enter, go to QDialog, which presses the default button.
    QDialog::keyPressEvent(event);
}
