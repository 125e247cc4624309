/*
 * Writes PCM WAVE files from interleaved stereo float samples. WaveConverter turns each block into
 * bytes of the chosen format and keeps its averaging state between calls. WaveRecorder::Take runs
 * the converter under the mutex and appends to pending_, which the writer thread swaps out and
 * writes about every 100 ms. Open comes first and writes a header with a zero data size. Stop then
 * detaches the tap, joins the writer, writes the remainder and an optional pad byte, and seeks
 * back to rewrite the header with the real size.
 */
#include "platform/WaveRecorder.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/SynthDevice.h"

namespace {

// 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header; Open and Stop check every
// header write against this.
constexpr int kHeaderBytes = 44;

// Least significant byte first, as RIFF requires: 0x12345678 appends 78 56 34 12.
void PutU32(QByteArray& bytes, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char((v >> (8 * i)) & 0xFF));
}

void PutU16(QByteArray& bytes, std::uint16_t v)
{
    bytes.append(char(v & 0xFF));
    bytes.append(char((v >> 8) & 0xFF));
}

} // namespace

WaveFormat WaveFormat::FromQuality(int index)
{
    // The index picks the rate by index / 4, the bits by index % 4 and the channels by parity.
    // Index 7 gives kRates[1] = 22050, 7 % 4 = 3 so 16 bits, odd so stereo. Only 0 to 11 reach the
    // three-entry table.
    if (index < 0 || index > 11)
        return WaveFormat();
    static constexpr int kRates[] = {11025, 22050, 44100};
    WaveFormat f;
    f.SampleRate = kRates[index / 4];
    f.Bits = (index % 4) < 2 ? 8 : 16;
    f.Channels = (index % 2) == 0 ? 1 : 2;
    return f;
}

QByteArray WaveHeader(const WaveFormat& format, std::uint32_t dataBytes)
{
    QByteArray h;
    h.reserve(kHeaderBytes);
    h.append("RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: 36 more header bytes, the data, and
    // the pad byte Stop adds after odd data. dataBytes 1001 gives 1038.
    PutU32(h, 36u + dataBytes + (dataBytes & 1u));
    h.append("WAVE", 4);
    h.append("fmt ", 4);
    PutU32(h, 16);
    PutU16(h, 1);   // PCM
    PutU16(h, std::uint16_t(format.Channels));
    PutU32(h, std::uint32_t(format.SampleRate));
    // Bytes a second: 44100 × 4 (16-bit stereo) = 176400.
    PutU32(h, std::uint32_t(format.SampleRate * format.BlockAlign()));
    PutU16(h, std::uint16_t(format.BlockAlign()));
    PutU16(h, std::uint16_t(format.Bits));
    h.append("data", 4);
    PutU32(h, dataBytes);
    return h;
}

// --- converter ---

WaveConverter::WaveConverter(int sourceRate, const WaveFormat& format)
    : sourceRate_(std::max(1, sourceRate))
    , format_(format)
{
}

// Values are clipped first. 8-bit samples are unsigned around 128 (-1 → 1, 0 → 128, 1 → 255);
// 16-bit ones are signed little-endian. Mono takes the mean of the two channels.
void WaveConverter::Emit(float left, float right, std::vector<char>& out) const
{
    const auto put = [&](float v) {
        v = std::clamp(v, -1.0f, 1.0f);
        if (format_.Bits == 8) {
            out.push_back(char(std::uint8_t(128 + int(std::nearbyint(v * 127.0f)))));
        } else {
            const auto s = std::int16_t(std::nearbyint(v * 32767.0f));
            out.push_back(char(std::uint16_t(s) & 0xFF));
            out.push_back(char((std::uint16_t(s) >> 8) & 0xFF));
        }
    };
    if (format_.Channels == 1) {
        put((left + right) / 2);
    } else {
        put(left);
        put(right);
    }
}

void WaveConverter::Convert(const float* samples, int frames, std::vector<char>& out)
{
    // Equal rates: one output frame per source frame, with no accumulation.
    if (format_.SampleRate == sourceRate_) {
        for (int i = 0; i < frames; ++i)
            Emit(samples[2 * i], samples[2 * i + 1], out);
        return;
    }
    // Otherwise each source frame adds the target rate to phase_, and each time phase_ reaches
    // sourceRate_ one output frame is owed. For 44100 → 22050 the phase goes 22050, 44100: one
    // frame, the mean of two, and the phase drops back to 0. For 22050 → 44100 each frame adds
    // 44100, so the loop emits twice.
    float left = 0;
    float right = 0;
    for (int i = 0; i < frames; ++i) {
        sumLeft_ += samples[2 * i];
        sumRight_ += samples[2 * i + 1];
        ++summed_;
        phase_ += format_.SampleRate;
        while (phase_ >= sourceRate_) {
            // Only the first emission for a source frame finds summed_ above 0; any further one in
            // the same frame repeats left and right. The sums are members, so a partial average
            // carries into the next call.
            if (summed_ > 0) {
                left = float(sumLeft_ / summed_);
                right = float(sumRight_ / summed_);
                sumLeft_ = sumRight_ = 0;
                summed_ = 0;
            }
            Emit(left, right, out);
            phase_ -= sourceRate_;
        }
    }
}

// --- recorder ---

WaveRecorder::WaveRecorder() = default;

WaveRecorder::~WaveRecorder()
{
    Stop();
}

bool WaveRecorder::Open(int sourceRate)
{
    if (recording_) {
        lastError_ = QStringLiteral("A recording is already running.");
        return false;
    }
    if (fileName_.isEmpty()) {
        lastError_ = QStringLiteral("No file name was given for the recording.");
        return false;
    }
    auto file = std::make_unique<QFile>(fileName_);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastError_ = file->errorString();
        return false;
    }
    // A header with data size 0 reserves the 44 bytes; Stop rewrites it once the size is known.
    if (file->write(WaveHeader(format_, 0)) != kHeaderBytes) {
        lastError_ = file->errorString();
        file->close();
        return false;
    }
    lastError_.clear();
    file_ = std::move(file);
    // A new converter each recording, so its phase and sums start at zero.
    converter_ = std::make_unique<WaveConverter>(sourceRate, format_);
    {
        // Reset before the writer thread starts, so it never sees the last recording's quit_ or
        // failure.
        std::lock_guard lock(mutex_);
        pending_.clear();
        bytesTaken_ = 0;
        quit_ = false;
        writeFailed_ = false;
    }
    writer_ = std::thread([this] { WriterLoop(); });
    recording_ = true;
    return true;
}

bool WaveRecorder::Start(SynthDevice& synth)
{
    if (!Open(synth.SampleRate()))
        return false;
    synth_ = &synth;
    // The tap runs on the synthesizer's rendering thread. Stop clears it before stopping the
    // writer.
    synth.SetTap([this](const float* samples, int frames) { Take(samples, frames); });
    return true;
}

bool WaveRecorder::StartUnattached(int sourceRate)
{
    return Open(sourceRate);
}

void WaveRecorder::Take(const float* samples, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard lock(mutex_);
    // converter_ is null outside a recording. quit_ is set by Stop, so blocks arriving after that
    // are dropped.
    if (!converter_ || quit_)
        return;
    const std::size_t before = pending_.size();
    converter_->Convert(samples, frames, pending_);
    // bytesTaken_ counts converted bytes, written or not. Stop puts this count into the header.
    bytesTaken_ += std::int64_t(pending_.size() - before);
}

std::int64_t WaveRecorder::FramesRecorded() const
{
    std::lock_guard lock(mutex_);
    // The max keeps the division defined if a format's block align computes to 0.
    return bytesTaken_ / std::max(1, format_.BlockAlign());
}

// Writes what has been taken; false when the file refused it.
bool WaveRecorder::WritePending(std::vector<char>& scratch)
{
    {
        std::lock_guard lock(mutex_);
        // The swap keeps the disk write outside the lock while Take appends to the emptied vector.
        // Clearing scratch keeps its capacity for the next swap.
        scratch.swap(pending_);
    }
    if (scratch.empty())
        return true;
    const bool ok = file_->write(scratch.data(), qint64(scratch.size())) == qint64(scratch.size());
    scratch.clear();
    return ok;
}

void WaveRecorder::WriterLoop()
{
    std::vector<char> scratch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // On quit the thread returns without writing; Stop writes the remainder itself after
            // the join.
            wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return quit_; });
            if (quit_)
                return;
        }
        // After a failed write the thread ends and later bytes stay pending. Stop sees
        // writeFailed_ and returns false.
        if (!WritePending(scratch)) {
            std::lock_guard lock(mutex_);
            writeFailed_ = true;
            return;
        }
    }
}

bool WaveRecorder::Stop()
{
    if (!recording_)
        return false;
    // Clearing recording_ first makes a second Stop return false at once. The final write below
    // happens only after the join, so file_ then has a single user.
    recording_ = false;
    if (synth_) {
        synth_->SetTap({});
        synth_ = nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable())
        writer_.join();

    std::vector<char> scratch;
    bool ok = !writeFailed_ && WritePending(scratch);
    std::int64_t dataBytes = 0;
    {
        std::lock_guard lock(mutex_);
        dataBytes = bytesTaken_;
    }
    if (ok && (dataBytes & 1))
        ok = file_->write("\0", 1) == 1;   // chunks keep an even length
    // The limit keeps both the data size and the RIFF size (36 bytes more, plus the pad) within 32
    // bits.
    if (ok && dataBytes > 0xFFFFFFFFll - kHeaderBytes) {
        lastError_ = QStringLiteral("The recording is too long for a WAVE file.");
        ok = false;
    }
    if (ok)
        ok = file_->seek(0) && file_->write(WaveHeader(format_, std::uint32_t(dataBytes))) == kHeaderBytes;
    // Flushing is always tried, even after a failure. The file's error text is used only when no
    // other message was set.
    ok = file_->flush() && ok;
    if (!ok && lastError_.isEmpty())
        lastError_ = file_->errorString();
    file_->close();
    // An error reported while closing also fails the recording.
    if (file_->error() != QFileDevice::NoError && ok) {
        lastError_ = file_->errorString();
        ok = false;
    }
    file_.reset();
    converter_.reset();
    return ok;
}
