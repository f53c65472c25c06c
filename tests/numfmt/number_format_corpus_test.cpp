// Runs the formatter over the comparison corpus: the texts that LibreOffice
// shows for many (value or text, format code) pairs (tests/fixtures/numfmt, made by
// generate_expected.sh). Cases where this library deliberately shows
// something else are listed with the reason in known_disagreements.tsv.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_list.h"

namespace tabulon {
namespace {

// The test formats each value of a tab-separated table with its format code and compares the text
// with LibreOffice's. A second table, loaded first, lists accepted differences by value and code,
// and SplitTabs cuts the lines of both. A difference that is not listed there is collected and
// fails the test at the end, after the totals are printed. Agreement with Gnumeric is counted for
// information and does not affect the result.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string item;
  while (std::getline(ss, item, '\t')) out.push_back(item);
  // getline yields no item after a final tab, so an empty last field is added by hand: "1", tab,
  // "0", tab must give three fields.
  if (!line.empty() && line.back() == '\t') out.push_back("");
  return out;
}

struct TKnown {
  std::string Ours;
  std::string Reason;
  // Entries that stay false after the run are printed as stale, so that the list can be kept up to
  // date.
  bool Used = false;
};

TEST(NumberFormatCorpus, AgreesWithLibreOffice) {
  const std::string dir = std::string(TABULON_FIXTURES_DIR) + "/numfmt/";
  // If this table cannot be opened, the map stays empty and each difference counts as a failure.
  // The main table is checked explicitly instead.
  std::ifstream known(dir + "known_disagreements.tsv");
  std::map<std::pair<std::string, std::string>, TKnown> knownMap;
  std::string line;
  while (std::getline(known, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto f = SplitTabs(line);
    ASSERT_GE(f.size(), 4u) << line;
    knownMap[{f[0], f[1]}] = {f[2], f[3], false};
  }

  std::ifstream in(dir + "expected_display.tsv");
  ASSERT_TRUE(in.good());
  TsNumFormatList list(EnglishFormatSettings());
  int total = 0, agree = 0, knownCount = 0, gnumericAgree = 0, gnumericTotal = 0;
  std::vector<std::string> failures;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto f = SplitTabs(line);
    ASSERT_GE(f.size(), 3u) << line;
    const std::string& code = f[1];
    const std::string& lo = f[2];
    const int idx = list.AddFormat(code);
    // Text values are written "text:..."; numbers as Python writes a float.
    const bool isText = f[0].rfind("text:", 0) == 0;
    const std::string ours =
        isText ? ConvertTextToStr(f[0].substr(5), list.Items(idx), EnglishFormatSettings())
               : ConvertFloatToStr(std::strtod(f[0].c_str(), nullptr), list.Items(idx),
                                   EnglishFormatSettings());
    ++total;
    if (f.size() > 3 && !f[3].empty()) {
      // Gnumeric writes U+2212 for the minus sign.
      std::string gn = f[3];
      // The minus sign takes three bytes in UTF-8, and the search repeats until none is left.
      for (size_t p = gn.find("\xE2\x88\x92"); p != std::string::npos; p = gn.find("\xE2\x88\x92"))
        gn.replace(p, 3, "-");
      ++gnumericTotal;
      if (gn == ours) ++gnumericAgree;
    }
    if (ours == lo) {
      ++agree;
      continue;
    }
    auto k = knownMap.find({f[0], code});
    // An entry excuses only the exact text it records. If the output for the same value and code
    // changes to something else, the case fails again.
    if (k != knownMap.end() && k->second.Ours == ours) {
      ++knownCount;
      k->second.Used = true;
      continue;
    }
    failures.push_back(f[0] + "\t" + code + "\t" + ours + "\t" + lo);
  }
  std::cout << "[corpus] " << total << " cases, " << agree << " agree with LibreOffice ("
            << (total ? 100.0 * agree / total : 0) << "%), " << knownCount
            << " known disagreements, " << failures.size() << " unexplained; " << gnumericAgree
            << " of " << gnumericTotal << " agree with Gnumeric\n";
  for (const auto& s : failures) std::cout << "[mismatch] " << s << "\n";
  for (const auto& [key, k] : knownMap)
    if (!k.Used) std::cout << "[stale known] " << key.first << "\t" << key.second << "\n";
  EXPECT_TRUE(failures.empty());
}

}  // namespace
}  // namespace tabulon
