#pragma once
// The tempo dialog TFTempo: the song tempo in one number field Ed_NbRenv (three digits at
// most, 1..400) with its spin buttons RenvUp and RenvDown. Its caption is the hint of the main
// window's tempo button, given by the caller when the dialog is made. It changes nothing
// itself: EditSongTempo opens it and applies the tempo after OK.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TSpinField;
class cPartition;

class TFTempo : public QDialog {
    Q_OBJECT
public:
    explicit TFTempo(const QString& caption, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLineEdit* Ed_NbRenv = nullptr;
    QToolButton* RenvUp = nullptr;
    QToolButton* RenvDown = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    TSpinField* Spin = nullptr;           // the field's keys and the repeat of held buttons

    void Preset(int songTempo);
    // The tempo entered (valid after OK).
    int Tempo() const;

    void ApplyLanguage();
    // OK: the field must hold a whole number 1..400; otherwise the invalid-entry error, the
    // field focused, and the dialog stays open.
    bool ValidateInput();
    void FormActivate();
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};

// Plays a tempo dialog in place of its modal run (tests) and returns its result; returns the
// handler it replaces. Without a handler the dialog runs modally.
using TempoDialogHandler = std::function<int(TFTempo&)>;
TempoDialogHandler SetTempoDialogHandler(TempoDialogHandler handler);

// Tempo_Tempo: the dialog preset with the song tempo; OK sets the song tempo, the playback
// tempo and the tempo action's caption and marks the song modified, under an undo step of its
// own when the tempo changed (TempoInput::ApplySongTempo). True after OK.
bool EditSongTempo(cPartition& song, const QString& caption, QWidget* parent);
