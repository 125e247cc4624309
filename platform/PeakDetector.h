#pragma once
// The tuner's spectrum: the latest FFT-length samples of the input analysed with FFTW. The bin
// of a frequency is the frequency divided by the bin width (sample rate / FFT length),
// truncated; the level of a bin is the magnitude of the input in that band, 100 for a
// full-scale sine, 0 for a bin beyond the last.

#include <memory>
#include <vector>

class PeakDetector {
public:
    PeakDetector(int sampleRate = 8000, int fftLength = 16384);
    ~PeakDetector();
    PeakDetector(const PeakDetector&) = delete;
    PeakDetector& operator=(const PeakDetector&) = delete;

    double BinWidth() const { return double(rate_) / double(length_); }
    int Bin(double frequency) const;
    int Level(int bin) const;
    int BinCount() const { return length_ / 2; }

    // Appends samples to the window (the oldest drop out) and analyses the window.
    void Feed(const std::vector<float>& samples);
    void Analyse();

private:
    int rate_;
    int length_;
    std::vector<float> window_;     // ring of the latest samples, in time order
    std::vector<double> taper_;
    std::vector<int> levels_;
    struct Plan;
    std::unique_ptr<Plan> plan_;
};
