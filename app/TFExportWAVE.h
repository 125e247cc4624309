#pragma once
// The WAVE export dialog of the older build (TFExportWAVE, "WAVE Export"): the sound quality
// in a list of twelve rates, sizes and channel counts, and the Export and Cancel buttons.
// Export runs the save dialog through its host; the dialog closes only when a file was chosen
// (and, for an existing file, replacing it agreed to). The chosen quality is stored in the
// settings also when the save dialog is cancelled (WaveExport::ChooseWaveFile).

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class WaveExportHost;
class cPartition;

class TFExportWAVE : public QDialog {
    Q_OBJECT

public:
    // host runs the save dialog; song gives the proposed file name (may be null).
    TFExportWAVE(WaveExportHost& host, const cPartition* song, QWidget* parent = nullptr);

    void ApplyLanguage();

    // The list's entry (0 .. 11) and the file chosen by the last Export.
    int Quality() const;
    void SetQuality(int index);
    QString FileName() const { return fileName_; }

    QLabel* Label_Quality = nullptr;
    QComboBox* Ed_WAVEExportQuality = nullptr;
    QToolButton* BT_Aide = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;

private:
    void BT_OKClick();

    WaveExportHost& host_;
    const cPartition* song_;
    QString fileName_;
};

// Shows the dialog modally with the list preset from the setting "WAVEExportQuality": true
// when it closed with Export, with the file and the quality chosen.
bool RunExportWaveDialog(QWidget* parent, WaveExportHost& host, const cPartition* song, QString& file, int& quality);
