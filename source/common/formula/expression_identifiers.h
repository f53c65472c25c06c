// Identifiers a formula can name: built-in functions (one registry for the
// whole program) and a parser's own variables and functions. Names match
// without regard to case; every registry keeps a hash index of its
// upper-cased names, because every function call of every formula is
// resolved by name while parsing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/enum_set.h"
#include "formula/expression_result.h"

namespace tabulon {

enum TsExprIdentifierType : uint8_t { itVariable, itFunctionCallBack, itFunctionHandler };

enum TsBuiltInExprCategory : uint8_t {
  bcMath,
  bcStatistics,
  bcStrings,
  bcLogical,
  bcDateTime,
  bcLookup,
  bcInfo,
  bcUser,
  bcFinancial,
  bcEngineering,
  bcDatabase
};
using TsBuiltInExprCategories = TSet<TsBuiltInExprCategory>;
inline constexpr TsBuiltInExprCategories AllBuiltins{
    bcMath, bcStatistics, bcStrings,   bcLogical,     bcDateTime, bcLookup,
    bcInfo, bcUser,       bcFinancial, bcEngineering, bcDatabase};

using TsExprFunctionEvent =
    std::function<void(TsExpressionResult& Result, const TsExprParameterArray& Args)>;

// The result type of a type letter ("?", "B", "C", "D", "F", "I", "R", "S",
// either case). Raises EExprParser for any other character.
TsResultType CharToResultType(char AChar);

class TsExprIdentifierDefs;

class TsExprIdentifierDef {
 public:
  virtual ~TsExprIdentifierDef() = default;

  // A variable's value in text form; setting converts by the result type.
  std::string GetStringValue() const;
  void SetStringValue(const std::string& AValue);
  // Checks every letter (EExprParser on a bad one) before storing.
  void SetParameterTypes(const std::string& AValue);
  const std::string& GetParameterTypes() const { return FParameterTypes; }
  const std::string& GetName() const { return FName; }
  // Raises EExprParser when another identifier of the collection has the name.
  void SetName(const std::string& AValue);
  TsResultType GetResultType() const { return Value.ResultType; }
  void SetResultType(TsResultType AValue) { Value.ResultType = AValue; }

  // Number of parameter letters; negative with a variable argument count.
  int ArgumentCount() const;
  // AIndex counts from 1.
  bool IsOptionalArgument(int AIndex) const;
  bool HasFixedArgumentCount() const;

  TsExpressionResult Value;
  TsExprIdentifierType IdentifierType = itVariable;
  int32_t ExcelCode = 0;
  bool VariableArgumentCount = false;
  TsExprFunctionEvent OnGetFunctionValue;
  TsExprFunctionCallBack OnGetFunctionValueCallBack = nullptr;

 private:
  friend class TsExprIdentifierDefs;
  std::string FName;
  std::string FParameterTypes;
  TsExprIdentifierDefs* FCollection = nullptr;
};

class TsBuiltinExprIdentifierDef : public TsExprIdentifierDef {
 public:
  // A volatile function (NOW, RAND, OFFSET, ...) can give another result
  // without any of its inputs changing: formulas calling it are calculated
  // on every recalculation.
  bool IsVolatile() const { return Volatile; }

  TsBuiltInExprCategory Category = bcUser;
  bool Volatile = false;
};

// An ordered collection of definitions with a name index. Generation()
// changes with every change, so users can tell when cached lookups are stale.
class TsExprIdentifierDefs {
 public:
  TsExprIdentifierDefs() = default;
  TsExprIdentifierDefs(const TsExprIdentifierDefs&) = delete;
  TsExprIdentifierDefs& operator=(const TsExprIdentifierDefs&) = delete;

  TsExprIdentifierDef* AddFunction(const std::string& AName, char AResultType,
                                   const std::string& AParamTypes, int32_t AExcelCode,
                                   TsExprFunctionCallBack ACallback);
  TsExprIdentifierDef* AddFunction(const std::string& AName, char AResultType,
                                   const std::string& AParamTypes, int32_t AExcelCode,
                                   TsExprFunctionEvent AHandler);
  TsExprIdentifierDef* AddVariable(const std::string& AName, TsResultType AResultType,
                                   const std::string& AValue);

  int Count() const { return static_cast<int>(FItems.size()); }
  TsExprIdentifierDef* operator[](int AIndex) const { return FItems[AIndex].get(); }
  // Searches from the last definition to the first; -1 when none matches.
  int IndexOfIdentifier(std::string_view AName) const;
  // The last definition of that name, through the hash index; nullptr when none.
  TsExprIdentifierDef* FindIdentifier(std::string_view AName) const;
  void Delete(int AIndex);
  void Clear();

  uint64_t Generation() const { return FGeneration; }
  void Changed();

 protected:
  TsExprIdentifierDef* Insert(std::unique_ptr<TsExprIdentifierDef> ADef, const std::string& AName);

 private:
  friend class TsExprIdentifierDef;
  friend class TsBuiltInExpressionManager;
  std::vector<std::unique_ptr<TsExprIdentifierDef>> FItems;
  // Upper-cased name -> index of the last definition of that name.
  mutable std::unordered_map<std::string, int> FIndex;
  mutable bool FIndexDirty = true;
  uint64_t FGeneration = 0;
};

// The built-in definitions, in registration order.
class TsBuiltInExpressionManager {
 public:
  TsBuiltinExprIdentifierDef* AddFunction(TsBuiltInExprCategory ACategory, const std::string& AName,
                                          char AResultType, const std::string& AParamTypes,
                                          int32_t AExcelCode, TsExprFunctionCallBack ACallback);
  const TsExprIdentifierDefs& Identifiers() const { return FDefs; }
  TsExprIdentifierDefs& Identifiers() { return FDefs; }
  int Count() const { return FDefs.Count(); }
  TsBuiltinExprIdentifierDef* Item(int AIndex) const;
  TsBuiltinExprIdentifierDef* FindIdentifier(std::string_view AName) const;

 private:
  TsExprIdentifierDefs FDefs;
};

// The program's built-in registry, created and filled with the standard
// functions on first use.
TsBuiltInExpressionManager& BuiltinIdentifiers();

}  // namespace tabulon
