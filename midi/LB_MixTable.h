#pragma once
// The mixer of the main window: a header line of column titles over one row per track, for up
// to 256 tracks of which at most 100 rows exist at a time. It keeps a display copy of every
// track's values, scrolls through the tracks, highlights the selected track, switches each value
// column between its wide and narrow form, and turns every row action into one
// OnMixActionIntercepted carrying the track number. It knows nothing of songs or MIDI: the
// binding (cTableMixage) fills it and answers its events.

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "midi/LB_Common.h"
#include "model/SongLimits.h"

class QMenu;
class TLB_Mix1Piste;
class TMixLabel;

// Rows that fit in a table of the given height: Trunc((height - 20) / 20) + 1.
int MixRowCapacity(int height);
// Rows shown: the smallest of 100, the tracks from the first shown one and the capacity.
int MixRowsWanted(int height, int trackCount, int firstTrack);

class TLB_MixTable : public QWidget {
public:
    static constexpr int MaxTracks = SongLimits::MaxTracks;
    static constexpr int MaxRows = 100;
    static constexpr int TitleCount = 14;

    explicit TLB_MixTable(QWidget* parent = nullptr);
    ~TLB_MixTable() override;

    using MixActionHandler = std::function<void(TLB_MixTable*, int numPiste, TMixList, TMixActionQuoi, int)>;
    MixActionHandler OnMixActionIntercepted;

    int NbPistes() const { return nbPistes_; }
    void SetNbPistes(int n);
    int PremNumPiste() const { return premNumPiste_; }
    void SetPremNumPiste(int n);
    int SelectedPiste() const { return selectedPiste_; }
    void SetSelectedPiste(int n);
    TVisibleMix VisibleMix() const { return visible_; }
    void SetVisibleMix(TVisibleMix visible);
    TExtendedViewJauges ExtendedViewJauges() const { return extended_; }
    void SetExtendedViewJauges(TExtendedViewJauges extended);
    void SetPopups(QMenu* port, QMenu* channel, QMenu* channelE);
    void SetCanChangePort(bool allowed);

    // Stores one field of a track's values (0: the whole record) and shows it on its row.
    void SetMixValues(int numPiste, const TLB_MixTable_Values_UnePiste& values, int field);
    const TLB_MixTable_Values_UnePiste& Values(int numPiste) const;
    // Gives a changed value column to every other track of the same port and main channel.
    void PropagateChannelValue(int numPiste, TMixList field, int value);
    // The 26 texts of the mixer's language section.
    void SetMixCaptions(const QStringList& texts);
    void SetInstrumentList(int port, const QStringList* list);
    void RefreshInstrumentLists();

    // Between these, the name column is fitted once at the end instead of at every change.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    void* TrackObject(int numPiste) const;
    void SetTrackObject(int numPiste, void* object);

    int NameWidth() const { return nameWidth_; }
    int NameRight() const { return nameRight_; }
    int RowCount() const { return int(rows_.size()); }
    // Row i (1-based) shows track PremNumPiste + i - 1.
    TLB_Mix1Piste* Row(int i) const;
    // The row of a track, nullptr when it has none.
    TLB_Mix1Piste* RowOfTrack(int numPiste) const;
    TMixLabel* Title(int tag) const;   // 1..14: V, S, M, Name, Port, Ch, Ch2, Instrument .. Tremolo
    TMixLabel* SizeButton(int tag) const;   // 1 "<", 2 ">"

    // Pressing a value title (tags 8..14) toggles its wide form; "<" narrows all, ">" widens all.
    void HeaderMouseDown(int tag);
    void SizeButtonClick(int tag);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UpdateRows(bool reload);
    void FitNameColumn();
    void LayoutHeader();
    void RowAction(TLB_Mix1Piste* row, TMixList qui, TMixActionQuoi quoi, int valeur);
    void DoMixAction(int numPiste, TMixList qui, TMixActionQuoi quoi, int valeur);
    void Attach(TLB_Mix1Piste& row);
    static void Detach(TLB_Mix1Piste& row);

    int nbPistes_ = 1;
    int premNumPiste_ = 1;
    int selectedPiste_ = 1;
    TVisibleMix visible_;
    TExtendedViewJauges extended_ = AllJauges;
    bool canChangePort_ = true;
    QMenu* popupPort_ = nullptr;
    QMenu* popupChannel_ = nullptr;
    QMenu* popupChannelE_ = nullptr;
    std::array<TLB_MixTable_Values_UnePiste, MaxTracks + 1> values_;
    std::array<void*, MaxTracks + 1> trackObjects_{};
    std::vector<std::unique_ptr<TLB_Mix1Piste>> rows_;
    std::array<const QStringList*, 5> lists_{};
    int nameWidth_ = 50;
    int updating_ = 0;
    bool fitPending_ = false;
    int nameRight_ = 0;
    std::array<TMixLabel*, TitleCount + 1> titles_{};
    std::array<TMixLabel*, 3> sizeButtons_{};
    std::array<QString, TitleCount + 1> hints_;
};
