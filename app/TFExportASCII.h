#pragma once
// The text-tablature export dialog TFExportASCII: the text of one track in the text area
// MemoASCII (editable before saving or printing), built at NbCol columns (the settings'
// NbColASCII; the steps CVBUp / CVBD and BT_Repaginer apply a new count), saved as a ".tab"
// file with BT_Enregistrer or printed with BT_Imprimer. The export button closes the dialog
// only after the file was written. The song is never changed.

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TSpinField;
class cPartition;

// The rules of the column-count field (40 .. 999 columns).
namespace AsciiColumnField {
// A click on a step button (step +1 or -1): one column more below 999, one less above 40;
// an empty field stays empty.
QString Click(const QString& text, int step);
// A repeat of a held button: the value plus the step, kept within 40 .. 999.
QString Repeat(const QString& text, int step);
// The count the refresh button applies: 80 for an empty field, at least 40.
int Applied(const QString& text);
}

class TFExportASCII : public QDialog {
    Q_OBJECT
public:
    TFExportASCII(const cPartition& song, int trackNo, int stringCount, QWidget* parent = nullptr);

    QPlainTextEdit* MemoASCII = nullptr;
    QLineEdit* NbCol = nullptr;
    QToolButton* CVBUp = nullptr;
    QToolButton* CVBD = nullptr;
    QLabel* Lab_Colonne = nullptr;
    QToolButton* BT_Repaginer = nullptr;
    QCheckBox* Rythme = nullptr;
    QToolButton* BT_Imprimer = nullptr;
    QPushButton* BT_Enregistrer = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QPushButton* Default = nullptr;
    QToolButton* BT_Aide = nullptr;
    TSpinField* Spin = nullptr;

    int StringCount = 0;

    // The text of the track at the settings' column count, into the text area.
    void BuildAsciiTab();
    // The text area's lines.
    QStringList Lines() const;
    // Writes the text area to a file; false (with the message) when it cannot be written.
    bool WriteAsciiTabFile(const QString& path);
    void ApplyLanguage();
    void FormActivate();
    // The refresh button: the column count applied and stored, the text built again.
    void Repaginate();
    // The export button: the save dialog, the question before replacing a file, the file
    // written; the dialog closes only after a successful write.
    void SaveClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    const cPartition& song_;
    int trackNo_;
};

// The save dialog of text tablatures (SaveDialog_ASCII) in a folder with a file name preset:
// the path chosen, empty when cancelled. Tests install a handler in its place.
using AsciiSaveDialogHandler = std::function<QString(QWidget* parent, const QString& folder, const QString& name)>;
AsciiSaveDialogHandler SetAsciiSaveDialogHandler(AsciiSaveDialogHandler handler);

// Plays an export dialog in place of its modal run (tests) and returns its result.
using ExportAsciiDialogHandler = std::function<int(TFExportASCII&)>;
ExportAsciiDialogHandler SetExportAsciiDialogHandler(ExportAsciiDialogHandler handler);

// The dialog run for the export command: true when it closed with its export button.
bool RunExportAsciiDialog(QWidget* parent, const cPartition& song, int trackNo, int stringCount);
