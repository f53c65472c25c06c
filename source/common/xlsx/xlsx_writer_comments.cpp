// The comments part of a sheet and the legacy (VML) drawing whose note
// shapes make spreadsheet applications show the comments.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/number_text.h"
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
  // The authors in the order their comments come; "" for comments without.
  std::vector<std::string> authors;
  auto authorId = [&authors](const std::string& AAuthor) {
    auto it = std::find(authors.begin(), authors.end(), AAuthor);
    if (it != authors.end()) return static_cast<int64_t>(it - authors.begin());
    authors.push_back(AAuthor);
    return static_cast<int64_t>(authors.size() - 1);
  };
  for (const TsComment* c : ASheet.Comments.GetEnumerator())
    if (InLimits(*c)) authorId(c->Author);
  if (authors.empty()) authors.emplace_back();
  xml.StartElement("authors");
  for (const std::string& a : authors) xml.StartElement("author").Text(a).EndElement("author");
  xml.EndElement("authors");
  xml.StartElement("commentList");
  for (const TsComment* c : ASheet.Comments.GetEnumerator()) {
    if (!InLimits(*c)) continue;
    xml.StartElement("comment")
        .Attr("ref", GetCellString(c->Row, c->Col))
        .Attr("authorId", authorId(c->Author));
    if (!c->FileRuns.empty() && c->FileText == c->Text) {
      xml.StartElement("text").Raw(c->FileRuns).EndElement("text").EndElement("comment");
      continue;
    }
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

namespace {

// The end of the element whose start tag begins at APos: after its end tag
// AEnd, or after the start tag when that closes itself; npos when unended.
size_t ElementEnd(const std::string& AXml, size_t APos, std::string_view AEnd) {
  const size_t tagEnd = AXml.find('>', APos);
  if (tagEnd == std::string::npos) return std::string::npos;
  if (AXml[tagEnd - 1] == '/') return tagEnd + 1;
  const size_t end = AXml.find(AEnd, tagEnd);
  return end == std::string::npos ? end : end + AEnd.size();
}

// The value of the attribute AName in the start tag at the front of ATag.
std::string AttrOfTag(std::string_view ATag, std::string_view AName) {
  const size_t tagEnd = ATag.find('>');
  for (size_t p = ATag.find(AName); p != std::string_view::npos && p < tagEnd;
       p = ATag.find(AName, p + 1)) {
    const size_t eq = p + AName.size();
    if (p == 0 ||
        (ATag[p - 1] != ' ' && ATag[p - 1] != '\t' && ATag[p - 1] != '\n' && ATag[p - 1] != '\r'))
      continue;
    if (eq + 1 >= ATag.size() || ATag[eq] != '=' || (ATag[eq + 1] != '"' && ATag[eq + 1] != '\''))
      continue;
    const size_t close = ATag.find(ATag[eq + 1], eq + 2);
    if (close == std::string_view::npos) return std::string();
    return std::string(ATag.substr(eq + 2, close - eq - 2));
  }
  return std::string();
}

}  // namespace

// The part is scanned as text: legacy drawings are not always well-formed
// XML (HTML-like text boxes), and only whole shapes are taken over.
TsSpreadOOXMLWriter::TKeptShapes TsSpreadOOXMLWriter::OtherShapesOf(const std::string& AVml) {
  TKeptShapes out;
  // Shape types by id; only those a kept shape uses are written.
  std::vector<std::pair<std::string, std::string_view>> types;
  std::set<std::string> used;
  size_t p = 0;
  while ((p = AVml.find("<v:shape", p)) != std::string::npos) {
    const bool type = AVml.compare(p, 13, "<v:shapetype ") == 0;
    const char next = p + 8 < AVml.size() ? AVml[p + 8] : '\0';
    if (!type && next != ' ' && next != '>' && next != '\r' && next != '\n' && next != '\t') {
      p += 8;
      continue;
    }
    const size_t end = ElementEnd(AVml, p, type ? "</v:shapetype>" : "</v:shape>");
    if (end == std::string::npos) break;
    const std::string_view element(AVml.data() + p, end - p);
    if (type) {
      types.emplace_back(AttrOfTag(element, "id"), element);
    } else if (element.find("ObjectType=\"Note\"") == std::string_view::npos &&
               element.find("ObjectType='Note'") == std::string_view::npos) {
      out.Shapes.append(element);
      const std::string typeRef = AttrOfTag(element, "type");
      if (!typeRef.empty() && typeRef[0] == '#') used.insert(typeRef.substr(1));
      // Applications name a control's shape ("Button_x0020_1") and give its
      // number in "o:spid".
      std::string id = AttrOfTag(element, "o:spid");
      if (id.empty()) id = AttrOfTag(element, "id");
      int64_t n = 0;
      if (id.rfind("_x0000_s", 0) == 0 && TryStrToInt64(id.substr(8), n) && n > 0)
        out.Ids.push_back(n);
    }
    p = end;
  }
  // The note's shape type is written with the notes.
  for (const auto& [id, element] : types)
    if (id != "_x0000_t202" && used.count(id)) out.Types.append(element);
  return out;
}

// Shape ids come in blocks of 1024 that "o:idmap" lists; a sheet takes as
// many consecutive blocks as its comments need, so ids stay unique and
// announced however many comments there are. Ids the kept shapes hold are
// left to them (other parts refer to form controls by these ids), and their
// blocks are announced too.
std::string TsSpreadOOXMLWriter::WriteVmlDrawing(TsWorksheet& ASheet, const TKeptShapes& AKept) {
  int64_t count = 0;
  for (const TsComment* c : ASheet.Comments.GetEnumerator())
    if (InLimits(*c)) ++count;
  const std::set<int64_t> keptIds(AKept.Ids.begin(), AKept.Ids.end());
  // Ids 1024*b + 1 .. 1024*b + 1023 of each block b; id 1024*b is left free.
  std::vector<int64_t> noteIds;
  for (int64_t k = 0; static_cast<int64_t>(noteIds.size()) < count; ++k) {
    const int64_t id = int64_t{1024} * (FNextVmlBlock + k / 1023) + 1 + k % 1023;
    if (!keptIds.count(id)) noteIds.push_back(id);
  }
  std::set<int64_t> blocks{FNextVmlBlock};
  for (int64_t id : noteIds) blocks.insert(id / 1024);
  for (int64_t id : keptIds) blocks.insert(id / 1024);
  FNextVmlBlock = static_cast<int32_t>(*blocks.rbegin() + 1);

  // The part is laid out for people, one element a line, as applications
  // write it.
  TsXmlWriter xml;
  xml.StartElement("xml")
      .Attr("xmlns:v", "urn:schemas-microsoft-com:vml")
      .Attr("xmlns:o", "urn:schemas-microsoft-com:office:office")
      .Attr("xmlns:x", "urn:schemas-microsoft-com:office:excel");
  xml.Spacing("\r\n ").StartElement("o:shapelayout").Attr("v:ext", "edit");
  std::string idmap;
  for (int64_t b : blocks) {
    if (!idmap.empty()) idmap += ',';
    idmap += std::to_string(b);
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
  // The form controls as the file had them.
  xml.Raw(AKept.Types).Raw(AKept.Shapes);
  if (!AKept.Empty()) xml.Spacing("\r\n");
  int64_t k = 0;
  for (const TsComment* c : ASheet.Comments.GetEnumerator()) {
    if (!InLimits(*c)) continue;
    const int64_t id = noteIds[static_cast<size_t>(k)];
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
