// End-to-end tests of the tabulon command-line tool: the built program is run
// on fixture files and its output, messages and exit status are checked.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX expects a program to declare this array itself. RunTool walks it up to its null end to
// build the environment of the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The build may fix the path through the TABULON_TOOL_PATH macro; otherwise the tool is taken from
// the folder that holds the test program.
std::string ToolPath() {
#ifdef TABULON_TOOL_PATH
  return TABULON_TOOL_PATH;
#else
  // /proc/self/exe is a Linux link to the running executable, so the answer does not depend on the
  // current folder: a test at /b/t_test gives /b/tabulon. read_symlink throws where the link
  // cannot be read.
  return (fs::read_symlink("/proc/self/exe").parent_path() / "tabulon").string();
#endif
}

// TABULON_FIXTURES_DIR has no fallback, so the build must define it for this file to compile.
std::string Fixture(const std::string& AName) {
  return std::string(TABULON_FIXTURES_DIR) + "/tools/" + AName;
}

// Binary mode keeps line ends as written, so comparisons are exact to the byte. A file that cannot
// be opened reads as "", the same as an empty one; tests that care about the difference ask
// fs::exists.
std::string ReadFile(const fs::path& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A failed spawn leaves Status at -1 and Signal at 0. No test expects a status of -1, so both a
// crash and a failed spawn fail the status checks.
struct Result {
  int Status = -1;  // exit status; -1 when the program did not exit normally
  int Signal = 0;   // the signal that ended it, if any
  std::string Out, Err;
};

// Runs the tool in the C locale with stdout and stderr captured in files
// (stderr is then no terminal, so no progress may appear).
Result RunTool(const std::vector<std::string>& AArgs, const std::string& AShell = "");

// Runs a shell command line in which "$T" is the tool (for limits and
// redirections the test needs).
Result RunShell(const std::string& ACommand) { return RunTool({}, ACommand); }

std::string HostileFixture(const std::string& AName) {
  return std::string(TABULON_FIXTURES_DIR) + "/hostile/" + AName;
}

// Runs one child to its end and collects its output. A non-empty AShell replaces AArgs altogether.
// The capture files carry the process id, so test programs running side by side do not share them;
// within one program the calls follow one another and may reuse the names.
Result RunTool(const std::vector<std::string>& AArgs, const std::string& AShell) {
  const fs::path dir = fs::temp_directory_path();
  const std::string tag = std::to_string(getpid());
  const fs::path outPath = dir / ("tabulon_tool_out_" + tag);
  const fs::path errPath = dir / ("tabulon_tool_err_" + tag);

  // These actions are carried out in the child before its program starts, so stdout and stderr of
  // the test itself stay as they are.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);

  std::vector<std::string> args{ToolPath()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  // T is set but not exported, which is enough because the same shell expands "$T" in the command.
  // The single quotes let the path hold spaces; it must not hold a single quote.
  if (!AShell.empty()) args = {"/bin/sh", "-c", "T='" + ToolPath() + "'; " + AShell};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change between this loop and
  // posix_spawn. The loop variable has to be a reference: pointers into copies would dangle.
  // posix_spawn finds the end of the list by the null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The two fixed entries replace the locale of whoever runs the tests, which could otherwise
  // change messages or number text. rfind with position 0 is a prefix test: LC_TIME, LANG and
  // LANGUAGE are dropped, PATH is kept.
  std::vector<std::string> env{"LC_ALL=C", "LANG=C"};
  for (char** e = environ; *e != nullptr; ++e) {
    std::string v = *e;
    if (v.rfind("LC_", 0) != 0 && v.rfind("LANG", 0) != 0) env.push_back(v);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  Result r;
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] has to be a usable path. It returns the error
  // number itself; a value other than 0 means there is no child to wait for.
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.Err = "spawn failed";
    return r;
  }
  int status = 0;
  // The wait has to come before the files are read, since their content is complete only once the
  // child has ended. With options 0 a stopped child is not reported, so the status tells of either
  // an exit or a signal.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.Status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.Signal = WTERMSIG(status);
  r.Out = ReadFile(outPath);
  r.Err = ReadFile(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return r;
}

// Gives a test its own folder, made before the test and removed with its content afterwards. Tests
// that list FDir rely on finding nothing but what they and the tool put there; the capture files
// of RunTool lie beside the folder, not in it.
class TabulonTool : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() / ("tabulon_tool_" + std::to_string(getpid()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }
  fs::path FDir;
};

const char* const kDataDisplayed =
    "Name,Value,Date,Flag\n"
    "alpha,1.50,2024-03-01,TRUE\n"
    "\"be,ta\",0.333333333,2024-03-01 13:45,FALSE\n"
    "#DIV/0!,after,12:00:00,13%\n";

TEST_F(TabulonTool, CatPrintsTheDisplayedText) {
  Result r = RunTool({"cat", Fixture("simple.xlsx")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, kDataDisplayed);
  EXPECT_EQ(r.Err, "");  // no progress when stderr is no terminal
}

TEST_F(TabulonTool, CatValues) {
  Result r = RunTool({"cat", Fixture("simple.xlsx"), "--values"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  // Raw values ignore the number format: one third has 16 digits instead of 15, and a date with a
  // time takes the ISO form with T. A date without a time and a time without a date look the same
  // in both outputs.
  EXPECT_EQ(r.Out,
            "Name,Value,Date,Flag\n"
            "alpha,1.5,2024-03-01,TRUE\n"
            "\"be,ta\",0.3333333333333333,2024-03-01T13:45:00,FALSE\n"
            "#DIV/0!,after,12:00:00,0.125\n");
}

TEST_F(TabulonTool, CatTsvAndSheetChoice) {
  Result r = RunTool({"cat", "--tsv", "--sheet", "Second", Fixture("simple.xlsx")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "x\t\t\n\t\t\n\t\t42\n");
  EXPECT_EQ(RunTool({"cat", Fixture("simple.xlsx"), "--sheet=2", "--tsv"}).Out, r.Out);
  Result empty = RunTool({"cat", Fixture("simple.xlsx"), "--sheet", "Empty"});
  EXPECT_EQ(empty.Status, 0);
  EXPECT_EQ(empty.Out, "");
}

TEST_F(TabulonTool, CatOfCsvGuessesTheDelimiter) {
  Result r = RunTool({"cat", Fixture("semicolon.csv")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "a,b,c\n1,x;y,\n");
  Result forced = RunTool({"cat", Fixture("semicolon.csv"), "--delimiter", ","});
  // One field per line, written back quoted where it holds the quote.
  EXPECT_EQ(forced.Out, "a;b;c\n\"1;\"\"x;y\"\";\"\n");
}

TEST_F(TabulonTool, ConvertXlsxToCsv) {
  const fs::path out = FDir / "out.csv";
  Result r = RunTool({"convert", Fixture("simple.xlsx"), out.string()});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(ReadFile(out), kDataDisplayed);
  // The output is replaced; --sheet picks another sheet.
  r = RunTool(
      {"convert", Fixture("simple.xlsx"), out.string(), "--sheet", "Second", "--delimiter", ";"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadFile(out), "x;;\n;;\n;;42\n");
  // No temporary file is left beside the output.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(FDir)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"out.csv"});
}

TEST_F(TabulonTool, ConvertToXlsx) {
  // XLSX to XLSX: the copy prints as the original.
  const fs::path copy = FDir / "copy.xlsx";
  Result r = RunTool({"convert", Fixture("simple.xlsx"), copy.string()});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(RunTool({"cat", copy.string()}).Out, RunTool({"cat", Fixture("simple.xlsx")}).Out);
  r = RunTool({"cat", copy.string(), "--sheet", "Second"});
  EXPECT_EQ(r.Out, "x,,\n,,\n,,42\n");
  // CSV to XLSX.
  const fs::path fromCsv = FDir / "from_csv.xlsx";
  r = RunTool({"convert", Fixture("semicolon.csv"), fromCsv.string()});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(RunTool({"cat", fromCsv.string()}).Out, "a,b,c\n1,x;y,\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(FDir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"copy.xlsx", "from_csv.xlsx"}));
}

TEST_F(TabulonTool, ConvertCsvToTxtRoundTrip) {
  const fs::path out = FDir / "copy.txt";
  Result r = RunTool({"convert", Fixture("semicolon.csv"), out.string(), "--delimiter", ";"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadFile(out), "a;b;c\n1;\"x;y\";\n");
}

TEST_F(TabulonTool, Info) {
  Result r = RunTool({"info", Fixture("simple.xlsx")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_THAT(r.Out, HasSubstr("Format: Excel 2007+ XML\n"));
  // One joined text checks the order of the lines as well as their content. Cell counts are of
  // filled cells, not of the area: A1:C3 spans 9 cells but Second has 2. Columns are separated by
  // tabs.
  EXPECT_THAT(r.Out, HasSubstr("Sheets: 3\n"
                               "1\tData\tA1:D4\t16 cells\t1 formulas\n"
                               "2\tSecond\tA1:C3\t2 cells\t0 formulas\n"
                               "3\tEmpty\tempty\t0 cells\t0 formulas\n"
                               "Formulas: 1, 0 failed to parse\n"));
  EXPECT_THAT(r.Out, HasSubstr("Log: "));
}

TEST_F(TabulonTool, CatCalcReplacesTheStoredResults) {
  // Shared formulas by their si value, a cross-sheet reference; a formula
  // that does not parse, and a shared group whose base does not parse, keep
  // the file's results.
  Result stored = RunTool({"cat", Fixture("formulas_handmade.xlsx"), "--values"});
  EXPECT_EQ(stored.Out, "1,999,,999,7,8\n2,999,999,stale,,9\n3,999,999,,,\n");
  Result r = RunTool({"cat", Fixture("formulas_handmade.xlsx"), "--values", "--calc"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "1,10,,3,7,8\n2,20,21,x5,,9\n3,30,31,,,\n");
  // LibreOffice's own results are what the calculation gives.
  Result lo = RunTool({"cat", Fixture("formulas_libreoffice.xlsx"), "--values"});
  Result calc = RunTool({"cat", Fixture("formulas_libreoffice.xlsx"), "--values", "--calc"});
  EXPECT_EQ(calc.Status, 0) << calc.Err;
  EXPECT_EQ(calc.Out, lo.Out);
  EXPECT_THAT(calc.Out, HasSubstr("\n2.35,#DIV/0!,#DIV/0!,txt/-3,TRUE\n"));
}

// The functions that complete the file format's list, as files name them
// ("_xlfn." prefixes), calculated from a file without results
// (make_file_functions_fixture.py): the last column of each row.
TEST_F(TabulonTool, CatCalcCalculatesTheFileFormatsNewerFunctions) {
  Result r = RunTool({"cat", Fixture("file_functions.xlsx"), "--values", "--calc"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::vector<std::string> last;
  std::istringstream lines(r.Out);
  for (std::string line; std::getline(lines, line);)
    last.push_back(line.substr(line.rfind(',') + 1));
  // A cube, a pivot table or a web service alone keeps the result the file
  // stored; computed further, the missing source is an error.
  const std::vector<std::string> expected = {"66",      "15.01.2024", "TRUE", "b",     "50",  "4",
                                             "99.8783", "113.5977",   "776",  "360",   "12",  "12",
                                             "1234.5",  "a%20b",      "99",   "#REF!", "1.08"};
  ASSERT_GE(last.size(), expected.size()) << r.Out;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(last[i], expected[i]) << "row " << i + 1;
}

TEST_F(TabulonTool, InfoCountsFormulasAndTheOnesThatFailed) {
  Result r = RunTool({"info", Fixture("formulas_handmade.xlsx")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  // The ones that do not parse are kept (with their cached results), the
  // shared copy of one of them included, and counted by reason.
  EXPECT_THAT(r.Out, HasSubstr("1\tData\tA1:F3\t13 cells\t10 formulas\n"));
  EXPECT_THAT(r.Out, HasSubstr("Formulas: 10, 3 failed to parse\n"));
  EXPECT_THAT(r.Out, HasSubstr("  2\tUnexpected end of expression\n"));
  EXPECT_THAT(r.Out, HasSubstr("Formula kept unparsed in cell \"Data!E1\""));
}

TEST_F(TabulonTool, Help) {
  // The first entry spells out its type because a bare inner list gives the compiler nothing to
  // deduce the element type from; the others are converted to it. Requested help goes to stdout
  // with status 0, unlike the hint after a usage error.
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"},
                                        {"cat", "--help"},
                                        {"convert", "--help"},
                                        {"info", "--help"},
                                        {"inspect", "--help"}}) {
    Result r = RunTool(args);
    EXPECT_EQ(r.Status, 0) << args[0];
    EXPECT_THAT(r.Out, StartsWith("Usage: tabulon")) << args[0];
  }
}

// Status 2 stands for a wrong command line, 1 for trouble with files or data. No file "a" is made
// here, and a missing file exits with 1, so those cases also show that arguments are checked
// before the input is opened. Sheet errors need a real fixture, since the sheets are known only
// after reading.
TEST_F(TabulonTool, UsageErrorsExitWith2) {
  struct Case {
    std::vector<std::string> Args;
    const char* Message;
  } cases[] = {
      {{}, "missing command"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"cat"}, "cat needs a file"},
      {{"cat", "a", "b"}, "unexpected argument 'b'"},
      {{"cat", "a", "--bogus"}, "unknown option '--bogus' for cat"},
      {{"info", "a", "--sheet", "1"}, "unknown option '--sheet' for info"},
      {{"cat", "a", "--sheet"}, "option '--sheet' needs a value"},
      {{"cat", "a", "--tsv=yes"}, "option '--tsv' takes no value"},
      {{"cat", "a", "--delimiter", "ab"}, "--delimiter takes one character"},
      {{"convert", "a"}, "convert needs an input and an output file"},
      {{"cat", Fixture("simple.xlsx"), "--sheet", "Nope"},
       "no sheet 'Nope' (the file has 3 sheets)"},
      {{"cat", Fixture("simple.xlsx"), "--sheet", "4"}, "no sheet '4'"},
      {{"convert", Fixture("simple.xlsx"), "out.ods"},
       "cannot tell the output format from 'out.ods'"},
      {{"cat", Fixture("simple.xlsx"), "--format", "ods"}, "unknown format 'ods' (readable: "},
      {{"cat", Fixture("simple.xlsx"), "--format="}, "option '--format' needs a value"},
      {{"inspect", "a", "--tsv"}, "unknown option '--tsv' for inspect"},
      {{"inspect", Fixture("simple.xlsx"), "--mode", "cells"}, "unknown --mode 'cells'"},
      {{"inspect", Fixture("simple.xlsx"), "--cell", "1A"}, "--cell takes a cell name"},
      {{"inspect", Fixture("simple.xlsx"), "--sheet", "9"}, "no sheet '9'"},
  };
  for (const auto& c : cases) {
    Result r = RunTool(c.Args);
    EXPECT_EQ(r.Status, 2) << c.Message;
    EXPECT_THAT(r.Err, HasSubstr(c.Message));
    EXPECT_THAT(r.Err, HasSubstr("Try 'tabulon --help'."));
    EXPECT_EQ(r.Out, "");
  }
}

TEST_F(TabulonTool, FileErrorsExitWith1AndNeverCrash) {
  const fs::path missing = FDir / "missing.xlsx";
  Result r = RunTool({"cat", missing.string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "tabulon: File \"" + missing.string() + "\" not found.\n");

  for (const char* name : {"corrupt.xlsx", "truncated.xlsx"}) {
    for (const char* cmd : {"cat", "info"}) {
      Result bad = RunTool({cmd, Fixture(name)});
      // A crash would leave Status at -1; checking Signal as well tells which signal ended the
      // tool.
      EXPECT_EQ(bad.Signal, 0) << name;
      EXPECT_EQ(bad.Status, 1) << name << " " << cmd << ": " << bad.Out;
      EXPECT_THAT(bad.Err, StartsWith("tabulon: ")) << name;
      EXPECT_EQ(bad.Out, "") << name;
    }
  }

  // A file whose extension names a format it does not have.
  const fs::path broken = FDir / "broken.xlsx";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tool reads it.
  std::ofstream(broken) << "a,b\n1,2\n";
  for (const char* cmd : {"cat", "info"}) {
    Result bad = RunTool({cmd, broken.string()});
    EXPECT_EQ(bad.Status, 1) << cmd;
    EXPECT_EQ(bad.Err,
              "tabulon: \"" + broken.string() + "\" is not a valid Excel 2007+ XML file\n");
    EXPECT_EQ(bad.Out, "");
  }
  // --format forces a reader.
  Result forced = RunTool({"cat", broken.string(), "--format", "csv"});
  EXPECT_EQ(forced.Status, 0) << forced.Err;
  EXPECT_EQ(forced.Out, "a,b\n1,2\n");
  // A format can be named in several ways: csv, an extension with its dot such as .txt, the name
  // OOXML, or xlsx. The given format wins over the extension of the file.
  EXPECT_EQ(RunTool({"cat", broken.string(), "--format=.txt"}).Out, forced.Out);
  Result zip = RunTool({"cat", Fixture("simple.xlsx"), "--format", "OOXML"});
  EXPECT_EQ(zip.Out, kDataDisplayed);
  Result notZip = RunTool({"info", broken.string(), "--format", "xlsx"});
  EXPECT_EQ(notZip.Status, 1);
  EXPECT_THAT(notZip.Err, StartsWith("tabulon: "));

  // A folder that does not exist cannot take the output.
  const fs::path out = FDir / "no" / "such" / "dir" / "out.csv";
  // convert does not create missing parent folders; it reports the failure and leaves nothing at
  // the path.
  Result w = RunTool({"convert", Fixture("simple.xlsx"), out.string()});
  EXPECT_EQ(w.Status, 1);
  EXPECT_THAT(w.Err, StartsWith("tabulon: "));
  EXPECT_FALSE(fs::exists(out));
}

// A sheet holding A1 and XFD1048576: rows end at their last value, so the
// CSV is a few megabytes, not gigabytes; the last value keeps its column.
TEST_F(TabulonTool, CatOutputIsBoundedByTheCells) {
  Result r = RunTool({"cat", HostileFixture("a1_xfd.xlsx")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  const std::string last = std::string(16383, ',') + "2\n";
  // "first" and its line end are 6 bytes, rows 2 to 1048575 are 1048574 bare line ends, and the
  // last row has 16383 commas, the digit and a line end, 16385 bytes. The -1 and +1 cancel out,
  // and the sum is 1064965.
  EXPECT_EQ(r.Out.size(), 6 + (1048574 - 1) + last.size() + 1);
  EXPECT_THAT(r.Out, StartsWith("first\n\n\n"));
  EXPECT_EQ(r.Out.substr(r.Out.size() - last.size()), last);
}

// A number a double cannot hold becomes #NUM!, with a warning; --strict
// turns the warning into a failure.
TEST_F(TabulonTool, UnreadableNumbersAreErrorValuesWithWarnings) {
  Result r = RunTool({"cat", HostileFixture("bad_numbers.xlsx")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  // 1e400 lies beyond the largest double, about 1.8e308. Three of the four cells become error
  // values, which matches the 3 warnings that --strict counts below. Warnings go to stderr, so
  // stdout holds nothing but the cells.
  EXPECT_EQ(r.Out, "#NUM!\n#NUM!\n#NUM!\n1.5\n");
  EXPECT_THAT(r.Err, HasSubstr("tabulon: warning: Error reading cell A1: Failure to convert "
                               "\"1e400\" to number."));
  EXPECT_THAT(r.Err, HasSubstr("\"nan\""));
  Result strict = RunTool({"cat", HostileFixture("bad_numbers.xlsx"), "--strict"});
  EXPECT_EQ(strict.Status, 1);
  // Under --strict nothing is printed, so the warnings have to be known before the first byte of
  // output. For convert the same rule means that no output file appears.
  EXPECT_EQ(strict.Out, "");
  EXPECT_THAT(strict.Err, HasSubstr("3 warnings (--strict)"));
  const fs::path out = FDir / "out.csv";
  Result c = RunTool({"convert", HostileFixture("bad_numbers.xlsx"), out.string(), "--strict"});
  EXPECT_EQ(c.Status, 1);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(RunTool({"info", HostileFixture("bad_numbers.xlsx"), "--strict"}).Status, 1);
}

TEST_F(TabulonTool, DamagedPackagesFailWithClearMessages) {
  Result none = RunTool({"cat", HostileFixture("no_sheet.xlsx")});
  EXPECT_EQ(none.Status, 1);
  EXPECT_THAT(none.Err, HasSubstr("the file holds no sheet"));
  Result type = RunTool({"cat", HostileFixture("unknown_cell_type.xlsx")});
  EXPECT_EQ(type.Status, 1);
  EXPECT_THAT(type.Err, HasSubstr("unknown cell type \"q\" in cell B2"));
  const fs::path dir = FDir / "out.csv";
  // The folder is named like a CSV file so that the output format is recognised and the failure
  // comes from the target being a directory.
  fs::create_directories(dir);
  Result toDir = RunTool({"convert", Fixture("simple.xlsx"), dir.string()});
  EXPECT_EQ(toDir.Status, 1);
  EXPECT_THAT(toDir.Err, HasSubstr("it is a directory"));
}

// A sheet whose part is missing or lies outside the package is a warning,
// not a quietly empty sheet.
TEST_F(TabulonTool, UnreachableSheetPartsAreWarned) {
  Result r = RunTool({"cat", HostileFixture("missing_sheet_part.xlsx"), "--sheet", "Missing"});
  EXPECT_THAT(r.Err, HasSubstr("warning: "));
  EXPECT_THAT(r.Err, HasSubstr("xl/worksheets/sheet2.xml"));
  // This run does not ask for the damaged sheet by name, yet the warning still counts and makes
  // --strict fail.
  EXPECT_EQ(RunTool({"cat", HostileFixture("missing_sheet_part.xlsx"), "--strict"}).Status, 1);
}

// cat and convert to CSV read only the sheet they print: a malformed part or
// a warning of another sheet does not touch them. info, cat --calc and
// convert to XLSX read every sheet.
TEST_F(TabulonTool, OnlyThePrintedSheetIsRead) {
  const std::string file = HostileFixture("damaged_other_sheets.xlsx");
  const fs::path csv = FDir / "out.csv";
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Out;
    std::string Err;  // a part of standard error; "" for none at all
  } cases[] = {
      {{"cat", file, "--strict"}, 0, "1,good\n", ""},
      {{"cat", file, "--sheet", "Good", "--values"}, 0, "1,good\n", ""},
      {{"cat", file, "--sheet", "odd"}, 0, "#NUM!\n3\n", "warning: Error reading cell A1"},
      {{"cat", file, "--sheet", "3", "--strict"}, 1, "", "1 warning (--strict)"},
      {{"cat", file, "--sheet", "Damaged"}, 1, "", "Malformed XML in part"},
      {{"cat", file, "--sheet", "4"}, 2, "", "no sheet '4' (the file has 3 sheets)"},
      {{"cat", file, "--calc"}, 1, "", "Malformed XML in part"},
      {{"info", file}, 1, "", "Malformed XML in part"},
      {{"convert", file, csv.string(), "--strict"}, 0, "", ""},
      {{"convert", file, (FDir / "out.xlsx").string()}, 1, "", "Malformed XML in part"},
  };
  for (const Case& c : cases) {
    Result r = RunTool(c.Args);
    const std::string label = c.Args[0] + " " + c.Args.back();
    EXPECT_EQ(r.Status, c.Status) << label << ": " << r.Err;
    EXPECT_EQ(r.Out, c.Out) << label;
    if (c.Err.empty())
      EXPECT_EQ(r.Err, "") << label;
    else
      EXPECT_THAT(r.Err, HasSubstr(c.Err)) << label;
  }
  EXPECT_EQ(ReadFile(csv), "1,good\n");
}

// Sheet entries sharing one part: the first reads it, the others are empty
// sheets, each named in a warning.
TEST_F(TabulonTool, SheetsSharingAPartAreReadOnce) {
  const std::string file = HostileFixture("shared_sheet_part.xlsx");
  Result info = RunTool({"info", file});
  EXPECT_EQ(info.Status, 0) << info.Err;
  EXPECT_THAT(info.Out, HasSubstr("\n3\tThird\tempty\t0 cells\t"));
  EXPECT_THAT(info.Out, HasSubstr("Log: 2 messages\n  Sheet \"Third\": its part "
                                  "\"xl/worksheets/sheet1.xml\" is the part of sheet \"First\""));
  Result third = RunTool({"cat", file, "--sheet", "Third"});
  EXPECT_EQ(third.Status, 0) << third.Err;
  EXPECT_EQ(third.Out, "");
  EXPECT_THAT(third.Err, HasSubstr("warning: Sheet \"Fourth\""));
  Result first = RunTool({"cat", file, "--strict"});
  EXPECT_EQ(first.Status, 1);
  EXPECT_EQ(first.Out, "");
}

// Past a file-size limit convert fails, says why, leaves the existing output
// as it was and no temporary file behind.
TEST_F(TabulonTool, ConvertFailedWriteKeepsTheTarget) {
  for (const char* name : {"out.csv", "out.xlsx"}) {
    const fs::path out = FDir / name;
    std::ofstream(out) << "old";
    // One block: the CSV of a1_xfd.xlsx is 1 MB, its XLSX a few KB.
    Result r = RunShell("ulimit -f 1; exec \"$T\" convert '" + HostileFixture("a1_xfd.xlsx") +
                        "' '" + out.string() + "'");
    EXPECT_EQ(r.Signal, 0) << name;
    EXPECT_EQ(r.Status, 1) << name << ": " << r.Err;
    // The message must name the target the user gave, not the temporary file.
    EXPECT_THAT(r.Err, HasSubstr(out.string())) << name;
    EXPECT_EQ(ReadFile(out), "old") << name;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FDir)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{name});
    // Clears the folder for the next name, whose listing must hold exactly one entry.
    fs::remove(out);
  }
}

TEST_F(TabulonTool, FailedWritesToStandardOutputExitWith1) {
  for (const char* cmd : {"cat", "info"}) {
    // Writes to /dev/full, a Linux device, fail as on a full disk. The shell redirects stdout
    // after RunTool has set it to a file, so stderr is still captured. Output this short may sit
    // in a buffer until the end, so the final flush has to be checked too.
    Result r = RunShell(std::string("exec \"$T\" ") + cmd + " '" + Fixture("simple.xlsx") +
                        "' >/dev/full");
    EXPECT_EQ(r.Status, 1) << cmd;
    EXPECT_THAT(r.Err, HasSubstr("Cannot write to standard output")) << cmd;
  }
}

// Standard input and pipes are read once; a directory or a device is named
// for what it is.
TEST_F(TabulonTool, PipesAndSpecialFiles) {
  Result in = RunShell("exec \"$T\" cat - < '" + Fixture("simple.xlsx") + "'");
  EXPECT_EQ(in.Status, 0) << in.Err;
  EXPECT_EQ(in.Out, kDataDisplayed);
  Result piped = RunShell("cat '" + Fixture("semicolon.csv") + "' | \"$T\" cat -");
  EXPECT_EQ(piped.Status, 0) << piped.Err;
  EXPECT_EQ(piped.Out, "a,b,c\n1,x;y,\n");
  const fs::path fifo = FDir / "fifo";
  Result f = RunShell("mkfifo '" + fifo.string() + "' && (cat '" + Fixture("simple.xlsx") +
                      "' > '" + fifo.string() + "' &) && exec \"$T\" cat '" + fifo.string() + "'");
  EXPECT_EQ(f.Status, 0) << f.Err;
  EXPECT_EQ(f.Out, kDataDisplayed);
  Result dir = RunTool({"cat", FDir.string()});
  EXPECT_EQ(dir.Status, 1);
  EXPECT_THAT(dir.Err, HasSubstr("is a directory"));
  Result dev = RunTool({"info", "/dev/null"});
  EXPECT_EQ(dev.Status, 1);
  EXPECT_THAT(dev.Err, HasSubstr("is a device"));
}

// Character references to no XML character, and internal document type
// subsets, are malformed XML in every part, streamed or not.
TEST_F(TabulonTool, MalformedXmlNamesThePart) {
  struct Case {
    const char* File;
    const char* Message;
  } cases[] = {
      {"charref_nul.xlsx",
       "Malformed XML in part \"xl/worksheets/sheet1.xml\": invalid character reference \"&#0;\""},
      {"charref_surrogate.xlsx",
       "Malformed XML in part \"xl/workbook.xml\": invalid character reference \"&#xD800;\""},
      {"doctype_subset.xlsx",
       "Malformed XML in part \"xl/workbook.xml\": document type with internal subset"},
  };
  for (const auto& c : cases) {
    Result r = RunTool({"cat", HostileFixture(c.File)});
    EXPECT_EQ(r.Status, 1) << c.File;
    EXPECT_THAT(r.Err, HasSubstr(c.Message)) << c.File;
    EXPECT_EQ(r.Out, "") << c.File;
  }
}

// Control characters that XML cannot hold are read as the U+2395 they
// will be written as (and logged); DEL, which it can, is escaped for the
// terminal.
TEST_F(TabulonTool, InfoEscapesControlCharactersInSheetNames) {
  Result r = RunTool({"info", HostileFixture("control_sheet_name.xlsx")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_THAT(r.Out, HasSubstr("\n1\tCtl\xE2\x8E\x95\xE2\x8E\x95X\\x7F\tA1\t"));
  EXPECT_THAT(r.Out, HasSubstr("Control characters in sheet name"));
}

}  // namespace

// The inspector's lines for each mode on the inspector's own fixture.
TEST_F(TabulonTool, InspectPrintsTheInspectorLines) {
  // The fixture class and RunTool are in the unnamed namespace closed above; their names stay
  // visible in the rest of this file.
  const std::string file = std::string(TABULON_FIXTURES_DIR) + "/visual/inspector.xlsx";
  // Args follow the file name, and each entry of Lines must occur somewhere in the output. Row,
  // Col and Index count from 0 while names and --sheet count from 1: Z99 gives Row 98 and Col 25,
  // sheet 2 gives Index 1. Without --cell the active cell B2 is used, hence Row 1 and Col 1. A
  // cell without a record, such as Z99, is no error.
  struct Case {
    std::vector<std::string> Args;
    std::vector<const char*> Lines;
  } cases[] = {
      {{},
       {"FileFormat\t4 [OOXML]\n", "ActiveWorksheet\tData\n", "(-) Fonts\t\n",
        "  Font2\tCalibri; size 11.0; black; bold\n", "Protection\t(default)\n"}},
      {{"--mode", "sheet"},
       {"Name\tData\n", "Active cell\tB2\n", "Zoom factor\t150%\n", "Comments\t1 items\n",
        "  Orientation\tspoPortrait\n"}},
      {{"--mode", "sheet", "--sheet", "2"}, {"Name\tNotes\n", "Index\t1\n", "Comments\t0 items\n"}},
      {{"--mode", "value"},
       {"Row\t1\nCol\t1\nFlags\t[cfHasComment]\nContentType\tcctNumber\nNumberValue\t1.5\n",
        "Comment\ta note\n"}},
      {{"--mode", "value", "--cell", "A2"},
       {"UTF8StringValue\tlink\n", "Hyperlink\thttps://example.com/ (tooltip: Example)\n"}},
      {{"--mode", "value", "--cell", "Z99"}, {"Row\t98\nCol\t25\nContentType\t(none)\n"}},
      {{"--mode", "properties", "--cell", "B2"},
       {"HorAlignment\thaCenter\n", "NumberFormatStr\t0.00\n", "Merged range\t(none)\n"}},
      {{"--mode", "properties", "--cell", "C1"}, {"Merged range\tC1:D1\n"}},
      {{"--mode", "row"}, {"Row\t1\n", "(30.0 pt)\nRowHeightType\tCustom\n"}},
      {{"--mode", "column", "--cell", "E5"}, {"Col\t4\nNo column record\t\nDefaultColWidth\t"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"inspect", file};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    Result r = RunTool(args);
    EXPECT_EQ(r.Status, 0) << r.Err;
    for (const char* line : c.Lines) EXPECT_THAT(r.Out, HasSubstr(line)) << args.size();
  }
}

namespace {

// Fields of one CSV line as the tool writes them (quotes doubled inside
// quoted fields; no line breaks in these fixtures).
std::vector<std::string> CsvFields(const std::string& ALine) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (size_t i = 0; i < ALine.size(); ++i) {
    const char c = ALine[i];
    if (quoted) {
      if (c == '"' && i + 1 < ALine.size() && ALine[i + 1] == '"') {
        out.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        out.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

}  // namespace

// The rows of fields that cat prints for one sheet of the display fixture.
std::vector<std::vector<std::string>> CatDisplayFixture(const std::vector<std::string>& AArgs) {
  std::vector<std::string> args{"cat"};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  args.push_back(std::string(TABULON_FIXTURES_DIR) + "/display/display_families.xlsx");
  const Result r = RunTool(args);
  EXPECT_EQ(r.Status, 0) << r.Err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(r.Out);
  std::string line;
  while (std::getline(in, line)) rows.push_back(CsvFields(line));
  return rows;
}

// Display text as users meet it: values under number formats in a file,
// printed by cat, against the text a mainstream application shows (the
// fixture's third column, from tests/fixtures/display/make_display_families.py).
TEST(TabulonToolDisplay, CatShowsWhatSpreadsheetApplicationsShow) {
  const auto rows = CatDisplayFixture({});
  EXPECT_GE(rows.size(), 25u);
  for (const auto& f : rows) {
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], f[2]) << "format " << f[1];
  }
}

// TEXT() shows values as cells do, calculated by cat --calc.
TEST(TabulonToolDisplay, TextFunctionGoesThroughTheSameEngine) {
  const auto rows = CatDisplayFixture({"--calc", "--sheet", "text"});
  EXPECT_GE(rows.size(), 7u);
  for (const auto& f : rows) {
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], f[1]);
  }
}

namespace {

TEST_F(TabulonTool, CatValuesPrintsPlainDecimalsWhileShort) {
  const fs::path in = FDir / "numbers.csv";
  std::ofstream(in) << "100000,0.000123,1e20,1e21,-2.5e-7,1.5e-30,0.1\n";
  Result r = RunTool({"cat", "--values", in.string()});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "100000,0.000123,100000000000000000000,1e+21,-0.00000025,1.5e-30,0.1\n");
}

TEST_F(TabulonTool, ConvertRefusesToReplaceItsInput) {
  const fs::path in = FDir / "in.xlsx";
  fs::copy_file(Fixture("simple.xlsx"), in);
  const std::string before = ReadFile(in);
  fs::create_symlink(in, FDir / "link.xlsx");
  fs::create_hard_link(in, FDir / "hard.xlsx");
  for (const fs::path& out : {in, FDir / "." / "in.xlsx", FDir / "link.xlsx", FDir / "hard.xlsx"}) {
    Result r = RunTool({"convert", in.string(), out.string()});
    EXPECT_EQ(r.Status, 1) << out;
    EXPECT_NE(r.Err.find("is the input file"), std::string::npos) << r.Err;
  }
  EXPECT_EQ(ReadFile(in), before);
}

TEST_F(TabulonTool, AnEncryptedWorkbookSaysSoAndOpensWithItsPassword) {
  const std::string file = std::string(TABULON_FIXTURES_DIR) + "/encrypted/standard.xlsx";
  Result r = RunTool({"cat", file});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("the file is encrypted with a password"), std::string::npos) << r.Err;
  const fs::path pw = FDir / "pw";
  std::ofstream(pw) << "p\xC3\xA4ssw\xC3\xB6rd\n";
  r = RunTool({"cat", file, "--password-file", pw.string()});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.substr(0, 12), "hidden text,");
  // Without a terminal, --password reads the first line of standard input.
  // (setsid: no controlling terminal to ask on, also when the tests run in one.)
  r = RunShell("printf 'p\\303\\244ssw\\303\\266rd\\n' | setsid -w \"$T\" cat --password " + file);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(RunTool({"cat", file, "--password=secret"}).Status, 2);
}

}  // namespace

namespace {

TEST_F(TabulonTool, ABinaryContainerIsNotReadAsText) {
  const fs::path in = FDir / "legacy.dat";
  std::ofstream(in, std::ios::binary)
      << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(1024, '\0');
  Result r = RunTool({"cat", in.string()});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("binary compound file"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
}

}  // namespace
