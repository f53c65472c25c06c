/*
 * Copies start tags and text from the pull parser into a pugixml tree under a parent given by the
 * caller, so that one element of a streamed part can be read as a tree. The parser's views last
 * only until it moves on, so names and values are copied at each event. One string is reused for
 * the names, which pugixml wants null-terminated.
 */
#include "xlsx/xlsx_xml_pull_dom.h"

#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "xlsx/xlsx_xml_pull_parser.h"

namespace tabulon {

namespace {

bool IsBlank(std::string_view AText) {
  return AText.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

pugi::xml_node AppendStartTag(const TsXmlPullParser& AParser, pugi::xml_node AParent,
                              std::string& AName) {
  AName.assign(AParser.Name());
  pugi::xml_node element = AParent.append_child(AName.c_str());
  for (size_t i = 0; i < AParser.AttrCount(); ++i) {
    AName.assign(AParser.AttrName(i));
    const std::string_view value = AParser.AttrValue(i);
    element.append_attribute(AName.c_str()).set_value(value.data(), value.size());
  }
  return element;
}

}  // namespace

pugi::xml_node AppendPulledStartTag(const TsXmlPullParser& AParser, pugi::xml_node AParent) {
  std::string name;
  return AppendStartTag(AParser, AParent, name);
}

pugi::xml_node AppendPulledElement(TsXmlPullParser& AParser, pugi::xml_node AParent) {
  std::string name;
  const pugi::xml_node top = AppendStartTag(AParser, AParent, name);
  // Taken on the start tag of the element itself. An end event arrives with the depth already
  // lowered, so only the end of top gives a smaller value: with depth 3, a child's end reports 3
  // and top's own end 2.
  const int depth = AParser.Depth();
  pugi::xml_node current = top;
  std::string text;
  // Text waits for the next tag: only then is it known whether blank text is
  // all its element holds.
  auto flush = [&](bool AAtEnd) {
    if (text.empty()) return;
    // A blank before a child's start tag is dropped; at an end tag it is kept only if the element
    // has no child yet.
    if (!IsBlank(text) || (AAtEnd && !current.first_child()))
      current.append_child(pugi::node_pcdata).set_value(text.data(), text.size());
    text.clear();
  };
  for (;;) {
    switch (AParser.Next()) {
      case TsXmlPullParser::xeStartElement:
        flush(false);
        current = AppendStartTag(AParser, current, name);
        break;
      case TsXmlPullParser::xeText:
        text.append(AParser.Text());
        break;
      case TsXmlPullParser::xeEndElement:
        flush(true);
        if (AParser.Depth() < depth) return top;
        current = current.parent();
        break;
      case TsXmlPullParser::xeEndOfDocument:
        // The parser raises before an element is left open; this is not
        // reached.
        return top;
    }
  }
}

}  // namespace tabulon
