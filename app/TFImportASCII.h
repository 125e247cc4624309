#pragma once
// The text-tablature import dialog TFImportASCII: a text area MemoASCII (typed, pasted or
// loaded from a file with BT_Ouvrir), the rhythm list TypeImport and the dashes per quarter note
// NbTirets (used by the variable rhythm only), and the Import (BT_Importer, the default button)
// and Cancel buttons. The import button refuses a staff whose line count differs from the
// track's string count: the message is shown and the dialog stays open with its text. The
// dialog changes no song: cPartition::OpenAsciiImport imports what it returns.

#include <QDialog>
#include <QStringList>
#include <functional>

#include "model/AsciiTabImport.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TFImportASCII : public QDialog {
    Q_OBJECT
public:
    // stringCount: the string count of the track the text goes into.
    explicit TFImportASCII(int stringCount, QWidget* parent = nullptr);

    QPlainTextEdit* MemoASCII = nullptr;
    QComboBox* TypeImport = nullptr;
    QComboBox* NbTirets = nullptr;
    QLabel* Lab_Sign = nullptr;
    QComboBox* SignImpNum = nullptr;
    QComboBox* SignImpDen = nullptr;
    QToolButton* BT_Ouvrir = nullptr;
    QToolButton* BT_Imprimer = nullptr;
    QPushButton* BT_Importer = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;
    QLabel* Lab_ImporterEn = nullptr;
    QLabel* InfoImp = nullptr;

    QString OpenErrorText;
    QString StringCountErrorText;
    QString BaseCaption;

    // The text and the rhythm chosen.
    QStringList Lines() const;
    AsciiImportOptions Options() const;

    void ApplyLanguage();
    void FormActivate();
    void UpdateDashesControl();
    // Loads a text file into the text area; false (with the message) when it cannot be read.
    bool OpenTextFile(const QString& path);
    // Import: every staff must have the track's string count.
    bool ValidateInput();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int stringCount_;
    QString openedFile_;
    bool activated_ = false;

    void OpenClicked();
    void PrintClicked();
};

// The open dialog of text tablatures (OpenDialog_ASCII): the file chosen, empty when cancelled.
// Tests install a handler that stands for it; returns the handler it replaces.
using AsciiOpenDialogHandler = std::function<QString(QWidget* parent)>;
AsciiOpenDialogHandler SetAsciiOpenDialogHandler(AsciiOpenDialogHandler handler);
QString RunAsciiOpenDialog(QWidget* parent);

// Plays an import dialog in place of its modal run (tests) and returns its result.
using ImportAsciiDialogHandler = std::function<int(TFImportASCII&)>;
ImportAsciiDialogHandler SetImportAsciiDialogHandler(ImportAsciiDialogHandler handler);

// The dialog run for the import command: true when it closed with Import, with its text and
// rhythm.
bool RunImportAsciiDialog(QWidget* parent, int stringCount, QStringList& lines, AsciiImportOptions& options);
