// Reading the comments part of a worksheet: the text of each comment (its
// runs joined) goes to the cell its "ref" names.
#include "xlsx/xlsx_reader_comments.h"

#include <pugixml.hpp>

#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_reader_shared_strings.h"
#include "xlsx/xlsx_reader_sheet_extras.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon {

namespace {

void AppendRunTexts(const pugi::xml_node& ANode, std::string& AText) {
  for (pugi::xml_node c : ANode.children()) {
    std::string piece;
    if (IsElement(c, "t")) {
      piece = c.text().get();
    } else if (IsElement(c, "r")) {
      for (pugi::xml_node t : c.children())
        if (IsElement(t, "t")) piece += t.text().get();
    }
    DecodeOOXMLEscapes(piece);
    AText += piece;
  }
}

void ReadComments(TsWorksheet& ASheet, const pugi::xml_node& ACommentList) {
  for (pugi::xml_node comment : ACommentList.children()) {
    if (!IsElement(comment, "comment")) continue;
    std::string ref = GetAttrValue(comment, "ref");
    uint32_t row, col;
    if (ref.empty() || !ParseCellString(ref, row, col) || !IsInOOXMLLimits(row, col)) continue;
    // The text element holds runs, or its text directly in "t".
    std::string text;
    for (pugi::xml_node c : comment.children())
      if (IsElement(c, "text")) AppendRunTexts(c, text);
    if (!text.empty()) ASheet.WriteComment(row, col, FixLineEnding(text));
  }
}

// The comments part of the sheet: named by its relationships; a package
// whose single sheet has no relationship part may still keep its comments
// in "xl/comments1.xml".
std::string FindCommentsPartName(const TsOOXMLReadContext& AContext,
                                 const std::string& ASheetPartName,
                                 const std::vector<TsOOXMLRelationship>& ARels) {
  for (const TsOOXMLRelationship& rel : ARels)
    if (EndsWith(rel.Type, "/comments") && !rel.IsExternal()) return rel.PartName;
  if (!AContext.Package->HasPart(RelsPartNameOf(ASheetPartName)) && AContext.SheetList.size() == 1)
    return "xl/comments1.xml";
  return "";
}

}  // namespace

void ReadCommentsPart(TsOOXMLReadContext& AContext, TsWorksheet& AWorksheet,
                      const std::string& ASheetPartName,
                      const std::vector<TsOOXMLRelationship>& ASheetRels) {
  std::string part = FindCommentsPartName(AContext, ASheetPartName, ASheetRels);
  if (part.empty()) return;
  pugi::xml_document doc;
  if (AContext.Package->LoadXmlPart(part, doc))
    ReadComments(AWorksheet, FindChild(doc.document_element(), "commentList"));
}

}  // namespace tabulon
