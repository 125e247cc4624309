/*
 * Renders one track of a song as text tablature, line by line. Build writes the header, then for
 * each bar RenderBar draws it into bar_ and AppendBar copies it onto system_, the system being
 * filled. When a bar would overrun the column count, FlushSystem first moves that system into out_
 * and a new one begins. RenderBar also reads the end of system_ so that an opening bar line can
 * join the one already there.
 */
#include "model/AsciiTabExport.h"

#include <algorithm>
#include <cmath>

#include "model/SongFileIO.h"
#include "model/cPartition.h"
#include "platform/Cp1252.h"

namespace {

// Name of a string's open note; a pitch out of range still names its pitch class, so the
// column is never empty. (A table of its own: the text tablature is read and written without
// the print unit.)
QString OpenStringName(int pitch)
{
    // The double modulo keeps negative pitches in 0..11: pitch -1 gives (-1 + 12) % 12 = 11, B;
    // pitch 64 gives 4, E.
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return QString::fromLatin1(names[((pitch % 12) + 12) % 12]);
}

// Columns a beat takes after its frets, by its duration.
int RhythmSpacing(const cAccord& beat)
{
    // A dot adds half the plain spacing, e.g. a dotted quarter takes 4 + 2 = 6 columns; sixteenths
    // and anything shorter take one.
    switch (beat.Duration) {
    case DurWhole:
        return 16;
    case DurHalf:
        return beat.Dotted ? 12 : 8;
    case DurQuarter:
        return beat.Dotted ? 6 : 4;
    case DurEighth:
        return beat.Dotted ? 3 : 2;
    default:
        return 1;
    }
}

// The letter written behind a note's fret: the last of the rules that applies, or none.
QChar EffectLetter(const cAccord& beat, const cNote& note)
{
    // Each rule that applies overwrites the letter, so vibrato wins over a bend, a bend over a
    // slide, and a note's letter over the beat's tap or slap; a null QChar means no letter.
    QChar letter;
    if (beat.Effets) {
        if (beat.Effets->TapSlapPop == 1)
            letter = QLatin1Char('t');
        else if (beat.Effets->TapSlapPop == 2)
            letter = QLatin1Char('s');
    }
    if (const cEffets_Note* e = note.Effects.get()) {
        if (e->Hammer)
            letter = QLatin1Char('h');
        if (e->Slide > 0)
            letter = QLatin1Char('/');
        if (e->Bend)
            letter = e->Bend->Type == 2 || e->Bend->Type == 5 ? QLatin1Char('r') : QLatin1Char('b');
        if (e->Vibrato)
            letter = QLatin1Char('~');
    }
    return letter;
}

} // namespace

AsciiTabWriter::AsciiTabWriter(const cPartition& song, int trackNo, int columnCount)
    : song_(song)
    , trackNo_(trackNo)
    , columns_(std::clamp(columnCount, 1, AsciiTab::MaxColumns))
{
    // A missing track leaves zero strings, so each bar then has only its chord line.
    const cPiste* track = song.TrackAt(trackNo);
    strings_ = track ? std::clamp<int>(track->StringCount, 0, cPiste::MaxStrings) : 0;
}

void AsciiTabWriter::ClearLines(QStringList& lines) const
{
    lines.clear();
    lines.append(QString(columns_, QLatin1Char(' ')));
    for (int s = 1; s <= strings_; ++s)
        lines.append(QString(columns_, QLatin1Char('-')));
}

void AsciiTabWriter::Put(int line, int column, QChar ch)
{
    // Columns count from 1 and writes off the lines are dropped, but a column past a line's end
    // grows it with that line's filler, so a bar can be wider than the column count.
    if (column < 1 || line < 0 || line >= bar_.size())
        return;
    QString& text = bar_[line];
    if (column > text.size())
        text.append(QString(column - text.size(), line == 0 ? QLatin1Char(' ') : QLatin1Char('-')));
    text[column - 1] = ch;
}

bool AsciiTabWriter::MiddleString(int s) const
{
    switch (strings_) {
    case 4:
        return s == 2 || s == 3;
    case 5:
        return s == 2 || s == 4;
    case 6:
        return s == 3 || s == 4;
    default:
        return false;
    }
}

void AsciiTabWriter::WriteHeader()
{
    const cInformations& info = *song_.Informations;
    if (!info.Title.isEmpty()) {
        QString line(columns_, QLatin1Char(' '));
        const int length = int(info.Title.size());
        // With 80 columns and a 10-character title, start = (80 - 10) / 2 - 1 = 34, so the title
        // fills columns 35..44; characters falling outside 1..columns_ are dropped.
        const int start = int(std::nearbyint((columns_ - length) / 2.0 - 1.0));
        for (int i = 1; i <= length; ++i) {
            const int column = start + i;
            if (column >= 1 && column <= columns_)
                line[column - 1] = info.Title.at(i - 1);
        }
        out_ << line << QString() << QString();
    }
    if (!info.Author.isEmpty()) {
        QString line(columns_, QLatin1Char(' '));
        const int length = int(info.Author.size());
        for (int i = 1; i <= length; ++i) {
            // The author's last character lands in the last column; an author longer than the line
            // loses its first characters.
            const int column = columns_ - length + i;
            if (column >= 1)
                line[column - 1] = info.Author.at(i - 1);
        }
        out_ << line;
    }
    if (const cPiste* track = song_.TrackAt(trackNo_)) {
        QString name = track->Name;
        if (track->Capo > 0)
            name += QStringLiteral(" (Capo %1)").arg(track->Capo);
        if (!name.isEmpty())
            out_ << name;
    }
    if (!info.Instructions.isEmpty())
        out_ << info.Instructions;
    if (!info.Author.isEmpty() || !info.Instructions.isEmpty())
        out_ << QString() << QString() << QString();
}

int AsciiTabWriter::RenderBar(int barNo)
{
    ClearLines(bar_);
    const cMesure* bar = song_.BarAt(barNo);
    const cMesurePiste* cell = song_.CellAt(barNo, trackNo_);
    const cPiste* track = song_.TrackAt(trackNo_);
    if (!bar || !cell || !track)
        return 0;
    int p = 1;

    if (barNo == 1) {
        // The name column is two wide as soon as any open string has a sharp, and one-letter names
        // are then padded with a space so all strings line up.
        int t = 1;
        for (int s = 1; s <= strings_; ++s)
            if (OpenStringName(track->Tuning[s - 1]).size() == 2)
                t = 2;
        for (int s = 1; s <= strings_; ++s) {
            const QString name = OpenStringName(track->Tuning[s - 1]);
            Put(s, p, name.at(0));
            if (t == 2)
                Put(s, p + 1, name.size() == 2 ? name.at(1) : QLatin1Char(' '));
        }
        p += t;
    }

    if (bar->RepeatStart || barNo == 1) {
        // Two bar-line columns open the bar, fewer when the system's string 1 line already ends
        // with one or two, so the earlier bar's closing line is shared: after a single | only one
        // more is drawn.
        int k = 2;
        if (systemWidth_ >= 1 && system_.size() > 1 && system_.at(1).size() >= systemWidth_
            && system_.at(1).at(systemWidth_ - 1) == QLatin1Char('|')) {
            k = 1;
            if (systemWidth_ >= 2 && system_.at(1).at(systemWidth_ - 2) == QLatin1Char('|'))
                k = 0;
        }
        for (int i = 0; i < k; ++i)
            for (int s = 1; s <= strings_; ++s)
                Put(s, p + i, QLatin1Char('|'));
        p += k;
        if (bar->RepeatStart && strings_ >= 4 && strings_ <= 6) {
            for (int s = 1; s <= strings_; ++s)
                if (MiddleString(s))
                    Put(s, p, QLatin1Char('*'));
            p += 1;
        }
    }
    // Two dash columns separate the opening from the first beat.
    p += 2;

    for (const cAccord* beat = cell->FirstBeat; beat; beat = beat->Next) {
        if (beat->Diagramme) {
            const QString& name = beat->Diagramme->Record.Name;
            for (int i = 0; i < name.size(); ++i)
                Put(0, p + i, name.at(i));
        }
        // The beat advances by its widest fret text plus its spacing; the effect letter sits right
        // behind a fret but is not counted, so it takes the first spacing column.
        int width = 0;
        if (beat->Status == BeatNormal) {
            for (int s = 1; s <= strings_; ++s) {
                const cNote* note = beat->Note(s);
                if (!note || note->Type == NoteNone)
                    continue;
                QString text;
                if (note->Type == NoteNormal)
                    text = QString::number(note->Fret);
                else if (note->Type == NoteDead)
                    text = QStringLiteral("x");
                for (int i = 0; i < text.size(); ++i)
                    Put(s, p + i, text.at(i));
                width = std::max<int>(width, int(text.size()));
                const QChar letter = EffectLetter(*beat, *note);
                if (!letter.isNull())
                    Put(s, p + int(text.size()), letter);
            }
        }
        p += width + RhythmSpacing(*beat);
    }

    const int repeats = bar->RepeatClose;
    if (repeats > 0) {
        // A count of 2 or more goes on the chord line followed by x: 3 puts 3x in columns p+1 and
        // p+2, 12 puts 12x in p..p+2.
        if (repeats > 1) {
            const QString count = QString::number(repeats);
            if (repeats >= 10) {
                Put(0, p, count.at(0));
                Put(0, p + 1, count.at(1));
            } else {
                Put(0, p + 1, count.at(0));
            }
            Put(0, p + 2, QLatin1Char('x'));
        }
        for (int s = 1; s <= strings_; ++s)
            if (MiddleString(s))
                Put(s, p, QLatin1Char('*'));
        p += 1;
        for (int s = 1; s <= strings_; ++s)
            Put(s, p, QLatin1Char('|'));
        p += 1;
    }
    for (int s = 1; s <= strings_; ++s)
        Put(s, p, QLatin1Char('|'));
    p += 1;
    // The song's last bar ends with a double line unless it closes a repeat, which already drew
    // one.
    if (barNo == song_.BarCount && repeats <= 0) {
        for (int s = 1; s <= strings_; ++s)
            Put(s, p, QLatin1Char('|'));
        p += 1;
    }
    // p is one past the last column written, so p - 1 is the width; e.g. bar 2 with one quarter on
    // fret 5 uses columns 1..8: two dashes, 5, four dashes, then | in column 8.
    return p - 1;
}

void AsciiTabWriter::AppendBar(int width)
{
    for (int line = 0; line < system_.size() && line < bar_.size(); ++line) {
        QString& target = system_[line];
        const QChar filler = line == 0 ? QLatin1Char(' ') : QLatin1Char('-');
        // The system lines are padded to the new end and the bar's lines cut or padded to exactly
        // width, so every system line grows by the same amount.
        if (target.size() < systemWidth_ + width)
            target.append(QString(systemWidth_ + width - target.size(), filler));
        QString piece = bar_.at(line).left(width);
        if (piece.size() < width)
            piece.append(QString(width - piece.size(), filler));
        target.replace(systemWidth_, width, piece);
    }
    systemWidth_ += width;
}

void AsciiTabWriter::FlushSystem()
{
    for (const QString& line : system_)
        out_ << line.left(systemWidth_);
    out_ << QString() << QString();
}

QStringList AsciiTabWriter::Build()
{
    out_.clear();
    WriteHeader();
    systemWidth_ = 0;
    ClearLines(system_);
    for (int b = 1; b <= song_.BarCount; ++b) {
        const int width = RenderBar(b);
        // A bar that does not fit starts a new system; one wider than a whole system stands
        // alone in it, whole.
        if (systemWidth_ > 0 && systemWidth_ + width > columns_) {
            FlushSystem();
            systemWidth_ = 0;
            ClearLines(system_);
        }
        AppendBar(width);
    }
    if (systemWidth_ > 0)
        FlushSystem();
    return out_;
}

QStringList BuildAsciiTab(const cPartition& song, int trackNo, int columnCount)
{
    AsciiTabWriter writer(song, trackNo, columnCount);
    return writer.Build();
}

bool WriteAsciiTabFile(const QString& path, const QStringList& lines)
{
    QString text;
    // Every line, the last included, ends with CR LF.
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return WriteFileSafely(path, Cp1252::encode(text));
}
