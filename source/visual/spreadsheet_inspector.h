// The spreadsheet inspector: the name/value lines that describe the workbook,
// the selected sheet, the active cell's value or format, or the active cell's
// row or column. The inspector listens to a workbook source and rebuilds its
// lines when a notification concerns what it shows; a view (a two-column
// table) only displays them and hands double-clicks back. It never changes
// the workbook. Plain C++: the line builders serve the tool as well.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/enum_set.h"
#include "workbook_source.h"

namespace tabulon {

class TsWorkbook;
class TsWorksheet;

enum TsInspectorMode : uint8_t {
  imWorkbook,
  imWorksheet,
  imCellValue,
  imCellProperties,
  imRow,
  imCol
};

enum TsInspectorExpandedNode : uint8_t {
  ienFormatSettings,
  ienPageLayout,
  ienFonts,
  ienFormats,
  ienEmbeddedObj,
  ienImages,
  ienCryptoInfo
};
using TsInspectorExpandedNodes = TSet<TsInspectorExpandedNode>;
inline constexpr TsInspectorExpandedNodes ALL_INSPECTOR_NODES{
    ienFormatSettings, ienPageLayout, ienFonts,     ienFormats,
    ienEmbeddedObj,    ienImages,     ienCryptoInfo};

// One line of the list. The details of an expanded node follow its
// "(-) Node" line with names indented by two spaces; a collapsed node is one
// line "(+) Node" = "(dblclick for more...)".
struct TsInspectorLine {
  std::string Name;
  std::string Value;
  bool operator==(const TsInspectorLine&) const = default;
};
using TsInspectorLines = std::vector<TsInspectorLine>;

// The lines of a mode. AWorkbook and ASheet may be null (the names with
// empty values); ARow and ACol name the cell, row or column the cell modes
// and the row and column modes describe.
TsInspectorLines BuildInspectorLines(TsInspectorMode AMode, TsWorkbook* AWorkbook,
                                     TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol,
                                     TsInspectorExpandedNodes AExpanded = ALL_INSPECTOR_NODES);

// The mode's name in the tool's --mode ("workbook", "sheet", "value",
// "properties", "row", "column"); false for an unknown name.
bool InspectorModeFromName(const std::string& AName, TsInspectorMode& AMode);

// The nodes a double-click on a line with this name toggles (empty for a
// line that is no node).
TsInspectorExpandedNodes InspectorNodesOfLine(const std::string& AName);

class TsSpreadsheetInspector : public IsSpreadsheetControl {
 public:
  TsSpreadsheetInspector();
  ~TsSpreadsheetInspector() override;
  TsSpreadsheetInspector(const TsSpreadsheetInspector&) = delete;
  TsSpreadsheetInspector& operator=(const TsSpreadsheetInspector&) = delete;

  TsWorkbookSource* WorkbookSource() const { return FWorkbookSource; }
  // Leaves the old source, joins the new one and rebuilds the lines.
  void SetWorkbookSource(TsWorkbookSource* ASource);
  TsInspectorMode Mode() const { return FMode; }
  void SetMode(TsInspectorMode AMode);
  TsInspectorExpandedNodes ExpandedNodes() const { return FExpanded; }
  void SetExpanded(TsInspectorExpandedNodes ANodes);

  const TsInspectorLines& Lines() const { return FLines; }
  // A double-click on line AIndex: toggles the node the line names; false
  // when the line names none.
  bool DblClick(int AIndex);
  void DoUpdate();

  TsWorkbook* GetWorkbook() const;
  TsWorksheet* GetWorksheet() const;
  int32_t CurrRow() const { return FCurrRow; }
  int32_t CurrCol() const { return FCurrCol; }

  void ListenerNotification(TsNotificationItems AChangedItems,
                            const TsNotificationData* AData = nullptr) override;
  void RemoveWorkbookSource() override;

  // Called after every rebuild of the lines (the view refreshes its table).
  std::function<void()> OnUpdate;

 private:
  TsWorkbookSource* FWorkbookSource = nullptr;
  TsInspectorMode FMode = imWorkbook;
  TsInspectorExpandedNodes FExpanded = ALL_INSPECTOR_NODES;
  int32_t FCurrRow = -1;
  int32_t FCurrCol = -1;
  TsInspectorLines FLines;
};

}  // namespace tabulon
