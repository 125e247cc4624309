#pragma once
// The bar-range frame with the seven string rows of the let-ring, palm-mute and dynamics
// assistants: per row a check box, a string number, a drawn string and a panel for the row's
// options, enabled only while the row is checked. The rows are aligned at the bottom: on a
// track of n strings row k stands for string k - (7 - n) and the rows above string 1 cannot be
// checked. Clicking a drawn string toggles its row.

#include <array>

#include "model/Assistants.h"
#include "tools/TBarRangeFrame.h"

class QCheckBox;
class QFrame;
class QHBoxLayout;
class cPartition;
class cPiste;
class LanguageSection;

class TStringAssistantFrame : public TBarRangeFrame {
    Q_OBJECT

public:
    static constexpr int Rows = 7;

    QLabel* Intro = nullptr;
    QLabel* Lab_Cordes = nullptr;
    QLabel* Lab_Option = nullptr;        // the caption above the options column
    std::array<QCheckBox*, Rows> CB{};   // CB1 .. CB7
    std::array<QLabel*, Rows> Lib{};     // Lib1 .. Lib7
    std::array<QWidget*, Rows> DesCorde{};
    std::array<QFrame*, Rows> Panel{};   // Panel1 .. Panel7

    // The song whose current track (the cursor's) the assistant changes; its string count
    // lays out the rows at the first activation.
    void SetSong(cPartition* song);
    cPartition* Song() const { return song_; }
    int StringCount() const { return stringCount_; }

    // A click on a row's check box (CB1Click): the row's options follow it.
    void CB1Click(int row);
    // A press on a row's drawn string (DesCorde1MouseDown): toggles an enabled row.
    void DesCorde1MouseDown(int row);
    bool AnyRowChecked() const;
    // The rows as the dialog shows them.
    virtual TAssistantRows ChosenRows() const = 0;

    // The error text when OK is pressed with no string chosen.
    QString NoStringMessage = QStringLiteral("Please select at least one string.");

    void FormActivate() override;

protected:
    TStringAssistantFrame(QWidget* parent, int helpContext);
    // Enables or disables a row's own option controls.
    virtual void EnableRowOptions(int row, bool enabled) = 0;
    // Extra work of a click on a row's check box.
    virtual void RowToggled(int /*row*/, bool /*checked*/) {}
    QHBoxLayout* PanelLayout(int row) const;
    // The texts of "DLG_000" and lines 1 to 6 of the dialog's own section: title, introduction,
    // bar range, "to", strings and the options caption; false when a section is missing.
    bool ApplyFrameTexts(const LanguageSection& own);
    // The range check, at least one string chosen, then the rows written into the notes of
    // the range of the current track.
    bool CheckOnOK() override;
    virtual void ApplyToTrack(cPiste& track, int first, int last, const TAssistantRows& rows) = 0;

    bool rowsLaidOut_ = false;

private:
    cPartition* song_ = nullptr;
    int stringCount_ = 6;
    void LayOutRows();
};
