/*
 * Looks names up at two levels: in the shared registry of built-in functions, by position and by
 * name in either letter case, and in a private definition list, where clashing names are accepted
 * but bad type letters fail while the entry is being added.
 */
#include "formula/expression_identifiers.h"

#include <gtest/gtest.h>

#include "formula/expression_errors.h"

namespace tabulon {
namespace {

TEST(BuiltinRegistry, HoldsTheStandardFunctionsInOrder) {
  TsBuiltInExpressionManager& m = BuiltinIdentifiers();
  // The original 99 come first, in their order; the rest follow.
  ASSERT_GE(m.Count(), 99);
  EXPECT_EQ(m.Item(0)->GetName(), "ABS");
  EXPECT_EQ(m.Item(98)->GetName(), "ROW");
  TsBuiltinExprIdentifierDef* sum = m.FindIdentifier("sum");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->Category, bcStatistics);
  EXPECT_EQ(sum->ArgumentCount(), -1);
  EXPECT_EQ(sum->GetResultType(), rtFloat);
  TsBuiltinExprIdentifierDef* log = m.FindIdentifier("Log");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->ArgumentCount(), 2);
  // Argument positions count from 1. LOG may omit its second argument, so 2 is its maximum, not a
  // fixed count.
  EXPECT_TRUE(log->IsOptionalArgument(2));
  EXPECT_FALSE(log->IsOptionalArgument(1));
  EXPECT_FALSE(log->HasFixedArgumentCount());
  EXPECT_EQ(m.FindIdentifier("PI")->ArgumentCount(), 0);
  EXPECT_EQ(m.FindIdentifier("NOSUCH"), nullptr);
}

TEST(IdentifierDefs, LastDefinitionWinsAndBadLettersAreRefused) {
  TsExprIdentifierDefs defs;
  defs.AddVariable("x", rtInteger, "5");
  defs.AddVariable("X", rtString, "five");
  // The search ignores case and prefers the later entry, so "x" finds the string at index 1, not
  // the integer at 0.
  EXPECT_EQ(defs.IndexOfIdentifier("x"), 1);
  EXPECT_EQ(defs.FindIdentifier("x")->GetStringValue(), "five");
  EXPECT_THROW(defs.AddFunction("F", 'Q', "F", 0, TsExprFunctionCallBack{}), EExprParser);
  EXPECT_THROW(defs.AddFunction("F", 'F', "FZ", 0, TsExprFunctionCallBack{}), EExprParser);
  EXPECT_THROW(defs[0]->SetName("x"), EExprParser);
}

}  // namespace
}  // namespace tabulon
