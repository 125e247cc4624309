// libFuzzer target: the WAVE reader behind the tuner's file source. Any bytes are read as a
// WAVE file; every sample that comes out lies in -1..1, and a file written from those samples
// reads back with as many.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "platform/AudioInput.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const std::vector<float> samples = ReadWaveSamples(bytes, 8000, &error);
    if (samples.size() > 64 * 1024 * 1024)
        fuzzscratch::Fail("fuzz_wave", "more samples than any input of this size can hold");
    for (float s : samples)
        if (!std::isfinite(s) || s < -1.0001f || s > 1.0001f)
            fuzzscratch::Fail("fuzz_wave", "a sample outside -1..1");
    if (!samples.empty() && samples.size() < 100000) {
        const std::vector<float> again = ReadWaveSamples(MakeWave(samples, 8000), 8000, &error);
        if (again.size() != samples.size())
            fuzzscratch::Fail("fuzz_wave", "a written file reads back with another length");
    }
    return 0;
}
