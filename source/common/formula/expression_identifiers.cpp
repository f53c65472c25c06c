// Identifier definitions, their collections and the built-in registry.
#include "formula/expression_identifiers.h"

#include <cctype>

#include "formula/builtins.h"
#include "formula/expression_errors.h"
#include "model/value_entry_parse.h"
#include "numfmt/number_format_digits.h"
#include "utils/date_time.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

// Holds the named functions and variables that formulas can use, with result and parameter types
// given as letters. Definitions are built completely, then handed to a collection that owns them
// and finds them by name regardless of case. Changes made through the methods mark the name index
// stale and raise a generation counter; the index is rebuilt at the next lookup. The built-in
// functions sit in one shared registry, filled on first use. A letter outside the known set
// throws, in either case of writing.
TsResultType CharToResultType(char AChar) {
  switch (std::toupper(static_cast<unsigned char>(AChar))) {
    case '?':
      return rtAny;
    case 'B':
      return rtBoolean;
    case 'C':
      return rtCell;
    case 'D':
      return rtDateTime;
    case 'F':
      return rtFloat;
    case 'I':
      return rtInteger;
    case 'R':
      return rtCellRange;
    case 'S':
      return rtString;
    default:
      throw EExprParser::CreateFmt("\"%s\" is not a valid return type indicator",
                                   std::string(1, AChar));
  }
}

// ---------------------------------------------------------------------------
// TsExprIdentifierDef

std::string TsExprIdentifierDef::GetStringValue() const {
  switch (Value.ResultType) {
    case rtBoolean:
      return Value.ResBoolean ? STR_TRUE : STR_FALSE;
    case rtInteger:
      return std::to_string(Value.ResInteger);
    case rtFloat:
      return GeneralFormatFloat(Value.ResFloat, EnglishFormatSettings());
    case rtDateTime: {
      int32_t y;
      int m, d, h, n, s, ms;
      if (!DecodeDateTime(Value.ResDateTime, y, m, d, h, n, s, ms)) return {};
      std::string text = FormatMsg("%d/%d/%d", m, d, static_cast<int>(y));
      // The time is added only when it is not midnight: "1/15/2024" but "1/15/2024 12:30:00".
      // Milliseconds are dropped.
      if (h != 0 || n != 0 || s != 0) text += FormatMsg(" %d:%.2d:%.2d", h, n, s);
      return text;
    }
    case rtString:
      return Value.ResString;
    default:
      return {};
  }
}

// The current Value.ResultType decides how the text is read, so the type must be set first. Text
// that does not fit gives 0 or false instead of an exception.
void TsExprIdentifierDef::SetStringValue(const std::string& AValue) {
  switch (Value.ResultType) {
    case rtBoolean:
      Value.ResBoolean = SameText(AValue, "True");
      break;
    case rtInteger: {
      int64_t v = 0;
      Value.ResInteger = TryStrToInt64(AValue, v) ? v : 0;
      break;
    }
    case rtFloat:
    case rtDateTime: {
      double v = 0.0;
      // Each reader runs only if the one before it failed, so a number wins over a date. When both
      // fail, v is set to 0 again because a failed attempt may have written to it.
      if (!AValue.empty() && !TryStrToFloat(AValue, v) &&
          !TryStrToDateTime(AValue, v, EnglishFormatSettings()))
        v = 0.0;
      (Value.ResultType == rtFloat ? Value.ResFloat : Value.ResDateTime) = v;
      break;
    }
    case rtString:
      Value.ResString = AValue;
      break;
    default:
      break;
  }
  if (FCollection != nullptr) FCollection->Changed();
}

void TsExprIdentifierDef::SetParameterTypes(const std::string& AValue) {
  // Run only for its exception: all letters are checked before the field is assigned, so a bad
  // string leaves the old types in place. "+" is not a letter it knows and has to be stripped
  // beforehand.
  for (char c : AValue) CharToResultType(c);
  FParameterTypes = AValue;
  if (FCollection != nullptr) FCollection->Changed();
}

void TsExprIdentifierDef::SetName(const std::string& AValue) {
  if (FCollection != nullptr) {
    int i = FCollection->IndexOfIdentifier(AValue);
    // Finding itself is allowed, so "Rate" can be renamed to "RATE". The throw comes before the
    // assignment and leaves the old name intact.
    if (i >= 0 && (*FCollection)[i] != this)
      throw EExprParser::CreateFmt("An identifier with name \"%s\" already exists.", AValue);
  }
  FName = AValue;
  if (FCollection != nullptr) FCollection->Changed();
}

// The sign carries the variable count: "FF" gives 2, while "FF+" is stored as "FF" with the flag
// set and gives -2. Optional parameters are counted too.
int TsExprIdentifierDef::ArgumentCount() const {
  int n = static_cast<int>(FParameterTypes.size());
  return VariableArgumentCount ? -n : n;
}

// AIndex counts from 1, and a lowercase letter marks an optional parameter: with "FFi", index 3 is
// optional and 1 and 2 are not. An index out of range gives false.
bool TsExprIdentifierDef::IsOptionalArgument(int AIndex) const {
  return AIndex >= 1 && AIndex <= static_cast<int>(FParameterTypes.size()) &&
         std::islower(static_cast<unsigned char>(FParameterTypes[AIndex - 1]));
}

bool TsExprIdentifierDef::HasFixedArgumentCount() const {
  if (VariableArgumentCount) return false;
  for (char c : FParameterTypes)
    if (std::islower(static_cast<unsigned char>(c))) return false;
  return true;
}

// ---------------------------------------------------------------------------
// TsExprIdentifierDefs

namespace {

// Splits a trailing "+" (variable argument count) off the parameter letters.
std::string StripVariableMark(const std::string& AParamTypes, bool& AVariable) {
  // The emptiness test must come first, since back() on an empty string is undefined. "F+" gives
  // "F" and true; "" gives "" and false.
  AVariable = !AParamTypes.empty() && AParamTypes.back() == '+';
  return AVariable ? AParamTypes.substr(0, AParamTypes.size() - 1) : AParamTypes;
}

}  // namespace

// Takes ownership and sets the name directly, without the duplicate check of SetName, so a name
// can occur twice; lookups then return the later entry. The returned pointer stays valid while the
// collection grows, because each definition is allocated on its own, and ends with Delete or
// Clear.
TsExprIdentifierDef* TsExprIdentifierDefs::Insert(std::unique_ptr<TsExprIdentifierDef> ADef,
                                                  const std::string& AName) {
  ADef->FName = AName;
  ADef->FCollection = this;
  FItems.push_back(std::move(ADef));
  Changed();
  return FItems.back().get();
}

TsExprIdentifierDef* TsExprIdentifierDefs::AddFunction(const std::string& AName, char AResultType,
                                                       const std::string& AParamTypes,
                                                       int32_t AExcelCode,
                                                       TsExprFunctionCallBack ACallback) {
  auto def = std::make_unique<TsExprIdentifierDef>();
  // A wrong type letter throws here or in the next step, before Insert, so a failed call leaves
  // the collection as it was.
  def->Value.ResultType = CharToResultType(AResultType);
  def->SetParameterTypes(StripVariableMark(AParamTypes, def->VariableArgumentCount));
  def->IdentifierType = itFunctionCallBack;
  def->ExcelCode = AExcelCode;
  def->OnGetFunctionValueCallBack = ACallback;
  return Insert(std::move(def), AName);
}

TsExprIdentifierDef* TsExprIdentifierDefs::AddFunction(const std::string& AName, char AResultType,
                                                       const std::string& AParamTypes,
                                                       int32_t AExcelCode,
                                                       TsExprFunctionEvent AHandler) {
  auto def = std::make_unique<TsExprIdentifierDef>();
  def->Value.ResultType = CharToResultType(AResultType);
  def->SetParameterTypes(StripVariableMark(AParamTypes, def->VariableArgumentCount));
  // The evaluator picks the callable by this type, so it must match the member that is filled:
  // OnGetFunctionValue here, the plain function pointer in the overload above.
  def->IdentifierType = itFunctionHandler;
  def->ExcelCode = AExcelCode;
  def->OnGetFunctionValue = std::move(AHandler);
  return Insert(std::move(def), AName);
}

TsExprIdentifierDef* TsExprIdentifierDefs::AddVariable(const std::string& AName,
                                                       TsResultType AResultType,
                                                       const std::string& AValue) {
  auto def = std::make_unique<TsExprIdentifierDef>();
  def->IdentifierType = itVariable;
  // Must precede SetStringValue, which converts the text according to this type.
  def->Value.ResultType = AResultType;
  def->SetStringValue(AValue);
  return Insert(std::move(def), AName);
}

int TsExprIdentifierDefs::IndexOfIdentifier(std::string_view AName) const {
  // Searching from the end makes the newest of several equal names win, the same choice
  // FindIdentifier makes.
  for (int i = Count() - 1; i >= 0; --i)
    if (SameText(FItems[i]->FName, AName)) return i;
  return -1;
}

TsExprIdentifierDef* TsExprIdentifierDefs::FindIdentifier(std::string_view AName) const {
  // The index is rebuilt only after a change, so adding many definitions costs one rebuild. This
  // lookup may therefore write to the collection although it is const.
  if (FIndexDirty) {
    FIndex.clear();
    // Later entries overwrite earlier ones: after adding "A", "B" and "a", the key "A" leads to
    // position 2.
    for (int i = 0; i < Count(); ++i) FIndex[UpperCase(FItems[i]->FName)] = i;
    FIndexDirty = false;
  }
  auto it = FIndex.find(UpperCase(AName));
  return it == FIndex.end() ? nullptr : FItems[it->second].get();
}

void TsExprIdentifierDefs::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  // Destroys the definition, so pointers to it become invalid. Later entries move down one place,
  // which makes the positions held in the index wrong until the rebuild.
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

void TsExprIdentifierDefs::Clear() {
  FItems.clear();
  Changed();
}

// Every change to names or order has to end here, or FindIdentifier would answer from old
// positions. The counter keeps rising, even through Clear, so a holder of an earlier value can
// notice the change.
void TsExprIdentifierDefs::Changed() {
  FIndexDirty = true;
  ++FGeneration;
}

// ---------------------------------------------------------------------------
// TsBuiltInExpressionManager

TsBuiltinExprIdentifierDef* TsBuiltInExpressionManager::AddFunction(
    TsBuiltInExprCategory ACategory, const std::string& AName, char AResultType,
    const std::string& AParamTypes, int32_t AExcelCode, TsExprFunctionCallBack ACallback) {
  auto def = std::make_unique<TsBuiltinExprIdentifierDef>();
  def->Category = ACategory;
  def->Value.ResultType = CharToResultType(AResultType);
  def->SetParameterTypes(StripVariableMark(AParamTypes, def->VariableArgumentCount));
  def->IdentifierType = itFunctionCallBack;
  def->ExcelCode = AExcelCode;
  def->OnGetFunctionValueCallBack = ACallback;
  // The downcasts here and in the two lookups below are valid only because every definition put
  // into FDefs is created as TsBuiltinExprIdentifierDef; adding a plain one would break them.
  return static_cast<TsBuiltinExprIdentifierDef*>(FDefs.Insert(std::move(def), AName));
}

TsBuiltinExprIdentifierDef* TsBuiltInExpressionManager::Item(int AIndex) const {
  return static_cast<TsBuiltinExprIdentifierDef*>(FDefs[AIndex]);
}

TsBuiltinExprIdentifierDef* TsBuiltInExpressionManager::FindIdentifier(
    std::string_view AName) const {
  return static_cast<TsBuiltinExprIdentifierDef*>(FDefs.FindIdentifier(AName));
}

TsBuiltInExpressionManager& BuiltinIdentifiers() {
  static TsBuiltInExpressionManager manager;
  // A local static is initialized once, even when several threads arrive together, so the
  // functions are registered a single time. Registration must work through the manager passed to
  // it: calling BuiltinIdentifiers from there would re-enter this initialization, which is
  // undefined.
  static const bool filled = (RegisterStdBuiltins(manager), true);
  (void)filled;
  return manager;
}

}  // namespace tabulon
