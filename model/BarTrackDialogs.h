#pragma once
// The dialogs of the bar and track commands as the song's commands reach them: the bar-range
// dialogs of cut, copy and clear, the paste dialog, the add-track dialog, the track properties
// dialogs, the bar property dialogs (time and key signature, repeat close, alternate ending),
// the song information, text, marker and mix-change dialogs. The main window installs its implementation at start; tests install
// a scripted one. With nothing installed every dialog answers as if cancelled, and the new
// track dialogs keep the values they are given.

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "model/cInformations.h"
#include "model/cPiste.h"

class cPartition;
class cTableMixEvent;

// Where the paste dialog puts the clipboard's bars (its radio buttons OpAtSel, OpInsert, OpEnd).
enum PasteMode { PM_AtSelection = 0, PM_Insert = 1, PM_End = 2 };

// What the paste dialog needs to know of the clipboard and the song.
struct TPasteRequest {
    int BarSpan = 1;          // bars held by the clipboard
    bool ManyTracks = false;  // the clipboard holds several tracks
    int BarCount = 1;         // bars of the song
    int CursorBar = 1;        // the bar the paste starts at (or is inserted before)
};

// Bars a paste of count times the clipboard adds to the song in the given mode: at the
// selection only those that run past the last bar, otherwise all of them.
inline long long PasteBarsAdded(const TPasteRequest& request, int mode, int count)
{
    const long long total = static_cast<long long>(request.BarSpan) * std::max(0, count);
    if (mode == PM_AtSelection)
        return std::max(0LL, request.CursorBar + total - 1 - request.BarCount);
    return total;
}

// True when such a paste keeps the song within maxBars bars.
inline bool PasteFits(const TPasteRequest& request, int mode, int count, int maxBars)
{
    return request.BarCount + PasteBarsAdded(request, mode, count) <= maxBars;
}

// The values of a new instrument track, preset by the command and edited by the track dialog.
struct TNewTrackValues {
    QString Name;
    int32_t StringCount = 6;
    std::array<int32_t, cPiste::MaxStrings> Tuning = cPiste::StandardTuningOf(6);
    int32_t FretCount = 24;
    int32_t Capo = 0;
    bool TwelveString = false;
    bool Banjo = false;
    uint32_t Colour = 255;    // 0x00BBGGRR
};

// The time-signature dialog's values: preset with the bar's signature, "until the end" off.
struct TTimeSignatureValues {
    int Numerator = 4;
    int Denominator = 4;
    bool UntilEnd = false;
};

// The key-signature dialog's values: key -7..7, mode 0 major / 1 minor, "until the end" on;
// BassClef chooses the preview's clef.
struct TKeySignatureValues {
    int Key = 0;
    int Minor = 0;
    bool UntilEnd = true;
    bool BassClef = false;
};

// The song-information dialog's values: the song's information and the defaults of new songs,
// with the list indexes of the lyrics track (0: none) and of the five start bars (bar - 1).
struct TSongInfoValues {
    cInformations Info;
    cInformations Defaults;
    int TrackCount = 0;
    int BarCount = 0;
    int LyricsTrackIndex = 0;
    std::array<int, cInformations::LyricsLineCount> StartIndex{};
};

// The marker dialog's values: edit (true) or insert caption, the bar and whether it may be
// changed, the bar count that limits it, the name and the colour (0x00BBGGRR).
struct TMarkerValues {
    bool Edit = false;
    int Bar = 1;
    bool BarEnabled = true;
    int BarCount = 1;
    QString Name;
    uint32_t Colour = 255;
};

// Add-track dialog answers.
enum NewTrackType { NT_Instrument = 0, NT_Percussion = 1 };
enum NewTrackPosition { NP_First = 0, NP_Last = 1, NP_Before = 2, NP_After = 3 };

class BarTrackDialogs {
public:
    virtual ~BarTrackDialogs() = default;

    // TFMesureCouper, preset with the cursor's bar as first and last bar, limited to the bar
    // count: true on OK with the range chosen.
    virtual bool RunCutDialog(int /*current*/, int /*barCount*/, int& /*first*/, int& /*last*/) { return false; }
    // TFMesureCopier in copy or clear mode, preset the same way: true on OK with the range and
    // the current-track-only choice.
    virtual bool RunCopyDialog(bool /*clearMode*/, int /*current*/, int /*barCount*/, int& /*first*/,
                               int& /*last*/, bool& /*currentTrackOnly*/)
    {
        return false;
    }
    // TFMesureColler: true on Yes with the count (1..1024) and the PasteMode.
    virtual bool RunPasteDialog(const TPasteRequest& /*request*/, int& /*count*/, int& /*mode*/) { return false; }
    // TFPisteInserer: true on OK with the NewTrackType and the NewTrackPosition.
    virtual bool RunInsertTrackDialog(int& /*type*/, int& /*position*/) { return false; }
    // TFPisteProprietesBat for a new percussion track (name and colour preset); its values are
    // taken however it closes.
    virtual void RunNewPercussionTrackDialog(QString& /*name*/, uint32_t& /*colour*/) {}
    // TFPisteProprietesBat for an existing percussion track (name and colour preset from it; the
    // colour is applied to the track while the dialog is open and put back on Cancel): true on
    // OK with the name (at most 40 characters) and the colour.
    virtual bool RunEditPercussionTrackDialog(cPiste& /*track*/, QString& /*name*/, uint32_t& /*colour*/)
    {
        return false;
    }
    // The track properties dialog for a new instrument track, without Cancel; its values are
    // taken however it closes.
    virtual void RunNewInstrumentTrackDialog(TNewTrackValues& /*values*/) {}
    // The track properties dialog for an existing instrument track, preset with values (the
    // colour is applied to the track while the dialog is open; the caller puts it back on
    // Cancel): true on OK with the values chosen.
    virtual bool RunEditInstrumentTrackDialog(cPiste& /*track*/, TNewTrackValues& /*values*/) { return false; }

    // TFMesureSignature: true on OK with a valid signature.
    virtual bool RunTimeSignatureDialog(int /*barCount*/, TTimeSignatureValues& /*values*/) { return false; }
    // TFMesureKeySignature: true on OK.
    virtual bool RunKeySignatureDialog(int /*barCount*/, TKeySignatureValues& /*values*/) { return false; }
    // TFMesureRenvoiFin (its field starts at 1): true on OK with the count (0 or more).
    virtual bool RunRepeatCloseDialog(int& /*count*/) { return false; }
    // TFMesureRepet, its first pass shown, its last pass preset with it: true on OK with the
    // last pass (at least the first one).
    virtual bool RunAlternateEndingDialog(int /*firstPass*/, int& /*lastPass*/) { return false; }
    // TFPartitionProprietes: may place lyrics on the song's tracks while it is open; true on OK
    // with the values edited.
    virtual bool RunSongInformationDialog(cPartition& /*song*/, TSongInfoValues& /*values*/) { return false; }
    // TFText: true on OK with the text (at most 50 characters).
    virtual bool RunTextDialog(QString& /*text*/) { return false; }
    // TFMesureMarker: true on OK with the bar, name and colour.
    virtual bool RunMarkerDialog(TMarkerValues& /*values*/) { return false; }
    // TFChgtParam over the cursor beat of the song (it loads the beat's mix change itself):
    // true on OK with the mix change built (none when no parameter is ticked).
    virtual bool RunMixChangeDialog(cPartition& /*song*/, std::unique_ptr<cTableMixEvent>& /*built*/) { return false; }
};

namespace BarTrackDialogsDetail {
inline BarTrackDialogs*& Installed()
{
    static BarTrackDialogs* installed = nullptr;
    return installed;
}
} // namespace BarTrackDialogsDetail

inline BarTrackDialogs& BarDialogs()
{
    static BarTrackDialogs none;
    BarTrackDialogs* installed = BarTrackDialogsDetail::Installed();
    return installed ? *installed : none;
}

// Installs an implementation (not owned); nullptr puts the do-nothing one back.
inline void InstallBarTrackDialogs(BarTrackDialogs* dialogs)
{
    BarTrackDialogsDetail::Installed() = dialogs;
}

// The error box that refuses an edit that would take the song past its 1024 bars: the text of
// "Gene-MaxMesures" (a built-in English text while the language file lacks the key), " " and
// the limit, under "Dlg-Erreur".
QString TooManyBarsText();
void ShowTooManyBarsError();

// True while a track properties dialog exists: the mixer opens no further one meanwhile.
inline bool TrackDialogOpen = false;
