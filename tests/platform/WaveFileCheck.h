#pragma once
// Test helpers for WAVE files: a strict reader of the PCM files the recorder writes, and the
// note onsets of a recording, from its energy in 1 ms windows.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/common/SoundOnsets.h"

namespace wavecheck {

struct WaveData {
    bool valid = false;
    int sampleRate = 0;
    int bits = 0;
    int channels = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t dataBytes = 0;
    qint64 fileSize = 0;
    std::vector<float> mono;   // the channels averaged, -1..1
};

inline std::uint32_t U32(const QByteArray& b, int at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8
           | std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

inline int U16(const QByteArray& b, int at)
{
    return int(std::uint8_t(b[at])) | int(std::uint8_t(b[at + 1])) << 8;
}

inline WaveData ReadWave(const QString& path)
{
    WaveData w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return w;
    const QByteArray b = f.readAll();
    w.fileSize = b.size();
    if (b.size() < 44 || b.left(4) != "RIFF" || b.mid(8, 8) != "WAVEfmt " || U32(b, 16) != 16 || U16(b, 20) != 1
        || b.mid(36, 4) != "data")
        return w;
    w.riffSize = U32(b, 4);
    w.channels = U16(b, 22);
    w.sampleRate = int(U32(b, 24));
    w.bits = U16(b, 34);
    w.dataBytes = U32(b, 40);
    const int align = w.channels * w.bits / 8;
    if (align <= 0 || U16(b, 32) != align || U32(b, 28) != std::uint32_t(w.sampleRate * align)
        || qint64(w.dataBytes) + 44 > b.size())
        return w;
    const int frames = int(w.dataBytes / std::uint32_t(align));
    w.mono.resize(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < w.channels; ++c) {
            const int at = 44 + i * align + c * (w.bits / 8);
            sum += w.bits == 8 ? (float(std::uint8_t(b[at])) - 128.0f) / 127.0f
                               : float(std::int16_t(U16(b, at))) / 32767.0f;
        }
        w.mono[std::size_t(i)] = sum / float(w.channels);
    }
    w.valid = true;
    return w;
}

inline double Rms(const std::vector<float>& s)
{
    double sum = 0;
    for (float v : s)
        sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

// Onsets in ms: 1 ms windows whose energy jumps well above the last 20 ms and above a floor;
// the 150 ms after an onset belong to the same note.
inline std::vector<int> Onsets(const std::vector<float>& samples, int rate)
{
    const std::vector<double> energy = soundonsets::Envelope(samples, std::size_t(std::max(1, rate / 1000)));
    return soundonsets::Onsets(energy, soundonsets::Peak(energy) * 1e-3, 150);
}

} // namespace wavecheck
