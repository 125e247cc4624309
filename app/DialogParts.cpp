/*
 * Builds the standard parts of dialogs: OK, Cancel, Help and the arrow spin pair, plus the
 * language texts and keyboard shortcuts of their captions. TCheckedDialog closes on OK only when
 * its input validates and runs FormActivate each time it is shown.
 */
#include "app/DialogParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ToolbarImages.h"
#include "model/Services.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

// Turning off autoDefault stops a focused button from taking Enter in a QDialog, so Enter goes to
// the default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void AddOkCancel(QDialog* dialog, QHBoxLayout* row, QPushButton*& ok, QPushButton*& cancel, bool okAutoDefault)
{
    // OK is the dialog's default button and accepts the dialog. Its autoDefault is switched off
    // only when the caller asks for that.
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("BT_OK"));
    if (!okAutoDefault)
        ok->setAutoDefault(false);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(ok);
    cancel = MakeButton(dialog, "BT_Annuler", QStringLiteral("Cancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
}

void AddOkCancelRow(QDialog* dialog, QVBoxLayout* main, QPushButton*& ok, QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    main->addLayout(buttons);
    // The stretch comes before the buttons, which pushes OK and Cancel to the right edge.
    buttons->addStretch(1);
    AddOkCancel(dialog, buttons, ok, cancel);
}

void AddHelpOkCancelRow(QDialog* dialog, QVBoxLayout* main, int helpContext, QToolButton*& help, QPushButton*& ok,
                        QPushButton*& cancel)
{
    auto* buttons = new QHBoxLayout;
    // Help sits at the left, and the stretch separates it from OK and Cancel on the right.
    help = MakeHelpButton(dialog, helpContext);
    buttons->addWidget(help);
    buttons->addStretch(1);
    AddOkCancel(dialog, buttons, ok, cancel);
    main->addLayout(buttons);
}

void AddExportButtons(QDialog* dialog, QWidget* parent, QHBoxLayout* row, QToolButton*& help, QPushButton*& ok,
                      QPushButton*& cancel)
{
    // Help is created with context 0 and hidden, but it still takes its place in the row.
    help = MakeHelpButton(parent, 0);
    help->hide();
    row->addWidget(help);
    row->addStretch(1);
    // Only Cancel is connected here, and what OK does when clicked is left to the caller.
    ok = MakeButton(parent, "BT_OK", QStringLiteral("&Export!"));
    ok->setDefault(true);
    cancel = MakeButton(parent, "BT_Annuler", QStringLiteral("&Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void ApplyExportDialogTexts(QDialog* dialog, const QString& section, QPushButton* ok, QPushButton* cancel,
                            QToolButton* help)
{
    const LanguageSection common(QStringLiteral("DLG_000"));
    const LanguageSection own(section);
    // An empty translation leaves the caption that was already set.
    const auto put = [](const QString& text, auto apply) {
        if (!text.isEmpty())
            apply(text);
    };
    put(common.text(2), [cancel](const QString& t) { cancel->setText(t); });
    put(common.text(5), [help](const QString& t) { help->setToolTip(t); });
    put(own.text(1), [dialog](const QString& t) { dialog->setWindowTitle(t); });
    put(own.text(2), [ok](const QString& t) { ok->setText(t); });
    // One shared used string goes through both calls, OK first and then Cancel.
    QString used;
    ok->setText(AddAutoShortcut(ok->text(), used));
    cancel->setText(AddAutoShortcut(cancel->text(), used));
}

bool ApplyDialogButtonTexts(QPushButton* ok, QPushButton* cancel, QToolButton* help)
{
    const LanguageSection dlg(QStringLiteral("DLG_000"));
    // Without the DLG_000 section, no caption changes and the caller is told by false.
    if (!dlg.found())
        return false;
    ok->setText(dlg.text(1));
    cancel->setText(dlg.text(2));
    if (help)
        help->setToolTip(dlg.text(5));
    return true;
}

void ApplyOneFieldDialogTexts(QDialog* dialog, const QString& section, QLabel* label, QPushButton* ok,
                              QPushButton* cancel, QToolButton* help)
{
    // The dialog's own section is read only when the common section exists, but shortcuts are
    // still added to whatever captions remain.
    if (ApplyDialogButtonTexts(ok, cancel, help)) {
        const LanguageSection own(section);
        if (own.found()) {
            dialog->setWindowTitle(own.text(1));
            label->setText(own.text(2));
        }
    }
    QString used;
    // Shortcuts are added in the order OK, Cancel, label, all with the same used string.
    for (QPushButton* b : {ok, cancel})
        b->setText(AddAutoShortcut(b->text(), used));
    label->setText(AddAutoShortcut(label->text(), used));
}

QToolButton* MakeHelpButton(QWidget* parent, int helpContext)
{
    auto* help = new QToolButton(parent);
    help->setObjectName(QStringLiteral("BT_Aide"));
    help->setIcon(ToolbarImage(4, ImgHelp));
    help->setToolTip(QStringLiteral("Help"));
    // With no focus, a click on Help leaves keyboard focus on the field that had it.
    help->setFocusPolicy(Qt::NoFocus);
    // The help context is captured by value, so each button opens the topic it was created with.
    QObject::connect(help, &QToolButton::clicked, parent, [helpContext] { MainWindow().ShowHelpTopic(helpContext); });
    return help;
}

QVBoxLayout* MakeSpinButtons(QWidget* parent, QToolButton*& up, QToolButton*& down, const QString& upName,
                             const QString& downName)
{
    auto* spin = new QVBoxLayout;
    spin->setSpacing(0);
    up = new QToolButton(parent);
    up->setObjectName(upName);
    up->setArrowType(Qt::UpArrow);
    // Each arrow is 16×11, and with zero spacing the pair stacks to 22 pixels high.
    up->setFixedSize(16, 11);
    up->setFocusPolicy(Qt::NoFocus);
    down = new QToolButton(parent);
    down->setObjectName(downName);
    down->setArrowType(Qt::DownArrow);
    down->setFixedSize(16, 11);
    down->setFocusPolicy(Qt::NoFocus);
    spin->addWidget(up);
    spin->addWidget(down);
    return spin;
}

void AddSpinButtons(QWidget* parent, QHBoxLayout* row, QToolButton*& up, QToolButton*& down, const char* upName,
                    const char* downName)
{
    row->addLayout(MakeSpinButtons(parent, up, down, QString::fromLatin1(upName), QString::fromLatin1(downName)));
}


void RefuseEntry(QWidget* field, QLineEdit* text)
{
    // After the error, focus returns to the refused field, and when a line edit is given its whole
    // text is selected for retyping.
    ShowInvalidEntryError();
    field->setFocus();
    if (text)
        text->selectAll();
}

void TCheckedDialog::accept()
{
    // When validation fails, the dialog stays open.
    if (ValidateInput())
        QDialog::accept();
}

void TCheckedDialog::showEvent(QShowEvent* event)
{
    // FormActivate runs after the base show handling, and again each time the dialog is shown.
    QDialog::showEvent(event);
    FormActivate();
}
