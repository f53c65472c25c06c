// Reading and writing a workbook through the format registry: format
// detection, the reading state (rwfRead, notifications off) and the writing
// sequence.
#include <sys/stat.h>

#include <exception>

#include "core/streams.h"
#include "model/formula_engine.h"
#include "model/spread_reader_writer.h"
#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Format id 2 is asked to come first whenever all readable formats are
// listed.
const TsSpreadFormatIDArray kPriorityFormats{2};

// Only a regular file counts: a directory, a device or a path that stat cannot reach gives false,
// and the callers report all of these as not found. stat follows symbolic links, so a link to a
// regular file passes.
bool FileExists(const std::string& AFileName) {
  struct stat st {};
  return stat(AFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// AParams has no part in choosing or building the reader; it goes to the reader's own read call
// later. The read methods call this before DoRead clears the workbook, so a format id without a
// reader throws while the content is still there.
std::unique_ptr<TsBasicSpreadReader> CreateSpreadReader(TsWorkbook* AWorkbook,
                                                        TsSpreadFormatID AFormatID,
                                                        TsStreamParams /*AParams*/,
                                                        const TsFileOptions& AOptions) {
  TsSpreadReaderClass cls = GetSpreadReaderClass(AFormatID);
  if (!cls) throw ETabulonReader(rsUnsupportedReadFormat);
  return cls.Create(AWorkbook, AOptions);
}

// The write methods call this first, so a format id without a writer throws before FileFormatID or
// Log is changed.
std::unique_ptr<TsBasicSpreadWriter> CreateSpreadWriter(TsWorkbook* AWorkbook,
                                                        TsSpreadFormatID AFormatID,
                                                        TsStreamParams /*AParams*/,
                                                        const TsFileOptions& AOptions) {
  TsSpreadWriterClass cls = GetSpreadWriterClass(AFormatID);
  if (!cls) throw ETabulonWriter(rsUnsupportedWriteFormat);
  return cls.Create(AWorkbook, AOptions);
}

// Returns the id of the format that was read. A given id skips detection. Otherwise
// GetReadFormatOfFile decides, and it throws when the extension names formats but the header
// confirms none of them, so such a file does not reach the fallback below.
TsSpreadFormatID ReadWorkbookFile(TsWorkbook& AWorkbook, const std::string& AFileName,
                                  const TsFileOptions& AOptions, TsSpreadFormatID AFormatID) {
  TsSpreadFormatID id =
      AFormatID == sfidUnknown ? TsWorkbook::GetReadFormatOfFile(AFileName) : AFormatID;
  if (id == sfidUnknown) {
    // No reader claims the header and the extension names none: the last
    // resort tries every reader, and a text reader takes anything. A binary
    // container (a legacy binary workbook) is no text: say so instead of
    // showing its bytes.
    {
      // The inner scope closes this stream before a reader opens the file again.
      TFileStream stream(AFileName, fmOpenRead | fmShareDenyNone);
      if (HasCompoundFileHeader(&stream))
        throw ETabulonReader(FormatMsg(
            "\"%s\" is a binary compound file (such as a legacy .xls workbook) that no reader "
            "here reads",
            AFileName));
    }
    AWorkbook.ReadFromFile(AFileName, AOptions);
    // The detecting read returns no id. DoRead stored the id of the candidate that succeeded in
    // FileFormatID, so the result is taken from there.
    return AWorkbook.FileFormatID;
  }
  AWorkbook.ReadFromFile(AFileName, AOptions, id);
  return id;
}

// ---------------------------------------------------------------------------
// Reading

void TsWorkbook::PrepareBeforeReading() {
  // Each read starts by dropping the old content, also between two candidates of
  // ReadFromFileDetect, so cells from a failed attempt do not mix with those of the next.
  Clear();
  if (Options.Contains(boVirtualMode) && !OnReadCellData)
    throw ETabulon(
        "[TsWorkbook.PrepareBeforeReading] Event handler \"OnReadCellData\" required for "
        "virtual mode.");
}

// The common frame of file and stream reads; AReadProc does the reading proper. When it throws,
// the lock's destructor restores the workbook's state on the way out, and the indexing, the
// calculation, the new FileFormatID and the open event are all skipped.
void TsWorkbook::DoRead(TsSpreadFormatID AFormatID, const std::function<void()>& AReadProc) {
  PrepareBeforeReading();
  {
    TsWorkbookLock reading(this, {wcNotifications}, rwfRead);
    AReadProc();
    UpdateCaches();
    // The formulas read are indexed once, all together.
    if (TsFormulaEngine* engine = GetFormulaEngine()) engine->BuildDependencies(*this);
    // Still under the lock, so values stored by this calculation raise no change events.
    if (Options.Contains(boAutoCalc)) CalcFormulas();
    FileFormatID = AFormatID;
  }
  // Raised after the lock's scope has ended, so a handler that edits cells no longer does so in
  // the reading state.
  if (OnOpenWorkbook) OnOpenWorkbook(this);
}

namespace {

TsFileOptions WithPassword(const std::string& APassword) {
  TsFileOptions options;
  options.Password = APassword;
  return options;
}

}  // namespace

void TsWorkbook::ReadFromFile(const std::string& AFileName, TsSpreadFormatID AFormatID,
                              const std::string& APassword, TsStreamParams AParams) {
  ReadFromFile(AFileName, WithPassword(APassword), AFormatID, AParams);
}

// The file check and the creation of the reader come before DoRead, so a missing file or an
// unsupported format throws before anything is cleared. sfidUnknown goes to ReadFromFileDetect,
// which calls this method again with a concrete id for each candidate, so the recursion is one
// level deep.
void TsWorkbook::ReadFromFile(const std::string& AFileName, const TsFileOptions& AOptions,
                              TsSpreadFormatID AFormatID, TsStreamParams AParams) {
  if (AFormatID == sfidUnknown) {
    ReadFromFileDetect(AFileName, AOptions, AParams);
    return;
  }
  if (!FileExists(AFileName)) throw ETabulonReader(FormatMsg("File \"%s\" not found.", AFileName));
  std::unique_ptr<TsBasicSpreadReader> reader =
      CreateSpreadReader(this, AFormatID, AParams, AOptions);
  FileName = AFileName;
  DoRead(AFormatID, [&] { reader->ReadFromFile(AFileName, AOptions.Password, AParams); });
}

// Settles the format without reading the workbook; a format named by the extension needs the
// header's agreement. Names {2, 5} with headers {5} give 5; names {2} with headers {5} throw.
// Without a format for the extension the first header match is returned, or sfidUnknown when there
// is none either.
TsSpreadFormatID TsWorkbook::GetReadFormatOfFile(const std::string& AFileName) {
  if (!FileExists(AFileName)) throw ETabulonReader(FormatMsg("File \"%s\" not found.", AFileName));
  TsSpreadFormatIDArray byHeader;
  GetFormatFromFileHeader(AFileName, byHeader);
  const TsSpreadFormatIDArray byName = GetSpreadFormatsFromFileName(faRead, AFileName);
  for (TsSpreadFormatID id : byName)
    for (TsSpreadFormatID h : byHeader)
      if (h == id) return id;
  if (!byName.empty())
    throw ETabulonReader(
        FormatMsg("\"%s\" is not a valid %s file", AFileName, GetSpreadFormatName(byName.front())));
  return byHeader.empty() ? sfidUnknown : byHeader.front();
}

void TsWorkbook::ReadFromFile(const std::string& AFileName, const std::string& APassword,
                              TsStreamParams AParams) {
  ReadFromFile(AFileName, WithPassword(APassword), sfidUnknown, AParams);
}

void TsWorkbook::ReadFromFile(const std::string& AFileName, TsSpreadsheetFormat AFormat,
                              TsStreamParams AParams) {
  // The enum value is cast straight to a registry id below. A user-provided format is read through
  // the overload that takes its TsSpreadFormatID.
  if (AFormat == sfUser)
    throw ETabulonReader(
        "[TsWorkbook.ReadFromFile] Don't call this method for user-provided file formats.");
  ReadFromFile(AFileName, TsFileOptions(), static_cast<TsSpreadFormatID>(AFormat), AParams);
}

// Tries the candidates in turn and keeps the first that reads without an exception. Unlike
// GetReadFormatOfFile it accepts a file whose header and extension disagree, since the extension
// only changes the order here.
void TsWorkbook::ReadFromFileDetect(const std::string& AFileName, const TsFileOptions& AOptions,
                                    TsStreamParams AParams) {
  if (!FileExists(AFileName)) throw ETabulonReader(FormatMsg("File \"%s\" not found.", AFileName));

  // The header decides first; the extension only when no reader claims the
  // header; every readable format as the last resort.
  TsSpreadFormatIDArray candidates;
  GetFormatFromFileHeader(AFileName, candidates);
  if (candidates.empty()) candidates = GetSpreadFormatsFromFileName(faRead, AFileName);
  if (candidates.empty()) candidates = GetSpreadFormats(faRead, kPriorityFormats);

  // A candidate whose default extension is the file's moves to the front.
  std::string ext = ExtractFileExtLower(AFileName);
  // The match trades places with the first entry, so the others may change order: {2, 5, 7} with 7
  // matching becomes {7, 5, 2}. When several match, the last of them ends up in front. A file
  // without an extension leaves the order as it is.
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!ext.empty() && LowerCase(GetSpreadFormatExt(candidates[i])) == ext)
      std::swap(candidates[i], candidates[0]);
  }

  if (candidates.empty())
    throw ETabulonReader(FormatMsg("Reader not found for file \"%s\"", AFileName));

  for (TsSpreadFormatID id : candidates) {
    // A failure to create the reader counts the same as a failure to read. When all candidates
    // fail, the caller gets the general message below instead of a reader's own.
    try {
      ReadFromFile(AFileName, AOptions, id, AParams);
      return;
    } catch (const std::exception&) {
      // Not this format: try the next candidate.
    }
  }
  throw ETabulonReader(FormatMsg("\"%s\" is not a valid spreadsheet file", AFileName));
}

void TsWorkbook::ReadFromStream(TStream* AStream, TsSpreadsheetFormat AFormat,
                                TsStreamParams AParams) {
  if (AFormat == sfUser)
    throw ETabulonReader(
        "[TsWorkbook.ReadFromFile] Don't call this method for user-provided file formats.");
  ReadFromStream(AStream, TsFileOptions(), static_cast<TsSpreadFormatID>(AFormat), AParams);
}

void TsWorkbook::ReadFromStream(TStream* AStream, TsSpreadFormatID AFormatID,
                                const std::string& APassword, TsStreamParams AParams) {
  ReadFromStream(AStream, WithPassword(APassword), AFormatID, AParams);
}

// There is no detection for streams: AFormatID goes straight to the registry. FileName is not set
// here, since a stream has no name to give.
void TsWorkbook::ReadFromStream(TStream* AStream, const TsFileOptions& AOptions,
                                TsSpreadFormatID AFormatID, TsStreamParams AParams) {
  std::unique_ptr<TsBasicSpreadReader> reader =
      CreateSpreadReader(this, AFormatID, AParams, AOptions);
  DoRead(AFormatID, [&] {
    // Reading starts at the beginning of the stream, wherever the caller left its position.
    AStream->SetPosition(0);
    reader->ReadFromStream(AStream, AOptions.Password, AParams);
  });
}

void TsWorkbook::GetFormatFromFileHeader(const std::string& AFileName,
                                         TsSpreadFormatIDArray& AFormatIDs) {
  AFormatIDs.clear();
  std::unique_ptr<TFileStream> stream;
  // A file that cannot be opened is no error here: the list stays empty, and the callers go on
  // with the extension.
  try {
    stream = std::make_unique<TFileStream>(AFileName, fmOpenRead | fmShareDenyNone);
  } catch (const std::exception&) {
    return;
  }
  GetFormatFromFileHeader(stream.get(), AFormatIDs);
}

// Collects the id of each reader whose check accepts the stream; several may, and a null stream
// gives an empty list. The ids keep the order of the registry list, which matters because callers
// take or try the front one first.
void TsWorkbook::GetFormatFromFileHeader(TStream* AStream, TsSpreadFormatIDArray& AFormatIDs) {
  AFormatIDs.clear();
  if (AStream == nullptr) return;
  for (TsSpreadFormatID id : GetSpreadFormats(faRead, kPriorityFormats)) {
    TsSpreadReaderClass cls = GetSpreadReaderClass(id);
    // A reader without a check is not found by header; only an explicit id, the extension or the
    // list of last resort leads to it.
    if (!cls || cls.CheckFileFormat == nullptr) continue;
    // A check may move the stream, so the position is saved and put back after each one. The
    // restore stands after the catch, so it also happens when a check throws, and the next reader
    // sees the same bytes.
    int64_t pos = AStream->GetPosition();
    bool accepted = false;
    try {
      accepted = cls.CheckFileFormat(AStream);
    } catch (const std::exception&) {
      accepted = false;
    }
    AStream->SetPosition(pos);
    if (accepted) AFormatIDs.push_back(id);
  }
}

// ---------------------------------------------------------------------------
// Writing

void TsWorkbook::PrepareBeforeSaving() {
  // Emptied before CheckLimitations and the writing, so that messages logged by them belong to
  // this save alone.
  Log.clear();
  UpdateCaches();
  if (Options.Contains(boCalcBeforeSaving)) CalcFormulas();
  // One sheet with a handler is enough; the sheets without one do not stop the save.
  if (Options.Contains(boVirtualMode)) {
    bool any = false;
    for (const auto& sheet : FWorksheets)
      if (sheet->OnWriteCellData) any = true;
    if (!any)
      throw ETabulon(
          "[TsWorkbook.PrepareBeforeWriting] At least one sheet must have an event handler "
          "\"OnWriteCellData\" for virtual mode.");
  }
}

void TsWorkbook::WriteToStream(TStream* AStream, TsSpreadsheetFormat AFormat,
                               TsStreamParams AParams) {
  if (AFormat == sfUser)
    throw ETabulon(
        "[TsWorkbook.WriteToFile] Don't call this method for user-provided file formats.");
  WriteToStream(AStream, static_cast<TsSpreadFormatID>(AFormat), AParams);
}

void TsWorkbook::WriteToStream(TStream* AStream, TsSpreadFormatID AFormatID,
                               TsStreamParams AParams) {
  WriteToStream(AStream, TsFileOptions(), AFormatID, AParams);
}

// The order matters: the writer must exist before any state changes, and the caches and formulas
// are brought up to date before CheckLimitations looks at the workbook. All this runs before the
// lock, so the calculation does not happen in the writing state.
void TsWorkbook::WriteToStream(TStream* AStream, const TsFileOptions& AOptions,
                               TsSpreadFormatID AFormatID, TsStreamParams AParams) {
  std::unique_ptr<TsBasicSpreadWriter> writer =
      CreateSpreadWriter(this, AFormatID, AParams, AOptions);
  FileFormatID = AFormatID;
  PrepareBeforeSaving();
  writer->CheckLimitations();
  // With an empty set of counters only the flag changes; notifications and calculation stay as
  // they were.
  TsWorkbookLock writing(this, {}, rwfWrite);
  writer->WriteToStream(AStream, AParams);
}

void TsWorkbook::WriteToFile(const std::string& AFileName, TsSpreadsheetFormat AFormat,
                             bool AOverwriteExisting, TsStreamParams AParams) {
  if (AFormat == sfUser)
    throw ETabulon(
        "[TsWorkbook.WriteToFile] Don't call this method for user-provided file formats.");
  WriteToFile(AFileName, static_cast<TsSpreadFormatID>(AFormat), AOverwriteExisting, AParams);
}

void TsWorkbook::WriteToFile(const std::string& AFileName, TsSpreadFormatID AFormatID,
                             bool AOverwriteExisting, TsStreamParams AParams) {
  WriteToFile(AFileName, TsFileOptions(), AFormatID, AOverwriteExisting, AParams);
}

void TsWorkbook::WriteToFile(const std::string& AFileName, const TsFileOptions& AOptions,
                             TsSpreadFormatID AFormatID, bool AOverwriteExisting,
                             TsStreamParams AParams) {
  std::unique_ptr<TsBasicSpreadWriter> writer =
      CreateSpreadWriter(this, AFormatID, AParams, AOptions);
  FileFormatID = AFormatID;
  PrepareBeforeSaving();
  writer->CheckLimitations();
  {
    TsWorkbookLock writing(this, {}, rwfWrite);
    writer->WriteToFile(AFileName, AOverwriteExisting, AParams);
  }
  // Reached only when the writing did not throw, so a failed save leaves the earlier file name in
  // place.
  FileName = AFileName;
}

}  // namespace tabulon
