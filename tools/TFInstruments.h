#pragma once
// The instrument picker: a tree of instrument names (families of the General MIDI list, or the
// 128 lines of the port's list, or 128 drum kits) from which the user picks a track's program.
// Every click on a program is heard at once; the caller restores the old program on Cancel.

#include <QDialog>

#include "midi/InstrumentTree.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class cPartition;
class cPiste;
struct InstrumentPickRequest;

class TFInstruments : public QDialog {
public:
    explicit TFInstruments(QWidget* parent = nullptr);

    // Runs the picker for a request of the mixer: fills the tree, selects the current program,
    // shows it modally and puts the answer in the request.
    static void Run(InstrumentPickRequest& request);

    void Fill(const InstrumentTree& tree);
    void SetTrack(cPartition* song, cPiste* track);
    int SelectedProgramNumber() const;
    bool OkFlag() const { return result() == QDialog::Accepted; }

    QTreeWidget* List2 = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;

    void List2Click();
    void List2DblClick();
    void BT_OKClick();

private:
    void ApplyLanguage();

    cPartition* song_ = nullptr;
    cPiste* track_ = nullptr;
    bool families_ = false;
};
