// Text functions of the web family that work on text alone: ENCODEURL
// (percent-encoding) and FILTERXML (an XPath query over XML given as
// text). Neither fetches anything: FILTERXML's parser reads only the text
// it is given and never resolves external entities or documents.
// WEBSERVICE, which would fetch, lives with the other unavailable sources.
#include <charconv>
#include <pugixml.hpp>
#include <vector>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

namespace {

// A node's text as FILTERXML returns it: numbers as numbers.
TsArgValue XmlValue(const std::string& AText) {
  double d = 0;
  const char* first = AText.data();
  const char* last = first + AText.size();
  auto res = std::from_chars(first, last, d);
  if (!AText.empty() && res.ec == std::errc() && res.ptr == last) return NumberValue(d);
  TsArgValue v;
  v.Kind = vkString;
  v.Text = AText;
  return v;
}

}  // namespace

// ENCODEURL(text): every byte outside A-Z, a-z, 0-9 and "-_.~" as %XX.
void fpsENCODEURL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string text;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], text, err)) {
    Result = ErrorResult(err);
    return;
  }
  static const char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  if (out.size() > MAX_TEXT_LENGTH) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = StringResult(std::move(out));
}

// FILTERXML(xml, xpath): the texts of the nodes the query selects, as a
// column (one node: its value); a query of a number, text or truth gives
// that value. XML that does not parse, a bad query or no node: #VALUE!.
void fpsFILTERXML(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string xml, xpath;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], xml, err) || !ArgText(Args[1], xpath, err)) {
    Result = ErrorResult(err);
    return;
  }
  // A document type declaration (which could declare entities) is refused
  // rather than read past.
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype,
                       pugi::encoding_utf8)) {
    Result = ErrorResult(errWrongType);
    return;
  }
  for (const pugi::xml_node& n : doc.children())
    if (n.type() == pugi::node_doctype) {
      Result = ErrorResult(errWrongType);
      return;
    }
  std::vector<TsArgValue> values;
  try {
    const pugi::xpath_query query(xpath.c_str());
    switch (query.return_type()) {
      case pugi::xpath_type_node_set: {
        // A node's value is all the text inside it.
        const pugi::xpath_query text("string(.)");
        for (const pugi::xpath_node& n : query.evaluate_node_set(doc)) {
          values.push_back(XmlValue(text.evaluate_string(n)));
          if (values.size() > (1u << 20)) break;
        }
        break;
      }
      case pugi::xpath_type_number:
        values.push_back(NumberValue(query.evaluate_number(doc)));
        break;
      case pugi::xpath_type_boolean: {
        TsArgValue v;
        v.Kind = vkBoolean;
        v.Boolean = query.evaluate_boolean(doc);
        values.push_back(v);
        break;
      }
      default:
        values.push_back(XmlValue(query.evaluate_string(doc)));
        break;
    }
  } catch (const std::exception&) {
    Result = ErrorResult(errWrongType);
    return;
  }
  if (values.empty()) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = ArrayOrValue(static_cast<uint32_t>(values.size()), 1, values);
}

}  // namespace tabulon
