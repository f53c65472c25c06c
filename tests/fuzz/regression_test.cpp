// Replays the committed fuzz corpus (every crash and hang reproducer the
// fuzzers found, plus seeds) through the same entry points as the libFuzzer
// harnesses, so that the normal build keeps them fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_drawings_target.h"
#include "fuzz/fuzz_formula_target.h"
#include "fuzz/fuzz_names_target.h"
#include "fuzz/fuzz_targets.h"

namespace tabulon::fuzz {
namespace {

using TEntryPoint = void (*)(const uint8_t*, size_t);

// Runs every target in the table over its own corpus folder, one parameterised test per row. Name
// is used twice, as the last part of the corpus path and as the suffix of the test name, so it
// must be unique and made of letters, digits and underscores, as GoogleTest demands. A new target
// therefore needs both a row and a folder of the same name.
struct TTarget {
  const char* Name;
  TEntryPoint Entry;
};

const TTarget kTargets[] = {
    {"cell_references", FuzzCellReferences},
    {"number_format", FuzzNumberFormat},
    {"value_entry", FuzzValueEntry},
    {"html_rich_text", FuzzHtmlRichText},
    {"csv", FuzzCsv},
    {"xlsx_parts", FuzzXlsxParts},
    {"xlsx_zip", FuzzXlsxZip},
    {"xlsx_round_trip", FuzzXlsxRoundTrip},
    {"encrypted_package", FuzzEncryptedPackage},
    {"xlsx_conditional_formats", FuzzXlsxConditionalFormats},
    {"formula", FuzzFormula},
    {"xlsx_drawings", FuzzXlsxDrawings},
    {"names_and_tables", FuzzNamesAndTables},
};

class FuzzRegression : public ::testing::TestWithParam<TTarget> {};

TEST_P(FuzzRegression, CorpusRunsCleanly) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(TABULON_FIXTURES_DIR) / ".." / "fuzz" / "corpus" / GetParam().Name;
  // Stops the test here, since directory_iterator would throw on a missing folder.
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  // With no files the loop below would pass without calling the target.
  EXPECT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The entry point returns nothing, so a file passes when the call comes back.
    GetParam().Entry(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(kTargets),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
}  // namespace tabulon::fuzz
