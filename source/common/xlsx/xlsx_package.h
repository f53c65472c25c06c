// The XLSX package: a zip archive of parts, opened from memory or from a file.
// Parts are found by their package path ("xl/workbook.xml", no leading
// slash). Every extraction is capped, so a zip bomb is a reader error rather
// than an exhausted machine; errors of the archive name the part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "xlsx/xlsx_xml_markup.h"

namespace pugi {
class xml_document;
}

struct zip;
struct zip_file;
struct zip_source;
struct zip_error;

namespace tabulon {

class TsReadAhead;

// Largest inflated size of a part that is read into memory (DOM parts).
inline constexpr uint64_t OOXML_MAX_XML_PART_SIZE = 512ull << 20;
// Largest inflated size of a part that is read as a stream (sheet parts).
inline constexpr uint64_t OOXML_MAX_STREAM_PART_SIZE = 4ull << 30;
// Beyond OOXML_RATIO_FREE_SIZE, a part may not inflate to more than
// OOXML_MAX_INFLATE_RATIO times its compressed size: spreadsheet XML
// compresses 5 to 50 times, a zip bomb a thousand times.
inline constexpr uint64_t OOXML_RATIO_FREE_SIZE = 64ull << 20;
inline constexpr uint64_t OOXML_MAX_INFLATE_RATIO = 250;

// One relationship of a part's relationship part.
struct TsOOXMLRelationship {
  std::string Id;
  std::string Type;
  std::string Target;      // as written
  std::string TargetMode;  // "External" or empty
  // For internal targets: the package path of the target, resolved relative
  // to the source part; empty when the target leaves the package or is
  // malformed. Empty for external targets.
  std::string PartName;
  bool IsExternal() const { return TargetMode == "External"; }
};

// A part opened for reading in pieces (the sheet parts can be large).
class TsXlsxPartStream {
 public:
  ~TsXlsxPartStream();
  TsXlsxPartStream(const TsXlsxPartStream&) = delete;
  TsXlsxPartStream& operator=(const TsXlsxPartStream&) = delete;
  // Reads up to ACount inflated bytes; 0 at the end. Raises ETabulonReader on
  // an archive error or when the part grows beyond its cap.
  size_t Read(char* ABuffer, size_t ACount);
  const std::string& PartName() const { return FPartName; }
  // From now on the part is inflated on a second thread ahead of Read, when
  // its compressed size is at least AMinCompressedSize. Until the end is
  // read or FinishReadAhead is called, nothing else may use the package.
  void StartReadAhead(uint64_t AMinCompressedSize);
  void FinishReadAhead();

 private:
  friend class TsXlsxPackage;
  size_t ReadDirect(char* ABuffer, size_t ACount);
  TsXlsxPartStream(zip_file* AFile, std::string APartName, uint64_t AMaxSize,
                   uint64_t ACompressedSize);
  zip_file* FFile;
  std::string FPartName;
  uint64_t FMaxSize;
  uint64_t FCompressedSize;
  uint64_t FTotal = 0;
  std::unique_ptr<TsReadAhead> FAhead;
};

class TsXlsxPackage {
 public:
  TsXlsxPackage();
  ~TsXlsxPackage();
  TsXlsxPackage(const TsXlsxPackage&) = delete;
  TsXlsxPackage& operator=(const TsXlsxPackage&) = delete;

  // Opens the archive held in AData (the package keeps the buffer). Raises
  // ETabulonReader when it is no readable zip archive.
  void OpenMemory(std::string AData);
  // Opens the archive in a buffer that the caller keeps alive and unchanged
  // for the package's life (no copy).
  void OpenBuffer(const char* AData, size_t ASize);
  // Opens the archive of a file (read from the file as needed).
  void OpenFile(const std::string& AFileName);

  // True when the package has an entry of that name (exact, else ignoring
  // ASCII letter case).
  bool HasPart(const std::string& APartName) const;
  // The entry of a part (found as HasPart finds it), -1 when there is none:
  // two names of one part give the same entry.
  int64_t PartIndex(const std::string& APartName) const;
  // Extracts a part completely. False when there is no such part; raises
  // ETabulonReader for a damaged, encrypted or oversized entry.
  bool ExtractPart(const std::string& APartName, std::string& AData,
                   uint64_t AMaxSize = OOXML_MAX_XML_PART_SIZE) const;
  // Opens a part for reading in pieces; nullptr when there is no such part.
  std::unique_ptr<TsXlsxPartStream> OpenPartStream(
      const std::string& APartName, uint64_t AMaxSize = OOXML_MAX_STREAM_PART_SIZE) const;
  // Extracts and parses an XML part (whitespace kept, names literal,
  // markup-compatibility blocks resolved). False when the part is absent;
  // malformed XML raises ETabulonReader naming the part; what a
  // namespace-aware parser would refuse goes to OnWarning.
  bool LoadXmlPart(const std::string& APartName, pugi::xml_document& ADoc) const;

  // The relationships of a part, read from its relationship part
  // ("xl/_rels/workbook.xml.rels" for "xl/workbook.xml"); empty when there is
  // none. Internal targets are resolved into PartName.
  std::vector<TsOOXMLRelationship> ReadRelationships(const std::string& ASourcePartName) const;
  // The names of the entries, in archive order (directories included).
  std::vector<std::string> PartNames() const;
  // Number of entries (for tests and diagnostics).
  int64_t EntryCount() const;

  // Receives what is wrong with a part that is read all the same (undeclared
  // prefixes, undefined entities, duplicate attributes, relationship
  // cycles); the reader puts it into the workbook's log.
  TsXmlWarningSink OnWarning;

  // Set a lower cap for every extraction (tests); 0 = the defaults.
  void SetMaxPartSize(uint64_t AMaxSize) { FMaxPartSizeOverride = AMaxSize; }

 private:
  uint64_t Cap(uint64_t ADefault) const;
  // Opens the archive of a libzip source (taken over; AError filled by its
  // creation). AHasLocalHeader: the data starts like a zip file.
  // AData/ASize: the package in memory, to say what is wrong with a damaged
  // one (nullptr for a file).
  void OpenSource(zip_source* ASource, zip_error& AError, bool AHasLocalHeader,
                  const char* AData, size_t ASize);
  std::string FData;
  zip* FArchive = nullptr;
  uint64_t FMaxPartSizeOverride = 0;
  // ASCII-lower-case entry name -> the first entry of that name; built on the
  // first lookup that needs it.
  mutable std::unordered_map<std::string, int64_t> FFoldedNames;
  mutable bool FFoldedNamesBuilt = false;
};

// The package path of the relationship part of a part:
// "xl/worksheets/sheet1.xml" -> "xl/worksheets/_rels/sheet1.xml.rels",
// "" (the package itself) -> "_rels/.rels".
std::string RelsPartNameOf(const std::string& APartName);
// Resolves a relationship target relative to its source part: "../a.xml"
// from "xl/worksheets/sheet1.xml" gives "xl/a.xml"; a target starting with
// "/" is taken from the package root. Empty when the result would leave the
// package, or the target is empty or carries a scheme ("http:", "file:") or
// a backslash-free absolute Windows path.
std::string ResolvePartName(const std::string& ASourcePartName, const std::string& ATarget);

}  // namespace tabulon
