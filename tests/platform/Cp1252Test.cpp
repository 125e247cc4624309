/*
 * Tests the Windows-1252 conversion both ways: all 256 bytes decode to one character each and
 * encode back unchanged, and single characters map to their bytes. A character outside the code
 * page gives '?' and clears the ok flag.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString text = Cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1252::encode(text), all);
}

TEST(Cp1252, MapsTheHighRangeAndRefusesWhatItLacks)
{
    // For a refused character the expected byte is '?' and the reverse mapping is not checked,
    // because '?' decodes to itself and not to the refused character.
    struct Case { char16_t unicode; unsigned char byte; bool ok; };
    const Case cases[] = {
        {0x20AC, 0x80, true},  // euro sign
        {0x2019, 0x92, true},  // right single quote
        {0x00E9, 0xE9, true},  // e acute, as in "Répertoire"
        {0x0178, 0x9F, true},  // Y diaeresis
        {0x0041, 0x41, true},
        {0x4E2D, '?', false},  // not in the code page
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(Cp1252::fromUnicode(QChar(c.unicode), &ok), c.byte) << int(c.unicode);
        EXPECT_EQ(ok, c.ok) << int(c.unicode);
        if (c.ok) {
            EXPECT_EQ(Cp1252::toUnicode(c.byte).unicode(), c.unicode);
        }
    }
    EXPECT_EQ(Cp1252::encode(QStringLiteral("R\u00e9pertoire")), QByteArray("R\xe9pertoire"));
}
