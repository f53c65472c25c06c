// Keeping what the model does not hold while a package is read.
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <set>
#include <unordered_set>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_kept.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_read_context.h"
#include "xlsx/xlsx_reader_shared_strings.h"

namespace tabulon {

namespace {

bool TypeIs(const std::string& AType, const char* ASuffix) { return EndsWith(AType, ASuffix); }

// Relationships of the workbook to its sheets of every kind.
bool IsSheetRelType(const std::string& AType) {
  return TypeIs(AType, "/worksheet") || TypeIs(AType, "/chartsheet") ||
         TypeIs(AType, "/dialogsheet") || TypeIs(AType, "/macrosheet") ||
         TypeIs(AType, "/xlMacrosheet") || TypeIs(AType, "/xlIntlMacrosheet");
}

TsKeptRelationship Kept(const TsOOXMLRelationship& ARel) {
  return {ARel.Id, ARel.Type, ARel.Target, ARel.TargetMode, ARel.PartName};
}

// The name an element is ordered by: a choice of alternative content goes
// where its first alternative's element goes.
std::string OrderName(TsKeptPartKind AKind, const pugi::xml_node& ANode) {
  std::string name = LocalNameOf(ANode.name());
  if (name != "AlternateContent") return name;
  pugi::xml_node choice = ANode.first_child();
  for (pugi::xml_node c = choice.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) {
      std::string inner = LocalNameOf(c.name());
      if (ElementRank(AKind, inner) >= 0) return inner;
      break;
    }
  return name;
}

// Parts the writer makes itself: not kept.
struct TOwnedParts {
  std::unordered_set<std::string> Names;
  void Add(const std::string& AName) {
    if (!AName.empty()) {
      Names.insert(AName);
      Names.insert(RelsPartNameOf(AName));
    }
  }
};

// The metadata of a table part that formulas need (structured references).
void ReadTableDef(TsOOXMLReadContext& AContext, TsWorksheet& ASheet, const TsKeptPart& APart) {
  pugi::xml_document doc;
  if (!doc.load_buffer(APart.Data.data(), APart.Data.size())) return;
  pugi::xml_node t = doc.document_element();
  TsTableDef def;
  def.Name = t.attribute("displayName").value();
  if (def.Name.empty()) def.Name = t.attribute("name").value();
  uint32_t r1, c1, r2, c2;
  if (def.Name.empty() || !ParseCellRangeString(t.attribute("ref").value(), r1, c1, r2, c2)) return;
  def.Sheet = &ASheet;
  def.Range = Range(std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2));
  if (pugi::xml_attribute a = t.attribute("headerRowCount")) def.HeaderRowCount = a.as_uint(1);
  if (pugi::xml_attribute a = t.attribute("totalsRowCount")) def.TotalsRowCount = a.as_uint(0);
  for (pugi::xml_node c = t.first_child(); c; c = c.next_sibling())
    if (std::strcmp(LocalNameOf(c.name()), "tableColumns") == 0)
      for (pugi::xml_node col = c.first_child(); col; col = col.next_sibling())
        if (std::strcmp(LocalNameOf(col.name()), "tableColumn") == 0)
          def.ColumnNames.emplace_back(col.attribute("name").value());
  RepairUTF8(AContext, def.Name, "a table name");
  AContext.Workbook->GetTables().Add(def);
}

}  // namespace

void KeepElements(TsKeptPartKind AKind, const pugi::xml_node& ARoot, TsKeptElements& AOut) {
  if (!ARoot) return;
  for (pugi::xml_attribute a = ARoot.first_attribute(); a; a = a.next_attribute()) {
    const std::string name = a.name();
    if (name.rfind("xmlns", 0) == 0 || name == "mc:Ignorable")
      AOut.RootAttributes.emplace_back(name, a.value());
  }
  std::string after;
  for (pugi::xml_node c = ARoot.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const std::string name = OrderName(AKind, c);
    if (ModelWritesElement(AKind, name)) {
      AOut.Originals.try_emplace(name, NodeXml(c));
    } else {
      TsKeptElement e;
      e.Name = name;
      e.After = after;
      e.Xml = NodeXml(c);
      AOut.Elements.push_back(std::move(e));
    }
    if (ElementRank(AKind, name) >= 0) after = name;
  }
}

void KeepPackageParts(TsOOXMLReadContext& AContext, const std::string& AWorkbookPart,
                      const std::vector<TsOOXMLRelationship>& AWorkbookRels) {
  if (AContext.VirtualMode || !AContext.Package) return;
  const TsXlsxPackage& pkg = *AContext.Package;
  TsKeptPackage& kept = AContext.Workbook->GetKeptPackage();

  // Content types.
  std::map<std::string, std::string> overrides;
  try {
    pugi::xml_document types;
    if (pkg.LoadXmlPart("[Content_Types].xml", types))
      for (pugi::xml_node n = types.document_element().first_child(); n; n = n.next_sibling()) {
        const std::string name = LocalNameOf(n.name());
        if (name == "Default")
          kept.Defaults()[LowerCase(n.attribute("Extension").value())] =
              n.attribute("ContentType").value();
        else if (name == "Override") {
          std::string part = n.attribute("PartName").value();
          if (!part.empty() && part[0] == '/') part.erase(0, 1);
          overrides[LowerCase(part)] = n.attribute("ContentType").value();
        }
      }
  } catch (const ETabulonReader& e) {
    // A damaged list of content types: the parts still go by their extension.
    AContext.Workbook->AddErrorMsg(
        FormatMsg("%s; the types of the parts are taken from their extensions.", e.what()));
  }
  auto contentType = [&](const std::string& AName) {
    auto it = overrides.find(LowerCase(AName));
    return it == overrides.end() ? std::string() : it->second;
  };
  kept.WorkbookContentType() = contentType(AWorkbookPart);

  // What the writer makes again.
  TOwnedParts owned;
  owned.Names.insert("[Content_Types].xml");
  owned.Names.insert("_rels/.rels");
  owned.Add(AWorkbookPart);
  for (const TsOOXMLRelationship& rel : AWorkbookRels) {
    if (TypeIs(rel.Type, "/styles") || TypeIs(rel.Type, "/sharedStrings") ||
        TypeIs(rel.Type, "/calcChain")) {
      // The calculation chain lists formula cells: stale once a cell changes.
      owned.Add(rel.PartName);
    } else if (TypeIs(rel.Type, "/worksheet")) {
      owned.Add(rel.PartName);
      // Comments come from the model. Their legacy drawing is kept: the
      // writer makes the note shapes again and keeps its other shapes. The
      // drawing of the pictures in headers and footers stays as it is.
      for (const TsOOXMLRelationship& s : pkg.ReadRelationships(rel.PartName))
        if (TypeIs(s.Type, "/comments")) owned.Add(s.PartName);
    } else if (!IsSheetRelType(rel.Type)) {
      kept.WorkbookRelationships().push_back(Kept(rel));
    }
  }
  for (const TsOOXMLRelationship& rel : pkg.ReadRelationships(""))
    if (!TypeIs(rel.Type, "/officeDocument")) kept.PackageRelationships().push_back(Kept(rel));

  // Every other part, as it is.
  for (const std::string& name : pkg.PartNames()) {
    if (name.empty() || name.back() == '/' || owned.Names.count(name)) continue;
    TsKeptPart part;
    part.Name = name;
    part.ContentType = contentType(name);
    try {
      if (!pkg.ExtractPart(name, part.Data)) continue;
    } catch (const ETabulonReader& e) {
      // A damaged part the model does not read (properties, a picture)
      // costs that part, not the workbook; it cannot be written again.
      AContext.Workbook->AddErrorMsg(FormatMsg("%s; the part is left out.", e.what()));
      continue;
    }
    if (name.find("_rels/") == std::string::npos) {
      const std::string relsName = RelsPartNameOf(name);
      if (pkg.HasPart(relsName)) {
        try {
          for (const TsOOXMLRelationship& rel : pkg.ReadRelationships(name))
            part.Relationships.push_back(Kept(rel));
        } catch (const ETabulonReader&) {
          // Its relationships stay as bytes; nothing more is reached through them.
        }
      }
    }
    kept.AddPart(std::move(part));
  }

  // Tables, before the sheets whose formulas refer to them are read.
  for (const TSheetData& sd : AContext.SheetList) {
    if (!sd.Worksheet || sd.PartName.empty()) continue;
    for (const TsOOXMLRelationship& rel : pkg.ReadRelationships(sd.PartName))
      if (TypeIs(rel.Type, "/table"))
        if (const TsKeptPart* part = kept.FindPart(rel.PartName))
          ReadTableDef(AContext, *sd.Worksheet, *part);
  }

  // Sheets that are no worksheets: placeholders written back from their part.
  std::unordered_map<std::string, const TsOOXMLRelationship*> byId;
  for (const TsOOXMLRelationship& rel : AWorkbookRels) byId.try_emplace(rel.Id, &rel);
  for (const TSheetData& sd : AContext.SheetList) {
    if (!sd.Worksheet) continue;
    TsKeptSheet& ks = kept.Sheet(sd.Worksheet);
    ks.State = sd.State;
    auto it = byId.find(sd.ID);
    if (it == byId.end()) continue;
    ks.RelType = it->second->Type;
    ks.PartName = it->second->PartName;
    ks.IsWorksheet = TypeIs(ks.RelType, "/worksheet");
    if (!ks.IsWorksheet && (it->second->IsExternal() || !kept.FindPart(ks.PartName))) {
      // Nothing to write it back from: it stays an empty worksheet.
      ks.IsWorksheet = true;
      ks.RelType.clear();
      ks.PartName.clear();
    }
  }
}

void KeepSheetElements(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                       const pugi::xml_node& ARoot, const std::string& ASheetPartName) {
  if (AContext.VirtualMode || !AContext.Package) return;
  TsKeptSheet& ks = AContext.Workbook->GetKeptPackage().Sheet(&ASheet);
  ks.PartName = ASheetPartName;
  const auto rels = AContext.Package->ReadRelationships(ASheetPartName);
  bool comments = false;
  for (const TsOOXMLRelationship& rel : rels)
    if (TypeIs(rel.Type, "/comments")) comments = true;
  // The note shapes of the comments are the drawing "legacyDrawing" names
  // (every such drawing, when that element names none).
  std::string noteShapes;
  for (pugi::xml_node c = ARoot.first_child(); c; c = c.next_sibling())
    if (std::strcmp(LocalNameOf(c.name()), "legacyDrawing") == 0)
      for (pugi::xml_attribute a : c.attributes())
        if (std::strcmp(LocalNameOf(a.name()), "id") == 0) noteShapes = a.value();
  for (const TsOOXMLRelationship& rel : rels) {
    if (TypeIs(rel.Type, "/hyperlink") || TypeIs(rel.Type, "/comments")) continue;
    if (comments && TypeIs(rel.Type, "/vmlDrawing") &&
        (noteShapes.empty() || rel.Id == noteShapes)) {
      if (ks.NoteShapesPart.empty() && !rel.IsExternal()) ks.NoteShapesPart = rel.PartName;
      continue;
    }
    ks.Relationships.push_back(Kept(rel));
  }
  KeepElements(kpkWorksheet, ARoot, ks.Elements);
  // With comments, the model writes the reference to their note shapes.
  if (comments) {
    auto& list = ks.Elements.Elements;
    for (auto it = list.begin(); it != list.end();)
      if (it->Name == "legacyDrawing") {
        ks.Elements.Originals.try_emplace(it->Name, it->Xml);
        it = list.erase(it);
      } else {
        ++it;
      }
  }
}

}  // namespace tabulon
