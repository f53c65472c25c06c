// Reading the comments part of a worksheet: the text of each comment (its
// runs joined) goes to the cell its "ref" names.
#include "xlsx/xlsx_reader_comments.h"

#include <pugixml.hpp>
#include <sstream>
#include <string_view>
#include <vector>

#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/number_text.h"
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

// True when the subtree names no element or attribute by a prefix other
// than "xml:": its markup then means the same inside the comments part
// the writer makes (which declares the main namespace as the default).
bool PlainMarkup(const pugi::xml_node& ANode) {
  for (pugi::xml_node c : ANode.children()) {
    if (c.type() != pugi::node_element) continue;
    if (std::string_view(c.name()).find(':') != std::string_view::npos) return false;
    for (pugi::xml_attribute a : c.attributes()) {
      std::string_view name = a.name();
      if (name.find(':') != std::string_view::npos && name.substr(0, 4) != "xml:") return false;
    }
    if (!PlainMarkup(c)) return false;
  }
  return true;
}

std::string InnerMarkup(const pugi::xml_node& ANode) {
  std::ostringstream out;
  for (pugi::xml_node c : ANode.children()) c.print(out, "", pugi::format_raw);
  return out.str();
}

void ReadComments(TsWorksheet& ASheet, const pugi::xml_node& AComments) {
  std::vector<std::string> authors;
  for (pugi::xml_node a : FindChild(AComments, "authors").children())
    if (IsElement(a, "author")) authors.emplace_back(a.text().get());
  for (pugi::xml_node comment : FindChild(AComments, "commentList").children()) {
    if (!IsElement(comment, "comment")) continue;
    std::string ref = GetAttrValue(comment, "ref");
    uint32_t row, col;
    if (ref.empty() || !ParseCellString(ref, row, col) || !IsInOOXMLLimits(row, col)) continue;
    // The text element holds runs, or its text directly in "t".
    std::string text;
    pugi::xml_node textNode;
    for (pugi::xml_node c : comment.children())
      if (IsElement(c, "text")) {
        AppendRunTexts(c, text);
        textNode = c;
      }
    if (text.empty()) continue;
    ASheet.WriteComment(row, col, FixLineEnding(text));
    TsComment* kept = ASheet.Comments.FindByRowCol(row, col);
    if (kept == nullptr) continue;
    int64_t id = -1;
    if (TryStrToInt64(GetAttrValue(comment, "authorId"), id) && id >= 0 &&
        id < static_cast<int64_t>(authors.size()))
      kept->Author = authors[static_cast<size_t>(id)];
    if (textNode && PlainMarkup(textNode)) {
      kept->FileRuns = InnerMarkup(textNode);
      kept->FileText = kept->Text;
    }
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
  if (AContext.Package->LoadXmlPart(part, doc)) ReadComments(AWorksheet, doc.document_element());
}

}  // namespace tabulon
