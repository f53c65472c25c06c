// Assembling an XLSX package: parts are handed over as finished texts (small
// parts, in memory) or as temporary files (sheet parts, any size) and
// deflated into a zip archive written to a file or a stream.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace tabulon {

class TStream;

// A temporary file that deletes itself (tmpfile); the XML of a large part
// is written into it and the archive reads it back.
class TsTempFile {
 public:
  TsTempFile();  // raises ETabulonWriter when no temporary file can be made
  ~TsTempFile();
  TsTempFile(const TsTempFile&) = delete;
  TsTempFile& operator=(const TsTempFile&) = delete;
  std::FILE* File() const { return FFile; }
  // Gives the file up (the archive closes it).
  std::FILE* Release();

 private:
  std::FILE* FFile = nullptr;
};

class TsXlsxPackageWriter {
 public:
  TsXlsxPackageWriter();
  ~TsXlsxPackageWriter();
  TsXlsxPackageWriter(const TsXlsxPackageWriter&) = delete;
  TsXlsxPackageWriter& operator=(const TsXlsxPackageWriter&) = delete;

  // Adds a part under its package path ("xl/workbook.xml"). Parts are
  // stored in the order they are added.
  void AddPart(const std::string& APartName, std::string AData);
  void AddPart(const std::string& APartName, std::unique_ptr<TsTempFile> AFile);
  bool HasPart(const std::string& APartName) const;

  // Writes the archive into a file that must not be the final target: the
  // caller renames it once the save is complete.
  void SaveToFile(const std::string& AFileName);
  // Writes the archive into a stream (built in memory first).
  void SaveToStream(TStream* AStream);

 private:
  struct TEntry {
    std::string Name;
    std::string Data;
    std::unique_ptr<TsTempFile> File;
  };
  void AddEntries(::zip* AArchive);
  std::vector<TEntry> FEntries;
};

}  // namespace tabulon
