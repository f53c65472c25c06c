// Workbooks saved with a password to open (tests/fixtures/encrypted, made by
// make_encrypted.py): both encryptions open with the password, say what they
// are without it, refuse a wrong one, and a damaged container is an error
// that names it.
#include "xlsx/xlsx_encryption.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {
namespace {

// Opens encrypted fixtures through the normal workbook reader and checks what comes out: cell
// contents with the right password, or an exception that tells a wrong password, a missing one and
// a damaged container apart. Bytes loads a fixture into memory and ReadBytes feeds it to a
// workbook, so a test can reuse or cut the same data. One test reads from a path instead, because
// format detection works on a file.
std::string Fixture(const std::string& AName) {
  return std::string(TABULON_FIXTURES_DIR) + "/encrypted/" + AName;
}

// A file that cannot be opened gives an empty string, so the parameterized test checks for that
// first.
std::string Bytes(const std::string& AName) {
  std::ifstream in(Fixture(AName), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Takes the bytes by value and moves them into the stream, so the caller's copy is still whole for
// the next attempt.
void ReadBytes(TsWorkbook& AWb, std::string ABytes, const std::string& APassword) {
  RegisterXlsxFormat();
  TMemoryStream ms(std::move(ABytes));
  AWb.ReadFromStream(&ms, sfidOOXML, APassword);
}

struct TEncrypted {
  const char* File;
  const char* Password;
};

class XlsxEncrypted : public ::testing::TestWithParam<TEncrypted> {};

TEST_P(XlsxEncrypted, OpensWithItsPasswordOnly) {
  const std::string bytes = Bytes(GetParam().File);
  ASSERT_FALSE(bytes.empty());
  {
    TsWorkbook wb;
    ReadBytes(wb, bytes, GetParam().Password);
    ASSERT_EQ(wb.GetWorksheetCount(), 2);
    EXPECT_EQ(wb.GetWorksheetByIndex(0)->GetName(), "Secret");
    EXPECT_EQ(wb.GetWorksheetByIndex(0)->ReadAsText(0, 0), "hidden text");
    EXPECT_EQ(wb.GetWorksheetByIndex(0)->ReadAsText(1, 1), "42");
  }
  // One workbook serves both refused attempts, so a failed read must leave it fit for another.
  TsWorkbook wb;
  try {
    ReadBytes(wb, bytes, "not the password");
    FAIL() << "a wrong password opened the file";
  } catch (const ETabulonPassword& e) {
    EXPECT_TRUE(e.IsWrongPassword());
  }
  try {
    ReadBytes(wb, bytes, "");
    FAIL() << "no password opened the file";
  } catch (const ETabulonPassword& e) {
    EXPECT_FALSE(e.IsWrongPassword());
    EXPECT_STREQ(e.what(), "the file is encrypted with a password");
  }
}

// The second password has letters outside ASCII, given as UTF-8 bytes; the key is derived from
// UTF-16 text, so it opens only if converted properly.
INSTANTIATE_TEST_SUITE_P(Files, XlsxEncrypted,
                         ::testing::Values(TEncrypted{"agile.xlsx", "Tabulon-2027"},
                                           TEncrypted{"standard.xlsx", "p\xC3\xA4ssw\xC3\xB6rd"}));

TEST(XlsxEncryption, AWorkbookProtectedOnlyAgainstChangesOpensWithoutPassword) {
  TsWorkbook wb;
  ReadBytes(wb, Bytes("protected.xlsx"), "");
  EXPECT_EQ(wb.GetWorksheetByIndex(0)->ReadAsText(0, 0), "hidden text");
}

TEST(XlsxEncryption, IsDetectedAsAWorkbookByItsHeader) {
  RegisterXlsxFormat();
  EXPECT_EQ(TsWorkbook::GetReadFormatOfFile(Fixture("agile.xlsx")), sfidOOXML);
  TsWorkbook wb;
  // With sfidUnknown the reader has to find the format itself, and FileFormatID then tells what it
  // found.
  wb.ReadFromFile(Fixture("agile.xlsx"), sfidUnknown, "Tabulon-2027");
  EXPECT_EQ(wb.FileFormatID, sfidOOXML);
  EXPECT_EQ(wb.GetWorksheetByIndex(1)->ReadAsText(0, 0), "second sheet");
}

TEST(XlsxEncryption, ADamagedContainerIsNamed) {
  const std::string bytes = Bytes("agile.xlsx");
  // The cuts fall shortly after the 512-byte header of a compound file, in the middle, and just
  // before the end.
  for (size_t cut : {size_t(600), bytes.size() / 2, bytes.size() - 100}) {
    TsWorkbook wb;
    try {
      ReadBytes(wb, bytes.substr(0, cut), "Tabulon-2027");
      FAIL() << "a cut-off container opened (" << cut << " bytes)";
    } catch (const ETabulonPassword&) {
      FAIL() << "a cut-off container was taken for a wrong password";
    } catch (const ETabulonReader& e) {
      const std::string msg = e.what();
      // Either wording will do, since the cut decides which layer notices the damage.
      EXPECT_TRUE(msg.find("compound file") != std::string::npos ||
                  msg.find("Encrypted workbook") != std::string::npos)
          << msg;
    }
  }
}

}  // namespace
}  // namespace tabulon
