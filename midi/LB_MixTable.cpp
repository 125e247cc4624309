// The mixer table: rows, header and display copy of the tracks' values.

#include "midi/LB_MixTable.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "midi/LB_Mix1Piste.h"
#include "midi/LB_MixLabel.h"
#include "render/PainterCanvas.h"

namespace {

// The table's top band holds the header; row i is placed at y = i * RowHeight, so row 1 starts
// just below it.
constexpr int kHeaderHeight = 20;

// The column under a title tag.
TMixList TitleColumn(int tag)
{
    // Tags 1 to 4 have their own columns. From tag 5 on, the column's TMixList value is the tag
    // plus two; for example, tag 9 (Volume) gives TMixList(11).
    switch (tag) {
    case 1: return mView;
    case 2: return mSolo;
    case 3: return mMute;
    case 4: return mNomPiste;
    default: return TMixList(tag + 2);   // 5 Port .. 14 Tremolo
    }
}

// Every column bit below MixColumnCount is set except mMixLine, mSolo and mMute. The mask keeps
// the bits above the column count clear.
constexpr TVisibleMix kDefaultVisible = ~(MixBit(mMixLine) | MixBit(mSolo) | MixBit(mMute)) & ((1u << MixColumnCount) - 1);

} // namespace

int MixRowCapacity(int height)
{
    // This is one more than the rows that fit whole below the header. For example, with a row
    // height of 20, a height of 80 gives 60 / 20 + 1 = 4.
    return (height - kHeaderHeight) / TLB_Mix1Piste::RowHeight + 1;
}

int MixRowsWanted(int height, int trackCount, int firstTrack)
{
    // trackCount - firstTrack + 1 counts the tracks from the first shown one to the last. For
    // example, height 80 (row height 20), 10 tracks and first track 8 give min(100, 3, 4) = 3. The
    // max with 0 covers a first track past the count or a height under the header.
    const int wanted = std::min({TLB_MixTable::MaxRows, trackCount - firstTrack + 1, MixRowCapacity(height)});
    return std::max(0, wanted);
}

TLB_MixTable::TLB_MixTable(QWidget* parent)
    : QWidget(parent)
    , visible_(kDefaultVisible)
{
    resize(300, 80);
    setFocusPolicy(Qt::NoFocus);
    // Slot 0 of values_ is unused; each track slot 1..MaxTracks is given its number and a default
    // name.
    for (int n = 1; n <= MaxTracks; ++n) {
        TLB_MixTable_Values_UnePiste& v = values_[std::size_t(n)];
        v.NumPiste = n;
        v.NomPiste = QStringLiteral("Track ") + QString::number(n);
    }
    // Index 0 is an empty placeholder so that the tags 1 and 2 index the array directly.
    const char* buttonHints[] = {"", "Reduce All", "Expand All"};
    for (int tag = 1; tag <= 2; ++tag) {
        auto* b = new TMixLabel(this, false, Qt::AlignCenter);
        b->SetCaption(tag == 1 ? QStringLiteral("<") : QStringLiteral(">"));
        b->setGeometry(tag == 1 ? 1 : 16, 1, 15, 15);
        b->setToolTip(QString::fromLatin1(buttonHints[tag]));
        // The size buttons act on the press itself, not on a release or click.
        b->OnMouseDown = [this, tag](Qt::MouseButton, QPoint, QPoint) { SizeButtonClick(tag); };
        sizeButtons_[std::size_t(tag)] = b;
    }
    const char* captions[] = {"", "V", "S", "M", "Name", "Port", "Ch", "Ch2", "Instrument", "Volume", "Pan",
                              "Chorus", "Reverb", "Phaser", "Tremolo"};
    const char* hints[] = {"", "View", "Solo", "Mute", "", "Port", "Main Channel", "Effect Channel", "Instrument",
                           "Volume", "Pan", "Chorus", "Reverb", "Phaser", "Tremolo"};
    for (int tag = 1; tag <= TitleCount; ++tag) {
        auto* t = new TMixLabel(this, false, Qt::AlignCenter);
        t->SetCaption(QString::fromLatin1(captions[tag]));
        hints_[std::size_t(tag)] = QString::fromLatin1(hints[tag]);
        // Titles 1 to 7 keep a fixed tooltip. The value titles (8 and up) get a resize cursor
        // instead, and LayoutHeader sets their tooltip only in the narrow form.
        if (tag < 8)
            t->setToolTip(hints_[std::size_t(tag)]);
        else
            t->setCursor(Qt::SizeHorCursor);
        t->OnMouseDown = [this, tag](Qt::MouseButton, QPoint, QPoint) { HeaderMouseDown(tag); };
        titles_[std::size_t(tag)] = t;
    }
    LayoutHeader();
}

TLB_MixTable::~TLB_MixTable()
{
    // The outside handler is dropped before the rows are deleted, so nothing a row does while it
    // is destroyed reaches it.
    OnMixActionIntercepted = nullptr;
    rows_.clear();
}

TLB_Mix1Piste* TLB_MixTable::Row(int i) const
{
    // Rows are 1-based; any index outside 1..RowCount gives nullptr.
    return i >= 1 && i <= int(rows_.size()) ? rows_[std::size_t(i - 1)].get() : nullptr;
}

TLB_Mix1Piste* TLB_MixTable::RowOfTrack(int numPiste) const
{
    // For example, with first shown track 5, track 7 maps to row 3. Tracks above or below the
    // shown window fall outside Row's range and give nullptr.
    return Row(numPiste - premNumPiste_ + 1);
}

TMixLabel* TLB_MixTable::Title(int tag) const
{
    return tag >= 1 && tag <= TitleCount ? titles_[std::size_t(tag)] : nullptr;
}

TMixLabel* TLB_MixTable::SizeButton(int tag) const
{
    return tag >= 1 && tag <= 2 ? sizeButtons_[std::size_t(tag)] : nullptr;
}

const TLB_MixTable_Values_UnePiste& TLB_MixTable::Values(int numPiste) const
{
    // Out-of-range numbers read the record of track 1 or of MaxTracks instead of failing.
    return values_[std::size_t(std::clamp(numPiste, 1, MaxTracks))];
}

void* TLB_MixTable::TrackObject(int numPiste) const
{
    return numPiste >= 1 && numPiste <= MaxTracks ? trackObjects_[std::size_t(numPiste)] : nullptr;
}

void TLB_MixTable::SetTrackObject(int numPiste, void* object)
{
    if (numPiste >= 1 && numPiste <= MaxTracks)
        trackObjects_[std::size_t(numPiste)] = object;
}

void TLB_MixTable::SetNbPistes(int n)
{
    // A count of 0 or less becomes 1, and counts above MaxTracks become MaxTracks.
    nbPistes_ = std::clamp(n, 1, MaxTracks);
    const int oldPrem = premNumPiste_;
    // If the first shown track lies past the new count, the view scrolls back so the last track is
    // first.
    if (nbPistes_ < premNumPiste_)
        premNumPiste_ = nbPistes_;
    // Scrolled back, the rows show other tracks: reload them.
    UpdateRows(premNumPiste_ != oldPrem);
}

void TLB_MixTable::SetPremNumPiste(int n)
{
    premNumPiste_ = std::clamp(n, 1, nbPistes_);
    // Every row now shows a different track, so all rows reload their values.
    UpdateRows(true);
}

void TLB_MixTable::SetSelectedPiste(int n)
{
    selectedPiste_ = std::clamp(n, 1, nbPistes_);
    // Only the highlight changes, so the rows keep their values.
    UpdateRows(false);
}

void TLB_MixTable::SetVisibleMix(TVisibleMix visible)
{
    visible_ = visible;
    // Updates are off while every row and the header change, so the table repaints once at the
    // end.
    setUpdatesEnabled(false);
    for (auto& r : rows_)
        r->SetVisibleMix(visible_);
    LayoutHeader();
    setUpdatesEnabled(true);
}

void TLB_MixTable::SetExtendedViewJauges(TExtendedViewJauges extended)
{
    // Bits outside AllJauges are dropped.
    extended_ = extended & AllJauges;
    setUpdatesEnabled(false);
    for (auto& r : rows_)
        r->SetExtendedViewJauges(extended_);
    LayoutHeader();
    setUpdatesEnabled(true);
}

void TLB_MixTable::SetPopups(QMenu* port, QMenu* channel, QMenu* channelE)
{
    // The menus are stored so that rows created later by UpdateRows get them too.
    popupPort_ = port;
    popupChannel_ = channel;
    popupChannelE_ = channelE;
    for (auto& r : rows_)
        r->SetPopups(port, channel, channelE);
}

void TLB_MixTable::SetCanChangePort(bool allowed)
{
    canChangePort_ = allowed;
    for (auto& r : rows_)
        r->SetCanChangePort(allowed);
}

void TLB_MixTable::Detach(TLB_Mix1Piste& row)
{
    // Detach and Attach bracket each value push, so any action a row raises while its values are
    // being set does not reach RowAction.
    row.OnActionIntercepted = nullptr;
}

void TLB_MixTable::Attach(TLB_Mix1Piste& row)
{
    row.OnActionIntercepted = [this](TLB_Mix1Piste* r, TMixList qui, TMixActionQuoi quoi, int valeur) {
        RowAction(r, qui, quoi, valeur);
    };
}

void TLB_MixTable::UpdateRows(bool reload)
{
    // A first track of 0 is treated as 1.
    if (premNumPiste_ == 0)
        premNumPiste_ = 1;
    const int wanted = MixRowsWanted(height(), nbPistes_, premNumPiste_);
    // Surplus rows are deleted from the end; the remaining rows keep their places.
    if (int(rows_.size()) > wanted)
        rows_.resize(std::size_t(wanted));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        TLB_Mix1Piste& row = *rows_[i];
        if (row.width() != width())
            row.resize(width(), TLB_Mix1Piste::RowHeight);
        // Row index i (0-based) shows track premNumPiste_ + i.
        const int track = premNumPiste_ + int(i);
        if (reload) {
            Detach(row);
            // Passing mMixLine as the field pushes the whole record, as SetMixValues does.
            row.SetAllValues(values_[std::size_t(track)], mMixLine);
            Attach(row);
        }
        row.SetSelected(track == selectedPiste_);
    }
    // This is recorded before the loop, so the name column is fitted only when rows were added.
    const bool creating = int(rows_.size()) < wanted;
    while (int(rows_.size()) < wanted) {
        const int i = int(rows_.size()) + 1;
        const int track = premNumPiste_ + i - 1;
        auto row = std::make_unique<TLB_Mix1Piste>(this);
        // Each new row stays hidden while it is set up and is shown only when complete. Its y is
        // its 1-based index times the row height.
        row->hide();
        row->setGeometry(0, i * TLB_Mix1Piste::RowHeight, width(), TLB_Mix1Piste::RowHeight);
        row->SetInstrumentList(1, lists_[1]);
        row->SetInstrumentList(2, lists_[2]);
        row->SetInstrumentList(3, lists_[3]);
        row->SetInstrumentList(4, lists_[4]);
        row->SetAllValues(values_[std::size_t(track)], mMixLine);
        row->SetVisibleMix(visible_);
        row->SetExtendedViewJauges(extended_);
        row->SetLargeurNomPiste(nameWidth_);
        row->SetPopups(popupPort_, popupChannel_, popupChannelE_);
        row->SetCanChangePort(canChangePort_);
        Attach(*row);
        row->show();
        row->SetSelected(track == selectedPiste_);
        rows_.push_back(std::move(row));
    }
    if (creating)
        FitNameColumn();
    update();
}

void TLB_MixTable::SetMixValues(int numPiste, const TLB_MixTable_Values_UnePiste& values, int field)
{
    if (numPiste < 1 || numPiste > MaxTracks)
        return;
    // Only the given field is copied. For a whole record, NumPiste is reset, so incoming data
    // cannot renumber the slot.
    CopyMixField(values_[std::size_t(numPiste)], values, field);
    if (field == mMixLine)
        values_[std::size_t(numPiste)].NumPiste = numPiste;
    // The row is updated only if the track currently has one on screen.
    if (TLB_Mix1Piste* row = RowOfTrack(numPiste)) {
        Detach(*row);
        row->SetAllValues(values_[std::size_t(numPiste)], field);
        Attach(*row);
    }
    // A new name or a whole record can change the widest name.
    if (field == mMixLine || field == mNomPiste)
        FitNameColumn();
}

void TLB_MixTable::PropagateChannelValue(int numPiste, TMixList field, int value)
{
    const TLB_MixTable_Values_UnePiste& source = values_[std::size_t(numPiste)];
    // Each other track up to nbPistes_ with the same port and main channel gets a record with only
    // this field set, stored through SetMixValues. OnMixActionIntercepted is not raised for them.
    // A field outside Instrument..Tremolo returns at the first matching track without changing
    // anything.
    for (int k = 1; k <= nbPistes_; ++k) {
        if (k == numPiste)
            continue;
        const TLB_MixTable_Values_UnePiste& other = values_[std::size_t(k)];
        if (other.Port != source.Port || other.Channel != source.Channel)
            continue;
        TLB_MixTable_Values_UnePiste record;
        switch (field) {
        case mInstrument: record.Instrument = value; break;
        case mVolume: record.Volume = value; break;
        case mPan: record.Pan = value; break;
        case mChorus: record.Chorus = value; break;
        case mReverb: record.Reverb = value; break;
        case mPhaser: record.Phaser = value; break;
        case mTremolo: record.Tremolo = value; break;
        default: return;
        }
        SetMixValues(k, record, field);
    }
}

void TLB_MixTable::RowAction(TLB_Mix1Piste* row, TMixList qui, TMixActionQuoi quoi, int valeur)
{
    // The track comes from the row's values, not from its position in the table.
    const int n = row->Values().NumPiste;
    if (n < 1 || n > MaxTracks)
        return;
    TLB_MixTable_Values_UnePiste& v = values_[std::size_t(n)];
    const bool valueColumn = qui >= mInstrument && qui <= mTremolo;
    switch (qui) {
    // Only a value of 1 counts as checked; any other value unchecks.
    case mView: v.View = valeur == 1; break;
    case mSolo: v.Solo = valeur == 1; break;
    case mMute: v.Mute = valeur == 1; break;
    default:
        if (valueColumn && quoi == maNouvelleValeur) {
            TLB_MixTable_Values_UnePiste record;
            // Every value field is set to valeur, so CopyMixField takes whichever one matches qui.
            record.Instrument = record.Volume = record.Pan = record.Chorus = record.Reverb = record.Phaser =
                record.Tremolo = valeur;
            CopyMixField(v, record, qui);
        }
        break;
    }
    // The outside handler hears every action, including those that change nothing stored here.
    DoMixAction(n, qui, quoi, valeur);
    // Other tracks on the same channel are updated only after the outside handler has seen the
    // change.
    if (valueColumn && quoi == maNouvelleValeur)
        PropagateChannelValue(n, qui, valeur);
}

void TLB_MixTable::DoMixAction(int numPiste, TMixList qui, TMixActionQuoi quoi, int valeur)
{
    if (OnMixActionIntercepted)
        OnMixActionIntercepted(this, numPiste, qui, quoi, valeur);
}

void TLB_MixTable::EndUpdate()
{
    // Nested BeginUpdate calls count up. Only the outermost EndUpdate fits the name column, and
    // only if a fit was asked for in between; an EndUpdate without a BeginUpdate does nothing.
    if (updating_ > 0 && --updating_ == 0 && fitPending_)
        FitNameColumn();
}

void TLB_MixTable::FitNameColumn()
{
    if (updating_ > 0) {
        fitPending_ = true;
        return;
    }
    fitPending_ = false;
    // The 1 x 1 image exists only to give the canvas a surface for measuring text.
    QImage scratch(1, 1, QImage::Format_RGB32);
    PainterCanvas c(&scratch);
    c.SetFont(CanvasFont{QStringLiteral("MS Sans Serif"), 8, FontBold, Qt::black});
    int widest = 0;
    for (int n = 1; n <= nbPistes_; ++n)
        widest = std::max(widest, c.TextWidth(QStringLiteral(" ") + values_[std::size_t(n)].NomPiste));
    nameWidth_ = widest + 4;
    bool differs = false;
    for (auto& r : rows_)
        differs = differs || r->LargeurNomPiste() != nameWidth_;
    // When every row already has this width, only the header is laid out again.
    if (!differs) {
        LayoutHeader();
        return;
    }
    setUpdatesEnabled(false);
    for (auto& r : rows_)
        r->SetLargeurNomPiste(nameWidth_);
    LayoutHeader();
    setUpdatesEnabled(true);
}

void TLB_MixTable::LayoutHeader()
{
    // When the combined Solo/Mute bit is set, the layout treats the S and M columns as shown so
    // their titles get places.
    const MixRowLayout layout = ArrangeMixCells(
        InSet(visible_, mSoloMute) ? (visible_ | MixBit(mSolo) | MixBit(mMute)) : visible_, extended_, nameWidth_);
    for (int tag = 1; tag <= TitleCount; ++tag) {
        TMixLabel* t = titles_[std::size_t(tag)];
        const TMixList column = TitleColumn(tag);
        // Titles 2 and 3 follow the combined Solo/Mute bit, not their own column bits.
        const bool shown = (tag == 2 || tag == 3) ? InSet(visible_, mSoloMute) : InSet(visible_, column);
        const MixCellPlace& place = layout.Cells[column];
        if (!shown || !place.Shown) {
            t->hide();
            continue;
        }
        t->setGeometry(place.X, 3, place.Width, 15);
        if (tag >= 8) {
            const QString& word = hints_[std::size_t(tag)];
            const bool wide = InSet(extended_, JaugeOf(column));
            // In the narrow form, Instrument (tag 8) keeps 5 letters and the others keep 3, with
            // the full word as tooltip. For example, "Volume" becomes "Vol".
            t->SetCaption(wide ? word : word.left(tag == 8 ? 5 : 3));
            t->setToolTip(wide ? QString() : word);
        }
        t->show();
        if (tag == 4)
            nameRight_ = place.X + place.Width;
    }
    update();
}

void TLB_MixTable::HeaderMouseDown(int tag)
{
    // Only the value titles act. Tag 8 toggles bit 0, tag 9 bit 1, and so on up to tag 14.
    if (tag < 8 || tag > TitleCount)
        return;
    SetExtendedViewJauges(extended_ ^ MixBit(tag - 8));
}

void TLB_MixTable::SizeButtonClick(int tag)
{
    // Tag 1 clears every wide form; any other tag widens them all.
    SetExtendedViewJauges(tag == 1 ? 0 : AllJauges);
}

void TLB_MixTable::SetMixCaptions(const QStringList& texts)
{
    // A list shorter than 26 is ignored entirely, leaving every caption as it was.
    if (texts.size() < 26)
        return;
    sizeButtons_[1]->setToolTip(texts[0]);
    sizeButtons_[2]->setToolTip(texts[1]);
    titles_[2]->setToolTip(texts[2]);
    titles_[2]->SetCaption(texts[3]);
    titles_[3]->setToolTip(texts[4]);
    titles_[3]->SetCaption(texts[5]);
    titles_[4]->SetCaption(texts[6]);
    titles_[5]->setToolTip(texts[7]);
    titles_[5]->SetCaption(texts[8]);
    titles_[6]->setToolTip(texts[10]);
    titles_[6]->SetCaption(texts[11]);
    titles_[7]->setToolTip(texts[13]);
    titles_[7]->SetCaption(texts[14]);
    // Texts 16 to 22 become the words of value titles 8 to 14, which LayoutHeader shortens or
    // shows whole.
    for (int i = 0; i < 7; ++i)
        hints_[std::size_t(8 + i)] = texts[16 + i];
    MixWords().MissingName = texts[23];
    MixWords().NoList = texts[24];
    MixWords().DrumKit = texts[25];
    LayoutHeader();
    // Each row is set again with mInstrument so its instrument cell picks up the new shared words.
    for (auto& r : rows_)
        r->SetAllValues(values_[std::size_t(r->Values().NumPiste)], mInstrument);
}

void TLB_MixTable::SetInstrumentList(int port, const QStringList* list)
{
    if (port < 1 || port > 4)
        return;
    // The list is stored so that rows created later by UpdateRows get it too.
    lists_[std::size_t(port)] = list;
    for (auto& r : rows_)
        r->SetInstrumentList(port, list);
}

void TLB_MixTable::RefreshInstrumentLists()
{
    for (auto& r : rows_)
        for (int port = 1; port <= 4; ++port)
            r->SetInstrumentList(port, lists_[std::size_t(port)]);
}

void TLB_MixTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new height can add or remove rows, and a new width resizes the existing ones.
    UpdateRows(false);
}

void TLB_MixTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PainterCanvas c(painter);
    const MixPalette p = CurrentMixPalette();
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColor(WinColor(p.Face));
    c.FillRect(0, 0, width(), height());
    // Two lowered rules: under the header and under the last row.
    for (int y : {19, int(rows_.size()) * TLB_Mix1Piste::RowHeight + 19}) {
        // Each rule is a shadow line with a highlight line one pixel below it.
        c.SetPenColor(WinColor(p.Shadow));
        c.MoveTo(0, y);
        c.LineTo(width(), y);
        c.SetPenColor(WinColor(p.Highlight));
        c.MoveTo(0, y + 1);
        c.LineTo(width(), y + 1);
    }
}
