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
  xml.Raw(XML_HEADER);
  xml.Raw("<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
  xml.Raw("<authors><author></author></authors><commentList>");
  for (const TsComment* c : ASheet.Comments.GetEnumerator()) {
    if (!InLimits(*c)) continue;
    xml.Raw("<comment").Attr("ref", GetCellString(c->Row, c->Col)).Raw(" authorId=\"0\">");
    xml.Raw(
        "<text><r><rPr><sz val=\"9\"/><color rgb=\"FF000000\"/><rFont val=\"Arial\"/>"
        "<charset val=\"1\"/></rPr><t xml:space=\"preserve\">");
    xml.StringItem(CommentText(c->Text));
    xml.Raw("</t></r></text></comment>");
  }
  xml.Raw("</commentList></comments>");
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

  TsXmlWriter xml;
  xml.Raw(
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\r\n");
  xml.Raw(" <o:shapelayout v:ext=\"edit\">\r\n  <o:idmap v:ext=\"edit\" data=\"");
  for (int32_t b = 0; b < std::max(blocks, 1); ++b) {
    if (b > 0) xml.Raw(',');
    xml.Int(firstBlock + b);
  }
  xml.Raw("\"/>\r\n </o:shapelayout>\r\n");
  xml.Raw(
      " <v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
      "path=\"m,l,21600r21600,l21600,xe\">\r\n"
      "  <v:stroke joinstyle=\"miter\"/>\r\n"
      "  <v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>\r\n"
      " </v:shapetype>\r\n");
  int64_t k = 0;
  for (const TsComment* c : ASheet.Comments.GetEnumerator()) {
    if (!InLimits(*c)) continue;
    const int64_t id = int64_t{1024} * (firstBlock + k / 1023) + 1 + k % 1023;
    ++k;
    xml.Raw(" <v:shape id=\"_x0000_s").Int(id).Raw("\" type=\"#_x0000_t202\"");
    xml.Raw(" style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;");
    xml.Raw("height:59.25pt;z-index:").Int(k).Raw(";visibility:hidden\"");
    xml.Raw(" fillcolor=\"#ffffe1\" o:insetmode=\"auto\">\r\n");
    xml.Raw(
        "  <v:fill color2=\"#ffffe1\"/>\r\n"
        "  <v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>\r\n"
        "  <v:path o:connecttype=\"none\"/>\r\n"
        "  <v:textbox style=\"mso-direction-alt:auto\">\r\n"
        "   <div style=\"text-align:left\"></div>\r\n"
        "  </v:textbox>\r\n"
        "  <x:ClientData ObjectType=\"Note\">\r\n"
        "   <x:MoveWithCells/>\r\n"
        "   <x:SizeWithCells/>\r\n");
    // The box to the right of the cell, two columns wide and four rows
    // high, as applications place a new note.
    const uint32_t col = c->Col + 1, row = c->Row > 0 ? c->Row - 1 : 0;
    xml.Raw("   <x:Anchor>").Int(col).Raw(", 15, ").Int(row).Raw(", 2, ");
    xml.Int(col + 2).Raw(", 15, ").Int(row + 4).Raw(", 16</x:Anchor>\r\n");
    xml.Raw("   <x:AutoFill>False</x:AutoFill>\r\n");
    xml.Raw("   <x:Row>").Int(c->Row).Raw("</x:Row>\r\n");
    xml.Raw("   <x:Column>").Int(c->Col).Raw("</x:Column>\r\n");
    xml.Raw("  </x:ClientData>\r\n </v:shape>\r\n");
  }
  xml.Raw("</xml>");
  return std::move(xml.Data());
}

}  // namespace tabulon
