// Bar and track commands of the song: inserting a bar, clearing, cutting, copying and pasting
// ranges of bars through the clipboard, adding and deleting tracks. The dialogs they open are
// reached through BarDialogs(); the clipboard is ClipboardSong and its file.
#include <algorithm>

#include "model/BarTrackDialogs.h"
#include "model/ClipboardFile.h"
#include "model/Globals.h"
#include "model/Services.h"
#include "model/cPartition.h"
#include "settings/AppMessageBox.h"
#include "settings/TextLookup.h"

namespace {

// Every error box of these commands goes through here: the translated "Dlg-Erreur" title, the
// given text and a single OK button.
void ShowError(const QString& text)
{
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK, 0);
}

// The clipboard file could not be written: nothing was put into the clipboard.
void ShowClipboardWriteError()
{
    ShowError(TranslateKey(QStringLiteral("MidiExp-EcritureFichierImpossibleEnregAb")));
}

// A new song object in ClipboardSong holding a copy of the song and the copied range.
bool FillClipboard(const cPartition& song, int firstBar, int lastBar, int firstTrack, int lastTrack)
{
    // The whole song is copied, not only the range; the four Clip fields mark which bars and
    // tracks of the copy a paste reads. The result is only that of writing the clipboard file.
    ClipboardSong = std::make_unique<cPartition>();
    cPartition::CopySong(song, *ClipboardSong);
    ClipboardSong->ClipFirstBar = firstBar;
    ClipboardSong->ClipLastBar = lastBar;
    ClipboardSong->ClipFirstTrack = firstTrack;
    ClipboardSong->ClipLastTrack = lastTrack;
    return WriteClipboardFile();
}

// Rechecks the duration of every cell of a bar (after its length or its cells changed).
void CheckBarDurations(cMesure& bar)
{
    // Cells are numbered from 1 to CellCount, and each gets its duration checked again.
    for (int j = 1; j <= bar.CellCount(); ++j)
        bar.Cell(j)->CheckDuration();
}

} // namespace

// When the lookup returns the missing-translation marker, a built-in English sentence is used
// instead. The limit is then appended after a space, so for a limit of N the text ends in " N".
QString TooManyBarsText()
{
    QString text = TranslateKey(QStringLiteral("Gene-MaxMesures"));
    if (text == QLatin1String(MissingTranslationText))
        text = QStringLiteral("No more bars can be added. Maximum number of bars:");
    return text + QLatin1Char(' ') + QString::number(cPartition::MaxBars);
}

void ShowTooManyBarsError()
{
    ShowError(TooManyBarsText());
}

// Two tracks match only when both the percussion flag and the string count agree. A 6-string track
// and a 7-string one do not match, and neither do a percussion track and an instrument track.
bool cPartition::TracksCompatible(const cPiste& a, const cPiste& b)
{
    return a.Percussion == b.Percussion && a.StringCount == b.StringCount;
}

// ---------------------------------------------------------------------------------------------
// Bars

void cPartition::InsertBarCommand()
{
    // Without a cell under the cursor the command does nothing. The limit is checked before the
    // undo store, so a refused insert leaves no undo step.
    if (!Cursor.Cell)
        return;
    if (BarCount >= MaxBars) {
        ShowTooManyBarsError();
        return;
    }
    StoreCursorForUndo();
    // An empty entry beat under the cursor is removed before the bar list changes, as in the other
    // bar commands here.
    DropEmptyCursorBeat();
    // The new bar goes in front of the cursor's bar, which moves one number up together with every
    // later bar. The new bar's header is reset at once.
    cMesure* bar = InsertBarBefore(BarAt(Cursor.BarNo));
    if (!bar)
        return;
    ResetBarHeader(bar);
    // The cursor stays on its bar number, which is now the new bar's.
    PlaceCursor(Cursor.BarNo, Cursor.TrackNo, 1);
    FinishBarListEdit(true);
}

void cPartition::ClearBarCommand()
{
    if (!Cursor.Cell)
        return;
    StoreCursorForUndo();
    int first = 0;
    int last = 0;
    bool currentTrackOnly = false;
    // On confirm the dialog fills first, last and currentTrackOnly; on cancel they are not used.
    if (BarDialogs().RunCopyDialog(true, Cursor.BarNo, BarCount, first, last, currentTrackOnly)) {
        // The range is forced into the song. With 20 bars, an answer of 0 to 25 becomes 1 to 20,
        // and a last below first is raised to first, so 7 to 3 becomes 7 to 7.
        first = std::clamp(first, 1, int(BarCount));
        last = std::clamp(last, first, int(BarCount));
        DropEmptyCursorBeat();
        for (int b = first; b <= last; ++b) {
            cMesure* bar = BarAt(b);
            if (currentTrackOnly) {
                // In this case only the cursor track's cell of each bar is cleared; the bar header
                // and the other tracks keep their content.
                if (cMesurePiste* cell = bar->Cell(Cursor.TrackNo))
                    ::ClearCell(*cell);
            } else {
                // A reset header drops the bar's marker from the marker chain as well.
                ResetBarHeader(bar);
            }
        }
        // The cursor goes back to beat 1 of its bar, because the beat it was on may have been
        // cleared.
        PlaceCursor(Cursor.BarNo, Cursor.TrackNo, 1);
        FinishBarListEdit(false);
        return;
    }
    // Cancelled: an undo step that changes nothing.
    PushUndoSnapshot();
}

void cPartition::CutBars()
{
    if (!Cursor.Cell)
        return;
    StoreCursorForUndo();
    int first = 0;
    int last = 0;
    // A cancelled dialog still pushes an undo snapshot, which closes the step opened by
    // StoreCursorForUndo above.
    if (!BarDialogs().RunCutDialog(Cursor.BarNo, BarCount, first, last)) {
        PushUndoSnapshot();
        return;
    }
    first = std::clamp(first, 1, int(BarCount));
    last = std::clamp(last, first, int(BarCount));
    DropEmptyCursorBeat();
    // The track number is saved now, because the cursor's cell goes away once its bar is deleted.
    const int track = Cursor.TrackNo;
    // Every track of the range goes to the clipboard, whichever track the cursor is on.
    if (!FillClipboard(*this, first, last, 1, TrackCount)) {
        // Without the clipboard file the cut bars would be lost: nothing is cut.
        ShowClipboardWriteError();
        PushUndoSnapshot();
        return;
    }
    // Each deletion moves the later bars down one number, so the bar at number first is deleted
    // last-first+1 times. Cutting bars 3 to 5 deletes the bar at number 3 three times.
    for (int b = first; b <= last; ++b)
        DeleteBar(BarAt(first));
    // Cutting every bar would leave the song with no bars, so one fresh bar is added and all
    // headers are reset.
    if (BarCount == 0) {
        InsertBarBefore(nullptr);
        ResetAllBarHeaders();
    }
    // The old bar number may now be past the end. With 10 bars, the cursor on bar 9 and bars 8 to
    // 10 cut, 7 bars remain and the cursor goes to bar 7.
    const int bar = std::min<int>(Cursor.BarNo, BarCount);
    // The cell and beat pointers still point into deleted bars, so they are cleared before
    // PlaceCursor looks them up again.
    Cursor.Cell = nullptr;
    Cursor.Beat = nullptr;
    PlaceCursor(bar, track, 1);
    FinishBarListEdit(false);
}

void cPartition::CopyBars()
{
    if (!Cursor.Cell)
        return;
    int first = 0;
    int last = 0;
    bool currentTrackOnly = false;
    // Copying leaves the song as it is, so no undo step is stored and a cancel just returns.
    if (!BarDialogs().RunCopyDialog(false, Cursor.BarNo, BarCount, first, last, currentTrackOnly))
        return;
    first = std::clamp(first, 1, int(BarCount));
    last = std::clamp(last, first, int(BarCount));
    DropEmptyCursorBeat();
    // With currentTrackOnly the stored range covers only the cursor's track. This makes a later
    // paste a single-track paste onto whatever track the cursor is then on.
    const bool written = currentTrackOnly ? FillClipboard(*this, first, last, Cursor.TrackNo, Cursor.TrackNo)
                                          : FillClipboard(*this, first, last, 1, TrackCount);
    // A failed write is reported, but the cursor and the view are refreshed either way.
    if (!written)
        ShowClipboardWriteError();
    PlaceCursor(Cursor.BarNo, Cursor.TrackNo, 1);
    ClearCursorFlags();
    View().BarChanged(Cursor.Cell);
    RefreshView();
    RefreshCursorTrackRow();
    MarkModified(false);
}

void cPartition::PasteBars()
{
    if (!Cursor.Cell)
        return;
    // The clipboard is read back from its file first. A failed read, or no song after the read, is
    // reported as an empty clipboard.
    if (!ReadClipboardFile() || !ClipboardSong) {
        ShowError(TranslateKey(QStringLiteral("Gene-EmptyClipboard")));
        return;
    }
    const cPartition& clip = *ClipboardSong;
    // The spans come from the stored range: a clipboard of bars 4 to 6 on tracks 2 to 2 gives
    // barSpan 3 and trackSpan 1.
    const int trackSpan = clip.ClipLastTrack - clip.ClipFirstTrack + 1;
    const int barSpan = clip.ClipLastBar - clip.ClipFirstBar + 1;

    bool compatible = trackSpan >= 1 && barSpan >= 1;
    // A single-track clipboard only has to match the cursor's track. A multi-track one goes onto
    // the same-numbered tracks, so clipboard tracks 1 to 3 need this song's tracks 1 to 3, each
    // one matching.
    if (compatible && trackSpan == 1) {
        const cPiste* source = clip.TrackAt(clip.ClipFirstTrack);
        compatible = source && TracksCompatible(*source, *CursorTrack());
    } else {
        for (int i = clip.ClipFirstTrack; compatible && i <= clip.ClipLastTrack; ++i) {
            const cPiste* source = clip.TrackAt(i);
            const cPiste* target = TrackAt(i);
            compatible = source && target && TracksCompatible(*source, *target);
        }
    }
    if (!compatible) {
        ShowError(TranslateKey(QStringLiteral("Gene-ClipboardNotCompatible")));
        return;
    }

    StoreCursorForUndo();
    // The request carries the bar span, whether several tracks are pasted, the current bar count
    // and the cursor's bar number, for both the dialog and PasteFits.
    const TPasteRequest request{barSpan, trackSpan > 1, BarCount, Cursor.BarNo};
    int count = 0;
    int mode = PM_AtSelection;
    if (!BarDialogs().RunPasteDialog(request, count, mode)) {
        PushUndoSnapshot();
        return;
    }
    // count must lie in 1..MaxBars and PasteFits must accept it for the chosen mode. Otherwise the
    // too-many-bars error is shown and an undo step with no changes is pushed.
    if (count < 1 || count > MaxBars || !PasteFits(request, mode, count, MaxBars)) {
        // The song would pass its 1024 bars: nothing is pasted.
        ShowTooManyBarsError();
        PushUndoSnapshot();
        return;
    }
    DropEmptyCursorBeat();
    // The number of bars written in all: a span of 3 pasted 4 times writes 12 bars.
    const int total = barSpan * count;
    const int track = Cursor.TrackNo;

    // Room for the pasted bars.
    cMesure* target = BarAt(Cursor.BarNo);
    // Each new bar is inserted before the one made just before it, so the last one made is the
    // first of the run and becomes the target. Inserting 3 bars at bar 5 makes bars 5 to 7, and
    // the old bar 5 becomes bar 8.
    if (mode == PM_Insert) {
        cMesure* before = target;
        for (int k = 0; k < total; ++k) {
            before = InsertBarBefore(before);
            ResetBarHeader(before);
        }
        target = before;
    } else {
        // PM_End appends total bars and the paste starts on the first of them. At the selection
        // only the bars that would pass the end are appended: with 10 bars, the cursor on bar 8
        // and 5 bars to write, 8+5-1-10 = 2 bars are added. A result of zero or less appends none.
        const int missing = mode == PM_End ? total : Cursor.BarNo + total - 1 - BarCount;
        cMesure* firstAppended = nullptr;
        for (int k = 0; k < missing; ++k) {
            cMesure* bar = InsertBarAfter(LastBar());
            ResetBarHeader(bar);
            if (!firstAppended)
                firstAppended = bar;
        }
        if (mode == PM_End)
            target = firstAppended;
    }

    // The clipboard's bars, count times. Repeats, alternate endings, double bars and markers
    // stay out.
    for (int pass = 0; pass < count && target; ++pass) {
        // Each pass starts again at the clipboard's first bar while target keeps moving on, so the
        // copies lie end to end. The loops stop early if either bar chain runs out.
        const cMesure* source = clip.BarAt(clip.ClipFirstBar);
        for (int k = 0; k < barSpan && source && target; ++k) {
            // A single-track paste also copies each clipboard bar's time signature, key, minor
            // flag and duration into the target bar. It then copies the one clipboard cell onto
            // the cursor's track.
            if (trackSpan == 1) {
                target->Numerator = source->Numerator;
                target->Denominator = source->Denominator;
                target->Key = source->Key;
                target->Minor = source->Minor;
                target->Duration = source->Duration;
                const cMesurePiste* from = source->Cell(clip.ClipFirstTrack);
                cMesurePiste* to = target->Cell(track);
                if (from && to)
                    cMesure::CopyCell(*from, *to);
            } else {
                // Cell by cell down to the last track both songs have; the song's tracks below
                // the clipboard's keep their cells.
                CopyBarContent(*source, *target);
            }
            ::CheckBarDurations(*target);
            // Source and target move forward together, one bar at a time along their chains.
            source = source->Next;
            target = target->Next;
        }
    }

    // The cursor goes back to beat 1 of its bar, on the track it started on.
    View().TrackChanged(CursorTrack());
    PlaceCursor(Cursor.BarNo, track, 1);
    FinishBarListEdit(true);
}

// ---------------------------------------------------------------------------------------------
// Tracks

void cPartition::InsertTrackCommand()
{
    if (!Cursor.Cell)
        return;
    // The limit is checked before the undo store, as in InsertBarCommand. The message is the
    // translated text followed by the limit.
    if (TrackCount >= MaxTracks) {
        ShowError(TranslateKey(QStringLiteral("Gene-MaxPistes")) + QLatin1Char(' ') + QString::number(MaxTracks));
        return;
    }
    StoreCursorForUndo();
    // Playback is stopped before the dialog and again after it, before the track list is changed.
    MainWindow().ExecuteStop();
    int type = NT_Instrument;
    int position = NP_Last;
    // On cancel the action states are updated, AfterCursorMove runs, and an undo step with no
    // changes is pushed.
    if (!BarDialogs().RunInsertTrackDialog(type, position)) {
        MainWindow().UpdateActionStates();
        AfterCursorMove();
        PushUndoSnapshot();
        return;
    }
    MainWindow().ExecuteStop();

    // The new track's dialog; its values count however it is closed.
    const bool percussion = type == NT_Percussion;
    TNewTrackValues values;
    // The defaults are set before the dialog runs. The percussion dialog edits only the name and
    // colour; the instrument dialog edits the whole values record. The default instrument name is
    // the translated word followed by the next number, so with 4 tracks it ends in 5.
    if (percussion) {
        values.Name = TranslateKey(QStringLiteral("Gene-Percussions"));
        values.Colour = 0xFF0000;
        BarDialogs().RunNewPercussionTrackDialog(values.Name, values.Colour);
    } else {
        values.Name = TranslateKey(QStringLiteral("Gene-Piste")) + QLatin1Char(' ') + QString::number(TrackCount + 1);
        values.Colour = 255;
        BarDialogs().RunNewInstrumentTrackDialog(values);
    }

    DropEmptyCursorBeat();

    // Channels on the port of the cursor's track: the first free one (channel 10 is for
    // percussion), the next free one for the effects.
    cPiste* current = CursorTrack();
    const int port = current->Port;
    // A positive result is a free channel on the cursor track's port. The effects channel is then
    // a second free channel on that port, or the same channel when there is no second one.
    int channel = FindFreeChannel(port);
    int effectsChannel = channel;
    if (channel > 0) {
        effectsChannel = FindFreeChannelExcept(channel, port);
        if (effectsChannel < 0)
            effectsChannel = channel;
    } else {
        // With no free channel, the new track shares the cursor track's channels. If that is
        // channel 10, the last track counting from the end that is not percussion and not on
        // channel 10 lends its channels instead; if there is no such track, channel 10 stays.
        channel = current->Channel;
        effectsChannel = current->EffectsChannel;
        if (channel == 10) {
            for (const cPiste* t = LastTrack(); t; t = t->Prev) {
                if (!t->Percussion && t->Channel != 10) {
                    channel = t->Channel;
                    effectsChannel = t->EffectsChannel;
                    break;
                }
            }
        }
    }

    // number becomes the new track's number: 1 at the front, the cursor's number when inserting
    // before it, one more than the cursor's after it, and TrackCount as read after the insert at
    // the end.
    int number = Cursor.TrackNo;
    cPiste* track = nullptr;
    switch (position) {
    case NP_First:
        track = InsertTrackBefore(FirstTrack);
        number = 1;
        break;
    case NP_Before:
        track = InsertTrackBefore(current);
        break;
    case NP_After:
        track = InsertTrackAfter(current);
        number = Cursor.TrackNo + 1;
        break;
    default:
        track = InsertTrackAfter(LastTrack());
        number = TrackCount;
        break;
    }
    // A failed insert changes no track, and the undo step opened above is closed.
    if (!track) {
        PushUndoSnapshot();
        return;
    }
    // The lyrics stay with their track.
    if (Informations->LyricsTrack >= number)
        ++Informations->LyricsTrack;

    // The name is cut to MaxNameLength characters.
    track->Name = values.Name.left(cPiste::MaxNameLength);
    track->Port = port;
    track->Solo = false;
    track->Mute = false;
    track->ShownInMultitrack = true;
    // A percussion track gets fixed string settings, the colour from its dialog, and channel 10
    // for both notes and effects, whatever channel was found above.
    if (percussion) {
        track->StringCount = 6;
        track->Tuning.fill(0);
        track->FretCount = 87;
        track->Capo = 0;
        track->TwelveString = false;
        track->Banjo = false;
        track->Colour = values.Colour;
        track->Percussion = true;
        track->Channel = 10;
        track->EffectsChannel = 10;
    } else {
        // The string count is kept within 1..MaxStrings, and the tuning slots from that count on
        // are set to -1. With 4 strings, slots 4 to MaxStrings-1 become -1.
        track->StringCount = std::clamp<int32_t>(values.StringCount, 1, cPiste::MaxStrings);
        track->Tuning = values.Tuning;
        for (int s = track->StringCount; s < cPiste::MaxStrings; ++s)
            track->Tuning[size_t(s)] = -1;
        track->FretCount = values.FretCount;
        track->Capo = values.Capo;
        track->TwelveString = values.TwelveString;
        track->Banjo = values.Banjo;
        track->Colour = values.Colour;
        track->Percussion = false;
        track->Channel = channel;
        track->EffectsChannel = effectsChannel;
    }
    // The Prev fields start out equal to the track's current string count, tuning, capo and banjo
    // flag.
    track->PrevStringCount = track->StringCount;
    track->PrevTuning = track->Tuning;
    track->PrevCapo = track->Capo;
    track->PrevBanjo = track->Banjo;
    track->ClearAllCells();

    // The cursor goes to string 1 of the new track, at beat 1 of its bar.
    Cursor.StringNo = 1;
    PlaceCursor(Cursor.BarNo, number, 1);

    FinishTrackListEdit(track);
    // The mixer table is set to the new track's number before its selection is synced.
    Midi().MixTableSetTrack(number, 0);
    Midi().MixTableSyncSelected();
    MainWindow().UpdateActionStates();
    AfterCursorMove();
    PushUndoSnapshot();
}

void cPartition::DeleteTrackCommand()
{
    // Nothing happens when there is no cursor cell or only one track is left.
    if (!Cursor.Cell || TrackCount <= 1)
        return;
    // The first "%s" in the translated question is replaced by the cursor's track number.
    const QString text = ReplaceFirst(TranslateKey(QStringLiteral("Gene-ConfSupPiste")), QStringLiteral("%s"),
                                      QString::number(Cursor.TrackNo));
    if (AppMessageBox(TranslateKey(QStringLiteral("Dlg-Confirmation")), text, MI_Confirmation, MB_Yes | MB_No, MD_Yes, 0)
        != MR_Yes)
        return;
    StoreCursorForUndo();
    MainWindow().ExecuteStop();
    const int deleted = Cursor.TrackNo;
    cPiste* track = CursorTrack();
    // The cursor keeps its number, which the next track now takes, unless the last track is
    // deleted. With 5 tracks, deleting track 3 leaves the cursor on 3, and deleting track 5 moves
    // it to 4.
    const int number = deleted == TrackCount ? deleted - 1 : deleted;
    // The cursor's pointers into the deleted track are cleared first, and the note points at
    // ScratchNote instead of null.
    Cursor.Cell = nullptr;
    Cursor.Beat = nullptr;
    Cursor.Note = &ScratchNote;
    DeleteTrack(track);
    // The lyrics go with their track; a later lyrics track moves up with the others.
    if (Informations->LyricsTrack == deleted)
        Informations->LyricsTrack = 0;
    else if (Informations->LyricsTrack > deleted)
        --Informations->LyricsTrack;

    Cursor.StringNo = 1;
    PlaceCursor(Cursor.BarNo, number, 1);
    FinishTrackListEdit(CursorTrack());
    Midi().MixTableSyncSelected();
    MainWindow().UpdateActionStates();
    AfterCursorMove();
    PushUndoSnapshot();
}
