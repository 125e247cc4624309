// libFuzzer target: the INI reader behind the settings file and the data files. Any bytes read
// as a profile; every section and key reads back; a write keeps every other entry as it was
// and reads back what was written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/IniFile.h"
#include "fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzscratch::WriteScratch(QStringLiteral("fuzz.ini"), data, size);
    if (path.isEmpty())
        return 0;

    IniFile ini(path);
    struct Entry { QString section, key, value; };
    std::vector<Entry> before;
    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            if (!ini.ValueExists(section, key))
                fuzzscratch::Fail("fuzz_inifile", "a listed key does not exist");
            before.push_back({section, key, ini.ReadString(section, key)});
            ini.ReadInteger(section, key, 7);
        }
    }

    const QString section = QStringLiteral("Fuzz");
    const QString key = QStringLiteral("Written");
    if (!ini.WriteString(section, key, QStringLiteral("a,b;c")))
        return 0;
    IniFile reread(path);
    if (reread.ReadString(section, key) != QStringLiteral("a,b;c"))
        fuzzscratch::Fail("fuzz_inifile", "a written value did not read back");
    for (const Entry& e : before) {
        if (e.section.compare(section, Qt::CaseInsensitive) == 0 && e.key.compare(key, Qt::CaseInsensitive) == 0)
            continue;
        if (reread.ReadString(e.section, e.key) != e.value)
            fuzzscratch::Fail("fuzz_inifile", "a write changed another entry");
    }
    return 0;
}
