/*
 * Checks how raw bytes are assigned an encoding and how text is converted to and from UTF-8. The
 * guess is tested on byte order marks, on valid and broken UTF-8 and on the position of zero
 * bytes. The conversion tests fix what happens to bytes or characters that have no counterpart.
 * Inputs with zero bytes are built with an explicit length, since a plain literal would end at the
 * first one.
 */
#include "csv/csv_encoding.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(CsvEncoding, Guess) {
  struct Case {
    std::string Bytes, Expected;
  } cases[] = {
      {"", ""},
      {"plain ascii;1;2", "utf8"},
      {"caf\xC3\xA9;na\xC3\xAFve", "utf8"},
      {"\xEF\xBB\xBF"
       "a;b",
       "utf8"},
      {"caf\xE9;x", "cp1252"},
      {"\xC3", "utf8"},            // a sequence cut off at the end
      {"\xC3(", "cp1252"},         // broken sequence
      {"\xED\xA0\x80", "cp1252"},  // encoded surrogate
      {std::string("\xFF\xFE"
                   "a\0",
                   4),
       "utf-16le"},
      {std::string("\xFE\xFF\0a", 4), "utf-16be"},
      {std::string("\xFF\xFE\0\0a\0\0\0", 8), "utf-32le"},
      {std::string("a\0;\0b\0", 6), "utf-16le"},
      {std::string("\0a\0;\0b", 6), "utf-16be"},
  };
  // The UTF-32LE mark begins with the same FF FE as the UTF-16LE mark, so the longer one has to be
  // recognized first. Without a mark, zeros at odd offsets mean little endian and zeros at even
  // offsets big endian.
  for (const auto& c : cases) EXPECT_EQ(GuessEncoding(c.Bytes), c.Expected) << c.Bytes;
}

TEST(CsvEncoding, ConvertToUTF8) {
  EXPECT_EQ(ConvertToUTF8("caf\xE9", "cp1252"), "caf\xC3\xA9");
  EXPECT_EQ(ConvertToUTF8("\x80", "CP1252"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(ConvertToUTF8("\xEF\xBB\xBFx", "utf8"), "x");
  EXPECT_EQ(ConvertToUTF8(std::string("\xFF\xFE"
                                      "a\0\xE9\0",
                                      6),
                          "utf-16le"),
            "a\xC3\xA9");
  // The encoding name is matched without regard to case, and no byte order mark is needed.
  EXPECT_EQ(ConvertToUTF8(std::string("\0a", 2), "UTF-16BE"), "a");
  // Invalid bytes become U+FFFD, nothing is lost around them.
  EXPECT_EQ(ConvertToUTF8("a\xFF"
                          "b",
                          "utf8"),
            "a\xEF\xBF\xBD"
            "b");
  // An unknown encoding reads the bytes as UTF-8.
  EXPECT_EQ(ConvertToUTF8("ok", "no-such-encoding"), "ok");
}

TEST(CsvEncoding, ConvertFromUTF8) {
  EXPECT_EQ(ConvertFromUTF8("caf\xC3\xA9", "cp1252"), "caf\xE9");
  EXPECT_EQ(ConvertFromUTF8("a\xE4\xB8\xAD"
                            "b",
                            "latin1"),
            "a?b");  // unrepresentable
  EXPECT_EQ(ConvertFromUTF8("a\xC3\xA9", "utf8"), "a\xC3\xA9");
  // No byte order mark is put in front: one ASCII character gives exactly two bytes.
  EXPECT_EQ(ConvertFromUTF8("a", "utf-16le"), std::string("a\0", 2));
  TUTF8Encoder enc("cp1252");
  EXPECT_FALSE(enc.IsIdentity());
  EXPECT_EQ(enc.Encode("\xE2\x82\xAC"), "\x80");
  EXPECT_EQ(enc.Encode("x"), "x");
  EXPECT_TRUE(TUTF8Encoder("UTF-8").IsIdentity());
}

TEST(CsvEncoding, Names) {
  EXPECT_TRUE(IsUTF8EncodingName("utf8"));
  EXPECT_TRUE(IsUTF8EncodingName("UTF-8"));
  EXPECT_FALSE(IsUTF8EncodingName("utf16"));
  EXPECT_TRUE(IsValidUTF8("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsValidUTF8("\xF5\x80\x80\x80"));
  // C0 AF is an overlong form of '/'. Each of its two bytes is replaced on its own, giving two
  // U+FFFD.
  EXPECT_EQ(SanitizeUTF8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
}

}  // namespace
}  // namespace tabulon
