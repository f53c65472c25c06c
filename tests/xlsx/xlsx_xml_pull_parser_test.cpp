// The streaming XML walker, fed in tiny pieces so that every token crosses a
// buffer refill.
#include "xlsx/xlsx_xml_pull_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "xlsx/xlsx_xml_pull_dom.h"

namespace tabulon {
namespace {

// A parser that receives the text ASize bytes at a time.
TsXmlPullParser Chunked(const std::string& AText, size_t ASize) {
  // The position and the text are held by shared_ptr because the parser keeps reading after this
  // function's locals are gone; copies of the lambda advance one common position.
  auto pos = std::make_shared<size_t>(0);
  auto text = std::make_shared<std::string>(AText);
  return TsXmlPullParser(
      [text, pos, ASize](char* ABuf, size_t ACount) {
        // The count is the smallest of the room offered, the piece size and what is left. Eight
        // bytes in pieces of 3 arrive as 3, 3, 2 and then 0, which stands for the end of the
        // input.
        size_t n = std::min({ACount, ASize, text->size() - *pos});
        std::memcpy(ABuf, text->data() + *pos, n);
        *pos += n;
        return n;
      },
      "xl/worksheets/sheet1.xml");
}

// Events as text: <name a=v>, </name>, "text".
std::string Trace(TsXmlPullParser& AParser) {
  std::string out;
  for (;;) {
    auto ev = AParser.Next();
    if (ev == TsXmlPullParser::xeEndOfDocument) return out;
    if (ev == TsXmlPullParser::xeStartElement) {
      out += "<" + std::string(AParser.Name());
      for (size_t i = 0; i < AParser.AttrCount(); ++i)
        out += " " + std::string(AParser.AttrName(i)) + "=" + std::string(AParser.AttrValue(i));
      out += ">";
    } else if (ev == TsXmlPullParser::xeEndElement) {
      out += "</" + std::string(AParser.Name()) + ">";
    } else {
      // Each text event gets its own quotes, so a run of text delivered in two events would differ
      // from the same text in one.
      out += "\"" + std::string(AParser.Text()) + "\"";
    }
  }
}

TEST(XlsxSheetStream, EventsInPieces) {
  const std::string xml =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- c -->\n<x:worksheet xmlns:x=\"u\">"
      "<x:row r='1' spans=\"1:2\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"/></x:row>"
      "<t a=\"x&amp;y&#65;&#x42;&lt;\">1&lt;2 &gt; &quot;&apos;&#x20AC;\r\nz</t>"
      "<t><![CDATA[<raw> & ]]>tail</t><e a=\"a>b\"/></x:worksheet>\n";
  // The mark, declaration, comment and line breaks outside the root leave no trace. Prefixes stay
  // in the names, \r\n becomes \n, a CDATA section and the text after it are separate events, and
  // <c/> yields both a start and an end.
  const std::string expected =
      "<x:worksheet xmlns:x=u><x:row r=1 spans=1:2><c r=A1 t=s><v>\"0\"</v></c><c r=B1></c>"
      "</x:row><t a=x&yAB<>\"1<2 > \"'\xE2\x82\xAC\nz\"</t><t>\"<raw> & \"\"tail\"</t>"
      "<e a=a>b></e></x:worksheet>";
  // Size 1 splits every token, while 4096 holds the whole document in one read; both must give the
  // same trace.
  for (size_t chunk : {1, 2, 3, 7, 4096}) {
    TsXmlPullParser p = Chunked(xml, chunk);
    EXPECT_EQ(Trace(p), expected) << "chunk " << chunk;
  }
}

TEST(XlsxSheetStream, ManyDecodedAttributesOfOneElementStayValid) {
  // Each value holds an entity, so each is decoded into storage of its own;
  // adding storage for a later one must not move the earlier ones.
  std::string xml = "<c";
  std::string expected = "<c";
  for (int i = 0; i < 40; ++i) {
    xml += " a" + std::to_string(i) + "=\"&amp;" + std::to_string(i) + "\"";
    expected += " a" + std::to_string(i) + "=&" + std::to_string(i);
  }
  xml += "/>";
  expected += "></c>";
  TsXmlPullParser p = Chunked(xml, 4096);
  EXPECT_EQ(Trace(p), expected);
}

TEST(XlsxSheetStream, DepthSkipAndText) {
  TsXmlPullParser p =
      TsXmlPullParser::FromText("<a><b><c>1</c><d/></b><v>x<i>y</i>z</v><e/></a>", "p");
  EXPECT_EQ(p.Next(), TsXmlPullParser::xeStartElement);
  EXPECT_EQ(p.Depth(), 1);
  EXPECT_EQ(p.Next(), TsXmlPullParser::xeStartElement);
  EXPECT_EQ(p.LocalName(), "b");
  p.SkipElement();
  EXPECT_EQ(p.Depth(), 1);
  EXPECT_EQ(p.Next(), TsXmlPullParser::xeStartElement);
  std::string text;
  p.ReadElementText(text);
  EXPECT_EQ(text, "xyz");
  EXPECT_EQ(p.Next(), TsXmlPullParser::xeStartElement);
  EXPECT_TRUE(p.IsEmptyElement());
  EXPECT_EQ(p.Next(), TsXmlPullParser::xeEndElement);
  EXPECT_EQ(p.Name(), "e");
  EXPECT_EQ(p.Next(), TsXmlPullParser::xeEndElement);
  EXPECT_EQ(p.Next(), TsXmlPullParser::xeEndOfDocument);
}

// The tree built from the events equals the tree a DOM parse of the same
// text gives, however the text arrives.
TEST(XlsxSheetStream, TreeFromEventsEqualsTheParsedTree) {
  const char* texts[] = {
      "<a><b x=\"&amp;&#x41;\" y='2'>t&lt;u</b><c/></a>",
      "<a>\n  <b> </b>\n  <c>\t</c><d>x<!-- note -->y</d>\n</a>",
      "<a xmlns:x=\"urn:x\"><x:b x:v=\"1\">&#x1F600;</x:b></a>",
      "<a v=\"line\nbreak\ttab\"><b>one\r\ntwo</b><c> lead and trail </c></a>",
      "<a><b><c><d>deep</d></c></b>tail</a>",
  };
  for (const char* text : texts) {
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(text, pugi::parse_default | pugi::parse_ws_pcdata_single));
    std::ostringstream want;
    parsed.save(want, "", pugi::format_raw | pugi::format_no_declaration);
    for (size_t chunk : {1, 4096}) {
      TsXmlPullParser p = Chunked(text, chunk);
      ASSERT_EQ(p.Next(), TsXmlPullParser::xeStartElement);
      pugi::xml_document built;
      const pugi::xml_node root = AppendPulledElement(p, built);
      EXPECT_EQ(p.Next(), TsXmlPullParser::xeEndOfDocument);
      std::ostringstream got;
      built.save(got, "", pugi::format_raw | pugi::format_no_declaration);
      EXPECT_EQ(got.str(), want.str()) << text << " in pieces of " << chunk;
      EXPECT_STREQ(root.name(), parsed.document_element().name());
    }
  }
  // A CDATA section is plain text in the tree.
  TsXmlPullParser p = Chunked("<a><b><![CDATA[<raw> & text]]></b></a>", 3);
  ASSERT_EQ(p.Next(), TsXmlPullParser::xeStartElement);
  pugi::xml_document built;
  EXPECT_STREQ(AppendPulledElement(p, built).child("b").text().get(), "<raw> & text");
}

TEST(XlsxSheetStream, MalformedTextIsAnErrorNamingThePart) {
  const char* bad[] = {
      "<a><b></a>",                                  // mismatched end tag
      "<a>",                                         // unterminated
      "<a x=1/>",                                    // unquoted attribute
      "<a x=\"1/>",                                  // unterminated value
      "<a>&bogus;</a>",                              // unknown entity
      "<a>&#xZZ;</a>",                               // bad character reference
      "<a></a><b/>",                                 // two roots
      "text",                                        // no root
      "",                                            // empty
      "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",  // internal subset
      "<a><!-- open</a>",                            // unterminated comment
  };
  for (const char* text : bad) {
    for (size_t chunk : {1, 4096}) {
      TsXmlPullParser p = Chunked(text, chunk);
      try {
        while (p.Next() != TsXmlPullParser::xeEndOfDocument) {
        }
        ADD_FAILURE() << "accepted: " << text;
      } catch (const ETabulonReader& e) {
        EXPECT_NE(std::string(e.what()).find("xl/worksheets/sheet1.xml"), std::string::npos);
      }
    }
  }
}

// A hostile tag: a hundred thousand attributes and namespace declarations
// are walked at once (the check for names given twice compared all pairs),
// and a name of a megabyte is quoted in a message only in part.
TEST(XlsxSheetStream, HostileTagsAreWalkedAndQuotedInPart) {
  std::string tag = "<a";
  for (int i = 0; i < 100000; ++i) tag += " xmlns:p" + std::to_string(i) + "=\"u\"";
  for (int i = 0; i < 100000; ++i) tag += " p0:a" + std::to_string(i) + "=\"\"";
  std::vector<std::string> warnings;
  TsXmlPullParser p = Chunked(tag + "><p1:b/></a>", 1 << 20);
  p.SetWarningSink([&](const std::string& AText) { warnings.push_back(AText); });
  while (p.Next() != TsXmlPullParser::xeEndOfDocument) {
  }
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  const std::string name(1 << 20, 'n');
  TsXmlPullParser q = Chunked("<" + name + "></a>", 4096);
  try {
    while (q.Next() != TsXmlPullParser::xeEndOfDocument) {
    }
    ADD_FAILURE() << "accepted";
  } catch (const ETabulonReader& e) {
    EXPECT_EQ(std::string(e.what()),
              "Malformed XML in part \"xl/worksheets/sheet1.xml\": end tag </a> "
              "does not match <" +
                  name.substr(0, 64) + "...>");
  }
}

TEST(XlsxSheetStream, Utf16TextIsConverted) {
  // "<a b="é">x😀</a>" in UTF-16, both byte orders, with the mark.
  const std::u16string text = u"<a b=\"\u00E9\">x\U0001F600</a>";
  for (bool big : {false, true}) {
    std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
    // The emoji is two UTF-16 units, D83D and DE00. Pieces of 1 and 3 bytes cut through units and
    // through the pair, which must still join into the four UTF-8 bytes expected below.
    for (char16_t c : text) {
      char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      bytes += big ? std::string{hi, lo} : std::string{lo, hi};
    }
    for (size_t chunk : {1, 3, 4096}) {
      TsXmlPullParser p = Chunked(bytes, chunk);
      EXPECT_EQ(Trace(p), "<a b=\xC3\xA9>\"x\xF0\x9F\x98\x80\"</a>") << big << " " << chunk;
    }
  }
}

TEST(XlsxSheetStream, LongTokensGrowTheBuffer) {
  // The value is 1,048,576 bytes and arrives 65,536 at a time, so it spans at least 16 reads and
  // must still come back whole, as must the text.
  std::string big(1 << 20, 'q');
  TsXmlPullParser p = Chunked("<a v=\"" + big + "\">" + big + "</a>", 65536);
  ASSERT_EQ(p.Next(), TsXmlPullParser::xeStartElement);
  std::string_view v;
  ASSERT_TRUE(p.FindAttr("v", v));
  EXPECT_EQ(v.size(), big.size());
  ASSERT_EQ(p.Next(), TsXmlPullParser::xeText);
  EXPECT_EQ(p.Text().size(), big.size());
}

}  // namespace
}  // namespace tabulon
