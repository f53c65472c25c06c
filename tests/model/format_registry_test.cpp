// The format registry: registration checks, ids of user formats, lookup by
// access, by file name and by id, and the ZIP header test.
#include "model/format_registry.h"

#include <gtest/gtest.h>

#include <set>

#include "core/streams.h"
#include "model/spread_reader_writer.h"

namespace tabulon {
namespace {

// Exercises a registry that maps numeric format ids, file extensions and access kinds to reader
// and writer classes. The small classes here do no reading or writing; they exist so that the
// class wrappers have something to create, to check headers with or to leave out. The fixture
// fills a fresh registry for each test, so ids and order start out the same every time. Calls
// within a test do build on each other, because registering a format or asking with priority ids
// changes the registry for the calls that follow.
class NullReader : public TsCustomSpreadReader {
 public:
  using TsCustomSpreadReader::TsCustomSpreadReader;
};

class ZipReader : public TsCustomSpreadReader {
 public:
  using TsCustomSpreadReader::TsCustomSpreadReader;
  // Hides the static check of the base class, which accepts whatever is not a ZIP package.
  // NullReader keeps the base check, so the two registered readers answer in opposite ways.
  static bool CheckFileFormat(TStream* AStream) { return HasZipHeader(AStream); }
};

// A reader made from the CSV part of the options of a read.
class OptionsReader : public TsCustomSpreadReader {
 public:
  OptionsReader(TsWorkbook* AWorkbook, const TsCSVParams& AParams)
      : TsCustomSpreadReader(AWorkbook), FParams(AParams) {}
  // Public so that the test can see which options the constructor was given.
  TsCSVParams FParams;
};

class NullWriter : public TsCustomSpreadWriter {
 public:
  using TsCustomSpreadWriter::TsCustomSpreadWriter;
};

// The registry of this system: XLSX at position 0, CSV at position 1.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The returned ids, 4 here and 6 for CSV, are what the tests use from here on; they are not
    // positions in the list.
    EXPECT_EQ(reg.RegisterSpreadFormat(sfOOXML, SpreadReaderClassOf<ZipReader>(),
                                       SpreadWriterClassOf<NullWriter>(), "Excel 2007+ XML",
                                       "OOXML", {".xlsx", ".xlsm"}),
              4);
    EXPECT_EQ(
        reg.RegisterSpreadFormat(sfCSV, SpreadReaderClassOf<NullReader>(),
                                 SpreadWriterClassOf<NullWriter>(), "CSV", "CSV", {".csv", ".txt"}),
        6);
  }
  // Tries a registration and returns the error text. If nothing is thrown the format stays
  // registered, and the marker text makes the comparison fail.
  std::string RegisterError(TsSpreadsheetFormat AFormat, const std::string& AName,
                            const std::string& ATechName, std::vector<std::string> AExts) {
    try {
      reg.RegisterSpreadFormat(AFormat, SpreadReaderClassOf<NullReader>(), {}, AName, ATechName,
                               AExts);
    } catch (const ETabulon& e) {
      return e.what();
    }
    return "<no exception>";
  }
  TsSpreadFormatRegistry reg;
};

TEST_F(RegistryTest, RegistrationErrors) {
  // Name, technical name and extension are all acceptable here, so only the repeated format can
  // cause the refusal.
  EXPECT_EQ(RegisterError(sfOOXML, "X", "X", {".x"}),
            "[RegisterSpreadFormat] Spreadsheet format is already registered.");
  EXPECT_EQ(RegisterError(sfHTML, "X", "X", {}),
            "[RegisterSpreadFormat] File extensions needed for registering a file format.");
  EXPECT_EQ(RegisterError(sfHTML, "", "X", {".x"}),
            "[RegisterSpreadFormat] File format name is not specified.");
  EXPECT_EQ(RegisterError(sfHTML, "X", "", {".x"}),
            "[RegisterSpreadFormat] File format name is not specified.");
  // The refused registrations left no entry behind; only the two from SetUp remain.
  EXPECT_EQ(reg.Count(), 2);
}

TEST_F(RegistryTest, UserFormatIdsStayNegativeBelowMinusTenAndDistinct) {
  // Position 2 gives -13.
  EXPECT_EQ(
      reg.RegisterSpreadFormat(sfUser, {}, SpreadWriterClassOf<NullWriter>(), "U", "U", {".u"}),
      -13);
  // Further user formats, past position 10 where position-derived ids would
  // repeat earlier ones, still get distinct ids.
  std::set<TsSpreadFormatID> ids{-13};
  for (int i = 0; i < 30; ++i) {
    TsSpreadFormatID id =
        reg.RegisterSpreadFormat(sfUser, {}, SpreadWriterClassOf<NullWriter>(), "U", "U", {".u"});
    EXPECT_LT(id, -10);
    // The second member of insert's result is false when the id was already in the set.
    EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
  }
  // Each id handed out must also lead back to an entry.
  for (TsSpreadFormatID id : ids) EXPECT_GE(reg.IndexOf(id), 0);
}

TEST_F(RegistryTest, FormatsFromFileName) {
  // The extension is compared without regard to case.
  EXPECT_EQ(reg.GetSpreadFormatsFromFileName(faRead, "/tmp/Book.XLSX"), (TsSpreadFormatIDArray{4}));
  EXPECT_EQ(reg.GetSpreadFormatsFromFileName(faRead, "notes.txt"), (TsSpreadFormatIDArray{6}));
  EXPECT_TRUE(reg.GetSpreadFormatsFromFileName(faRead, "calc.ods").empty());
  // Only the file name counts: the dot in the folder name must not be taken for the start of an
  // extension.
  EXPECT_TRUE(reg.GetSpreadFormatsFromFileName(faRead, "/dir.xlsx/noext").empty());
  // A second format for ".csv": order of the registry, unless one is given
  // priority, and that only for the call.
  reg.RegisterSpreadFormat(sfHTML, SpreadReaderClassOf<NullReader>(), {}, "H", "H", {".CSV"});
  EXPECT_EQ(reg.GetSpreadFormatsFromFileName(faRead, "a.csv"), (TsSpreadFormatIDArray{6, 7}));
  // The priority id moves to the front of this result; the next line shows that the registry's own
  // order is still 6, 7.
  EXPECT_EQ(reg.GetSpreadFormatsFromFileName(faRead, "a.csv", 7), (TsSpreadFormatIDArray{7, 6}));
  EXPECT_EQ(reg.GetSpreadFormatsFromFileName(faRead, "a.csv"), (TsSpreadFormatIDArray{6, 7}));
  // Format 7 was registered without a writer class, so it does not appear for writing.
  EXPECT_EQ(reg.GetSpreadFormatsFromFileName(faWrite, "a.csv"), (TsSpreadFormatIDArray{6}));
}

TEST_F(RegistryTest, PriorityFormatsReorderTheRegistryForGood) {
  EXPECT_EQ(reg.GetSpreadFormats(faRead, {}), (TsSpreadFormatIDArray{4, 6}));
  // Moves 6 to the front of the registry itself. The empty list in the next call leaves that order
  // alone, so it still gives 6, 4.
  EXPECT_EQ(reg.GetSpreadFormats(faRead, {6}), (TsSpreadFormatIDArray{6, 4}));
  EXPECT_EQ(reg.GetSpreadFormats(faRead, {}), (TsSpreadFormatIDArray{6, 4}));
  // Starting from 6, 4, the unknown id 2 has no effect and 4 goes to the front, which gives 4, 6.
  EXPECT_EQ(reg.GetSpreadFormats(faRead, {2, 4}), (TsSpreadFormatIDArray{4, 6}))
      << "an unregistered priority id is skipped";
  reg.RegisterSpreadFormat(sfHTML, {}, SpreadWriterClassOf<NullWriter>(), "H", "H", {".htm"});
  // The format just added has a writer only, so it is missing for reading and comes last for
  // writing.
  EXPECT_EQ(reg.GetSpreadFormats(faRead), (TsSpreadFormatIDArray{4, 6}));
  EXPECT_EQ(reg.GetSpreadFormats(faWrite), (TsSpreadFormatIDArray{4, 6, 7}));
}

TEST_F(RegistryTest, LookupById) {
  EXPECT_EQ(reg.GetSpreadFormatExt(4), ".xlsx");
  // An unknown id gives an empty text, not an exception; the class lookups below give an empty
  // class that tests as false.
  EXPECT_EQ(reg.GetSpreadFormatExt(99), "");
  EXPECT_EQ(reg.GetSpreadTechnicalName(6), "CSV");
  EXPECT_EQ(reg.GetSpreadTechnicalName(99), "");
  EXPECT_EQ(reg.GetSpreadFormatName(4), "Excel 2007+ XML");
  EXPECT_FALSE(reg.GetSpreadReaderClass(2));
  EXPECT_FALSE(reg.GetSpreadWriterClass(sfidUnknown));
  // The cached entry survives a reordering of the list.
  EXPECT_TRUE(reg.GetSpreadReaderClass(4));
  // Puts CSV first, so a cached position instead of a cached entry would now lead to the wrong
  // format.
  reg.GetSpreadFormats(faRead, {6});
  EXPECT_EQ(reg.FindFormatID(4)->TechnicalName, "OOXML");
  EXPECT_EQ(reg.FindFormatID(4)->GetFileExtension(1), ".xlsm");
  // The format has two extensions, so index 2 is past the end and gives an empty text.
  EXPECT_EQ(reg.FindFormatID(4)->GetFileExtension(2), "");
}

TEST_F(RegistryTest, ReaderClassCreatesAndChecksHeaders) {
  TsSpreadReaderClass xlsx = reg.GetSpreadReaderClass(4);
  TsSpreadReaderClass csv = reg.GetSpreadReaderClass(6);
  TMemoryStream zip(std::string("PK\x03\x04rest", 8));
  TMemoryStream text(std::string("a;b\n1;2\n"));
  EXPECT_TRUE(xlsx.CheckFileFormat(&zip));
  EXPECT_FALSE(xlsx.CheckFileFormat(&text));
  // The CSV reader uses the inherited check, which turns a ZIP package away.
  EXPECT_FALSE(csv.CheckFileFormat(&zip));
  EXPECT_TRUE(csv.CheckFileFormat(&text));
  auto reader = xlsx.Create(nullptr, TsFileOptions());
  // Create returns a pointer to the base class; the cast shows that the object is of the
  // registered class.
  EXPECT_NE(dynamic_cast<ZipReader*>(reader.get()), nullptr);
}

TEST(RegistryOptions, TheFactoryHandsEachReaderTheOptionsOfItsRead) {
  // The second template argument names the member of TsFileOptions that the factory passes to the
  // constructor along with the workbook.
  const TsSpreadReaderClass cls = SpreadReaderClassOf<OptionsReader, &TsFileOptions::CSV>();
  TsFileOptions pipe, tab;
  pipe.CSV.Delimiter = '|';
  tab.CSV.Delimiter = '\t';
  auto a = cls.Create(nullptr, pipe);
  auto b = cls.Create(nullptr, tab);
  EXPECT_EQ(dynamic_cast<OptionsReader&>(*a).FParams.Delimiter, '|');
  EXPECT_EQ(dynamic_cast<OptionsReader&>(*b).FParams.Delimiter, '\t');
  // The options of the two reads went through the factory alone; the shared CSVParams keeps its
  // own delimiter.
  EXPECT_EQ(CSVParams.Delimiter, ';');
}

TEST(HasZipHeaderTest, SignatureAndPositionRestored) {
  struct Case {
    std::string Data;
    bool Expected;
  };
  // Besides the one match, the cases are a signature cut to three bytes, no data at all, other
  // bytes after "PK", and a full signature that starts one byte too late.
  for (const Case& c : {Case{std::string("PK\x03\x04", 4), true}, Case{"PK\x03", false},
                        Case{"", false}, Case{std::string("PK\x05\x06xxxx", 8), false},
                        Case{std::string("xPK\x03\x04", 5), false}}) {
    TMemoryStream s(c.Data);
    // Starts from the end, so the check has to go to the start by itself and then return here.
    s.Seek(0, soEnd);
    int64_t end = s.GetPosition();
    EXPECT_EQ(HasZipHeader(&s), c.Expected) << c.Data.size();
    EXPECT_EQ(s.GetPosition(), end);
  }
  EXPECT_FALSE(HasZipHeader(nullptr));
}

}  // namespace
}  // namespace tabulon
