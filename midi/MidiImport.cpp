#include "midi/MidiImport.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "midi/MidiExport.h"
#include "model/AutoFingering.h"
#include "model/BusyCursor.h"
#include "model/Services.h"
#include "model/Timing.h"
#include "model/SongLimits.h"
#include "model/cPartition.h"
#include "platform/Cp1252.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

namespace {

constexpr int kTextLength = 40;
constexpr double kDottedWhole = 2880;
constexpr int kReadErrorLine = 27;
constexpr int kBarLimitLine = 28;
constexpr int kWrongFormatLine = 20;
constexpr int kNothingCheckedLine = 21;
constexpr int kTrackLimitLine = 39;
constexpr int kDrumChannel = 10;

double Round(double x)
{
    return std::nearbyint(x);
}

void ErrorBox(const QString& text)
{
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK);
}

// ---------------------------------------------------------------------------------------------
// Working beats of one import

constexpr double kNoLaterStart = std::numeric_limits<double>::infinity();

// Kept small: an import moves each of a track's beats through every step.
struct WorkNote {
    double Length = 0;
    // The beat in which the next note of its key starts, the note ending there at the latest
    // (-1: none, or only within its own beat): a beat as read, from step 7 on the beat it is.
    int32_t NextOfKey = -1;
    int16_t Key = 0;
    uint8_t Dynamic = 0;
    bool Used = false;
};

struct WorkBeat {
    double Raw = 0;        // length as read
    double Length = 0;     // quantised length
    std::array<WorkNote, cAccord::MaxStrings> Notes{};
    std::unique_ptr<cTableMixEvent> Mix;
    uint8_t Status = BeatEmpty;

    bool Normal() const { return Status == BeatNormal; }
};

WorkBeat RestBeat(double length)
{
    WorkBeat b;
    b.Status = BeatRest;
    b.Raw = length;
    b.Length = length;
    return b;
}

cTableMixEvent& EnsureMix(std::unique_ptr<cTableMixEvent>& mix)
{
    if (!mix)
        mix = std::make_unique<cTableMixEvent>();
    return *mix;
}

// The later mix change's values win over the earlier one's.
void MergeMix(std::unique_ptr<cTableMixEvent>& into, std::unique_ptr<cTableMixEvent>& from)
{
    if (!from)
        return;
    if (!into) {
        into = std::move(from);
        return;
    }
    if (from->Instrument >= 0)
        into->Instrument = from->Instrument;
    for (std::size_t p = 0; p < from->Values.size(); ++p)
        if (from->Values[p] >= 0)
            into->Values[p] = from->Values[p];
    if (from->Tempo > 0)
        into->Tempo = from->Tempo;
    from.reset();
}

// Kinds of the first-occurrence times: program change, then the six controllers.
int ControllerKind(int controller)
{
    switch (controller) {
    case 7: return 1;
    case 10: return 2;
    case 93: return 3;
    case 91: return 4;
    case 92: return 5;
    case 95: return 6;
    default: return 0;
    }
}

// The dynamic of a velocity 1..127: Round((velocity + 1) / 16), never below ppp.
int DynamicOfVelocity(int velocity)
{
    return std::clamp(int(Round((velocity + 1) / 16.0)), 1, 8);
}

uint8_t ChannelValue(int value)
{
    return uint8_t(std::clamp(int(Round(value / 8.0)), 0, 16));
}

// The note value DurationFromTicks finds for a length: its exact ticks, and whether it is a
// tuplet value.
struct NearestValue {
    double Ticks = 0;
    int Tuplet = 1;   // 3 or 5 for a triplet or quintuplet value
};

NearestValue NearestValueOf(double length)
{
    const DurationCode c = DurationFromTicks(length, true);
    return {DurationTicks(c.Duration, c.Dotted, c.Tuplet), c.Tuplet};
}

constexpr int kNearestValueLimit = int(4 * TicksPerQuarter);

using NearestValues = std::array<NearestValue, kNearestValueLimit + 1>;

[[gnu::noinline]] NearestValues NearestValuesOfWholeTicks()
{
    NearestValues t{};
    for (int i = 0; i <= kNearestValueLimit; ++i)
        t[std::size_t(i)] = NearestValueOf(i);
    return t;
}

inline const NearestValues& NearestValueTable()
{
    static const NearestValues table = NearestValuesOfWholeTicks();
    return table;
}

// The same for every whole number of ticks up to a whole note, found once: an import asks for
// the same few lengths hundreds of thousands of times.
inline NearestValue NearestValueCached(double length)
{
    if (length >= 0 && length <= kNearestValueLimit) {
        const int whole = int(length);
        if (whole == length)
            return NearestValueTable()[std::size_t(whole)];
    }
    if (length >= kNearestValueLimit)
        return NearestValueTable()[std::size_t(kNearestValueLimit)];   // anything longer is a whole note too
    return NearestValueOf(length);
}

double ExactTicks(double length)
{
    return NearestValueCached(length).Ticks;
}

bool HasTuplet(double length)
{
    return NearestValueCached(length).Tuplet != 1;
}

// Every length a beat can take, longest first: the plain values from the whole note down to the
// 64th, their dotted values but the whole note's (a whole note is the longest value), and their
// triplet and quintuplet values: exactly what DurationFromTicks gives back for them.
constexpr std::array<double, 27> kNoteValues = [] {
    std::array<double, 27> values{};
    std::size_t n = 0;
    for (int d = DurWhole; d <= DurSixtyFourth; ++d) {
        const double plain = 4 * TicksPerQuarter / double(1 << (d - DurWhole));
        values[n++] = plain;
        if (d != DurWhole)
            values[n++] = plain * 3 / 2;
        values[n++] = plain * 2 / 3;
        values[n++] = plain * 4 / 5;
    }
    std::sort(values.begin(), values.end(), [](double a, double b) { return a > b; });
    return values;
}();
constexpr double kShortestValue = kNoteValues.back();
constexpr double kLongestValue = kNoteValues.front();

// The triplet and quintuplet values, longest first, each with the slots of its group: three for
// a triplet value, five for a quintuplet value. A run of fewer slots than its group holds is no
// plain length: from a point of a position grid it never reaches another.
struct TupletValue {
    double Ticks;
    int Slots;
};
constexpr std::array<TupletValue, 14> kTupletValues = [] {
    std::array<TupletValue, 14> values{};
    std::size_t n = 0;
    for (int d = DurWhole; d <= DurSixtyFourth; ++d) {
        const double plain = 4 * TicksPerQuarter / double(1 << (d - DurWhole));
        values[n++] = {plain * 2 / 3, 3};
        values[n++] = {plain * 4 / 5, 5};
    }
    std::sort(values.begin(), values.end(), [](TupletValue a, TupletValue b) { return a.Ticks > b.Ticks; });
    return values;
}();

// Whether each whole number of ticks below `limit` is a sum of note values (0 is: no beat).
template <int limit>
constexpr std::array<bool, limit> SumsOfNoteValues()
{
    std::array<bool, limit> w{};
    w[0] = true;
    for (int i = 1; i < limit; ++i)
        for (double v : kNoteValues)
            if (v <= i && w[std::size_t(i - int(v))]) {
                w[std::size_t(i)] = true;
                break;
            }
    return w;
}

// Every whole number of ticks from here on is a sum of note values: one past the last number
// that is not, found below the whole note (a run of the shortest value's length of sums
// after it makes every later number a sum too).
constexpr int kAllWritableFrom = [] {
    constexpr int limit = int(4 * TicksPerQuarter);
    constexpr std::array<bool, limit> w = SumsOfNoteValues<limit>();
    int from = 0;
    for (int i = 0; i < limit; ++i)
        if (!w[std::size_t(i)])
            from = i + 1;
    return from;
}();
static_assert(kAllWritableFrom + int(kShortestValue) < int(4 * TicksPerQuarter),
              "no run of sums as long as the shortest value below the whole note");

// True when a row of beats can fill exactly this many ticks (0 included).
bool Writable(double ticks)
{
    static constexpr std::array<bool, kAllWritableFrom> small = SumsOfNoteValues<kAllWritableFrom>();
    if (ticks < 0)
        return false;
    if (ticks < kAllWritableFrom) {
        const int whole = int(ticks);
        return whole == ticks && small[std::size_t(whole)];
    }
    return ticks == std::floor(ticks);
}

// One piece of a length: its nearest note value when that fits and leaves a writable rest,
// else the longest value that does (0 when none does).
double LeadingValue(double ticks)
{
    const double nearest = ExactTicks(ticks);
    if (nearest <= ticks && Writable(ticks - nearest))
        return nearest;
    for (double v : kNoteValues)
        if (v <= ticks && Writable(ticks - v))
            return v;
    return 0;
}

// A length as note values: the first piece as LeadingValue, the remainder the same way, so that
// the pieces add up to the length exactly whenever it is writable.
struct NoteValueRow {
    std::array<double, 16> Pieces;   // a beat takes a few; a long rest may need several rows
    std::size_t Count = 0;
    const double* begin() const { return Pieces.data(); }
    const double* end() const { return Pieces.data() + Count; }
};

NoteValueRow SplitIntoValuesOf(double ticks)
{
    NoteValueRow row;
    while (ticks > 0 && row.Count < row.Pieces.size()) {
        const double v = LeadingValue(ticks);
        if (v <= 0)
            break;
        row.Pieces[row.Count++] = v;
        ticks -= v;
    }
    if (row.Count == 0)
        row.Pieces[row.Count++] = ExactTicks(ticks);
    return row;
}

// The same, found once for every whole number of ticks up to a whole note, as NearestValueCached;
// any other length is split into `other`.
const NoteValueRow& SplitIntoValues(double ticks, NoteValueRow& other)
{
    constexpr int limit = int(4 * TicksPerQuarter);
    static const std::vector<NoteValueRow> table = [] {
        std::vector<NoteValueRow> t(std::size_t(limit) + 1);
        for (int i = 0; i <= limit; ++i)
            t[std::size_t(i)] = SplitIntoValuesOf(i);
        return t;
    }();
    if (ticks >= 0 && ticks <= limit && int(ticks) == ticks)
        return table[std::size_t(int(ticks))];
    other = SplitIntoValuesOf(ticks);
    return other;
}

// The written length of a beat that should last `wanted` ticks and starts `used` ticks into a
// bar of `bar` ticks: the writable length nearest to it (the shorter on a tie) that leaves a
// writable rest of the bar, with room for `after` more beats. Almost always `wanted` itself.
double WritableLength(double wanted, double used, double bar, int after)
{
    const double room = bar - used - kShortestValue * after;
    const double base = Round(wanted);
    // Nearest first, over the lengths the bar leaves room for, at most as far as the longest
    // stretch of lengths that no row of note values fills: beyond it some length is writable.
    const double reach = std::min<double>(std::max(base - kShortestValue, room - base), 2 * kAllWritableFrom);
    for (double d = 0; d <= reach; ++d) {
        for (double s : {base - d, base + d}) {
            if (s < kShortestValue || s > room || !Writable(s))
                continue;
            const double rest = bar - used - s;
            if (Writable(rest) && (rest > 0 || after == 0))
                return s;
        }
    }
    return std::max(wanted, kShortestValue);
}

void SetBeatLength(cAccord& beat, double ticks)
{
    beat.Ticks = ticks;
    beat.DurationFromTicks(false);
}

cAccord* AppendBeat(cMesurePiste& cell, int strings)
{
    cAccord* beat = cell.InsertBeatAfter(cell.LastBeat());
    cell.ResetBeat(*beat, strings);
    return beat;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString MidiImportText(int line)
{
    const LanguageSection section(QStringLiteral("DLG300_IMPM_000"));
    return section.text(line);
}

// ---------------------------------------------------------------------------------------------
// The file and the list

bool cMidiImport::OpenMidiFile()
{
    CloseMidiFile();
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        ErrorBox(TranslateKey(QStringLiteral("Fichier-AccesImpossible")));
        return false;
    }
    if (f.size() > SmfFile::MaxFileBytes) {
        ErrorBox(ReplaceFirst(MidiImportText(kReadErrorLine), QStringLiteral("%s"),
                              MidiImportText(kBarLimitLine + int(SmfError::TooLarge))));
        return false;
    }
    const QByteArray bytes = f.readAll();
    const SmfError e = ReadSmf(bytes, file_);
    if (e != SmfError::None) {
        ErrorBox(ReplaceFirst(MidiImportText(kReadErrorLine), QStringLiteral("%s"),
                              MidiImportText(kBarLimitLine + int(e))));
        return false;
    }
    open_ = true;
    return true;
}

void cMidiImport::CloseMidiFile()
{
    file_ = SmfFile();
    open_ = false;
}

int cMidiImport::FileTempo(const QByteArray& data)
{
    const uint32_t value = SmfTempoValue(data);
    if (value == 0)
        return 0;   // no tempo can last 0 microseconds
    return std::clamp(BytesToTempo(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)), MinTempo, MaxTempo);
}

double cMidiImport::SongTicks(uint64_t fileTicks) const
{
    return file_.Division > 0 ? double(fileTicks) * TicksPerQuarter / file_.Division : 0;
}

// The channels (bit c - 1 for channel c) on which a list entry starts notes.
static uint32_t NoteChannels(const SmfFile& file, const MidiImportEntry& entry)
{
    uint32_t channels = 0;
    if (entry.Track < 0 || entry.Track >= file.TrackCount())
        return channels;
    for (const SmfChannelEvent& e : file.Tracks[std::size_t(entry.Track)].Events) {
        const int channel = (e.Status & 0x0F) + 1;
        if ((e.Status & 0xF0) == 0x90 && e.Data2 > 0 && (entry.Channel == 0 || channel == entry.Channel))
            channels |= 1u << (channel - 1);
    }
    return channels;
}

bool cMidiImport::LoadMidiTrackList()
{
    Entries.clear();
    if (!OpenMidiFile())
        return false;
    if (file_.Format != 0 && file_.Format != 1) {
        const int format = file_.Format;
        CloseMidiFile();
        ErrorBox(ReplaceFirst(MidiImportText(kWrongFormatLine), QStringLiteral("%s"), QString::number(format)));
        return false;
    }
    if (file_.Format == 1) {
        // The first track is the tempo track, listed only when it holds notes too: a file of
        // one track holds them there.
        for (int j = 0; j < file_.TrackCount(); ++j) {
            MidiImportEntry entry;
            entry.Track = j;
            if (j == 0 && NoteChannels(file_, entry) == 0)
                continue;
            for (const SmfMetaEvent& m : file_.Tracks[std::size_t(j)].Metas) {
                if (m.Type == 0x03) {
                    entry.Text = Cp1252::decode(m.Data);
                    break;
                }
            }
            if (entry.Text.isEmpty())
                entry.Text = TranslateKey(QStringLiteral("Gene-Piste")) + QLatin1Char(' ') + QString::number(j);
            Entries.push_back(entry);
        }
    } else if (file_.TrackCount() > 0) {
        std::array<bool, 17> seen{};
        for (const SmfChannelEvent& e : file_.Tracks[0].Events) {
            if ((e.Status & 0xF0) != 0x90)
                continue;
            const int channel = (e.Status & 0x0F) + 1;
            if (seen[std::size_t(channel)])
                continue;
            seen[std::size_t(channel)] = true;
            MidiImportEntry entry;
            entry.Track = 0;
            entry.Channel = channel;
            entry.Text = TranslateKey(QStringLiteral("Gene-Piste")) + QLatin1Char(' ') + QString::number(channel);
            Entries.push_back(entry);
        }
    }
    CloseMidiFile();
    return true;
}

int cMidiImport::CheckedCount() const
{
    return int(std::count_if(Entries.begin(), Entries.end(), [](const MidiImportEntry& e) { return e.Checked; }));
}

void cMidiImport::CheckAll(bool checked)
{
    for (MidiImportEntry& e : Entries)
        e.Checked = checked;
}

void cMidiImport::ShowNothingChecked() const
{
    ErrorBox(MidiImportText(kNothingCheckedLine));
}

void cMidiImport::ReportBarLimit() const
{
    if (BarLimitReached)
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Avertissement")), MidiImportText(kBarLimitLine), MI_Warning,
                      MB_OK, MD_OK);
}

void cMidiImport::ReportTrackLimit() const
{
    if (TrackLimitReached)
        AppMessageBox(TranslateKey(QStringLiteral("Dlg-Avertissement")), MidiImportText(kTrackLimitLine), MI_Warning,
                      MB_OK, MD_OK);
}

bool cMidiImport::EntryHasNotes(std::size_t index) const
{
    return open_ && index < Entries.size() && NoteChannels(file_, Entries[index]) != 0;
}

bool cMidiImport::EntryIsDrumChannel(std::size_t index) const
{
    return open_ && index < Entries.size() && NoteChannels(file_, Entries[index]) == 1u << (kDrumChannel - 1);
}

std::vector<cEvtPile> cMidiImport::EntryEvents(std::size_t index) const
{
    std::vector<cEvtPile> out;
    if (!open_ || index >= Entries.size())
        return out;
    const MidiImportEntry& entry = Entries[index];
    if (entry.Track < 0 || entry.Track >= file_.TrackCount())
        return out;
    const SmfTrack& track = file_.Tracks[std::size_t(entry.Track)];
    out.reserve(track.Events.size());
    for (const SmfChannelEvent& e : track.Events) {
        if (entry.Channel > 0 && (e.Status & 0x0F) + 1 != entry.Channel)
            continue;
        out.push_back({SongTicks(e.Tick), e.Status, e.Data1, e.Data2, 0});
    }
    return out;
}

void cMidiImport::RefreshViews(cPartition& song, bool trackGrid) const
{
    View().TrackChanged(song.CursorTrack());
    View().SetTrackPanelHeight();
    View().ForceRepaint();
    song.RefreshView();
    Midi().MixTableFill();
    Midi().MixTableSyncSelected();
    if (trackGrid) {
        MainWindow().RefreshOrchestreGrid();
        MainWindow().RepaintOrchestreHeader();
    }
}

// ---------------------------------------------------------------------------------------------
// Step 1: title, tempo and time signatures

bool cMidiImport::ImportTitleAndSignatures(cPartition& song)
{
    BusyCursor busy;
    MainWindow().ExecuteStop();
    if (!OpenMidiFile())
        return false;
    BarLimitReached = false;
    const SmfTrack* first = file_.TrackCount() > 0 ? &file_.Tracks[0] : nullptr;

    // Title.
    if (first && song.Informations) {
        for (const SmfMetaEvent& m : first->Metas) {
            if (m.Type == 0x03) {
                song.Informations->Title = Cp1252::decode(m.Data).left(255);
                break;
            }
        }
        if (song.Informations->Title.isEmpty()) {
            QString name = QFileInfo(FileName).fileName();
            if (!name.isEmpty())
                name[0] = name[0].toUpper();
            song.Informations->Title = name.left(std::max<qsizetype>(0, name.size() - 4));
        }
        ShowSongTitle(*song.Informations);
    }

    // Tempo: the first sets the song's, the later ones go to the map.
    TempoMap.Clear();
    bool firstTempo = true;
    if (first) {
        for (const SmfMetaEvent& m : first->Metas) {
            if (m.Type != 0x51)
                continue;
            const int bpm = FileTempo(m.Data);
            if (bpm == 0)
                continue;
            if (firstTempo) {
                song.Tempo = bpm;
                MainWindow().SetTempoCaption(QString::number(bpm));
                firstTempo = false;
            } else {
                const auto b = TempoToBytes(bpm);
                TempoMap.AddEvent(0, b[0], SongTicks(m.Tick), b[1], b[2]);
            }
        }
    }

    // Time signatures.
    cMesure* lastReached = nullptr;
    if (first) {
        for (const SmfMetaEvent& m : first->Metas) {
            if (m.Type != 0x58 || m.Data.size() < 2)
                continue;
            const int numerator = uint8_t(m.Data[0]);
            const int power = uint8_t(m.Data[1]);
            if (numerator == 0 || power > 7)
                continue;   // no such bar
            const double time = SongTicks(m.Tick);
            cMesure* bar = song.FirstBar;
            double sum = 0;
            bool full = false;
            while (bar && sum < time) {
                // A bar passed follows the one before it, unless an earlier change set it.
                const bool set = lastReached && bar->Number <= lastReached->Number;
                if (const cMesure* prev = bar->Prev; prev && !set) {
                    bar->Numerator = prev->Numerator;
                    bar->Denominator = prev->Denominator;
                    bar->ComputeDuration();
                }
                sum += Round(bar->Duration);
                if (!bar->Next) {
                    cMesure* added = song.InsertBarAfter(bar);
                    if (!added) {
                        full = true;
                        break;
                    }
                    song.ResetBarHeader(added);
                }
                bar = bar->Next;
            }
            if (full) {
                BarLimitReached = true;
                break;
            }
            if (!bar)
                break;
            bar->Numerator = uint8_t(numerator);
            bar->Denominator = uint8_t(1 << power);
            bar->ComputeDuration();
            lastReached = bar;
        }
    }
    for (cMesure* bar = lastReached ? lastReached->Next : nullptr; bar; bar = bar->Next) {
        bar->Numerator = bar->Prev->Numerator;
        bar->Denominator = bar->Prev->Denominator;
        bar->ComputeDuration();
    }
    for (cMesure* bar = song.FirstBar; bar; bar = bar->Next)
        for (cMesurePiste* cell = bar->FirstCell; cell; cell = cell->NextInBar)
            cell->CheckDuration();

    CloseMidiFile();
    RefreshViews(song, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Importing entries into a track

namespace {

// From the track's last cell back, every cell that holds nothing is completed to its bar with
// rests (FitBarToTimeSignature), and so is the first cell met that holds something, its notes
// kept at the places read.
void CompleteTrackEnd(cPartition& song, cPiste& track)
{
    cMesurePiste* last = track.FirstCell;
    while (last && last->NextInTrack)
        last = last->NextInTrack;
    for (cMesurePiste* cell = last; cell; cell = cell->PrevInTrack) {
        const bool empty = !cell->FirstBeat || cell->FirstBeat->Status == BeatEmpty;
        song.FitBarToTimeSignature(cell, BeatPlaces::Kept);
        if (empty)
            continue;
        // Rests of whole to 64th notes cannot close a bar whose music ends a few ticks off
        // their grid (after tuplets): note values that can close it then.
        cell->CheckDuration();
        const double barTicks = cell->Mesure ? Round(cell->Mesure->Duration) : 0;
        if (Round(cell->Total) != barTicks) {
            for (cAccord* b = cell->LastBeat(); b && b != cell->FirstBeat && b->Status == BeatRest; b = cell->LastBeat())
                cell->DeleteBeat(b);
            cell->CheckDuration();
            double missing = barTicks - Round(cell->Total);
            while (missing > 0) {
                NoteValueRow other;
                const NoteValueRow& row = SplitIntoValues(missing, other);
                for (double v : row) {
                    cAccord* rest = AppendBeat(*cell, track.StringCount);
                    rest->Status = BeatRest;
                    SetBeatLength(*rest, v);
                    rest->ComputeTicks(false);
                    rest->ApplyDurationToNotes();
                    missing -= rest->Ticks;
                }
                if (row.Count < row.Pieces.size())
                    break;   // all of it, or all that note values can fill
            }
            cell->ReindexBeats();
            cell->CheckDuration();
        }
        break;
    }
}

} // namespace

namespace {

// Steps 4 and 5: what the events make of the track's beats before any quantisation.
struct ReadBeats {
    std::vector<WorkBeat> Beats;
    int Notes = 0;              // note starts read
    int Dropped = 0;            // notes left out for want of a free string
};

// The track's cells emptied, and what the capo and the lower octave add to a string's pitch
// as the events' keys are read.
int ClearTrackForImport(cPiste& track, int transpose)
{
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack)
        ClearCell(*cell);
    return track.Capo + transpose;
}

bool IsNoteStart(const cEvtPile& e)
{
    return (e.Status & 0xF0) == 0x90 && e.Data2 > 0;
}

bool IsNoteEnd(const cEvtPile& e)
{
    const uint8_t kind = e.Status & 0xF0;
    return kind == 0x80 || (kind == 0x90 && e.Data2 == 0);
}

// A key on a channel: what a synthesizer ends with a note-off. A key struck on another channel is
// another note, and a note-off ends only a note of its own channel.
constexpr std::size_t kVoices = 16 * 128;

std::size_t VoiceOf(const cEvtPile& e)
{
    return std::size_t(e.Status & 0x0F) * 128 + std::size_t(e.Data1 & 0x7F);
}

// Which note each note end ends, voice by voice (a key on a channel). A note sounds until the
// next end of its voice, the latest note of the voice first, as a note held on while its key is
// struck again inside it, and at the latest until its key is struck again on its channel. Two
// kinds of end are not of the latest note:
// - An end less than half a length-grid step after the key was struck again (the two as the
//   file has them, before a start is moved to its place) ends the note struck over, when one is
//   still waiting: written a moment after the next start, as recorded playing and some writers
//   have it. (A note of less than half a step has no length of its own on the grid anyway: it is
//   read as one step.) An end at the very time of the latest start is the same case: it ends the
//   note of the beat before.
// - An end and a start of one voice at one time, with no note of the voice waiting, make a note
//   of no length, whichever comes first in the file (a grace note): it gets no end, so it lasts
//   its beat (step 8), never as long as some later end of its key. Not so the last start of the
//   voice at that time when the voice's next event after it is an end: that end is its own, as
//   where a library writes one note-off more than a grace chord on the main chord's keys holds.
class NoteEnds {
public:
    // The note events, in time order, whose starts and ends are then given by their index.
    NoteEnds(const std::vector<cEvtPile>& events, double lengthGrid)
        : hair_(lengthGrid / 2)
        , voice_(events.size(), 0)
        , keepsALaterEnd_(events.size(), false)
    {
        // The voices the events use, numbered as they come.
        std::vector<uint16_t> number(kVoices, 0);
        for (std::size_t i = 0; i < events.size(); ++i) {
            const cEvtPile& e = events[i];
            if (!IsNoteStart(e) && !IsNoteEnd(e))
                continue;
            uint16_t& n = number[VoiceOf(e)];
            if (n == 0)
                n = uint16_t(++voices_);
            voice_[i] = n - 1;
        }
        strayAt_.assign(voices_, -1);
        strays_.assign(voices_, 0);
        waiting_.resize(voices_);
        // Back from the end, a time at a time: whether the voice's next time after it holds an
        // end that no note struck at that time takes (a note struck before it must, and the last
        // note of the voice struck at this time is that note). Within a time, its starts and ends
        // as they are read, with no note of the voice sounding before.
        std::vector<char> endAwaited(voices_, 0);
        std::vector<int> strays(voices_, 0), sounding(voices_, 0);
        // The time (counted back from the last) at which each voice was last met, and the voices
        // met at this time.
        std::vector<std::size_t> startMet(voices_, 0), met(voices_, 0);
        std::vector<uint16_t> atThisTime;
        std::size_t time = 0;
        for (std::size_t i = events.size(); i > 0; ++time) {
            std::size_t from = i;
            while (from > 0 && events[from - 1].Time == events[i - 1].Time)
                --from;
            for (std::size_t k = i; k-- > from;) {
                if (!IsNoteStart(events[k]))
                    continue;
                const uint16_t v = voice_[k];
                if (startMet[v] != time + 1) {
                    startMet[v] = time + 1;   // the last start of its voice at this time
                    keepsALaterEnd_[k] = endAwaited[v];
                }
            }
            atThisTime.clear();
            for (std::size_t k = from; k < i; ++k) {
                const cEvtPile& e = events[k];
                const bool start = IsNoteStart(e);
                if (!start && !IsNoteEnd(e))
                    continue;
                const uint16_t v = voice_[k];
                if (met[v] != time + 1) {
                    met[v] = time + 1;
                    strays[v] = sounding[v] = 0;
                    atThisTime.push_back(v);
                }
                if (start && strays[v] > 0 && !keepsALaterEnd_[k])
                    --strays[v];
                else if (start)
                    ++sounding[v];
                else if (sounding[v] > 0)
                    --sounding[v];
                else
                    ++strays[v];
            }
            for (uint16_t v : atThisTime)
                endAwaited[v] = strays[v] > 0;
            i = from;
        }
    }

    // The voices of the events, numbered from 0 (event i's: Voice(i)), and how many there are.
    std::size_t Voice(std::size_t i) const { return voice_[i]; }
    std::size_t Voices() const { return voices_; }

    // Event i, a note start at t (`inFile` in the file); a negative slot for a note that no slot
    // was left for, which still takes its end. False for a note of no length, whose end came
    // first.
    bool Start(std::size_t i, double t, double inFile, int beat, int slot)
    {
        const std::size_t v = voice_[i];
        if (strayAt_[v] == t && strays_[v] > 0 && !keepsALaterEnd_[i]) {
            --strays_[v];
            return false;
        }
        waiting_[v].push_back({t, beat, slot, inFile});
        return true;
    }
    // Whether a note of event i's voice struck at t still waits for its end.
    bool Waits(std::size_t i, double t) const
    {
        const std::vector<Ended>& w = waiting_[voice_[i]];
        return std::any_of(w.begin(), w.end(), [t](const Ended& e) { return e.Start == t; });
    }

    // Event i, a note end at t (`inFile` in the file): the note it ends, if any, as (start, beat,
    // slot).
    struct Ended {
        double Start = 0;
        int Beat = -1;
        int Slot = -1;
        double StartInFile = 0;
    };
    std::optional<Ended> End(std::size_t i, double t, double inFile)
    {
        const std::size_t v = voice_[i];
        std::vector<Ended>& w = waiting_[v];
        if (w.empty()) {
            if (strayAt_[v] != t) {
                strayAt_[v] = t;
                strays_[v] = 0;
            }
            ++strays_[v];
            return std::nullopt;
        }
        std::size_t target = w.size() - 1;
        if (inFile - w[target].StartInFile < hair_) {
            std::size_t k = target;
            while (k > 0 && w[k - 1].Start == w[target].Start)
                --k;
            if (k > 0)
                target = k - 1;
        }
        const Ended ended = w[target];
        w.erase(w.begin() + std::ptrdiff_t(target));
        return ended;
    }

private:
    double hair_;
    std::vector<uint16_t> voice_;
    std::size_t voices_ = 0;
    std::vector<double> strayAt_;
    std::vector<int> strays_;
    std::vector<std::vector<Ended>> waiting_;
    std::vector<char> keepsALaterEnd_;
};

// A note struck when every slot of its beat was taken: where its end comes, so that it can
// stand for a note of no length of its key in the beat.
struct UnplacedNote {
    int Beat = 0;
    int16_t Key = 0;
    uint8_t Dynamic = 0;
    double End = -1;   // none found
};

// A note of no length struck with a note of its key that has one is that note's sound (a grace
// note written at its main note's time, on the main note's key): it is not a note of its own.
// Each such note leaves its beat, the notes after it moving up a slot; where the note with the
// length found no slot, it takes the place of the note of no length. Returns how many of the
// notes counted as left out for want of a slot are no longer left out: those that now have a
// slot, and those of no length that are sounded by a note of their key anyway.
int KeepTheNotesWithALength(std::vector<WorkBeat>& beats, const std::vector<double>& beatStart,
                            std::vector<UnplacedNote>& unplaced)
{
    int placed = 0;
    auto lengthOf = [&](const UnplacedNote& u, int32_t nextOfKey) {
        if (u.End < 0)
            return 0.0;
        const double next = nextOfKey >= 0 ? beatStart[std::size_t(nextOfKey)] : kNoLaterStart;
        return std::min(u.End, next) - beatStart[std::size_t(u.Beat)];
    };
    std::size_t u = 0;   // the unplaced notes are in beat order
    for (std::size_t k = 0; k < beats.size(); ++k) {
        WorkBeat& b = beats[k];
        const std::size_t from = u;
        while (u < unplaced.size() && unplaced[u].Beat == int(k))
            ++u;
        if (!b.Normal())
            continue;
        auto slotWithALength = [&b](int key) {
            return std::any_of(b.Notes.begin(), b.Notes.end(),
                               [key](const WorkNote& n) { return n.Used && n.Key == key && n.Length > 0; });
        };
        bool gone = false;
        for (WorkNote& n : b.Notes) {
            if (!n.Used || n.Length > 0)
                continue;
            if (slotWithALength(n.Key)) {
                n.Used = false;
                gone = true;
                continue;
            }
            for (std::size_t i = from; i < u; ++i) {
                const double length = unplaced[i].Key == n.Key ? lengthOf(unplaced[i], n.NextOfKey) : 0;
                if (length > 0) {
                    n.Length = length;
                    n.Dynamic = unplaced[i].Dynamic;
                    unplaced[i].Key = -1;   // placed
                    ++placed;
                    break;
                }
            }
        }
        // The unplaced notes of no length whose key sounds in the beat.
        for (std::size_t i = from; i < u; ++i)
            if (unplaced[i].Key >= 0 && unplaced[i].End <= beatStart[k] && slotWithALength(unplaced[i].Key))
                ++placed;
        if (gone) {
            auto end = std::stable_partition(b.Notes.begin(), b.Notes.end(), [](const WorkNote& n) { return n.Used; });
            std::fill(end, b.Notes.end(), WorkNote{});
        }
    }
    return placed;
}

// Step 5: chords from simultaneous starts, lengths from note ends, the first program and
// controller values into the song's channel table and the later ones as mix changes on beats.
// The events, moved to their places, are `inFile` as the file has them.
ReadBeats BeatsFromEvents(cPartition& song, const cPiste& track, int strings, const std::vector<cEvtPile>& events,
                          const std::vector<cEvtPile>& inFile, double D)
{
    ReadBeats read;
    std::vector<WorkBeat>& beats = read.Beats;
    beats.reserve(events.size());   // a beat for each start at most, and room for the rests after
    beats.resize(1);
    beats[0].Raw = TicksPerQuarter;
    std::vector<double> beatStart{0};
    NoteEnds ends(events, D);
    // The notes no slot was left for, by slot -2 - index: they still take their ends.
    std::vector<UnplacedNote> unplaced;
    // For each voice, the notes (beat, slot) whose key has not been struck again on its channel
    // since.
    std::vector<std::vector<std::pair<int, int>>> notStruckAgain(ends.Voices());
    double start = 0;
    int nextSlot = 1;
    bool firstNote = true;
    std::array<double, 7> firstTime;
    firstTime.fill(-1);
    std::unique_ptr<cTableMixEvent> pending;
    const int port = std::clamp<int>(track.Port, 1, cPartition::PortCount);
    auto channelRecords = [&](auto&& apply) {
        const int main = track.Channel;
        const int effects = track.EffectsChannel;
        if (main >= 1 && main <= cPartition::ChannelsPerPort)
            apply(song.Canal(port, main));
        if (effects >= 1 && effects <= cPartition::ChannelsPerPort && effects != main)
            apply(song.Canal(port, effects));
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const cEvtPile& e = events[i];
        const double t = e.Time;
        const uint8_t kind = e.Status & 0xF0;
        const int key = e.Data1 & 0x7F;
        if (IsNoteStart(e)) {
            ++read.Notes;
            if (t != start) {
                if (firstNote)
                    beats.back().Status = BeatRest;
                beats.back().Raw = t - start;
                beats.emplace_back();
                beats.back().Raw = TicksPerQuarter;
                beatStart.push_back(t);
                nextSlot = 1;
                if (pending)
                    beats.back().Mix = std::move(pending);
                start = t;
            }
            firstNote = false;
            const int beat = int(beats.size() - 1);
            std::vector<std::pair<int, int>>& earlier = notStruckAgain[ends.Voice(i)];
            std::erase_if(earlier, [&](const std::pair<int, int>& n) {
                if (n.first == beat)
                    return false;   // struck at the same time: no later start
                beats[std::size_t(n.first)].Notes[std::size_t(n.second)].NextOfKey = beat;
                return true;
            });
            int slot = -1;
            if (nextSlot <= strings) {
                WorkBeat& b = beats.back();
                b.Status = BeatNormal;
                slot = nextSlot - 1;
                WorkNote& n = b.Notes[std::size_t(slot)];
                n.Used = true;
                n.Key = int16_t(key);
                n.Length = 0;
                n.NextOfKey = -1;
                n.Dynamic = uint8_t(DynamicOfVelocity(e.Data2));
                earlier.emplace_back(beat, slot);
                ++nextSlot;
            } else {
                ++read.Dropped;
                slot = -2 - int(unplaced.size());
                unplaced.push_back({beat, int16_t(key), uint8_t(DynamicOfVelocity(e.Data2))});
            }
            ends.Start(i, t, inFile[i].Time, beat, slot);
        } else if (IsNoteEnd(e)) {
            const std::optional<NoteEnds::Ended> ended = ends.End(i, t, inFile[i].Time);
            if (ended && ended->Slot >= 0) {
                WorkNote& n = beats[std::size_t(ended->Beat)].Notes[std::size_t(ended->Slot)];
                const double next = n.NextOfKey >= 0 ? beatStart[std::size_t(n.NextOfKey)] : kNoLaterStart;
                n.Length = std::min(t, next) - ended->Start;
            } else if (ended) {
                unplaced[std::size_t(-2 - ended->Slot)].End = t;
            }
        } else if (kind == 0xC0 || (kind == 0xB0 && ControllerKind(key) > 0)) {
            const int k = kind == 0xC0 ? 0 : ControllerKind(key);
            const int value = kind == 0xC0 ? key : e.Data2;
            if (firstTime[std::size_t(k)] < 0 || firstTime[std::size_t(k)] == t) {
                firstTime[std::size_t(k)] = t;
                channelRecords([&](TCanalMidi& c) {
                    switch (k) {
                    case 0: c.Instrument = value; break;
                    case 1: c.Volume = ChannelValue(value); break;
                    case 2: c.Balance = ChannelValue(value); break;
                    case 3: c.Chorus = ChannelValue(value); break;
                    case 4: c.Reverb = ChannelValue(value); break;
                    case 5: c.Phaser = ChannelValue(value); break;
                    default: c.Tremolo = ChannelValue(value); break;
                    }
                });
            } else {
                cTableMixEvent& mix = t != start ? EnsureMix(pending) : EnsureMix(beats.back().Mix);
                if (k == 0)
                    mix.Instrument = int8_t(value);
                else
                    mix.Values[std::size_t(k - 1)] = int8_t(ChannelValue(value));
            }
        }
    }
    read.Dropped -= KeepTheNotesWithALength(beats, beatStart, unplaced);
    return read;
}

// x modulo P, as std::fmod; whole numbers of ticks, as nearly all are, without the library call.
double Remainder(double x, double P)
{
    constexpr double kExact = 9007199254740992.0;   // 2^53: every whole number below is a double
    if (std::abs(x) < kExact && P > 0 && P < kExact) {
        const auto whole = static_cast<std::int64_t>(x);
        const auto step = static_cast<std::int64_t>(P);
        if (double(whole) == x && double(step) == P)
            return double(whole % step);
    }
    return std::fmod(x, P);
}

// Whether x is a point of the grid P (exact: both are whole numbers of ticks, or x is off it).
bool OnGrid(double x, double P)
{
    const double steps = x / P;
    return steps == std::trunc(steps);
}

// Sorts a few items in place, keeping the order of equal ones (no room taken, as a stable sort
// takes).
template <class T, class Less>
void InsertionSort(std::vector<T>& items, Less less)
{
    for (std::size_t i = 1; i < items.size(); ++i)
        for (std::size_t k = i; k > 0 && less(items[k], items[k - 1]); --k)
            std::swap(items[k], items[k - 1]);
}

// A piece of a stretch of music written as note values: its value, and whether it is the first
// piece of a part of a beat between bar lines.
struct BeatPiece {
    double Length;
    bool OpensBar;
};
using BeatPieces = std::vector<BeatPiece>;

// Appends `ticks` as a row of note values (SplitIntoValues), the first marked as opening; a length
// longer than a row holds takes further rows.
void AppendPlainValues(double ticks, bool opens, BeatPieces& p)
{
    for (double left = Round(ticks); left > 0;) {
        NoteValueRow other;
        const NoteValueRow& row = SplitIntoValues(left, other);
        for (double v : row) {
            p.push_back({v, opens});
            opens = false;
            left -= v;
        }
        if (row.Count < row.Pieces.size())
            break;
    }
}

class Places;

// The bar lines of the song at song ticks, read forward: the song's bars, and after its last
// one more bars of the same length (bars the import adds take the signature of the one before).
// They carry the places the song can hold within them.
class BarLines {
public:
    BarLines(const cPartition& song, const Places& figures)
        : bar_(song.FirstBar)
        , length_(bar_ ? Round(bar_->Duration) : 4 * TicksPerQuarter)
        , figures_(&figures)
    {
        if (length_ <= 0)
            length_ = 4 * TicksPerQuarter;
    }
    const Places& Figures() const { return *figures_; }
    // Start of the bar that holds x (x at a bar line: the bar it starts); x never goes back.
    double StartOf(double x)
    {
        // Past the song's bars every bar is as long as its last one: a long way is one step.
        if (!bar_ && x >= start_ + length_) {
            const double bars = std::floor((x - start_) / length_);
            start_ += bars * length_;
            number_ += bars;
        }
        while (x >= start_ + length_) {
            start_ += length_;
            ++number_;
            if (bar_)
                bar_ = bar_->Next;
            if (bar_ && Round(bar_->Duration) > 0)
                length_ = Round(bar_->Duration);
        }
        return start_;
    }
    // Start, length and number (from 1) of the bar StartOf last found.
    double Start() const { return start_; }
    double Length() const { return length_; }
    double Number() const { return number_; }

private:
    const cMesure* bar_;
    double length_;
    const Places* figures_;
    double start_ = 0;
    double number_ = 1;
};

// A triplet or quintuplet group within a bar: from `From` to `To`, both points of the position
// grid; its notes start on the ends of its slots, `Value` ticks apart, and its other places (where
// a rest may start) lie `Unit` ticks apart, the shortest value of its kind that the grid leaves.
struct TupletGroup {
    double From = 0;
    double To = 0;
    double Value = 0;
    double Unit = 0;
    int Fit = 0;   // how well the silences in it fit it when it was chosen: 0 best
};

// The fit of a group with a silence at another place (a point of the grid, or a place of another
// value) inside it: the rest there could not be written.
constexpr int kSilenceElsewhere = 2;

// Where the notes of a file start, and where silences start (a rest starts there), each with
// where the note that ends there started. A silence that the next start ends at once is none.
// Ends: where any note stops, each time once, in order.
struct NoteMarks {
    std::vector<double> Starts;
    std::vector<double> Silences;
    std::vector<double> StruckAt;
    std::vector<double> Ends;

    bool operator==(const NoteMarks&) const = default;
    // Where nothing sounds from t on; `from`, where the last note that ends there started.
    void Silence(double t, double from)
    {
        Silences.push_back(t);
        StruckAt.push_back(from);
    }
    // A note stops at t. (The notes come in the order they start: their ends are nearly in order,
    // and go in from the back.)
    void End(double t)
    {
        auto at = Ends.end();
        while (at != Ends.begin() && *std::prev(at) > t)
            --at;
        if (at == Ends.begin() || *std::prev(at) != t)
            Ends.insert(at, t);
    }
    void DropSilencesEndedAtOnce(double near)
    {
        std::size_t kept = 0;
        auto next = Starts.begin();
        for (std::size_t i = 0; i < Silences.size(); ++i) {
            while (next != Starts.end() && *next < Silences[i] - near)
                ++next;
            if (next != Starts.end() && *next <= Silences[i] + near)
                continue;
            Silences[kept] = Silences[i];
            StruckAt[kept++] = StruckAt[i];
        }
        Silences.resize(kept);
        StruckAt.resize(kept);
    }
};

// The marks of a file's note events (in time order), the notes paired with their ends as the
// beats read them (NoteEnds, the length grid D): a note sounds until its end, at the latest until
// its key is struck again.
NoteMarks MarksOfEvents(const std::vector<cEvtPile>& events, double D, double near)
{
    NoteMarks marks;
    marks.Starts.reserve(events.size() / 2);
    marks.Ends.reserve(events.size() / 2);
    NoteEnds ends(events, D);
    std::vector<double> latest(ends.Voices(), 0);   // where the sounding note of each voice started
    std::vector<bool> sounds(ends.Voices(), false);
    int total = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const cEvtPile& e = events[i];
        if (!IsNoteStart(e) && !IsNoteEnd(e))
            continue;
        const std::size_t voice = ends.Voice(i);
        if (IsNoteStart(e)) {
            if (marks.Starts.empty() || marks.Starts.back() != e.Time)
                marks.Starts.push_back(e.Time);
            if (!ends.Start(i, e.Time, e.Time, 0, 0))
                continue;
            latest[voice] = e.Time;
            if (!sounds[voice]) {
                sounds[voice] = true;
                ++total;
            }
        } else if (const std::optional<NoteEnds::Ended> ended = ends.End(i, e.Time, e.Time)) {
            marks.End(e.Time);
            if (sounds[voice] && ended->Start == latest[voice] && !ends.Waits(i, latest[voice])) {
                sounds[voice] = false;
                if (--total == 0)
                    marks.Silence(e.Time, ended->Start);
            }
        }
    }
    marks.DropSilencesEndedAtOnce(near);
    return marks;
}

// The marks of the music as it stands in these beats.
NoteMarks MarksOfBeats(const std::vector<WorkBeat>& beats, double near)
{
    NoteMarks marks;
    double at = 0;
    double until = -1, from = 0;   // the furthest end of the notes so far, and where its note started
    for (const WorkBeat& b : beats) {
        if (b.Normal()) {
            if (until >= 0 && until < at)
                marks.Silence(until, from);
            if (until < at)
                until = -1;
            marks.Starts.push_back(at);
            for (const WorkNote& n : b.Notes) {
                if (!n.Used)
                    continue;
                marks.End(at + n.Length);
                if (at + n.Length > until) {
                    until = at + n.Length;
                    from = at;
                }
            }
        }
        at += b.Length;
    }
    if (until >= 0)
        marks.Silence(until, from);
    marks.DropSilencesEndedAtOnce(near);
    return marks;
}

// The places of the music that the song can hold, and how a stretch between two of them is written
// as note values. A place is a point of the position grid P, or within a triplet or quintuplet
// group a place of the group (and no other point of the grid). A group begins and ends on the grid
// within one bar; its values are of one kind, none shorter than a grid step (shorter notes fall
// to the grid). The groups are found from where the notes of the file start and where silences
// start (Find); within them a stretch is written as values of the group's kind, so that every
// group a bar holds is closed.
class Places {
public:
    struct Search;

    // A time this near a place is that place: a tick at 480 a quarter, as far as writers round
    // the positions of their tuplets.
    static constexpr double kNear = 1;
    // A sixteenth's triplet and quintuplet are 80 and 96 ticks: no group is of a shorter value.
    static constexpr double kShortestGroupValue = TicksPerQuarter / 6;

    explicit Places(double P)
        : P_(P)
    {
        for (const TupletValue& v : kTupletValues) {
            if (v.Ticks < Shortest())
                continue;
            double unit = v.Ticks;
            while (unit / 2 >= Shortest() && HasTuplet(unit / 2))
                unit /= 2;
            // A group that holds no note of its own (a note held into it, then rests) begins where
            // a note of the plain value that its slots stand for could: a triplet of sixteenths on
            // a sixteenth of the bar, a quintuplet of eighths on an eighth. Nor does any other note
            // stop inside it at another place: a chord note held into it keeps its end.
            const double span = v.Ticks * v.Slots;
            kinds_.push_back({v.Ticks, span, unit, span / (v.Slots - 1)});
        }
    }

    // The groups that the starts and silences of these notes need, bar by bar: the groups that
    // hold the most of the starts and silences off the grid within kNear of one of their places
    // (FindInBar), each group holding no start off its slots; of these, the fewest groups with a
    // silence at another place inside (a rest that could not be written), the fewest groups, those
    // the silences fit best, then the longer values and groups on the beat of their own length. A
    // bar whose marks are those of one already seen takes the same groups.
    static Places Find(const cPartition& song, NoteMarks marks, double P, Search& search);

    // The events (in time order) with every one that lies within kNear of a place moved to it:
    // inside a group to a place of the group; elsewhere to a point of the grid where starts at two
    // times or more lie within kNear of it (struck together, as a grace chord and its main note a
    // writer's rounding apart). Any other start off the grid is left for quantising, as played.
    // None where nothing moves.
    std::vector<cEvtPile> Moved(const std::vector<cEvtPile>& events) const;
    // Whether x is a place the song can hold.
    bool IsPlace(double x) const;
    // The place within kNear of x (IsPlace); -1 where there is none.
    double PlaceNear(double x) const;
    // Whether the other holds the same groups.
    bool SameGroups(const Places& o) const
    {
        return std::equal(groups_.begin(), groups_.end(), o.groups_.begin(), o.groups_.end(),
                          [](const TupletGroup& a, const TupletGroup& b) {
                              return a.From == b.From && a.To == b.To && a.Value == b.Value;
                          });
    }
    // The end of the slot of the group that x lies in nearest x; x itself outside the groups, and
    // in a group that begins no later than `after`.
    double SlotNear(double x, double after = -kNoLaterStart) const
    {
        const TupletGroup* g = GroupInside(x);
        return g && g->From > after ? g->From + Round((x - g->From) / g->Value) * g->Value : x;
    }
    // The end of the group that x lies inside at one of its places; x itself elsewhere.
    double EndOfTheGroupAround(double x) const
    {
        const TupletGroup* g = GroupInside(x);
        return g && OnGrid(x - g->From, g->Unit) ? g->To : x;
    }
    // Whether a group begins or ends inside the stretch from `from` to `to`.
    bool CutByAGroup(double from, double to) const
    {
        const auto it = std::upper_bound(groups_.begin(), groups_.end(), from,
                                         [](double t, const TupletGroup& g) { return t < g.To; });
        return it != groups_.end() && it->From < to && (it->From > from || it->To < to);
    }
    // Whether x lies inside a group at none of its places: no rest starts there.
    bool InAGroupOffItsPlaces(double x) const
    {
        const TupletGroup* g = GroupInside(x);
        return g && !OnGrid(x - g->From, g->Unit);
    }
    // Whether x is a place inside a group: a place off the grid.
    bool IsSlot(double x) const
    {
        const TupletGroup* g = GroupInside(x);
        return g && OnGrid(x - g->From, g->Unit);
    }

    // Appends the note values of the stretch from `from` to `to`, within one bar, the first marked
    // as opening: the part of it inside a group that it starts or ends in as values of that
    // group's kind, the rest as a row of note values (SplitIntoValues). A group it holds whole
    // needs no values of its own.
    void AppendValues(double from, double to, BeatPieces& p) const;

private:
    // The points of the grid that starts at two times or more of the events lie within kNear of,
    // in order.
    std::vector<double> PointsStruckTogether(const std::vector<cEvtPile>& events) const;
    // The group x lies in, not at its ends; nullptr for none.
    const TupletGroup* GroupInside(double x) const
    {
        if (groups_.empty())
            return nullptr;   // most music: at once
        const auto it = std::upper_bound(groups_.begin(), groups_.end(), x,
                                         [](double t, const TupletGroup& g) { return t < g.To; });
        return it != groups_.end() && it->From < x ? &*it : nullptr;
    }
    // Whether the times (in order) inside the group `g` lie within kNear of the ends of its slots,
    // or of places `unit` apart; a time near none of them rules it out only where it lies at
    // another place (a point of the grid, or another place of the group): a time at no place is
    // none that a group holds.
    bool Suit(const std::vector<double>& times, double unit, bool atNoPlace, const TupletGroup& g) const;
    // The shortest tuplet value a group takes: a grid step, and no shorter than a sixteenth's
    // triplet or quintuplet. (Shorter ones would put a place within a tick of nearly every time a
    // player strikes at the finest grid; they fall to the grid, as runs of them keep their own.)
    double Shortest() const { return std::max(P_, kShortestGroupValue); }
    // The groups a tuplet value makes: its slots' value, its span, its unit (the shortest value of
    // its kind that the grid leaves: a half, a quarter ... of it) and the plain value its slots
    // stand for, the longest first.
    struct GroupKind {
        double Value, Span, Unit, Replaced;
    };
    // The groups of the bar that point x (a start, or a silence) can take, in order of preference.
    // (`any`: the first found will do.)
    void Candidates(double x, bool start, const BarLines& bar, const NoteMarks& marks, std::vector<TupletGroup>& out,
                    bool any = false) const;
    // Whether a note that starts in the group stops within half its unit: so short a note lies at
    // places of a shorter value (a 64th triplet struck on a place of a group of triplet
    // sixteenths), not the group's.
    static bool HoldsANoteTooShort(const NoteMarks& marks, const TupletGroup& g);
    // Whether a note of the group's own starts in it, or at its beginning and stops in it.
    static bool HoldsANote(const NoteMarks& marks, const TupletGroup& g)
    {
        const auto first = std::upper_bound(marks.Starts.begin(), marks.Starts.end(), g.From + kNear);
        if (first != marks.Starts.end() && *first < g.To - kNear)
            return true;
        const auto silence = std::upper_bound(marks.Silences.begin(), marks.Silences.end(), g.From);
        for (auto t = silence; t != marks.Silences.end() && *t < g.To; ++t)
            if (std::abs(marks.StruckAt[std::size_t(t - marks.Silences.begin())] - g.From) <= kNear)
                return true;
        return false;
    }
    // A choice of a group for a point: the points it holds (weighted) and the first point after it.
    struct Choice {
        int Held = 0;
        std::size_t Next = 0;
        TupletGroup Group;
    };
    // The best plan from a point, given where the next group may begin at the earliest: its
    // weights and its first step (a choice of the point, or none).
    struct Step {
        double Free = 0;
        int Held = 0, Misfits = 0, Fit = 0, Groups = 0;
        int Choice = -1;   // none: the point takes no group
    };
public:
    // What finding the groups keeps from one bar to the next, and from one reading of a track to
    // the next: the groups of each kind of bar found so far, by the bar's marks.
    struct Search {
        struct KeyHash {
            std::size_t operator()(const std::vector<double>& key) const
            {
                std::uint64_t h = key.size();
                for (double x : key)
                    h = (h ^ std::bit_cast<std::uint64_t>(x + 0.0)) * 0x100000001b3ULL;   // -0 as 0
                return std::size_t(h ^ (h >> 32));
            }
        };
        std::unordered_map<std::vector<double>, std::vector<TupletGroup>, KeyHash> Bars;
        // Whether a note struck off the grid can begin a group, by the starts alone (StartsOnly: the
        // same in each reading of a track whose starts stay): by time and bar, in order of time.
        struct Struck {
            double At, BarStart, BarLength;
            bool Placed;
        };
        NoteMarks StartsOnly;
        std::vector<Struck> StruckOffTheGrid;
        std::vector<TupletGroup> Candidates;
        std::vector<std::vector<Choice>> Choices;
        std::vector<std::vector<Step>> Known;
    };

private:
    // The groups of one bar for its points off the grid (`count` of them, in time order): those
    // that hold the most of them, at one of their places, and of these the first in order of
    // preference.
    void FindInBar(const BarLines& bar, const NoteMarks& marks, const double* points, std::size_t count,
                   Search& search);

    double P_;
    std::vector<GroupKind> kinds_;
    std::vector<TupletGroup> groups_;   // in time order, none overlapping
};

std::vector<double> Places::PointsStruckTogether(const std::vector<cEvtPile>& events) const
{
    std::vector<double> points;
    double last = -1, lastPoint = -1;
    for (const cEvtPile& e : events) {
        if (!IsNoteStart(e) || e.Time == last)
            continue;
        last = e.Time;
        const double point = Round(e.Time / P_) * P_;
        if (std::abs(point - e.Time) > kNear)
            continue;
        if (point == lastPoint && (points.empty() || points.back() != point))
            points.push_back(point);   // a second time of a start near it
        lastPoint = point;
    }
    return points;
}

std::vector<cEvtPile> Places::Moved(const std::vector<cEvtPile>& events) const
{
    const std::vector<double> together = PointsStruckTogether(events);
    if (groups_.empty() && together.empty())
        return {};
    std::vector<cEvtPile> moved = events;
    auto group = groups_.begin();     // the first group that ends after the event
    auto point = together.begin();    // the first point not before the event, less kNear
    for (cEvtPile& e : moved) {
        const double t = e.Time;
        while (group != groups_.end() && group->To <= t)
            ++group;
        if (group != groups_.end() && group->From < t) {
            const double place = group->From + Round((t - group->From) / group->Unit) * group->Unit;
            if (std::abs(place - t) <= kNear)
                e.Time = place;
            continue;
        }
        while (point != together.end() && *point < t - kNear)
            ++point;
        if (point != together.end() && *point <= t + kNear)
            e.Time = *point;
    }
    return moved;
}

bool Places::IsPlace(double x) const
{
    const TupletGroup* g = GroupInside(x);
    return g ? OnGrid(x - g->From, g->Unit) : OnGrid(x, P_);
}

double Places::PlaceNear(double x) const
{
    const TupletGroup* g = GroupInside(x);
    const double place = g ? g->From + Round((x - g->From) / g->Unit) * g->Unit : Round(x / P_) * P_;
    if (std::abs(place - x) > kNear || (!g && InAGroupOffItsPlaces(place)))
        return -1;
    return place;
}

bool Places::Suit(const std::vector<double>& times, double unit, bool atNoPlace, const TupletGroup& g) const
{
    auto near = [&g](double t, double apart) {
        return std::abs(g.From + Round((t - g.From) / apart) * apart - t) <= kNear;
    };
    const auto first = std::upper_bound(times.begin(), times.end(), g.From + kNear);
    for (auto t = first; t != times.end() && *t < g.To - kNear; ++t)
        if (!near(*t, unit) && (!atNoPlace || near(*t, g.Unit) || std::abs(Round(*t / P_) * P_ - *t) <= kNear))
            return false;
    return true;
}

Places Places::Find(const cPartition& song, NoteMarks marks, double P, Search& search)
{
    Places places(P);
    auto offTheGrid = [P](double x) { return std::abs(Round(x / P) * P - x) > kNear; };
    if (std::none_of(marks.Starts.begin(), marks.Starts.end(), offTheGrid)
        && std::none_of(marks.Silences.begin(), marks.Silences.end(), offTheGrid))
        return places;   // all on the grid, as most music is
    // A silence after a note that starts at no place (after tuplets that no group holds) is none
    // that a group holds: the note ends on a value of its own.
    BarLines bars(song, places);
    const std::vector<double>& starts = marks.Starts;
    {
        if (search.StartsOnly.Starts != starts) {
            search.StartsOnly.Starts = starts;
            search.StruckOffTheGrid.clear();
        }
        std::vector<Search::Struck>& known = search.StruckOffTheGrid;
        const auto knownEnd = std::ptrdiff_t(known.size());
        std::vector<TupletGroup> found;
        BarLines walker = bars;
        double lastFrom = -1;
        bool lastPlaced = true;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < marks.Silences.size(); ++i) {
            const double from = marks.StruckAt[i];
            if (from != lastFrom) {
                lastFrom = from;
                lastPlaced = std::abs(Round(from / P) * P - from) <= kNear;
                if (!lastPlaced) {
                    if (from < walker.Start())
                        walker = bars;   // a note from further back
                    walker.StartOf(from);
                    const auto seen = std::lower_bound(known.begin(), known.begin() + knownEnd, from,
                                                       [](const Search::Struck& s, double t) { return s.At < t; });
                    if (seen != known.begin() + knownEnd && seen->At == from && seen->BarStart == walker.Start()
                        && seen->BarLength == walker.Length()) {
                        lastPlaced = seen->Placed;
                    } else {
                        places.Candidates(from, true, walker, search.StartsOnly, found, true);
                        lastPlaced = !found.empty();
                        known.push_back({from, walker.Start(), walker.Length(), lastPlaced});
                    }
                }
            }
            if (!lastPlaced)
                continue;
            marks.Silences[kept] = marks.Silences[i];
            marks.StruckAt[kept++] = from;
        }
        marks.Silences.resize(kept);
        marks.StruckAt.resize(kept);
        if (std::ptrdiff_t(known.size()) > knownEnd)
            std::stable_sort(known.begin(), known.end(),
                             [](const Search::Struck& a, const Search::Struck& b) { return a.At < b.At; });
    }
    const std::vector<double>& silences = marks.Silences;
    std::vector<double> startsOff, silencesOff, points;   // off the grid
    std::copy_if(starts.begin(), starts.end(), std::back_inserter(startsOff), offTheGrid);
    std::copy_if(silences.begin(), silences.end(), std::back_inserter(silencesOff), offTheGrid);
    std::merge(startsOff.begin(), startsOff.end(), silencesOff.begin(), silencesOff.end(), std::back_inserter(points));
    std::vector<double> key;
    for (std::size_t i = 0; i < points.size();) {
        bars.StartOf(points[i]);
        const double barStart = bars.Start();
        const double barEnd = barStart + bars.Length();
        std::size_t j = i;
        while (j < points.size() && points[j] < barEnd)
            ++j;
        // A bar's groups follow from its marks alone: a bar like one already seen (as the bars of a
        // riff, or of the same music read again) takes the same groups.
        key.assign({bars.Length(), Remainder(barStart, P)});
        const auto firstStart = std::lower_bound(starts.begin(), starts.end(), barStart);
        for (auto t = firstStart; t != starts.end() && *t < barEnd; ++t)
            key.push_back(*t - barStart);
        key.push_back(-1);
        const auto firstSilence = std::lower_bound(silences.begin(), silences.end(), barStart);
        for (auto t = firstSilence; t != silences.end() && *t < barEnd; ++t) {
            key.push_back(*t - barStart);
            key.push_back(marks.StruckAt[std::size_t(t - silences.begin())] - barStart);
        }
        key.push_back(-1);
        const auto firstEnd = std::upper_bound(marks.Ends.begin(), marks.Ends.end(), barStart);
        for (auto t = firstEnd; t != marks.Ends.end() && *t < barEnd; ++t)
            key.push_back(*t - barStart);
        auto [seen, isNew] = search.Bars.try_emplace(key);
        if (isNew) {
            const std::size_t before = places.groups_.size();
            places.FindInBar(bars, marks, points.data() + i, j - i, search);
            for (std::size_t k = before; k < places.groups_.size(); ++k) {
                TupletGroup g = places.groups_[k];
                g.From -= barStart;
                g.To -= barStart;
                seen->second.push_back(g);
            }
        } else {
            for (TupletGroup g : seen->second) {
                g.From += barStart;
                g.To += barStart;
                places.groups_.push_back(g);
            }
        }
        i = j;
    }
    return places;
}

bool Places::HoldsANoteTooShort(const NoteMarks& marks, const TupletGroup& g)
{
    const auto first = std::upper_bound(marks.Silences.begin(), marks.Silences.end(), g.From);
    for (auto t = first; t != marks.Silences.end() && *t < g.To; ++t) {
        const double from = marks.StruckAt[std::size_t(t - marks.Silences.begin())];
        if (from > g.From - kNear && *t - from < g.Unit / 2 + kNear)
            return true;
    }
    return false;
}

void Places::Candidates(double x, bool start, const BarLines& bar, const NoteMarks& marks, std::vector<TupletGroup>& out,
                        bool any) const
{
    const std::vector<double>& starts = marks.Starts;
    const std::vector<double>& silences = marks.Silences;
    out.clear();
    const double barStart = bar.Start();
    const double barEnd = barStart + bar.Length();
    // The starts around x on the grid, which no group holds inside it: a group fits between them.
    // (Most music of plain values leaves no room for one there.)
    double room = bar.Length();
    {
        const auto after = std::upper_bound(starts.begin(), starts.end(), x + kNear);
        auto onGrid = [this](double t) { return std::abs(Round(t / P_) * P_ - t) <= kNear; };
        if (after != starts.end() && after != starts.begin() && onGrid(*after)) {
            auto before = std::lower_bound(starts.begin(), starts.end(), x - kNear);
            if (before != starts.begin() && onGrid(*std::prev(before)))
                room = *after - *std::prev(before) + 2 * kNear;
        }
    }
    for (const GroupKind& v : kinds_) {
        const double span = v.Span;
        if (span > bar.Length() || span > room)
            continue;
        const double unit = v.Unit;
        const double step = start ? v.Value : unit;
        // x at each of the group's places (a start at the end of a slot) that leaves the group in
        // the bar.
        const double lowest = std::max(step, std::ceil((x + span - barEnd - kNear) / step) * step);
        for (double into = lowest; into < span && into <= x - barStart + kNear; into += step) {
            const double g = Round((x - into) / P_) * P_;
            if (std::abs(g + into - x) > kNear || g < barStart || g + span > barEnd || !OnGrid(g + span, P_))
                continue;
            TupletGroup group{g, g + span, v.Value, unit, 0};
            if (!Suit(starts, v.Value, false, group) || HoldsANoteTooShort(marks, group)
                || (!HoldsANote(marks, group) && (!OnGrid(g - barStart, v.Replaced) || !Suit(marks.Ends, unit, false, group))))
                continue;
            out.push_back(group);
            if (any)
                return;
            // How the silences in it fit it: at the ends of its slots, at its other places, anywhere.
            out.back().Fit = Suit(silences, v.Value, true, group) ? 0 : Suit(silences, unit, true, group) ? 1 : kSilenceElsewhere;
        }
    }
    // By fit, then the longest value first, a group on the beat of its own length before one off it.
    InsertionSort(out, [barStart](const TupletGroup& a, const TupletGroup& b) {
        if (a.Fit != b.Fit)
            return a.Fit < b.Fit;
        if (a.Value != b.Value)
            return a.Value > b.Value;
        return OnGrid(a.From - barStart, a.To - a.From) && !OnGrid(b.From - barStart, b.To - b.From);
    });
}

void Places::FindInBar(const BarLines& bar, const NoteMarks& marks, const double* points, std::size_t count,
                       Search& search)
{
    const std::vector<double>& starts = marks.Starts;
    // The points each candidate holds at one of its places (a start counting as two: a start
    // moved moves a note, a silence moved only changes a length), and the first point after it.
    if (search.Choices.size() < count)
        search.Choices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<Choice>& choices = search.Choices[i];
        choices.clear();
        const bool start = std::binary_search(starts.begin(), starts.end(), points[i]);
        Candidates(points[i], start, bar, marks, search.Candidates);
        for (const TupletGroup& g : search.Candidates) {
            Choice c{0, i, g};
            for (; c.Next < count && points[c.Next] < g.To - kNear; ++c.Next)
                if (std::abs(g.From + Round((points[c.Next] - g.From) / g.Unit) * g.Unit - points[c.Next]) <= kNear)
                    c.Held += std::binary_search(starts.begin(), starts.end(), points[c.Next]) ? 2 : 1;
            choices.push_back(c);
        }
    }
    if (search.Known.size() < count)
        search.Known.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        search.Known[i].clear();
    // The most points held by groups one after another from point i on, a group beginning at
    // `free` at the earliest; on a tie the plan of the fewest groups with a silence at another
    // place inside, then of the fewest groups, then of the groups that the silences fit best, then
    // the one whose first group that differs has the longer value, or is on the beat of its own
    // length. Each plan is kept as its first step (a choice of point i, or
    // none), by point and `free`.
    struct Solver {
        const std::vector<std::vector<Choice>>& choices;
        std::vector<std::vector<Step>>& known;
        std::size_t count;
        double barStart;

        // Walks the groups of the plan from (i, free), in order: each call of Next gives the next
        // one, until there is none.
        struct Walk {
            Solver& solver;
            std::size_t i;
            double free;
            const TupletGroup* Next()
            {
                while (i < solver.count) {
                    const Step s = solver.Solve(i, free);
                    if (s.Choice < 0) {
                        ++i;
                        continue;
                    }
                    const Choice& c = solver.choices[i][std::size_t(s.Choice)];
                    i = c.Next;
                    free = c.Group.To;
                    return &c.Group;
                }
                return nullptr;
            }
        };
        // Whether the plan that takes choice `a` of point i comes before the one that takes `b` (-1:
        // none) when all they hold ties: group by group, the first that differs has the longer
        // value, or is on the beat of its own length.
        bool Before(std::size_t i, double free, int a, int b)
        {
            auto plan = [&](int k, const TupletGroup*& first) {
                if (k < 0) {
                    first = nullptr;
                    return Walk{*this, i + 1, free};
                }
                const Choice& c = choices[i][std::size_t(k)];
                first = &c.Group;
                return Walk{*this, c.Next, c.Group.To};
            };
            const TupletGroup *p = nullptr, *q = nullptr;
            Walk x = plan(a, p), y = plan(b, q);
            if (!p)
                p = x.Next();
            if (!q)
                q = y.Next();
            for (; p && q; p = x.Next(), q = y.Next()) {
                if (p->Value != q->Value)
                    return p->Value > q->Value;
                const bool onTheBeat = OnGrid(p->From - barStart, p->To - p->From);
                if (p->From != q->From && onTheBeat != (OnGrid(q->From - barStart, q->To - q->From)))
                    return onTheBeat;
            }
            return false;
        }
        Step Solve(std::size_t i, double free)
        {
            if (i >= count)
                return {free};
            for (const Step& s : known[i])
                if (s.Free == free)
                    return s;
            Step best = Solve(i + 1, free);
            best.Free = free;
            best.Choice = -1;
            for (std::size_t k = 0; k < choices[i].size(); ++k) {
                const Choice& c = choices[i][k];
                if (c.Group.From < free)
                    continue;
                Step with = Solve(c.Next, c.Group.To);
                with.Free = free;
                with.Held += c.Held;
                with.Fit += c.Group.Fit;
                with.Misfits += c.Group.Fit == kSilenceElsewhere;
                ++with.Groups;
                with.Choice = int(k);
                const bool better = with.Held != best.Held ? with.Held > best.Held
                                    : with.Misfits != best.Misfits ? with.Misfits < best.Misfits
                                    : with.Groups != best.Groups ? with.Groups < best.Groups
                                    : with.Fit != best.Fit ? with.Fit < best.Fit
                                                           : Before(i, free, int(k), best.Choice);
                if (better)
                    best = with;
            }
            known[i].push_back(best);
            return best;
        }
    } solver{search.Choices, search.Known, count, bar.Start()};
    Solver::Walk plan{solver, 0, bar.Start()};
    while (const TupletGroup* g = plan.Next())
        groups_.push_back(*g);
}

void Places::AppendValues(double from, double to, BeatPieces& p) const
{
    const auto next = std::upper_bound(groups_.begin(), groups_.end(), from,
                                       [](double t, const TupletGroup& g) { return t < g.To; });
    if (next == groups_.end() || next->From >= to)
        return AppendPlainValues(to - from, true, p);   // no group in the way
    const std::size_t first = p.size();
    bool opens = true;
    for (double at = from; at < to;) {
        const TupletGroup* in = GroupInside(at);
        const TupletGroup* last = GroupInside(to);
        if (!in && last && last->From == at)
            in = last;
        if (!in) {
            // Up to the group it ends in, a group it holds whole being no group of its own.
            const double end = last && last->From > at ? last->From : to;
            AppendPlainValues(end - at, opens, p);
            opens = false;
            at = end;
            continue;
        }
        const double end = std::min(to, in->To);
        double left = end - at;
        // The longest value of the group's kind that both where the part starts and its length
        // are whole numbers of.
        double unit = in->Value;
        while (unit > in->Unit && (!OnGrid(left, unit) || !OnGrid(at - in->From, unit)))
            unit /= 2;
        if (!OnGrid(left, unit) || !OnGrid(at - in->From, unit)) {
            AppendPlainValues(left, opens, p);   // no places of the group: as any other length
        } else {
            // The longest values of its kind first.
            while (left > 0) {
                double v = unit;
                while (2 * v <= left && HasTuplet(2 * v) && ExactTicks(2 * v) == 2 * v)
                    v *= 2;
                p.push_back({v, opens});
                opens = false;
                left -= v;
            }
        }
        opens = false;
        at = end;
    }
    // Music that does not reach the group on values of its own (after tuplets that are no places)
    // is written as a row of note values as a whole.
    double written = 0;
    for (std::size_t i = first; i < p.size(); ++i)
        written += p[i].Length;
    if (written != Round(to - from)) {
        p.resize(first);
        AppendPlainValues(to - from, true, p);
    }
}

// Whether a beat from `from` to `to` can be written as it is: each part of it between bar lines
// a sum of note values (whole bars in between are taken as they are), and what is left of the
// bar it ends in too, so that the beats after it can close that bar.
bool WritablePlace(BarLines bars, double from, double to)
{
    const double first = bars.StartOf(from);
    const double firstEnd = first + bars.Length();
    if (to <= firstEnd)
        return Writable(Round(to - from)) && Writable(Round(firstEnd - to));
    if (!Writable(Round(firstEnd - from)))
        return false;
    const double last = bars.StartOf(to);
    return Writable(Round(to - last)) && Writable(Round(last + bars.Length() - to));
}

// The end of a beat that starts at q, nearest to `end`, that can be written (WritablePlace) and
// that this quantisation gives back when it reads its own result: a point of the grid, or q and
// a tuplet value (a beat that starts where the file has it keeps a tuplet length). Sought
// within one grid step first and, on a fine grid where the step leaves a few ticks before a bar
// line that no note value fills, a few steps further. `end` itself when it can be written or when no such end
// is found.
double WritableEnd(const BarLines& bars, double q, double end, double P)
{
    if (WritablePlace(bars, q, end))
        return end;
    // A few ticks before a bar line that no note value fills: a sixteenth note's worth of grid
    // steps holds an end that fills them.
    constexpr double kFurthest = TicksPerQuarter / 4;
    for (int steps = 1; steps == 1 || steps * P <= kFurthest; ++steps) {
        double best = end;
        double distance = steps * P + 1;
        auto consider = [&](double e) {
            const double d = std::abs(e - end);
            if (e > q && (d < distance || (d == distance && e < best)) && WritablePlace(bars, q, e)) {
                best = e;
                distance = d;
            }
        };
        for (double g = (std::floor(end / P) - steps) * P; g <= end + steps * P; g += P)
            consider(g);
        for (double t : kNoteValues)
            if (HasTuplet(t))
                consider(q + t);
        if (best != end)
            return best;
    }
    return end;
}

// Whether a note of `length` ticks in a beat of `beat` ticks, as read, is held to the next beat:
// it sounds on to the next beat's start and stops within half a length-grid step after it.
bool HeldToNextBeat(double length, double beat, double D)
{
    return length >= beat && length - beat < D / 2;
}

// The slots a group of `value` ticks holds: three for a triplet value, five for a quintuplet
// value, 0 for any other length.
int GroupSlots(double value)
{
    const int tuplet = NearestValueCached(value).Tuplet;
    return tuplet == 1 ? 0 : tuplet;
}

// Where a beat lies: its start, its length, the position grid P, the end of its bar and the places
// the song can hold.
struct BeatPlace {
    double At = 0;
    double Length = 0;
    double P = 1;
    double BarEnd = 0;
    const Places* Figures = nullptr;
};

// How surely a note of the beat at `place` that lasts the tuplet value v holds a slot of a
// figure, within the beat's bar: 0 when v is the beat's own length, a slot of a group; k when
// the beat starts inside a group, off the grid, and k slots of v from its start reach the grid
// again; more when v is twice or half the beat's tuplet length (or four times, and so on); -1
// when it holds none.
int SlotOfAFigure(double v, const BeatPlace& place)
{
    if (place.At + v > place.BarEnd)
        return -1;
    constexpr int kNone = std::numeric_limits<int>::max();
    int rank = kNone;
    const NearestValue beat = NearestValueCached(place.Length);
    if (beat.Tuplet != 1 && beat.Ticks == place.Length && place.At + place.Length <= place.BarEnd) {
        const double steps = std::log2(v / place.Length);
        if (steps == std::round(steps))
            rank = steps == 0 ? 0 : 6 + int(std::abs(steps));
    }
    if (rank != 0 && !OnGrid(place.At, place.P))
        for (int k = 1; k <= GroupSlots(v) && k < rank; ++k)
            if (OnGrid(place.At + k * v, place.P))
                rank = k;
    return rank == kNone ? -1 : rank;
}

// A note's length on the length grid D, in a beat at `place`: a triplet or quintuplet value is
// kept; a note that ends at a place the song holds (Places), or within a tick of one, lasts to it;
// else one that stops less than half a step short of the end of a figure's slot lasts to it, the
// slot it most surely holds (writers let notes go a tick or so early, and a tuplet value's end is
// no point of the grid: rounded, such a note would take some other value); any other length goes
// to the grid, and where that
// lies inside a group that the note is held into, to the group's nearest slot. A note that lasts
// a note value exactly is that value (a sixteenth before a 64th-triplet rest is no triplet
// sixteenth): so a song's own export reads back as the song.
double NoteLengthOnGrid(double note, const BeatPlace& place, double D)
{
    if (ExactTicks(note) == note)
        return HasTuplet(note) ? note : std::max(D, Round(note / D) * D);
    // A note that ends at a place, or a tick from one, lasts to it: the song holds it as it is.
    // Struck at a place, before all else; from a beat off the places (one that keeps a tuplet
    // length as the file has it), where it lasts no figure's slot.
    const double nearEnd = place.Figures ? place.Figures->PlaceNear(place.At + note) - place.At : -1;
    if (nearEnd > 0 && place.Figures->IsPlace(place.At))
        return nearEnd;
    double best = 0;
    int bestRank = -1;
    // The values longer than the note, the shortest first.
    const auto longer = std::partition_point(kTupletValues.begin(), kTupletValues.end(),
                                             [note](const TupletValue& v) { return v.Ticks > note; });
    for (auto v = std::make_reverse_iterator(longer); v != kTupletValues.rend(); ++v) {
        if (v->Ticks - note >= D / 2)
            break;
        const int rank = SlotOfAFigure(v->Ticks, place);
        if (rank >= 0 && (bestRank < 0 || rank < bestRank)) {
            best = v->Ticks;
            bestRank = rank;
        }
    }
    if (bestRank >= 0)
        return best;
    if (nearEnd > 0)
        return nearEnd;
    // A note held into a group and let go in it before its beat ends stops at the end of the
    // group's nearest slot: where the rest after it can start.
    const double onGrid = std::max(D, Round(note / D) * D);
    if (!place.Figures || onGrid >= place.Length)
        return onGrid;
    const double end = place.Figures->SlotNear(place.At + onGrid, place.At);
    return end > place.At ? end - place.At : onGrid;
}

// A note's length as step 7 writes it in a beat read as `raw` ticks and quantised to lie at
// `place`: a note held to the next beat lasts its beat, any other goes to the grid
// (NoteLengthOnGrid).
double QuantisedNoteLength(double note, double raw, const BeatPlace& place, bool beatAfter, double D)
{
    if (beatAfter && HeldToNextBeat(note, raw, D))
        return place.Length;
    return NoteLengthOnGrid(note, place, D);
}

// Where each beat starts, the beats laid end to end by their raw or quantised lengths.
std::vector<double> BeatStarts(const std::vector<WorkBeat>& beats, double WorkBeat::*length)
{
    std::vector<double> starts(beats.size());
    double at = 0;
    for (std::size_t k = 0; k < beats.size(); ++k) {
        starts[k] = at;
        at += beats[k].*length;
    }
    return starts;
}

// Step 7: beat positions on the position grid P and note lengths on the length grid D. A beat
// that lasts no time takes the next beat's notes (those that find no free slot are counted in
// dropped). Every position is one that this step gives back when it reads its own result, as it
// does when a song it imported is exported and imported again: a point of the grid, or the end
// of a beat that starts where the file has it and lasts a tuplet value, or whose gap after its
// notes holds tuplet rests (keptForItsTupletRests, asked of the beats as read), or a slot of a
// tuplet group (a place off the grid that the song holds: the next beat starts there).
// The beats are quantised where they are: a beat that joins the one before it leaves the list.
template <class KeptForItsTupletRests>
void QuantisePositions(const cPartition& song, const Places& places, std::vector<WorkBeat>& beats,
                       KeptForItsTupletRests&& keptForItsTupletRests, double P, double D, double oneFileTick,
                       int strings, int& dropped, std::vector<std::size_t>& placedAt)
{
    BarLines bars(song, places);
    double rawEnd = 0;
    double q = 0;
    std::size_t j = 0;
    std::size_t out = 0;   // the beats before it are quantised; it never passes j
    while (j < beats.size()) {
        // Asked of the beats as read, before this one moves.
        const bool keptForItsRests = q == rawEnd && keptForItsTupletRests(j);
        if (out != j)
            beats[out] = std::move(beats[j]);
        WorkBeat& b = beats[out];
        placedAt[j++] = out;
        double length = 0;
        const double beatRawStart = rawEnd;
        for (bool joined = false;; joined = true) {
            const double rawStart = rawEnd;
            rawEnd += b.Raw;
            // A tuplet length is kept only where the file has the beat there too (give or
            // take one tick of the file, as encoders start notes a tick late): in a file of
            // uneven timing a gap that happens to match one is no tuplet, and kept it would
            // throw every later beat off the grid (a chord on a downbeat would land before
            // the bar line). A beat that starts off the grid, after true tuplets, ends on it
            // again. So is a length whose gap after the notes holds tuplet rests, where the
            // beat starts exactly where the file has it.
            const bool tuplet = HasTuplet(b.Raw) && std::abs(q - rawStart) <= oneFileTick;
            if (tuplet || (!joined && keptForItsRests))
                length = b.Raw;
            else if (places.IsSlot(rawEnd) && rawEnd > q)
                length = rawEnd - q;
            else if (Remainder(q, P) != 0)
                length = std::max(0.0, Round(rawEnd / P) * P - q);
            else   // q may have passed the raw end, where a beat before ended further on to be writable
                length = std::max(0.0, Round((rawEnd - q) / P) * P);
            // A point of the grid inside a group is no place: the next beat starts at the end of the
            // group's nearest slot instead.
            if (!tuplet && (joined || !keptForItsRests))
                length = std::max(0.0, places.SlotNear(q + length) - q);
            if (length != 0)
                break;
            if (j >= beats.size()) {
                length = P;
                break;
            }
            // An empty length: the next beat's notes join this one.
            placedAt[j] = out;
            WorkBeat& n = beats[j++];
            std::size_t slot = 0;
            for (WorkNote& moved : n.Notes) {
                if (!moved.Used)
                    continue;
                while (slot < std::size_t(strings) && b.Notes[slot].Used)
                    ++slot;
                if (slot >= std::size_t(strings)) {
                    ++dropped;
                    continue;
                }
                b.Notes[slot] = moved;
                b.Status = BeatNormal;
            }
            b.Raw = n.Raw;
            MergeMix(b.Mix, n.Mix);
        }
        bars.StartOf(q);
        length = WritableEnd(bars, q, q + length, P) - q;
        b.Length = length;
        q += length;
        // A note held to the next beat (not after the last beat, whose raw length is no gap of
        // the file) lasts its beat: rounded on the length grid instead, a beat off the grid
        // after tuplets would end with a rest or a tie the file does not have, and the note
        // would come back otherwise when the song is exported and imported again. (A note
        // moved here from a joined beat is measured from this beat's start, which only ever
        // leaves it to the grid.)
        const bool beatAfter = j < beats.size();
        const BeatPlace place{q - length, length, P, bars.Start() + bars.Length(), &places};
        for (WorkNote& n : b.Notes)
            if (n.Used && n.Length > 0)
                n.Length = QuantisedNoteLength(n.Length, rawEnd - beatRawStart, place, beatAfter, D);
        ++out;
    }
    beats.resize(out);
}


// Step 7, last: each note ends, at the latest, where the next note of its key starts, on the
// grid as the beats now lie (a note of the key that joined its own beat is no later start).
// `placedAt` tells the beat each beat as read is now.
void EndNotesWhereTheirKeyStrikesAgain(std::vector<WorkBeat>& beats, const std::vector<std::size_t>& placedAt)
{
    const std::vector<double> at = BeatStarts(beats, &WorkBeat::Length);
    for (std::size_t k = 0; k < beats.size(); ++k) {
        for (WorkNote& n : beats[k].Notes) {
            if (!n.Used || n.NextOfKey < 0)
                continue;
            const std::size_t to = placedAt[std::size_t(n.NextOfKey)];
            n.NextOfKey = to != k ? int32_t(to) : -1;
            if (to != k)
                n.Length = std::min(n.Length, at[to] - at[k]);
        }
    }
}

// How long a note of a beat from `at` may last: to the start of the next note of its key, where
// the beats start at `starts`.
double Room(const WorkNote& n, double at, const std::vector<double>& starts)
{
    return n.NextOfKey >= 0 ? starts[std::size_t(n.NextOfKey)] - at : kNoLaterStart;
}

// Step 8: a note whose end was not found lasts its beat.
void GiveOpenNotesTheirBeat(std::vector<WorkBeat>& beats)
{
    for (WorkBeat& b : beats)
        if (b.Normal())
            for (WorkNote& n : b.Notes)
                if (n.Used && n.Length == 0)
                    n.Length = b.Length;
}

// The note values a beat is written as (steps 10 and 11): each part of it between bar lines
// split on its own (Places::AppendValues), the first piece of each part marked. A beat that
// crosses a bar line goes on in the next bar as a rest that its notes are tied into (step 13). A
// beat held over many bars has a part for each of them. The pieces of a beat of `length` ticks
// from `at` go into p (the caller's to use again: the import asks for the pieces of every beat,
// and more than once).
void PiecesOfBeat(BarLines bars, double at, double length, BeatPieces& p)
{
    p.clear();
    const double end = at + length;
    for (double from = at; from < end;) {
        const double to = std::min(end, bars.StartOf(from) + bars.Length());
        if (bars.Number() > SongLimits::MaxBars)
            break;   // no song holds this bar: nothing is written in it
        bars.Figures().AppendValues(from, to, p);
        from = to;
    }
}

// The length a note of `length` ticks sounds for when its beat is written as these pieces: the
// pieces up to the one it ends in, and in that one a tie of the note value of what is left
// (step 14). A note longer than its beat is tied into its last piece and takes its own value
// there.
double WrittenNoteLength(double length, const BeatPieces& pieces)
{
    double start = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (length <= start + pieces[i].Length || i + 1 == pieces.size())
            return start + ExactTicks(length - start);
        start += pieces[i].Length;
    }
    return length;
}

// Whether a note of `length` ends within the first piece of its beat, or for a beat across a
// bar line within the first piece after the bar line: it is then written as one note value, or
// as a note that fills the first bar and one tie.
bool EndsInOpeningPiece(double length, const BeatPieces& pieces)
{
    double start = 0;
    for (const BeatPiece& piece : pieces) {
        if (length <= start + piece.Length)
            return piece.OpensBar;
        start += piece.Length;
    }
    return false;
}

// The notes of a beat from `at`, the longest lasting m, in the beat cut short to end at e to
// make room for a rest after them (step 9): whether the longest still ends within the first
// value of its bar part and every note is written as long as it is. Only the bar part that the
// longest note ends in changes with e: the parts before it are split once, and once e is past
// that part nothing changes any more. So a rest sought over a long silence costs little for
// each place tried, however many bars the notes are held over.
class NotesBeforeARest {
public:
    NotesBeforeARest(BarLines bars, double at, double m, const WorkBeat& beat)
        : m_(m)
        , figures_(&bars.Figures())
    {
        for (const WorkNote& n : beat.Notes)
            if (n.Used)
                lengths_.push_back(n.Length);
        // The part the longest note ends in: in the bar whose end, or a point before it, is
        // where the note stops.
        const double barStart = bars.StartOf(std::nextafter(at + m, at));
        partFrom_ = std::max(at, barStart);
        partTo_ = barStart + bars.Length();
        written_ = bars.Number() <= SongLimits::MaxBars;
        PiecesOfBeat(bars, at, partFrom_ - at, before_);
        for (const BeatPiece& piece : before_)
            beforeLength_ += piece.Length;
    }

    bool KeepTheirLengths(double e)
    {
        if (!written_ || e >= partTo_) {
            if (!whole_)
                whole_ = Check(partTo_);
            return *whole_;
        }
        return Check(e);
    }

private:
    // The pieces up to e are before_ and then the part's own (none when it is not written): a
    // length is looked up in the first of the two that reaches it, else in the last one.
    bool Check(double e)
    {
        part_.clear();
        if (written_)
            figures_->AppendValues(partFrom_, e, part_);
        auto inBefore = [&](double length) {
            return (!before_.empty() && length <= beforeLength_) || part_.empty();
        };
        const bool opening = inBefore(m_) ? EndsInOpeningPiece(m_, before_)
                                          : EndsInOpeningPiece(m_ - beforeLength_, part_);
        if (!opening)
            return false;
        for (double n : lengths_) {
            const double written = inBefore(n) ? WrittenNoteLength(n, before_)
                                               : beforeLength_ + WrittenNoteLength(n - beforeLength_, part_);
            if (written != n)
                return false;
        }
        return true;
    }

    double m_;
    const Places* figures_;
    std::vector<double> lengths_;
    double partFrom_ = 0, partTo_ = 0;
    bool written_ = true;   // the part lies within the bars a song holds
    BeatPieces before_, part_;
    double beforeLength_ = 0;
    std::optional<bool> whole_;
};

// Whether step 7 gives a note length back as it is when it reads it again from an export, in the
// beat at `place`.
bool NoteLengthReadsBack(double length, const BeatPlace& place, bool beatAfter, double D)
{
    return QuantisedNoteLength(length, place.Length, place, beatAfter, D) == length;
}

// A note that ends after its beat's first note value continues as ties (step 13), and one
// that lasts beyond its beat takes its own value in the beat's last piece (step 14). Its length
// becomes the nearest one that is written exactly that way and that a second import reads back:
// the end of one of the beat's values, or a note value into one (into the last one, for a note
// longer than its beat, any value), and no more than its room, to the next start of its key.
// The beat lies at `place`.
double NoteLengthWrittenAsItIs(double length, const BeatPieces& pieces, bool beatAfter, const BeatPlace& place,
                               double D, double room)
{
    double beat = 0;
    for (const BeatPiece& piece : pieces)
        beat += piece.Length;
    if (WrittenNoteLength(length, pieces) == length && NoteLengthReadsBack(length, place, beatAfter, D))
        return length;
    const bool longer = length > beat;
    double best = length;
    double distance = -1;
    // The lengths of piece i, which starts `start` ticks into the beat; a piece whose every
    // length lies further away than the nearest found is passed over.
    auto consider = [&](std::size_t i, double start) {
        const double piece = pieces[i].Length;
        const bool open = longer && i + 1 == pieces.size();
        const double nearest = std::max({0.0, start + kShortestValue - length,
                                         length - start - (open ? kLongestValue : piece)});
        if (distance >= 0 && nearest > distance)
            return;
        for (double v : kNoteValues) {
            const double w = start + v;
            // Within its piece (or past the last one) a note is written as the pieces before
            // it and its own value.
            if ((!open && v > piece) || w > room || start + ExactTicks(v) != w
                || !NoteLengthReadsBack(w, place, beatAfter, D))
                continue;
            const double d = std::abs(w - length);
            if (distance < 0 || d < distance || (d == distance && w < best)) {
                best = w;
                distance = d;
            }
        }
    };
    if (pieces.empty())
        return best;
    // The piece the note ends in and its neighbours first: in a beat held over many bars the
    // other pieces are then passed over.
    std::size_t k = 0;
    double kStart = 0;
    while (k + 1 < pieces.size() && length > kStart + pieces[k].Length)
        kStart += pieces[k++].Length;
    if (k > 0)
        consider(k - 1, kStart - pieces[k - 1].Length);
    consider(k, kStart);
    if (k + 1 < pieces.size())
        consider(k + 1, kStart + pieces[k].Length);
    double start = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        consider(i, start);
        start += pieces[i].Length;
    }
    return best;
}

// The longest rest, a multiple of P from `longest` down, that ends a beat at `end` and that
// `fits` (0 when none does). Where the rest starts in a bar wholly after the one the notes end
// in (at `notesEnd`) and two or more bars before the beat's end, the notes and both ends of the
// beat stay as they are: whether it fits depends only on where in its bar it starts. A bar like
// one already tried in vain (as long, and the grid as far into it) is passed over whole, so a
// long silence costs a few bars' worth of tries rather than one per grid step.
template <class Fits>
double LongestFittingRest(BarLines bars, double notesEnd, double end, double longest, double P,
                          const Fits& fits)
{
    BarLines ahead = bars;
    ahead.StartOf(notesEnd);
    const double afterNotes = ahead.Start() + ahead.Length();
    const double endBar = ahead.StartOf(end);
    std::vector<std::pair<double, double>> inVain;   // bar length, first grid point into the bar
    double r = longest;
    while (r > 0) {
        const double from = end - r;
        const double barStart = bars.StartOf(from);
        const double barEnd = barStart + bars.Length();
        if (barStart < afterNotes || barEnd >= endBar) {
            if (fits(r))
                return r;
            r -= P;
            continue;
        }
        const std::pair<double, double> kind{bars.Length(), Remainder(from - barStart, P)};
        if (std::find(inVain.begin(), inVain.end(), kind) != inVain.end()) {
            r -= std::ceil((barEnd - from) / P) * P;
            continue;
        }
        for (; r > 0 && end - r < barEnd; r -= P)
            if (fits(r))
                return r;
        inVain.push_back(kind);
    }
    return 0;
}

// The longest note of a beat as it stands; 0 for a beat without notes.
double LongestNote(const WorkBeat& b)
{
    double m = 0;
    for (const WorkNote& n : b.Notes)
        if (n.Used)
            m = std::max(m, n.Length);
    return m;
}

// The notes of a beat from `at` as they are written in it (step 14), and for the last beat (when
// `last`) its length as long as its notes: the two are settled together, so that the notes as
// written give the same beat again. A few rounds settle them; where the rounds come back to a
// longest note they had before, the lengths go round in a cycle, and the round of the cycle with
// the longest beat (then the longest note) is kept: a second import enters the same cycle and
// keeps the same round. No note lasts past the next start of its key, the beats starting at
// `starts`. `m`: the longest note as it stands (LongestNote). Returns the longest note.
double SettleNotes(const BarLines& bars, double at, WorkBeat& b, double m, bool last, double P, double D,
                   BeatPieces& pieces, const std::vector<double>& starts)
{
    struct Settling {   // each round's is written before it is read: none are cleared
        double Beat, Longest;
        std::array<double, cAccord::MaxStrings> Notes;
    };
    constexpr int kRounds = 16;
    std::array<Settling, kRounds> rounds;
    BarLines bar = bars;
    bar.StartOf(at);
    const double barEnd = bar.Start() + bar.Length();
    for (int round = 0; round < kRounds; ++round) {
        if (last) {
            if (bars.Figures().IsSlot(at + m)) {
                b.Length = m;   // its notes end on a slot of a tuplet group
            } else if (Remainder(at, P) == 0) {
                b.Length = std::max(P, Round(m / P) * P);
            } else {
                // After tuplets, off the grid: the last beat ends on it.
                double end = Round((at + m) / P) * P;
                if (end <= at)
                    end = (std::floor(at / P) + 1) * P;
                b.Length = end - at;
            }
            b.Length = WritableEnd(bars, at, at + b.Length, P) - at;
        }
        // A note that ends within the first note value of its beat is written as its own note
        // value (step 14): the rest after it starts where that value ends.
        const double before = m;
        m = 0;
        PiecesOfBeat(bars, at, b.Length, pieces);
        const double firstValue = pieces.empty() ? 0 : pieces.front().Length;
        const BeatPlace place{at, b.Length, P, barEnd, &bars.Figures()};
        for (WorkNote& n : b.Notes) {
            if (!n.Used)
                continue;
            const double value = ExactTicks(n.Length);
            if (n.Length < b.Length && n.Length <= firstValue && NoteLengthReadsBack(value, place, !last, D))
                n.Length = value;
            else if (n.Length != b.Length)
                n.Length = NoteLengthWrittenAsItIs(n.Length, pieces, !last, place, D, Room(n, at, starts));
            m = std::max(m, n.Length);
        }
        if (!last || m == before)
            break;
        Settling& now = rounds[std::size_t(round)];
        now.Beat = b.Length;
        now.Longest = m;
        for (std::size_t s = 0; s < b.Notes.size(); ++s)
            now.Notes[s] = b.Notes[s].Length;
        int cycleFrom = -1;
        for (int r = 0; r < round && cycleFrom < 0; ++r)
            if (rounds[std::size_t(r)].Longest == m)
                cycleFrom = r + 1;
        if (cycleFrom < 0)
            continue;
        const Settling* kept = &rounds[std::size_t(cycleFrom)];
        for (int r = cycleFrom + 1; r <= round; ++r) {
            const Settling& c = rounds[std::size_t(r)];
            if (c.Beat > kept->Beat || (c.Beat == kept->Beat && c.Longest > kept->Longest))
                kept = &c;
        }
        b.Length = kept->Beat;
        m = kept->Longest;
        for (std::size_t s = 0; s < b.Notes.size(); ++s)
            b.Notes[s].Length = kept->Notes[s];
        break;
    }
    return m;
}

// Whether the notes of a beat from `at` (not the last), as they stand, end where a rest can start up
// to the next beat: the longest stops before the beat ends, at a place the song holds, and in the
// beat cut there every note is written as long as it is, with ties where it needs them, and read
// back so when the song is imported again. `m`: its longest note (LongestNote).
bool NotesEndAtAPlace(const BarLines& bars, double at, const WorkBeat& b, double m, double P, double D,
                      BeatPieces& pieces)
{
    if (m <= 0 || m >= b.Length || !bars.Figures().IsPlace(at + m) || !WritablePlace(bars, at, at + m)
        || !WritablePlace(bars, at + m, at + b.Length))
        return false;
    BarLines bar = bars;
    bar.StartOf(at);
    const BeatPlace place{at, b.Length, P, bar.Start() + bar.Length(), &bars.Figures()};
    // The longest notes fill the cut beat's values; only shorter ones need them.
    if (std::any_of(b.Notes.begin(), b.Notes.end(), [m](const WorkNote& n) { return n.Used && n.Length != m; }))
        PiecesOfBeat(bars, at, m, pieces);
    for (const WorkNote& n : b.Notes)
        if (n.Used
            && ((n.Length != m && WrittenNoteLength(n.Length, pieces) != n.Length)
                || !NoteLengthReadsBack(n.Length, place, true, D)))
            return false;
    return true;
}

// Rests of one tuplet value: Count slots of Slot ticks each.
struct TupletRun {
    double Slot = 0;
    int Count = 0;
    double Length() const { return Slot * Count; }
    explicit operator bool() const { return Count > 0; }
};

// The rests that close the tuplet group of a note that is one slot of it, m ticks ending at e off
// the position grid: slots of its value from e to the next beat's start at `end` or, before it,
// to the first point of the grid or to the bar's end, within the group's slots; else one rest of
// a shorter value of its kind that reaches them.
TupletRun RestsClosingAGroup(double e, double m, double end, double barEnd, double P)
{
    const int group = GroupSlots(m);
    if (group == 0 || e >= end || OnGrid(e, P))
        return {};
    for (int k = 1; k < group; ++k) {
        const double p = e + k * m;
        if (p > end || p > barEnd)
            break;
        if (p == end || p == barEnd || OnGrid(p, P))
            return {m, k};
    }
    // Or one rest of a shorter value of its kind: a group of mixed values (a whole-note triplet
    // and a half-note triplet fill a bar of 4/4).
    for (const TupletValue& v : kTupletValues) {
        const double p = e + v.Ticks;
        if (v.Slots == group && v.Ticks < m && p <= end && p <= barEnd && (p == end || p == barEnd || OnGrid(p, P)))
            return {v.Ticks, 1};
    }
    return {};
}

// The rests that open the tuplet group of the next beat, whose longest note is one slot of it,
// `next` ticks, at `end` off the position grid: slots of its value back from `end` to a point of
// the grid or to the bar's start, no earlier than `from`, within the group's slots.
TupletRun RestsOpeningAGroup(double from, double end, double barStart, double next, double P)
{
    const int group = GroupSlots(next);
    if (group == 0 || from >= end || OnGrid(end, P))
        return {};
    for (int k = 1; k < group; ++k) {
        const double p = end - k * next;
        if (p < from || p < barStart)
            break;
        if (p == barStart || OnGrid(p, P))
            return {next, k};
    }
    return {};
}

// The gap from a beat's notes (ending at e, the longest lasting m; m is 0 for a rest) to the next
// beat's start at `end`, where it holds tuplet rests: those that close the notes' group and those
// that open the next beat's group (whose longest note lasts `next`), plain rests between them. A
// group keeps within its bar; `bars` stands at the beat.
struct TupletGap {
    TupletRun Closing, Opening;
    // The whole gap is the closing rests: the next beat starts in the notes' group.
    bool Closed(double e, double end) const { return Closing && e + Closing.Length() == end; }
};

TupletGap TupletRestsOfGap(BarLines bars, double e, double m, double end, double next, double P)
{
    TupletGap gap;
    if (GroupSlots(m) == 0 && GroupSlots(next) == 0)
        return gap;
    bars.StartOf(e);
    // Rests of a group the song holds there are its own (Places::AppendValues): none cross its edge.
    const Places& places = bars.Figures();
    gap.Closing = RestsClosingAGroup(e, m, end, bars.Start() + bars.Length(), P);
    if (places.CutByAGroup(e, e + gap.Closing.Length()))
        gap.Closing = {};
    if (gap.Closed(e, end))
        return gap;
    const double from = e + gap.Closing.Length();
    BarLines before = bars;
    bars.StartOf(std::max(from, std::nextafter(end, from)));
    gap.Opening = RestsOpeningAGroup(from, end, bars.Start(), next, P);
    if (places.CutByAGroup(end - gap.Opening.Length(), end))
        gap.Opening = {};
    // The plain rests between them, each part between bar lines a row of note values.
    if (gap.Closing || gap.Opening) {
        const double to = end - gap.Opening.Length();
        for (double at = from; at < to;) {
            const double part = std::min(to, before.StartOf(at) + before.Length());
            if (!Writable(Round(part - at)))
                return {};
            at = part;
        }
    }
    return gap;
}

// Whether every note of a beat from `at`, as it is settled, is written as long as it is in a beat
// of `length` ticks.
bool NotesWrittenAsTheyAre(const BarLines& bars, double at, const WorkBeat& b, double length, BeatPieces& pieces)
{
    PiecesOfBeat(bars, at, length, pieces);
    for (const WorkNote& n : b.Notes)
        if (n.Used && WrittenNoteLength(n.Length, pieces) != n.Length)
            return false;
    return true;
}

// The last beat lasts as long as its notes as they are written (SettleNotes) or, where its longest
// note is then a slot of a tuplet group that rests close, as long as that note (in a group the
// song holds, one rest closes it). Returns the closing rests and in m the longest note.
TupletRun SettleLastBeat(const BarLines& bars, double at, WorkBeat& b, double P, double D, BeatPieces& pieces,
                         const std::vector<double>& starts,
                         double& m)
{
    m = SettleNotes(bars, at, b, LongestNote(b), true, P, D, pieces, starts);
    BarLines ahead = bars;
    ahead.StartOf(at + m);
    TupletRun closing =
        RestsClosingAGroup(at + m, m, std::numeric_limits<double>::infinity(), ahead.Start() + ahead.Length(), P);
    // In a group the song holds, rests that keep to it, or else one rest to its end (written in
    // its values).
    const Places& places = bars.Figures();
    const double groupEnd = places.EndOfTheGroupAround(at + m);
    if (groupEnd > at + m && (!closing || places.CutByAGroup(at + m, at + m + closing.Length())))
        closing = {groupEnd - at - m, 1};
    if (!closing || !NotesWrittenAsTheyAre(bars, at, b, m, pieces))
        return {};
    b.Length = m;
    return closing;
}

// How a beat from `at` is written (step 9): its notes as written, and its length up to the rests
// after them where tuplet slots fill the gap to the next beat (the rests that close the notes'
// group, or those that open the next beat's group, whose notes take `nextSlot` of it as written).
// The last beat settles its own length. A rest beat that is all opening rests becomes the first
// of them.
struct BeatShape {
    TupletGap Gap;
    double Longest = 0;   // the longest note as written
    // What the notes take of the beat as written: the longest note, at most the beat (the last
    // beat's notes, all of theirs).
    double Slot(const WorkBeat& b, bool last) const { return last ? Longest : std::min(Longest, b.Length); }
};

BeatShape ShapeBeat(const BarLines& bars, double at, WorkBeat& b, bool last, double nextSlot, double P, double D,
                    const std::vector<double>& starts,
                    BeatPieces& pieces)
{
    BeatShape shape;
    if (last) {
        shape.Gap.Closing = SettleLastBeat(bars, at, b, P, D, pieces, starts, shape.Longest);
        return shape;
    }
    const double end = at + b.Length;
    // The notes as they stand, or as they are written in the beat (settled), where they end at a
    // place: a rest starts there.
    double m = b.Normal() ? LongestNote(b) : 0;
    bool endAtAPlace = b.Normal() && NotesEndAtAPlace(bars, at, b, m, P, D, pieces);
    if (b.Normal() && !endAtAPlace) {
        const std::array<WorkNote, cAccord::MaxStrings> asTheyStood = b.Notes;
        m = SettleNotes(bars, at, b, m, false, P, D, pieces, starts);
        endAtAPlace = !std::equal(asTheyStood.begin(), asTheyStood.end(), b.Notes.begin(),
                                  [](const WorkNote& x, const WorkNote& y) { return x.Length == y.Length; })
                      && NotesEndAtAPlace(bars, at, b, m, P, D, pieces);
    }
    shape.Longest = m;
    TupletGap& gap = shape.Gap;
    if (m < b.Length)
        gap = TupletRestsOfGap(bars, at + m, m, end, nextSlot, P);
    if (gap.Closing || gap.Opening) {
        // The notes as they are in the shorter beat, or no tuplet rests.
        const double length = gap.Closing ? m : end - gap.Opening.Length() - at;
        if (!b.Normal() || NotesWrittenAsTheyAre(bars, at, b, length, pieces)) {
            b.Length = length;
            if (b.Length <= 0) {
                b.Length = gap.Opening.Slot;
                --gap.Opening.Count;
            }
            return shape;
        }
        gap = {};
    }
    if (endAtAPlace)
        b.Length = m;   // a rest from where the notes end to the next beat
    return shape;
}

// The bar lines at each of these points, in order.
std::vector<BarLines> BarLinesAt(const cPartition& song, const Places& places, const std::vector<double>& points)
{
    std::vector<BarLines> out;
    out.reserve(points.size());
    BarLines bars(song, places);
    for (double at : points) {
        bars.StartOf(at);
        out.push_back(bars);
    }
    return out;
}

// Which beats keep their length as read, when they start where the file has them, because the
// gap after their notes holds tuplet rests: rests that close the notes' group up to the next beat,
// or rests that open the next beat's group where that beat is kept in turn (its length a tuplet
// value, its end on the grid, or the same again, and its place one that can be written). So
// every note of a tuplet group with rests in it keeps its tick. Each beat is measured as step 9
// writes it, on the beats as read; only the beats asked about and those they wait on are. Step 7
// asks about each beat before it moves it, and never about one it has moved.
class TupletRestKeeping {
public:
    TupletRestKeeping(const cPartition& song, const Places& places, const std::vector<WorkBeat>& beats, double P,
                      double D)
        : song_(song)
        , places_(places)
        , beats_(beats)
        , P_(P)
        , D_(D)
        , starts_(BeatStarts(beats, &WorkBeat::Raw))
    {
    }

    // Whether beat i, started where the file has it, keeps its length for its tuplet rests.
    bool Kept(std::size_t i)
    {
        if (!OffGrid(i))
            return false;
        if (bars_.empty()) {   // the first beat asked about that may be
            bars_ = BarLinesAt(song_, places_, starts_);
            kept_.assign(beats_.size(), Unknown);
        }
        // Forward while each beat's rests open the next one's group and wait on it.
        std::size_t j = i;
        char answer = Unknown;
        while (answer == Unknown) {
            if (kept_[j] != Unknown) {
                answer = kept_[j];
                break;
            }
            const char gap = Writable(j) ? Gap(j) : char(Plain);
            const std::size_t n = j + 1;
            if (gap != Opening)
                answer = gap == Closed ? Yes : No;
            else if (n + 1 == beats_.size() || (Writable(n) && !OffGrid(n)))
                answer = Yes;
            else if (!Writable(n))
                answer = No;
            else
                j = n;
        }
        for (std::size_t k = i; k <= j; ++k)
            kept_[k] = answer;
        return answer == Yes;
    }

private:
    enum : char { Unknown, Yes, No };
    enum : char { Plain, Closed, Opening };

    double End(std::size_t i) const { return starts_[i] + beats_[i].Raw; }
    bool OffGrid(std::size_t i) const
    {
        return i + 1 < beats_.size() && !OnGrid(End(i), P_) && !HasTuplet(beats_[i].Raw);
    }
    bool Writable(std::size_t i) const { return WritablePlace(bars_[i], starts_[i], End(i)); }

    // A beat as steps 7 and 8 give it when it keeps its length as read: its notes on the length
    // grid (a note with no end, or held to the next beat, lasts the beat). The end at the next
    // start of a note's key is left out: it never makes a note shorter than its beat, so neither
    // what the notes take of the beat nor the rests after them change with it.
    WorkBeat AsRead(std::size_t i) const
    {
        const WorkBeat& b = beats_[i];
        const bool beatAfter = i + 1 < beats_.size();
        WorkBeat kept;
        kept.Status = b.Status;
        kept.Raw = kept.Length = b.Raw;
        kept.Notes = b.Notes;
        const BeatPlace place{starts_[i], b.Raw, P_, bars_[i].Start() + bars_[i].Length(), &places_};
        for (WorkNote& n : kept.Notes)
            if (n.Used)
                n.Length = n.Length <= 0 ? b.Raw : QuantisedNoteLength(n.Length, b.Raw, place, beatAfter, D_);
        return kept;
    }

    // What the notes of beat i take of it as written (BeatShape::Slot).
    double Slot(std::size_t i)
    {
        WorkBeat b = AsRead(i);
        if (!b.Normal())
            return 0;
        if (i + 1 == beats_.size()) {
            double m = 0;
            SettleLastBeat(bars_[i], starts_[i], b, P_, D_, pieces_, starts_, m);
            return m;
        }
        return std::min(SettleNotes(bars_[i], starts_[i], b, LongestNote(b), false, P_, D_, pieces_, starts_), b.Raw);
    }

    char Gap(std::size_t i)
    {
        WorkBeat b = AsRead(i);
        if (!b.Normal() && b.Status != BeatRest)
            return Plain;
        const BeatShape shape = ShapeBeat(bars_[i], starts_[i], b, false, Slot(i + 1), P_, D_, starts_, pieces_);
        if (shape.Gap.Closed(starts_[i] + shape.Longest, End(i)))
            return Closed;
        return shape.Gap.Opening ? Opening : Plain;
    }

    const cPartition& song_;
    const Places& places_;
    const std::vector<WorkBeat>& beats_;
    double P_, D_;
    std::vector<double> starts_;
    std::vector<BarLines> bars_;
    std::vector<char> kept_;
    BeatPieces pieces_;
};

// Step 9: a rest after the notes of a beat where they stop before it ends; the last beat lasts
// as long as its notes. Where tuplet slots fill the gap after the notes, it is written as rests
// of their value: those that close the notes' group, then plain rests, then those that open the
// next beat's group. A rest beat before the first note opens the first note's group the same way.
// Back from the last beat, as the rests that open a group are measured by its notes as written.
void InsertRestsAfterNotes(const cPartition& song, const Places& places, std::vector<WorkBeat>& beats, double P,
                           double D)
{
    const std::size_t count = beats.size();
    const std::vector<double> starts = BeatStarts(beats, &WorkBeat::Length);
    const std::vector<BarLines> bars = BarLinesAt(song, places, starts);
    // The rests after the beats, the last one's first and each beat's from its last: the order in
    // which the beats are moved back in place to make room for them.
    std::vector<double> rests;
    std::vector<std::size_t> restCount(count, 0);
    std::vector<double> own;
    BeatPieces pieces;
    double nextSlot = 0;
    for (std::size_t k = count; k-- > 0;) {
        WorkBeat& b = beats[k];
        const double at = starts[k];
        const double end = at + b.Length;
        const bool last = k + 1 == count;
        if (b.Status == BeatEmpty || (last && !b.Normal())) {
            nextSlot = 0;
            continue;
        }
        const BeatShape shape = ShapeBeat(bars[k], at, b, last, nextSlot, P, D, starts, pieces);
        nextSlot = shape.Slot(b, last);
        const TupletGap& gap = shape.Gap;
        const double m = shape.Longest;
        own.clear();
        double rest = 0;
        if (b.Normal() && m < b.Length && !gap.Closing) {
            // The notes and the rest each as note values (a beat off the grid after tuplets may
            // need a shorter rest), the notes within the first value of theirs and each as long
            // in the shorter beat as they are now.
            NotesBeforeARest notes(bars[k], at, m, b);
            auto fits = [&](double r) {
                const double beatEnd = at + b.Length;
                return !places.InAGroupOffItsPlaces(beatEnd - r) && WritablePlace(bars[k], at, beatEnd - r)
                       && WritablePlace(bars[k], beatEnd - r, beatEnd) && notes.KeepTheirLengths(beatEnd - r);
            };
            rest = LongestFittingRest(bars[k], at + m, at + b.Length, std::trunc((b.Length - m) / P) * P, P, fits);
            if (rest > 0) {
                own.push_back(rest);
                b.Length -= rest;
            }
        }
        own.insert(own.end(), std::size_t(gap.Closing.Count), gap.Closing.Slot);
        if (!last) {
            const double reached = at + b.Length + rest + gap.Closing.Length();
            const double opening = end - gap.Opening.Length();
            if (opening > reached)
                own.push_back(opening - reached);
            own.insert(own.end(), std::size_t(gap.Opening.Count), gap.Opening.Slot);
        }
        rests.insert(rests.end(), own.rbegin(), own.rend());
        restCount[k] = own.size();
    }
    if (rests.empty())
        return;
    beats.resize(count + rests.size());
    std::size_t to = beats.size();
    std::size_t r = 0;
    for (std::size_t k = count; k-- > 0 && to > k + 1;) {
        for (std::size_t i = 0; i < restCount[k]; ++i)
            beats[--to] = RestBeat(rests[r++]);
        if (--to != k)
            beats[to] = std::move(beats[k]);
    }
}

// Step 10: the beats split into the bars of the song, a beat that crosses a bar line cut there
// and continued by a rest (a tie where notes sound on), bars added as the music needs them.
// limitReached tells that the song could hold no more bars.
std::vector<std::vector<WorkBeat>> SplitIntoBars(cPartition& song, std::vector<WorkBeat>& beats,
                                                 bool& limitReached)
{
    std::vector<std::vector<WorkBeat>> cells(1);
    // The music ends where its last note stops, as quantised: the rests after it add no bar of
    // their own. (Measured on the quantised notes, a second import of the song's export finds
    // the same end.)
    double musicEnd = 0;
    std::size_t lastNormal = 0;
    double at = 0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        if (beats[i].Normal()) {
            lastNormal = i + 1;
            musicEnd = std::max(musicEnd, at);
            for (const WorkNote& n : beats[i].Notes)
                if (n.Used)
                    musicEnd = std::max(musicEnd, at + n.Length);
        }
        at += beats[i].Length;
    }
    const cMesure* bar = song.FirstBar;
    double barStart = 0;
    double pos = 0;
    std::optional<WorkBeat> carry;
    std::size_t k = 0;
    bool ended = false;
    // The next bar; false when the song can hold no more (the limit) or when only what runs on
    // after the music is left (ended).
    auto nextBar = [&]() {
        const double barEnd = barStart + Round(bar->Duration);
        if (!bar->Next) {
            if (k >= lastNormal && barEnd >= musicEnd) {
                ended = true;
                return false;
            }
            cMesure* added = song.InsertBarAfter(song.LastBar());
            if (!added) {
                limitReached = true;
                return false;
            }
            song.ResetBarHeader(added);
        }
        bar = bar->Next;
        barStart = barEnd;
        const std::size_t before = cells.back().size();
        cells.emplace_back().reserve(before);   // room for as many beats as the bar before
        pos = 0;
        return true;
    };
    while (carry || k < beats.size()) {
        WorkBeat b = carry ? std::move(*carry) : std::move(beats[k++]);
        carry.reset();
        const double barLength = Round(bar->Duration);
        const double L = b.Length;
        if (Round(L) > kDottedWhole && barLength - Round(pos) > kDottedWhole) {
            carry = RestBeat(L - kDottedWhole);
            b.Length = kDottedWhole;
            pos += kDottedWhole;
            cells.back().push_back(std::move(b));
        } else if (Round(pos + L) < barLength) {
            pos += L;
            cells.back().push_back(std::move(b));
        } else if (Round(pos + L) == barLength) {
            cells.back().push_back(std::move(b));
            if (carry || k < beats.size()) {
                if (!nextBar())
                    break;
            }
        } else {
            const double over = Round(pos + L) - barLength;
            b.Length = barLength - Round(pos);
            cells.back().push_back(std::move(b));
            if (!nextBar()) {
                if (ended)   // the notes stop at the song's last bar line
                    for (WorkNote& n : cells.back().back().Notes)
                        n.Length = std::min(n.Length, cells.back().back().Length);
                break;
            }
            carry = RestBeat(over);
        }
    }
    return cells;
}

// Puts the notes of a beat on strings that sound them, each on its own slot's string where
// it can, as many as the strings can carry (a drum key is no pitch and stays where it is).
// The notes no string is left for are taken out; returns how many.
int PlaceOnSoundingStrings(const cPiste& track, WorkBeat& beat, int strings, int shift)
{
    if (track.Percussion)
        return 0;
    struct Matching {
        std::array<std::array<bool, cAccord::MaxStrings>, cAccord::MaxStrings> Sounds{};
        std::array<int, cAccord::MaxStrings> Holder{};   // the note on each string, -1 none
        std::array<bool, cAccord::MaxStrings> Seen{};
        int Strings = 0;

        // A string for note k, moving the notes in its way to other strings that sound them.
        bool Take(int k)
        {
            for (int i = 0; i <= Strings; ++i) {
                const int s = i == 0 ? k : i - 1;   // its own slot's string first
                if (s >= Strings || !Sounds[std::size_t(k)][std::size_t(s)] || Seen[std::size_t(s)])
                    continue;
                Seen[std::size_t(s)] = true;
                if (Holder[std::size_t(s)] < 0 || Take(Holder[std::size_t(s)])) {
                    Holder[std::size_t(s)] = k;
                    return true;
                }
            }
            return false;
        }
    } m;
    m.Strings = strings;
    m.Holder.fill(-1);
    int used = 0;
    for (int k = 0; k < strings; ++k) {
        const WorkNote& n = beat.Notes[std::size_t(k)];
        if (!n.Used)
            continue;
        ++used;
        for (int s = 0; s < strings; ++s)
            m.Sounds[std::size_t(k)][std::size_t(s)] = track.CanSound(s + 1, n.Key - shift, FingeringHighestFret);
        m.Seen.fill(false);
        m.Take(k);
    }
    std::array<WorkNote, cAccord::MaxStrings> placed{};
    int kept = 0;
    for (int s = 0; s < strings; ++s) {
        if (m.Holder[std::size_t(s)] >= 0) {
            placed[std::size_t(s)] = beat.Notes[std::size_t(m.Holder[std::size_t(s)])];
            ++kept;
        }
    }
    beat.Notes = placed;
    if (kept == 0)
        beat.Status = BeatRest;
    return used - kept;
}

// Step 11: each beat of a bar as its note value and what is left of its length as rests after
// it (ties where notes sound on, step 13), written into the track's cells with the notes' frets
// on the strings they were read for, or on others that sound them. Returns the notes that no
// string of the track can sound, left out.
int WriteCellsAsNoteValues(cPiste* track, const Places& places, std::vector<std::vector<WorkBeat>>& cells,
                           int shift)
{
    const int strings = std::clamp<int>(track->StringCount, 1, cAccord::MaxStrings);
    int dropped = 0;
    cMesurePiste* cell = track->FirstCell;
    std::vector<WorkBeat> valued;   // one bar's beats and rests, the same room for every bar
    BeatPieces pieces;
    double barStart = 0;
    for (std::vector<WorkBeat>& list : cells) {
        if (!cell)
            break;
        // A value longer than the beat is never taken: the cell then holds its bar's ticks
        // exactly. A length that no row of note values can fill (a few ticks left by tuplets)
        // moves the beat's end by those few ticks, always leaving a rest of the bar that can be
        // written.
        const double barTicks = cell->Mesure ? Round(cell->Mesure->Duration) : 0;
        double total = 0;
        for (const WorkBeat& b : list)
            total += b.Length;
        const bool full = Round(total) == barTicks;
        valued.clear();
        double end = 0;
        double written = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            WorkBeat& b = list[i];
            end += b.Length;
            const int after = int(list.size() - 1 - i);
            const double length = full && after == 0 ? barTicks - written
                                                     : WritableLength(end - written, written, barTicks, after);
            pieces.clear();
            places.AppendValues(barStart + written, barStart + written + length, pieces);
            written += length;
            b.Length = pieces.empty() ? length : pieces.front().Length;
            valued.push_back(std::move(b));
            for (std::size_t p = 1; p < pieces.size(); ++p)
                valued.push_back(RestBeat(pieces[p].Length));
        }
        cell->NoRenumbering = true;
        cell->ReserveBeats(int(valued.size()));
        cAccord* beat = cell->FirstBeat;
        bool firstBeat = true;
        for (WorkBeat& b : valued) {
            if (!firstBeat)
                beat = AppendBeat(*cell, track->StringCount);
            firstBeat = false;
            SetBeatLength(*beat, b.Length);
            if (b.Normal())
                dropped += PlaceOnSoundingStrings(*track, b, strings, shift);
            beat->Status = b.Status;
            beat->MixEvent = std::move(b.Mix);
            for (int s = 1; s <= beat->NoteCount; ++s) {
                cNote& slot = *beat->Note(s);
                const WorkNote& n = b.Notes[std::size_t(s - 1)];
                CopyBeatDurationToNote(*beat, slot);
                if (!n.Used || b.Status != BeatNormal)
                    continue;
                slot.Type = NoteNormal;
                slot.Fret = int8_t(track->FretForPitch(s, n.Key - shift));
                slot.Dynamic = uint8_t(n.Dynamic);
                slot.Ticks = n.Length;
            }
        }
        cell->NoRenumbering = false;
        cell->ReindexBeats();
        cell->CheckDuration();
        barStart += barTicks;
        cell = cell->NextInTrack;
    }
    return dropped;
}

// Step 13: notes that last beyond their beat continue as ties into the rests after it.
void TieNotesIntoRests(cPiste& track)
{
    cAccord* prev = nullptr;
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
            if (prev && prev->Status == BeatNormal && beat->Status == BeatRest) {
                for (int s = 1; s <= prev->NoteCount && s <= beat->NoteCount; ++s) {
                    cNote& earlier = *prev->Note(s);
                    if (earlier.Type == NoteNone || earlier.Ticks <= prev->Ticks)
                        continue;
                    cNote& tie = *beat->Note(s);
                    beat->Status = BeatNormal;
                    tie.Type = NoteTie;
                    tie.Fret = earlier.Fret;
                    tie.Dynamic = earlier.Dynamic;
                    tie.Ticks = earlier.Ticks - prev->Ticks;
                    earlier.Ticks = prev->Ticks;
                }
            }
            prev = beat;
        }
    }
}

// Step 14: every note as a note value, its own when it differs from its beat's.
void SetNoteDurations(cPiste& track)
{
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
            beat->DurationFromTicks(false);
            beat->ComputeTicks(false);
            for (int s = 1; s <= beat->NoteCount; ++s) {
                cNote& n = *beat->Note(s);
                if (n.Type == NoteNone) {
                    n.OwnDuration = false;
                    CopyBeatDurationToNote(*beat, n);
                    continue;
                }
                if (n.Ticks > kDottedWhole)
                    n.Ticks = kDottedWhole;
                if (n.Ticks != beat->Ticks) {
                    n.OwnDuration = true;
                    n.DurationFromTicks();
                    n.ComputeTicks();
                    n.OwnDuration = n.Ticks != beat->Ticks;
                    if (!n.OwnDuration)
                        CopyBeatDurationToNote(*beat, n);
                } else {
                    n.OwnDuration = false;
                    CopyBeatDurationToNote(*beat, n);
                }
            }
        }
        cell->CheckDuration();
    }
}

// Step 16: each tempo change of the map on the first beat of the song's first track that
// starts at or after it, taken out of the map. Where the first track's music has ended before a
// change (a short intro before the other tracks), its empty bars up to the change are completed
// with rests, so that the change has a beat; a change past the song's last bar stays.
void PlaceTempoChanges(cPartition& song, cBasePile& tempoMap)
{
    if (!song.FirstTrack)
        return;
    double songEnd = 0;
    for (const cMesure* bar = song.FirstBar; bar; bar = bar->Next)
        songEnd += bar->Duration;
    double barStart = 0;
    for (cMesurePiste* cell = song.FirstTrack->FirstCell; cell && !tempoMap.Empty(); cell = cell->NextInTrack) {
        if ((!cell->FirstBeat || cell->FirstBeat->Status == BeatEmpty) && tempoMap.Head().Time < songEnd - 1e-6)
            song.FitBarToTimeSignature(cell, BeatPlaces::Kept);
        double at = barStart;
        for (cAccord* beat = cell->FirstBeat; beat && !tempoMap.Empty(); beat = beat->Next) {
            while (!tempoMap.Empty() && tempoMap.Head().Time <= at + 1e-6) {
                cEvtPile t;
                tempoMap.PopEvent(t);
                const int bpm = BytesToTempo(t.Data1, t.Data2, t.Data3);
                if (bpm > 0)
                    EnsureMix(beat->MixEvent).Tempo = bpm;
            }
            at += beat->Ticks;
        }
        barStart += cell->Mesure ? cell->Mesure->Duration : 0;
    }
}

// Whether a note sounds: struck, or tied from the note before.
bool Sounds(const cNote& n)
{
    return n.Type == NoteNormal || n.Type == NoteTie;
}

// Step 17: a triplet quarter followed by a triplet eighth becomes two tied triplet eighths, then
// the eighth.
void SplitTripletQuarters(cPiste& track)
{
    for (cMesurePiste* cell = track.FirstCell; cell; cell = cell->NextInTrack) {
        for (cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
            cAccord* next = beat->Next;
            if (!next || beat->Duration != DurQuarter || beat->Dotted || beat->Tuplet != 3
                || next->Duration != DurEighth || next->Dotted || next->Tuplet != 3)
                continue;
            // A note of its own length that ends in the second half, where what is left of it is
            // no note value, keeps the beat whole: its tie would sound the whole second half.
            const double half = beat->Ticks / 2;
            bool lengthsKept = true;
            for (int s = 1; s <= beat->NoteCount && s <= cAccord::MaxStrings; ++s) {
                const cNote& n = *beat->Note(s);
                if (Sounds(n) && n.OwnDuration && n.Ticks > half && n.Ticks < beat->Ticks)
                    lengthsKept = lengthsKept && ExactTicks(n.Ticks - half) == n.Ticks - half;
            }
            if (!lengthsKept)
                continue;
            // What each note of the beat sounds for before the split.
            std::array<double, cAccord::MaxStrings> sounds{};
            for (int s = 1; s <= beat->NoteCount && s <= cAccord::MaxStrings; ++s)
                sounds[std::size_t(s - 1)] = beat->Note(s)->OwnDuration ? beat->Note(s)->Ticks : beat->Ticks;
            cAccord* added = cell->InsertBeatAfter(beat);
            cell->ResetBeat(*added, track.StringCount);
            for (cAccord* b : {beat, added}) {
                b->Duration = DurEighth;
                b->Dotted = false;
                b->Tuplet = 3;
                b->ComputeTicks(false);
                b->ApplyDurationToNotes();
            }
            // The second half holds what sounds on into it (a tie goes on as a tie), else a rest.
            added->Status = BeatRest;
            for (int s = 1; s <= beat->NoteCount && s <= added->NoteCount; ++s) {
                cNote& n = *beat->Note(s);
                if (beat->Status != BeatNormal || !Sounds(n))
                    continue;
                // A note that ends within the first half keeps its length and no tie; one that
                // sounds on lasts the first half and its tie the rest, at most the second half
                // (a tied note sounds until its tie ends, whatever length it had of its own).
                const double sound = sounds[std::size_t(s - 1)];
                const double rest = sound - beat->Ticks;
                if (n.OwnDuration && sound <= beat->Ticks)
                    continue;
                cNote& tie = *added->Note(s);
                added->Status = BeatNormal;
                tie.Type = NoteTie;
                tie.Fret = n.Fret;
                tie.Dynamic = n.Dynamic;
                if (n.OwnDuration && rest < added->Ticks) {
                    tie.OwnDuration = true;
                    tie.Ticks = rest;
                    tie.DurationFromTicks();
                    tie.ComputeTicks();
                    if (tie.Ticks != rest || tie.Ticks == added->Ticks) {
                        tie.OwnDuration = false;
                        CopyBeatDurationToNote(*added, tie);
                    }
                }
                n.OwnDuration = false;
                CopyBeatDurationToNote(*beat, n);
            }
            beat = added;
        }
        cell->ReindexBeats();
        cell->CheckDuration();
    }
}

// Steps 5 to 9: the events moved to the places the song holds, read into beats, quantised, and
// given their rests.
ReadBeats QuantisedBeats(cPartition& song, const cPiste& track, int strings, const std::vector<cEvtPile>& events,
                         const Places& places, double P, double D, double oneFileTick)
{
    const std::vector<cEvtPile> moved = places.Moved(events);
    ReadBeats read = BeatsFromEvents(song, track, strings, moved.empty() ? events : moved, events, D);
    std::vector<WorkBeat>& beats = read.Beats;
    std::vector<std::size_t> placedAt(beats.size());
    {
        TupletRestKeeping keeping(song, places, beats, P, D);
        QuantisePositions(
            song, places, beats, [&keeping](std::size_t i) { return keeping.Kept(i); }, P, D, oneFileTick, strings,
            read.Dropped, placedAt);
    }
    EndNotesWhereTheirKeyStrikesAgain(beats, placedAt);
    GiveOpenNotesTheirBeat(beats);
    InsertRestsAfterNotes(song, places, beats, P, D);
    return read;
}

} // namespace

// Step 1: the merged entries' positions (from 1) after the "Gene-Piste" text, or the text of
// the one entry imported, at most 40 characters.
QString cMidiImport::ImportedTrackName(int count, int entry) const
{
    QString name;
    if (count > 1 && entry == 0) {
        QStringList positions;
        for (std::size_t j = 0; j < Entries.size(); ++j)
            if (Entries[j].Checked)
                positions << QString::number(j + 1);
        name = TranslateKey(QStringLiteral("Gene-Piste")) + QLatin1Char(' ') + positions.join(QLatin1Char('-'));
    } else if (entry > 0 && entry <= int(Entries.size())) {
        name = Entries[std::size_t(entry - 1)].Text;
    } else {
        for (const MidiImportEntry& e : Entries)
            if (e.Checked) {
                name = e.Text;
                break;
            }
    }
    return name.left(kTextLength);
}

// Step 3: the events of the checked entries (entry 0) or of one entry, merged in time order,
// equal times in reading order.
std::vector<cEvtPile> cMidiImport::CollectEvents(int entry) const
{
    std::vector<cEvtPile> events;
    for (std::size_t j = 0; j < Entries.size(); ++j) {
        if ((entry == 0 && Entries[j].Checked) || int(j + 1) == entry) {
            std::vector<cEvtPile> part = EntryEvents(j);
            events.insert(events.end(), part.begin(), part.end());
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const cEvtPile& a, const cEvtPile& b) { return a.Time < b.Time; });
    return events;
}

// Whether every beat that starts at a place of the groups it was read with (`read`) starts at a
// place of the groups it is written in.
bool BeatsKeepTheirPlaces(const std::vector<WorkBeat>& beats, const Places& read, const Places& written)
{
    double at = 0;
    for (const WorkBeat& b : beats) {
        if (read.IsPlace(at) && !written.IsPlace(at))
            return false;
        at += b.Length;
    }
    return true;
}

// How many times at most a track is quantised, each time in the groups that the music as the
// time before wrote it needs.
constexpr int kQuantiseRounds = 4;

int cMidiImport::ImportMidiTracks(cPartition& song, int count, int entry)
{
    DroppedNotes = 0;
    BarLimitReached = false;
    cPiste* track = song.CursorTrack();
    if (!track || !track->FirstCell)
        return 0;
    const int strings = std::clamp<int>(track->StringCount, 1, cAccord::MaxStrings);

    track->Name = ImportedTrackName(count, entry);
    // A drum key names an instrument, not a pitch: the lower octave leaves percussion alone.
    const int transpose = TransposeOctave && !track->Percussion ? 12 : 0;
    const std::vector<cEvtPile> events = CollectEvents(entry);
    const int shift = ClearTrackForImport(*track, transpose);
    const double P = std::max(1, PositionGrid);
    const double D = std::min<double>(std::max(1, DurationGrid), P);
    const double oneFileTick = std::max(1.0, SongTicks(1));
    // Steps 5 to 9 on the groups that the file's starts and silences need; and again while the
    // music as it then stands needs other groups (hand-played music that quantising puts on the
    // places of a group): it is written in the groups that it is read back with. Where the groups
    // it needs are ones it was read with before (the rounds would go round in a cycle), or after
    // the last round, the music as it stands is written in the groups it needs: those that a
    // second import of the song's export finds. Where a beat of it would lose its place in them,
    // the music as it stood the round before is written in the groups it needed, if none of its
    // beats loses its place there.
    NoteMarks marks = MarksOfEvents(events, D, Places::kNear);
    Places::Search search;
    Places places = Places::Find(song, marks, P, search);
    ReadBeats read = QuantisedBeats(song, *track, strings, events, places, P, D, oneFileTick);
    std::vector<Places> before;
    std::optional<ReadBeats> previous;   // the music as read the round before, needing `places`
    for (int round = 1;; ++round) {
        NoteMarks written = MarksOfBeats(read.Beats, Places::kNear);
        if (written == marks)
            break;
        Places again = Places::Find(song, written, P, search);
        const auto same = [&](const Places& o) { return again.SameGroups(o); };
        if (same(places))
            break;
        if (std::any_of(before.begin(), before.end(), same) || round == kQuantiseRounds) {
            if (previous && !BeatsKeepTheirPlaces(read.Beats, places, again)
                && BeatsKeepTheirPlaces(previous->Beats, before.back(), places))
                read = std::move(*previous);
            else
                places = std::move(again);
            break;
        }
        before.push_back(std::exchange(places, std::move(again)));
        marks = std::move(written);
        previous = std::exchange(read, QuantisedBeats(song, *track, strings, events, places, P, D, oneFileTick));
    }
    std::vector<std::vector<WorkBeat>> cells = SplitIntoBars(song, read.Beats, BarLimitReached);
    read.Dropped += WriteCellsAsNoteValues(track, places, cells, shift);

    // Strings and frets; the notes that no string can carry are gone, and counted.
    DroppedNotes = read.Dropped + OptimiseFingerPlacement(track, 1, song.BarCount);

    TieNotesIntoRests(*track);
    SetNoteDurations(*track);
    CompleteTrackEnd(song, *track);
    PlaceTempoChanges(song, TempoMap);
    SplitTripletQuarters(*track);

    song.SetCursorTrack(track->Number);
    song.SetCursorBar(1);
    song.SetCursorBeat(1);
    song.SetCursorString(1);
    return read.Notes;
}

// ---------------------------------------------------------------------------------------------
// Step 3 and the quick import

bool cMidiImport::ImportChecked(cPartition& song)
{
    const int count = CheckedCount();
    if (count == 0) {
        ShowNothingChecked();
        return false;
    }
    BusyCursor busy;
    MainWindow().ExecuteStop();
    song.Busy = true;
    if (!OpenMidiFile()) {
        song.Busy = false;
        return false;
    }
    ImportMidiTracks(song, count, 0);
    CloseMidiFile();
    song.Busy = false;
    RefreshViews(song, true);
    song.MarkModified(false);
    CheckAll(false);
    ReportBarLimit();
    ReportUnplacedNotes(DroppedNotes);
    return true;
}

namespace {

enum class TrackKind { Plain, Percussion, Bass, Banjo };

TrackKind KindOfName(const QString& text)
{
    const QString name = text.left(kTextLength).toUpper();
    TrackKind kind = TrackKind::Plain;
    if (name.contains(QLatin1String("DRUM")) || name.contains(QLatin1String("PERCU"))
        || name.contains(QLatin1String("BATT")))
        kind = TrackKind::Percussion;
    if (name.contains(QLatin1String("BASS")))
        kind = TrackKind::Bass;
    if (name.contains(QLatin1String("BANJO")))
        kind = TrackKind::Banjo;
    return kind;
}

void SetUpTrack(cPartition& song, cPiste& track, TrackKind kind)
{
    if (kind == TrackKind::Plain) {
        song.ResetTrack(&track, false);
        return;
    }
    track.Tuning.fill(-1);
    switch (kind) {
    case TrackKind::Percussion:
        track.Percussion = true;
        track.Port = 1;
        track.Channel = 10;
        track.EffectsChannel = 10;
        track.StringCount = 6;
        std::fill(track.Tuning.begin(), track.Tuning.begin() + 6, 0);
        track.FretCount = 87;
        track.Colour = 0xFF0000;
        break;
    case TrackKind::Bass:
        track.Percussion = false;
        track.Port = 1;
        track.StringCount = 4;
        track.Tuning = cPiste::FirstStrings(cPiste::StandardBassTuning, 4);
        track.FretCount = 24;
        track.Colour = 0x00FFFF;
        break;
    default:
        track.Percussion = false;
        track.Port = 1;
        track.StringCount = 5;
        track.Tuning = cPiste::BanjoTuning;
        track.FretCount = 24;
        track.Colour = 0x0000FF;
        break;
    }
    track.Banjo = kind == TrackKind::Banjo;
    track.Capo = 0;
    track.Solo = false;
    track.TwelveString = false;
    song.ResetTrack(&track, true);
}

} // namespace

bool cMidiImport::QuickImportInto(cPartition& song)
{
    if (CheckedCount() == 0) {
        ShowNothingChecked();
        return false;
    }
    if (!ImportTitleAndSignatures(song))
        return false;
    bool barLimit = BarLimitReached;
    TrackLimitReached = false;
    int dropped = 0;
    BusyCursor busy;
    if (!OpenMidiFile())
        return false;
    int made = 0;
    for (std::size_t j = 0; j < Entries.size(); ++j) {
        if (!Entries[j].Checked)
            continue;
        cPiste* track = made == 0 ? song.FirstTrack : song.InsertTrackAfter(song.CursorTrack());
        if (!track) {
            // The song is full: said when an entry left out holds notes.
            for (std::size_t r = j; r < Entries.size() && !TrackLimitReached; ++r)
                TrackLimitReached = Entries[r].Checked && EntryHasNotes(r);
            break;
        }
        TrackKind kind = KindOfName(Entries[j].Text);
        // A part whose name says nothing and whose notes are all on channel 10, the drum
        // channel of General MIDI files, is percussion.
        if (kind == TrackKind::Plain && EntryIsDrumChannel(j))
            kind = TrackKind::Percussion;
        SetUpTrack(song, *track, kind);
        if (kind != TrackKind::Percussion) {
            const int main = song.FindFreeChannel(1);
            if (main < 0) {
                const cPiste* from = song.CursorTrack();
                if (from && from->Channel == 10) {
                    from = nullptr;
                    for (const cPiste* t = song.LastTrack(); t; t = t->Prev)
                        if (!t->Percussion && t->Channel != 10) {
                            from = t;
                            break;
                        }
                }
                if (from) {
                    track->Channel = from->Channel;
                    track->EffectsChannel = from->EffectsChannel;
                }
            } else {
                int effects = main;
                if (TwoChannels) {
                    effects = song.FindFreeChannelExcept(main, 1);
                    if (effects < 0)
                        effects = main;
                }
                track->Channel = main;
                track->EffectsChannel = effects;
            }
        }
        song.SetCursorTrack(track->Number);
        song.SetCursorBar(1);
        song.SetCursorBeat(1);
        song.SetCursorString(1);
        const int notes = ImportMidiTracks(song, CheckedCount(), int(j + 1));
        barLimit = barLimit || BarLimitReached;
        dropped += DroppedNotes;
        if (notes > 0) {
            ++made;
        } else if (made > 0) {
            song.SetCursorTrack(track->Number - 1);
            song.DeleteTrack(track);
            song.SetCursorBar(1);
            song.SetCursorBeat(1);
            song.SetCursorString(1);
        }
    }
    CloseMidiFile();
    // A track that ends before the others: its bars after its music hold rests.
    for (cPiste* t = song.FirstTrack; t; t = t->Next)
        CompleteTrackEnd(song, *t);
    BarLimitReached = barLimit;
    DroppedNotes = dropped;
    song.SetCursorTrack(1);
    song.SetCursorBar(1);
    song.SetCursorBeat(1);
    song.SetCursorString(1);
    View().CountVisibleTracks();
    RefreshViews(song, true);
    song.MarkModified(false);
    ReportBarLimit();
    ReportTrackLimit();
    ReportUnplacedNotes(DroppedNotes);
    return true;
}
