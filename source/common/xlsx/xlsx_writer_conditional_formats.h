// Writing a sheet's conditional formats from the model: the
// "conditionalFormatting" elements of the first form, the extended (x14)
// forms in the sheet's extension list, and the differential formats of the
// styles part that the rules point at.
//
// A rule that is as it was read is written as the file had it; a changed or
// new one is written from the model, with the attributes and children of its
// elements that the model does not hold (a pivot flag, custom icons, the
// border and axis colours of a bar) carried over from the file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utils/line_moves.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_writer_styles.h"

namespace tabulon {

class TsWorksheet;
class TsXmlWriter;
struct TsCFRule;
struct TsCFStyle;

// What writing the conditional formats of the sheets hands on to the styles
// part (written after them): the differential formats added for styles the
// file did not have. The file's own keep their places, so every index into
// them (tables and pivot tables use them too) stays right.
class TsCFWriteState {
 public:
  // Before the first sheet.
  void Begin(const TsKeptElements& AStyles, const TsColorSources* AColors);
  // The "dxfId" of a rule's style; -1 for a rule that changes no format.
  int32_t DxfIdOf(const TsCFRule& ARule);
  // The "dxfs" element of the styles part with the added formats after the
  // file's own; "" when nothing was added (the file's element stays as it is).
  std::string DxfsXml() const;
  // A differential format as "dxf" (or AElement, such as "x14:dxf").
  std::string DxfXml(const TsCFStyle& AStyle, const char* AElement = "dxf") const;
  const TsColorSources* Colors() const { return FColors; }

  // Per sheet: the priorities of rules made without one and the extension
  // ids of new rules that need the extended form.
  std::map<const TsCFRule*, int32_t> Priorities;
  std::map<const TsCFRule*, std::string> NewIds;
  int32_t NextId = 1;

 private:
  const TsKeptElements* FStyles = nullptr;
  const TsColorSources* FColors = nullptr;
  size_t FBase = 0;  // the file's differential formats
  std::vector<std::string> FAdded;
  std::map<std::string, int32_t> FIndex;
  // Number format codes of added formats by the id given them (beyond the
  // ids the cell formats take).
  static constexpr int32_t DXF_NUMFMT_BASE = 1000;
  mutable std::map<std::string, int32_t> FNumFmtIds;
};

// The "conditionalFormatting" elements of the sheet.
void WriteConditionalFormats(const TsWorksheet& ASheet, TsXmlWriter& AXml, TsCFWriteState& AState);
// The sheet's "extLst": the file's extensions (AOriginal, nullptr for none)
// with the extended conditional formats of the model in place of the file's
// (first when the file had none); the file's other extensions that name
// cells (data validations) moved by AMoves (nullptr: no moves). Nothing when
// there is no extension left.
void WriteSheetExtensionList(TsWorksheet& ASheet, const std::string* AOriginal, TsXmlWriter& AXml,
                             TsCFWriteState& AState, const TsRelIdMap* AIds,
                             const std::vector<TsLineMove>* AMoves);

}  // namespace tabulon
