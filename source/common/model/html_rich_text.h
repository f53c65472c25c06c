// Text with simple HTML markup ("a <b>bold</b> word") turned into the plain
// text a cell stores plus rich-text runs whose fonts are found in or added to
// the workbook's font list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_containers.h"
#include "core/core_types.h"

namespace tabulon {

class TsWorkbook;

struct TsHTMLAttr {
  std::string Name;  // lower case
  std::string Value;
};

class TsHTMLAttrList {
 public:
  // Parses the attributes of a tag ("<font size=5 color=\"red\">"). A "style"
  // attribute is parsed further, one attribute per declaration. Raises
  // ETabulon "[THTMLAttrList.Parse] HTML tags expected." unless AHTML starts
  // with "<".
  void Parse(const std::string& AHTML);
  // Appends one attribute per "name: value;" declaration.
  void ParseStyle(const std::string& AStyle);
  // Index of the first attribute called AName (any case), -1 when none.
  int IndexOfName(const std::string& AName) const;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TsHTMLAttr& operator[](int AIndex) const { return FItems[AIndex]; }
  void Clear() { FItems.clear(); }

 private:
  std::vector<TsHTMLAttr> FItems;
};

// Walks the markup once, keeping a current font and a stack of the fonts
// saved by opening tags, and collects the plain text and the runs.
class TsHTMLAnalyzer {
 public:
  // Raises ETabulon "[TsHTMLAnalyzer.Create] Workbook required." /
  // "[TsHTMLAnalyzer.Create] Font required." without workbook or font.
  TsHTMLAnalyzer(TsWorkbook* AWorkbook, const TsFont* AFont, const std::string& AText);

  // Runs over the text given to the constructor.
  void Exec();

  // Index of a workbook font equal to AFont; a copy is added when none is.
  int AddFont(const TsFont& AFont);
  // Starts a run with AFont at the current end of the plain text, or
  // replaces the last run when it starts there already.
  void AddRichTextParam(const TsFont& AFont, int32_t AHyperlinkIndex = -1);
  // Restores the font saved by the matching opening tag.
  void ProcessFontRestore();

  // The tokenizer's handlers: a tag from "<" to ">" and a run of text.
  void ProcessTag(const std::string& ATag);
  void ProcessText(std::string_view AText);

  const TsFont& CurrentFont() const { return FCurrFont; }

  std::string PlainText;
  TsRichTextParams RichTextParams;
  bool PreserveSpaces = true;
  std::string Prefix;

 private:
  void ApplyFontAttributes();
  void ApplyFontSize(const std::string& AValue);
  void OpenFormattingTag();

  TsWorkbook* FWorkbook;
  std::string FText;
  TsHTMLAttrList FAttrList;
  TsIntegerStack FFontStack;
  TsFont FCurrFont;
  int32_t FPlainLength = 0;  // length of PlainText in characters
};

// Converts AHTMLText into plain text and runs. AFont is the cell's font (in
// force before any tag). Never raises for odd markup: unknown tags vanish,
// malformed ones stay as text, unreadable attribute values are ignored.
void HTMLToRichText(TsWorkbook* AWorkbook, const TsFont* AFont, const std::string& AHTMLText,
                    std::string& APlainText, TsRichTextParams& ARichTextParams,
                    const std::string& APrefix = "");

}  // namespace tabulon
