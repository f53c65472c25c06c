// Workbook life cycle, the message log, caches and the formula-engine calls.
// Sheets: workbook_sheets.cpp; fonts and formats: workbook_formats.cpp;
// reading and writing: workbook_io.cpp.
#include "model/workbook.h"

#include "model/formula_engine.h"
#include "model/spread_reader_writer.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "numfmt/number_format_list.h"
#include "utils/units.h"

namespace tabulon {

TsWorkbook::TsWorkbook() {
  FNumFormatList = std::make_unique<TsNumFormatList>(FormatSettings, true);
  // Font 0 exists before the first InitFonts, which takes its name and size.
  SetDefaultFont(DEFAULT_FONTNAME, DEFAULT_FONTSIZE);
  InitFonts();
  TsCellFormat fmt;
  InitFormatRecord(fmt);
  // Becomes entry 0, the one GetPointerToCellFormat falls back to for a bad index and
  // RemoveAllCellFormats(true) keeps.
  FCellFormatList.Add(fmt);
}

TsWorkbook::~TsWorkbook() {
  // The engine's graph goes first: nothing is calculated any more.
  FFormulaEngineState.reset();
  {
    TsWorkbookLock quiet(this, {wcNotifications});
    // Sheets go first: their destruction may still look at the lists.
    FActiveWorksheet = nullptr;
    // FActiveWorksheet is a plain pointer into this list, so it is nulled first; otherwise a
    // sheet's destructor could reach an already destroyed sheet through it.
    FWorksheets.clear();
  }
  FCellFormatList.Clear();
  FNumFormatList.reset();
  FFontList.clear();
  FFontIndex.clear();
  FEmbeddedObjList.clear();
}

void TsWorkbook::Clear() {
  // InitFonts takes over the name and size of font 0 before it rebuilds the built-in fonts, so the
  // default font survives a Clear.
  InitFonts();
  RemoveAllWorksheets();
  RemoveAllCellFormats(true);
  // Emptying the number formats also hands the current FormatSettings to the list.
  RemoveAllNumberFormats();
  RemoveAllEmbeddedObj();
  FDefinedNames.Clear();
  FTables.Clear();
  FKeptPackage.Clear();
  FExternalLinks.Clear();
  Protection = {};
  InitCryptoInfo(CryptoInfo);
  Log.clear();
}

void TsWorkbook::UpdateCaches() {
  for (auto& sheet : FWorksheets) sheet->UpdateCaches();
}

// Zero-based maxima over the sheets, row and column taken independently: last cells at (9, 2) and
// (4, 7) give 9 and 7, a position that may be used in no sheet. A workbook without cells gives 0
// and 0, the same as one with only its first cell filled.
void TsWorkbook::GetLastRowColIndex(uint32_t& ALastRow, uint32_t& ALastCol) {
  ALastRow = 0;
  ALastCol = 0;
  if (Options.Contains(boVirtualMode)) {
    for (auto& sheet : FWorksheets) {
      // In virtual mode a sheet without this handler adds nothing to the result, even if it has
      // stored cells.
      if (!sheet->OnWriteCellData) continue;
      // The test for 0 must come first: 0 - 1 would compare as a huge unsigned number and win the
      // maximum. A count of 10 gives last row 9.
      if (sheet->VirtualRowCount > 0 && sheet->VirtualRowCount - 1 > ALastRow)
        ALastRow = sheet->VirtualRowCount - 1;
      if (sheet->VirtualColCount > 0 && sheet->VirtualColCount - 1 > ALastCol)
        ALastCol = sheet->VirtualColCount - 1;
    }
  } else {
    for (auto& sheet : FWorksheets) {
      uint32_t r = sheet->GetLastRowIndex();
      uint32_t c = sheet->GetLastColIndex();
      // UNASSIGNED_ROW_COL_INDEX marks a missing index and must not enter the maximum as if it
      // were a position.
      if (r != UNASSIGNED_ROW_COL_INDEX && r > ALastRow) ALastRow = r;
      if (c != UNASSIGNED_ROW_COL_INDEX && c > ALastCol) ALastCol = c;
    }
  }
}

void TsWorkbook::CalcFormulas() { RunCalculation(false); }

void TsWorkbook::Recalculate() { RunCalculation(true); }

void TsWorkbook::RunCalculation(bool AOnlyDirty) {
  // Tested before boIgnoreFormulas, so an assigned handler runs even with that option set. It
  // isn't told whether all formulas or just the dirty ones were asked for.
  if (OnCalcWorkbook) {
    OnCalcWorkbook(this);
    return;
  }
  if (Options.Contains(boIgnoreFormulas)) return;
  TsFormulaEngine* engine = GetFormulaEngine();
  // With no engine installed the calculation is skipped without an error.
  if (engine == nullptr) return;
  if (AOnlyDirty)
    engine->Recalculate(*this);
  else
    engine->CalcFormulas(*this);
}

void TsWorkbook::InvalidateDependencies() {
  if (TsFormulaEngine* engine = GetFormulaEngine()) engine->InvalidateDependencies(*this);
}

void TsWorkbook::RebuildFormulas() {
  if (TsFormulaEngine* engine = GetFormulaEngine()) engine->RebuildFormulas(*this);
}

double TsWorkbook::ConvertUnits(double AValue, TsSizeUnits AFromUnits, TsSizeUnits AToUnits) const {
  if (AFromUnits == AToUnits) return AValue;
  const TsFont* font = GetDefaultFont();
  // The default font's size is passed on as the base of the conversion, so results can change
  // after SetDefaultFont.
  double size = font != nullptr ? font->Size : DEFAULT_FONTSIZE;
  return tabulon::ConvertUnits(AValue, AFromUnits, AToUnits, size);
}

// ---------------------------------------------------------------------------
// Embedded objects

TsEmbeddedObj* TsWorkbook::GetEmbeddedObj(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetEmbeddedObjCount()) return nullptr;
  return FEmbeddedObjList[static_cast<size_t>(AIndex)].get();
}

// Takes ownership and returns the object's index, which holds until RemoveAllEmbeddedObj empties
// the list; pointers from GetEmbeddedObj dangle from then on too.
int TsWorkbook::AddEmbeddedObj(std::unique_ptr<TsEmbeddedObj> AObj) {
  FEmbeddedObjList.push_back(std::move(AObj));
  return GetEmbeddedObjCount() - 1;
}

void TsWorkbook::RemoveAllEmbeddedObj() { FEmbeddedObjList.clear(); }

}  // namespace tabulon
