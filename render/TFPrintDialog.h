#pragma once
// The print dialog (TFImprimer): shows the printer in use, opens the printer set-up and lets
// the user choose all pages or a page range. It only collects the choice; its callers (the
// print command and the print preview's print button) read it after OK.

#include "render/PrintDialog.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFImprimer : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 41;

    explicit TFImprimer(QWidget* parent = nullptr);

    QLabel* LabelImp = nullptr;        // the printer's name, set by the caller
    QLabel* LabelPrinter = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QPushButton* BT_Configurer = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RB_Tout = nullptr;
    QRadioButton* RB_Pages = nullptr;
    QLineEdit* ED_PageDeb = nullptr;
    QLabel* Label_A = nullptr;
    QLineEdit* ED_PageFin = nullptr;

    // Captions from the language file ("DLG_000", then "DLG_PRT_000").
    void ApplyLanguage();
    // Checks the page fields: a wrong one shows the invalid-entry message, takes the focus and
    // keeps the dialog open (false).
    bool ValidateInput();
    // The range the caller prints (after OK).
    PrintPageRange PageRange() const;

    void accept() override;

public slots:
    void BT_ConfigurerClick();
    void ED_PageDebChange();
};

// Shows the print dialog with the name of the printer in use; on OK stores the chosen range and
// returns true. Tests install a handler that plays the dialog instead of showing it modally;
// it returns the dialog's result (QDialog::Accepted on OK).
bool RunPrintDialog(QWidget* parent, PrintPageRange& range);
using PrintDialogHandler = std::function<int(TFImprimer&)>;
PrintDialogHandler SetPrintDialogHandler(PrintDialogHandler handler);
