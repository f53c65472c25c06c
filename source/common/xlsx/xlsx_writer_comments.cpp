// The comments part of a sheet and the legacy (VML) drawing whose note
// shapes make spreadsheet applications show the comments.
#include <string>

#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// A comment's text with CR LF (and a lone CR) as the line feed that files
// use inside comments.
std::string CommentText(const std::string& AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == '\r') {
      if (i + 1 < AText.size() && AText[i + 1] == '\n') continue;
      out += '\n';
    } else {
      out += AText[i];
    }
  }
  return out;
}

bool InLimits(const TsComment& AComment) {
  return AComment.Row < OOXML_MAX_ROW_COUNT && AComment.Col < OOXML_MAX_COL_COUNT;
}

}  // namespace

std::string TsSpreadOOXMLWriter::WriteComments(TsWorksheet& ASheet) {
  TsXmlWriter xml;
  xml.Declaration()
      .StartElement("comments")
      .Attr("xmlns", "http://schemas.openxmlformats.org/spreadsheetml/2006/main");
  xml.StartElement("authors").StartElement("author").EndElement("author").EndElement("authors");
  xml.StartElement("commentList");
  for (const TsComment* c : ASheet.Comments.GetEnumerator()) {
    if (!InLimits(*c)) continue;
    xml.StartElement("comment").Attr("ref", GetCellString(c->Row, c->Col)).Attr("authorId", "0");
    xml.StartElement("text").StartElement("r").StartElement("rPr");
    xml.EmptyElement("sz").Attr("val", "9");
    xml.EmptyElement("color").Attr("rgb", "FF000000");
    xml.EmptyElement("rFont").Attr("val", "Arial");
    xml.EmptyElement("charset").Attr("val", "1");
    xml.EndElement("rPr");
    xml.StartElement("t").Attr("xml:space", "preserve").StringItem(CommentText(c->Text));
    xml.EndElement("t").EndElement("r").EndElement("text").EndElement("comment");
  }
  xml.EndElement("commentList").EndElement("comments");
  return std::move(xml.Data());
}

// Shape ids come in blocks of 1024 that "o:idmap" lists; a sheet takes as
// many consecutive blocks as its comments need, so ids stay unique and
// announced however many comments there are.
std::string TsSpreadOOXMLWriter::WriteVmlDrawing(TsWorksheet& ASheet) {
  int64_t count = 0;
  for (const TsComment* c : ASheet.Comments.GetEnumerator())
    if (InLimits(*c)) ++count;
  const int32_t firstBlock = FNextVmlBlock;
  // Ids 1024*b + 1 .. 1024*b + 1023 of each block b; id 1024*b is left free.
  const int32_t blocks = static_cast<int32_t>((count + 1022) / 1023);
  FNextVmlBlock += std::max(blocks, 1);

  // The part is laid out for people, one element a line, as applications
  // write it.
  TsXmlWriter xml;
  xml.StartElement("xml")
      .Attr("xmlns:v", "urn:schemas-microsoft-com:vml")
      .Attr("xmlns:o", "urn:schemas-microsoft-com:office:office")
      .Attr("xmlns:x", "urn:schemas-microsoft-com:office:excel");
  xml.Spacing("\r\n ").StartElement("o:shapelayout").Attr("v:ext", "edit");
  std::string idmap;
  for (int32_t b = 0; b < std::max(blocks, 1); ++b) {
    if (b > 0) idmap += ',';
    idmap += std::to_string(firstBlock + b);
  }
  xml.Spacing("\r\n  ").EmptyElement("o:idmap").Attr("v:ext", "edit").Attr("data", idmap);
  xml.Spacing("\r\n ").EndElement("o:shapelayout");
  xml.Spacing("\r\n ")
      .StartElement("v:shapetype")
      .Attr("id", "_x0000_t202")
      .Attr("coordsize", "21600,21600")
      .Attr("o:spt", "202")
      .Attr("path", "m,l,21600r21600,l21600,xe");
  xml.Spacing("\r\n  ").EmptyElement("v:stroke").Attr("joinstyle", "miter");
  xml.Spacing("\r\n  ")
      .EmptyElement("v:path")
      .Attr("gradientshapeok", "t")
      .Attr("o:connecttype", "rect");
  xml.Spacing("\r\n ").EndElement("v:shapetype").Spacing("\r\n");
  int64_t k = 0;
  for (const TsComment* c : ASheet.Comments.GetEnumerator()) {
    if (!InLimits(*c)) continue;
    const int64_t id = int64_t{1024} * (firstBlock + k / 1023) + 1 + k % 1023;
    ++k;
    xml.Spacing(" ")
        .StartElement("v:shape")
        .Attr("id", "_x0000_s" + std::to_string(id))
        .Attr("type", "#_x0000_t202")
        .Attr("style",
              "position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;"
              "height:59.25pt;z-index:" +
                  std::to_string(k) + ";visibility:hidden")
        .Attr("fillcolor", "#ffffe1")
        .Attr("o:insetmode", "auto");
    xml.Spacing("\r\n  ").EmptyElement("v:fill").Attr("color2", "#ffffe1");
    xml.Spacing("\r\n  ")
        .EmptyElement("v:shadow")
        .Attr("on", "t")
        .Attr("color", "black")
        .Attr("obscured", "t");
    xml.Spacing("\r\n  ").EmptyElement("v:path").Attr("o:connecttype", "none");
    xml.Spacing("\r\n  ").StartElement("v:textbox").Attr("style", "mso-direction-alt:auto");
    xml.Spacing("\r\n   ").StartElement("div").Attr("style", "text-align:left").EndElement("div");
    xml.Spacing("\r\n  ").EndElement("v:textbox");
    xml.Spacing("\r\n  ").StartElement("x:ClientData").Attr("ObjectType", "Note");
    xml.Spacing("\r\n   ").EmptyElement("x:MoveWithCells");
    xml.Spacing("\r\n   ").EmptyElement("x:SizeWithCells");
    // The box to the right of the cell, two columns wide and four rows
    // high, as applications place a new note.
    const uint32_t col = c->Col + 1, row = c->Row > 0 ? c->Row - 1 : 0;
    const std::string anchor = std::to_string(col) + ", 15, " + std::to_string(row) + ", 2, " +
                               std::to_string(col + 2) + ", 15, " + std::to_string(row + 4) +
                               ", 16";
    xml.Spacing("\r\n   ").StartElement("x:Anchor").Text(anchor).EndElement("x:Anchor");
    xml.Spacing("\r\n   ").StartElement("x:AutoFill").Text("False").EndElement("x:AutoFill");
    xml.Spacing("\r\n   ").StartElement("x:Row").Int(c->Row).EndElement("x:Row");
    xml.Spacing("\r\n   ").StartElement("x:Column").Int(c->Col).EndElement("x:Column");
    xml.Spacing("\r\n  ").EndElement("x:ClientData");
    xml.Spacing("\r\n ").EndElement("v:shape").Spacing("\r\n");
  }
  xml.EndElement("xml");
  return std::move(xml.Data());
}

}  // namespace tabulon
