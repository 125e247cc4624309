#pragma once
// The add-track dialog: where the new track goes (before the first track, after the last,
// before or after the cursor's track) and whether it is an instrument or a percussion track.
// It has no check: the track command reads the two choices after OK.

#include <QDialog>
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QPushButton;
class QRadioButton;

// A titled group of radio buttons with one item checked, reached by its index.
class TRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const { return int(buttons_.size()); }
    QRadioButton* Item(int index) const;
    void SetItemText(int index, const QString& text);

private:
    std::vector<QRadioButton*> buttons_;
};

class TFPisteInserer : public QDialog {
    Q_OBJECT

public:
    explicit TFPisteInserer(QWidget* parent = nullptr);

    TRadioGroup* TypeI = nullptr;      // 0 instrument, 1 percussion
    TRadioGroup* Position = nullptr;   // 0 first, 1 last, 2 before, 3 after the cursor's track
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;

    // Captions from "DLG_000" and "DLG300_TRACK_INFO_000" (run when the dialog is created).
    void ApplyLanguage();
};
