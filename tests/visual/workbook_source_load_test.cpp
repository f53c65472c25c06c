// The viewer's file-open chooses the reader as the tool does and asks for the
// password of an encrypted workbook through the source's callback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "workbook_source.h"
#include "xlsx/xlsx_encryption.h"

namespace tabulon {
namespace {

// Loads encrypted and misnamed workbooks through TsWorkbookSource and checks the password
// callback, the errors raised and what the source holds afterwards. The library is initialised
// before a source is created, and the callback is set before the load that may call it.
std::string Encrypted(const std::string& AName) {
  return std::string(TABULON_FIXTURES_DIR) + "/encrypted/" + AName;
}

TEST(WorkbookSourceLoad, AsksForThePasswordUntilItFits) {
  InitializeLibrary();
  TsWorkbookSource source;
  std::vector<bool> asked;
  // AWrong tells whether the previous answer failed, APassword takes the new answer, and returning
  // false gives up.
  source.OnPasswordRequest = [&](const std::string&, bool AWrong, std::string& APassword) {
    asked.push_back(AWrong);
    // The call is recorded first, so the size is 1 during the first request, which gets the wrong
    // answer.
    APassword = asked.size() == 1 ? "guess" : "Tabulon-2027";
    return true;
  };
  source.LoadFromSpreadsheetFile(Encrypted("agile.xlsx"));
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  ASSERT_NE(source.Worksheet(), nullptr);
  EXPECT_EQ(source.Worksheet()->ReadAsText(0, 0), "hidden text");
}

TEST(WorkbookSourceLoad, WithoutAPasswordTheLoadFailsSayingWhy) {
  InitializeLibrary();
  TsWorkbookSource source;
  TsWorkbook* before = source.Workbook();
  try {
    // No callback is set yet, so there is nobody to ask.
    source.LoadFromSpreadsheetFile(Encrypted("agile.xlsx"));
    FAIL() << "opened without password";
  } catch (const ETabulonPassword& e) {
    EXPECT_STREQ(e.what(), "the file is encrypted with a password");
  }
  source.OnPasswordRequest = [](const std::string&, bool, std::string&) { return false; };
  EXPECT_THROW(source.LoadFromSpreadsheetFile(Encrypted("agile.xlsx")), ETabulonPassword);
  // Both failed loads leave the same workbook object in place.
  EXPECT_EQ(source.Workbook(), before);
}

TEST(WorkbookSourceLoad, AnExtensionOfAnotherFormatIsAnErrorNotText) {
  // The encrypted workbook named as CSV: not read as text.
  InitializeLibrary();
  const std::string copy =
      (std::filesystem::temp_directory_path() / "tabulon_source_load_test.csv").string();
  // Overwriting lets the test run even if an aborted run left its copy behind.
  std::filesystem::copy_file(Encrypted("agile.xlsx"), copy,
                             std::filesystem::copy_options::overwrite_existing);
  TsWorkbookSource source;
  try {
    source.LoadFromSpreadsheetFile(copy);
    // Unlike FAIL, this does not return, so the copy is still removed below.
    ADD_FAILURE() << "read as CSV";
  } catch (const ETabulon& e) {
    EXPECT_NE(std::string(e.what()).find("is not a valid CSV file"), std::string::npos) << e.what();
  }
  std::filesystem::remove(copy);
}

}  // namespace
}  // namespace tabulon
