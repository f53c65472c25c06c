#include "xlsx/xlsx_kept_moves.h"

#include <cstring>
#include <pugixml.hpp>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_reader_sheet_extras.h"

namespace tabulon {

namespace {

bool Named(const pugi::xml_node& ANode, const char* AName) {
  return std::strcmp(LocalNameOf(ANode.name()), AName) == 0;
}

// A list of ranges moved; false when all of them went. ABase is the
// top-left cell of the first range before the move, AAnchor the cell the
// new first range's top-left cell was.
bool MoveSqref(std::string& ASqref, const TsLineMove& AMove, TsCellCoord& ABase,
               TsCellCoord& AAnchor) {
  std::vector<TsCellRange> ranges;
  size_t pos = 0;
  while (pos < ASqref.size()) {
    size_t end = ASqref.find(' ', pos);
    if (end == std::string::npos) end = ASqref.size();
    TsCellRange r;
    if (end > pos && ParseRef(ASqref.substr(pos, end - pos), r)) ranges.push_back(r);
    pos = end + 1;
  }
  if (ranges.empty()) return true;  // nothing this can move
  ABase = AAnchor = {ranges[0].Row1, ranges[0].Col1};
  if (!MoveRanges(AMove, ranges, AAnchor)) return false;
  ASqref.clear();
  for (const TsCellRange& r : ranges) {
    if (!ASqref.empty()) ASqref += ' ';
    ASqref += GetCellRangeString(r, rfAllRel, true);
  }
  return true;
}

// Moves the item (an element with a "sqref" attribute or child) and the
// formulas in it; false when it goes.
bool MoveItem(TsWorksheet& ASheet, pugi::xml_node AItem, const TsLineMove& AMove) {
  pugi::xml_attribute attr = AItem.attribute("sqref");
  pugi::xml_node child;
  for (pugi::xml_node c = AItem.first_child(); c && !attr; c = c.next_sibling())
    if (c.type() == pugi::node_element && Named(c, "sqref")) child = c;
  std::string sqref = attr ? attr.value() : child.text().get();
  TsCellCoord base, anchor;
  if (!MoveSqref(sqref, AMove, base, anchor)) return false;
  if (attr)
    attr = sqref.c_str();
  else
    child.text() = sqref.c_str();
  TsFormulaEngine* engine = GetFormulaEngine();
  TsWorkbook* book = ASheet.GetWorkbook();
  if (engine == nullptr || book == nullptr) return true;
  const int32_t index = book->GetWorksheetIndex(&ASheet);
  // formula1/formula2, in the extended form with the text in an "f" child;
  // a sparkline's data range, which no cell of its own anchors.
  for (pugi::xml_node c = AItem.first_child(); c; c = c.next_sibling()) {
    if (Named(c, "f")) {
      std::string text = c.text().get();
      if (engine->MoveFormulaText(ASheet, text, 0, 0, 0, 0, index, true, AMove, TsBand{}))
        c.text() = text.c_str();
      continue;
    }
    if (!Named(c, "formula1") && !Named(c, "formula2")) continue;
    pugi::xml_node holder = c;
    for (pugi::xml_node f = c.first_child(); f; f = f.next_sibling())
      if (f.type() == pugi::node_element && Named(f, "f")) holder = f;
    std::string text = holder.text().get();
    if (engine->MoveFormulaText(ASheet, text, base.Row, base.Col, anchor.Row, anchor.Col, index,
                                true, AMove, TsBand{}))
      holder.text() = text.c_str();
  }
  return true;
}

// Moves every item below ANode. Held: ANode holds items (or did); Left:
// some are left. A node whose items all went goes too (with what else it
// held: the colours of a group of sparklines go with its last sparkline).
struct TMoved {
  bool Held = false;
  bool Left = false;
};

TMoved MoveBelow(TsWorksheet& ASheet, pugi::xml_node ANode, const TsLineMove& AMove) {
  TMoved result;
  bool direct = false;
  for (pugi::xml_node c = ANode.first_child(); c;) {
    pugi::xml_node next = c.next_sibling();
    if (c.type() == pugi::node_element) {
      bool item = c.attribute("sqref");
      for (pugi::xml_node g = c.first_child(); g && !item; g = g.next_sibling())
        item = g.type() == pugi::node_element && Named(g, "sqref");
      TMoved inner;
      if (item) {
        direct = true;
        inner.Held = true;
        inner.Left = MoveItem(ASheet, c, AMove);
      } else {
        inner = MoveBelow(ASheet, c, AMove);
      }
      result.Held |= inner.Held;
      result.Left |= inner.Left;
      if (inner.Held && !inner.Left) ANode.remove_child(c);
    }
    c = next;
  }
  if (direct)
    if (pugi::xml_attribute count = ANode.attribute("count")) {
      unsigned n = 0;
      for (pugi::xml_node c = ANode.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ++n;
      count = n;
    }
  return result;
}

}  // namespace

std::string MoveKeptRanges(TsWorksheet& ASheet, const std::string& AXml,
                           const std::vector<TsLineMove>& AMoves) {
  pugi::xml_document doc;
  if (!doc.load_buffer(AXml.data(), AXml.size(),
                       pugi::parse_default | pugi::parse_ws_pcdata_single))
    return AXml;
  pugi::xml_node root = doc.document_element();
  for (const TsLineMove& move : AMoves) {
    const TMoved moved = MoveBelow(ASheet, root, move);
    if (moved.Held && !moved.Left) return {};
  }
  return NodeXml(root);
}

}  // namespace tabulon
