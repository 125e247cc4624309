#pragma once
// One line of the mixer: the cells of one track (number, view box, solo and mute boxes, name,
// port, main channel, effects channel, instrument and six sliders) side by side in a 20-pixel
// row. It shows the values it is given, lets the user change them with the mouse and reports
// every user action as one OnActionIntercepted (row, column, kind, value).

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "midi/LB_Common.h"

class QMenu;
class QTimer;
class TLB_Jauge;
class TLB_MixCheckBox;
class TMixLabel;

// Where the cells of a row go for a set of visible columns: cells by column (mSolo and mMute
// each their own; mSoloMute unused), the separators' x, and the width reached.
struct MixCellPlace {
    bool Shown = false;
    int X = 0;
    int Y = 0;
    int Width = 0;
};
struct MixRowLayout {
    std::array<MixCellPlace, MixColumnCount> Cells{};
    std::vector<int> Separators;
    int RowWidth = 0;
};
MixRowLayout ArrangeMixCells(TVisibleMix visible, TExtendedViewJauges extended, int nameWidth);

// The instrument cell's text. list: the port's instrument list ("n - name" lines), nullptr when
// the port has none.
QString MixInstrumentText(int number, bool wide, bool percussion, const QStringList* list);

class TLB_Mix1Piste : public QWidget {
public:
    static constexpr int RowHeight = 20;

    explicit TLB_Mix1Piste(QWidget* parent = nullptr);
    ~TLB_Mix1Piste() override;

    using ActionHandler = std::function<void(TLB_Mix1Piste*, TMixList, TMixActionQuoi, int)>;
    ActionHandler OnActionIntercepted;

    TVisibleMix VisibleMix() const { return visible_; }
    void SetVisibleMix(TVisibleMix visible);
    TExtendedViewJauges ExtendedViewJauges() const { return extended_; }
    void SetExtendedViewJauges(TExtendedViewJauges extended);
    bool Selected() const { return selected_; }
    void SetSelected(bool selected);
    int LargeurNomPiste() const { return nameWidth_; }
    void SetLargeurNomPiste(int width);

    const TLB_MixTable_Values_UnePiste& Values() const { return values_; }
    void SetValue_NumPiste(int n);
    void SetValue_View(bool on);
    void SetValue_Solo(bool on);
    void SetValue_Mute(bool on);
    void SetValue_NomPiste(const QString& name);
    void SetValue_Port(int port);
    void SetValue_Channel(int channel);
    void SetValue_ChannelE(int channel);
    void SetValue_Instrument(int program);
    // mVolume .. mTremolo.
    void SetValue_Slider(TMixList column, int position);
    // Shows one field of a record (0: all, Batterie included; mSoloMute shows nothing).
    void SetAllValues(const TLB_MixTable_Values_UnePiste& values, int field);

    void SetInstrumentList(int port, const QStringList* list);
    void SetPopups(QMenu* port, QMenu* channel, QMenu* channelE);
    // Enables or disables the port and channel cells.
    void SetCanChangePort(bool allowed);

    int RowWidth() const { return layout_.RowWidth; }
    const MixRowLayout& Layout() const { return layout_; }
    TMixLabel* Label(TMixList column) const;
    TLB_MixCheckBox* Box(TMixList column) const;
    TLB_Jauge* Slider(TMixList column) const;
    // The child widget of a column (nullptr for mMixLine and mSoloMute).
    QWidget* Cell(TMixList column) const;

    // Mouse of the row itself (column mMixLine) and of every label.
    void CellMouseDown(TMixList column, Qt::MouseButton button, QPoint pos, QPoint globalPos);
    void CellMouseMove(TMixList column, QPoint pos);
    void CellMouseUp(TMixList column);
    void NameDblClick();
    // The handler of the instrument stepping timer.
    void InstrumentStep();
    const MixRepeat& InstrumentRepeat() const { return repeat_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ArrangeCells();
    void ShowInstrument();
    void DoAction(TMixList qui, TMixActionQuoi quoi, int valeur);
    void SliderChange(TLB_Jauge* slider);
    void CheckBoxChange(TLB_MixCheckBox* box);

    TVisibleMix visible_;
    TExtendedViewJauges extended_ = AllJauges;
    bool selected_ = false;
    int nameWidth_ = 50;
    TLB_MixTable_Values_UnePiste values_;
    std::array<const QStringList*, 5> lists_{};   // [1..4]
    MixRowLayout layout_;
    std::array<QWidget*, MixColumnCount> cells_{};
    QMenu* popupPort_ = nullptr;
    QMenu* popupChannel_ = nullptr;
    QMenu* popupChannelE_ = nullptr;
    bool canChangePort_ = true;
    MixRepeat repeat_;
    std::unique_ptr<QTimer> timer_;
};
