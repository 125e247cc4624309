/*
 * Reads text tablature back into one track of a song. ImportAsciiTab refuses the text unless every
 * staff found by FindStaves has as many lines as the track has strings, then resets the track and
 * lets Importer walk the staves column by column. A column with a fret or x on any line becomes a
 * beat, a column of bar lines moves to the next bar, adding bars to the song as needed, and a
 * letter behind a fret becomes an effect. The import stops early when the song can take no more
 * bars or beats.
 */
#include "model/AsciiTabImport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <memory>

#include "model/cEffets.h"
#include "model/cPartition.h"
#include "platform/Cp1252.h"
#include "settings/LanguageFile.h"

namespace {

bool IsFretDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }

// Character at column c (from 1) of a line; a null character beyond its end.
QChar At(const QString& line, int c)
{
    return c >= 1 && c <= line.size() ? line.at(c - 1) : QChar();
}

// A run of consecutive tab lines: [first, first + count).
struct Staff {
    int First = 0;
    int Count = 0;
};

// Any line that is not a tab line ends a staff; e.g. a title, six tab lines, a blank and six more
// give the staves (1, 6) and (8, 6).
std::vector<Staff> FindStaves(const QStringList& lines)
{
    std::vector<Staff> staves;
    int i = 0;
    const int n = int(lines.size());
    while (i < n) {
        if (!AsciiTab::IsTabLine(lines.at(i))) {
            ++i;
            continue;
        }
        Staff staff{i, 0};
        while (i < n && AsciiTab::IsTabLine(lines.at(i))) {
            ++staff.Count;
            ++i;
        }
        staves.push_back(staff);
    }
    return staves;
}

std::unique_ptr<cEffet_Bend> MakeBend(uint8_t type, std::initializer_list<std::pair<int, int>> points)
{
    auto bend = std::make_unique<cEffet_Bend>();
    bend->Type = type;
    bend->Value = 100;
    for (const auto& [position, value] : points) {
        // Each point goes after the current last one, so the points keep the order given.
        cEffet_Forme& p = bend->InsertAfter(int(bend->Points.size()) - 1);
        p.Position = position;
        p.Value = value;
        p.Vibrato = 0;
    }
    return bend;
}

class Importer {
public:
    Importer(cPartition& song, cPiste& track, const AsciiImportOptions& options)
        : song_(song)
        , track_(track)
        , mode_(std::clamp(options.Mode, 0, 4))
        , dashes_(std::clamp(options.Dashes, 1, 8))
        , strings_(track.StringCount)
    {
    }

    void Run(const QStringList& lines, const std::vector<Staff>& staves)
    {
        // The track is reset before anything is read, so a text without staves leaves it empty.
        song_.ResetTrack(&track_, true);
        cell_ = track_.FirstCell;
        beat_ = cell_ ? cell_->FirstBeat : nullptr;
        PlaceCursor();
        if (!beat_)
            return;
        for (const Staff& staff : staves)
            if (!ReadStaff(lines, staff))
                break;
        // Only the last cell reached is checked here; NextCell checked each earlier one as the
        // import left it.
        cell_->CheckDuration();
    }

    // True when the text held notes beyond what the song can take (its bar limit).
    bool Cut() const { return cut_; }

private:
    cPartition& song_;
    cPiste& track_;
    const int mode_;
    const int dashes_;
    const int strings_;
    cMesurePiste* cell_ = nullptr;
    cAccord* beat_ = nullptr;
    bool atBarStart_ = true;
    bool freshBeat_ = true;
    int lastNoteColumn_ = 0;
    // A bar line found no further bar: the import goes on only while no note comes.
    bool full_ = false;
    bool cut_ = false;

    void PlaceCursor()
    {
        TCurseur& c = song_.Cursor;
        c.Cell = cell_;
        c.Beat = beat_;
        // When the first beat has no note on string 1 the cursor points at the song's scratch note
        // instead.
        c.Note = beat_ && beat_->Note(1) ? beat_->Note(1) : &song_.ScratchNote;
        c.BarNo = 1;
        c.TrackNo = track_.Number;
        c.BeatNo = 1;
        c.StringNo = 1;
        song_.Selection.Active = false;
        song_.PendingSecondDigit = false;
    }

    void SetDuration(cAccord& beat, int duration)
    {
        beat.Duration = int8_t(duration);
        beat.ComputeTicks(false);
        beat.ApplyDurationToNotes();
    }

    void DurationFromGap(int column)
    {
        // The gap counts from the column after the previous note: with 2 dashes per quarter, a
        // note in column 3 and the next in 6 give 6 - 4 = 2, a quarter; in 8, a gap of 4, a half;
        // in 5, a gap of 1, an eighth. It sets the current beat, the one the gap follows.
        const int gap = column - lastNoteColumn_;
        SetDuration(*beat_, gap > dashes_ ? DurHalf : gap == dashes_ ? DurQuarter : DurEighth);
    }

    void ApplyRhythmMode()
    {
        // Modes 1..4 fix every beat at a half, quarter, eighth or sixteenth; mode 0 keeps the
        // durations read from the gaps, so entry 0 is never used.
        static constexpr int8_t kFixed[] = {0, DurHalf, DurQuarter, DurEighth, DurSixteenth};
        if (mode_ > 0)
            SetDuration(*beat_, kFixed[mode_]);
    }

    // The next cell of the track, with a bar added at the end of the song when there is none;
    // nullptr when the song cannot take another bar.
    cMesurePiste* NextCell()
    {
        cell_->CheckDuration();
        if (!cell_->NextInTrack) {
            cMesure* bar = song_.InsertBarAfter(cell_->Mesure);
            if (!bar)
                return nullptr;
            song_.ResetBarHeader(bar);
        }
        return cell_->NextInTrack;
    }

    // Makes the first beat of the next cell current, reset. False at the song's bar limit.
    bool StepToNextCell()
    {
        cMesurePiste* next = NextCell();
        if (!next || !next->FirstBeat)
            return false;
        cell_ = next;
        beat_ = cell_->FirstBeat;
        cell_->ResetBeat(*beat_, strings_);
        return true;
    }

    bool BarLineAt(const QStringList& lines, const Staff& staff, int c) const
    {
        // The first line of the staff bounds where bar lines can be; a column counts only with |
        // on every line of the staff.
        if (c > lines.at(staff.First).size())
            return false;
        for (int s = 0; s < staff.Count; ++s)
            if (At(lines.at(staff.First + s), c) != QLatin1Char('|'))
                return false;
        return true;
    }

    bool NoteAt(const QStringList& lines, const Staff& staff, int c) const
    {
        for (int s = 0; s < staff.Count; ++s) {
            const QChar ch = At(lines.at(staff.First + s), c);
            // Only digits and x make a beat; letters such as open-string names, bar lines and
            // spaces do not.
            if (IsFretDigit(ch) || ch == QLatin1Char('x'))
                return true;
        }
        return false;
    }

    bool Stop()
    {
        // Cut is set only here, when a note comes that the song has no room for.
        cut_ = true;
        return false;
    }

    void ApplyEffectLetter(cNote& note, QChar letter)
    {
        // p reads as a hammer and a backslash as a slide, like h and /; any other character behind
        // a fret is ignored.
        switch (letter.unicode()) {
        case '~':
            note.EnsureEffects().Vibrato = true;
            break;
        case 'h':
        case 'p':
            note.EnsureEffects().Hammer = true;
            break;
        case '/':
        case '\\':
            note.EnsureEffects().Slide = SlideShift;
            break;
        case 'b':
            note.EnsureEffects().Bend = MakeBend(1, {{0, 0}, {30, 100}, {60, 100}});
            break;
        case 'r':
            note.EnsureEffects().Bend = MakeBend(2, {{0, 0}, {15, 100}, {30, 100}, {45, 0}, {60, 0}});
            break;
        case 't':
        case 's':
            // A tap or slap replaces the beat's whole effects record with a new one.
            beat_->Effets = std::make_unique<cEffets_Accord>();
            beat_->Effets->TapSlapPop = letter == QLatin1Char('t') ? 1 : 2;
            break;
        default:
            break;
        }
    }

    // False when the song cannot take the bars the text needs: the import ends there, and Cut()
    // tells it. A closing bar line at the song's limit is no loss as long as no note follows.
    bool ReadStaff(const QStringList& lines, const Staff& staff)
    {
        if (staff.Count != strings_)
            return false;
        int width = 0;
        // Lines of a staff may differ in length; the longest sets how many columns are read, and
        // At yields a null character past a shorter line's end.
        for (int s = 0; s < staff.Count; ++s)
            width = std::max<int>(width, int(lines.at(staff.First + s).size()));

        // A staff that runs on from the previous one without a bar line starts a new beat: its
        // first column never replaces a beat that holds notes.
        freshBeat_ = beat_->Status == BeatEmpty;
        for (int c = 1; c <= width; ++c) {
            // A bar line at the start of a bar is skipped, so a staff opening with | after the
            // previous bar's closing | adds no empty bar.
            if (!atBarStart_ && BarLineAt(lines, staff, c)) {
                // In mode 0 the gap up to the bar line sets the last beat's duration; when no next
                // bar can be had the import goes on, and stops only if a note follows.
                if (mode_ == 0)
                    DurationFromGap(c);
                if (!StepToNextCell())
                    full_ = true;
                freshBeat_ = true;
                atBarStart_ = true;
                continue;
            }
            if (!NoteAt(lines, staff, c))
                continue;
            if (full_)
                return Stop();

            if (mode_ == 0 && !atBarStart_)
                DurationFromGap(c);
            // The first note of a bar or staff fills the beat already there; each later note
            // column gets a new beat after the current one.
            if (!freshBeat_) {
                cAccord* next = cell_->InsertBeatAfter(beat_);
                if (!next)
                    return Stop();
                beat_ = next;
            }
            freshBeat_ = false;
            cell_->ResetBeat(*beat_, strings_);
            ApplyRhythmMode();
            // Past AsciiTab::MaxBeatsPerCell the beat just added is removed and the note goes to
            // the reset first beat of the next bar, so the fixed rhythm is applied again.
            if (cell_->BeatCount > AsciiTab::MaxBeatsPerCell) {
                cell_->DeleteBeat(beat_);
                beat_ = cell_->LastBeat();
                if (!StepToNextCell())
                    return Stop();
                ApplyRhythmMode();
            }

            bool twoDigit = false;
            for (int s = 1; s <= staff.Count; ++s) {
                const QString& line = lines.at(staff.First + s - 1);
                const QChar ch = At(line, c);
                cNote* note = beat_->Note(s);
                if (!note)
                    continue;
                if (ch == QLatin1Char('x')) {
                    note->Type = NoteDead;
                    beat_->Status = BeatNormal;
                } else if (IsFretDigit(ch)) {
                    int fret = ch.unicode() - '0';
                    int behind = c + 1;
                    // A digit followed by another makes a two-digit fret: 12h is fret 12 with a
                    // hammer, the letter read behind the second digit.
                    if (c < width && IsFretDigit(At(line, c + 1))) {
                        fret = fret * 10 + (At(line, c + 1).unicode() - '0');
                        twoDigit = true;
                        behind = c + 2;
                    }
                    note->Type = NoteNormal;
                    note->Fret = int8_t(fret);
                    beat_->Status = BeatNormal;
                    if (behind <= width)
                        ApplyEffectLetter(*note, At(line, behind));
                } else {
                    continue;
                }
                atBarStart_ = false;
                // The next gap counts from the column after this note's first digit.
                lastNoteColumn_ = c + 1;
            }
            // The second digit's column is skipped on every line so it is not read as a beat of
            // its own.
            if (twoDigit)
                ++c;
        }
        return true;
    }
};

} // namespace

namespace AsciiTab {

bool IsTabLine(const QString& line)
{
    const qsizetype dashes = line.count(QLatin1Char('-'));
    // E|-3-| counts as a tab line by its two dashes and bar line; --text does not.
    return dashes >= 5 || (dashes >= 2 && line.contains(QLatin1Char('|')));
}

QStringList SplitLines(const QString& text)
{
    // CR LF is tried first so it ends one line rather than two; a text ending in a line end gives
    // a last empty line.
    static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n|\r"));
    return text.split(kLineEnd);
}

int MismatchedStaffLines(const QStringList& lines, int stringCount)
{
    // Returns the line count of the first staff that differs, or 0 when all match or there are
    // none.
    for (const Staff& staff : FindStaves(lines))
        if (staff.Count != stringCount)
            return staff.Count;
    return 0;
}

} // namespace AsciiTab

bool ImportAsciiTab(cPartition& song, cPiste& track, const QStringList& lines, const AsciiImportOptions& options,
                    bool* cutAtBarLimit)
{
    if (cutAtBarLimit)
        *cutAtBarLimit = false;
    const std::vector<Staff> staves = FindStaves(lines);
    // Every staff is checked before the track is touched, so a mismatch returns false with the
    // song unchanged.
    for (const Staff& staff : staves)
        if (staff.Count != track.StringCount)
            return false;
    Importer importer(song, track, options);
    importer.Run(lines, staves);
    if (cutAtBarLimit)
        *cutAtBarLimit = importer.Cut();
    return true;
}

bool ReadAsciiTextFile(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are read as Windows-1252 instead; text is left as it was when
    // the file cannot be opened or read.
    text = utf8.hasError() ? Cp1252::decode(bytes) : decoded;
    return true;
}

QString AsciiImportBarLimitText()
{
    // The text the MIDI import gives when it stops at the same limit.
    const LanguageSection section(QStringLiteral("DLG300_IMPM_000"));
    return section.text(28);
}

QString AsciiImportStringCountText()
{
    const LanguageSection section(QStringLiteral("DLG300_IMPA_000"));
    return section.text(1) + QLatin1Char(' ') + section.text(2);
}
