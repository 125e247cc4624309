// The song's commands that take their parameters from a dialog: time and key signature, repeat
// close, alternate ending, song information, track properties, beat text, marker and mix
// change; and the two bar switches that need none (repeat open, double bar).
#include <algorithm>

#include "model/AutoFingering.h"
#include "model/BarTrackDialogs.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/MessageBoxLayout.h"
#include "settings/Notation.h"
#include "settings/TextLookup.h"
#include "settings/cConfig.h"

namespace {

// The track dialog's question when a track holding notes is retuned.
QString TuningChangeQuestion()
{
    // The text comes from entry 12 of the track-information language section; an empty entry falls
    // back to the built-in English question below.
    const LanguageSection info(QStringLiteral("DLG300_TRACK_INFO_000"));
    const QString text = info.text(12);
    if (!text.isEmpty())
        return text;
    return QStringLiteral("The tuning of this track has changed. Do you want the notes to keep their pitches "
                          "(their frets will be recalculated)?");
}

// One undoable change of the bar header from the cursor's bar on: change is applied to that
// bar alone, or to every bar up to the last one when untilEnd.
template <class Change>
void EditBarHeaders(cPartition& song, bool untilEnd, Change change)
{
    // BeginBarHeaderEdit stores the cursor for undo and moves it to beat 1 before any bar changes,
    // so the undo snapshot taken at the end covers the whole range as a single step.
    song.BeginBarHeaderEdit();
    // The upper bound is inclusive: with the cursor in bar 5 of 12 and untilEnd set, bars 5 to 12
    // change (8 bars); without untilEnd, only bar 5 changes.
    const int last = untilEnd ? song.BarCount : song.Cursor.BarNo;
    for (int n = song.Cursor.BarNo; n <= last; ++n)
        change(*song.BarAt(n));
    // FinishBarHeaderEdit redraws every track and pushes one snapshot for all the bars just
    // changed.
    song.FinishBarHeaderEdit();
}

// After a change to the cursor's bar: the selection goes, the bar is redrawn, and the change
// is marked and made undoable.
void FinishBarSwitch(cPartition& song)
{
    song.ClearCursorFlags();
    song.NotifyCursorCellChanged();
    song.RefreshView();
    song.MarkModified(false);
    // The snapshot comes last so that it holds the changed bar; each caller has already stored the
    // cursor before making its change.
    song.PushUndoSnapshot();
}

// Flips one on/off mark of the cursor's bar as one undoable step.
void ToggleCursorBarFlag(cPartition& song, bool cMesure::*flag)
{
    cMesure* bar = song.BarAt(song.Cursor.BarNo);
    if (!bar)
        return;
    song.StoreCursorForUndo();
    // The pointer to member lets this one helper flip any bool field of the bar, such as
    // RepeatStart or DoubleBar.
    bar->*flag = !(bar->*flag);
    FinishBarSwitch(song);
}

// After a marker was added, moved, renamed or deleted: the header strip shows the markers.
void FinishMarkerEdit(cPartition& song)
{
    // Markers appear only in the header strip, so no cell notification is sent; only that strip is
    // repainted.
    MainWindow().RepaintOrchestreHeader();
    song.MarkModified(false);
    song.PushUndoSnapshot();
}

} // namespace

QString MarkerNamePrefix()
{
    const LanguageSection markers(QStringLiteral("DLG300_MARKERS_000"));
    const QString text = markers.text(14);
    // Used to build the default name of a new marker, for example "Marker 3" when the song already
    // has two markers and the language entry is empty.
    return text.isEmpty() ? QStringLiteral("Marker") : text;
}

// ---------------------------------------------------------------------------------------------
// Bar header

void cPartition::EditTimeSignature()
{
    cMesure* bar = BarAt(Cursor.BarNo);
    if (!bar)
        return;
    // The dialog opens with the bar's current time signature, and UntilEnd starts off, so by
    // default only the cursor's bar changes.
    TTimeSignatureValues values;
    values.Numerator = bar->Numerator;
    values.Denominator = bar->Denominator;
    values.UntilEnd = false;
    if (!BarDialogs().RunTimeSignatureDialog(BarCount, values)) {
        // A cancelled dialog stores nothing for undo; CancelDialogEdit only updates the action
        // states.
        CancelDialogEdit();
        return;
    }
    EditBarHeaders(*this, values.UntilEnd, [&values](cMesure& b) {
        b.Numerator = uint8_t(values.Numerator);
        b.Denominator = uint8_t(values.Denominator);
        // The bar's length follows the new signature, and then every cell of the bar (1 to
        // CellCount) rechecks its duration against that length.
        b.ComputeDuration();
        for (int t = 1; t <= b.CellCount(); ++t)
            b.Cell(t)->CheckDuration();
    });
}

void cPartition::EditKeySignature()
{
    cMesure* bar = BarAt(Cursor.BarNo);
    if (!bar)
        return;
    TKeySignatureValues values;
    // The stored key is clamped to -7..7 before it is shown, and clamped again when it is written
    // back at the line below.
    values.Key = std::clamp<int>(bar->Key, -7, 7);
    values.Minor = bar->Minor ? 1 : 0;
    // Unlike the time signature, a key change applies to the bars up to the end unless the user
    // unticks it.
    values.UntilEnd = true;
    const cPiste* track = CursorTrack();
    // BassClef is set only when there is a cursor track and its notation has a nonzero octave
    // shift.
    values.BassClef = track && NotationOctaveShift(track) != 0;
    if (!BarDialogs().RunKeySignatureDialog(BarCount, values)) {
        CancelDialogEdit();
        return;
    }
    EditBarHeaders(*this, values.UntilEnd, [&values](cMesure& b) {
        b.Key = int8_t(std::clamp(values.Key, -7, 7));
        b.Minor = uint8_t(values.Minor ? 1 : 0);
    });
    // The tonic labels depend on the key, so they are relabelled after all the bars have changed.
    Tools().RelabelTonics();
}

void cPartition::ToggleRepeatOpen()
{
    ToggleCursorBarFlag(*this, &cMesure::RepeatStart);
}

void cPartition::ToggleDoubleBar()
{
    ToggleCursorBarFlag(*this, &cMesure::DoubleBar);
}

void cPartition::EditRepeatClose()
{
    cMesure* bar = BarAt(Cursor.BarNo);
    if (!bar)
        return;
    StoreCursorForUndo();
    // A nonzero RepeatClose is simply cleared (the else branch). Only a bar without a close goes
    // through the pass count or the dialog.
    if (bar->RepeatClose == 0) {
        // The passes of the section ending here, as counted for the bar after it.
        const int passes = RepeatPassCount(*this, bar->Next ? bar->Next : nullptr);
        // When fewer than 2 passes are counted, the user is asked for the count, starting at 1. A
        // cancelled dialog leaves RepeatClose at 0, yet the path still ends in FinishBarSwitch.
        if (passes < 2) {
            int count = 1;
            if (BarDialogs().RunRepeatCloseDialog(count))
                bar->RepeatClose = uint8_t(std::clamp(count, 0, 99));
        } else {
            // When the following bar already counts 2 or more passes, the close is set to 1
            // without asking.
            bar->RepeatClose = 1;
        }
    } else {
        bar->RepeatClose = 0;
    }
    FinishBarSwitch(*this);
}

void cPartition::EditAlternateEnding()
{
    cMesure* bar = BarAt(Cursor.BarNo);
    if (!bar)
        return;
    if (bar->AlternateEnding == 0) {
        // The dialog is given the pass number this bar falls on; only the returned last value is
        // stored, clamped to 1..99.
        const int first = RepeatPassCount(*this, bar);
        int last = first;
        if (!BarDialogs().RunAlternateEndingDialog(first, last)) {
            CancelDialogEdit();
            return;
        }
        // The cursor is stored only after the dialog is confirmed, so a cancel leaves no undo
        // step.
        StoreCursorForUndo();
        bar->AlternateEnding = uint8_t(std::clamp(last, 1, 99));
    } else {
        StoreCursorForUndo();
        bar->AlternateEnding = 0;
    }
    FinishBarSwitch(*this);
}

// ---------------------------------------------------------------------------------------------
// Song information

void cPartition::EditSongInformation()
{
    cInformations& info = *Informations;
    TSongInfoValues values;
    // The dialog edits copies of the song information and of the configured defaults. The song
    // itself changes only when the dialog is confirmed.
    values.Info.Assign(info);
    if (Config && Config->DefaultSongInfo)
        values.Defaults.Assign(*Config->DefaultSongInfo);
    values.TrackCount = TrackCount;
    values.BarCount = BarCount;
    // A lyrics track outside 0..TrackCount is shown as index 0.
    values.LyricsTrackIndex = info.LyricsTrack >= 0 && info.LyricsTrack <= TrackCount ? info.LyricsTrack : 0;
    for (int j = 0; j < cInformations::LyricsLineCount; ++j) {
        const int start = info.LyricsStartBar[j];
        // Start bars are 1-based but the dialog indices are 0-based: bar 5 becomes index 4, and a
        // bar outside 1..BarCount becomes index 0.
        values.StartIndex[j] = start >= 1 && start <= BarCount ? start - 1 : 0;
    }

    if (BarDialogs().RunSongInformationDialog(*this, values)) {
        StoreCursorForUndo();
        const cInformations& in = values.Info;
        // The text fields are cut to MaxTextLength; Notice and TripletFeel are copied whole.
        const int cut = cInformations::MaxTextLength;
        info.Title = in.Title.left(cut);
        info.SubTitle = in.SubTitle.left(cut);
        info.Artist = in.Artist.left(cut);
        info.Album = in.Album.left(cut);
        info.Author = in.Author.left(cut);
        info.Copyright = in.Copyright.left(cut);
        info.Tab = in.Tab.left(cut);
        info.Instructions = in.Instructions.left(cut);
        info.Notice = in.Notice;
        info.TripletFeel = in.TripletFeel;
        // Only the fields from Artist onwards are written back as defaults; Title and SubTitle are
        // not.
        if (Config && Config->DefaultSongInfo) {
            cInformations& def = *Config->DefaultSongInfo;
            const cInformations& d = values.Defaults;
            def.Artist = d.Artist.left(cut);
            def.Album = d.Album.left(cut);
            def.Author = d.Author.left(cut);
            def.Copyright = d.Copyright.left(cut);
            def.Tab = d.Tab.left(cut);
            def.Instructions = d.Instructions.left(cut);
            def.Notice = d.Notice;
            def.TripletFeel = d.TripletFeel;
        }
        info.LyricsTrack = std::clamp(values.LyricsTrackIndex, 0, TrackCount);
        for (int j = 0; j < cInformations::LyricsLineCount; ++j) {
            // Converts back to 1-based: index 4 becomes bar 5, and a negative index becomes bar 1.
            info.LyricsStartBar[j] = std::max(0, values.StartIndex[j]) + 1;
            info.LyricsLines[j] = in.LyricsLines[j];
        }
        MarkModified(false);
        PushUndoSnapshot();
    } else {
        // What the dialog placed while it was open gives way to the stored lyrics.
        for (cPiste* t = FirstTrack; t; t = t->Next)
            if (t->Number != info.LyricsTrack)
                ClearTrackLyrics(t);
        // Lyrics are placed again only for a lyrics track in 1..TrackCount. Each line j goes to
        // its own stored start bar and is numbered j + 1.
        if (info.LyricsTrack >= 1 && info.LyricsTrack <= TrackCount)
            for (int j = 0; j < cInformations::LyricsLineCount; ++j)
                PlaceLyrics(info.LyricsLines[j], info.LyricsTrack, info.LyricsStartBar[j], j + 1);
    }
    // Both branches end here: the selection is cleared, the score is repainted and the title is
    // shown again from info.
    ClearCursorFlags();
    NotifyCursorCellChanged();
    RefreshScorePaintBox();
    ShowSongTitle(info);
}

// ---------------------------------------------------------------------------------------------
// Track properties

void cPartition::EditTrackProperties()
{
    cPiste* track = CursorTrack();
    if (!track)
        return;
    const int trackNo = Cursor.TrackNo;
    // The cursor is stored before any dialog opens. The snapshot at the end is pushed whether or
    // not the dialog was confirmed.
    StoreCursorForUndo();
    // The track is passed to the dialogs by reference, so on cancel its colour is put back to this
    // value.
    const uint32_t oldColour = track->Colour;
    int unplaced = 0;   // notes a retune keeping the pitches could not place, told once all is redrawn

    if (track->Percussion) {
        QString name;
        uint32_t colour = track->Colour;
        if (BarDialogs().RunEditPercussionTrackDialog(*track, name, colour)) {
            // While playback is running, the empty cursor beat is kept.
            if (!Midi().Playing())
                DropEmptyCursorBeat();
            track->Name = name.left(cPiste::MaxNameLength);
            track->Colour = colour;
            MarkModified(false);
        } else {
            track->Colour = oldColour;
        }
    } else {
        TNewTrackValues values;
        values.Name = track->Name;
        values.StringCount = track->StringCount;
        for (int s = 0; s < cPiste::MaxStrings; ++s)
            values.Tuning[s] = track->Tuning[s];
        values.FretCount = track->FretCount;
        values.Capo = track->Capo;
        values.TwelveString = track->TwelveString;
        values.Banjo = track->Banjo;
        values.Colour = track->Colour;
        const bool ok = BarDialogs().RunEditInstrumentTrackDialog(*track, values);
        // Changes are also applied when the cursor moved to another track while the dialog was
        // open.
        if (ok || CursorTrack() != track) {
            if (CursorTrack() == track && !Midi().Playing())
                DropEmptyCursorBeat();
            track->Name = values.Name.left(cPiste::MaxNameLength);
            // The previous tuning, capo, banjo flag and string count are kept before the new
            // values overwrite them. The change test and the No answer below both rely on them.
            track->PrevTuning = track->Tuning;
            track->PrevCapo = track->Capo;
            track->PrevBanjo = track->Banjo;
            track->PrevStringCount = track->StringCount;
            for (int s = 0; s < cPiste::MaxStrings; ++s)
                track->Tuning[s] = values.Tuning[s];
            track->FretCount = values.FretCount;
            track->Capo = values.Capo;
            track->TwelveString = values.TwelveString;
            track->Banjo = values.Banjo;
            // A string count outside the allowed range is clamped: 0 becomes 1, and anything above
            // MaxStrings becomes MaxStrings.
            track->StringCount = std::clamp<int32_t>(values.StringCount, 1, cPiste::MaxStrings);
            bool changed = track->StringCount != track->PrevStringCount || track->Capo != track->PrevCapo ||
                           track->Banjo != track->PrevBanjo || track->Tuning != track->PrevTuning;
            // A track without notes is not asked about keeping pitches; the change is treated as
            // none.
            if (changed && track->IsEmpty()) {
                track->SetStringCount(track->PrevStringCount);
                changed = false;
            }
            if (changed) {
                MainWindow().ExecuteStop();
                // The question defaults to No. Yes lets ApplyTuningChange refret the notes and
                // return how many it could not place. No calls SetStringCount with the previous
                // count.
                const int answer = AppMessageBox(TranslateKey(QStringLiteral("Dlg-Confirmation")),
                                                 TuningChangeQuestion(), MI_Confirmation, MB_Yes | MB_No, MD_No);
                if (answer == MR_Yes) {
                    unplaced = track->ApplyTuningChange();
                } else {
                    MainWindow().ExecuteStop();
                    track->SetStringCount(track->PrevStringCount);
                }
            }
            // The slots may have changed under the cursor: take its beat and note again.
            if (CursorTrack() == track) {
                // The cursor's string is kept within the new count: string 7 on a track now
                // holding 6 strings becomes string 6.
                const int string = std::min<int>(Cursor.StringNo, track->StringCount);
                Cursor.StringNo = string;
                PlaceCursor(Cursor.BarNo, Cursor.TrackNo, Cursor.BeatNo);
            }
            track->Colour = values.Colour;
            MarkModified(false);
            Tools().ResetFretBoardForTrack();
            Tools().RefreshKeyBoard();
        } else {
            track->Colour = oldColour;
        }
    }

    ClearCursorFlags();
    View().TrackChanged(track);
    RefreshScorePaintBox();
    Midi().MixTableFill();
    MainWindow().RefreshOrchestreGridRow(track, trackNo, true);
    PushUndoSnapshot();
    ReportUnplacedNotes(unplaced);
}

// ---------------------------------------------------------------------------------------------
// Beat text, markers, mix change

bool cPartition::EditText()
{
    cAccord* beat = Cursor.Beat;
    // An empty beat, or no beat at all, returns false without storing anything for undo.
    if (!beat || beat->Status == BeatEmpty)
        return false;
    StoreCursorForUndo();
    QString text = beat->Texte ? beat->Texte->Text : QString();
    const bool ok = BarDialogs().RunTextDialog(text);
    if (ok) {
        // A beat without a text gets a new cTexte. If the text is empty after SetText, the object
        // is removed, so a beat keeps a text object only while it holds text.
        if (!beat->Texte)
            beat->Texte = std::make_unique<cTexte>();
        beat->Texte->SetText(text);
        if (beat->Texte->Text.isEmpty())
            beat->Texte.reset();
        NotifyCursorCellChanged();
        RefreshView();
        MarkModified(false);
    } else {
        CancelDialogEdit();
    }
    // The snapshot is pushed on cancel as well, because the cursor was stored before the dialog
    // opened.
    PushUndoSnapshot();
    return ok;
}

cMarker* cPartition::MarkerAt(int n) const
{
    // Markers are numbered from 1 in list order; an n below 1 or beyond the list gives nullptr.
    int i = 1;
    for (cMarker* m = FirstMarker; m; m = m->Next, ++i)
        if (i == n)
            return m;
    return nullptr;
}

cMarker* cPartition::SetBarMarker(int barNo, const QString& name, uint32_t colour)
{
    cMesure* bar = BarAt(barNo);
    if (!bar)
        return nullptr;
    // A bar holds at most one marker here: an existing marker is renamed and recoloured, and no
    // second one is added.
    if (bar->Marker) {
        bar->Marker->Name = name.left(cMarker::MaxNameLength);
        bar->Marker->Colour = colour;
        return bar->Marker;
    }
    auto marker = std::make_unique<cMarker>();
    marker->Bar = bar;
    marker->Name = name.left(cMarker::MaxNameLength);
    marker->Colour = colour;
    // A new marker is linked to its bar before AddMarker takes ownership; AddMarker's result is
    // returned.
    return AddMarker(std::move(marker));
}

void cPartition::ListAddMarker(int bar, const QString& name, uint32_t colour)
{
    if (!BarAt(bar))
        return;
    StoreCursorForUndo();
    SetBarMarker(bar, name, colour);
    FinishMarkerEdit(*this);
}

void cPartition::ListEditMarker(cMarker* marker, int bar, const QString& name, uint32_t colour)
{
    if (!marker || !BarAt(bar))
        return;
    StoreCursorForUndo();
    // An edit is a delete followed by a set, so the marker pointer passed in should not be used
    // afterwards. If the target bar already has a marker, that marker takes the new name and
    // colour.
    DeleteMarker(marker);
    SetBarMarker(bar, name, colour);
    FinishMarkerEdit(*this);
}

void cPartition::ListDeleteMarker(cMarker* marker)
{
    if (!marker)
        return;
    StoreCursorForUndo();
    DeleteMarker(marker);
    FinishMarkerEdit(*this);
}

void cPartition::AddMarkerCommand()
{
    cMesure* bar = BarAt(Cursor.BarNo);
    if (!bar)
        return;
    TMarkerValues values;
    values.Bar = Cursor.BarNo;
    // The bar is fixed to the cursor's bar, because BarEnabled is false.
    values.BarEnabled = false;
    values.BarCount = BarCount;
    if (bar->Marker) {
        values.Edit = true;
        values.Name = bar->Marker->Name;
        values.Colour = bar->Marker->Colour;
    } else {
        values.Edit = false;
        values.Name = MarkerNamePrefix() + QLatin1Char(' ') + QString::number(MarkerCount + 1);
        // A new marker is offered the next number in sequence and colour value 255.
        values.Colour = 255;
    }
    if (BarDialogs().RunMarkerDialog(values)) {
        StoreCursorForUndo();
        SetBarMarker(Cursor.BarNo, values.Name, values.Colour);
        FinishMarkerEdit(*this);
    }
    // The marker menus are rebuilt whether or not the dialog was confirmed.
    Midi().BuildMarkerMenus();
}

void cPartition::EditMixTableChange()
{
    cAccord* beat = Cursor.Beat;
    if (!beat)
        return;
    std::unique_ptr<cTableMixEvent> built;
    if (!BarDialogs().RunMixChangeDialog(*this, built)) {
        CancelDialogEdit();
        return;
    }
    StoreCursorForUndo();
    // The beat's mix event is replaced by whatever the dialog built, and the previous event is
    // released.
    beat->MixEvent = std::move(built);
    PendingSecondDigit = false;
    NotifyCursorCellChanged();
    RefreshView();
    MarkModified(false);
    PushUndoSnapshot();
}
