#pragma once
// The scales tool TFScales: the twelve tonics and the scales of the scales file, the chosen
// scale drawn as a diagram with its degree buttons, pushed to the fretboard and keyboard views
// and listened to, and the scale finder over a range of bars of the cursor track.

#include <QDialog>
#include <vector>

#include "tools/ScaleTable.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;
class TFFretBoard;
class TFKeyBoard;
class cPartition;

class TFScales : public QDialog {
    Q_OBJECT

public:
    TFScales(TFFretBoard* fretBoard, TFKeyBoard* keyBoard, QWidget* parent = nullptr);

    ScaleTable Table;

    void LoadScales();
    void LoadScalesFrom(const QString& path);
    void RelabelTonics();
    void ShowSelectedScale(bool play);
    void ShowScaleOnViews();
    void PlayScale(int degree);
    bool FlatsForSong() const;

    // Selection (0-based rows; -1 none).
    void SelectTonic(int tonic);
    void SelectScale(int row);
    int SelectedTonic() const;
    int SelectedScale() const;

    // The finder.
    void SetFinderShown(bool shown);       // BT_ScaleFinderClick with the button down or up
    void Analyse();                        // BT_AnalyseClick
    const std::vector<TScaleFinder>& Results() const { return results_; }
    void ChooseResult(int row);            // List_ScaleFinderClick
    QStringList ResultTexts() const;
    QString DegreeCaption(int k) const;    // caption of Dg01 .. Dg12
    bool DegreeVisible(int k) const;
    QImage DiagramImage() const { return diagram_; }
    void SetFinderRange(const QString& from, const QString& to);

    // The notes the last listen sent (what PlayScale asked the engine to play).
    const std::vector<TListenEvent>& LastListen() const { return lastListen_; }

    // Closing (Esc, the close button, the title bar): the listen state goes to the settings
    // and the finder folds away.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyLanguage();
    void FormClose();
    cPartition* Song() const;

    TFFretBoard* fretBoard_;
    TFKeyBoard* keyBoard_;
    QListWidget* listTonique_ = nullptr;
    QListWidget* listGamme_ = nullptr;
    QToolButton* boutonSon_ = nullptr;
    QToolButton* degrees_[12] = {};
    QLabel* img_ = nullptr;
    QToolButton* btScaleFinder_ = nullptr;
    QWidget* finderPanel_ = nullptr;
    QLabel* labFrom_ = nullptr;
    QLabel* labTo_ = nullptr;
    QLineEdit* edFrom_ = nullptr;
    QLineEdit* edTo_ = nullptr;
    QPushButton* btAnalyse_ = nullptr;
    QListWidget* listFinder_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* btClose_ = nullptr;
    QImage diagram_;
    std::vector<TScaleFinder> results_;
    std::vector<TListenEvent> lastListen_;
};
