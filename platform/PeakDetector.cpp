#include "platform/PeakDetector.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

// The window is analysed zero-padded to twice its length, so that the band [k w, (k + 1) w)
// of bin k is measured at its middle.
struct PeakDetector::Plan {
    int n = 0;
    double* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_plan plan = nullptr;
};

PeakDetector::PeakDetector(int sampleRate, int fftLength)
    : rate_(sampleRate), length_(std::max(16, fftLength)), window_(std::size_t(length_), 0.0f),
      taper_(std::size_t(length_)), levels_(std::size_t(length_ / 2), 0), plan_(new Plan)
{
    for (int i = 0; i < length_; ++i)
        taper_[std::size_t(i)] = 0.5 - 0.5 * std::cos(2 * M_PI * i / (length_ - 1));
    plan_->n = 2 * length_;
    plan_->in = fftw_alloc_real(std::size_t(plan_->n));
    plan_->out = fftw_alloc_complex(std::size_t(plan_->n / 2 + 1));
    plan_->plan = fftw_plan_dft_r2c_1d(plan_->n, plan_->in, plan_->out, FFTW_ESTIMATE);
}

PeakDetector::~PeakDetector()
{
    fftw_destroy_plan(plan_->plan);
    fftw_free(plan_->in);
    fftw_free(plan_->out);
    delete plan_;
}

int PeakDetector::Bin(double frequency) const
{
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
    std::fill(plan_->in + length_, plan_->in + plan_->n, 0.0);
    fftw_execute(plan_->plan);
    // A full-scale sine under the Hann taper peaks at length / 4.
    const double scale = 100.0 / (length_ / 4.0);
    for (int k = 0; k < int(levels_.size()); ++k) {
        const fftw_complex& c = plan_->out[2 * k + 1];
        levels_[std::size_t(k)] = int(std::nearbyint(std::hypot(c[0], c[1]) * scale));
    }
}
