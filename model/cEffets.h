#pragma once
// Playing effects: note effects (cEffets_Note) with their bend curve and grace note, beat
// effects (cEffets_Accord) with their tremolo-bar curve, and the mix change of a beat
// (cTableMixEvent). Optional parts are held by std::unique_ptr and stay null when absent.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Identifiers of the effect toggles; ClearConflicting takes them.
namespace EffectId {
enum : int {
    Bend = 0,
    HammerOn = 1,
    SlideShift = 2,          // slide value 1
    SlideLegato = 3,         // 2
    SlideOutDown = 4,        // 3
    SlideOutUp = 5,          // 4
    SlideInFromBelow = 6,    // -1
    SlideInFromAbove = 7,    // -2
    LetRing = 8,
    Staccato = 9,
    GhostNote = 10,
    Accent = 11,
    Vibrato = 12,
    WideVibrato = 13,
    BeatNaturalHarmonic = 14,
    BeatArtificialHarmonic = 15,
    FadeIn = 16,
    Tapping = 17,
    Slapping = 18,
    Popping = 19,
    GraceNote = 20,
    StrokeDown = 21,
    StrokeUp = 22,
    PickStrokeUp = 23,
    PickStrokeDown = 24,
    TremoloBar = 25,
    PalmMute = 26,
    Trill = 27,
    HarmonicFirst = 28,      // 28..34: harmonic values 1, 15, 17, 22, 3, 4, 5
    HarmonicLast = 34,
    TremoloPickingFirst = 35,  // 35..37: tremolo picking 1, 2, 3
    TremoloPickingLast = 37,
};
}

// Slide values of cEffets_Note::Slide.
enum : int8_t {
    SlideNone = 0,
    SlideShift = 1,
    SlideLegato = 2,
    SlideOutDown = 3,
    SlideOutUp = 4,
    SlideInFromBelow = -1,
    SlideInFromAbove = -2,
};

// One point of a curve: position 0..60 across the note or beat, value in hundredths of a tone.
struct cEffet_Forme {
    int32_t Position = 0;
    int32_t Value = 0;
    int8_t Vibrato = 0;   // 0..3

    bool operator==(const cEffet_Forme&) const = default;
};

// A bend (types 1..5) or tremolo-bar (types 6..11) curve. The points are kept in increasing
// position order.
class cEffet_Bend {
public:
    static constexpr int LastPosition = 60;

    uint8_t Type = 0;
    int32_t Value = 0;                  // amplitude chosen in the editor, hundredths of a tone
    std::vector<cEffet_Forme> Points;

    // Creates a point right after point `index` (0-based); index -1 puts it first.
    // Returns the new point.
    cEffet_Forme& InsertAfter(int index);

    // Value at a position: linear between the points around it, the last segment extended
    // beyond the last point, rounded half to even; 0 before the first point or with fewer than
    // two points. vibrato receives the level of the segment's first point, or 1 when that level
    // is 0, noteVibrato is set and the segment is flat.
    int ValueAt(int position, int& vibrato, bool noteVibrato) const;

    // The highest point value, never below 0.
    int MaxValue() const;

    bool operator==(const cEffet_Bend&) const = default;
};

// A grace note played before its note.
class cEffet_Appogiature {
public:
    static constexpr uint8_t DeadNote = 255;

    cEffet_Appogiature();   // dynamic from the settings' default dynamic

    uint8_t Fret = 0;        // 255 = dead note
    uint8_t Dynamic = 6;     // 1..8
    uint8_t Transition = 0;  // 0 none, 1 slide, 2 bend, 3 hammer
    uint8_t Duration = 0;    // 1 sixty-fourth, 2 thirty-second, 3 sixteenth

    bool operator==(const cEffet_Appogiature&) const = default;
};

class cEffets_Note {
public:
    cEffets_Note() = default;
    cEffets_Note(const cEffets_Note& other);             // deep: curve and grace note copied
    cEffets_Note& operator=(const cEffets_Note& other);

    std::unique_ptr<cEffet_Bend> Bend;
    std::unique_ptr<cEffet_Appogiature> GraceNote;
    bool Hammer = false;
    int8_t Slide = SlideNone;
    bool LetRing = false;
    bool Staccato = false;
    bool PalmMute = false;
    bool Vibrato = false;
    int8_t TrillFret = -1;         // -1 no trill
    uint8_t TrillPeriod = 0;       // 1 eighth, 2 sixteenth, 3 thirty-second
    uint8_t Harmonic = 0;          // 0 none, 1 natural, 3 tapped, 4 pinch, 5 semi, 15/17/22 artificial
    uint8_t TremoloPicking = 0;    // 0 none, 1 eighth, 2 sixteenth, 3 thirty-second

    // Scratch of the transforms that give notes new strings and frets (transposition, automatic
    // fingering, a retune keeping the sound): the pitch, capo left out, that the grace note and
    // the trill are to sound once their note has its place. Taken before the notes move, they
    // travel with the note's copies; NoTarget when none is taken. Never stored in files.
    static constexpr int16_t NoTarget = -32768;
    int16_t GraceTarget = NoTarget;
    int16_t TrillTarget = NoTarget;
    // Scratch of the same transforms: the hammer-on or slide of a note whose pair they keep on one
    // string carries the pair's number (LinkLegatoPairs), that of a tie continuing nothing -1
    // (it acts on no note), 0 when none. Never stored in files.
    int32_t PairMark = 0;

    // True when anything but the trill period is set.
    bool HasAnyEffect() const;

    // Clears what cannot be combined with the effect just switched on.
    void ClearConflicting(int effectId);
};

class cEffets_Accord {
public:
    cEffets_Accord() = default;
    cEffets_Accord(const cEffets_Accord& other);          // deep: tremolo bar copied
    cEffets_Accord& operator=(const cEffets_Accord& other);

    std::unique_ptr<cEffet_Bend> TremoloBar;
    bool WideVibrato = false;
    bool FadeIn = false;
    uint8_t TapSlapPop = 0;        // 0 none, 1 tapping, 2 slapping, 3 popping
    uint8_t StrokeDown = 0;        // duration code 1..6 of a downward brush stroke, 0 none
    uint8_t StrokeUp = 0;
    bool Rasgueado = false;
    uint8_t PickStroke = 0;        // 0 none, 1 up, 2 down
    // Carriers of the version 3 format's beat-level harmonics and vibrato; false in memory
    // except while a beat is being written.
    bool BeatNaturalHarmonic = false;
    bool BeatArtificialHarmonic = false;
    bool BeatVibrato = false;

    // True when any of tremolo bar, wide vibrato, fade in, tap/slap/pop, stroke down, stroke up
    // or pick stroke is set (what keeps the record on a beat).
    bool HasAnyEffect() const;

    void ClearConflicting(int effectId);
};

// A mix change on a beat. Values are in the channel table's 0..16 units; -1 leaves a value
// unchanged.
class cTableMixEvent {
public:
    enum Param { Volume = 0, Balance, Chorus, Reverb, Phaser, Tremolo, ParamCount };
    static constexpr int TempoTransition = 6;   // index of the tempo in Transitions

    int8_t Instrument = -1;
    std::array<int8_t, ParamCount> Values{-1, -1, -1, -1, -1, -1};   // by Param
    int32_t Tempo = -1;
    std::array<uint8_t, 7> Transitions{};   // by Param, then the tempo: 0 at once, n over n beats
    std::array<bool, ParamCount> AllTracks{};  // by Param: apply to every track

    bool operator==(const cTableMixEvent&) const = default;
};

void CopyBendCurve(const cEffet_Bend& source, cEffet_Bend& target);
void CopyTremoloBarCurve(const cEffet_Bend& source, cEffet_Bend& target);
void CopyGraceNote(const cEffet_Appogiature& source, cEffet_Appogiature& target);
void CopyNoteEffects(const cEffets_Note& source, cEffets_Note& target);
void CopyBeatEffects(const cEffets_Accord& source, cEffets_Accord& target);
void CopyMixChange(const cTableMixEvent& source, cTableMixEvent& target);

// The curve of a tremolo bar read from a version 3 (or older) beat: a dip of value v with the
// points (0, 0), (30, -v), (60, 0).
std::unique_ptr<cEffet_Bend> MakeLegacyTremoloBar(int32_t value);
