// One row of the mixer.

#include "midi/LB_Mix1Piste.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "midi/LB_Jauge.h"
#include "midi/LB_MixCheckBox.h"
#include "midi/LB_MixLabel.h"
#include "render/PainterCanvas.h"

namespace {

// Pixel widths used by ArrangeMixCells. Every separator is followed by a 2-pixel gap.
constexpr int kSeparatorWidth = 2;
constexpr int kSmallCell = 21;
constexpr int kNumberWidth = 29;
constexpr int kInstrumentWide = 140;
constexpr int kInstrumentNarrow = 27;

// Every column bit within MixColumnCount except mMixLine, mSolo and mMute.
constexpr TVisibleMix kDefaultVisible = ~(MixBit(mMixLine) | MixBit(mSolo) | MixBit(mMute)) & ((1u << MixColumnCount) - 1);

// Assumes the slider columns are contiguous from mVolume to mTremolo. Every mVolume..mTremolo loop
// in this file relies on the same order.
bool IsSlider(int column)
{
    return column >= mVolume && column <= mTremolo;
}

// The record's value a slider column (mVolume .. mTremolo) shows.
int& SliderValue(TLB_MixTable_Values_UnePiste& v, TMixList column)
{
    // Any column outside the slider range falls to Tremolo, so callers pass only slider columns.
    switch (column) {
    case mVolume: return v.Volume;
    case mPan: return v.Pan;
    case mChorus: return v.Chorus;
    case mReverb: return v.Reverb;
    case mPhaser: return v.Phaser;
    default: return v.Tremolo;
    }
}

} // namespace

// Cells go left to right from x = 1, each followed by a separator at its right edge and a 2-pixel
// gap. Example with number, view and name visible and nameWidth 50: the number sits at 1, its
// separator at 30 and the next x is 32. The view box sits at 35 and x becomes 47. The shared
// separator is at 50 and x is 52. The name sits at 52, its separator at 102 and RowWidth is 104.
MixRowLayout ArrangeMixCells(TVisibleMix visible, TExtendedViewJauges extended, int nameWidth)
{
    MixRowLayout l;
    int x = 1;
    auto place = [&l](TMixList c, int at, int y, int w) { l.Cells[c] = {true, at, y, w}; };
    if (InSet(visible, mNumPiste)) {
        place(mNumPiste, x, 1, kNumberWidth);
        x += kNumberWidth;
        l.Separators.push_back(x);
        x += kSeparatorWidth;
    }
    // The 12-pixel boxes get a 3-pixel gap before each and y = 4. The view box and the solo and
    // mute boxes share one separator.
    if (InSet(visible, mView)) {
        place(mView, x + 3, 4, 12);
        x += 3 + 12;
    }
    if (InSet(visible, mSoloMute)) {
        place(mSolo, x + 3, 4, 12);
        place(mMute, x + 15, 4, 12);
        x += 3 + 24;
    }
    if (InSet(visible, mView) || InSet(visible, mSoloMute)) {
        l.Separators.push_back(x + 3);
        x += 3 + kSeparatorWidth;
    }
    if (InSet(visible, mNomPiste)) {
        place(mNomPiste, x, 1, nameWidth);
        x += nameWidth;
        l.Separators.push_back(x);
        x += kSeparatorWidth;
    }
    // The instrument cell and the sliders take their wide or narrow width from their bit in
    // extended; the other columns are 21 wide.
    for (int c = mPort; c <= mTremolo; ++c) {
        if (!InSet(visible, c))
            continue;
        int w = kSmallCell;
        const bool wide = InSet(extended, JaugeOf(TMixList(c)));
        if (c == mInstrument)
            w = wide ? kInstrumentWide : kInstrumentNarrow;
        else if (IsSlider(c))
            w = wide ? TLB_Jauge::WideWidth : TLB_Jauge::NarrowWidth;
        place(TMixList(c), x, 1, w);
        x += w;
        l.Separators.push_back(x);
        x += kSeparatorWidth;
    }
    // CellMouseDown uses RowWidth to tell a click on the empty area right of the cells.
    l.RowWidth = x;
    return l;
}

// Narrow gives the bare number. Percussion gives " n - <drum kit> n". With a list, the line at
// index number is shown, since it already carries the number. An out-of-range number, such as 5
// with 3 lines (3 < 6), gets MissingName. No list gives NoList.
QString MixInstrumentText(int number, bool wide, bool percussion, const QStringList* list)
{
    const QString n = QString::number(number);
    if (!wide)
        return n;
    if (percussion)
        return QStringLiteral(" ") + n + QStringLiteral(" - ") + MixWords().DrumKit + QStringLiteral(" ") + n;
    if (list) {
        if (number < 0 || list->size() < number + 1)
            return QStringLiteral(" ") + n + QStringLiteral(" - ") + MixWords().MissingName;
        return QStringLiteral(" ") + list->at(number);
    }
    return QStringLiteral(" ") + n + QStringLiteral(" - ") + MixWords().NoList;
}

// Every column except mMixLine and mSoloMute gets a child widget in cells_. Labels pass their
// mouse events to the Cell* methods tagged with their column. ArrangeCells runs last because it
// needs every cell to exist.
TLB_Mix1Piste::TLB_Mix1Piste(QWidget* parent)
    : QWidget(parent)
    , visible_(kDefaultVisible)
{
    resize(500, RowHeight);
    setFocusPolicy(Qt::NoFocus);
    auto label = [this](TMixList column, bool bold, Qt::Alignment align) {
        auto* l = new TMixLabel(this, bold, align | Qt::AlignVCenter);
        l->OnMouseDown = [this, column](Qt::MouseButton b, QPoint pos, QPoint global) {
            CellMouseDown(column, b, pos, global);
        };
        l->OnMouseMove = [this, column](QPoint pos) { CellMouseMove(column, pos); };
        l->OnMouseUp = [this, column] { CellMouseUp(column); };
        cells_[column] = l;
    };
    label(mNumPiste, true, Qt::AlignHCenter);
    for (TMixList c : {mView, mSolo, mMute}) {
        auto* box = new TLB_MixCheckBox(this);
        box->SetStyle(c == mView ? mctView : c == mSolo ? mctSolo : mctMute);
        // SetChecked runs before OnChange is assigned, so the initial state reports no action.
        box->SetChecked(c == mView);
        box->OnChange = [this](TLB_MixCheckBox* b) { CheckBoxChange(b); };
        cells_[c] = box;
    }
    label(mNomPiste, true, Qt::AlignLeft);
    // cells_[mNomPiste] was just created as a TMixLabel by the label lambda above.
    static_cast<TMixLabel*>(cells_[mNomPiste])->OnDoubleClick = [this] { NameDblClick(); };
    label(mPort, false, Qt::AlignHCenter);
    label(mChannel, false, Qt::AlignHCenter);
    label(mChannelE, false, Qt::AlignHCenter);
    label(mInstrument, false, Qt::AlignLeft);
    for (int c = mVolume; c <= mTremolo; ++c) {
        auto* s = new TLB_Jauge(this);
        if (c == mPan)
            s->SetMinValue(-24);
        // The pan slider gets MinValue -24 and starts at 24; the others start at 39. OnChange is
        // set afterwards, so these positions report nothing.
        s->SetPosition(c == mPan ? 24 : 39);
        s->OnChange = [this](TLB_Jauge* j) { SliderChange(j); };
        cells_[c] = s;
    }
    SetValue_NumPiste(1);
    SetValue_Port(1);
    SetValue_Channel(1);
    SetValue_ChannelE(1);
    ShowInstrument();
    ArrangeCells();
}

TLB_Mix1Piste::~TLB_Mix1Piste()
{
    // QWidget's destructor deletes the children after this body. Clearing the handler makes any
    // DoAction reached during that teardown do nothing.
    OnActionIntercepted = nullptr;
}

// dynamic_cast yields nullptr when the column holds another kind of cell or none.
TMixLabel* TLB_Mix1Piste::Label(TMixList column) const
{
    return dynamic_cast<TMixLabel*>(Cell(column));
}

TLB_MixCheckBox* TLB_Mix1Piste::Box(TMixList column) const
{
    return dynamic_cast<TLB_MixCheckBox*>(Cell(column));
}

TLB_Jauge* TLB_Mix1Piste::Slider(TMixList column) const
{
    return dynamic_cast<TLB_Jauge*>(Cell(column));
}

QWidget* TLB_Mix1Piste::Cell(TMixList column) const
{
    return column >= 0 && column < MixColumnCount ? cells_[column] : nullptr;
}

// Labels and sliders get their place and an 18-pixel height. Check boxes keep their fixed 12 x 12
// size and are only moved.
void TLB_Mix1Piste::ArrangeCells()
{
    layout_ = ArrangeMixCells(visible_, extended_, nameWidth_);
    for (int c = 0; c < MixColumnCount; ++c) {
        QWidget* w = cells_[c];
        if (!w)
            continue;
        const MixCellPlace& p = layout_.Cells[c];
        if (!p.Shown) {
            w->hide();
            continue;
        }
        if (dynamic_cast<TLB_MixCheckBox*>(w) == nullptr) {
            const int h = dynamic_cast<TLB_Jauge*>(w) ? TLB_Jauge::SliderHeight : 18;
            w->setGeometry(p.X, p.Y, p.Width, h);
        } else {
            w->move(p.X, p.Y);
        }
        w->show();
    }
    update();
}

// mSoloMute alone decides the mSolo and mMute bits, so the two boxes show together.
void TLB_Mix1Piste::SetVisibleMix(TVisibleMix visible)
{
    visible_ = visible;
    // The solo and mute boxes show together.
    if (InSet(visible_, mSoloMute))
        visible_ |= MixBit(mSolo) | MixBit(mMute);
    else
        visible_ &= ~(MixBit(mSolo) | MixBit(mMute));
    ArrangeCells();
}

// The instrument text is recomputed because the wide and narrow forms differ. Its alignment
// changes with it, left when wide and centred when narrow.
void TLB_Mix1Piste::SetExtendedViewJauges(TExtendedViewJauges extended)
{
    extended_ = extended;
    auto* instrument = Label(mInstrument);
    instrument->SetAlignment((InSet(extended_, jInstrument) ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    ShowInstrument();
    for (int c = mVolume; c <= mTremolo; ++c)
        Slider(TMixList(c))->SetExtendedView(InSet(extended_, JaugeOf(TMixList(c))));
    ArrangeCells();
}

// Each slider draws the same gradient as the row, so a selected row looks continuous.
void TLB_Mix1Piste::SetSelected(bool selected)
{
    selected_ = selected;
    for (int c = mVolume; c <= mTremolo; ++c)
        Slider(TMixList(c))->SetSelected(selected);
    update();
}

void TLB_Mix1Piste::SetLargeurNomPiste(int width)
{
    nameWidth_ = width;
    ArrangeCells();
}

void TLB_Mix1Piste::SetValue_NumPiste(int n)
{
    values_.NumPiste = n;
    Label(mNumPiste)->SetCaption(QString::number(n));
}

void TLB_Mix1Piste::SetValue_View(bool on)
{
    values_.View = on;
    // SetChecked always calls the box's OnChange, so this also reports a maNouvelleValeur action.
    // So do SetValue_Solo and SetValue_Mute.
    Box(mView)->SetChecked(on);
}

void TLB_Mix1Piste::SetValue_Solo(bool on)
{
    values_.Solo = on;
    Box(mSolo)->SetChecked(on);
}

void TLB_Mix1Piste::SetValue_Mute(bool on)
{
    values_.Mute = on;
    Box(mMute)->SetChecked(on);
}

void TLB_Mix1Piste::SetValue_NomPiste(const QString& name)
{
    values_.NomPiste = name;
    // The caption gets a leading space; values_ keeps the name as given.
    Label(mNomPiste)->SetCaption(QStringLiteral(" ") + name);
}

void TLB_Mix1Piste::SetValue_Port(int port)
{
    // The port is clamped to 1..4, the range lists_ is indexed by. The instrument text is
    // refreshed because it depends on that port's list.
    values_.Port = std::clamp(port, 1, 4);
    Label(mPort)->SetCaption(QString::number(values_.Port));
    ShowInstrument();
}

void TLB_Mix1Piste::SetValue_Channel(int channel)
{
    values_.Channel = std::clamp(channel, 1, 16);
    Label(mChannel)->SetCaption(QString::number(values_.Channel));
}

void TLB_Mix1Piste::SetValue_ChannelE(int channel)
{
    values_.ChannelE = std::clamp(channel, 1, 16);
    Label(mChannelE)->SetCaption(QString::number(values_.ChannelE));
}

void TLB_Mix1Piste::SetValue_Instrument(int program)
{
    values_.Instrument = std::clamp(program, 0, 127);
    ShowInstrument();
}

void TLB_Mix1Piste::ShowInstrument()
{
    // Clamping again keeps the lists_ index within 1..4 whatever Port holds.
    const int port = std::clamp(values_.Port, 1, 4);
    Label(mInstrument)->SetCaption(MixInstrumentText(values_.Instrument, InSet(extended_, jInstrument),
                                                     values_.Batterie, lists_[std::size_t(port)]));
}

// Non-slider columns are ignored. SetPosition fires the slider's OnChange, so SliderChange also
// reports the new value as a maNouvelleValeur action.
void TLB_Mix1Piste::SetValue_Slider(TMixList column, int position)
{
    if (!IsSlider(column))
        return;
    position = std::clamp(position, 0, 48);
    SliderValue(values_, column) = position;
    Slider(column)->SetPosition(position);
}

namespace {

using MixValues = TLB_MixTable_Values_UnePiste;

// Shows one field of a record on a row.
template <auto Setter, auto Field>
void ShowField(TLB_Mix1Piste& row, const MixValues& v)
{
    (row.*Setter)(v.*Field);
}

// Pairs a column with a function that passes the record's field to its setter; ShowField binds
// both at compile time.
struct FieldShower {
    TMixList field;
    void (*show)(TLB_Mix1Piste&, const MixValues&);
};

// The fields before the sliders, in the order a whole record is shown.
constexpr FieldShower kFieldShowers[] = {
    {mNumPiste, &ShowField<&TLB_Mix1Piste::SetValue_NumPiste, &MixValues::NumPiste>},
    {mView, &ShowField<&TLB_Mix1Piste::SetValue_View, &MixValues::View>},
    {mSolo, &ShowField<&TLB_Mix1Piste::SetValue_Solo, &MixValues::Solo>},
    {mMute, &ShowField<&TLB_Mix1Piste::SetValue_Mute, &MixValues::Mute>},
    {mNomPiste, &ShowField<&TLB_Mix1Piste::SetValue_NomPiste, &MixValues::NomPiste>},
    {mPort, &ShowField<&TLB_Mix1Piste::SetValue_Port, &MixValues::Port>},
    {mChannel, &ShowField<&TLB_Mix1Piste::SetValue_Channel, &MixValues::Channel>},
    {mChannelE, &ShowField<&TLB_Mix1Piste::SetValue_ChannelE, &MixValues::ChannelE>},
    {mInstrument, &ShowField<&TLB_Mix1Piste::SetValue_Instrument, &MixValues::Instrument>},
};

} // namespace

// mMixLine means every field. Batterie is copied first so that the port and instrument setters
// show the new percussion state. Port comes before instrument in kFieldShowers for the same
// reason. A field matching no column, such as mSoloMute, shows nothing.
void TLB_Mix1Piste::SetAllValues(const TLB_MixTable_Values_UnePiste& v, int field)
{
    const bool all = field == mMixLine;
    if (all)
        values_.Batterie = v.Batterie;
    for (const FieldShower& f : kFieldShowers)
        if (all || field == f.field)
            f.show(*this, v);
    for (int c = mVolume; c <= mTremolo; ++c)
        if (all || field == c)
            SetValue_Slider(TMixList(c), MixValue(v, TMixList(c)));
}

// Ports outside 1..4 are ignored. The list is kept by pointer, not copied. The text is refreshed
// only for this row's port in the wide form, since the narrow text never uses a list.
void TLB_Mix1Piste::SetInstrumentList(int port, const QStringList* list)
{
    if (port < 1 || port > 4)
        return;
    lists_[std::size_t(port)] = list;
    if (values_.Port == port && InSet(extended_, jInstrument))
        ShowInstrument();
}

void TLB_Mix1Piste::SetPopups(QMenu* port, QMenu* channel, QMenu* channelE)
{
    popupPort_ = port;
    popupChannel_ = channel;
    popupChannelE_ = channelE;
}

// CellMouseDown also checks canChangePort_ before opening a popup.
void TLB_Mix1Piste::SetCanChangePort(bool allowed)
{
    canChangePort_ = allowed;
    for (TMixList c : {mPort, mChannel, mChannelE})
        cells_[c]->setEnabled(allowed);
}

void TLB_Mix1Piste::DoAction(TMixList qui, TMixActionQuoi quoi, int valeur)
{
    if (OnActionIntercepted)
        OnActionIntercepted(this, qui, quoi, valeur);
}

// A click on the row itself counts only for y 1..18 at or right of RowWidth, on the empty area
// past the cells. Port and channel clicks report the button and then open that column's menu at
// the click point. A right click on the instrument steps +1 on the upper half (y < 9) and -1 on
// the lower half. InstrumentStep runs before timer_ exists so that it takes the first step. Then a
// 200 ms timer repeats it.
void TLB_Mix1Piste::CellMouseDown(TMixList column, Qt::MouseButton button, QPoint pos, QPoint globalPos)
{
    switch (column) {
    case mMixLine:
        if (pos.y() > 0 && pos.y() < 19 && pos.x() >= layout_.RowWidth)
            DoAction(mMixLine, maSelectionPiste, 0);
        break;
    case mNumPiste:
    case mNomPiste:
        DoAction(column, maSelectionPiste, 0);
        break;
    case mPort:
    case mChannel:
    case mChannelE: {
        if (!canChangePort_)
            break;
        DoAction(column, button == Qt::RightButton ? maClicDroit : maClicGauche, 0);
        QMenu* menu = column == mPort ? popupPort_ : column == mChannel ? popupChannel_ : popupChannelE_;
        if (menu)
            menu->popup(cells_[column]->mapToGlobal(pos));
        break;
    }
    case mInstrument:
        if (button == Qt::RightButton) {
            repeat_.Start(pos.y() < 9 ? 1 : -1);
            InstrumentStep();
            timer_ = std::make_unique<QTimer>();
            timer_->setInterval(200);
            QObject::connect(timer_.get(), &QTimer::timeout, [this] { InstrumentStep(); });
            timer_->start();
        } else {
            DoAction(mInstrument, maClicGauche, 0);
        }
        break;
    default:
        break;
    }
    (void)globalPos;
}

// With no timer yet it takes the first step from Step(); later calls take Tick().
// SetValue_Instrument clamps to 0..127, yet every step is reported, even at the limits. The
// timer's interval then follows the repeat, replacing the first 200 ms.
void TLB_Mix1Piste::InstrumentStep()
{
    if (!repeat_.Active())
        return;
    const bool first = !timer_;
    const int step = first ? repeat_.Step() : repeat_.Tick();
    SetValue_Instrument(values_.Instrument + step);
    DoAction(mInstrument, maNouvelleValeur, values_.Instrument);
    if (timer_)
        timer_->setInterval(repeat_.Interval());
}

void TLB_Mix1Piste::CellMouseMove(TMixList column, QPoint pos)
{
    if (column == mInstrument && repeat_.Active())
        repeat_.SetStep(pos.y() >= 9 ? -1 : 1);
}

// Any label's release ends the repeat, whatever its column.
void TLB_Mix1Piste::CellMouseUp(TMixList column)
{
    if (!repeat_.Active())
        return;
    repeat_.Stop();
    timer_.reset();
    (void)column;
}

void TLB_Mix1Piste::NameDblClick()
{
    DoAction(mNomPiste, maDblClic, 0);
}

void TLB_Mix1Piste::CheckBoxChange(TLB_MixCheckBox* box)
{
    // The column is found by comparing the box with the stored cells.
    TMixList column = box == cells_[mView] ? mView : box == cells_[mSolo] ? mSolo : mMute;
    const bool on = box->Checked();
    if (column == mView)
        values_.View = on;
    else if (column == mSolo)
        values_.Solo = on;
    else
        values_.Mute = on;
    DoAction(column, maNouvelleValeur, on ? 1 : 0);
}

// The column is found by pointer. A slider not held in this row reports nothing.
void TLB_Mix1Piste::SliderChange(TLB_Jauge* slider)
{
    for (int c = mVolume; c <= mTremolo; ++c) {
        if (cells_[c] != slider)
            continue;
        const int position = slider->Position();
        SliderValue(values_, TMixList(c)) = position;
        DoAction(TMixList(c), maNouvelleValeur, position);
        return;
    }
}

void TLB_Mix1Piste::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterCanvas c(painter);
    const MixPalette p = CurrentMixPalette();
    // The same gradient as a selected TLB_Jauge, so the sliders blend into the row.
    if (selected_) {
        for (int y = 0; y < height(); ++y) {
            c.SetPenColor(WinColor(ScaleColor(p.Face, 1.2 - (y - 2) / 30.0)));
            c.MoveTo(0, y);
            c.LineTo(width(), y);
        }
    } else {
        c.SetBrushStyle(BrushStyle::Solid);
        c.SetBrushColor(WinColor(p.Face));
        c.FillRect(0, 0, width(), height());
    }
    // Lowered separators, 2 pixels wide and 19 high.
    for (int x : layout_.Separators) {
        c.SetPenColor(WinColor(p.Shadow));
        c.MoveTo(x, 1);
        c.LineTo(x, 20);
        c.SetPenColor(WinColor(p.Highlight));
        c.MoveTo(x + 1, 1);
        c.LineTo(x + 1, 20);
    }
}

void TLB_Mix1Piste::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Clicks on the row's background, outside every child cell, arrive as column mMixLine.
    CellMouseDown(mMixLine, event->button(), event->position().toPoint(), event->globalPosition().toPoint());
}

