// Assembling an XLSX package: parts are handed over as finished texts (small
// parts, in memory) or as temporary files (sheet parts, any size) and
// deflated into a zip archive written to a file or a stream.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/kept_parts.h"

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

// One relationship of a relationship part being written.
struct TsRelationshipOut {
  std::string Id;
  std::string Type;  // the whole type URI
  std::string Target;
  bool External = false;
};

// The whole type URI of a relationship type of the format ("worksheet").
std::string OfficeRelType(const char* AType);
// The relationship written again for a kept one, under a new id: a target
// inside the package is named from the package root, so it stays right
// wherever the source part is written.
TsRelationshipOut KeptRelationshipOut(const TsKeptRelationship& ARel, const std::string& AId);
// A relationship part ("_rels/.rels", "xl/_rels/workbook.xml.rels" ...)
// from its list, in the list's order.
std::string RelationshipsPart(const std::vector<TsRelationshipOut>& ARels);
// The content-type list: defaults by extension, then the parts that name
// their own (part name without the leading "/", content type).
std::string ContentTypesPart(const std::map<std::string, std::string>& ADefaults,
                             const std::vector<std::pair<std::string, std::string>>& AOverrides);

class TsXlsxPackageWriter {
 public:
  TsXlsxPackageWriter();
  ~TsXlsxPackageWriter();
  TsXlsxPackageWriter(const TsXlsxPackageWriter&) = delete;
  TsXlsxPackageWriter& operator=(const TsXlsxPackageWriter&) = delete;

  // Adds a part under its package path ("xl/workbook.xml") with its
  // content type; "" when the default of its extension names it. Parts
  // are stored in the order they are added.
  void AddPart(const std::string& APartName, std::string AData, std::string AContentType = {});
  void AddPart(const std::string& APartName, std::unique_ptr<TsTempFile> AFile,
               std::string AContentType = {});
  bool HasPart(const std::string& APartName) const;
  // The content-type list of the parts added, stored first: an override
  // for each part that names its type, and of ADefaults (by extension) the
  // defaults the other parts use, "xml" always.
  void AddContentTypes(const std::map<std::string, std::string>& ADefaults);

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
    std::string ContentType;
  };
  void AddEntries(::zip* AArchive);
  std::vector<TEntry> FEntries;
};

}  // namespace tabulon
