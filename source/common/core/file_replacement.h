// A new version of a file, made beside it and put in its place only once it
// is complete: a failed or interrupted save leaves the old file as it was.
#pragma once

#include <string>

namespace tabulon {

// A private directory beside the target receives the new file, under the
// target's own name (writers may go by its extension: ".xlsm" is written as
// a macro-enabled workbook). Commit() renames it over the target, which
// keeps an existing target's permissions. When the object ends the
// directory goes with whatever is still in it - the new file when Commit
// was not reached, and any temporary files of the writer.
//
// With ARemoveOnSignal, SIGINT, SIGTERM and SIGHUP also remove the
// directory before the process ends (one such replacement at a time: a
// program's output, not a library's inner save). Raises ETabulonWriter.
class TsFileReplacement {
 public:
  explicit TsFileReplacement(const std::string& ATarget, bool ARemoveOnSignal = false);
  ~TsFileReplacement();
  TsFileReplacement(const TsFileReplacement&) = delete;
  TsFileReplacement& operator=(const TsFileReplacement&) = delete;

  // Where the new file is to be written.
  const std::string& Path() const { return FPath; }
  const std::string& Target() const { return FTarget; }
  void Commit();
  // A message about the new file, naming the target instead (what the user
  // asked to write).
  std::string NamingTarget(std::string AMessage) const;

 private:
  std::string FTarget, FDir, FPath;
  bool FRemoveOnSignal;
};

}  // namespace tabulon
