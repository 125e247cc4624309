#pragma once
// Little-endian binary streams for the song file, the clipboard file and the records in them.
//
// SongWriter appends to a byte buffer in memory; the caller puts the buffer on disk in one go.
// SongReader reads from a buffer that holds the whole file. Every read is checked against the
// bytes left: a read past the end, a count that cannot fit in what is left, or a length beyond
// its field marks the reader failed. The failure is sticky: later reads return zeros and take
// nothing, so a record reader may test Ok() once at a convenient point. Nothing throws.
//
// Text is Windows-1252 on disk and QString in memory. Three string forms occur:
//   short string field  - a fixed field of 1 + max bytes: a length byte, then the characters;
//   counted short string - an int32 N, then N bytes: a length byte and N - 1 characters;
//   plain string         - an int32 L, then L characters (no length byte).

#include <QByteArray>
#include <QString>
#include <cstdint>

class SongWriter {
public:
    // version: the file version the records are written for (300, 400 or 406).
    explicit SongWriter(int version, qsizetype reserve = 0);

    int Version() const { return version_; }
    // The bytes written so far.
    QByteArray Data() const { return data_.left(size_); }
    QByteArray TakeData()
    {
        data_.truncate(size_);
        size_ = 0;
        capacity_ = 0;
        buf_ = nullptr;
        return std::move(data_);
    }
    qsizetype Size() const { return size_; }

    void U8(uint8_t v)
    {
        if (size_ == capacity_)
            Grow(1);
        buf_[size_++] = static_cast<char>(v);
    }
    void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void I32(int32_t v)
    {
        if (capacity_ - size_ < 4)
            Grow(4);
        const uint32_t u = static_cast<uint32_t>(v);
        char* p = buf_ + size_;
        p[0] = static_cast<char>(u & 0xFF);
        p[1] = static_cast<char>((u >> 8) & 0xFF);
        p[2] = static_cast<char>((u >> 16) & 0xFF);
        p[3] = static_cast<char>((u >> 24) & 0xFF);
        size_ += 4;
    }
    void U32(uint32_t v) { I32(static_cast<int32_t>(v)); }
    void Bytes(const void* data, qsizetype size);
    void Zeros(qsizetype count);

    // A fixed field of 1 + maxLen bytes; the text is cut to maxLen characters and the rest of
    // the field is filled with zeros.
    void ShortStringField(const QString& text, int maxLen);
    // int32 N = length + 1, the length byte and the characters (cut to maxLen <= 255).
    void CountedShortString(const QString& text, int maxLen);
    // int32 L, then L characters.
    void PlainString(const QString& text);

private:
    void Grow(qsizetype needed);

    int version_;
    QByteArray data_;        // capacity_ bytes, of which size_ are written
    char* buf_ = nullptr;    // data_'s bytes
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

class SongReader {
public:
    SongReader(const char* data, qsizetype size, int version);
    // The reader keeps a pointer into data, which must outlive it.
    explicit SongReader(const QByteArray& data, int version)
        : SongReader(data.constData(), data.size(), version) {}
    SongReader(QByteArray&&, int) = delete;

    int Version() const { return version_; }
    void SetVersion(int version) { version_ = version; }

    bool Ok() const { return !failed_; }
    // Marks the stream failed (for a value the caller found out of range); returns false.
    bool Fail() { failed_ = true; return false; }

    qsizetype Pos() const { return pos_; }
    qsizetype Remaining() const { return failed_ ? 0 : size_ - pos_; }
    bool AtEnd() const { return failed_ || pos_ >= size_; }

    uint8_t U8()
    {
        if (failed_ || pos_ >= size_) {
            failed_ = true;
            return 0;
        }
        return data_[pos_++];
    }
    int8_t I8() { return static_cast<int8_t>(U8()); }
    bool Bool() { return U8() != 0; }
    int32_t I32()
    {
        if (failed_ || size_ - pos_ < 4) {
            failed_ = true;
            return 0;
        }
        const uint8_t* p = data_ + pos_;
        pos_ += 4;
        return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16)
                                    | (uint32_t(p[3]) << 24));
    }
    uint32_t U32() { return static_cast<uint32_t>(I32()); }
    // Copies size bytes into out; fails (and zero-fills out) when fewer are left.
    bool Bytes(void* out, qsizetype size);
    bool Skip(qsizetype size);

    // True when count items of at least minBytesEach bytes can still follow and count is not
    // negative; otherwise the stream fails.
    bool Fits(int64_t count, int64_t minBytesEach);

    // The forms above. A length byte beyond the field, an N outside 1..maxLen+1 or a length
    // byte beyond N - 1 fails the stream and gives an empty text. A length byte shorter than
    // N - 1 is valid: only the characters it counts are taken.
    QString ShortStringField(int maxLen);
    QString CountedShortString(int maxLen);
    // int32 L then L characters; L must be 0..maxLen and fit in what is left.
    QString PlainString(int64_t maxLen);

private:
    const uint8_t* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    int version_;
    bool failed_ = false;
};
