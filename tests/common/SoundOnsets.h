#pragma once
// Where notes rendered by the built-in synthesizer start to sound.
//
// How soon a note becomes audible depends on the SoundFont's own samples and envelopes as well
// as on the program: one General MIDI SoundFont sounds within a millisecond, another takes
// several. The timing tests therefore name the SoundFont they measure with (TestSoundFont), and
// where they may, subtract the sound's own attack delay, measured on the same sound rendered
// alone with its note-on given straight to the synthesizer (AttackDelayMs); what remains is the
// timing of the program itself.

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "platform/MidiMessage.h"
#include "platform/MidiOutputDevice.h"
#include "platform/SynthDevice.h"

namespace soundonsets {

// The SoundFont the timing tests name: LB_TEST_SOUNDFONT when set, else the General MIDI
// SoundFont that scripts/setup installs (Debian's timgm6mb-soundfont), whatever SoundFont the
// machine's default General MIDI link points to.
inline QString TestSoundFont()
{
    const QString named = qEnvironmentVariable("LB_TEST_SOUNDFONT");
    return named.isEmpty() ? QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2") : named;
}

// The named SoundFont, then the machine's default General MIDI SoundFont and the other one
// Debian installs (FluidR3) when they are present and different, then any listed in
// LB_TEST_SOUNDFONTS (colon-separated paths).
inline std::vector<QString> TestSoundFonts()
{
    QStringList candidates{TestSoundFont(), SynthDevice::DefaultSoundFont(),
                           QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2")};
    candidates += qEnvironmentVariable("LB_TEST_SOUNDFONTS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    std::vector<QString> fonts;
    QStringList seen;
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (!info.isFile() || seen.contains(info.canonicalFilePath()))
            continue;
        seen << info.canonicalFilePath();
        fonts.push_back(path);
    }
    return fonts;
}

// Energy of each window of `window` samples.
inline std::vector<double> Envelope(const std::vector<float>& samples, std::size_t window)
{
    std::vector<double> energy(samples.size() / window, 0.0);
    for (std::size_t w = 0; w < energy.size(); ++w)
        for (std::size_t i = 0; i < window; ++i) {
            const double s = samples[w * window + i];
            energy[w] += s * s;
        }
    return energy;
}

inline double Peak(const std::vector<double>& energy)
{
    double peak = 0.0;
    for (double e : energy)
        peak = std::max(peak, e);
    return peak;
}

// Onsets as window numbers: a window whose energy is above the floor and far above the 20
// windows before it; the next `hold` windows belong to the same note.
inline std::vector<int> Onsets(const std::vector<double>& energy, double floor, int hold)
{
    std::vector<int> found;
    for (std::size_t w = 20; w < energy.size(); ++w) {
        if (!found.empty() && int(w) < found.back() + hold)
            continue;
        double before = 0.0;
        for (std::size_t k = w - 20; k < w; ++k)
            before = std::max(before, energy[k]);
        if (energy[w] > floor && energy[w] > 8.0 * before)
            found.push_back(int(w));
    }
    return found;
}

inline MidiMessage Message(int status, int d1, int d2 = 0)
{
    MidiMessage m;
    m.bytes[0] = std::uint8_t(status);
    m.bytes[1] = std::uint8_t(d1);
    m.bytes[2] = std::uint8_t(d2);
    m.size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    return m;
}

// The attack delay in milliseconds of one sound of the SoundFont after silence: `setup`
// (program changes, controllers) at once, the `notes` a second later, both given straight to an
// offline synthesizer; the onset found with Onsets over windows of `window` samples and a floor
// of `floorOfPeak` times the render's peak energy. -1 when nothing is found.
inline double AttackDelayMs(const QString& soundFont, int rate, const std::vector<MidiMessage>& setup,
                            const std::vector<MidiMessage>& notes, std::size_t window, double floorOfPeak)
{
    SynthDevice::Options options;
    options.soundFont = soundFont;
    options.sampleRate = rate;
    options.audioOutput = false;
    SynthDevice synth(SynthDevice::Mode::Offline, options);
    if (!synth.Open())
        return -1;
    std::vector<float> mono;
    synth.SetSampleSink([&mono](const float* samples, int frames) {
        for (int i = 0; i < frames; ++i)
            mono.push_back(0.5f * (samples[2 * i] + samples[2 * i + 1]));
    });
    const MidiDelivery now;
    for (const MidiMessage& m : setup)
        synth.Send(m, now);
    // The notes start on a window boundary, about a second in.
    const auto w = std::int64_t(window);
    const std::int64_t startFrame = w * ((rate + w - 1) / w);
    const auto ns = [rate](std::int64_t frame) { return (frame * 1000000000 + rate - 1) / rate; };
    synth.AdvanceTo(ns(startFrame));
    if (std::int64_t(mono.size()) != startFrame)
        return -1;
    for (const MidiMessage& m : notes)
        synth.Send(m, now);
    synth.AdvanceTo(ns(startFrame + rate / 2));
    const std::vector<double> energy = Envelope(mono, window);
    const std::vector<int> onsets = Onsets(energy, floorOfPeak * Peak(energy), int(energy.size()));
    if (onsets.empty())
        return -1;
    return double(std::int64_t(onsets.front()) * w - startFrame) * 1000.0 / rate;
}

} // namespace soundonsets
