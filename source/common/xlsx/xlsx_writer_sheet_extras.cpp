// The elements of a worksheet part after its cells, in the order the format
// requires: protection, merged ranges, hyperlinks, print options, margins,
// page setup, header and footer, page breaks, and the reference to the
// note shapes of the comments; and the sheet's relationship part.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/units.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_kept_moves.h"
#include "xlsx/xlsx_tables.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx/xlsx_writer_package.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// Writes nothing for an unprotected sheet. The element is opened first and each later Attr call
// adds to it, so no other element may be started in between. The caller passes a writer of its own
// and merges the result with the element read from the file, so an attribute added here must also
// join the name list in WriteSheetExtras.
void WriteSheetProtection(const TsWorksheet& ASheet, TsXmlWriter& AXml) {
  if (!ASheet.IsProtected()) return;
  AXml.EmptyElement("sheetProtection");
  const TsCryptoInfo& ci = ASheet.CryptoInfo;
  if (!ci.PasswordHash.empty()) {
    // The two forms of password exclude each other: the caExcel hash goes into the single
    // "password" attribute, while another hash is described by algorithm name, hash, salt and spin
    // count. An unknown algorithm leaves out its name but keeps the hash.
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
  // This is the attribute that turns protection on; without it the others are settings with no
  // effect.
  AXml.Attr("sheet", "1");
  const TsWorksheetProtections p = ASheet.Protection;
  if (p.Contains(spObjects)) AXml.Attr("objects", "1");
  AXml.Attr("scenarios", "1");
  // Each permission as the file format says it: the ones allowed by default
  // when they are not, the others when they are.
  static constexpr struct {
    TsWorksheetProtection Item;
    const char* Name;
    // The value of Contains at which the attribute is written. With false, an item missing from
    // the set gives "0": no spSort writes sort="0", and spSort present writes nothing. With true,
    // an item in the set gives "1": spSelectLockedCells writes selectLockedCells="1". Either way
    // the value written is the opposite of the format's default, so silence means the default.
    bool SaidWhenSet;
  } kPermissions[] = {{spFormatCells, "formatCells", false},
                      {spFormatColumns, "formatColumns", false},
                      {spFormatRows, "formatRows", false},
                      {spInsertColumns, "insertColumns", false},
                      {spInsertRows, "insertRows", false},
                      {spInsertHyperlinks, "insertHyperlinks", false},
                      {spDeleteColumns, "deleteColumns", false},
                      {spDeleteRows, "deleteRows", false},
                      {spSelectLockedCells, "selectLockedCells", true},
                      {spSort, "sort", false},
                      {spSelectUnlockedCells, "selectUnlockedCells", true}};
  for (const auto& perm : kPermissions)
    if (p.Contains(perm.Item) == perm.SaidWhenSet)
      AXml.Attr(perm.Name, perm.SaidWhenSet ? "1" : "0");
}

// Both passes use the same test, so the "count" attribute agrees with the number of "mergeCell"
// elements that follow.
void WriteMergedCells(const TsWorksheet& ASheet, TsXmlWriter& AXml) {
  if (ASheet.MergedCells.Empty()) return;
  // The count comes first: the ranges that can be written are counted, then
  // written.
  auto writable = [](const TsCellRange* r) {
    // Indexes start at zero, so an index equal to the limit is already outside. A range that
    // reaches over the edge is dropped whole, not clipped.
    if (r->Row2 >= OOXML_MAX_ROW_COUNT || r->Col2 >= OOXML_MAX_COL_COUNT) return false;
    return !(r->Row1 == r->Row2 && r->Col1 == r->Col2);  // one cell merges nothing
  };
  int64_t n = 0;
  for (const TsCellRange* r : ASheet.MergedCells.GetEnumerator())
    if (writable(r)) ++n;
  // The format requires at least one "mergeCell" inside "mergeCells", so the container is left out
  // when no range qualifies.
  if (n == 0) return;
  AXml.StartElement("mergeCells").Attr("count", n);
  for (const TsCellRange* r : ASheet.MergedCells.GetEnumerator())
    if (writable(r)) AXml.EmptyElement("mergeCell").Attr("ref", GetCellRangeString(*r));
  AXml.EndElement("mergeCells");
}

// Tells whether the text before the first colon has the form of a URI scheme: a letter, then
// letters, digits, "+", "-" or ".". "mailto:x" passes with its colon at position 6; "a/b:c" fails
// on the slash.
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

// Kept elements and the originals of the elements written here (nullptr
// for a sheet of no file).
struct TKeptContext {
  // The pointers are borrowed and may each be null; Before and Original accept that, so callers
  // need no test. The order of the fields matters, as WriteSheetExtras fills them by position.
  TsKeptElementWriter* Writer = nullptr;
  const TsKeptElements* Elements = nullptr;
  const TsRelIdMap* Ids = nullptr;
  void Before(const char* AName) const {
    if (Writer) Writer->Before(AName);
  }
  const std::string* Original(const char* AName) const {
    return Elements ? Elements->FindOriginal(AName) : nullptr;
  }
};

// Each Before call names the element about to come, even when nothing is then written for it, so
// that kept elements find their place in the sequence. The calls must therefore stay in the order
// of the format.
void WritePrintSettings(const TsWorksheet& ASheet, TsXmlWriter& AXml, const TKeptContext& AKept) {
  const TsPageLayout& pl = ASheet.PageLayout;
  AKept.Before("printOptions");
  {
    // The element is built in a writer of its own because it has to be merged with the original
    // before it goes out. The names passed to the merge are the ones the model decides, so an
    // option switched off in the model must be listed there as well.
    TsXmlWriter po;
    po.EmptyElement("printOptions");
    if (pl.Options.Contains(poPrintHeaders)) po.Attr("headings", "1");
    if (pl.Options.Contains(poPrintGridLines)) po.Attr("gridLines", "1");
    const std::string merged =
        MergeWithOriginal(AKept.Original("printOptions"), po.Data(), {"headings", "gridLines"}, {});
    AXml.Raw(merged.empty() ? OriginalSayingNothing(AKept.Original("printOptions")) : merged);
  }

  // Margins are held in millimetres: the inches come back as the file said
  // them ("0.75", not "0.7499999999999999").
  auto inches = [](double AMillimetres) {
    double v = AMillimetres / 25.4;
    // A margin that is negative, infinite or not a number is written as 0.
    if (!std::isfinite(v) || v < 0) return 0.0;
    // The shortest decimal that reads back as the same millimetres.
    for (int digits = 1; digits < 17; ++digits) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.*g", digits, v);
      const double d = std::strtod(buf, nullptr);
      // As the reader takes it: inches to points to millimetres.
      if (d * 72.0 * 25.4 / 72.0 == AMillimetres || InToMM(d) == AMillimetres) return d;
    }
    return v;
  };
  AKept.Before("pageMargins");
  AXml.EmptyElement("pageMargins")
      .NumberAttr("left", inches(pl.LeftMargin))
      .NumberAttr("right", inches(pl.RightMargin))
      .NumberAttr("top", inches(pl.TopMargin))
      .NumberAttr("bottom", inches(pl.BottomMargin))
      .NumberAttr("header", inches(pl.HeaderMargin))
      .NumberAttr("footer", inches(pl.FooterMargin));

  AKept.Before("pageSetup");
  TsXmlWriter ps;
  ps.EmptyElement("pageSetup");
  auto same = [](double A, double B) {
    // Relative tolerance for large values with an absolute floor of 1e-12 near zero, so sizes that
    // differ by rounding alone count as equal.
    return std::fabs(A - B) <= std::max(1e-12, 1e-12 * std::max(std::fabs(A), std::fabs(B)));
  };
  // The index in the table is the code written to the file, hence the start at 1. Sizes match in
  // either orientation, since orientation has its own attribute: a page of 297 by 210 mm finds an
  // entry of 210 by 297. The first match wins, and a size not in the table writes no code.
  for (int i = 1; i <= MAX_PAPER_SIZE_CODE; ++i) {
    const TsPaperSize& p = PAPER_SIZES[i];
    if (p.Width <= 0) continue;
    if ((same(p.Width, pl.PageWidth) && same(p.Height, pl.PageHeight)) ||
        (same(p.Width, pl.PageHeight) && same(p.Height, pl.PageWidth))) {
      ps.Attr("paperSize", i);
      break;
    }
  }
  // Fitting to pages takes precedence over a scale, and one of them at most is written. A fit of 0
  // leaves the number of pages in that direction open; negative numbers become 0. A scale outside
  // 10 to 400 percent is not allowed by the format and is left out.
  if (pl.Options.Contains(poFitPages)) {
    ps.Attr("fitToWidth", std::max(0, pl.FitWidthToPages));
    ps.Attr("fitToHeight", std::max(0, pl.FitHeightToPages));
  } else if (pl.ScalingFactor >= 10 && pl.ScalingFactor <= 400) {
    ps.Attr("scale", pl.ScalingFactor);
  }
  // The number is written even when it is not in use; "useFirstPageNumber" below decides whether
  // it counts.
  ps.Attr("firstPageNumber", std::max(0, pl.StartPageNumber));
  ps.Attr("orientation", pl.Orientation == spoLandscape ? "landscape" : "portrait");
  if (pl.Options.Contains(poPrintPagesByRows)) ps.Attr("pageOrder", "overThenDown");
  if (pl.Options.Contains(poMonochrome)) ps.Attr("blackAndWhite", "1");
  if (pl.Options.Contains(poDraftQuality)) ps.Attr("draft", "1");
  if (pl.Options.Contains(poUseStartPageNumber)) ps.Attr("useFirstPageNumber", "1");
  // A sheet read without page setup gets none, unless its layout was changed
  // since in a way only the page setup can tell.
  const bool readWithout = AKept.Elements && !AKept.Original("pageSetup");
  const bool changed = pl.Orientation == spoLandscape || pl.Options.Contains(poFitPages) ||
                       pl.ScalingFactor != 100 || pl.Options.Contains(poUseStartPageNumber) ||
                       pl.Options.Contains(poMonochrome) || pl.Options.Contains(poDraftQuality) ||
                       pl.Options.Contains(poPrintPagesByRows);
  if (!readWithout || changed)
    AXml.Raw(MergeWithOriginal(
        AKept.Original("pageSetup"), ps.Data(),
        {"paperSize", "fitToWidth", "fitToHeight", "scale", "firstPageNumber", "orientation",
         "pageOrder", "blackAndWhite", "draft", "useFirstPageNumber"},
        {}, AKept.Ids));

  // Header and footer: odd, even, first, as the format orders them.
  AKept.Before("headerFooter");
  if (pl.HasHeader() || pl.HasFooter()) {
    TsXmlWriter hf;
    const bool oddEven = pl.Options.Contains(poDifferentOddEven);
    const bool first = pl.Options.Contains(poDifferentFirst);
    hf.StartElement("headerFooter");
    if (oddEven) hf.Attr("differentOddEven", "1");
    if (first) hf.Attr("differentFirst", "1");
    // Empty texts give no element. The index passed to GetHeaders and GetFooters selects the page
    // kind: 1 for odd pages, 2 for even, 0 for the first. Even and first texts are written only
    // when their option is set.
    auto item = [&](const char* AName, const std::string& AText) {
      if (AText.empty()) return;
      hf.StartElement(AName).Text(AText).EndElement(AName);
    };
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
    hf.EndElement("headerFooter");
    // Scaling with the document and aligning with the margins stay.
    AXml.Raw(MergeWithOriginal(AKept.Original("headerFooter"), hf.Data(),
                               {"differentOddEven", "differentFirst", "oddHeader", "oddFooter",
                                "evenHeader", "evenFooter", "firstHeader", "firstFooter"},
                               {}));
  } else {
    AXml.Raw(OriginalSayingNothing(AKept.Original("headerFooter")));
  }
}

// Serves both rows and columns. AMax is the last index along the break line: a row break runs
// across the columns, up to 16383, and a column break down the rows, up to 1048575.
template <class TRecords>
void WriteBreaks(const TRecords& ARecords, TsXmlWriter& AXml, const char* AElement, uint32_t ALimit,
                 const char* AMax) {
  // The rows (columns) that break, counted before they are written.
  std::vector<uint32_t> breaks;
  for (const auto* rec : ARecords) {
    if (!rec->Options.Contains(croPageBreak)) continue;
    uint32_t index;
    // Resolved at compile time from the record type: one with a Row member uses it, any other uses
    // Col.
    if constexpr (requires { rec->Row; })
      index = rec->Row;
    else
      index = rec->Col;
    if (index < ALimit) breaks.push_back(index);
  }
  if (breaks.empty()) return;
  const auto n = static_cast<int64_t>(breaks.size());
  // Both counts are equal because each break written here is marked as manual.
  AXml.StartElement(AElement).Attr("count", n).Attr("manualBreakCount", n);
  for (uint32_t index : breaks)
    AXml.EmptyElement("brk").Attr("id", index).Attr("max", AMax).Attr("man", "1");
  AXml.EndElement(AElement);
}

}  // namespace

// Must run before WriteSheetRels for the same sheet: it fills ARels.HyperlinkTargets, from which
// that method builds the relationships for the ids written here. The sequence of the blocks is the
// element order of the format and must not be rearranged.
void TsSpreadOOXMLWriter::WriteSheetExtras(TsWorksheet& ASheet, TsXmlWriter& AXml,
                                           TSheetRels& ARels) {
  TKeptContext kept{ARels.KeptWriter, ARels.Kept ? &ARels.Kept->Elements : nullptr, &ARels.KeptIds};
  kept.Before("sheetProtection");
  if (ASheet.IsProtected()) {
    // What the model does not hold (filters, pivot tables allowed) stays.
    TsXmlWriter prot;
    WriteSheetProtection(ASheet, prot);
    AXml.Raw(MergeWithOriginal(
        kept.Original("sheetProtection"), prot.Data(),
        {"password", "algorithmName", "hashValue", "saltValue", "spinCount", "sheet", "objects",
         "scenarios", "formatCells", "formatColumns", "formatRows", "insertColumns", "insertRows",
         "insertHyperlinks", "deleteColumns", "deleteRows", "selectLockedCells", "sort",
         "selectUnlockedCells"},
        {}));
  } else if (const std::string* orig = kept.Original("sheetProtection")) {
    // The settings of a sheet that is not protected stay for when it is.
    if (orig->find("sheet=\"1\"") == std::string::npos &&
        orig->find("sheet=\"true\"") == std::string::npos)
      AXml.Raw(*orig);
  }
  kept.Before("mergeCells");
  WriteMergedCells(ASheet, AXml);
  kept.Before("conditionalFormatting");
  WriteConditionalFormats(ASheet, AXml, FConditionalFormats);
  kept.Before("dataValidations");
  // Data validations are kept as read; rows and columns inserted or deleted
  // since move them.
  const std::vector<TsLineMove>* moves =
      ARels.Kept && !ARels.Kept->LineMoves.empty() ? &ARels.Kept->LineMoves : nullptr;
  if (moves && ARels.KeptWriter)
    for (const TsKeptElement& e : ARels.Kept->Elements.Elements)
      if (e.Name == "dataValidations") {
        // Skip takes the unmoved original out of the kept writer's hands, so the element does not
        // appear twice: once moved, once as read.
        ARels.KeptWriter->Skip("dataValidations");
        AXml.Raw(RemapRelIds(MoveKeptRanges(ASheet, e.Xml, *moves), ARels.KeptIds));
      }
  kept.Before("hyperlinks");

  if (!ASheet.Hyperlinks.Empty()) {
    // Collected first: links that point nowhere are left out, and an empty
    // "hyperlinks" element is not allowed.
    bool started = false;
    // The start tag waits for the first link that survives the checks, and the end tag depends on
    // the same flag.
    for (const TsHyperlink* h : ASheet.Hyperlinks.GetEnumerator()) {
      if (h->Row >= OOXML_MAX_ROW_COUNT || h->Col >= OOXML_MAX_COL_COUNT) continue;
      std::string address, bookmark;
      SplitHyperlink(h->Target, address, bookmark);
      if (address.empty() && bookmark.empty()) continue;
      if (!started) AXml.StartElement("hyperlinks");
      started = true;
      TsXmlWriter& links = AXml.EmptyElement("hyperlink");
      links.Attr("ref", GetCellString(h->Row, h->Col));
      if (!address.empty()) {
        // The id is taken from the list size before the target is added, so it equals FirstLinkId
        // plus the target's position. With FirstLinkId 3, the first two addresses get rId3 and
        // rId4. A link with just a bookmark uses no id, as it stays inside the workbook.
        const int64_t id = ARels.FirstLinkId + static_cast<int64_t>(ARels.HyperlinkTargets.size());
        ARels.HyperlinkTargets.push_back(HyperlinkRelTarget(address));
        links.Attr("r:id", "rId" + std::to_string(id));
      }
      if (!bookmark.empty()) links.Attr("location", bookmark);
      std::string display = ASheet.ReadAsText(h->Row, h->Col);
      // The cell text is stated only where it differs from the target.
      if (!display.empty() && display != h->Target) links.Attr("display", display);
      if (!h->Tooltip.empty()) links.Attr("tooltip", h->Tooltip);
    }
    if (started) AXml.EndElement("hyperlinks");
  }

  WritePrintSettings(ASheet, AXml, kept);
  kept.Before("rowBreaks");
  WriteBreaks(ASheet.Rows, AXml, "rowBreaks", OOXML_MAX_ROW_COUNT, "16383");
  kept.Before("colBreaks");
  WriteBreaks(ASheet.Cols, AXml, "colBreaks", OOXML_MAX_COL_COUNT, "1048575");
  kept.Before("legacyDrawing");
  if (ARels.VmlDrawing > 0) {
    // The drawing of the comments replaces a kept "legacyDrawing", since the sheet may have just
    // one. The fixed id rId1 must match the one WriteSheetRels gives the drawing.
    if (ARels.KeptWriter) ARels.KeptWriter->Skip("legacyDrawing");
    AXml.EmptyElement("legacyDrawing").Attr("r:id", "rId1");
  }
  kept.Before("extLst");
  WriteSheetExtensionList(ASheet, kept.Original("extLst"), AXml, FConditionalFormats, kept.Ids,
                          moves);
}

// Returns an empty string when there is no drawing, link or kept relationship.
std::string TsSpreadOOXMLWriter::WriteSheetRels(const TSheetRels& ARels) {
  if (ARels.VmlDrawing == 0 && ARels.HyperlinkTargets.empty() && ARels.KeptRels.empty())
    return std::string();
  std::vector<TsRelationshipOut> rels;
  if (ARels.VmlDrawing > 0)
    rels.push_back({"rId1", OfficeRelType("vmlDrawing"),
                    "../drawings/vmlDrawing" + std::to_string(ARels.VmlDrawing) + ".vml"});
  if (ARels.CommentsPart > 0)
    rels.push_back({"rId2", OfficeRelType("comments"),
                    "../comments" + std::to_string(ARels.CommentsPart) + ".xml"});
  // The ids are computed again from the position in the list, so the targets must keep the order
  // in which WriteSheetExtras added them. FirstLinkId must lie beyond rId1 and rId2 where those
  // are used, since ids in one part have to be unique.
  for (size_t i = 0; i < ARels.HyperlinkTargets.size(); ++i)
    rels.push_back({"rId" + std::to_string(ARels.FirstLinkId + static_cast<int64_t>(i)),
                    OfficeRelType("hyperlink"), ARels.HyperlinkTargets[i], true});
  // Kept relationships go out under the ids they carry, because the kept elements in the sheet
  // refer to them by id.
  for (const TsKeptRelationship& k : ARels.KeptRels) rels.push_back(KeptRelationshipOut(k, k.Id));
  return RelationshipsPart(rels);
}

}  // namespace tabulon
