/*
 * Tests the INI file class on real files in a temporary folder. The fixture writes raw bytes with
 * Put and reads them back with Get, so each test checks both what the class reads and the exact
 * bytes it leaves on disk. The cases cover missing files, mixed line ends, case-blind names in
 * Windows-1252, key order on update, integer and boolean parsing, duplicates, deletion, refused
 * names, two objects sharing one file, batched writes and failed writes. Writes use CRLF line ends
 * and leave lines they do not change as they were.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Each test gets its own folder, removed with the fixture; path names a file in it that does
    // not exist until Put or a write creates it.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("test.ini"));

    // Bytes are written exactly as given, with no line-end or encoding conversion, so tests can
    // build files the class itself would never write; an empty file name means path.
    void Put(const QByteArray& bytes, const QString& file = QString())
    {
        QFile f(file.isEmpty() ? path : file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // "<missing>" stands for a file that cannot be opened, so a test can tell an absent file from
    // an empty one.
    QByteArray Get(const QString& file = QString()) const
    {
        QFile f(file.isEmpty() ? path : file);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<missing>");
        return f.readAll();
    }
};

} // namespace

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt)
{
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("General", "Version", "x"), "x");
    EXPECT_EQ(ini.ReadInteger("General", "Version", 7), 7);
    EXPECT_TRUE(ini.ReadBool("General", "SoftIsOpen", true));
    EXPECT_FALSE(ini.SectionExists("General"));
    EXPECT_TRUE(ini.ReadSection("General").isEmpty());
    // Reads alone never create the file; only the write below does.
    EXPECT_EQ(Get(), QByteArray("<missing>"));

    ASSERT_TRUE(ini.WriteInteger("General", "Version", 400));
    EXPECT_EQ(Get(), QByteArray("[General]\r\nVersion=400\r\n"));
}

TEST_F(IniFileTest, LineEndsCrLfCrAndLfAreAllAccepted)
{
    // The line ends mix a lone CR, LF, CRLF and LF followed by CR, and the last line has none, so
    // the parser must split on every form; "\n\r" counts as two ends with an empty line between
    // them.
    Put("[A]\rk1=one\r[B]\nk2=two\r\nk3=three\n\r[C]\r\nk4=four");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "k1"), "one");
    EXPECT_EQ(ini.ReadString("B", "k2"), "two");
    EXPECT_EQ(ini.ReadString("B", "k3"), "three");
    EXPECT_EQ(ini.ReadString("C", "k4"), "four");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B", "C"}));
    // A key of A must not leak into B across the lone CR.
    EXPECT_EQ(ini.ReadString("B", "k1", "none"), "none");
}

TEST_F(IniFileTest, NamesCompareWithoutLetterCaseIncludingNonAscii)
{
    // "Répertoire" and "RÉPERTOIRE" in Windows-1252.
    Put("[config]\r\nR\xe9pertoire=C:\\Songs\\\r\n");
    IniFile ini(path);
    // Section and key are looked up in another letter case than the file's; "É" and "é" match as
    // well, so case folding also covers Windows-1252 letters beyond ASCII.
    EXPECT_EQ(ini.ReadString("CONFIG", QStringLiteral("R\u00e9pertoire")), "C:\\Songs\\");
    EXPECT_EQ(ini.ReadString("Config", QStringLiteral("R\u00c9PERTOIRE")), "C:\\Songs\\");

    ASSERT_TRUE(ini.WriteString("Config", QStringLiteral("r\u00c9pertoire"), QStringLiteral("/home/\u00e9t\u00e9")));
    // The key keeps its place and its spelling; the value is stored in Windows-1252.
    EXPECT_EQ(Get(), QByteArray("[config]\r\nR\xe9pertoire=/home/\xe9t\xe9\r\n"));
}

TEST_F(IniFileTest, ExistingKeyKeepsItsPlaceAndNewOnesAreAppendedToTheirSection)
{
    // The blank line stays at the end of section One: new keys of One go after its last key and
    // before the blank line, and a new section goes at the end of the file.
    Put("; settings\r\n[One]\r\na=1\r\nb=2\r\n\r\n[Two]\r\nc=3\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("one", "A", "10"));
    ASSERT_TRUE(ini.WriteString("One", "new", "x"));
    ASSERT_TRUE(ini.WriteString("Three", "d", "4"));
    ASSERT_TRUE(ini.WriteString("Two", "e", "5"));
    EXPECT_EQ(Get(), QByteArray("; settings\r\n[One]\r\na=10\r\nb=2\r\nnew=x\r\n\r\n"
                                "[Two]\r\nc=3\r\ne=5\r\n[Three]\r\nd=4\r\n"));
    EXPECT_EQ(ini.ReadSection("One"), (QStringList{"a", "b", "new"}));
    EXPECT_EQ(ini.ReadSectionValues("Two"), (QStringList{"c=3", "e=5"}));
}

TEST_F(IniFileTest, ValuesAreRawText)
{
    IniFile ini(path);
    // The value holds a semicolon, quotes, a percent sign, a backslash, brackets and an equals
    // sign; all of them must be stored and read back unchanged.
    const QString raw = QStringLiteral("40,45,50,55,59,64 ; \"quoted\" %s \\n [x] a=b");
    ASSERT_TRUE(ini.WriteString("Tunings 6", "Standard", raw));
    EXPECT_EQ(Get(), QByteArray("[Tunings 6]\r\nStandard=") + raw.toLatin1() + "\r\n");
    IniFile again(path);
    EXPECT_EQ(again.ReadString("Tunings 6", "standard"), raw);
    // Blanks around key and value are not part of them.
    Put("[S]\r\n  key  =  some value  \r\n");
    IniFile spaced(path);
    EXPECT_EQ(spaced.ReadString("S", "key"), "some value");
}

TEST_F(IniFileTest, IntegersHexAndDefaults)
{
    // One key per parse rule: decimal, signs, 0x and $ hex, a hex value above the int32 maximum
    // that wraps to -1, trailing junk, empty text, overflow, the minimum, a plus sign, blanks
    // around the number and a bare 0x prefix.
    Put("[N]\r\ndec=123\r\nneg=-45\r\nhex=0x1F\r\nHEX=0XfF\r\ndollar=$10\r\nall=0xFFFFFFFF\r\n"
        "junk=12a\r\nempty=\r\nbig=2147483648\r\nmin=-2147483648\r\nplus=+7\r\nsp= 42 \r\n"
        "bool1=1\r\nbool0=0\r\nbool5=5\r\nhexonly=0x\r\n");
    IniFile ini(path);
    struct Case { const char* key; int32_t def; int32_t expected; };
    const Case cases[] = {
        {"dec", 0, 123}, {"neg", 0, -45}, {"hex", 0, 31}, {"dollar", 0, 16},
        {"all", 0, -1}, {"junk", 9, 9}, {"empty", 9, 9}, {"big", 9, 9},
        {"min", 0, std::numeric_limits<int32_t>::min()}, {"plus", 0, 7}, {"sp", 0, 42},
        {"missing", -3, -3}, {"hexonly", 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger("N", c.key, c.def), c.expected) << c.key;
    // "HEX" and "hex" are the same key: the first occurrence counts.
    EXPECT_EQ(ini.ReadInteger("N", "HEX", 0), 31);
    // ReadBool treats any integer other than 0 as true and 0 as false; text that is not an integer
    // gives the default, as the two reads of junk show.
    EXPECT_TRUE(ini.ReadBool("N", "bool1", false));
    EXPECT_FALSE(ini.ReadBool("N", "bool0", true));
    EXPECT_TRUE(ini.ReadBool("N", "bool5", false));
    EXPECT_TRUE(ini.ReadBool("N", "junk", true));
    EXPECT_FALSE(ini.ReadBool("N", "junk", false));

    ASSERT_TRUE(ini.WriteBool("N", "flag", true));
    ASSERT_TRUE(ini.WriteBool("N", "off", false));
    EXPECT_EQ(ini.ReadString("N", "flag"), "1");
    EXPECT_EQ(ini.ReadString("N", "off"), "0");
}

TEST_F(IniFileTest, DuplicateSectionsAndKeysFirstOccurrenceCounts)
{
    // "[s]" is the same section as "[S]" in another case; only the first block is read and
    // written, so its "only" key stays invisible and the write changes the first k.
    Put("[S]\r\nk=first\r\nk=second\r\n[s]\r\nk=third\r\nonly=here\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "k"), "first");
    EXPECT_EQ(ini.ReadString("S", "only", "hidden"), "hidden");
    ASSERT_TRUE(ini.WriteString("S", "K", "changed"));
    EXPECT_EQ(Get(), QByteArray("[S]\r\nk=changed\r\nk=second\r\n[s]\r\nk=third\r\nonly=here\r\n"));
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection)
{
    Put("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.DeleteKey("a", "X"));
    // Deleting a key that does not exist still succeeds and leaves the file as it was.
    ASSERT_TRUE(ini.DeleteKey("A", "absent"));
    EXPECT_EQ(Get(), QByteArray("[A]\r\ny=2\r\n[B]\r\nz=3\r\n"));
    ASSERT_TRUE(ini.EraseSection("a"));
    EXPECT_EQ(Get(), QByteArray("[B]\r\nz=3\r\n"));
    EXPECT_FALSE(ini.SectionExists("A"));
}

TEST_F(IniFileTest, NamesThatCannotBeStoredAreRefusedAndLineBreaksInValuesFlattened)
{
    IniFile ini(path);
    // An empty key, a key containing '=' or starting with '[', and a section containing ']' cannot
    // be written as a line that reads back the same, so each write fails, leaves the file
    // uncreated and sets LastError.
    EXPECT_FALSE(ini.WriteString("S", "a=b", "1"));
    EXPECT_FALSE(ini.WriteString("S", "", "1"));
    EXPECT_FALSE(ini.WriteString("S", "[x", "1"));
    EXPECT_FALSE(ini.WriteString("S]", "k", "1"));
    EXPECT_FALSE(ini.LastError().isEmpty());
    EXPECT_EQ(Get(), QByteArray("<missing>"));
    // Each line break in a value becomes one space: "\r\n" and "\n" alike, giving "two lines
    // here".
    ASSERT_TRUE(ini.WriteString("S", "k", "two\r\nlines\nhere"));
    EXPECT_EQ(Get(), QByteArray("[S]\r\nk=two lines here\r\n"));
    // A successful write clears the error left by the refused writes before it.
    EXPECT_TRUE(ini.LastError().isEmpty());
}

TEST_F(IniFileTest, EveryWriteReachesTheFileAndOtherObjectsSeeIt)
{
    // Two objects on one path: every write goes to disk at once and every read sees the file as it
    // is now, so neither object works from a stale copy.
    IniFile writer(path);
    IniFile reader(path);
    EXPECT_EQ(reader.ReadString("S", "k", "none"), "none");
    ASSERT_TRUE(writer.WriteString("S", "k", "v1"));
    EXPECT_EQ(reader.ReadString("S", "k"), "v1");
    // The reader writes on top of what the writer wrote, not over it.
    ASSERT_TRUE(reader.WriteString("S", "other", "v2"));
    ASSERT_TRUE(writer.WriteString("S", "k", "v3"));
    EXPECT_EQ(Get(), QByteArray("[S]\r\nk=v3\r\nother=v2\r\n"));
}

TEST_F(IniFileTest, BatchWritesOnceAtItsEnd)
{
    IniFile ini(path);
    // Batches nest: only the outermost EndUpdate writes the file, and the inner one returns true
    // without writing.
    ini.BeginUpdate();
    ASSERT_TRUE(ini.WriteInteger("S", "a", 1));
    ini.BeginUpdate();
    ASSERT_TRUE(ini.WriteInteger("S", "b", 2));
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(Get(), QByteArray("<missing>"));
    EXPECT_EQ(ini.ReadInteger("S", "b", 0), 2);   // reads see the batch
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_EQ(Get(), QByteArray("[S]\r\na=1\r\nb=2\r\n"));
}

TEST_F(IniFileTest, RefusedWritesAreReportedNotThrown)
{
    // A missing folder.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.ini"));
    // The path lies in folders that do not exist, so the write fails and the message names the
    // path with native separators.
    IniFile lost(missing);
    EXPECT_FALSE(lost.WriteString("S", "k", "v"));
    EXPECT_TRUE(lost.LastError().contains(QDir::toNativeSeparators(missing))) << lost.LastError().toStdString();
    // After a failed write, memory holds what the disk holds, so the refused value cannot be read
    // back.
    EXPECT_EQ(lost.ReadString("S", "k", "def"), "def");   // memory follows the disk

    // A read-only file: refused, left as it was.
    Put("[S]\r\nk=old\r\n");
    // The owner loses write permission, so the write must fail and leave the old bytes; permission
    // is given back afterwards.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    IniFile ro(path);
    EXPECT_FALSE(ro.WriteString("S", "k", "new"));
    EXPECT_FALSE(ro.LastError().isEmpty());
    EXPECT_EQ(ro.ReadString("S", "k"), "old");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Get(), QByteArray("[S]\r\nk=old\r\n"));

    // A batch into a read-only folder fails once, at its end.
    const QString sub = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(sub));
    // The folder keeps read and execute but loses write, so nothing can be created in it; writes
    // inside the batch succeed in memory, and only EndUpdate reports the failure, leaving neither
    // the file nor a temporary one.
    ASSERT_TRUE(QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    IniFile batch(sub + QStringLiteral("/x.ini"));
    batch.BeginUpdate();
    EXPECT_TRUE(batch.WriteString("S", "a", "1"));
    EXPECT_FALSE(batch.EndUpdate());
    EXPECT_FALSE(QFile::exists(sub + QStringLiteral("/x.ini")));
    EXPECT_TRUE(QDir(sub).entryList(QDir::Files | QDir::Hidden).isEmpty());   // no temporary left
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(IniFileTest, LinesBeforeAnySectionAndOddLinesAreKept)
{
    // A key before any section, a comment, a line without '=' and an unclosed "[broken" header.
    // The first key belongs to no section, "[broken" still opens a section named "broken", and the
    // write rewrites every other line unchanged.
    Put("orphan=1\r\n# note\r\n[S]\r\njust text\r\nk=v\r\n[broken\r\nq=2\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "orphan", "none"), "none");
    EXPECT_EQ(ini.ReadString("broken", "q"), "2");
    ASSERT_TRUE(ini.WriteString("S", "k", "w"));
    EXPECT_EQ(Get(), QByteArray("orphan=1\r\n# note\r\n[S]\r\njust text\r\nk=w\r\n[broken\r\nq=2\r\n"));
}
