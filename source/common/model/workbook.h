// The workbook: an ordered list of worksheets plus the shared tables the
// sheets refer to by index (fonts, cell formats, number formats), the options,
// the message log, the lock counters that silence views during bulk changes,
// and the entry points that read and write files through the format registry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cell_containers.h"
#include "core/core_types.h"
#include "model/defined_names.h"
#include "model/external_links.h"
#include "model/format_registry.h"
#include "model/formula_engine.h"
#include "model/kept_parts.h"
#include "model/table_defs.h"

namespace tabulon {

class TStream;
class TsWorksheet;
class TsWorkbook;
class TsNumFormatList;
class TsNumFormatParams;
class TsBasicSpreadReader;
class TsBasicSpreadWriter;

using TsWorkbookEvent = std::function<void(TsWorkbook* AWorkbook)>;
using TsWorksheetEvent = std::function<void(TsWorkbook* AWorkbook, TsWorksheet* AWorksheet)>;
// ASheetIndex -1 means all sheets.
using TsRemoveWorksheetEvent = std::function<void(TsWorkbook* AWorkbook, int ASheetIndex)>;
// Virtual-mode reading: the reader hands every cell it read to this event
// instead of storing it.
using TsWorkbookReadCellDataEvent = std::function<void(TsWorkbook* AWorkbook, uint32_t ARow,
                                                       uint32_t ACol, const TCell* ADataCell)>;

// An embedded picture or other object that images refer to.
struct TsEmbeddedObj {
  std::string FileName;
  std::string Data;
  int32_t ImageType = -1;
  double ImageWidth = 0;  // in the workbook's units
  double ImageHeight = 0;
};

// Module operations: the reader or writer registered for a format id, made
// with the options (the process-wide defaults when none are given). Raise
// ETabulonReader "Tried to read a spreadsheet using an unsupported format" /
// ETabulonWriter "Tried to write a spreadsheet using an unsupported format"
// when the id has none. Every reader and writer of the library is made here.
std::unique_ptr<TsBasicSpreadReader> CreateSpreadReader(TsWorkbook* AWorkbook,
                                                        TsSpreadFormatID AFormatID,
                                                        TsStreamParams AParams = {},
                                                        const TsFileOptions& AOptions = {});
std::unique_ptr<TsBasicSpreadWriter> CreateSpreadWriter(TsWorkbook* AWorkbook,
                                                        TsSpreadFormatID AFormatID,
                                                        TsStreamParams AParams = {},
                                                        const TsFileOptions& AOptions = {});

// Reads a file as a user means it: with AFormatID, or with sfidUnknown by
// the file's header, then its extension (TsWorkbook::GetReadFormatOfFile,
// which raises for a file that is not what its extension says); when no
// reader accepts the header, a binary compound file (a legacy binary
// workbook) is refused with a message that says so, and anything else goes
// through the workbook's detection. Returns the format read.
TsSpreadFormatID ReadWorkbookFile(TsWorkbook& AWorkbook, const std::string& AFileName,
                                  const TsFileOptions& AOptions,
                                  TsSpreadFormatID AFormatID = sfidUnknown);

class TsWorkbook : public TsBasicWorkbook {
 public:
  TsWorkbook();
  ~TsWorkbook() override;

  // ---- Life cycle, reading and writing (workbook_io.cpp) ----
  void Clear();
  // AFormatID sfidUnknown (-1) detects the format from the header, then the
  // extension, then tries every readable format.
  void ReadFromFile(const std::string& AFileName, TsSpreadFormatID AFormatID,
                    const std::string& APassword = "", TsStreamParams AParams = {});
  void ReadFromFile(const std::string& AFileName, const std::string& APassword = "",
                    TsStreamParams AParams = {});
  void ReadFromFile(const std::string& AFileName, TsSpreadsheetFormat AFormat,
                    TsStreamParams AParams = {});
  void ReadFromStream(TStream* AStream, TsSpreadsheetFormat AFormat, TsStreamParams AParams = {});
  void ReadFromStream(TStream* AStream, TsSpreadFormatID AFormatID,
                      const std::string& APassword = "", TsStreamParams AParams = {});
  void WriteToFile(const std::string& AFileName, TsSpreadsheetFormat AFormat,
                   bool AOverwriteExisting = false, TsStreamParams AParams = {});
  void WriteToFile(const std::string& AFileName, TsSpreadFormatID AFormatID,
                   bool AOverwriteExisting = false, TsStreamParams AParams = {});
  void WriteToStream(TStream* AStream, TsSpreadsheetFormat AFormat, TsStreamParams AParams = {});
  void WriteToStream(TStream* AStream, TsSpreadFormatID AFormatID, TsStreamParams AParams = {});
  // The same with the options of the read or write as a value (CSV
  // parameters, XLSX settings, password) instead of the process-wide
  // defaults. AFormatID sfidUnknown detects the format as above.
  void ReadFromFile(const std::string& AFileName, const TsFileOptions& AOptions,
                    TsSpreadFormatID AFormatID = sfidUnknown, TsStreamParams AParams = {});
  void ReadFromStream(TStream* AStream, const TsFileOptions& AOptions, TsSpreadFormatID AFormatID,
                      TsStreamParams AParams = {});
  void WriteToFile(const std::string& AFileName, const TsFileOptions& AOptions,
                   TsSpreadFormatID AFormatID, bool AOverwriteExisting = false,
                   TsStreamParams AParams = {});
  void WriteToStream(TStream* AStream, const TsFileOptions& AOptions, TsSpreadFormatID AFormatID,
                     TsStreamParams AParams = {});

  // The format to read a file with: among the readable formats whose reader
  // accepts the file's header, the one whose extensions hold the file's
  // extension, else the first. Raises ETabulonReader "File "%s" not found."
  // for a missing file, and ""%s" is not a valid %s file" (with the display
  // name of the extension's format) when the extension names readable
  // formats and none of them accepts the header. sfidUnknown when no reader
  // accepts the header.
  static TsSpreadFormatID GetReadFormatOfFile(const std::string& AFileName);

  // Ids of the registered readable formats whose reader accepts the header.
  static void GetFormatFromFileHeader(const std::string& AFileName,
                                      TsSpreadFormatIDArray& AFormatIDs);
  static void GetFormatFromFileHeader(TStream* AStream, TsSpreadFormatIDArray& AFormatIDs);

  void PrepareBeforeReading();
  void PrepareBeforeSaving();
  void GetLastRowColIndex(uint32_t& ALastRow, uint32_t& ALastCol);
  void UpdateCaches();

  TsReadWriteFlag GetReadWriteFlag() const { return FReadWriteFlag; }
  void SetReadWriteFlag(TsReadWriteFlag AValue) { FReadWriteFlag = AValue; }
  bool IsReading() const { return FReadWriteFlag == rwfRead; }

  // ---- Worksheets (workbook_sheets.cpp) ----
  TsWorksheet* AddWorksheet(const std::string& AName, bool ReplaceDuplicateName = false);
  bool ValidWorksheetName(std::string& AName, bool ReplaceDuplicateName = false) const;
  // The first sheet whose name equals AName ignoring letter case (found
  // through an index of the names, so adding n sheets stays linear).
  TsWorksheet* GetWorksheetByName(const std::string& AName) const;
  int GetWorksheetIndex(const std::string& AName) const;
  // A sheet as a user names it: the exact name first, then the name ignoring
  // letter case, then a number counting from 1. -1 when there is none.
  int FindWorksheetIndex(const std::string& ANameOrNumber) const;
  int GetWorksheetIndex(const TsBasicWorksheet* AWorksheet) const;
  TsWorksheet* GetWorksheetByIndex(int AIndex) const;
  TsWorksheet* GetFirstWorksheet() const;
  int GetWorksheetCount() const { return static_cast<int>(FWorksheets.size()); }
  TsWorksheet* GetActiveWorksheet() const { return FActiveWorksheet; }
  void SelectWorksheet(TsWorksheet* AWorksheet);
  void RemoveAllWorksheets();
  // Takes the sheet at AIndex out of the workbook and hands it to the caller
  // (who may put it back with InsertWorksheet); the defined names scoped to
  // it and its tables go (nothing may point at a sheet outside the list); a
  // neighbour becomes active, then OnRemoveWorksheet reports the index. Raises ETabulon for an
  // index out of range and for the last visible sheet.
  std::unique_ptr<TsWorksheet> DetachWorksheet(int AIndex);
  void RemoveWorksheet(int AIndex);
  // Puts a sheet made for this workbook at AIndex (clamped to the list);
  // raises ETabulon when its name is taken. Raises OnAddWorksheet.
  TsWorksheet* InsertWorksheet(int AIndex, std::unique_ptr<TsWorksheet> ASheet);
  // Moves a sheet in the list; raises OnChangeWorksheet.
  void MoveWorksheet(int AFromIndex, int AToIndex);
  void ChangedWorksheet(TsWorksheet* AWorksheet);
  // TsWorksheet::SetName tells the workbook that a name changed.
  void WorksheetRenamed() { ClearWorksheetNameIndex(); }

  // ---- Lock counters (all nest) ----
  void DisableNotifications() { ++FNotificationLock; }
  void EnableNotifications() {
    if (FNotificationLock > 0) --FNotificationLock;
  }
  bool NotificationsEnabled() const { return FNotificationLock == 0; }
  int GetNotificationLock() const { return FNotificationLock; }
  // Calculation lock: above 0, changing a cell does not recalculate.
  void LockCalc() { ++FCalcLock; }
  void UnlockCalc() {
    if (FCalcLock > 0) --FCalcLock;
  }
  bool IsCalcLocked() const { return FCalcLock > 0; }
  // Delete-formula lock: above 0, stored formulas are not removed.
  void LockFormulas() { ++FDeleteFormulaLock; }
  void UnlockFormulas() {
    if (FDeleteFormulaLock > 0) --FDeleteFormulaLock;
  }
  bool IsDeleteFormulaLocked() const { return FDeleteFormulaLock > 0; }
  // Rebuild-formula lock: above 0, a sheet rename does not rebuild formulas.
  void LockRebuildFormulas() { ++FRebuildFormulaLock; }
  void UnlockRebuildFormulas() {
    if (FRebuildFormulaLock > 0) --FRebuildFormulaLock;
  }
  bool IsRebuildFormulaLocked() const { return FRebuildFormulaLock > 0; }

  // ---- Formulas, served by the installed formula engine (formula_engine.h) ----
  // OnCalcWorkbook, when assigned, replaces the built-in calculation (of
  // CalcFormulas and of Recalculate).
  // CalcFormulas: every formula of every sheet.
  void CalcFormulas();
  // Calculates what is dirty: the formulas that depend, directly or through
  // others, on the cells changed since the last calculation, and the volatile
  // ones (NOW, RAND, INDIRECT, OFFSET, ...). Gives the results CalcFormulas
  // gives. Cell changes call it themselves when boAutoCalc is set and the
  // calculation lock is 0; a batch holds the lock and calls it once after.
  void Recalculate();
  // For operations that move formulas or rewrite their references (inserting
  // or deleting rows and columns, moving cells, removing a sheet): the
  // dependencies are found again before the next calculation, which then
  // calculates every formula.
  void InvalidateDependencies();
  void RebuildFormulas();
  // The formula engine's own data for this workbook (its dependency graph).
  TsFormulaEngineState* GetFormulaEngineState() const { return FFormulaEngineState.get(); }
  void SetFormulaEngineState(std::unique_ptr<TsFormulaEngineState> AState) {
    FFormulaEngineState = std::move(AState);
  }

  // ---- Fonts (workbook_formats.cpp) ----
  int AddFont(const std::string& AFontName, float ASize, TsFontStyles AStyle,
              const TsColorValue& AColor, TsFontPosition APosition = fpNormal);
  int AddFont(std::unique_ptr<TsFont> AFont);
  // A colour named by reference (a theme colour) is another font than the
  // same colour given plainly: the two are written differently.
  int FindFont(const std::string& AFontName, float ASize, TsFontStyles AStyle,
               const TsColorValue& AColor, TsFontPosition APosition = fpNormal) const;
  // FindFont, or AddFont when there is none.
  int FindOrAddFont(const std::string& AFontName, float ASize, TsFontStyles AStyle,
                    const TsColorValue& AColor, TsFontPosition APosition = fpNormal);
  // The font equal to AFont in every field (family, scheme, character set
  // and kind of underline too), or a copy of it added.
  int FindOrAddFont(const TsFont& AFont);
  // Fonts are changed only through the workbook (SetDefaultFont, ReplaceFont),
  // which keeps the lookup index of FindFont current.
  const TsFont* GetFont(int AIndex) const;
  const TsFont* GetDefaultFont() const { return GetFont(DEFAULT_FONTINDEX); }
  const TsFont* GetHyperlinkFont() const { return GetFont(HYPERLINK_FONTINDEX); }
  int GetFontCount() const { return static_cast<int>(FFontList.size()); }
  const TsFontList& GetFontList() const { return FFontList; }
  std::string GetFontAsString(int AIndex) const;
  void ReplaceFont(int AIndex, const TsFont& AFont);
  void SetDefaultFont(const std::string& AFontName, float ASize);
  void InitFonts();
  void RemoveAllFonts();
  int GetBuiltinFontCount() const { return FBuiltinFontCount; }

  // ---- Cell formats ----
  int AddCellFormat(const TsCellFormat& AItem);
  TsCellFormat GetCellFormat(int AIndex) const;
  // Entry 0 for an index out of range; raises ETabulon
  // "[TsWorkbook.GetPointerToCellFormat]: No format items." for an empty list.
  const TsCellFormat* GetPointerToCellFormat(int AIndex) const;
  int GetNumCellFormats() const { return FCellFormatList.Count(); }
  const TsCellFormatList& GetCellFormatList() const { return FCellFormatList; }
  void RemoveAllCellFormats(bool AKeepDefaultFormat);
  std::string GetCellFormatAsString(int AIndex) const;

  // ---- Number formats ----
  int AddNumberFormat(const std::string& AFormatStr);
  TsNumFormatParams* GetNumberFormat(int AIndex) const;
  int GetNumberFormatCount() const;
  TsNumFormatList* GetNumFormatList() const { return FNumFormatList.get(); }
  void RemoveAllNumberFormats();

  // ---- Embedded objects (nothing adds one in this system) ----
  TsEmbeddedObj* GetEmbeddedObj(int AIndex) const;
  int GetEmbeddedObjCount() const { return static_cast<int>(FEmbeddedObjList.size()); }
  int AddEmbeddedObj(std::unique_ptr<TsEmbeddedObj> AObj);
  void RemoveAllEmbeddedObj();

  // ---- Defined names and tables (defined_names.h, table_defs.h) ----
  TsDefinedNames& GetDefinedNames() { return FDefinedNames; }
  const TsDefinedNames& GetDefinedNames() const { return FDefinedNames; }
  TsTableList& GetTables() { return FTables; }
  const TsTableList& GetTables() const { return FTables; }
  // What the file read held beyond the model, for the writer of its format
  // (kept_parts.h).
  TsKeptPackage& GetKeptPackage() { return FKeptPackage; }
  const TsKeptPackage& GetKeptPackage() const { return FKeptPackage; }
  // Iterative calculation as a file asks for it: the formulas of a cycle
  // are calculated again and again, at most MaxCount times in all or until
  // no value moves by more than MaxChange, instead of giving an error.
  struct TsIterativeCalc {
    bool Enabled = false;
    int32_t MaxCount = 100;
    double MaxChange = 0.001;
  };
  TsIterativeCalc IterativeCalc;
  // The file counts its dates from 1 January 1904. Date cells hold
  // date-time values as every workbook does, but a plain number the
  // formulas use as a date is a serial of that system (1462 days less).
  bool Dates1904 = false;
  // Other workbooks the formulas refer to, with their cached values.
  TsExternalLinks& GetExternalLinks() { return FExternalLinks; }
  const TsExternalLinks& GetExternalLinks() const { return FExternalLinks; }

  // ---- Lengths ----
  double ConvertUnits(double AValue, TsSizeUnits AFromUnits, TsSizeUnits AToUnits) const;

  // ---- Properties ----
  TsCryptoInfo CryptoInfo;

  // ---- Events ----
  TsWorkbookEvent OnOpenWorkbook;
  TsWorkbookEvent OnCalcWorkbook;
  TsWorksheetEvent OnChangeWorksheet;
  TsWorksheetEvent OnRenameWorksheet;
  TsWorksheetEvent OnAddWorksheet;
  TsRemoveWorksheetEvent OnRemoveWorksheet;
  TsWorksheetEvent OnSelectWorksheet;
  TsWorkbookReadCellDataEvent OnReadCellData;

 private:
  // Runs AReadProc (which fills the workbook through the reader) inside the
  // reading state: cleared workbook, rwfRead, notifications off.
  void DoRead(TsSpreadFormatID AFormatID, const std::function<void()>& AReadProc);
  // CalcFormulas (everything) or Recalculate (what is dirty).
  void RunCalculation(bool AOnlyDirty);
  void ReadFromFileDetect(const std::string& AFileName, const TsFileOptions& AOptions,
                          TsStreamParams AParams);
  void ClearWorksheetNameIndex();
  void RebuildFontIndex();
  void IndexFont(int AIndex);
  static size_t FontKeyHash(const std::string& AFontName, TsFontStyles AStyle, TsColor AColor,
                            TsFontPosition APosition);

  std::vector<std::unique_ptr<TsWorksheet>> FWorksheets;
  // Case-folded name (FoldedUTF8Key) -> position of the first sheet with it;
  // built on the first lookup after a rename, kept current by AddWorksheet.
  mutable std::unordered_map<std::string, int> FWorksheetNameIndex;
  mutable bool FWorksheetNameIndexValid = true;
  // Folded base name -> the first number ValidWorksheetName has not yet
  // found taken for it. Names are only ever added while it is kept (a rename
  // or removal clears it), so the numbers below stay taken.
  mutable std::unordered_map<std::string, int> FNextNameNumber;
  int FBuiltinFontCount = 0;
  TsReadWriteFlag FReadWriteFlag = rwfNormal;
  int FCalcLock = 0;
  int FDeleteFormulaLock = 0;
  int FNotificationLock = 0;
  int FRebuildFormulaLock = 0;
  TsWorksheet* FActiveWorksheet = nullptr;
  TsFontList FFontList;
  // Font lookup: hash of (lower-case name, style, colour, position) -> the
  // indexes with that key in ascending order; sizes are compared on lookup.
  std::unordered_multimap<size_t, int> FFontIndex;
  // Hash-indexed by text and by sections (number_format_list.h).
  std::unique_ptr<TsNumFormatList> FNumFormatList;
  TsCellFormatList FCellFormatList{false};
  std::vector<std::unique_ptr<TsEmbeddedObj>> FEmbeddedObjList;
  TsDefinedNames FDefinedNames;
  TsTableList FTables;
  TsKeptPackage FKeptPackage;
  TsExternalLinks FExternalLinks;
  std::unique_ptr<TsFormulaEngineState> FFormulaEngineState;
};

}  // namespace tabulon
