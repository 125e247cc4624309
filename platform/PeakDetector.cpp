/*
 * Measures the level of each frequency band in the most recent stretch of samples. Feed slides the
 * newest samples into a fixed-length window. Analyse then applies a Hann taper, zero-pads the
 * result to twice its length and runs an FFTW real transform. Each band level is scaled so that a
 * full-scale sine reads about 100.
 */
#include "platform/PeakDetector.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

// The window is analysed zero-padded to twice its length, so that the band [k w, (k + 1) w)
// of bin k is measured at its middle.
struct PeakDetector::Plan {
    explicit Plan(int size)
        : n(size), in(fftw_alloc_real(std::size_t(size))), out(fftw_alloc_complex(std::size_t(size / 2 + 1))),
          plan(fftw_plan_dft_r2c_1d(size, in, out, FFTW_ESTIMATE))
    {
    }
    ~Plan()
    {
        fftw_destroy_plan(plan);
        fftw_free(in);
        fftw_free(out);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    int n;
    double* in;
    fftw_complex* out;
    fftw_plan plan;
};

// Windows shorter than 16 samples are raised to 16, and there is one level per band for half the
// window length.
PeakDetector::PeakDetector(int sampleRate, int fftLength)
    : rate_(sampleRate), length_(std::max(16, fftLength)), window_(std::size_t(length_), 0.0f),
      taper_(std::size_t(length_)), levels_(std::size_t(length_ / 2), 0), plan_(std::make_unique<Plan>(2 * length_))
{
    // The Hann taper is 0 at both ends and 1 in the middle.
    for (int i = 0; i < length_; ++i)
        taper_[std::size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * i / (length_ - 1));
}

PeakDetector::~PeakDetector() = default;

int PeakDetector::Bin(double frequency) const
{
    // Zero, negative and NaN frequencies all map to bin 0.
    if (!(frequency > 0))
        return 0;
    return int(frequency / BinWidth());
}

int PeakDetector::Level(int bin) const
{
    return bin >= 0 && bin < int(levels_.size()) ? levels_[std::size_t(bin)] : 0;
}

void PeakDetector::Feed(const std::vector<float>& samples)
{
    // A block at least as long as the window replaces it with its last length_ samples. A shorter
    // block shifts the window: with 16 samples and 4 new ones, old samples 4..15 move to 0..11 and
    // the new samples fill 12..15.
    if (samples.size() >= window_.size()) {
        std::copy(samples.end() - std::ptrdiff_t(window_.size()), samples.end(), window_.begin());
    } else if (!samples.empty()) {
        std::move(window_.begin() + std::ptrdiff_t(samples.size()), window_.end(), window_.begin());
        std::copy(samples.begin(), samples.end(), window_.end() - std::ptrdiff_t(samples.size()));
    }
    Analyse();
}

void PeakDetector::Analyse()
{
    for (int i = 0; i < length_; ++i)
        plan_->in[i] = double(window_[std::size_t(i)]) * taper_[std::size_t(i)];
    // The upper half of the input is cleared because the plan works on 2·length_ points.
    std::fill(plan_->in + length_, plan_->in + plan_->n, 0.0);
    fftw_execute(plan_->plan);
    // A full-scale sine under the Hann taper peaks at length / 4.
    const double scale = 100.0 / (length_ / 4.0);
    for (int k = 0; k < int(levels_.size()); ++k) {
        // Output index 2k+1 of the padded transform lies at (k + ½)·rate/length_, which is the
        // middle of band k.
        const fftw_complex& c = plan_->out[2 * k + 1];
        levels_[std::size_t(k)] = int(std::nearbyint(std::hypot(c[0], c[1]) * scale));
    }
}
