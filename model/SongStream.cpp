/*
 * Holds the writer's buffer growth and bulk writes, and the reader's bounds-checked bulk reads,
 * skips and three string forms. Every reader function tests failed_ first and sets it on any bad
 * length before returning. As a result, one failure turns every later read into a no-op that
 * yields zeros or an empty text.
 */
#include "model/SongStream.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cstring>

// ---- SongWriter ----

SongWriter::SongWriter(int version, qsizetype reserve)
    : version_(version)
{
    if (reserve > 0)
        Grow(reserve);
}

void SongWriter::Grow(qsizetype needed)
{
    // Capacity at least doubles, and never falls below what is needed or below 256. For example,
    // capacity 256, size 250 and need 10 give max(512, 260, 256) = 512. buf_ is fetched again
    // because the resize may move the storage.
    capacity_ = std::max<qsizetype>({capacity_ * 2, size_ + needed, 256});
    data_.resize(capacity_);
    buf_ = data_.data();
}

void SongWriter::Bytes(const void* data, qsizetype size)
{
    if (size <= 0)
        return;
    if (capacity_ - size_ < size)
        Grow(size);
    std::memcpy(buf_ + size_, data, static_cast<size_t>(size));
    size_ += size;
}

void SongWriter::Zeros(qsizetype count)
{
    if (count <= 0)
        return;
    if (capacity_ - size_ < count)
        Grow(count);
    std::memset(buf_ + size_, 0, static_cast<size_t>(count));
    size_ += count;
}

void SongWriter::ShortStringField(const QString& text, int maxLen)
{
    // Windows-1252 is a single-byte code, so cutting to maxLen characters keeps the bytes within
    // the field. Zeros then pads it to exactly 1 + maxLen.
    const QByteArray bytes = Cp1252::encode(text.left(maxLen));
    U8(static_cast<uint8_t>(bytes.size()));
    Bytes(bytes.constData(), bytes.size());
    Zeros(maxLen - bytes.size());
}

void SongWriter::CountedShortString(const QString& text, int maxLen)
{
    // Capping at 255 keeps the length within its byte. N counts the length byte as well, so "abc"
    // is written as N = 4, the byte 3, then the three characters.
    const QByteArray bytes = Cp1252::encode(text.left(std::min(maxLen, 255)));
    I32(static_cast<int32_t>(bytes.size() + 1));
    U8(static_cast<uint8_t>(bytes.size()));
    Bytes(bytes.constData(), bytes.size());
}

void SongWriter::PlainString(const QString& text)
{
    const QByteArray bytes = Cp1252::encode(text);
    I32(static_cast<int32_t>(bytes.size()));
    Bytes(bytes.constData(), bytes.size());
}

// ---- SongReader ----

SongReader::SongReader(const char* data, qsizetype size, int version)
    : data_(reinterpret_cast<const uint8_t*>(data))
    , size_(data ? size : 0)
    , version_(version)
{
}

bool SongReader::Bytes(void* out, qsizetype size)
{
    // Comparing against the bytes left, rather than adding size to pos_, keeps the test free of
    // overflow. On failure out is zero-filled, so callers see zeros.
    if (failed_ || size < 0 || size_ - pos_ < size) {
        failed_ = true;
        if (size > 0)
            std::memset(out, 0, static_cast<size_t>(size));
        return false;
    }
    if (size > 0)
        std::memcpy(out, data_ + pos_, static_cast<size_t>(size));
    pos_ += size;
    return true;
}

bool SongReader::Skip(qsizetype size)
{
    if (failed_ || size < 0 || size_ - pos_ < size) {
        failed_ = true;
        return false;
    }
    pos_ += size;
    return true;
}

bool SongReader::Fits(int64_t count, int64_t minBytesEach)
{
    if (failed_ || count < 0)
        return Fail();
    if (count == 0)
        return true;
    const int64_t left = size_ - pos_;
    // Dividing the bytes left, rather than multiplying count, avoids overflow. With 10 bytes left
    // and 4 per item, 10 / 4 = 2, so a count of 3 fails. A minBytesEach of 0 or less accepts any
    // non-negative count.
    if (minBytesEach > 0 && count > left / minBytesEach)
        return Fail();
    return true;
}

QString SongReader::ShortStringField(int maxLen)
{
    // The whole field of maxLen + 1 bytes must be present even for a short text, and the position
    // then moves past the whole field.
    if (failed_ || size_ - pos_ < qsizetype(maxLen) + 1) {
        failed_ = true;
        return {};
    }
    const uint8_t len = data_[pos_];
    if (len > maxLen) {
        failed_ = true;
        return {};
    }
    const QString text = Cp1252::decode(reinterpret_cast<const char*>(data_ + pos_ + 1), len);
    pos_ += qsizetype(maxLen) + 1;
    return text;
}

QString SongReader::CountedShortString(int maxLen)
{
    const int32_t n = I32();
    if (failed_)
        return {};
    // After a valid N, the position moves by all N bytes, so bytes beyond the length byte's count
    // are skipped.
    if (n < 1 || n > maxLen + 1 || size_ - pos_ < n) {
        failed_ = true;
        return {};
    }
    const uint8_t len = data_[pos_];
    if (len > n - 1) {
        failed_ = true;
        return {};
    }
    const QString text = Cp1252::decode(reinterpret_cast<const char*>(data_ + pos_ + 1), len);
    pos_ += n;
    return text;
}

QString SongReader::PlainString(int64_t maxLen)
{
    const int32_t n = I32();
    if (failed_)
        return {};
    if (n < 0 || n > maxLen || size_ - pos_ < n) {
        failed_ = true;
        return {};
    }
    const QString text = Cp1252::decode(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return text;
}
