// The process-wide registry of file formats: every format that can be read or
// written is registered once at start-up with an id, a display name, a
// technical name, its file extensions and the "classes" of its reader and
// writer. The workbook asks the registry which formats fit a file name, a
// header or an access, and creates readers and writers through it, each with
// the options of the read or write as a value.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/core_types.h"
#include "model/file_options.h"

namespace tabulon {

class TStream;
class TsWorkbook;
class TsBasicSpreadReader;
class TsBasicSpreadWriter;

// Format ids: a built-in format's id is its TsSpreadsheetFormat ordinal,
// user-registered formats get negative ids below -10.
inline constexpr int32_t sfidUnknown = -1;

// Raised when no reader (writer) is registered for a format.
inline constexpr const char* rsUnsupportedReadFormat =
    "Tried to read a spreadsheet using an unsupported format";
inline constexpr const char* rsUnsupportedWriteFormat =
    "Tried to write a spreadsheet using an unsupported format";
inline constexpr int32_t sfidOOXML = sfOOXML;
inline constexpr int32_t sfidCSV = sfCSV;

using TsSpreadFormatID = int32_t;
using TsSpreadFormatIDArray = std::vector<TsSpreadFormatID>;

enum TsSpreadFileAccess : uint8_t { faRead, faWrite };

// A reader "class": a factory plus the class-level header test. The factory
// makes the reader with the options of the read (the format takes its own
// part of them). Build one for a concrete reader R with
// SpreadReaderClassOf<R, &TsFileOptions::Member>() when R is made from
// (TsWorkbook*, that member's type), or SpreadReaderClassOf<R>() when R takes
// no options (a constructor taking TsWorkbook* only). R needs a static bool
// CheckFileFormat(TStream*), which the reader base supplies.
struct TsSpreadReaderClass {
  std::unique_ptr<TsBasicSpreadReader> (*Create)(TsWorkbook* AWorkbook,
                                                 const TsFileOptions& AOptions) = nullptr;
  bool (*CheckFileFormat)(TStream* AStream) = nullptr;
  explicit operator bool() const { return Create != nullptr; }
};

struct TsSpreadWriterClass {
  std::unique_ptr<TsBasicSpreadWriter> (*Create)(TsWorkbook* AWorkbook,
                                                 const TsFileOptions& AOptions) = nullptr;
  explicit operator bool() const { return Create != nullptr; }
};

namespace format_registry_detail {

// Makes T for the workbook from the member of the options that T takes, or
// from the workbook alone.
template <class T, auto AOptionsMember>
std::unique_ptr<T> MakeWithOptions(TsWorkbook* AWorkbook, const TsFileOptions& AOptions) {
  if constexpr (std::is_null_pointer_v<decltype(AOptionsMember)>) {
    (void)AOptions;
    return std::make_unique<T>(AWorkbook);
  } else {
    return std::make_unique<T>(AWorkbook, AOptions.*AOptionsMember);
  }
}

}  // namespace format_registry_detail

template <class R, auto AOptionsMember = nullptr>
TsSpreadReaderClass SpreadReaderClassOf() {
  TsSpreadReaderClass c;
  c.Create = [](TsWorkbook* AWorkbook,
                const TsFileOptions& AOptions) -> std::unique_ptr<TsBasicSpreadReader> {
    return format_registry_detail::MakeWithOptions<R, AOptionsMember>(AWorkbook, AOptions);
  };
  c.CheckFileFormat = &R::CheckFileFormat;
  return c;
}

template <class W, auto AOptionsMember = nullptr>
TsSpreadWriterClass SpreadWriterClassOf() {
  TsSpreadWriterClass c;
  c.Create = [](TsWorkbook* AWorkbook,
                const TsFileOptions& AOptions) -> std::unique_ptr<TsBasicSpreadWriter> {
    return format_registry_detail::MakeWithOptions<W, AOptionsMember>(AWorkbook, AOptions);
  };
  return c;
}

// One registered format.
struct TsSpreadFormatData {
  TsSpreadFormatID FormatID = sfidUnknown;
  std::string FormatName;                   // display name, e.g. "Excel 2007+ XML"
  std::string TechnicalName;                // short name, e.g. "OOXML"
  std::vector<std::string> FileExtensions;  // with the leading dot
  TsSpreadReaderClass ReaderClass;
  TsSpreadWriterClass WriterClass;

  std::string GetFileExtension(int AIndex) const;  // empty when out of range
  int GetFileExtensionCount() const { return static_cast<int>(FileExtensions.size()); }
  bool HasAccess(TsSpreadFileAccess AAccess) const;
};

// The registry. One instance serves the process (SpreadFormatRegistry());
// separate instances exist only for tests. Formats are registered during
// start-up, before other threads use the library; after that, lookups may
// come from several threads at once (each read with its own options).
class TsSpreadFormatRegistry {
 public:
  TsSpreadFormatRegistry() = default;
  TsSpreadFormatRegistry(const TsSpreadFormatRegistry&) = delete;
  TsSpreadFormatRegistry& operator=(const TsSpreadFormatRegistry&) = delete;

  // Adds a format and returns its id. Raises ETabulon for a built-in format
  // registered twice, an empty extension list or an empty name.
  TsSpreadFormatID RegisterSpreadFormat(TsSpreadsheetFormat AFormat,
                                        TsSpreadReaderClass AReaderClass,
                                        TsSpreadWriterClass AWriterClass,
                                        const std::string& AFormatName,
                                        const std::string& ATechnicalName,
                                        const std::vector<std::string>& AFileExtensions);

  // Ids of the readable (faRead) or writable (faWrite) formats in registry
  // order, after moving APriorityFormats to the front (this reordering is
  // permanent).
  TsSpreadFormatIDArray GetSpreadFormats(TsSpreadFileAccess AFileAccess,
                                         const TsSpreadFormatIDArray& APriorityFormats = {});
  // Ids of the formats with that access whose extension list holds the file
  // name's extension (case ignored); APriorityFormat, when it matches, first.
  TsSpreadFormatIDArray GetSpreadFormatsFromFileName(
      TsSpreadFileAccess AFileAccess, const std::string& AFileName,
      TsSpreadFormatID APriorityFormat = sfidUnknown);
  std::string GetSpreadFormatExt(TsSpreadFormatID AFormatID);
  std::string GetSpreadTechnicalName(TsSpreadFormatID AFormatID);
  std::string GetSpreadFormatName(TsSpreadFormatID AFormatID);
  TsSpreadReaderClass GetSpreadReaderClass(TsSpreadFormatID AFormatID);
  TsSpreadWriterClass GetSpreadWriterClass(TsSpreadFormatID AFormatID);

  // Internals, public for inspection.
  int Add(std::unique_ptr<TsSpreadFormatData> AData);
  int IndexOf(TsSpreadFormatID AFormatID) const;
  const TsSpreadFormatData* FindFormatID(TsSpreadFormatID AFormatID);
  int Count() const { return static_cast<int>(FList.size()); }
  const TsSpreadFormatData* Items(int AIndex) const;

 private:
  std::vector<std::unique_ptr<TsSpreadFormatData>> FList;
  // The entry last found; the entry holds its id, so one atomic pointer is
  // the whole cache and reads from several threads never see half of it.
  std::atomic<const TsSpreadFormatData*> FCachedData{nullptr};
};

// The process-wide registry.
TsSpreadFormatRegistry& SpreadFormatRegistry();

// Module-level forms operating on SpreadFormatRegistry().
TsSpreadFormatID RegisterSpreadFormat(TsSpreadsheetFormat AFormat, TsSpreadReaderClass AReaderClass,
                                      TsSpreadWriterClass AWriterClass,
                                      const std::string& AFormatName,
                                      const std::string& ATechnicalName,
                                      const std::vector<std::string>& AFileExtensions);
TsSpreadFormatIDArray GetSpreadFormats(TsSpreadFileAccess AFileAccess,
                                       const TsSpreadFormatIDArray& APriorityFormats = {});
TsSpreadFormatIDArray GetSpreadFormatsFromFileName(TsSpreadFileAccess AFileAccess,
                                                   const std::string& AFileName,
                                                   TsSpreadFormatID APriorityFormat = sfidUnknown);
std::string GetSpreadFormatExt(TsSpreadFormatID AFormatID);
std::string GetSpreadTechnicalName(TsSpreadFormatID AFormatID);
std::string GetSpreadFormatName(TsSpreadFormatID AFormatID);
TsSpreadReaderClass GetSpreadReaderClass(TsSpreadFormatID AFormatID);
TsSpreadWriterClass GetSpreadWriterClass(TsSpreadFormatID AFormatID);

// True when the stream begins with the ZIP local-file signature "PK" 3 4.
// The stream position is restored in every case.
bool HasZipHeader(TStream* AStream);
// True when the stream begins with the signature of a compound file (a
// binary container: an encrypted workbook, a legacy binary workbook); the
// position is kept.
bool HasCompoundFileHeader(TStream* AStream);

}  // namespace tabulon
