// libFuzzer target: the language-file reader. Any bytes split into lines, build a message table
// and answer every lookup without reading past the file or crashing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>

#include "settings/LanguageFile.h"
#include "settings/TextLookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    LanguageLines = SplitLanguageText(bytes);
    MessageTable.clear();
    BuildMessageTable();

    int count = 0;
    const MessageTableEntry* entries = MessageTableEntries(&count);
    for (int i = 0; i < count; ++i) {
        const QString text = TranslateKey(QString::fromLatin1(entries[i].key));
        if (text.isNull()) {
            std::fprintf(stderr, "fuzz_language: a lookup answered nothing\n");
            std::abort();
        }
        // Filling must never bring a value's own placeholders back into play.
        FormatParams12(text, QStringLiteral("#2"), QStringLiteral("#1"));
        const int marker = FindLanguageSection(QString::fromLatin1(entries[i].section));
        LanguageText(marker, entries[i].line);
        LanguageText(marker, entries[i].line + 1000);
    }
    QString used;
    for (const QString& line : std::as_const(LanguageLines))
        AddAutoShortcut(ExtractLanguageText(line), used);
    return 0;
}
