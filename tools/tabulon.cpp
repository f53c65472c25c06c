// tabulon: reads any registered spreadsheet format from the command line.
//   tabulon cat FILE      prints a sheet as CSV
//   tabulon convert IN OUT converts by the output's extension
//   tabulon info FILE     lists the sheets and the reader's log
//   tabulon inspect FILE  prints the inspector's lines of the workbook, a sheet or a cell
// Exit status: 0 success, 1 a file could not be read or written, 2 usage.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "csv/csv_format.h"
#include "init/library_init.h"
#include "model/format_registry.h"
#include "tabulon_tool.h"
#include "xlsx/xlsx_format.h"

using namespace tabulon_tool;

namespace {

// Printed by main for --help, -h and help, before options are parsed or formats registered. A new
// command needs a line here, its own help text in main's lookup and a branch in main's dispatch.
const char* const kMainHelp =
    "Usage: tabulon COMMAND [OPTIONS]\n"
    "\n"
    "Reads spreadsheet files (XLSX, CSV) from the command line.\n"
    "\n"
    "Commands:\n"
    "  cat FILE        print a sheet as CSV on standard output\n"
    "  convert IN OUT  convert IN into the format of OUT's extension\n"
    "  info FILE       list the sheets with their used ranges, and the reader's log\n"
    "  inspect FILE    print the properties of the workbook, a sheet, a cell, its row\n"
    "                  or its column as name<TAB>value lines\n"
    "\n"
    "Run 'tabulon COMMAND --help' for the options of a command. An input FILE\n"
    "of '-' is standard input; pipes and FIFOs are read once, into memory.\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written (also a\n"
    "file that is not what its extension says, or a reader warning with --strict),\n"
    "2 for a usage error. The reader's warnings (values it could not read, parts\n"
    "it could not reach) go to standard error.\n";

// The defaults named here are set in RunCat and must be kept in step with it: the separator falls
// back to a comma, --tsv wins over --delimiter, and --calc makes the load cover every sheet. Both
// limits for short rows have to be passed: 2,000,000 fields holding 1,000,000 values are only 2
// per cell, so such a sheet is still described as printed in full.
const char* const kCatHelp =
    "Usage: tabulon cat FILE [--sheet NAME|NUMBER] [--tsv] [--values] [--calc]\n"
    "                        [--delimiter C] [--format NAME] [--strict] [--password]\n"
    "\n"
    "Prints a sheet's cells as CSV on standard output, one field for every cell\n"
    "position from A1 to the last occupied row and column. When that would be more\n"
    "than a million fields and more than 64 per cell (a sheet with a few cells far\n"
    "apart), rows end at their last value instead and a warning says so. Only that\n"
    "sheet is read (with --calc every sheet, for the formulas that refer to others).\n"
    "\n"
    "  --sheet NAME|NUMBER  the sheet by name, or by number counting from 1\n"
    "                       (default: the first sheet)\n"
    "  --tsv                separate fields by tabs instead of commas\n"
    "  --values             print the values instead of the displayed text: numbers\n"
    "                       in the shortest form that reads back to the same double,\n"
    "                       in plain decimals up to 21 digits (100000, 0.000123),\n"
    "                       with an exponent beyond (1e+22),\n"
    "                       dates and times in ISO 8601, booleans as TRUE/FALSE,\n"
    "                       errors as their text\n"
    "  --calc               read the formulas and calculate the workbook first, so\n"
    "                       formula cells show their calculated results (default:\n"
    "                       the results the file stores)\n"
    "  --delimiter C        field separator of the output and of CSV input\n"
    "                       (default: \",\"; CSV input: guessed from its first line)\n"
    "  --format NAME        read FILE with this format's reader: a format name\n"
    "                       (ooxml, csv) or an extension (xlsx, csv, txt)\n"
    "                       (default: from the file's header, then its extension)\n"
    "  --strict             exit with status 1 when the reader logged a warning\n"
    "  --password           ask for the password of an encrypted workbook (on the\n"
    "                       terminal without echo, else the first line of standard\n"
    "                       input); it is never taken from the command line\n"
    "  --password-file FILE the password is the first line of FILE\n";

// RunConvert carries the rules stated here. It settles the output format and compares IN with OUT
// before it loads anything, so a bad OUT is reported without waiting for the input to be read.
// Giving --sheet with an output other than CSV is a usage error and not silently ignored.
const char* const kConvertHelp =
    "Usage: tabulon convert IN OUT [--sheet NAME|NUMBER] [--delimiter C] [--format NAME]\n"
    "                              [--strict] [--password]\n"
    "\n"
    "Converts IN (format from its header, then its extension) into the format\n"
    "named by OUT's extension. OUT is replaced when it exists (never when it is IN\n"
    "itself, by any name or link). A CSV output holds\n"
    "one sheet, written as displayed, UTF-8, fields separated by \",\"; only that\n"
    "sheet is read.\n"
    "\n"
    "  --sheet NAME|NUMBER  the sheet to write to CSV (default: the first sheet)\n"
    "  --delimiter C        field separator of CSV output and input\n"
    "                       (default: \",\"; CSV input: guessed from its first line)\n"
    "  --format NAME        read IN with this format's reader: a format name\n"
    "                       (ooxml, csv) or an extension (xlsx, csv, txt)\n"
    "                       (default: from the file's header, then its extension)\n"
    "  --strict             exit with status 1 when the reader logged a warning\n"
    "  --password           ask for the password of an encrypted workbook (on the\n"
    "                       terminal without echo, else the first line of standard\n"
    "                       input); it is never taken from the command line\n"
    "  --password-file FILE the password is the first line of FILE\n";

const char* const kInfoHelp =
    "Usage: tabulon info FILE [--delimiter C] [--format NAME] [--strict] [--password]\n"
    "\n"
    "Lists the file's format, its sheets with their used ranges, cell and formula\n"
    "counts, the number of formulas that failed to parse, and the messages the\n"
    "reader logged (naming each formula that failed).\n"
    "\n"
    "  --delimiter C        field separator of CSV input (default: guessed)\n"
    "  --format NAME        read FILE with this format's reader: a format name\n"
    "                       (ooxml, csv) or an extension (xlsx, csv, txt)\n"
    "                       (default: from the file's header, then its extension)\n"
    "  --strict             exit with status 1 when the reader logged a warning\n"
    "  --password           ask for the password of an encrypted workbook (on the\n"
    "                       terminal without echo, else the first line of standard\n"
    "                       input); it is never taken from the command line\n"
    "  --password-file FILE the password is the first line of FILE\n";

const char* const kInspectHelp =
    "Usage: tabulon inspect FILE [--sheet NAME|NUMBER] [--cell A1]\n"
    "                            [--mode workbook|sheet|value|properties|row|column]\n"
    "                            [--delimiter C] [--format NAME] [--password]\n"
    "\n"
    "Prints the lines the viewer's inspector shows, one per line as the name, a\n"
    "tab and the value. Details of a group follow its \"(-) \" line, indented by\n"
    "two spaces. In values a tab prints as \\t, a line break as \\n, a carriage\n"
    "return as \\r and a backslash as \\\\.\n"
    "\n"
    "  --sheet NAME|NUMBER  the sheet by name, or by number counting from 1\n"
    "                       (default: the file's active sheet)\n"
    "  --cell A1            the cell whose value, format, row or column to show\n"
    "                       (default: the sheet's active cell)\n"
    "  --mode M             workbook (default), sheet, value (the cell's value),\n"
    "                       properties (the cell's format), row, column\n"
    "  --delimiter C        field separator of CSV input (default: guessed)\n"
    "  --format NAME        read FILE with this format's reader: a format name\n"
    "                       (ooxml, csv) or an extension (xlsx, csv, txt)\n"
    "                       (default: from the file's header, then its extension)\n"
    "  --password           ask for the password of an encrypted workbook (as for cat)\n"
    "  --password-file FILE the password is the first line of FILE\n";

// Must run before a command touches a file: RunConvert, for one, finds the output format by
// looking up OUT's extension among the registered formats, and with none registered it would
// reject every name as a usage error.
void EnsureFormatsRegistered() {
  tabulon::InitializeLibrary();
  // XLSX first, then CSV: both calls are no-ops once the library registered them.
  tabulon::RegisterXlsxFormat();
  tabulon::RegisterCsvFormat();
}

// Reports a wrong call on standard error, which keeps redirected output free of it, and returns
// the status so that main can end with "return Usage(...)". The message is passed as an argument
// and not as the format string, so a % in a file name or command prints as it is.
int Usage(const std::string& AMessage) {
  std::fprintf(stderr, "tabulon: %s\nTry 'tabulon --help'.\n", AMessage.c_str());
  return EXIT_USAGE;
}

}  // namespace

// Turns the command line into one command run and each outcome into an exit status. The first
// argument picks the help text, the remaining ones become a TOptions, and the matching Run
// function returns the status itself or throws. The order matters: help is answered before the
// formats are registered, and the formats are registered before a command runs. Exceptions that
// leave a command are turned into a message on standard error and a status here.
int main(int argc, char** argv) {
  // Past a file-size limit a write fails with an error (reported, the
  // partial output removed) instead of the signal ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // With no arguments argv[1] is a null pointer, which must not reach the std::string below.
  if (argc < 2) return Usage("missing command");
  const std::string command = argv[1];
  // Checked ahead of the command lookup, which would report these words as unknown commands.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kMainHelp, stdout);
    return EXIT_OK;
  }
  // Option parsing lies inside the try as well, so an EUsage thrown there ends in status 2 just
  // like one thrown by a command.
  try {
    // The lookup also serves as the check for valid commands: a name without a help text gives
    // nullptr and is refused before its options are looked at.
    const char* help = command == "cat"       ? kCatHelp
                       : command == "convert" ? kConvertHelp
                       : command == "info"    ? kInfoHelp
                       : command == "inspect" ? kInspectHelp
                                              : nullptr;
    if (help == nullptr) return Usage("unknown command '" + command + "'");
    // Parsing starts at index 2, past the program name and the command: in "tabulon cat a.csv
    // --tsv" the first argument read is "a.csv".
    TOptions options = ParseOptions(command, argc, argv, 2);
    // Help that was asked for is a success and goes to standard output, unlike the hint Usage
    // prints.
    if (options.Help) {
      std::fputs(help, stdout);
      return EXIT_OK;
    }
    EnsureFormatsRegistered();
    if (command == "cat") return RunCat(options);
    if (command == "convert") return RunConvert(options);
    if (command == "inspect") return RunInspect(options);
    // No test is needed for info, since unknown names have already returned above. A command added
    // to the lookup but not to these branches would end up here and run as info.
    return RunInfo(options);
  } catch (const EUsage& e) {
    // Handlers are tried in order, so this one comes first to give usage errors status 2 and the
    // hint. For example, converting to a name with an unknown extension ends here, not as a file
    // error.
    return Usage(e.what());
  } catch (const std::bad_alloc&) {
    // std::bad_alloc is itself a std::exception and so has to be caught before it. The fixed text
    // is written without building a string, which could need memory that is no longer there.
    std::fputs("tabulon: out of memory\n", stderr);
    return EXIT_FILE_ERROR;
  } catch (const std::exception& e) {
    // Only the exception's own text is shown, so whoever throws has to name the file concerned.
    std::fprintf(stderr, "tabulon: %s\n", e.what());
    return EXIT_FILE_ERROR;
  } catch (...) {
    // Without this last handler, a thrown object of some other type would leave main and terminate
    // the process instead of giving a defined exit status.
    std::fputs("tabulon: unexpected error\n", stderr);
    return EXIT_FILE_ERROR;
  }
}
