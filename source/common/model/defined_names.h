#pragma once
// Defined names of a workbook: every name a file holds (workbook or sheet
// scope, hidden, with comments and function flags), kept as the text of what
// it refers to. The formula engine resolves them; readers and writers carry
// them through unchanged.

#include <cstdint>
#include <string>
#include <vector>

namespace tabulon {

// AFormula (A1 text) with its references to the sheet AOld (letter case
// ignored) naming ANew; text in string literals stays.
std::string RenameSheetInFormula(const std::string& AFormula, const std::string& AOld,
                                 const std::string& ANew);

class TsWorksheet;

struct TsDefinedName {
  std::string Name;
  // What the name refers to, as formula text in A1 notation without the
  // leading "=" (as files store it): "Sheet1!$A$1:$B$4", "0.07", "#REF!".
  std::string RefersTo;
  // Sheet scope; nullptr for workbook scope.
  TsWorksheet* Scope = nullptr;
  bool Hidden = false;
  bool Function = false;
  bool VbProcedure = false;
  bool Xlm = false;
  bool PublishToServer = false;
  bool WorkbookParameter = false;
  int32_t FunctionGroupId = -1;
  std::string Comment;
  std::string Description;
  std::string Help;
  std::string StatusBar;
  std::string CustomMenu;
  std::string ShortcutKey;
};

// Names in the order they were added. Lookups compare names without regard
// to case, as formulas do.
class TsDefinedNames {
 public:
  // Adds AName, or replaces the entry with the same name and scope; returns
  // its position.
  int Add(const TsDefinedName& AName);
  // Position of the name with exactly this scope, -1 when there is none.
  int Find(const std::string& AName, const TsWorksheet* AScope) const;
  // The name as a formula on ASheet sees it: the sheet's own first, then the
  // workbook's. nullptr when there is none.
  const TsDefinedName* Resolve(const std::string& AName, const TsWorksheet* ASheet) const;
  void Delete(int AIndex);
  // A sheet was renamed: references "Old!A1" and "'Old'!A1" in what the
  // names refer to name the new sheet (letter case of the old name ignored;
  // text in string literals left alone).
  void RenameSheetReferences(const std::string& AOldName, const std::string& ANewName);
  // Drops the names scoped to ASheet (the sheet is being removed).
  void RemoveScope(const TsWorksheet* ASheet);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TsDefinedName& operator[](int AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
  TsDefinedName& Item(int AIndex) { return FItems[static_cast<size_t>(AIndex)]; }
  std::vector<TsDefinedName>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TsDefinedName>::const_iterator end() const { return FItems.end(); }

 private:
  std::vector<TsDefinedName> FItems;
};

}  // namespace tabulon
