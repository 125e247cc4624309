#pragma once
// Windows-1252 text: every file the program reads or writes (songs, language files,
// settings and data files) is in this code page on disk.
#include <QByteArray>
#include <QString>

namespace Cp1252 {

// Decodes bytes; the five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls
// of the same value, as Windows does, so that any byte string survives a round trip.
QString decode(const char* data, qsizetype size);
QString decode(const QByteArray& bytes);

// Encodes text; a character the code page lacks becomes '?'.
QByteArray encode(const QString& text);

// One character each way.
QChar toUnicode(unsigned char byte);
unsigned char fromUnicode(QChar ch, bool* ok = nullptr);

} // namespace Cp1252
