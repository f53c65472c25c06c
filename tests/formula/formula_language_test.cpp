// The language of real workbooks: defined names, structured references to
// tables, whole columns, array constants and array formulas, implicit
// intersection, the reference operators, spill ranges and references into
// other workbooks: how they print back and what they calculate.
#include <gmock/gmock.h>

#include "formula/expression_errors.h"
#include "formula_test_support.h"
#include "model/formula_engine.h"

namespace tabulon {
namespace {

// Builds a small workbook in memory and checks what formulas using names, tables, arrays, ranges
// and links to other workbooks calculate, and how they print. The constructor fills cells, a table
// and several names, some broken or circular on purpose, and the tests add to that. Calculating
// tests go through Calc, which writes a formula, recalculates the sheet and compares the cell's
// text from Shown. Printing and parsing tests use Reprint, ParseError or a TsSpreadsheetParser and
// need no calculation. Row and column arguments count from 0, while the formulas count rows from
// 1, so row 2, column 9 is J3.
struct LanguageFixture : FormulaFixture {
  LanguageFixture() {
    // A1:A5 1..5, B1:B5 10..50, C1:C3 "x" "y" "x".
    for (uint32_t r = 0; r < 5; ++r) {
      sheet->WriteNumber(r, 0, r + 1);
      sheet->WriteNumber(r, 1, 10.0 * (r + 1));
    }
    sheet->WriteText(0, 2, "x");
    sheet->WriteText(1, 2, "y");
    sheet->WriteText(2, 2, "x");
    // Table Sales in E1:H4: City, Qty, Price and Total (formulas).
    const char* heads[] = {"City", "Qty", "Price", "Total"};
    for (uint32_t c = 0; c < 4; ++c) sheet->WriteText(0, 4 + c, heads[c]);
    const char* cities[] = {"Paris", "Rome", "Oslo"};
    // Rows 2 to 4 get Qty 2, 3, 4 and Price 10, 20, 30. The Total column gets only its heading
    // here, so COUNTA(Sales[#All]) finds 4 headings and 9 data cells, 13 rather than 16. Filling
    // Total would change that count.
    for (uint32_t r = 0; r < 3; ++r) {
      sheet->WriteText(r + 1, 4, cities[r]);
      sheet->WriteNumber(r + 1, 5, r + 2);
      sheet->WriteNumber(r + 1, 6, 10.0 * (r + 1));
    }
    TsTableDef t;
    t.Name = "Sales";
    t.Sheet = sheet;
    // First row, first column, last row, last column, both ends included: E1:H4 with the heading
    // row. The table declares no totals row, which is why Sales[#Totals] is expected to give
    // #REF!.
    t.Range = {0, 4, 3, 7};
    t.ColumnNames = {"City", "Qty", "Price", "Total"};
    book.GetTables().Add(t);
    AddName("Rate", "0.5");
    AddName("Data", "Sheet1!$A$1:$A$5");
    // A name built on another name: 0.5*2 gives 1, so Twice+Data in row 3 is 1+3.
    AddName("Twice", "Rate*2");
    AddName("Local", "1");
    // The same name twice, told apart by scope: a formula on the first sheet reads 1, and
    // Sheet2!Local reads 7.
    AddName("Local", "7", book.GetWorksheetByIndex(1));
    // Loop1 and Loop2 refer to each other. Evaluation has to notice the circle and end with #REF!
    // instead of recursing forever.
    AddName("Loop1", "Loop2+1");
    AddName("Loop2", "Loop1");
    // The text does not parse, yet the name can still be added; a formula using it shows #NAME?.
    AddName("Broken", "SUM(");
  }
  // Without a scope the name belongs to the whole workbook. Names can be added after the formulas
  // that use them, as long as the calculation comes later.
  void AddName(const std::string& AName, const std::string& AText, TsWorksheet* AScope = nullptr) {
    TsDefinedName n;
    n.Name = AName;
    n.RefersTo = AText;
    n.Scope = AScope;
    book.GetDefinedNames().Add(n);
  }
  // Writes the formula, recalculates the whole sheet and returns the cell's value as text.
  // Formulas from earlier calls in the same test stay in the sheet and are calculated again, so a
  // later call can refer to their cells; a call for the same cell replaces its formula.
  std::string Calc(uint32_t ARow, uint32_t ACol, const std::string& AFormula) {
    TCell* cell = sheet->WriteFormula(ARow, ACol, AFormula);
    sheet->CalcFormulas();
    return Shown(cell);
  }
};

// Expected is in the notation of Shown: numbers and errors appear bare, while a text result keeps
// its quotes, as in "ab" with the quotes included.
struct LanguageCase {
  const char* Formula;
  const char* Expected;
};

// GoogleTest constructs the fixture anew for each case, so no case sees the formula another one
// wrote to J3.
struct LanguageEval : LanguageFixture, ::testing::WithParamInterface<LanguageCase> {};

// Every formula sits in J3 (row 3, column 10).
TEST_P(LanguageEval, CalculatesAsTheApplications) {
  // The position matters: in row 3 a bare A1:A5 yields the cell of the same row, 3, and
  // Sales[[#This Row],[Qty]] reads F3, also 3. Moving the formula would change these results.
  EXPECT_EQ(Calc(2, 9, GetParam().Formula), GetParam().Expected) << GetParam().Formula;
}

// SUM(1:1) is 11, as only A1 and B1 hold numbers in row 1; with 150 from column B that gives 161.
// SUM(A1:A3*B1:B3) is 90, since outside an array formula each range is cut to row 3: 3*30. Array
// constants are not cut: {1,2}*{3;4} expands to 3, 6, 4 and 8, in total 21, whereas {1,2,3}+{1,2}
// has no partner for the third item and gives #N/A. A space intersects: A1:A3 and A2:B2 share only
// A2, so the sum is 2, and ranges with no common cell give #NULL!.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageEval,
    ::testing::Values(
        // defined names
        LanguageCase{"SUM(Data)", "15"}, LanguageCase{"Rate*12", "6"},
        LanguageCase{"Twice+Data", "4"},  // Data read in row 3
        LanguageCase{"Local", "1"}, LanguageCase{"Sheet2!Local", "7"},
        LanguageCase{"Gone", "#NAME?"}, LanguageCase{"Broken", "#NAME?"},
        LanguageCase{"Loop1", "#REF!"},
        // structured references
        LanguageCase{"SUM(Sales[Qty])", "9"}, LanguageCase{"COUNTA(Sales[City])", "3"},
        LanguageCase{"COUNTA(Sales[#Headers])", "4"}, LanguageCase{"COUNTA(Sales[#All])", "13"},
        LanguageCase{"SUM(Sales[[#All],[Qty]:[Price]])", "69"},
        LanguageCase{"COUNTA(Sales[[#Headers],[#Data],[City]])", "4"},
        LanguageCase{"COUNTA(sales[[city]:[qty]])", "6"}, LanguageCase{"SUM(Nope[Qty])", "#REF!"},
        LanguageCase{"SUM(Sales[Nope])", "#REF!"}, LanguageCase{"SUM(Sales[#Totals])", "#REF!"},
        LanguageCase{"Sales[[#This Row],[Qty]]", "3"},  // the table's row 3
        // whole columns and rows
        LanguageCase{"SUM(A:A)", "15"}, LanguageCase{"SUM($B:$B)+SUM(1:1)", "161"},
        LanguageCase{"COUNTIF($C:$C,\"x\")", "2"},
        // implicit intersection in row 3
        LanguageCase{"A:A&\"/\"&B:B", "\"3/30\""}, LanguageCase{"+A1:A5", "3"},
        LanguageCase{"A1:A5", "3"}, LanguageCase{"A1:B1", "#VALUE!"},
        LanguageCase{"SUM(A1:A3*B1:B3)", "90"},
        // arrays
        LanguageCase{"{1,2;3,4}", "1"}, LanguageCase{"SUM({1,2;3,4})", "10"},
        LanguageCase{"SUM({1,2}*{3;4})", "21"}, LanguageCase{"SUM({1,2,3}+{1,2})", "#N/A"},
        LanguageCase{"SUMPRODUCT((C1:C3=\"x\")*(B1:B3))", "40"},
        LanguageCase{"SUMPRODUCT(--(A1:A5>2))", "3"}, LanguageCase{"SUM((A1,B1,A5))", "16"},
        LanguageCase{"{\"a\",2}&\"b\"", "\"ab\""},
        // reference operators
        LanguageCase{"SUM(A1:A3 A2:B2)", "2"}, LanguageCase{"SUM(A1:A2 B1:B2)", "#NULL!"},
        // ranges ending in a function's reference, unions as areas
        LanguageCase{"SUM(B1:INDEX(B:B,3))", "60"},
        LanguageCase{"SUM(INDEX(A:A,2):INDEX(A:A,4))", "9"},
        LanguageCase{"SUM(OFFSET(A1,1,0):A5)", "14"}, LanguageCase{"ROWS(A1:INDEX(A:A,4))", "4"},
        LanguageCase{"SUM(A2:(B3))", "55"}, LanguageCase{"SUM(A1:INDEX(Sheet2!A:A,2))", "#VALUE!"},
        LanguageCase{"SUM(A1:(1))", "#VALUE!"}, LanguageCase{"AREAS((A1:A2,C1:C2,E1))", "3"},
        LanguageCase{"AREAS(((A1,B1),C1))", "3"}, LanguageCase{"INDEX((A1:A5,B1:B5),3,1,2)", "30"},
        LanguageCase{"SUM(INDEX((A1:A5,B1:B5),0,1,2))", "150"},
        LanguageCase{"INDEX((A1:A5,B1:B5),1,1,3)", "#REF!"},
        LanguageCase{"INDEX((A1:A5,B1:B5),2,1)", "2"},
        // errors files hold, own cell position
        LanguageCase{"#SPILL!", "#SPILL!"}, LanguageCase{"ISERROR(#CALC!)", "TRUE"},
        LanguageCase{"ROW(J3)+COLUMN(J3)", "13"}));

// The formulas sit in the Total column, inside the table, so [@Qty] can leave out the table's
// name. Row 3 holds Qty 3 and Price 20, giving 60; row 4 gives 4+30 and row 2 gives 2+10. Row 11
// lies below the table and has no row to read.
TEST_F(LanguageFixture, ThisRowReadsTheFormulasRow) {
  EXPECT_EQ(Calc(2, 7, "[@Qty]*[@Price]"), "60");
  EXPECT_EQ(Calc(3, 7, "Sales[[#This Row],[Qty]]+Sales[@[Price]]"), "34");
  EXPECT_EQ(Calc(1, 7, "SUM(Sales[@[Qty]:[Price]])"), "12");
  EXPECT_EQ(Calc(10, 7, "Sales[@Qty]"), "#VALUE!");  // no row of the table
}

TEST_F(LanguageFixture, ArrayFormulasWorkElementByElementAndFillTheirRange) {
  TsFormulaEngine* engine = GetFormulaEngine();
  TCell* sum = sheet->WriteFormula(10, 0, "A1:A3*B1:B3");
  // SetArrayFormula works on the stored formula, so WriteFormula has to come first, and
  // CalcFormulas only after the range is set. The product is a column of 10, 40, 90 laid over one
  // row of three cells, A11:C11; that row shows the first item, 10, in each column.
  engine->SetArrayFormula(*sheet->Formulas.FindFormula(10, 0), {10, 0, 10, 2});
  TCell* cond = sheet->WriteFormula(11, 9, "IF(C1:C3=\"x\",B1:B3,0)");
  engine->SetArrayFormula(*sheet->Formulas.FindFormula(11, 9), {11, 9, 13, 9});
  TCell* fill = sheet->WriteFormula(12, 0, "A1:A2*{1,10}");
  // The result is two by two, 1 and 10 over 2 and 20, but the range A13:C15 is three by three. The
  // third row and third column have no item and show #N/A.
  engine->SetArrayFormula(*sheet->Formulas.FindFormula(12, 0), {12, 0, 14, 2});
  TCell* total = sheet->WriteFormula(15, 0, "SUM(A1:A3*B1:B3)");
  // A single-cell range still makes this an array formula: 10+40+90 is 140, where the same text as
  // a plain formula in J3 gives 90.
  engine->SetArrayFormula(*sheet->Formulas.FindFormula(15, 0), {15, 0, 15, 0});
  TCell* count = sheet->WriteFormula(16, 0, "SUM(IF(C1:C3=\"x\",B1:B3,0))");
  engine->SetArrayFormula(*sheet->Formulas.FindFormula(16, 0), {16, 0, 16, 0});
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(total), "140");
  EXPECT_EQ(Shown(count), "40");
  EXPECT_EQ(Shown(sum), "10");
  EXPECT_EQ(Shown(sheet->FindCell(10, 1)), "10");  // one column repeats
  EXPECT_EQ(Shown(cond), "10");
  EXPECT_EQ(Shown(sheet->FindCell(12, 9)), "0");
  EXPECT_EQ(Shown(sheet->FindCell(13, 9)), "30");
  EXPECT_EQ(Shown(fill), "1");
  EXPECT_EQ(Shown(sheet->FindCell(12, 1)), "10");
  EXPECT_EQ(Shown(sheet->FindCell(13, 1)), "20");
  EXPECT_EQ(Shown(sheet->FindCell(14, 0)), "#N/A");  // beyond the array
  EXPECT_EQ(Shown(sheet->FindCell(13, 2)), "#N/A");
  // "A13#" is the range the formula fills.
  EXPECT_EQ(Calc(20, 0, "COUNT(A13#)"), "4");
  TsCellRange range;
  // GetArrayFormula returns the range through its second argument; row 14 counted from 0 is the
  // last row of A13:C15.
  EXPECT_TRUE(engine->GetArrayFormula(*sheet->Formulas.FindFormula(12, 0), range));
  EXPECT_EQ(range.Row2, 14u);
}

TEST_F(LanguageFixture, NamesAreDependencies) {
  // The name does not exist yet when this formula is written. D11 also comes before E11, the cell
  // the name leads to, so 100 appears only if the calculation follows the name and works out E11
  // first.
  TCell* user = sheet->WriteFormula(10, 3, "SUM(Source)");
  sheet->WriteFormula(10, 4, "A1*100");
  AddName("Source", "Sheet1!$E$11");
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(user), "100");
}

TEST_F(LanguageFixture, DeepNamesEndWithAnError) {
  for (int i = 0; i < 100; ++i)
    AddName("Step_" + std::to_string(i), "Step_" + std::to_string(i + 1) + "+1");
  AddName("Step_100", "0");
  // Ten steps down to Step_100 are fine and add up to 10. Step_0 would need a hundred and ends
  // with #REF!, so nesting has a limit somewhere between the two.
  EXPECT_EQ(Calc(10, 3, "Step_90"), "10");
  EXPECT_EQ(Calc(10, 3, "Step_0"), "#REF!");
  // Names that use each other twice over: bounded, never billions of steps.
  for (int i = 0; i < 40; ++i)
    AddName("Twin_" + std::to_string(i),
            "Twin_" + std::to_string(i + 1) + "+Twin_" + std::to_string(i + 1));
  // Closes the chain into a circle. Each name uses the next one twice, so plain expansion would
  // double at each of 40 levels, about a million million evaluations, before even reaching this
  // name.
  AddName("Twin_40", "Twin_0");
  EXPECT_EQ(Calc(10, 3, "Twin_0"), "#REF!");
  // Column 4 of row 10 is E11 itself, so this formula combines the circular names with a reference
  // to its own cell.
  EXPECT_EQ(Calc(10, 4, "Twin_0+E11"), "#REF!");
}

TEST_F(LanguageFixture, ExternalReferencesReadTheCachedValues) {
  TsExternalBook& ext = book.GetExternalLinks().Add();
  // The first book added is [1] in formulas. Its values come from the cells set below, so
  // other.xlsx need not exist.
  ext.Target = "other.xlsx";
  ext.Sheets.resize(2);
  ext.Sheets[0].Name = "Sheet1";
  TsExternalValue five, six, hi;
  five.Number = 5;
  six.Number = 6;
  hi.Kind = evkText;
  hi.Text = "hi";
  ext.Sheets[0].Set(0, 0, five);
  ext.Sheets[0].Set(1, 0, six);
  ext.Sheets[1].Name = "My Sheet";
  ext.Sheets[1].Set(0, 1, hi);
  ext.Names.push_back({"Ext", "Sheet1!$A$1:$A$2", -1});
  EXPECT_EQ(Calc(10, 3, "[1]Sheet1!A1*2"), "10");
  EXPECT_EQ(Calc(1, 3, "[1]Sheet1!A2"), "6");
  EXPECT_EQ(Calc(10, 3, "'[1]My Sheet'!B1"), "\"hi\"");
  // Ext covers two cells, yet a single cell shows the first value, 5, even from row 11, which the
  // range does not reach. SUM over the same name takes both, 5+6.
  EXPECT_EQ(Calc(10, 3, "[1]!Ext"), "5");
  EXPECT_EQ(Calc(10, 3, "SUM([1]Sheet1!A1:A9)"), "11");
  EXPECT_EQ(Calc(10, 3, "SUM([1]Sheet1!A:A)"), "11");
  EXPECT_EQ(Calc(10, 3, "SUM([1]!Ext)"), "11");
  // Index 0 means the workbook itself, so this finds its own Rate. An index with no book, or a
  // sheet name the book lacks, gives #REF!.
  EXPECT_EQ(Calc(10, 3, "[0]!Rate"), "0.5");
  EXPECT_EQ(Calc(10, 3, "[2]Sheet1!A1"), "#REF!");
  EXPECT_EQ(Calc(10, 3, "[1]Nope!A1"), "#REF!");
}

// Printed text reads back to the same print, in the file notation and in
// the OpenDocument one.
TEST_F(LanguageFixture, EveryFormPrintsBack) {
  // The samples are already spelled the way the file notation prints them, "_xlfn." marks
  // included, so the output can be compared with the input directly.
  for (const char* text : {"SUM(Sales[[#This Row],[Qty]])",
                           "[@Qty]*2",
                           "SUM(Sales[Qty]:Sales[Price])",
                           "COUNTA(Table1[[#All],[A]:[C]])",
                           "Sales[#Headers]",
                           "SUM(Data)",
                           "Sheet2!Local+1",
                           "'My Data'!Rate",
                           "{1,2;3,4}",
                           "{-1,\"a\";TRUE,#N/A}",
                           "SUM(A1:B2 B2:C3)",
                           "A1:B2 #REF!",
                           "SUM(_xlfn.ANCHORARRAY(#REF!))",
                           "SUM((A1,B2:C3))",
                           "_xlfn.ANCHORARRAY(A1)",
                           "SUM(_xlfn.ANCHORARRAY(A1))",
                           "[1]Sheet1!A1+'[2]My Sheet'!$A$1:B2",
                           "[0]!Name+[1]!Other",
                           "SUM([1]Sheet1!A:A)",
                           "#SPILL!&#CALC!&#GETTING_DATA",
                           "_xlfn.STDEV.S(A1:A3)",
                           "SUM(B1:INDEX(B:B,3))",
                           "INDEX(A:A,2):INDEX(A:A,4)",
                           "OFFSET(A1,1,0):A5",
                           "A1:(B2)",
                           "(A1):B2",
                           "Sheet2!B1:INDEX(Sheet2!A:A,2)",
                           "Data:INDEX(A:A,2)",
                           "A1:(Data)",
                           "Sales[Qty]:(B2)",
                           "INDEX((A1:A5,B1:B5),3,1,2)"}) {
    std::string printed = Reprint(text);
    EXPECT_EQ(printed, text);
    EXPECT_EQ(Reprint(printed), printed);
    EXPECT_EQ(Reprint(Reprint(text, fdExcelA1, fdOpenDocument), fdOpenDocument), printed);
    TsSpreadsheetParser p(sheet), q(sheet);
    p.SetExpression(fdExcelA1, text);
    // Relative references in R1C1 are offsets from a cell, here D5. Both parsers must be given the
    // same cell, or the text would read back as shifted references.
    q.SetR1C1Expression(4, 3, p.GetR1C1Expression(4, 3));
    EXPECT_EQ(q.GetExpression(fdExcelA1), printed) << p.GetR1C1Expression(4, 3);
  }
  // The spilled range is written as files hold it and shown as typed.
  EXPECT_EQ(Reprint("SUM(A1#)"), "SUM(_xlfn.ANCHORARRAY(A1))");
  EXPECT_EQ(Reprint("SUM(A1#)", fdExcelA1, fdLocalized), "SUM(A1#)");
  // OpenDocument separates columns with ";" and rows with "|", so the separators are translated
  // while the constants stay as they are.
  EXPECT_EQ(Reprint("{1,2;3,4}", fdExcelA1, fdOpenDocument), "{1;2|3;4}");
  EXPECT_EQ(Reprint("{1;2|3;4}", fdOpenDocument), "{1,2;3,4}");
  EXPECT_EQ(Reprint("SUM((A1,B1))", fdExcelA1, fdOpenDocument), "SUM(([.A1];[.B1]))");
  EXPECT_EQ(Reprint("[.A1]:INDEX([.A1:.A9];2)", fdOpenDocument), "A1:INDEX(A1:A9,2)");
}

TEST_F(LanguageFixture, WhatCannotBeParsedSaysWhy) {
  EXPECT_THAT(ParseError("{1,A1}"), ::testing::HasSubstr("Array constants hold constants only"));
  EXPECT_THAT(ParseError("{1,2;3}"), ::testing::HasSubstr("differ in length"));
  EXPECT_THAT(ParseError("Sales[[#This Row]"), ::testing::HasSubstr("right square bracket"));
  // The table reference takes up 15 characters and x is the 16th; the reported position is one
  // past it.
  EXPECT_EQ(ParseError("Sales[#Headers]x"),
            "Badly terminated expression. Found token at position 17 : x");
  // A table's reference ends with its brackets also where "," is no
  // delimiter (it printed as the malformed text it was read from).
  book.FormatSettings.DecimalSeparator = ',';
  book.FormatSettings.ListSeparator = ';';
  // With "," as the decimal separator, the comma after the closed reference starts a number, and
  // the "[" behind it cannot belong to one. The message therefore shows that the reference ended
  // at its own bracket.
  EXPECT_EQ(ParseError("Sales[#Headers],[City]]", fdLocalized),
            "Unexpected character in number : [");
  EXPECT_EQ(ParseError("[#Headers],[City]]", fdLocalized), "Unexpected character in number : [");
  EXPECT_NE(ParseError("Sales[[#Headers],[City]]:[Qty,x", fdLocalized), "");
  // Back to English settings, so that the remaining checks do not depend on the changed
  // separators.
  book.FormatSettings = EnglishFormatSettings();
  // A sheet has 1048576 rows, so one row further is no cell address and the text is taken for a
  // name.
  EXPECT_EQ(ParseError("A1048577+1"), "Unknown identifier: A1048577");
  // Empty brackets name nothing.
  EXPECT_NE(ParseError("[]"), "");
  TsSpreadsheetParser p(sheet);
  // Parsing the name succeeds; only the conversion below throws.
  p.SetExpression(fdExcelA1, "SUM(Data)");
  EXPECT_THAT([&] { p.GetRPNFormula(); },
              ::testing::ThrowsMessage<EExprParser>(::testing::HasSubstr(
                  "A defined name cannot be held in the reverse-Polish form")));
}

// The prefix is accepted on any function when read but printed only where files need it: SUM loses
// it, while _xlfn.STDEV.S in the samples above keeps it.
TEST_F(LanguageFixture, FilesGetThePrefixesOfNewerFunctions) {
  TsSpreadsheetParser p(sheet);
  p.SetExpression(fdExcelA1, "_xlfn.SUM(1)+SUM(2)");
  EXPECT_EQ(p.GetExpression(fdExcelA1), "SUM(1)+SUM(2)");
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// A formula whose result is "" holds a text: neither blank nor zero.
TEST_F(LanguageFixture, AnEmptyTextResultIsText) {
  sheet->WriteFormula(20, 0, "\"\"");
  // B21 passes the result on through a reference, which must keep it a text as well. ABS and LN
  // tell the cases apart: a blank or zero would make ABS return 0, while a text gives #VALUE!.
  sheet->WriteFormula(20, 1, "A21");
  EXPECT_EQ(Calc(20, 2, "ISBLANK(A21)"), "FALSE");
  EXPECT_EQ(Calc(20, 3, "ABS(A21)"), "#VALUE!");
  EXPECT_EQ(Calc(20, 4, "LN(B21)"), "#VALUE!");
  EXPECT_EQ(Calc(20, 5, "ISTEXT(B21)"), "TRUE");
  EXPECT_EQ(Shown(sheet->FindCell(20, 0)), "\"\"");
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// MATCH over a computed array, and an error criterion counting the cells
// that hold that error.
TEST_F(LanguageFixture, MatchOverArraysAndErrorCriteria) {
  // The comparison becomes 0, 1, 0, so 1 is found at position 2. Cut to row 3, as a plain range
  // would be, it would hold only C3, which is "x", and nothing would match.
  EXPECT_EQ(Calc(2, 9, "MATCH(1,(C1:C3=\"y\")*1,0)"), "2");
  // L6:L8 holds two different errors and a number, so a count of 1 shows that the criterion
  // matches one kind of error and not errors in general.
  sheet->WriteErrorValue(5, 11, errDivideByZero);
  sheet->WriteErrorValue(6, 11, errArgError);
  sheet->WriteNumber(7, 11, 3);
  EXPECT_EQ(Calc(3, 9, "COUNTIF(L6:L8,#DIV/0!)"), "1");
  EXPECT_EQ(Calc(4, 9, "COUNTIF(L6:L8,#N/A)"), "1");
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// References name sheets: they follow their sheets when sheets are removed,
// inserted or moved, and a removed sheet's become #REF!.
TEST_F(FormulaFixture, ReferencesFollowTheirSheets) {
  TsWorksheet* data = book.GetWorksheetByName("My Data");
  data->WriteNumber(0, 0, 7);
  book.GetWorksheetByName("Sheet2")->WriteNumber(0, 0, 1);
  TCell* f = sheet->WriteFormula(0, 1, "='My Data'!A1*2");
  TCell* g = sheet->WriteFormula(1, 1, "=Sheet2!A1+'My Data'!A1");
  // Indexes are looked up by name right before use, because removing or moving a sheet shifts the
  // positions of others. Only the reference to the removed sheet turns into #REF!; the rest of the
  // formula stays.
  book.RemoveWorksheet(book.GetWorksheetIndex("Sheet2"));
  EXPECT_EQ(sheet->ReadFormula(f), "'My Data'!A1*2");
  EXPECT_EQ(sheet->ReadFormula(g), "#REF!+'My Data'!A1");
  // Moving and inserting change the position of My Data and of the sheets after it. A reference
  // held by position would now point elsewhere; the printed name and the result 7*2 show that it
  // does not.
  book.MoveWorksheet(book.GetWorksheetIndex("My Data"), 0);
  auto moved = std::make_unique<TsWorksheet>(&book);
  moved->Name = "Inserted";
  // The book takes ownership, so the local pointer is empty afterwards; the name is set before
  // that.
  book.InsertWorksheet(1, std::move(moved));
  EXPECT_EQ(sheet->ReadFormula(f), "'My Data'!A1*2");
  book.CalcFormulas();
  EXPECT_EQ(f->NumberValue, 14);
  EXPECT_EQ(g->ContentType, cctError);
}

}  // namespace
}  // namespace tabulon
