// A workbook source that calculates automatically, with typing recorded as
// the grid records it: the fixture of the undo tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cell_edit_commit.h"
#include "init/library_init.h"
#include "model/worksheet.h"
#include "workbook_source.h"

class UndoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    tabulon::InitializeLibrary();
    tabulon::TsWorkbookOptions opts = Source.GetOptions();
    opts += tabulon::boAutoCalc;
    Source.SetOptions(opts);
    Sheet = Source.Worksheet();
  }
  std::string Text(uint32_t ARow, uint32_t ACol) { return Sheet->ReadAsText(ARow, ACol); }
  void Type(uint32_t ARow, uint32_t ACol, const std::string& AText) {
    Source.RecordCellChange("Typing", {tabulon::TsCellRange{ARow, ACol, ARow, ACol}}, [&] {
      return tabulon::CommitCellText(*Sheet, ARow, ACol, AText).Result == tabulon::ecrWritten;
    });
  }
  tabulon::TsWorkbookSource Source;
  tabulon::TsWorksheet* Sheet = nullptr;
};
