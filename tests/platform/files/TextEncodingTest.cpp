/*
 * Checks UTF-8 validation, conversion to and from Windows-1252, and case folding for ASCII and
 * accented Latin letters.
 */
#include "platform/types/TextEncoding.h"

#include <gtest/gtest.h>

using namespace morvela::text;

TEST(TextEncoding, ValidatesAndConvertsWindows1252) {
  EXPECT_TRUE(IsValidUtf8("João €"));
  EXPECT_FALSE(IsValidUtf8("Jo\xE3o"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));      // cut short
  // Byte 0x81 has no Windows-1252 character, so it becomes U+0081, encoded as C2 81.
  EXPECT_EQ(Cp1252ToUtf8("Jo\xE3o \x80 \x93x\x94 \x81"), "João € “x” \xC2\x81");
  EXPECT_EQ(ToUtf8FromUnknown("já UTF-8"), "já UTF-8");
  EXPECT_EQ(ToUtf8FromUnknown("A\xE7\xFA"
                              "car"),
            "Açúcar");
  EXPECT_EQ(Utf8ToCp1252("Açúcar € ✓"),
            "A\xE7\xFA"
            "car \x80 ?");
  EXPECT_EQ(Utf8Length("Ação"), 4u);
}

TEST(TextEncoding, FoldsCaseOfAsciiAndLatinLetters) {
  EXPECT_TRUE(EqualsIgnoreCase("CONTINGÊNCIA", "contingência"));
  EXPECT_TRUE(EqualsIgnoreCase("Bancos", "BANCOS"));
  EXPECT_FALSE(EqualsIgnoreCase("Bancos", "Banco"));
  // U+00D7 and U+00F7 differ by 0x20 like a letter pair, but neither is a letter.
  EXPECT_FALSE(EqualsIgnoreCase("×", "÷"));
  EXPECT_EQ(FoldCase("ÀÉÎÕÜ Ç"), "àéîõü ç");
}
