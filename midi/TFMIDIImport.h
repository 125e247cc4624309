#pragma once
// The MIDI import window TFMIDIImport: a tool window that stays on top of the main window while
// the user keeps editing. It lists the tracks (format 1) or note channels (format 0) of a MIDI
// file as a check list, plays the checked ones, and imports them either step by step into the
// current song (title and time signatures, a new track, the checked entries into the current
// track) or all at once into a new song (the quick import). The work is done by cMidiImport
// and the preview functions; the window keeps its controls and the entries in step. The windows
// its commands open (the file chooser, the track dialogs, message boxes) come above it, with the
// focus.

#include <QWidget>
#include <functional>
#include <memory>

#include "midi/import/MidiImport.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class cMidi;

class TFMIDIImport : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 33;

    explicit TFMIDIImport(QWidget* parent = nullptr);
    ~TFMIDIImport() override;

    // Chooses a MIDI file (the main window's OpenDialog_MIDI); empty when cancelled. Without
    // one, a file dialog of the window's own.
    std::function<QString()> ChooseFile;
    // The engine the preview plays through (MidiEngine when none is given).
    cMidi* Engine = nullptr;

    cMidiImport Import;

    QLabel* Label_Pistes = nullptr;
    QListWidget* ListePistes = nullptr;
    QToolButton* BT_CheckAll = nullptr;
    QToolButton* BT_UnCkeckAll = nullptr;
    QToolButton* BT_Play = nullptr;
    QToolButton* BT_Stop = nullptr;
    QToolButton* BT_Ouvrir = nullptr;
    QGroupBox* Group_NotePositionRound = nullptr;
    QRadioButton* CQuantizeP2 = nullptr;
    QRadioButton* CQuantizeP4 = nullptr;
    QRadioButton* CQuantizeP8 = nullptr;
    QRadioButton* CQuantizeP16 = nullptr;
    QGroupBox* Group_NoteDurationRound = nullptr;
    QRadioButton* CQuantizeD2 = nullptr;
    QRadioButton* CQuantizeD4 = nullptr;
    QRadioButton* CQuantizeD8 = nullptr;
    QRadioButton* CQuantizeD16 = nullptr;
    QCheckBox* CB_OptionsTranspose = nullptr;
    QLabel* RzLabel_QuickImp = nullptr;
    QLabel* RzLabel_QuickImpDetail = nullptr;
    QCheckBox* CB_TwoChannels = nullptr;
    QPushButton* VT_QuickImport = nullptr;
    QLabel* RzLabel_StepImp = nullptr;
    QLabel* RzLabel_StepImpDetail = nullptr;
    QPushButton* BT_TimeSignatureMap = nullptr;
    QLabel* RzLabel_Step1 = nullptr;
    QPushButton* BT_AddTrack = nullptr;
    QLabel* RzLabel_Step2 = nullptr;
    QPushButton* BT_Import = nullptr;
    QLabel* RzLabel_Step3 = nullptr;
    QPushButton* BT_Close = nullptr;
    QToolButton* BT_Reduce = nullptr;
    QWidget* Panel_Hide = nullptr;
    QToolButton* BT_Expand = nullptr;
    QToolButton* BT_Aide = nullptr;

    // Reads the file's list; true when it could be listed (the caption then names the file).
    bool OpenFile(const QString& path);
    // The list shown again from the entries.
    void ShowEntries();

    void ApplyLanguage();

    void BT_CheckAllClick();
    void BT_UnCkeckAllClick();
    void BT_OuvrirClick();
    void BT_TimeSignatureMapClick();
    void BT_AddTrackClick();
    void BT_ImportClick();
    void VT_QuickImportClick();
    void BT_PlayClick();
    void BT_StopClick();
    void BT_ReduceClick();
    void BT_ExpandClick();

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The checks and the options of the window into Import.
    void TakeChoices();
    cMidi* PreviewEngine() const;
    QString captionText_;
};
