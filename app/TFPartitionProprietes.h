#pragma once
// The song-information dialog: the song's texts, notice and triplet feel, the defaults given to
// new songs, and the five lyrics lines with their start bars and the track they go on. The
// lyrics are placed on the chosen track while the dialog is open, so the score shows them at
// once; the caller puts the stored lyrics back on Cancel.

#include <QDialog>
#include <array>

#include "app/SongInfoLyrics.h"
#include "model/BarTrackDialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class cPartition;

class TFPartitionProprietes : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpContext = 7;
    static constexpr int Lines = cInformations::LyricsLineCount;

    TFPartitionProprietes(cPartition& song, QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLineEdit* Title = nullptr;
    QLineEdit* SubTitle = nullptr;
    QLineEdit* Artist = nullptr;
    QLineEdit* Album = nullptr;
    QLineEdit* Author = nullptr;
    QLineEdit* Copyright = nullptr;
    QLineEdit* Tab = nullptr;
    QLineEdit* Instructions = nullptr;
    QPlainTextEdit* Notice = nullptr;
    QCheckBox* TripletFeel = nullptr;
    QLineEdit* Artist_Def = nullptr;
    QLineEdit* Album_Def = nullptr;
    QLineEdit* Author_Def = nullptr;
    QLineEdit* Copyright_Def = nullptr;
    QLineEdit* Tab_Def = nullptr;
    QLineEdit* Instructions_Def = nullptr;
    QPlainTextEdit* Notice_Def = nullptr;
    QCheckBox* TripletFeel_Def = nullptr;
    QLabel* Label_Defaut = nullptr;
    QComboBox* Ed_TrackNumber = nullptr;
    QLabel* Lab_ApplyOn = nullptr;
    QLabel* Lab_ClickOK = nullptr;
    QTabWidget* PageControl_Lyrics = nullptr;
    std::array<QComboBox*, Lines> Start{};
    std::array<QPlainTextEdit*, Lines> Lyrics{};
    std::array<QLabel*, Lines> Lab_StartFrom{};
    std::array<QLabel*, Lines> Lab_UseHelp{};
    std::array<QToolButton*, Lines> Edition_Couper{};
    std::array<QToolButton*, Lines> Edition_Copier{};
    std::array<QToolButton*, Lines> Edition_Coller{};
    QPushButton* BT_ApplyLyrics = nullptr;
    QCheckBox* CB_AutoApplyLyrics = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;

    TLyricsApplier Applier;

    void ApplyLanguage();
    void Preset(const TSongInfoValues& values);
    void Read(TSongInfoValues& values) const;

    // Handlers.
    void FormActivate();
    void ApplyLyrics();                    // BT_ApplyLyrics
    void LyricsChange(int line);           // a memo's text changed
    void LyricsKeyDown(int line, int virtualKey);
    void StartChange(int line);
    void Ed_TrackNumberChange();
    void TabSheet3Enter();
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    cPartition& song_;
    bool activated_ = false;
    bool presetting_ = false;
    int lastKey_ = 0;

    std::array<QString, Lines> LineTexts() const;
    std::array<int, Lines> StartIndexes() const;
    void MoveCursorToChosenTrack();
};
