#pragma once
// What a file held that the model does not represent, carried through a save
// unchanged: whole parts of the package (charts, drawings, pictures, tables,
// pivot tables, macros, the theme, document properties ...) with their
// relationships and content types, and the elements of the parts the model
// does write that it does not hold itself (conditional formats, data
// validations, filters, extension lists ...), each in file order.
//
// The model never looks inside: a reader of a package fills this, the writer
// of the same format writes it back, and views may read a kept part (a
// picture, a chart) through the read-only lookups. Texts are kept as the file
// held them (UTF-8 XML, or binary data for media and macros).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utils/line_moves.h"

namespace tabulon {

class TsWorksheet;

// A relationship of a part: an id, a type URI, a target as written and,
// for targets inside the package, the part it leads to.
struct TsKeptRelationship {
  std::string Id;
  std::string Type;
  std::string Target;
  std::string TargetMode;  // "External" or empty
  std::string PartName;    // resolved target inside the package; empty when external
  bool IsExternal() const { return TargetMode == "External"; }
};

// One part of a package: its path ("xl/charts/chart1.xml", no leading
// slash), its content type when the file named one for it, and its bytes.
struct TsKeptPart {
  std::string Name;
  std::string ContentType;
  std::string Data;
  // Its own relationships (its relationship part is kept as a part too).
  std::vector<TsKeptRelationship> Relationships;
};

// An element of a part the model writes, kept as its XML text (the element
// with everything inside it). Name is its local name ("conditionalFormatting").
struct TsKeptElement {
  std::string Name;
  // The closest element before it in the file whose kind has a known place
  // (an element of an unknown kind stays behind that one); "" when none.
  std::string After;
  std::string Xml;
};

// The elements of one part the model writes: the kept elements in file
// order, the originals of the elements the model writes itself (so that the
// attributes and children it does not hold can be merged back), and the
// namespace declarations of the part's root that the kept XML relies on.
struct TsKeptElements {
  std::vector<TsKeptElement> Elements;
  std::map<std::string, std::string> Originals;  // local name -> XML of the first one
  std::vector<std::pair<std::string, std::string>> RootAttributes;  // "xmlns:x14", "mc:Ignorable"
  // The original of an element the model writes; nullptr when the file had none.
  const std::string* FindOriginal(const std::string& AName) const;
  bool Empty() const { return Elements.empty() && Originals.empty() && RootAttributes.empty(); }
};

// A formula element kept as it was read, because the model holds the
// formula differently (an array formula) or not at all (a formula the parser
// did not understand, a shared formula whose base it did not understand).
// The cell's content at reading time tells whether it was edited since.
struct TsKeptFormula {
  std::string Xml;           // the whole "f" element
  std::string ModelFormula;  // the formula the model held after reading ("" = none)
  uint8_t ContentType = 0;   // the cell's content type after reading
  double Number = 0;
  std::string Text;
};

// What a sheet of the file held beyond the model.
struct TsKeptSheet {
  // Set once anything of a file is kept for the sheet.
  bool Present = false;
  // The part the sheet was read from and the type of the relationship the
  // workbook reached it by. A sheet that is no worksheet (a chart sheet, a
  // dialog sheet) is a placeholder in the model and written back from its
  // kept part.
  std::string PartName;
  std::string RelType;
  bool IsWorksheet = true;
  // The visibility of the file, for the state the model does not tell apart
  // ("veryHidden").
  std::string State;
  std::vector<TsKeptRelationship> Relationships;
  TsKeptElements Elements;
  // The legacy drawing part that held the note shapes of the sheet's
  // comments (kept as a part): the notes are made again from the model, its
  // other shapes (form controls) are written again beside them.
  std::string NoteShapesPart;
  // Settings of rows and columns the model does not hold (outline levels),
  // as attribute text (' outlineLevel="1" collapsed="1"'), by index.
  std::map<uint32_t, std::string> RowAttributes;
  std::map<uint32_t, std::string> ColAttributes;
  // Widths and heights as the file wrote them ("14.7109375"): the model
  // holds them in its own units, which cannot give back every digit.
  std::map<uint32_t, std::string> RowHeightTexts;
  std::map<uint32_t, std::string> ColWidthTexts;
  // Row (high 32 bits) and column -> kept formula.
  std::map<uint64_t, TsKeptFormula> Formulas;
  // Rows and columns inserted and deleted since reading, in order: kept
  // elements that name cells (data validations) are moved along on writing.
  std::vector<TsLineMove> LineMoves;
  static uint64_t CellKey(uint32_t ARow, uint32_t ACol) {
    return (static_cast<uint64_t>(ARow) << 32) | ACol;
  }
};

class TsKeptPackage {
 public:
  void Clear();
  bool Empty() const;

  // ---- Parts ----
  void AddPart(TsKeptPart APart);
  // The kept part of that path, nullptr when there is none.
  const TsKeptPart* FindPart(const std::string& AName) const;
  const std::map<std::string, TsKeptPart>& GetParts() const { return FParts; }
  // Content types by file extension ("png" -> "image/png") of the package.
  std::map<std::string, std::string>& Defaults() { return FDefaults; }
  const std::map<std::string, std::string>& Defaults() const { return FDefaults; }

  // ---- The package and the workbook ----
  // Relationships of the package and of the workbook part that the model
  // does not write (document properties, the theme, external links ...).
  std::vector<TsKeptRelationship>& PackageRelationships() { return FPackageRels; }
  const std::vector<TsKeptRelationship>& PackageRelationships() const { return FPackageRels; }
  std::vector<TsKeptRelationship>& WorkbookRelationships() { return FWorkbookRels; }
  const std::vector<TsKeptRelationship>& WorkbookRelationships() const { return FWorkbookRels; }
  TsKeptElements& WorkbookElements() { return FWorkbookElements; }
  const TsKeptElements& WorkbookElements() const { return FWorkbookElements; }
  TsKeptElements& StylesElements() { return FStylesElements; }
  const TsKeptElements& StylesElements() const { return FStylesElements; }
  // The content type the file gave its workbook part.
  std::string& WorkbookContentType() { return FWorkbookContentType; }
  const std::string& WorkbookContentType() const { return FWorkbookContentType; }

  // Colours the file named by reference (a theme colour with its tint, a
  // palette index) by the colour they gave: "theme=\"4\" tint=\"0.4\"",
  // "indexed=\"10\"". The first reference of a colour counts.
  std::map<uint32_t, std::string>& ColorSources() { return FColorSources; }
  const std::map<uint32_t, std::string>& ColorSources() const { return FColorSources; }

  // ---- Sheets ----
  // The kept record of a sheet (held by the sheet itself), marked present.
  TsKeptSheet& Sheet(const TsWorksheet* ASheet);
  // nullptr when nothing was kept for the sheet.
  const TsKeptSheet* FindSheet(const TsWorksheet* ASheet) const;
  // Nothing of a file is written for the sheet any more.
  static void ForgetSheet(TsWorksheet* ASheet);

 private:
  std::map<std::string, TsKeptPart> FParts;
  std::map<std::string, std::string> FDefaults;
  std::vector<TsKeptRelationship> FPackageRels;
  std::vector<TsKeptRelationship> FWorkbookRels;
  TsKeptElements FWorkbookElements;
  TsKeptElements FStylesElements;
  std::string FWorkbookContentType;
  std::map<uint32_t, std::string> FColorSources;
};

}  // namespace tabulon
