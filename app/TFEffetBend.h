#pragma once
// The bend editor TFEffetBend ("Bend Type") and, shared with the tremolo-bar editor
// (TFEffetTremoloBar), the window of a curve editor: a column of type buttons, the amplitude
// list ValueList, the point grid PaintBox_Dessin edited with the mouse, Clear, Play and
// OK/Cancel. The curve itself lives in a BendCurveEditor; the window shows it and passes the
// clicks to it. The window never touches the song, except that Play reads the cursor.

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <vector>

#include "app/BendCurveEditor.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QFrame;
class cPartition;
class cEffet_Bend;
class TFEffetCurve;

// PaintBox_Dessin: shows the editor's grid and takes its mouse presses.
class TCurvePaintBox : public QWidget {
    Q_OBJECT
public:
    TCurvePaintBox(TFEffetCurve& owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TFEffetCurve& owner_;
};

class TFEffetCurve : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 31;

    BendCurveEditor Editor;
    cPartition* Song = nullptr;     // the song whose cursor note Play sounds
    QString WarningText;            // the limited-port warning of Play

    std::vector<QToolButton*> TypeButtons;   // in type order
    QListWidget* ValueList = nullptr;
    QFrame* Panel_Dessin = nullptr;
    TCurvePaintBox* PaintBox_Dessin = nullptr;
    QLabel* LibNoteDuration = nullptr;
    QLabel* Label_Type = nullptr;
    QLabel* Label_Click = nullptr;
    QPushButton* BT_clear = nullptr;
    QPushButton* BT_Play = nullptr;
    QPushButton* BT_OK = nullptr;
    QPushButton* BT_Annuler = nullptr;
    QToolButton* BT_Aide = nullptr;

    // Appends a blank and the length in quarter notes ("%.3f" of ticks / 480) to the caption
    // of LibNoteDuration.
    void ShowSoundingLength(double ticks);
    // Presets from a stored curve, or without one (nullptr).
    void Preset(const cEffet_Bend* curve);
    // The grid as the image the paint box shows.
    QImage GridImage() const;
    // The type button of a type, nullptr when the editor has none.
    QToolButton* TypeButton(int type) const;

    // Handlers.
    void FormActivate();
    void Model_BendClick(int type);     // a type button (0: the list)
    void ValueListClick(int index);
    void BT_clearClick();
    void BT_PlayClick();
    void PaintBoxMouseDown(int x, int y, BendCurveEditor::Button button);

protected:
    TFEffetCurve(BendCurveEditor::Kind kind, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // The captions of the form and the shared sections.
    void ApplyCurveLanguage();
    // Shows the editor's state: pressed button, list selection, grid.
    void SyncControls();

private:
    bool activated_ = false;
};

class TFEffetBend : public TFEffetCurve {
    Q_OBJECT
public:
    explicit TFEffetBend(QWidget* parent = nullptr);
    QToolButton* Model_Bend = nullptr;
    QToolButton* Model_BendRelease = nullptr;
    QToolButton* Model_BendReleaseBend = nullptr;
    QToolButton* Model_PreBend = nullptr;
    QToolButton* Model_PreBendRelease = nullptr;

    void ApplyLanguage();
};
