// Command-line options shared by the tool's commands.
#include <cstring>

#include "tabulon_tool.h"

namespace tabulon_tool {

namespace {

// The result is both the least and the most files ParseOptions accepts: convert needs an input and
// an output, and other commands take exactly one file.
size_t PositionalCount(const std::string& ACommand) { return ACommand == "convert" ? 2 : 1; }

// AOption must come without its "=value" part, since the names are compared whole. A command with
// no branch of its own, such as info, gets just the shared options.
bool Accepts(const std::string& ACommand, const std::string& AOption) {
  if (AOption == "--delimiter" || AOption == "--format" || AOption == "--strict" ||
      AOption == "--password" || AOption == "--password-file")
    return true;
  if (ACommand == "cat")
    return AOption == "--sheet" || AOption == "--tsv" || AOption == "--values" ||
           AOption == "--calc";
  if (ACommand == "convert") return AOption == "--sheet";
  if (ACommand == "inspect")
    return AOption == "--sheet" || AOption == "--cell" || AOption == "--mode";
  return false;
}

char ParseDelimiter(const std::string& AValue) {
  // A shell usually passes \t as two characters, a backslash and a t, so that spelling is accepted
  // beside the word and a real tab.
  if (AValue == "\\t" || AValue == "tab" || AValue == "\t") return '\t';
  // The size counts bytes, so an empty value and a character that UTF-8 encodes in several bytes
  // are both refused.
  if (AValue.size() != 1 || AValue[0] == '\n' || AValue[0] == '\r' || AValue[0] == '"')
    throw EUsage("--delimiter takes one character other than a quote or a line break");
  return AValue[0];
}

}  // namespace

TOptions ParseOptions(const std::string& ACommand, int argc, char** argv, int AFirst) {
  TOptions o;
  bool onlyFiles = false;
  for (int i = AFirst; i < argc; ++i) {
    std::string arg = argv[i];
    // A lone "-" counts as a file, because LoadWorkbook reads it as standard input. After "--"
    // even names that start with a dash land here.
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      o.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      o.Help = true;
      continue;
    }
    std::string value;
    bool hasValue = false;
    // Only the first '=' splits, so "--sheet=a=b" gives the option "--sheet" and the value "a=b".
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    if (!Accepts(ACommand, arg)) throw EUsage("unknown option '" + arg + "' for " + ACommand);
    // Other users see the command lines of running programs.
    if (arg == "--password" && hasValue)
      throw EUsage(
          "a password on the command line is visible to other users: '--password' asks for "
          "it, '--password-file FILE' reads it from a file");
    const bool takesValue = arg == "--sheet" || arg == "--delimiter" || arg == "--format" ||
                            arg == "--cell" || arg == "--mode" || arg == "--password-file";
    if (takesValue && !hasValue) {
      if (i + 1 >= argc) throw EUsage("option '" + arg + "' needs a value");
      // The next argument is taken as it stands, even with a leading dash: "--delimiter -" sets
      // '-'. Advancing i keeps it from being parsed again.
      value = argv[++i];
    } else if (!takesValue && hasValue) {
      throw EUsage("option '" + arg + "' takes no value");
    }
    // A repeated option overwrites the earlier value, so the last one wins.
    if (arg == "--sheet") o.Sheet = value;
    if (arg == "--delimiter") o.Delimiter = ParseDelimiter(value);
    if (arg == "--format") {
      if (value.empty()) throw EUsage("option '--format' needs a value");
      o.Format = value;
    }
    if (arg == "--cell") o.Cell = value;
    if (arg == "--mode") o.Mode = value;
    if (arg == "--tsv") o.Tsv = true;
    if (arg == "--values") o.Values = true;
    if (arg == "--calc") o.Calc = true;
    if (arg == "--strict") o.Strict = true;
    if (arg == "--password") o.AskPassword = true;
    if (arg == "--password-file") o.PasswordFile = value;
  }
  // Help returns before the file counts are checked, so "cat --help" needs no file.
  if (o.Help) return o;
  const size_t want = PositionalCount(ACommand);
  if (o.Files.size() < want)
    throw EUsage(ACommand + (want == 2 ? " needs an input and an output file" : " needs a file"));
  if (o.Files.size() > want) throw EUsage("unexpected argument '" + o.Files[want] + "'");
  // Delimiter is an optional, so this tests whether one was given, not which character it holds.
  if (o.Tsv && o.Delimiter) throw EUsage("--tsv and --delimiter exclude each other");
  if (o.Sheet.empty() && ACommand != "info") {
    // "--sheet ''" is as wrong as no value.
    for (int i = AFirst; i < argc; ++i)
      if (std::strcmp(argv[i], "--sheet") == 0 || std::strcmp(argv[i], "--sheet=") == 0)
        throw EUsage("option '--sheet' needs a value");
  }
  return o;
}

}  // namespace tabulon_tool
