#include "midi/import/MidiImport.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "midi/MidiExport.h"
#include "midi/import/NoteMarks.h"
#include "midi/import/Places.h"
#include "midi/import/Quantise.h"
#include "midi/import/ReadEvents.h"
#include "midi/import/WriteTrack.h"
#include "model/AutoFingering.h"
#include "model/BusyCursor.h"
#include "model/Services.h"
#include "model/Timing.h"
#include "model/cPartition.h"
#include "platform/Cp1252.h"
#include "settings/AppMessageBox.h"
#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

using namespace midiimport;

namespace {

constexpr int kTextLength = 40;
constexpr int kReadErrorLine = 27;
constexpr int kBarLimitLine = 28;
constexpr int kWrongFormatLine = 20;
constexpr int kNothingCheckedLine = 21;
constexpr int kTrackLimitLine = 39;
constexpr int kDrumChannel = 10;

void ErrorBox(const QString& text)
{
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Erreur")), text, MI_Error, MB_OK, MD_OK);
}

// The warning on this line of the import window's language section.
void WarningBox(int line)
{
    AppMessageBox(TranslateKey(QStringLiteral("Dlg-Avertissement")), MidiImportText(line), MI_Warning, MB_OK, MD_OK);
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
        WarningBox(kBarLimitLine);
}

void cMidiImport::ReportTrackLimit() const
{
    if (TrackLimitReached)
        WarningBox(kTrackLimitLine);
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
// Importing entries into a track. The stages have files of their own in this folder: steps 4 and
// 5 ReadEvents, the tuplet groups and the places the song holds Places (from NoteMarks), steps 5
// to 9 for one reading Quantise (step 7's lengths NoteLengths, the notes as written SettleNotes,
// step 9 RestsAfterNotes), the note values NoteValues, and steps 10 to 17 WriteTrack.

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

namespace {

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

} // namespace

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
    NoteMarks marks = MarksOfEvents(events, D);
    Places::Search search;
    Places places = Places::Find(song, marks, P, search);
    ReadBeats read = QuantisedBeats(song, *track, strings, events, places, P, D, oneFileTick);
    std::vector<Places> before;
    std::optional<ReadBeats> previous;   // the music as read the round before, needing `places`
    for (int round = 1;; ++round) {
        NoteMarks written = MarksOfBeats(read.Beats);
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
