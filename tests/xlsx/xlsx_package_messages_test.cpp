// A damaged package is reported by what is wrong with it: a file cut off
// before its end, an entry compressed with a method that cannot be read, a
// package without its workbook part.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/streams.h"
#include "model/workbook.h"
#include "xlsx/xlsx_format.h"
#include "xlsx_zip_builder.h"

namespace tabulon {
namespace {

using namespace tabulon::testing;

// Returns the text of the exception that loading the bytes throws, or an empty string when the
// load succeeds, so a test can check both outcomes through one value. The tests build a good
// package in memory, damage it in one way, pass it here or to ReadFileError, and search the
// returned message for the expected wording.
std::string ReadError(const std::string& ABytes) {
  RegisterXlsxFormat();
  TsWorkbook wb;
  TMemoryStream ms(ABytes);
  try {
    wb.ReadFromStream(&ms, sfidOOXML);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The same, read from a file (the package is read from the file as needed,
// not copied into memory first).
std::string ReadFileError(const std::string& ABytes) {
  RegisterXlsxFormat();
  // The process id keeps test processes running at the same time from sharing a file. Calls within
  // one process reuse the name, so each must finish before the next.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("tabulon_package_" + std::to_string(::getpid()) + ".xlsx");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read back.
  std::ofstream(file, std::ios::binary) << ABytes;
  TsWorkbook wb;
  std::string message;
  try {
    wb.ReadFromFile(file.string(), sfidOOXML);
  } catch (const std::exception& e) {
    message = e.what();
  }
  // Placed after the catch so the file is removed whether or not the read threw.
  std::filesystem::remove(file);
  return message;
}

TParts SimpleBook() { return WorkbookParts({{"Sheet1", SheetXml("<sheetData/>")}}); }

// Sets the compression method of every entry (local and central headers).
std::string WithCompressionMethod(std::string AZip, uint16_t AMethod) {
  // Only the header fields change; the entry data stays as it was packed. The method is a 16-bit
  // little-endian value, so 97 is written as bytes 0x61 0x00.
  auto patch = [&](const char* ASignature, size_t AOffset) {
    for (size_t p = AZip.find(ASignature, 0, 4); p != std::string::npos;
         p = AZip.find(ASignature, p + 4, 4)) {
      AZip[p + AOffset] = static_cast<char>(AMethod & 0xFF);
      AZip[p + AOffset + 1] = static_cast<char>(AMethod >> 8);
    }
  };
  // The method field sits 8 bytes into a local header but 10 into a central one, which has an
  // extra version field.
  patch("PK\x03\x04", 8);
  patch("PK\x01\x02", 10);
  return AZip;
}

TEST(XlsxPackageMessages, ATruncatedFileSaysSo) {
  const std::string zip = MakeZip(SimpleBook());
  for (auto read : {ReadError, ReadFileError}) {
    // A zip's central directory and end record come last, so the first half lacks the end record.
    const std::string message = read(zip.substr(0, zip.size() / 2));
    EXPECT_NE(message.find("the file is truncated"), std::string::npos) << message;
  }
  EXPECT_EQ(ReadFileError(zip), "") << "the whole file reads";
}

TEST(XlsxPackageMessages, AnUnsupportedCompressionMethodIsNamed) {
  const std::string message = ReadError(WithCompressionMethod(MakeZip(SimpleBook()), 97));
  EXPECT_NE(message.find("unsupported compression method 97"), std::string::npos) << message;
}

TEST(XlsxPackageMessages, Bzip2EntriesAreAnUnsupportedMethodWhateverTheLibraryInflates) {
  const std::string message = ReadError(WithCompressionMethod(MakeZip(SimpleBook()), 12));
  EXPECT_NE(message.find("unsupported compression method 12"), std::string::npos) << message;
}

TEST(XlsxPackageMessages, ACentralDirectoryBeyondTheEndIsNamed) {
  std::string zip = MakeZip(SimpleBook());
  // The end record closes the archive, so the search runs from the back.
  const size_t end = zip.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  const uint32_t offset = static_cast<uint32_t>(zip.size()) + 1000;
  // Bytes 16 to 19 of the end record hold the central directory's offset, lowest byte first. A
  // 2000-byte zip would get 3000, stored as B8 0B 00 00.
  for (int i = 0; i < 4; ++i) zip[end + 16 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
  const std::string message = ReadError(zip);
  EXPECT_NE(message.find("central directory"), std::string::npos) << message;
  EXPECT_NE(message.find("beyond the end of the file"), std::string::npos) << message;
}

TEST(XlsxPackageMessages, AMissingWorkbookPartIsNamed) {
  TParts parts;
  for (const auto& p : SimpleBook())
    if (p.first != "xl/workbook.xml") parts.push_back(p);
  const std::string message = ReadError(MakeZip(parts));
  EXPECT_NE(message.find("Defective internal structure of xlsx file."), std::string::npos)
      << message;
  EXPECT_NE(message.find("\"xl/workbook.xml\" is missing"), std::string::npos) << message;
}

}  // namespace
}  // namespace tabulon
