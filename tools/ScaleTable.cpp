/*
 * Loads scales from the scales file and derives what the scales tool shows of one scale on one
 * tonic: degree names through PitchClassName, interval labels from a degree's semitone value
 * combined with the letter distance between tonic and degree names, tone steps, neck and keyboard
 * positions, listen events and a drawn diagram. Degree d on tonic t is the pitch class (t + d - 1)
 * mod 12 throughout. FindScales tries each tonic against each eligible scale and counts a track's
 * notes outside it, stopping the count once it passes MaxOutside.
 */
#include "tools/ScaleTable.h"

#include <algorithm>
#include <cmath>

#include "model/cAccord.h"
#include "model/cMesure.h"
#include "model/cMesurePiste.h"
#include "model/cPiste.h"
#include "platform/IniFile.h"
#include "tools/NoteNames.h"

QString ScaleTable::FilePath(const QString& appDir, const QString& languageName)
{
    const bool french = languageName == QString::fromUtf8("Français");
    return appDir + QStringLiteral("data/Scales_") + (french ? QStringLiteral("fra") : QStringLiteral("eng"))
           + QStringLiteral(".dat");
}

void ScaleTable::Load(const QString& path)
{
    IniFile file(path);
    LoadLines(file.ReadSectionValues(QStringLiteral("Scales")));
}

void ScaleTable::LoadLines(const QStringList& lines)
{
    // Loading replaces any earlier list and counters; LineCount counts every line given, including
    // skipped ones.
    scales_.clear();
    skipped_ = 0;
    lineCount_ = int(lines.size());
    for (const QString& line : lines) {
        // Lines whose key begins with "(" are skipped, as are lines with no "=" or an empty name.
        if (line.startsWith(QLatin1Char('(')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        TGamme scale;
        scale.Name = line.left(eq).trimmed();
        if (scale.Name.isEmpty())
            continue;
        const QStringList pieces = line.mid(eq + 1).split(QLatin1Char(','));
        for (const QString& piece : pieces) {
            bool ok = false;
            const int degree = piece.trimmed().toInt(&ok);
            if (!ok || degree < 1 || degree > MaxDegrees) {
                // An empty piece is counted only when the line has several pieces, so "Name="
                // gives a scale with no degrees and no skip, while "Name=1,,3" counts one skip.
                if (!piece.trimmed().isEmpty() || pieces.size() > 1)
                    ++skipped_;
                continue;
            }
            // Pieces past the twelfth valid degree are counted as skipped, not kept.
            if (int(scale.Degrees.size()) >= MaxDegrees) {
                ++skipped_;
                continue;
            }
            scale.Degrees.push_back(degree);
            // Labels keep the same length as Degrees; FillLabels replaces the "-" placeholders.
            scale.Labels.push_back(QStringLiteral("-"));
        }
        scales_.push_back(std::move(scale));
    }
}

QString IntervalLabel(int f, int g)
{
    struct Pair {
        int g1;
        const char* l1;
        int g2;
        const char* l2;
    };
    // f = 1..12: the two letter distances that can name that many semitones.
    static const Pair table[13] = {
        {0, "", 0, ""},         {1, "T", 2, "2-"},    {2, "2m", 0, ""},     {2, "2M", 3, "3-"},
        {2, "2+", 3, "3m"},     {3, "3M", 4, "4-"},   {3, "3+", 4, "4"},    {4, "4+", 5, "5-"},
        {5, "5", 6, "6-"},      {5, "5+", 6, "6m"},   {6, "6M", 7, "7-"},   {6, "6+", 7, "7m"},
        {7, "7M", 0, ""},
    };
    if (f < 1 || f > 12)
        return QString();
    const Pair& p = table[f];
    // Semitone values 2 and 12 have one name only, so the letter distance is not consulted.
    if (f == 2 || f == 12)   // named whatever the letter
        return QString::fromLatin1(p.l1);
    if (g == p.g1)
        return QString::fromLatin1(p.l1);
    if (g == p.g2)
        return QString::fromLatin1(p.l2);
    // A letter distance that matches neither name gives an empty label.
    return QString();
}

int LetterDistance(const QString& tonicName, const QString& degreeName)
{
    if (tonicName.isEmpty() || degreeName.isEmpty())
        return 0;
    // Only the first character of each name is compared. Example: tonic "B", degree "A": 'A' - 'B'
    // + 1 = 0, wrapped to 7.
    int g = degreeName.at(0).unicode() - tonicName.at(0).unicode() + 1;
    // A letter below the tonic's counts upwards through the octave (B to A is a seventh).
    while (g <= 0)
        g += 7;
    return g;
}

QString DegreeName(const TGamme& scale, int k, int tonic, bool flats)
{
    if (k < 1 || k > int(scale.Degrees.size()))
        return QString();
    // Tonic plus semitones above it; PitchClassName takes any note number, so sums past 11 need no
    // wrapping here.
    return PitchClassName(tonic + scale.Degrees[std::size_t(k - 1)] - 1, flats);
}

QString DegreeLabel(const TGamme& scale, int k, int tonic, bool flats)
{
    if (k < 1 || k > int(scale.Degrees.size()))
        return QString();
    const int f = scale.Degrees[std::size_t(k - 1)];
    // The label comes from the degree's semitone value f and the letter distance between the names
    // as spelled with the same sharps-or-flats choice.
    return IntervalLabel(f, LetterDistance(PitchClassName(tonic, flats), DegreeName(scale, k, tonic, flats)));
}

QString StepText(const TGamme& scale, int k)
{
    // k may go only to n - 1, since the step runs to degree k + 1.
    if (k < 1 || k >= int(scale.Degrees.size()))
        return QString();
    const int semitones = scale.Degrees[std::size_t(k)] - scale.Degrees[std::size_t(k - 1)];
    const int whole = semitones / 2;
    QString text = whole != 0 ? QString::number(whole) : QString();
    // Example: a 3-semitone step gives "1½", 2 gives "1", 1 gives "½" alone.
    if (semitones % 2 != 0)
        text += QChar(0x00BD);
    return text;
}

void FillLabels(TGamme& scale, int tonic, bool flats)
{
    scale.Labels.resize(scale.Degrees.size());
    for (int k = 1; k <= int(scale.Degrees.size()); ++k)
        scale.Labels[std::size_t(k - 1)] = DegreeLabel(scale, k, tonic, flats);
}

std::vector<TNoteGamme> ScaleNotesOnNeck(const TGamme& scale, int tonic, const cPiste& track)
{
    std::vector<TNoteGamme> notes;
    const int strings = std::clamp<int>(track.StringCount, 0, cPiste::MaxStrings);
    // The capo shortens the fret range: capo 2 gives frets 0..28.
    const int lastFret = 30 - std::max(0, int(track.Capo));
    for (int s = 1; s <= strings; ++s) {
        for (int f = 0; f <= lastFret; ++f) {
            if (!track.HasFret(s, f, lastFret))
                continue;
            const int cls = (track.StringPitch(s, f) % 12 + 12) % 12;
            for (int k = 1; k <= int(scale.Degrees.size()); ++k) {
                // A fret matching several degrees of the same class gives one entry per degree.
                if ((tonic + scale.Degrees[std::size_t(k - 1)] - 1) % 12 == cls) {
                    // A missing label gives an empty one instead of reading past Labels.
                    const QString label = k <= int(scale.Labels.size()) ? scale.Labels[std::size_t(k - 1)] : QString();
                    notes.push_back({s, f, k, label});
                }
            }
        }
    }
    return notes;
}

std::vector<int> ScalePitchesOnKeyboard(const TGamme& scale, int tonic)
{
    std::vector<int> pitches;
    // Pitches come out in ascending order; each degree adds one pitch per octave of its class.
    for (int p = 12; p <= 95; ++p)
        for (int degree : scale.Degrees)
            if ((tonic + degree - 1) % 12 == p % 12)
                pitches.push_back(p);
    return pitches;
}

std::vector<TListenEvent> ScaleListenEvents(const TGamme& scale, int tonic, int degree, int channel)
{
    std::vector<TListenEvent> events;
    const uint8_t ch = uint8_t(std::clamp(channel, 1, 16) - 1);
    std::vector<int> notes;
    // Degree 0 plays the whole scale; a degree outside 1..n gives no events at all.
    if (degree == 0) {
        for (int d : scale.Degrees)
            notes.push_back(tonic + d - 1 + 48);
    } else if (degree >= 1 && degree <= int(scale.Degrees.size())) {
        notes.push_back(tonic + scale.Degrees[std::size_t(degree - 1)] - 1 + 48);
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const uint8_t key = uint8_t(std::clamp(notes[i], 0, 127));
        events.push_back({480.0 * double(i), uint8_t(0x90 + ch), key, 127});
        // Each note lasts 1920 ticks while the next starts 480 later, so notes overlap. Example
        // with three degrees: ons at 0, 480, 960, offs at 1920, 2400, 2880.
        events.push_back({480.0 * double(i) + 1920, uint8_t(0x80 + ch), key, 50});
    }
    // Stable sort by time interleaves the offs among later ons while keeping equal times in
    // insertion order.
    std::stable_sort(events.begin(), events.end(),
                     [](const TListenEvent& a, const TListenEvent& b) { return a.Time < b.Time; });
    return events;
}

namespace {

// Notes of bars from..to of the track outside a set of pitch classes, counted until the count
// passes the allowance.
int CountOutside(const cPiste& track, int fromBar, int toBar, const bool (&inScale)[12])
{
    cMesurePiste* cell = track.FirstCell;
    // Bars are reached by walking from the first cell, bar 1 being FirstCell.
    for (int i = 1; i < fromBar && cell; ++i)
        cell = cell->NextInTrack;
    int count = 0;
    const int capo = track.Capo;
    // The walk stops past toBar, at the end of the track, or as soon as the count exceeds
    // MaxOutside, so the returned count is at most MaxOutside + 1.
    for (; cell && cell->Mesure && cell->Mesure->Number <= toBar && count <= ScaleTable::MaxOutside;
         cell = cell->NextInTrack) {
        for (int b = 1; b <= cell->BeatCount && count <= ScaleTable::MaxOutside; ++b) {
            const cAccord* beat = cell->Beat(b);
            if (!beat)
                continue;
            for (int j = 1; j <= beat->NoteCount && j <= cPiste::MaxStrings; ++j) {
                const cNote* note = beat->Note(j);
                // Only notes of type NoteNormal count.
                if (!note || note->Type != NoteNormal)
                    continue;
                // Capo is added to the string pitch before taking the class; the double modulo
                // keeps negative pitches in 0..11.
                const int cls = ((track.StringPitch(j, note->Fret) + capo) % 12 + 12) % 12;
                if (!inScale[cls] && ++count > ScaleTable::MaxOutside)
                    break;
            }
        }
    }
    return count;
}

} // namespace

std::vector<TScaleFinder> FindScales(const ScaleTable& table, const cPiste& track, int fromBar, int toBar,
                                     const std::function<void()>& progress)
{
    std::vector<TScaleFinder> results;
    // Outer loop is the tonic, so results enter tonic by tonic before the sort.
    for (int t = 0; t < 12; ++t) {
        for (int s = 0; s < table.Count(); ++s) {
            const TGamme& scale = table.Scales()[std::size_t(s)];
            const QString upper = scale.Name.toUpper();
            if (!upper.contains(QLatin1String("MODE")) && !upper.contains(QLatin1String("CHROMA"))) {
                bool inScale[12] = {};
                for (int d : scale.Degrees)
                    inScale[(d + t - 1) % 12] = true;
                const int outside = CountOutside(track, fromBar, toBar, inScale);
                // The 500 cap applies in search order, before sorting by notes outside.
                if (outside <= ScaleTable::MaxOutside && int(results.size()) < ScaleTable::MaxFinderResults)
                    results.push_back({t, scale.Name, s + 1, outside});
            }
            // Called for every tonic and scale pair, skipped names included: 12 times the scale
            // count in all.
            if (progress)
                progress();
        }
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const TScaleFinder& a, const TScaleFinder& b) { return a.Outside < b.Outside; });
    return results;
}

#include <QImage>
#include <QPainter>

QImage ScaleDiagram(const TGamme& scale, int tonic, bool flats, int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // 297 = 11 × 27 pixels, the span of twelve semitone positions, centred in the image.
    const int left = int(std::nearbyint((width - 297) / 2.0));
    const int middle = int(std::nearbyint(height / 2.0));
    p.setPen(QColor(192, 192, 192));
    for (int i = 0; i <= 11; ++i)
        p.drawLine(left + 27 * i, middle + 35, left + 27 * i, middle - 35);
    p.setPen(Qt::black);
    p.drawLine(left, middle, left + 297, middle);
    QFont bold(QStringLiteral("Sans Serif"));
    bold.setPixelSize(11);
    bold.setBold(true);
    QFont plain = bold;
    plain.setBold(false);
    const int n = int(scale.Degrees.size());
    for (int k = 1; k <= n; ++k) {
        // Degree d sits at 27 × (d - 1) pixels from the left edge of the span.
        const int x = left + 27 * (scale.Degrees[std::size_t(k - 1)] - 1);
        p.setPen(Qt::black);
        p.setFont(bold);
        const QString name = DegreeName(scale, k, tonic, flats);
        QFontMetrics fm(bold);
        int w = fm.horizontalAdvance(name);
        p.drawText(QRect(x - w / 2, middle - fm.height() - 6, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, name);
        p.setFont(plain);
        // The label is computed afresh for this tonic, not taken from scale.Labels.
        const QString label = DegreeLabel(scale, k, tonic, flats);
        QFontMetrics pm(plain);
        w = pm.horizontalAdvance(label);
        p.drawText(QRect(x - w / 2, middle + 7, w + 1, pm.height()), Qt::AlignLeft | Qt::AlignTop, label);
        // Every degree but the last gets a head pointing back at it from the right; every degree
        // not on the tonic position gets one arriving from the left.
        if (k < n) {
            p.drawLine(x, middle, x + 4, middle - 4);
            p.drawLine(x, middle, x + 4, middle + 4);
        }
        if (x != left) {
            p.drawLine(x, middle, x - 4, middle - 4);
            p.drawLine(x, middle, x - 4, middle + 4);
        }
    }
    QFont arial(QStringLiteral("Sans Serif"));
    arial.setPixelSize(11);
    p.setFont(arial);
    QFontMetrics am(arial);
    for (int k = 1; k < n; ++k) {
        const QString step = StepText(scale, k);
        // Midway between two degrees: degrees 1 and 3 give 27 × 2 / 2 = 27 pixels from left.
        const int x = left + int(std::nearbyint(27.0 * (scale.Degrees[std::size_t(k - 1)] + scale.Degrees[std::size_t(k)] - 2) / 2));
        const int w = am.horizontalAdvance(step);
        p.setPen(Qt::white);
        // A white segment erases the axis behind the step text so the blue text stays readable.
        p.drawLine(x - w / 2 - 2, middle, x + w / 2 + 2, middle);
        p.setPen(Qt::blue);
        p.drawText(QRect(x - w / 2, middle - am.height() / 2, w + 1, am.height()), Qt::AlignLeft | Qt::AlignTop, step);
    }
    return img;
}
