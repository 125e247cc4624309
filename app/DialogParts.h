#pragma once
// Pieces of window set-up that several dialogs share: their bottom buttons, the check of
// their fields on OK, and the refusal of a field that does not pass.

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QString;
class QToolButton;
class QVBoxLayout;
class QWidget;

// A push button with the given object name and caption that never becomes the default
// button when it takes the focus.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);

// Adds OK ("BT_OK", the default button, accepts the dialog) and Cancel ("BT_Annuler", never
// auto-default, rejects it) at the end of row. okAutoDefault false keeps OK from being an
// auto-default button as well.
void AddOkCancel(QDialog* dialog, QHBoxLayout* row, QPushButton*& ok, QPushButton*& cancel,
                 bool okAutoDefault = true);

// A new row at the bottom of main: a stretch, then OK and Cancel as AddOkCancel makes them.
void AddOkCancelRow(QDialog* dialog, QVBoxLayout* main, QPushButton*& ok, QPushButton*& cancel);

// A new row at the bottom of main: the help button (MakeHelpButton) at the left, a stretch,
// then OK and Cancel as AddOkCancel makes them.
void AddHelpOkCancelRow(QDialog* dialog, QVBoxLayout* main, int helpContext, QToolButton*& help, QPushButton*& ok,
                        QPushButton*& cancel);

// The buttons of an export dialog at the end of row: the help button hidden at the left, a
// stretch, "&Export!" ("BT_OK", the default button) and "&Cancel" ("BT_Annuler", rejects the
// dialog). What Export does is the dialog's own.
void AddExportButtons(QDialog* dialog, QWidget* parent, QHBoxLayout* row, QToolButton*& help, QPushButton*& ok,
                      QPushButton*& cancel);

// The language texts of an export dialog made by AddExportButtons: Cancel and the help tip from
// the common section, the caption (line 1) and Export (line 2) from section, then the shortcut
// letters of Export and Cancel. A text the file lacks stays as it was.
void ApplyExportDialogTexts(QDialog* dialog, const QString& section, QPushButton* ok, QPushButton* cancel,
                            QToolButton* help);

// The common texts of OK, Cancel and (when given) the help button's tip, from the language
// file; true when the file has them.
bool ApplyDialogButtonTexts(QPushButton* ok, QPushButton* cancel, QToolButton* help = nullptr);

// The language texts of a dialog made of one label over its field, help, OK and Cancel: the
// common button texts, then from section the caption (line 1) and the label (line 2); then
// the shortcut letters of OK, Cancel and the label.
void ApplyOneFieldDialogTexts(QDialog* dialog, const QString& section, QLabel* label, QPushButton* ok,
                              QPushButton* cancel, QToolButton* help);

// The help button ("BT_Aide"): the help picture, never takes the focus, opens the help topic
// helpContext.
QToolButton* MakeHelpButton(QWidget* parent, int helpContext);

// The two small spin buttons of a number field (up and down arrows, no focus), stacked at the
// end of row.
void AddSpinButtons(QWidget* parent, QHBoxLayout* row, QToolButton*& up, QToolButton*& down, const char* upName,
                    const char* downName);
// The same pair in a column of their own, for a caller that places it itself (a grid cell).
QVBoxLayout* MakeSpinButtons(QWidget* parent, QToolButton*& up, QToolButton*& down, const QString& upName,
                             const QString& downName);

// The invalid-entry message, then field focused (and text's content selected when given),
// so that the user can type the value again.
void RefuseEntry(QWidget* field, QLineEdit* text = nullptr);

// A dialog whose OK first checks its fields and stays open when they do not pass; each
// showing starts it again from its first field.
class TCheckedDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    // True when every field holds a value the dialog can take; otherwise it says why.
    virtual bool ValidateInput() = 0;
    void accept() override;

protected:
    // Sets the dialog up for a new showing (focus on its first field).
    virtual void FormActivate() = 0;
    void showEvent(QShowEvent* event) override;
};
