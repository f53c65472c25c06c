// Shared parts of the tabulon command-line tool: parsed options, exit codes,
// loading a workbook and choosing a sheet.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tabulon {
class TsWorkbook;
class TsWorksheet;
}  // namespace tabulon

namespace tabulon_tool {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FILE_ERROR = 1;  // a file cannot be read or written
inline constexpr int EXIT_USAGE = 2;

// A wrong command line; main prints the message and the hint to --help.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TOptions {
  std::vector<std::string> Files;  // the positional arguments
  std::string Sheet;               // --sheet NAME|NUMBER
  bool Tsv = false;                // --tsv
  bool Values = false;             // --values
  bool Calc = false;               // --calc: read the formulas and calculate them
  bool Strict = false;             // --strict: any warning of the reader fails
  std::optional<char> Delimiter;   // --delimiter C
  std::string Format;              // --format NAME: the reader to use
  bool AskPassword = false;        // --password: ask for the password of an encrypted file
  std::string PasswordFile;        // --password-file FILE: its first line is the password
  std::string Cell;                // --cell A1 (inspect)
  std::string Mode;                // --mode NAME (inspect)
  bool Help = false;
};

// Parses the arguments after the command name. Raises EUsage.
TOptions ParseOptions(const std::string& ACommand, int argc, char** argv, int AFirst);

// Reads a file into the workbook with the format --format names, else the
// one its header (then its extension) names. CSV input uses the --delimiter,
// else the one its first line suggests. With AReadFormulas the formulas are
// read too (the cached results stay until a calculation). With AOneSheet
// only the sheet --sheet names (else the first) is read from formats that can
// skip the others: they exist, with their names, but stay empty. Raises the
// library's errors, EUsage for an unknown --format.
void LoadWorkbook(tabulon::TsWorkbook& AWorkbook, const std::string& AFileName,
                  const TOptions& AOptions, bool AReadFormulas = false, bool AOneSheet = false);

// Writes the reader's log to standard error as warnings. Returns
// EXIT_FILE_ERROR when --strict is given and there was any, else EXIT_OK.
int ReportReaderLog(const tabulon::TsWorkbook& AWorkbook, const TOptions& AOptions);

// Writes what the writer logged (the log is cleared when writing starts) to
// standard error as warnings; they never change the exit status.
void ReportWriterLog(const tabulon::TsWorkbook& AWorkbook);

// Raises std::runtime_error when AOutput is the file AInput (any spelling,
// a symbolic or hard link: the same device and inode): writing it would
// destroy the input before it is read.
void RefuseSameFile(const std::string& AInput, const std::string& AOutput);

// The sheet named (exact name first, then 1-based number) or the first one.
// Raises EUsage when there is no such sheet, std::runtime_error when the
// file holds none.
int SelectSheetIndex(const tabulon::TsWorkbook& AWorkbook, const std::string& ASheet);

int RunCat(const TOptions& AOptions);
int RunConvert(const TOptions& AOptions);
int RunInfo(const TOptions& AOptions);
int RunInspect(const TOptions& AOptions);

// Shows "LABEL... n s" on standard error while alive, when standard error is
// a terminal and the work takes longer than a moment.
class TProgress {
 public:
  explicit TProgress(std::string ALabel);
  ~TProgress();
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace tabulon_tool
