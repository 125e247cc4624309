#pragma once
// The tuner's logic, without widgets: the frequencies and spectrum bins of notes 24..83, the
// reference note of the chosen string, and at each tick of 100 ms the loudest octave, the 41
// probes around it, the sums of the last three frames and the needle's move over thirteen
// lights; and the drawing of the display (lights, spectrum bars, needle) into an image.

#include <QImage>
#include <QString>
#include <array>

class PeakDetector;

class TTunerModel {
public:
    static constexpr int FirstNote = 24;
    static constexpr int LastNote = 83;
    static constexpr int NoteCount = LastNote - FirstNote + 1;
    static constexpr int ProbeCount = 41;   // j = -20..20

    explicit TTunerModel(const PeakDetector& detector);

    static double NoteFrequency(int note);
    // The reference note of a string tuned to `tuning`: raised by octaves while below 60 Hz
    // and lowered by octaves while above the last note, so it always lies in 24..83.
    static int ReferenceOf(int tuning);

    // C7Click: the string's tuning becomes the reference; needle, target and history cleared.
    void ChooseString(int tuning);
    // Timer1Timer: reads the detector's levels, finds the octave, moves the needle.
    void Tick();

    int Reference() const { return reference_; }
    int Detected() const { return detected_; }
    int Target() const { return target_; }
    int Needle() const { return needle_; }
    int RunningMax() const { return runningMax_; }
    int NoteLevel(int note) const;
    double ProbeFrequency(int j) const { return probeFreq_[std::size_t(j + 20)]; }

    // The display (251 x 87): background, thirteen lights, spectrum and needle.
    QImage Render() const;
    // Where the needle's tip and light i (-6..6) are drawn.
    static QPoint LightCentre(int i);

private:
    void ComputeProbes();

    const PeakDetector& detector_;
    std::array<int, NoteCount> noteBin_{};
    std::array<int, NoteCount> noteLevel_{};
    int reference_ = 40;
    int detected_ = -1;
    std::array<double, ProbeCount> probeFreq_{};
    std::array<int, ProbeCount> probeBin_{};
    std::array<std::array<int, ProbeCount>, 3> history_{};
    std::array<int, ProbeCount> sum_{};
    int target_ = 0;
    int needle_ = 0;
    int runningMax_ = -100;
};
