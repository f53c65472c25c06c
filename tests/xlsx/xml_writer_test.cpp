// The element calls of the XML writer: the tags they make, and the balance
// check that stops a writer leaving the markup unbalanced (debug builds).
#include "xlsx/xml_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace tabulon {
namespace {

// The calls chain because each one returns the writer. A start tag stays open after StartElement
// so that Attr can still add to it; the next element, text or end call puts in the missing ">". An
// element begun with EmptyElement ends in "/>" instead and takes no EndElement.
TEST(XmlWriterElements, StartEmptyAndEndMakeTheTagsTheyName) {
  TsXmlWriter xml;
  xml.StartElement("row").Attr("r", "1").Attr("s", 3);
  xml.EmptyElement("c").Attr("r", "A1");
  // 0.1 has no exact binary form, so this pins that the number is written as the short "0.1" and
  // not as a long run of digits.
  xml.StartElement("c").Attr("r", "B1").NumberAttr("x", 0.1);
  xml.StartElement("v").Number(43831).EndElement("v").EndElement("c");
  xml.StartElement("t").EndElement("t");  // nothing between: both tags stay
  // The raw text brings its own leading space and is already escaped: "&amp;1" has to come out
  // unchanged, where escaping it again would give "&amp;amp;1".
  xml.EmptyElement("pane").RawAttrs(" kept=\"&amp;1\"");
  // The pane tag is still open here, so its "/>" must be written before the line break.
  xml.Spacing("\r\n").EndElement("row");
  EXPECT_EQ(xml.Data(),
            "<row r=\"1\" s=\"3\"><c r=\"A1\"/><c r=\"B1\" x=\"0.1\"><v>43831</v></c>"
            "<t></t><pane kept=\"&amp;1\"/>\r\n</row>");
}

TEST(XmlWriterElements, TextAndAttributesAreEscapedInsideElements) {
  TsXmlWriter xml;
  // The quote is escaped in the attribute, where it would end the value, but stays as it is in the
  // text.
  xml.StartElement("f").Attr("ref", "a\"<b").Text("1<2 & \"x\"").EndElement("f");
  xml.EmptyElement("e");
  EXPECT_EQ(xml.Data(), "<f ref=\"a&quot;&lt;b\">1&lt;2 &amp; \"x\"</f><e/>");
}

TEST(XmlWriterElements, KeptFragmentsFollowAnOpenTagAsContent) {
  TsXmlWriter xml;
  // Raw has to close the pending start tag first, or the fragment would land inside the sheetViews
  // tag.
  xml.StartElement("sheetViews").Raw("<sheetView workbookViewId=\"0\"/>");
  xml.EndElement("sheetViews");
  EXPECT_EQ(xml.Data(), "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>");
}

TEST(XmlWriterElements, AFileWriterSpillsAndEndsComplete) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  {
    TsXmlWriter xml(f);
    xml.StartElement("sheetData");
    // Far more than the buffer holds: it spills into the file on the way.
    for (int i = 0; i < 40000; ++i)
      xml.StartElement("row").Attr("r", i + 1).EmptyElement("c").EndElement("row");
    xml.EndElement("sheetData");
    xml.Flush();
  }
  // After the last write the file position equals the number of bytes written, so the size must be
  // taken before rewind resets it to 0.
  std::string back(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  ASSERT_EQ(std::fread(back.data(), 1, back.size(), f), back.size());
  std::fclose(f);
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(back.rfind("<sheetData><row r=\"1\"><c/></row>", 0), 0u);
  EXPECT_NE(back.find("<row r=\"40000\"><c/></row></sheetData>"), std::string::npos);
}

#ifndef NDEBUG
// A table of unbalanced sequences: each is a fault the debug build stops.
TEST(XmlWriterBalance, UnbalancedSequencesFailInDebugBuilds) {
  const std::pair<const char*, std::function<void(TsXmlWriter&)>> cases[] = {
      {"unclosed at Data",
       [](TsXmlWriter& x) {
         x.StartElement("a").StartElement("b").EndElement("b");
         x.Data();
       }},
      {"unclosed at Flush",
       [](TsXmlWriter& x) {
         x.StartElement("worksheet");
         x.Flush();
       }},
      {"wrong end", [](TsXmlWriter& x) { x.StartElement("a").StartElement("b").EndElement("a"); }},
      {"end without start", [](TsXmlWriter& x) { x.EndElement("a"); }},
      {"end after empty", [](TsXmlWriter& x) { x.EmptyElement("a").EndElement("a"); }},
      {"attribute text as content",
       [](TsXmlWriter& x) { x.EmptyElement("color").Raw(" theme=\"1\""); }},
      {"spacing that is text", [](TsXmlWriter& x) { x.StartElement("a").Spacing("x"); }},
  };
  for (const auto& [name, sequence] : cases) {
    // A fresh writer for each case keeps elements left open by one sequence out of the next.
    TsXmlWriter xml;
    EXPECT_THROW(sequence(xml), std::logic_error) << name;
  }
}

TEST(XmlWriterBalance, BalancedSequencesPass) {
  TsXmlWriter xml;
  // Neither the declaration nor the empty element counts as open: the depth goes to 1 at a, 2 at c
  // and back to 0 after both ends.
  xml.Declaration().StartElement("a").EmptyElement("b").StartElement("c").EndElement("c");
  xml.EndElement("a");
  EXPECT_NO_THROW(xml.Data());
  EXPECT_EQ(xml.OpenElements(), 0u);
}
#endif

}  // namespace
}  // namespace tabulon
