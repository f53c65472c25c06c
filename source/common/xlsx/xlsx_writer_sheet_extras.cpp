// The elements of a worksheet part after its cells, in the order the format
// requires: protection, merged ranges, hyperlinks, print options, margins,
// page setup, header and footer, page breaks, and the reference to the
// note shapes of the comments; and the sheet's relationship part.
#include <cmath>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// The protection set names what is locked. Attributes that default to 1 in the format are written
// only as "0", when the action is not in the set; those that default to 0 (objects,
// selectLockedCells, selectUnlockedCells) are written only as "1", when it is. Mixing up the two
// groups would turn a lock into a permission.
void WriteSheetProtection(const TsWorksheet& ASheet, TsXmlWriter& AXml) {
  if (!ASheet.IsProtected()) return;
  AXml.Raw("<sheetProtection");
  const TsCryptoInfo& ci = ASheet.CryptoInfo;
  if (!ci.PasswordHash.empty()) {
    // A caExcel hash stands alone in "password". The other algorithms use a separate group of
    // attributes, because a reader must know name, salt and spin count to repeat the hash from a
    // typed password.
    if (ci.Algorithm == caExcel) {
      AXml.Attr("password", ci.PasswordHash);
    } else {
      if (ci.Algorithm != caUnknown)
        AXml.Attr("algorithmName", AlgorithmToStr(ci.Algorithm, auExcel));
      AXml.Attr("hashValue", ci.PasswordHash);
      if (!ci.SaltValue.empty()) AXml.Attr("saltValue", ci.SaltValue);
      if (ci.SpinCount != 0) AXml.Attr("spinCount", ci.SpinCount);
    }
  }
  // This attribute switches the protection on; the other attributes only say what it covers.
  AXml.Raw(" sheet=\"1\"");
  const TsWorksheetProtections p = ASheet.Protection;
  if (p.Contains(spObjects)) AXml.Raw(" objects=\"1\"");
  AXml.Raw(" scenarios=\"1\"");
  if (!p.Contains(spFormatCells)) AXml.Raw(" formatCells=\"0\"");
  if (!p.Contains(spFormatColumns)) AXml.Raw(" formatColumns=\"0\"");
  if (!p.Contains(spFormatRows)) AXml.Raw(" formatRows=\"0\"");
  if (!p.Contains(spInsertColumns)) AXml.Raw(" insertColumns=\"0\"");
  if (!p.Contains(spInsertRows)) AXml.Raw(" insertRows=\"0\"");
  if (!p.Contains(spInsertHyperlinks)) AXml.Raw(" insertHyperlinks=\"0\"");
  if (!p.Contains(spDeleteColumns)) AXml.Raw(" deleteColumns=\"0\"");
  if (!p.Contains(spDeleteRows)) AXml.Raw(" deleteRows=\"0\"");
  if (p.Contains(spSelectLockedCells)) AXml.Raw(" selectLockedCells=\"1\"");
  if (!p.Contains(spSort)) AXml.Raw(" sort=\"0\"");
  if (p.Contains(spSelectUnlockedCells)) AXml.Raw(" selectUnlockedCells=\"1\"");
  AXml.Raw("/>");
}

void WriteMergedCells(const TsWorksheet& ASheet, TsXmlWriter& AXml) {
  if (ASheet.MergedCells.Empty()) return;
  // Collected apart because the count stands in the opening tag, before the items, and because a
  // "mergeCells" element without items is not allowed.
  TsXmlWriter items;
  int64_t n = 0;
  for (const TsCellRange* r : ASheet.MergedCells.GetEnumerator()) {
    // A range that reaches past the sheet's limits is dropped whole, not clipped. Only the far
    // corner is tested, which relies on Row1 <= Row2 and Col1 <= Col2.
    if (r->Row2 >= OOXML_MAX_ROW_COUNT || r->Col2 >= OOXML_MAX_COL_COUNT) continue;
    if (r->Row1 == r->Row2 && r->Col1 == r->Col2) continue;  // one cell merges nothing
    items.Raw("<mergeCell").Attr("ref", GetCellRangeString(*r)).Raw("/>");
    ++n;
  }
  if (n == 0) return;
  AXml.Raw("<mergeCells").Attr("count", n).Raw('>').Raw(items.Data()).Raw("</mergeCells>");
}

bool HasUriScheme(const std::string& AText) {
  size_t colon = AText.find(':');
  if (colon == std::string::npos || colon < 2) return false;  // "C:\..." is a drive
  for (size_t i = 0; i < colon; ++i) {
    char c = AText[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

// An absolute local file name becomes a "file:" URI; other addresses stay.
std::string HyperlinkRelTarget(const std::string& AAddress) {
  if (AAddress.empty() || AAddress[0] != '/' || HasUriScheme(AAddress)) return AAddress;
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : AAddress) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

void WritePrintSettings(const TsWorksheet& ASheet, TsXmlWriter& AXml) {
  const TsPageLayout& pl = ASheet.PageLayout;
  if (pl.Options.Contains(poPrintGridLines) || pl.Options.Contains(poPrintHeaders)) {
    AXml.Raw("<printOptions");
    if (pl.Options.Contains(poPrintHeaders)) AXml.Raw(" headings=\"1\"");
    if (pl.Options.Contains(poPrintGridLines)) AXml.Raw(" gridLines=\"1\"");
    AXml.Raw("/>");
  }

  // The page layout holds millimetres, the format wants inches: 25.4 becomes 1. Negative, infinite
  // and NaN results become 0, so that no invalid number gets into the part.
  auto inches = [](double AMillimetres) {
    double v = AMillimetres / 25.4;
    return std::isfinite(v) && v >= 0 ? v : 0.0;
  };
  // The format requires all six margins once the element is there, so zero values are written too.
  AXml.Raw("<pageMargins left=\"").Number(inches(pl.LeftMargin));
  AXml.Raw("\" right=\"").Number(inches(pl.RightMargin));
  AXml.Raw("\" top=\"").Number(inches(pl.TopMargin));
  AXml.Raw("\" bottom=\"").Number(inches(pl.BottomMargin));
  AXml.Raw("\" header=\"").Number(inches(pl.HeaderMargin));
  AXml.Raw("\" footer=\"").Number(inches(pl.FooterMargin)).Raw("\"/>");

  AXml.Raw("<pageSetup");
  // Equality up to rounding: the tolerance is relative, with 1e-12 as its floor. For 210 it is
  // 2.1e-10, so 210.1 is a different size.
  auto same = [](double A, double B) {
    return std::fabs(A - B) <= std::max(1e-12, 1e-12 * std::max(std::fabs(A), std::fabs(B)));
  };
  // The index in PAPER_SIZES is itself the paper code that gets written. Entries without a width
  // are skipped, and the first match wins. Both orders of the sides are compared, so 210 x 297 and
  // 297 x 210 find the same code; the orientation is written separately below. A size that matches
  // no entry gets no paperSize attribute.
  for (int i = 1; i <= MAX_PAPER_SIZE_CODE; ++i) {
    const TsPaperSize& p = PAPER_SIZES[i];
    if (p.Width <= 0) continue;
    if ((same(p.Width, pl.PageWidth) && same(p.Height, pl.PageHeight)) ||
        (same(p.Width, pl.PageHeight) && same(p.Height, pl.PageWidth))) {
      AXml.Attr("paperSize", i);
      break;
    }
  }
  // Fitting to pages takes precedence over a scale, and only one of them is written. A count of 0
  // leaves that direction unlimited. A scale outside 10 to 400, the range the format permits, is
  // left out, and the reader then takes 100.
  if (pl.Options.Contains(poFitPages)) {
    AXml.Attr("fitToWidth", std::max(0, pl.FitWidthToPages));
    AXml.Attr("fitToHeight", std::max(0, pl.FitHeightToPages));
  } else if (pl.ScalingFactor >= 10 && pl.ScalingFactor <= 400) {
    AXml.Attr("scale", pl.ScalingFactor);
  }
  // Written in any case, but a reader heeds it only together with useFirstPageNumber below.
  AXml.Attr("firstPageNumber", std::max(0, pl.StartPageNumber));
  AXml.Raw(pl.Orientation == spoLandscape ? " orientation=\"landscape\""
                                          : " orientation=\"portrait\"");
  if (pl.Options.Contains(poPrintPagesByRows)) AXml.Raw(" pageOrder=\"overThenDown\"");
  if (pl.Options.Contains(poMonochrome)) AXml.Raw(" blackAndWhite=\"1\"");
  if (pl.Options.Contains(poDraftQuality)) AXml.Raw(" draft=\"1\"");
  if (pl.Options.Contains(poUseStartPageNumber)) AXml.Raw(" useFirstPageNumber=\"1\"");
  AXml.Raw("/>");

  // Header and footer: odd, even, first, as the format orders them.
  if (pl.HasHeader() || pl.HasFooter()) {
    const bool oddEven = pl.Options.Contains(poDifferentOddEven);
    const bool first = pl.Options.Contains(poDifferentFirst);
    AXml.Raw("<headerFooter");
    if (oddEven) AXml.Raw(" differentOddEven=\"1\"");
    if (first) AXml.Raw(" differentFirst=\"1\"");
    AXml.Raw('>');
    auto item = [&](const char* AName, const std::string& AText) {
      if (AText.empty()) return;
      AXml.Raw('<').Raw(AName).Raw('>').Text(AText).Raw("</").Raw(AName).Raw('>');
    };
    // Index 0 is the first page, 1 the odd pages and 2 the even ones. The odd pair is written
    // without a condition because it serves all pages when no flag is set. The other pairs are
    // written only with their flag, which must agree with the attributes above.
    item("oddHeader", pl.GetHeaders(1));
    item("oddFooter", pl.GetFooters(1));
    if (oddEven) {
      item("evenHeader", pl.GetHeaders(2));
      item("evenFooter", pl.GetFooters(2));
    }
    if (first) {
      item("firstHeader", pl.GetHeaders(0));
      item("firstFooter", pl.GetFooters(0));
    }
    AXml.Raw("</headerFooter>");
  }
}

// Serves rows and columns alike: the index is the record's Row if it has such a member, else its
// Col. The zero-based index is written unshifted, since the format puts the break above the row or
// left of the column with that zero-based id; 5 breaks between the fifth and the sixth.
template <class TRecords>
void WriteBreaks(const TRecords& ARecords, TsXmlWriter& AXml, const char* AElement, uint32_t ALimit,
                 const char* AMax) {
  TsXmlWriter items;
  int64_t n = 0;
  for (const auto* rec : ARecords) {
    if (!rec->Options.Contains(croPageBreak)) continue;
    uint32_t index;
    if constexpr (requires { rec->Row; })
      index = rec->Row;
    else
      index = rec->Col;
    if (index >= ALimit) continue;
    items.Raw("<brk").Attr("id", index).Raw(" max=\"").Raw(AMax).Raw("\" man=\"1\"/>");
    ++n;
  }
  if (n == 0) return;
  // Both counts are equal because every break written here is marked as manual.
  AXml.Raw('<').Raw(AElement).Attr("count", n).Attr("manualBreakCount", n).Raw('>');
  AXml.Raw(items.Data()).Raw("</").Raw(AElement).Raw('>');
}

}  // namespace

// The calls follow the fixed element order of the worksheet schema; a new element must be put in
// at its place there. ARels must come in with FirstLinkId and VmlDrawing set. The link targets are
// appended here, so WriteSheetRels has to run afterwards with the same ARels.
void TsSpreadOOXMLWriter::WriteSheetExtras(TsWorksheet& ASheet, TsXmlWriter& AXml,
                                           TSheetRels& ARels) {
  WriteSheetProtection(ASheet, AXml);
  WriteMergedCells(ASheet, AXml);

  if (!ASheet.Hyperlinks.Empty()) {
    // Collected first: links that point nowhere are left out, and an empty
    // "hyperlinks" element is not allowed.
    TsXmlWriter links;
    for (const TsHyperlink* h : ASheet.Hyperlinks.GetEnumerator()) {
      if (h->Row >= OOXML_MAX_ROW_COUNT || h->Col >= OOXML_MAX_COL_COUNT) continue;
      std::string address, bookmark;
      SplitHyperlink(h->Target, address, bookmark);
      if (address.empty() && bookmark.empty()) continue;
      links.Raw("<hyperlink").Attr("ref", GetCellString(h->Row, h->Col));
      if (!address.empty()) {
        // The id is taken before the target is appended: with FirstLinkId 3 and two targets
        // present it is rId5. WriteSheetRels numbers entry i as FirstLinkId + i and so arrives at
        // the same id. A link with only a bookmark stays inside the workbook and needs no
        // relationship.
        const int64_t id = ARels.FirstLinkId + static_cast<int64_t>(ARels.HyperlinkTargets.size());
        ARels.HyperlinkTargets.push_back(HyperlinkRelTarget(address));
        links.Attr("r:id", "rId" + std::to_string(id));
      }
      if (!bookmark.empty()) links.Attr("location", bookmark);
      std::string display = ASheet.ReadAsText(h->Row, h->Col);
      if (!display.empty() && display != h->Target) links.Attr("display", display);
      if (!h->Tooltip.empty()) links.Attr("tooltip", h->Tooltip);
      links.Raw("/>");
    }
    if (!links.Empty()) AXml.Raw("<hyperlinks>").Raw(links.Data()).Raw("</hyperlinks>");
  }

  WritePrintSettings(ASheet, AXml);
  // The last argument is how far a break extends across the other direction: 16383 is the last
  // zero-based column for a row break, 1048575 the last zero-based row for a column break.
  WriteBreaks(ASheet.Rows, AXml, "rowBreaks", OOXML_MAX_ROW_COUNT, "16383");
  WriteBreaks(ASheet.Cols, AXml, "colBreaks", OOXML_MAX_COL_COUNT, "1048575");
  // The fixed id must match the one that WriteSheetRels gives the note shapes.
  if (ARels.VmlDrawing > 0) AXml.Raw("<legacyDrawing r:id=\"rId1\"/>");
}

// Returns an empty string for a sheet that has neither note shapes nor external links and so needs
// no relationship part.
std::string TsSpreadOOXMLWriter::WriteSheetRels(const TSheetRels& ARels) {
  if (ARels.VmlDrawing == 0 && ARels.HyperlinkTargets.empty()) return std::string();
  TsXmlWriter xml;
  xml.Raw(XML_HEADER);
  xml.Raw(
      "<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\r\n");
  // Note shapes and comments come as a pair and take rId1 and rId2, both governed by VmlDrawing.
  // FirstLinkId must therefore be at least 3 on such a sheet, or ids would occur twice.
  if (ARels.VmlDrawing > 0) {
    xml.Raw("  <Relationship Id=\"rId1\"")
        .Attr("Target", "../drawings/vmlDrawing" + std::to_string(ARels.VmlDrawing) + ".vml")
        .Raw(
            " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "vmlDrawing\"/>\r\n");
    xml.Raw("  <Relationship Id=\"rId2\"")
        .Attr("Target", "../comments" + std::to_string(ARels.CommentsPart) + ".xml")
        .Raw(
            " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "comments\"/>\r\n");
  }
  // The order of HyperlinkTargets fixes the ids, so it must not be changed after WriteSheetExtras.
  // TargetMode "External" keeps a reader from looking for the target as a part inside the package.
  for (size_t i = 0; i < ARels.HyperlinkTargets.size(); ++i) {
    xml.Raw("  <Relationship")
        .Attr("Id", "rId" + std::to_string(ARels.FirstLinkId + static_cast<int64_t>(i)))
        .Attr("Target", ARels.HyperlinkTargets[i])
        .Raw(
            " TargetMode=\"External\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "hyperlink\"/>\r\n");
  }
  xml.Raw("</Relationships>");
  return std::move(xml.Data());
}

}  // namespace tabulon
