#pragma once
// The scales of the scales tool: the scales file (section "Scales", one scale a line, name =
// degrees 1..12 separated by commas, keys beginning with "(" skipped), the names, interval
// labels and steps of a scale on a tonic, where it lies on the fretboard and the keyboard,
// the notes that play it, and the scale finder that ranks the scales by the notes of a range
// of bars of a track.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class cPartition;
class cPiste;

// One scale: degrees are semitones above the tonic plus one (1 the tonic, 12 the major seventh).
struct TGamme {
    QString Name;
    std::vector<int> Degrees;
    std::vector<QString> Labels;   // interval label of each degree, "-" until drawn
};

// One position of a scale note on the neck: string 1..7, fret counted from the capo,
// degree index 1..12 (position of the degree in the scale) and its interval label.
struct TNoteGamme {
    int String = 0;
    int Fret = 0;
    int Degree = 0;
    QString Label;
    bool operator==(const TNoteGamme&) const = default;
};

// One result of the scale finder.
struct TScaleFinder {
    int Tonic = 0;        // 0..11
    QString Name;
    int ScaleIndex = 0;   // 1-based position in the list
    int Outside = 0;      // notes outside the scale
    bool operator==(const TScaleFinder&) const = default;
};

// A note event of a listen, in ticks (quarter note 480) from its start.
struct TListenEvent {
    double Time = 0;
    uint8_t Status = 0;
    uint8_t Data1 = 0;
    uint8_t Data2 = 0;
    bool operator==(const TListenEvent&) const = default;
};

class ScaleTable {
public:
    static constexpr int MaxDegrees = 12;
    static constexpr int MaxFinderResults = 500;
    static constexpr int MaxOutside = 5;

    // Path of the scales file for a language: "data/Scales_fra.dat" for "Français", else
    // "data/Scales_eng.dat", below the program folder `appDir` (ending with '/').
    static QString FilePath(const QString& appDir, const QString& languageName);

    // Reads the scales file (a missing file gives an empty list). Every line that names a
    // scale is kept; within a line, pieces that are not whole numbers in 1..12 are skipped
    // (SkippedPieces counts them), and at most twelve degrees are held.
    void Load(const QString& path);
    // The same from the "Key=Value" lines of the section.
    void LoadLines(const QStringList& lines);

    const std::vector<TGamme>& Scales() const { return scales_; }
    std::vector<TGamme>& Scales() { return scales_; }
    int Count() const { return int(scales_.size()); }
    int LineCount() const { return lineCount_; }
    int SkippedPieces() const { return skipped_; }

private:
    std::vector<TGamme> scales_;
    int lineCount_ = 0;
    int skipped_ = 0;
};

// The interval label of semitone value f (1..12) at letter distance g (1..7).
QString IntervalLabel(int f, int g);
// The letter distance from a tonic name to a degree name, 1..7.
int LetterDistance(const QString& tonicName, const QString& degreeName);
// Label, name and step texts of a scale on tonic t (0..11).
QString DegreeName(const TGamme& scale, int k, int tonic, bool flats);   // k 1-based
QString DegreeLabel(const TGamme& scale, int k, int tonic, bool flats);
// The distance from degree k to degree k + 1 in tones: the whole part ("0" as nothing)
// followed by "½" when there is a half.
QString StepText(const TGamme& scale, int k);
// Fills the scale's interval labels for tonic t.
void FillLabels(TGamme& scale, int tonic, bool flats);

// Where the scale lies on a track's neck (frets 0..30 - capo) and on the keyboard (12..95).
std::vector<TNoteGamme> ScaleNotesOnNeck(const TGamme& scale, int tonic, const cPiste& track);
std::vector<int> ScalePitchesOnKeyboard(const TGamme& scale, int tonic);

// The note events that play a scale (degree 0) or one degree (1..n) on a channel 1..16:
// tonic degree 1 is MIDI 48 + tonic; note i on at 480 i, off at 480 i + 1920.
std::vector<TListenEvent> ScaleListenEvents(const TGamme& scale, int tonic, int degree, int channel);

// The scale finder over bars from..to of a track: every tonic and every scale whose name does
// not contain "MODE" or "CHROMA" (any case) with at most five notes outside, at most 500,
// sorted by notes outside, stable. progress runs once per tonic and scale tried.
std::vector<TScaleFinder> FindScales(const ScaleTable& table, const cPiste& track, int fromBar, int toBar,
                                     const std::function<void()>& progress = {});

class QImage;
// The scale diagram of the scales tool (327 x 49 in the window): twelve grey semitone lines, the
// degrees with their names above and interval labels below, arrow heads and the steps in tones.
QImage ScaleDiagram(const TGamme& scale, int tonic, bool flats, int width = 327, int height = 49);
