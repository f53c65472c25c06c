// Loading the input workbook and choosing the sheet for the tool's commands.
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/streams.h"
#include "model/format_registry.h"
#include "model/spread_reader_writer.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "tabulon_tool.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_encryption.h"

using namespace tabulon;

namespace tabulon_tool {

namespace {

// The readable format --format names: its technical name ("OOXML", "CSV")
// or one of its extensions ("xlsx", ".csv"), case ignored.
TsSpreadFormatID ReadFormatByName(const std::string& AName) {
  // Collects the technical names passed on the way, so that the error can list what would have
  // been accepted.
  std::string names;
  for (TsSpreadFormatID id : GetSpreadFormats(faRead)) {
    const TsSpreadFormatData* data = SpreadFormatRegistry().FindFormatID(id);
    if (data == nullptr) continue;
    if (SameText(AName, data->TechnicalName)) return id;
    // Both spellings are tried against each extension: "xlsx" matches ".xlsx" through the added
    // dot, and ".xlsx" matches directly. The first format that fits wins.
    for (const std::string& ext : data->FileExtensions)
      if (SameText(AName, ext) || SameText("." + AName, ext)) return id;
    names += (names.empty() ? "" : ", ") + LowerCase(data->TechnicalName);
  }
  throw EUsage("unknown format '" + AName + "' (readable: " + names + ")");
}

}  // namespace

// The password of an encrypted input: the first line of --password-file,
// else asked on the terminal without echo (or read from standard input when
// there is no terminal and the input is a file).
static std::string ObtainPassword(const std::string& AFileName, const TOptions& AOptions) {
  auto firstLine = [](std::FILE* AIn) {
    std::string line;
    // c is an int so that EOF stays distinct from the byte 0xFF. The line break is consumed but
    // not stored, and a last line without one is still returned.
    for (int c; (c = std::fgetc(AIn)) != EOF && c != '\n';) line += static_cast<char>(c);
    // A file with CRLF line ends would otherwise leave a '\r' at the end of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  };
  if (!AOptions.PasswordFile.empty()) {
    std::FILE* in = std::fopen(AOptions.PasswordFile.c_str(), "rb");
    if (in == nullptr)
      throw std::runtime_error("Cannot open \"" + AOptions.PasswordFile +
                               "\": " + std::strerror(errno));
    std::string line = firstLine(in);
    std::fclose(in);
    return line;
  }
  // Opening the terminal itself lets the prompt work while standard input or output is redirected,
  // for example when the workbook is piped in.
  if (std::FILE* tty = std::fopen("/dev/tty", "r+")) {
    std::fprintf(tty, "Password for %s: ", AFileName.c_str());
    std::fflush(tty);
    termios saved{};
    const bool isTerm = tcgetattr(fileno(tty), &saved) == 0;
    if (isTerm) {
      termios quiet = saved;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      // TCSAFLUSH also discards input typed before the prompt, so stray keys do not become part of
      // the password.
      tcsetattr(fileno(tty), TCSAFLUSH, &quiet);
    }
    std::string line = firstLine(tty);
    if (isTerm) tcsetattr(fileno(tty), TCSAFLUSH, &saved);
    // With echo off the user's Enter is not shown, so the cursor would stay on the prompt's line.
    std::fputc('\n', tty);
    std::fclose(tty);
    return line;
  }
  // Without a terminal the password would have to come from standard input, but here that stream
  // carries the workbook.
  if (AFileName == "-")
    throw std::runtime_error("the input is standard input: give the password with --password-file");
  return firstLine(stdin);
}

namespace {

void LoadWorkbookWith(TsWorkbook& AWorkbook, const std::string& AFileName, const TOptions& AOptions,
                      bool AReadFormulas, bool AOneSheet, const std::string& APassword,
                      TMemoryStream& AData);

}  // namespace

// Makes at most two attempts: the first with the password file's line or an empty password, the
// second with a password obtained after the reader asked for one. Password errors leave as
// std::runtime_error with the file name in front; other errors pass through unchanged.
void LoadWorkbook(TsWorkbook& AWorkbook, const std::string& AFileName, const TOptions& AOptions,
                  bool AReadFormulas, bool AOneSheet) {
  TMemoryStream data;  // a pipe's contents, kept for a second try
  const bool mayAsk = AOptions.AskPassword || !AOptions.PasswordFile.empty();
  // A password file gives the password at once; asking waits until the file
  // turns out to be encrypted.
  std::string password = AOptions.PasswordFile.empty() ? "" : ObtainPassword(AFileName, AOptions);
  try {
    LoadWorkbookWith(AWorkbook, AFileName, AOptions, AReadFormulas, AOneSheet, password, data);
  } catch (const ETabulonPassword& e) {
    // A second attempt makes sense only if no password has been tried yet and the options allow
    // obtaining one. With --password alone, the first attempt runs with an empty password, and an
    // encrypted file then leads to the prompt below.
    if (e.IsWrongPassword() || !mayAsk || !password.empty())
      throw std::runtime_error(AFileName + ": " + e.what() +
                               (mayAsk ? "" : " (--password asks for it)"));
    password = ObtainPassword(AFileName, AOptions);
    try {
      // Passing the same data object matters for a pipe: its bytes were used up by the first
      // attempt and now come from memory.
      LoadWorkbookWith(AWorkbook, AFileName, AOptions, AReadFormulas, AOneSheet, password, data);
    } catch (const ETabulonPassword& again) {
      throw std::runtime_error(AFileName + ": " + again.what());
    }
  }
}

namespace {

void LoadWorkbookWith(TsWorkbook& AWorkbook, const std::string& AFileName, const TOptions& AOptions,
                      bool AReadFormulas, bool AOneSheet, const std::string& APassword,
                      TMemoryStream& AData) {
  if (AReadFormulas) AWorkbook.Options += boReadFormulas;
  // sfidUnknown stands for "detect the format". An unknown --format raises here, before the input
  // is opened.
  const TsSpreadFormatID forced =
      AOptions.Format.empty() ? sfidUnknown : ReadFormatByName(AOptions.Format);
  TsFileOptions options;
  options.Password = APassword;
  // No delimiter given: the CSV reader guesses it from the first line.
  options.CSV.Delimiter = AOptions.Delimiter.value_or('\0');
  // No --sheet means index 0, the same sheet SelectSheetIndex returns for an empty name, so the
  // sheet read is the one shown later.
  if (AOneSheet) {
    if (AOptions.Sheet.empty())
      options.XLSX.OnlySheetIndex = 0;
    else
      options.XLSX.OnlySheet = AOptions.Sheet;
  }
  // Lives until this function is left, also by an exception. Its line is therefore erased before
  // LoadWorkbook's handler prompts for a password, and the two do not mix on the terminal.
  TProgress progress("Reading " + AFileName);
  // A pipe ("-" for standard input, a FIFO, /dev/fd/N) can be read only
  // once: it is read into memory, and the format told from that copy.
  struct stat st {};
  const bool isStdin = AFileName == "-";
  // st holds the file's details only when known is true, so later tests of st_mode must check
  // known first.
  const bool known = !isStdin && stat(AFileName.c_str(), &st) == 0;
  if (known) {
    if (S_ISDIR(st.st_mode))
      throw std::runtime_error("\"" + AFileName + "\" is a directory, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
      throw std::runtime_error("\"" + AFileName + "\" is a device, not a file");
  }
  // A path that stat cannot examine also goes this way, leaving ReadWorkbookFile to deal with it.
  // What remains below is standard input and existing paths that are not regular files, such as a
  // FIFO.
  if (!isStdin && (!known || S_ISREG(st.st_mode))) {
    ReadWorkbookFile(AWorkbook, AFileName, options, forced);
    return;
  }
  TMemoryStream& data = AData;
  // On the second attempt the bytes are already here, and reading the drained pipe again would
  // yield nothing.
  if (data.Data().empty()) {
    std::FILE* in = isStdin ? stdin : std::fopen(AFileName.c_str(), "rb");
    if (in == nullptr)
      throw std::runtime_error("Cannot open \"" + AFileName + "\": " + std::strerror(errno));
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) data.Data().append(buf, n);
    // fread returns 0 both at the end and on an error, and ferror tells them apart. It has to be
    // asked before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(in) != 0;
    if (!isStdin) std::fclose(in);
    if (failed) throw std::runtime_error("Cannot read \"" + AFileName + "\"");
  }
  TsSpreadFormatID id = forced;
  // A format given with --format skips detection. Otherwise the contents alone decide and the file
  // name is not consulted; of several candidates the first is taken.
  if (id == sfidUnknown) {
    TsSpreadFormatIDArray ids;
    TsWorkbook::GetFormatFromFileHeader(&data, ids);
    // No header to go by: text, read as CSV.
    id = ids.empty() ? sfidCSV : ids.front();
  }
  AWorkbook.ReadFromStream(&data, options, id);
}

}  // namespace

int ReportReaderLog(const TsWorkbook& AWorkbook, const TOptions& AOptions) {
  for (const std::string& line : AWorkbook.Log)
    std::fprintf(stderr, "tabulon: warning: %s\n", line.c_str());
  // The warnings above are printed with or without --strict, which adds a closing count and turns
  // the result into a failure.
  if (AOptions.Strict && !AWorkbook.Log.empty()) {
    std::fprintf(stderr, "tabulon: %zu %s (--strict)\n", AWorkbook.Log.size(),
                 AWorkbook.Log.size() == 1 ? "warning" : "warnings");
    return EXIT_FILE_ERROR;
  }
  return EXIT_OK;
}

void ReportWriterLog(const TsWorkbook& AWorkbook) {
  for (const std::string& line : AWorkbook.Log)
    std::fprintf(stderr, "tabulon: warning: %s\n", line.c_str());
}

void RefuseSameFile(const std::string& AInput, const std::string& AOutput) {
  struct stat in {
  }, out{};
  // Standard input has no path to compare. An output that does not exist yet is the normal case
  // and cannot be the input, while a missing input is left for loading to report. stat follows
  // symbolic links, so a link compares as its target.
  if (AInput == "-" || stat(AInput.c_str(), &in) != 0 || stat(AOutput.c_str(), &out) != 0) return;
  if (in.st_dev == out.st_dev && in.st_ino == out.st_ino)
    throw std::runtime_error("\"" + AOutput + "\" is the input file \"" + AInput +
                             "\": writing it would destroy what is read");
}

int SelectSheetIndex(const TsWorkbook& AWorkbook, const std::string& ASheet) {
  const int count = AWorkbook.GetWorksheetCount();
  // Checked first, so that index 0, returned for an empty name, refers to an existing sheet.
  if (count == 0) throw std::runtime_error("the file holds no sheet");
  if (ASheet.empty()) return 0;
  const int index = AWorkbook.FindWorksheetIndex(ASheet);
  // A negative index means that no sheet matched, which ends in the usage error below.
  if (index >= 0) return index;
  throw EUsage("no sheet '" + ASheet + "' (the file has " + std::to_string(count) +
               (count == 1 ? " sheet)" : " sheets)"));
}

}  // namespace tabulon_tool
