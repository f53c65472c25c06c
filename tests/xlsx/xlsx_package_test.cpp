// The package layer: part names, relationships, extraction limits and the
// errors of broken archives.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/core_types.h"
#include "xlsx/xlsx_package.h"
#include "xlsx_zip_builder.h"

namespace tabulon {
namespace {

using testing::MakeZip;

// Checks TsXlsxPackage and the part name helpers on archives that MakeZip builds in memory. The
// name tests need no archive; the others call OpenMemory first and then fetch parts through
// ExtractPart, OpenPartStream, ReadRelationships or LoadXmlPart. Failures are expected as
// ETabulonReader, and where the message matters it is caught and searched for a part name or a key
// word. A size cap belongs to one package object, so it does not carry over between tests.
TEST(XlsxPackage, ResolvePartName) {
  struct Case {
    const char* Source;
    const char* Target;
    const char* Expected;
  } cases[] = {
      {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "/xl/worksheets/sheet2.xml", "xl/worksheets/sheet2.xml"},
      {"xl/worksheets/sheet1.xml", "../comments1.xml", "xl/comments1.xml"},
      {"xl/worksheets/sheet1.xml", "../../other/c.xml", "other/c.xml"},
      {"xl/worksheets/sheet1.xml", "./../x/./y.xml", "xl/x/y.xml"},
      {"xl/worksheets/sheet1.xml", "..\\comments2.xml", "xl/comments2.xml"},
      {"", "xl/workbook.xml", "xl/workbook.xml"},
      // Leaving the package, schemes and empty targets give no part.
      {"xl/worksheets/sheet1.xml", "../../../etc/passwd", ""},
      {"xl/workbook.xml", "/../x.xml", ""},
      {"xl/workbook.xml", "http://example.com/a.xml", ""},
      {"xl/workbook.xml", "file:///etc/passwd", ""},
      {"xl/workbook.xml", "C:/x.xml", ""},
      {"xl/workbook.xml", "", ""},
  };
  // Relative targets start from the folder of Source: from xl/worksheets, one "../" reaches xl and
  // two reach the root, while a third has nowhere to go and empties the result.
  for (const Case& c : cases)
    EXPECT_EQ(ResolvePartName(c.Source, c.Target), c.Expected) << c.Source << " + " << c.Target;
}

TEST(XlsxPackage, RelsPartName) {
  EXPECT_EQ(RelsPartNameOf("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(RelsPartNameOf("xl/worksheets/sheet1.xml"), "xl/worksheets/_rels/sheet1.xml.rels");
  // The empty name stands for the package itself, whose relationships lie at the root.
  EXPECT_EQ(RelsPartNameOf(""), "_rels/.rels");
}

TEST(XlsxPackage, ExtractAndRelationships) {
  TsXlsxPackage pkg;
  // The second element carries a prefix that is not declared here, so it is found only if names
  // are matched without their prefix.
  pkg.OpenMemory(MakeZip(
      {{"xl/workbook.xml", "<workbook/>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships>\n  <Relationship Id=\"rId1\" Type=\"t/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>\n  <x:Relationship Id=\"rId2\" Type=\"t/hyperlink\" "
        "Target=\"http://a.b/\" TargetMode=\"External\"/>\n  <Relationship Id=\"rId3\" "
        "Type=\"t/x\" Target=\"../../../evil.xml\"/></Relationships>"}}));
  std::string data;
  EXPECT_TRUE(pkg.ExtractPart("xl/workbook.xml", data));
  EXPECT_EQ(data, "<workbook/>");
  EXPECT_FALSE(pkg.ExtractPart("xl/styles.xml", data));
  EXPECT_TRUE(pkg.HasPart("XL/Workbook.xml"));  // letter case of entry names is not binding

  auto rels = pkg.ReadRelationships("xl/workbook.xml");
  ASSERT_EQ(rels.size(), 3u);
  EXPECT_EQ(rels[0].PartName, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(rels[1].IsExternal());
  EXPECT_EQ(rels[1].Target, "http://a.b/");
  EXPECT_EQ(rels[1].PartName, "");
  // An entry whose target climbs out of the package stays in the list, so the count is 3, but it
  // has no part name.
  EXPECT_EQ(rels[2].PartName, "");
  // A part without a relationships file gives an empty list, not an error.
  EXPECT_TRUE(pkg.ReadRelationships("xl/styles.xml").empty());
}

TEST(XlsxPackage, InflatedSizeIsCapped) {
  // 4 MB of zeros compress to a few kB: with a 1 MB cap the part is an error.
  TsXlsxPackage pkg;
  pkg.OpenMemory(MakeZip({{"xl/big.xml", std::string(4 << 20, '0')}}));
  // The cap is set after opening, so it has to be applied when a part is extracted.
  pkg.SetMaxPartSize(1 << 20);
  std::string data;
  try {
    pkg.ExtractPart("xl/big.xml", data);
    FAIL() << "no error";
  } catch (const ETabulonReader& e) {
    EXPECT_NE(std::string(e.what()).find("xl/big.xml"), std::string::npos) << e.what();
  }
  // The stream variant must refuse when it is opened, before anything is read from it.
  EXPECT_THROW(pkg.OpenPartStream("xl/big.xml"), ETabulonReader);
  pkg.SetMaxPartSize(0);  // back to the defaults
  EXPECT_TRUE(pkg.ExtractPart("xl/big.xml", data));
  EXPECT_EQ(data.size(), 4u << 20);
}

TEST(XlsxPackage, ZipBombIsAnError) {
  // 80 MB of zeros deflate to under 100 kB: far beyond what XML compresses to.
  TsXlsxPackage pkg;
  pkg.OpenMemory(MakeZip({{"xl/worksheets/sheet1.xml", std::string(80 << 20, '0')}}));
  std::string data;
  try {
    pkg.ExtractPart("xl/worksheets/sheet1.xml", data, OOXML_MAX_STREAM_PART_SIZE);
    FAIL() << "no error";
  } catch (const ETabulonReader& e) {
    // The word tells the compression ratio check apart from the plain size limit.
    EXPECT_NE(std::string(e.what()).find("proportion"), std::string::npos) << e.what();
  }
}

TEST(XlsxPackage, BrokenArchivesAreReaderErrors) {
  TsXlsxPackage pkg;
  EXPECT_THROW(pkg.OpenMemory("this is no zip archive"), ETabulonReader);
  std::string zip = MakeZip({{"xl/workbook.xml", std::string(10000, 'a')}});
  // Cut the archive: the central directory is gone.
  EXPECT_THROW(pkg.OpenMemory(zip.substr(0, zip.size() / 2)), ETabulonReader);
  // Damage the deflated data (after the 30-byte local header and the name).
  std::string bad = MakeZip({{"a.xml", std::string(100000, 'x') + "<end/>"}});
  // The data starts at 30 + 5 = 35, so bytes 45 to 64 are altered. The central directory stays
  // intact, which is why opening succeeds and only the extraction throws.
  for (size_t i = 30 + 5 + 10; i < 30 + 5 + 40 && i < bad.size(); ++i) bad[i] ^= 0x5A;
  TsXlsxPackage pkg2;
  pkg2.OpenMemory(bad);
  std::string data;
  EXPECT_THROW(pkg2.ExtractPart("a.xml", data), ETabulonReader);
}

TEST(XlsxPackage, MalformedXmlNamesThePart) {
  TsXlsxPackage pkg;
  pkg.OpenMemory(MakeZip({{"xl/styles.xml", "<styleSheet><fonts></styleSheet>"}}));
  pugi::xml_document doc;
  try {
    pkg.LoadXmlPart("xl/styles.xml", doc);
    FAIL() << "no error";
  } catch (const ETabulonReader& e) {
    EXPECT_NE(std::string(e.what()).find("\"xl/styles.xml\""), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tabulon
