// Reading and writing a workbook through the registry: reader selection by
// id, header and extension, the reading state, and the error messages.
#include <gtest/gtest.h>

#include "core/streams.h"
#include "model/spread_reader_writer.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_list.h"
#include "test_helpers.h"
#include "workbook_fake_formats.h"

namespace tabulon {
namespace {

using testing::LastRead;
using testing::MessageOf;
using testing::ReadFileText;
using testing::TempDir;

// Drives a TsWorkbook against the fake formats that SetUp registers, with input files created in a
// temporary directory. A test sets options, handlers or a stream position, calls a read or write,
// and then compares the workbook's state, the written file or the exact message text. What the
// reader saw during its run is taken from LastRead(), which outlives a single test and is
// therefore reset in SetUp. The tests rely on fixed ids: 0 leads to Alpha, 1 to Beta and 3 to
// Flaky, while 2 has no reader.
class WorkbookIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test, so the registration is requested repeatedly within one process. The
    // ids must come out the same every time, because the tests write them as plain numbers.
    testing::RegisterFakeFormats();
    // Without this reset, the call counts of an earlier test would spoil checks such as Calls
    // being exactly 1.
    LastRead() = {};
  }
  TempDir dir;
  TsWorkbook wb;
};

// Gives an empty string when there is no sheet, so a read that produced nothing shows up as a
// failed comparison and not as a null dereference.
std::string FirstSheetName(const TsWorkbook& AWorkbook) {
  const TsWorksheet* s = AWorkbook.GetFirstWorksheet();
  return s != nullptr ? s->Name : std::string();
}

TEST_F(WorkbookIOTest, ReadByIdRunsInReadingStateAndRaisesOpenEventOnce) {
  // Mixes LF, CR LF and CR on purpose. The lines land in column 0 as ALPHA in row 0, second in row
  // 1, third in row 2 and fourth in row 3; the final LF must not add a fifth cell.
  std::string path = dir.File("data.txt", "ALPHA\nsecond\r\nthird\rfourth\n");
  int opened = 0;
  int added = 0;
  // This handler runs inside ReadFromFile. Its checks demand that the reading state is already
  // undone when the event is raised, so a handler may treat the workbook as an ordinary one.
  wb.OnOpenWorkbook = [&](TsWorkbook* w) {
    ++opened;
    EXPECT_EQ(w->GetReadWriteFlag(), rwfNormal);
    EXPECT_TRUE(w->NotificationsEnabled());
  };
  wb.OnAddWorksheet = [&](TsWorkbook*, TsWorksheet*) { ++added; };
  wb.ReadFromFile(path, 0);

  EXPECT_EQ(LastRead().Calls, 1);
  // LastRead() holds what was recorded while the reader ran, which is why it shows rwfRead
  // although the workbook itself is back to rwfNormal below.
  EXPECT_EQ(LastRead().Flag, rwfRead);
  EXPECT_FALSE(LastRead().NotificationsEnabled);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(added, 0) << "no sheet events while reading";
  EXPECT_EQ(wb.FileFormatID, 0);
  EXPECT_EQ(wb.FileName, path);
  EXPECT_EQ(wb.GetReadWriteFlag(), rwfNormal);
  EXPECT_EQ(wb.GetNotificationLock(), 0);
  TsWorksheet* sheet = wb.GetFirstWorksheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetCellCount(), 4u) << "CR, LF and CR LF all end a line";
  EXPECT_EQ(sheet->FindCell(3, 0)->UTF8StringValue, "fourth");
}

TEST_F(WorkbookIOTest, ReadClearsThePreviousContent) {
  wb.AddWorksheet("Old");
  wb.AddFont("Courier", 12, {}, scRed);
  wb.AddErrorMsg("old message");
  wb.ReadFromFile(dir.File("a.alp", "ALPHA\n"), 0);
  EXPECT_EQ(wb.GetWorksheetCount(), 1);
  EXPECT_EQ(FirstSheetName(wb), "Alpha");
  // Clearing does not leave the font list empty: 4 entries are expected after the read, whatever
  // was added before.
  EXPECT_EQ(wb.GetFontCount(), 4);
  EXPECT_TRUE(wb.Log.empty());
}

TEST_F(WorkbookIOTest, DetectionPicksTheReaderByHeaderBeforeExtension) {
  // An Alpha file named like a Beta file is read by the Alpha reader.
  wb.ReadFromFile(dir.File("data.bet", "ALPHA\nx\n"));
  EXPECT_EQ(wb.FileFormatID, 0);
  EXPECT_EQ(FirstSheetName(wb), "Alpha");
}

// Passing sfidUnknown asks for detection, just as leaving the id out does.
TEST_F(WorkbookIOTest, DetectionFallsBackToTheExtension) {
  // No header check accepts "alpha"; the extension leads to the Alpha reader.
  wb.ReadFromFile(dir.File("data.alp", "alpha\n"), sfidUnknown);
  EXPECT_EQ(wb.FileFormatID, 0);
  EXPECT_EQ(FirstSheetName(wb), "Alpha");
}

TEST_F(WorkbookIOTest, DetectionTriesTheNextCandidateWhenOneFails) {
  // Beta and Flaky accept the header; the extension puts Flaky first, its
  // reader fails and Beta reads the file without an error reaching us.
  int opened = 0;
  wb.OnOpenWorkbook = [&](TsWorkbook*) { ++opened; };
  wb.ReadFromFile(dir.File("data.flk", "FLAKY\n"));
  // One call is Flaky's failed attempt and the other is Beta's successful one.
  EXPECT_EQ(LastRead().Calls, 2);
  EXPECT_EQ(wb.FileFormatID, 1);
  EXPECT_EQ(FirstSheetName(wb), "Beta");
  // Flaky adds its own sheet before it fails, so a count of 1 shows that its remains were removed
  // before Beta started.
  EXPECT_EQ(wb.GetWorksheetCount(), 1) << "each attempt starts from a cleared workbook";
  EXPECT_EQ(opened, 1);
}

TEST_F(WorkbookIOTest, FailedReadRestoresStateAndPropagates) {
  std::string path = dir.File("data.flk", "FLAKY\n");
  int opened = 0;
  wb.OnOpenWorkbook = [&](TsWorkbook*) { ++opened; };
  // An explicit id switches detection off. The same content that Beta rescues in the detection
  // test therefore ends here with Flaky's own exception.
  EXPECT_EQ(MessageOf<ETabulonReader>([&] { wb.ReadFromFile(path, 3); }), "flaky reader failed");
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(wb.GetReadWriteFlag(), rwfNormal);
  EXPECT_TRUE(wb.NotificationsEnabled());
  // The id is still the -1 of a new workbook: a failed read must not claim a format. Since the
  // partly read sheet stays, the presence of sheets does not prove success.
  EXPECT_EQ(wb.FileFormatID, -1);
  EXPECT_EQ(FirstSheetName(wb), "Flaky") << "what was read before the failure stays";
}

TEST_F(WorkbookIOTest, ErrorMessagesOfReading) {
  std::string missing = dir.Path("missing.alp");
  std::string junk = dir.File("junk.zzz", "nothing useful");
  std::string alpha = dir.File("a.alp", "ALPHA\n");
  EXPECT_EQ(MessageOf<ETabulonReader>([&] { wb.ReadFromFile(missing, 0); }),
            "File \"" + missing + "\" not found.");
  // Detection has to report a missing file in the same words as a read by id, not as an
  // unrecognised format.
  EXPECT_EQ(MessageOf<ETabulonReader>([&] { wb.ReadFromFile(missing); }),
            "File \"" + missing + "\" not found.");
  // The file exists, so this error can come only from the id, for which no reader is found.
  EXPECT_EQ(MessageOf<ETabulonReader>([&] { wb.ReadFromFile(alpha, 2); }),
            "Tried to read a spreadsheet using an unsupported format");
  // Neither the content nor the extension leads to a reader that can load the file, so detection
  // runs out of candidates.
  EXPECT_EQ(MessageOf<ETabulonReader>([&] { wb.ReadFromFile(junk); }),
            "\"" + junk + "\" is not a valid spreadsheet file");
  TMemoryStream stream(std::string("ALPHA\n"));
  EXPECT_EQ(MessageOf<ETabulonReader>([&] { wb.ReadFromStream(&stream, sfUser); }),
            "[TsWorkbook.ReadFromFile] Don't call this method for user-provided file formats.");
  EXPECT_EQ(MessageOf<ETabulon>([&] { wb.WriteToStream(&stream, sfUser); }),
            "[TsWorkbook.WriteToFile] Don't call this method for user-provided file formats.");
  // Format 1 can be read, as the Beta tests show, but not written. A reader for an id does not
  // imply a writer.
  EXPECT_EQ(MessageOf<ETabulonWriter>([&] { wb.WriteToStream(&stream, 1); }),
            "Tried to write a spreadsheet using an unsupported format");
}

TEST_F(WorkbookIOTest, ReadFromStreamStartsAtTheBeginningAndKeepsFileName) {
  TMemoryStream stream(std::string("ALPHA\nrow2\n"));
  // Position 3 lies inside the first word. A read that began there would put "HA" into the first
  // cell instead of "ALPHA".
  stream.SetPosition(3);
  wb.FileName = "keep.me";
  // The format is given as an enumeration value here; it leads to the reader with id 0.
  wb.ReadFromStream(&stream, sfExcel2);
  EXPECT_EQ(wb.FileName, "keep.me");
  EXPECT_EQ(wb.FileFormatID, 0);
  EXPECT_EQ(wb.GetFirstWorksheet()->FindCell(0, 0)->UTF8StringValue, "ALPHA");
}

TEST_F(WorkbookIOTest, FormatFromHeaderListsEveryAcceptingReader) {
  TsSpreadFormatIDArray ids;
  TMemoryStream flaky(std::string("FLAKY..."));
  // The header must be examined from the start of the stream, yet the caller's position 2 has to
  // be back afterwards.
  flaky.SetPosition(2);
  TsWorkbook::GetFormatFromFileHeader(&flaky, ids);
  EXPECT_EQ(ids, (TsSpreadFormatIDArray{1, 3}));
  EXPECT_EQ(flaky.GetPosition(), 2);
  // ids still holds {1, 3} at this point, so the empty result proves that the call clears the
  // array even without a stream.
  TsWorkbook::GetFormatFromFileHeader(static_cast<TStream*>(nullptr), ids);
  EXPECT_TRUE(ids.empty());
  TsWorkbook::GetFormatFromFileHeader(dir.Path("none.alp"), ids);
  EXPECT_TRUE(ids.empty());
}

TEST_F(WorkbookIOTest, VirtualModeNeedsItsEventHandlers) {
  wb.Options += boVirtualMode;
  EXPECT_EQ(MessageOf<ETabulon>([&] { wb.PrepareBeforeReading(); }),
            "[TsWorkbook.PrepareBeforeReading] Event handler \"OnReadCellData\" required for "
            "virtual mode.");
  wb.AddWorksheet("S");
  EXPECT_EQ(MessageOf<ETabulon>([&] { wb.PrepareBeforeSaving(); }),
            "[TsWorkbook.PrepareBeforeWriting] At least one sheet must have an event handler "
            "\"OnWriteCellData\" for virtual mode.");
  // One sheet with a handler is enough. The body can be empty because preparing to save depends on
  // the handler being set, not on what it does.
  wb.GetFirstWorksheet()->OnWriteCellData = [](TsWorksheet*, uint32_t, uint32_t, TsCellDataValue&,
                                               TCell*&) {};
  EXPECT_NO_THROW(wb.PrepareBeforeSaving());
}

TEST_F(WorkbookIOTest, WriteToFileRefusesToOverwriteUnlessAllowed) {
  TsWorksheet* sheet = wb.AddWorksheet("S");
  sheet->WriteText(0, 0, "one");
  sheet->WriteText(1, 0, "two");
  std::string path = dir.File("out.alp", "old content");
  std::string msg = MessageOf<EFCreateError>([&] { wb.WriteToFile(path, 0, false); });
  EXPECT_EQ(msg, "File \"" + path + "\" already exists.");
  // The refusal must come before the target is opened for writing, otherwise the old content would
  // already be lost.
  EXPECT_EQ(ReadFileText(path), "old content");
  EXPECT_EQ(wb.GetReadWriteFlag(), rwfNormal);

  wb.WriteToFile(path, 0, true);
  EXPECT_EQ(ReadFileText(path), "one\ntwo\n");
  EXPECT_EQ(wb.FileFormatID, 0);
}

TEST_F(WorkbookIOTest, WriteThroughEveryStreamKind) {
  TsWorksheet* sheet = wb.AddWorksheet("S");
  sheet->WriteText(0, 0, "cell");
  struct Case {
    TsWorkbookOptions Options;
    const char* Name;
  };
  // The three option sets lead through different stream kinds but must give the same bytes.
  // Separate file names are needed because overwriting is not allowed in the write below.
  for (const Case& c :
       {Case{{}, "mem.alp"}, Case{{boFileStream}, "file.alp"}, Case{{boBufStream}, "buf.alp"}}) {
    wb.Options = c.Options;
    std::string path = dir.Path(c.Name);
    wb.WriteToFile(path, 0, false);
    EXPECT_EQ(ReadFileText(path), "cell\n") << c.Name;

    TsWorkbook back;
    back.Options = c.Options;
    // The prefix keeps the input apart from the file just written. Its two lines become two cells.
    std::string alpha = dir.File(std::string("in_") + c.Name, "ALPHA\nline\n");
    back.ReadFromFile(alpha, 0);
    EXPECT_EQ(back.GetFirstWorksheet()->GetCellCount(), 2u) << c.Name;
  }
}

TEST_F(WorkbookIOTest, CalculationAfterReadingAndBeforeSaving) {
  int calcs = 0;
  // Starts with a value other than the expected one, so rwfRead can have come only from the
  // handler.
  TsReadWriteFlag flagDuringCalc = rwfNormal;
  wb.OnCalcWorkbook = [&](TsWorkbook* w) {
    ++calcs;
    flagDuringCalc = w->GetReadWriteFlag();
  };
  std::string path = dir.File("a.alp", "ALPHA\n");
  wb.ReadFromFile(path, 0);
  EXPECT_EQ(calcs, 0);
  wb.Options += boAutoCalc;
  wb.ReadFromFile(path, 0);
  EXPECT_EQ(calcs, 1);
  // The calculation belongs to the read: it runs before the flag returns to rwfNormal.
  EXPECT_EQ(flagDuringCalc, rwfRead);

  TMemoryStream out;
  wb.AddErrorMsg("stale message");
  wb.WriteToStream(&out, 0);
  // boAutoCalc alone does not trigger a calculation on saving, so the count stays at 1.
  EXPECT_EQ(calcs, 1);
  EXPECT_TRUE(wb.Log.empty()) << "saving starts with an empty log";
  wb.Options += boCalcBeforeSaving;
  wb.WriteToStream(&out, 0);
  EXPECT_EQ(calcs, 2);
  EXPECT_EQ(wb.GetReadWriteFlag(), rwfNormal);
}

TEST_F(WorkbookIOTest, NumberFormatsFollowTheLocaleOfANewRead) {
  // The separators are set before the read. The format list used afterwards has to carry them, not
  // the settings from when the workbook was created.
  wb.FormatSettings.DecimalSeparator = ',';
  wb.FormatSettings.ThousandSeparator = '.';
  wb.ReadFromFile(dir.File("a.alp", "ALPHA\n"), 0);
  int idx = wb.AddNumberFormat("0.00");
  ASSERT_NE(wb.GetNumberFormat(idx), nullptr);
  EXPECT_EQ(wb.GetNumFormatList()->FormatSettings().DecimalSeparator, ',');
}

}  // namespace
}  // namespace tabulon
