/*
 * Reads XML as a stream: bytes from a source function gather in one growing buffer, and Next()
 * turns the token at its front into a start, text or end event, or the end of the document.
 * Refilling moves the unread bytes, so the searches return offsets from FPos instead of pointers,
 * and the names, values and text handed out hold only until the next call. A stack of open names
 * checks the nesting, and a list of declared prefixes serves namespace lookups and name warnings.
 * Malformed input throws.
 */
#include "xlsx/xlsx_xml_pull_parser.h"

#include <cstring>
#include <memory>

#include "core/core_types.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_xml_markup.h"

namespace tabulon {

namespace {

// Eight doublings lead from here exactly to MAX_TOKEN (256 KB * 256 = 64 MB), where Fill() refuses
// to grow further.
constexpr size_t INITIAL_BUFFER = 256 * 1024;
// One token (a tag or a text run) may not be longer than this.
constexpr size_t MAX_TOKEN = 64u << 20;

inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A name ends at one of these characters; other bytes, such as a colon or part of a UTF-8
// sequence, belong to it.
inline bool IsNameChar(char c) {
  return !IsXmlSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

}  // namespace

TsXmlPullParser::TsXmlPullParser(TSource ASource, std::string APartName)
    : FSource(std::move(ASource)), FPartName(std::move(APartName)) {
  FBuf.resize(INITIAL_BUFFER);
  // FStack[FDepth] is the innermost open element; the root sits at index 1 and entry 0 stays
  // unused.
  FStack.resize(16);
}

TsXmlPullParser TsXmlPullParser::FromText(std::string_view AText, std::string APartName) {
  // Text and position are shared, because a std::function may be copied and its copies must read
  // on from the same place. At the end of the text n is 0, which Fill() takes as the end of the
  // source.
  auto text = std::make_shared<std::string>(AText);
  auto pos = std::make_shared<size_t>(0);
  return TsXmlPullParser(
      [text, pos](char* ABuffer, size_t ACount) -> size_t {
        size_t n = std::min(ACount, text->size() - *pos);
        std::memcpy(ABuffer, text->data() + *pos, n);
        *pos += n;
        return n;
      },
      std::move(APartName));
}

void TsXmlPullParser::Raise(const std::string& AWhat) const {
  throw ETabulonReader(FormatMsg("Malformed XML in part \"%s\": %s", FPartName, AWhat));
}

// Moves the unread bytes to the front and appends what the source delivers.
// False when the source has nothing more.
bool TsXmlPullParser::Fill() {
  // A source that has once returned 0 is not asked again.
  if (FEof) return false;
  if (FPos > 0) {
    std::memmove(FBuf.data(), FBuf.data() + FPos, FLen - FPos);
    FLen -= FPos;
    FPos = 0;
  }
  // The consumed bytes are gone by now, so a full buffer means that the current token alone fills
  // it. Below the limit the buffer doubles; at the limit the token is refused.
  if (FLen == FBuf.size()) {
    if (FBuf.size() >= MAX_TOKEN)
      Raise(FormatMsg(
          "a tag or text longer than %s MB%s", std::to_string(MAX_TOKEN >> 20),
          FDepth > 0 ? " inside <" + ClippedForMessage(FStack[FDepth]) + ">" : std::string()));
    FBuf.resize(FBuf.size() * 2);
  }
  size_t n = FSource(FBuf.data() + FLen, FBuf.size() - FLen);
  if (n == 0) {
    FEof = true;
    return false;
  }
  FLen += n;
  return true;
}

// May move the buffer, so pointers into it must be taken anew afterwards. On false, the bytes that
// did arrive are still there unread.
bool TsXmlPullParser::Ensure(size_t ACount) {
  while (Avail() < ACount)
    if (!Fill()) return false;
  return true;
}

// Offset (from FPos) of the first AChar at or after AFrom; npos at the end.
size_t TsXmlPullParser::FindByte(char AChar, size_t AFrom) {
  for (;;) {
    if (FPos + AFrom < FLen) {
      const void* p = std::memchr(FBuf.data() + FPos + AFrom, AChar, FLen - FPos - AFrom);
      if (p) return static_cast<const char*>(p) - (FBuf.data() + FPos);
      // The next round searches only the new bytes. Fill() changes FPos but not the distance of a
      // byte from it, so the offset stays right.
      AFrom = FLen - FPos;
    }
    if (!Fill()) return std::string_view::npos;
  }
}

// Offset of the first occurrence of ASeq at or after AFrom; npos at the end.
size_t TsXmlPullParser::FindSeq(std::string_view ASeq, size_t AFrom) {
  for (;;) {
    size_t i = FindByte(ASeq[0], AFrom);
    if (i == std::string_view::npos) return i;
    // The sequence may straddle the end of the loaded bytes. If the source ends before it is
    // complete, no later start could fit either.
    if (!Ensure(i + ASeq.size())) return std::string_view::npos;
    if (std::memcmp(FBuf.data() + FPos + i, ASeq.data(), ASeq.size()) == 0) return i;
    // Goes on by one byte only, since matches may overlap a failed try: in "--->" the search for
    // "-->" fails at 0 and succeeds at 1.
    AFrom = i + 1;
  }
}

// Moves the read position only; the bytes stay in place until the next Fill(), which is why views
// taken before this call still hold after it.
void TsXmlPullParser::Consume(size_t ACount) { FPos += ACount; }

std::string_view TsXmlPullParser::LocalName() const {
  size_t colon = FName.rfind(':');
  return colon == std::string_view::npos ? FName : FName.substr(colon + 1);
}

// With a repeated name the first value counts. AValue is left as it was when false is returned.
bool TsXmlPullParser::FindAttr(std::string_view AName, std::string_view& AValue) const {
  for (const TAttr& a : FAttrs)
    if (a.Name == AName) {
      AValue = a.Value;
      return true;
    }
  return false;
}

// Decodes entity and character references and normalises line ends. Returns
// ARaw itself when nothing needs decoding.
std::string_view TsXmlPullParser::DecodeInto(std::string_view ARaw, std::string& AStore,
                                             bool AIsAttr) {
  // In attributes, tabs and line ends become spaces, as XML's value normalisation demands, so they
  // also force decoding there.
  if (ARaw.find_first_of(AIsAttr ? "&\r\n\t" : "&\r") == std::string_view::npos) return ARaw;
  AStore.clear();
  AStore.reserve(ARaw.size());
  for (size_t i = 0; i < ARaw.size(); ++i) {
    char c = ARaw[i];
    if (c == '\r') {
      // CR LF is one line end, so "a\r\nb" becomes "a\nb" in text and "a b" in an attribute.
      if (i + 1 < ARaw.size() && ARaw[i + 1] == '\n') ++i;
      AStore += AIsAttr ? ' ' : '\n';
    } else if (AIsAttr && (c == '\n' || c == '\t')) {
      AStore += ' ';
    } else if (c != '&') {
      AStore += c;
    } else {
      size_t semi = ARaw.find(';', i + 1);
      // The distance counts from the '&', so at most 11 characters may stand before the ';'. The
      // longest plain reference, "&#x10FFFF;", has a distance of 9.
      if (semi == std::string_view::npos || semi - i > 12) Raise("unterminated entity reference");
      std::string_view ent = ARaw.substr(i + 1, semi - i - 1);
      if (ent == "lt")
        AStore += '<';
      else if (ent == "gt")
        AStore += '>';
      else if (ent == "amp")
        AStore += '&';
      else if (ent == "quot")
        AStore += '"';
      else if (ent == "apos")
        AStore += '\'';
      else if (ent.size() >= 2 && ent[0] == '#') {
        uint32_t cp = 0;
        bool hex = ent[1] == 'x' || ent[1] == 'X';
        size_t k = hex ? 2 : 1;
        // Catches "&#x;", which has the marker but no digit.
        if (k >= ent.size()) Raise("invalid character reference");
        for (; k < ent.size(); ++k) {
          char d = ent[k];
          int v = hex ? HexDigitValue(d) : (d >= '0' && d <= '9' ? d - '0' : -1);
          if (v < 0) Raise("invalid character reference");
          cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
          // Tested after each digit, so cp is at most 0x10FFFF before the next one and cp * 16 +
          // 15 cannot overflow 32 bits.
          if (cp > 0x10FFFF) Raise("invalid character reference");
        }
        // NUL and the UTF-16 surrogates are no characters of XML.
        if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
          Raise(FormatMsg("invalid character reference \"&%s;\"", std::string(ent)));
        AppendUTF8(AStore, cp);
      } else {
        Raise(FormatMsg("unknown entity \"&%s;\"", std::string(ent)));
      }
      // Continues behind the reference, so its result is not decoded again: "&amp;lt;" gives
      // "&lt;".
      i = semi;
    }
  }
  return AStore;
}

void TsXmlPullParser::ParseStartTag(size_t ATagLen) {
  // The whole tag "<...>" lies in the buffer at FPos.
  const char* p = FBuf.data() + FPos + 1;
  const char* end = FBuf.data() + FPos + ATagLen - 1;  // at '>'
  FEmptyElement = false;
  // Only a slash directly before '>' closes the element; in <a b="x/"> the quote stands there.
  if (end > p && end[-1] == '/') {
    FEmptyElement = true;
    --end;
  }
  const char* n = p;
  while (n < end && IsNameChar(*n)) ++n;
  if (n == p) Raise("element without name");
  FName = std::string_view(p, n - p);
  FAttrs.clear();
  // Counts the strings of FAttrStore used by this tag. Each decoded value needs its own, because
  // FAttrs keeps views into them; the strings are reused by the next tag.
  size_t store = 0;
  p = n;
  for (;;) {
    while (p < end && IsXmlSpace(*p)) ++p;
    if (p >= end) break;
    const char* an = p;
    while (p < end && IsNameChar(*p)) ++p;
    if (p == an) Raise(FormatMsg("bad attribute in element <%s>", ClippedForMessage(FName)));
    std::string_view name(an, p - an);
    while (p < end && IsXmlSpace(*p)) ++p;
    if (p >= end || *p != '=')
      Raise(FormatMsg("attribute without value in element <%s>", ClippedForMessage(FName)));
    ++p;
    while (p < end && IsXmlSpace(*p)) ++p;
    if (p >= end || (*p != '"' && *p != '\''))
      Raise(FormatMsg("unquoted attribute in element <%s>", ClippedForMessage(FName)));
    char q = *p++;
    const char* vs = p;
    const char* ve = static_cast<const char*>(std::memchr(p, q, end - p));
    if (!ve) Raise(FormatMsg("unterminated attribute in element <%s>", ClippedForMessage(FName)));
    std::string_view raw(vs, ve - vs);
    // Looks at the raw value, so "&lt;" passes.
    if (raw.find('<') != std::string_view::npos) Raise("'<' in attribute value");
    if (store >= FAttrStore.size()) FAttrStore.emplace_back();
    std::string_view value = DecodeInto(raw, FAttrStore[store], true);
    // DecodeInto returns its argument itself when nothing was decoded, so a different address
    // means that the string is taken.
    if (value.data() != raw.data()) ++store;
    FAttrs.push_back({name, value});
    p = ve + 1;
  }
  // Comes before ++FDepth, since it records this element's declarations at FDepth + 1, and before
  // CheckNames(), which has to know them.
  TrackDeclarations();
  if (FOnWarning) CheckNames();
  if (FDepth == 0) {
    if (FSeenRoot) Raise("more than one root element");
    FSeenRoot = true;
  }
  ++FDepth;
  if (static_cast<size_t>(FDepth) >= FStack.size()) {
    // The sizes run 16, 32, ... 65536, 131072, and only the last is above the limit, so the
    // deepest nesting that passes is 131071.
    if (FStack.size() > 100000) Raise("elements nested too deeply");
    FStack.resize(FStack.size() * 2);
  }
  // A copy, because FName points into the buffer while the end tag may come many refills later.
  FStack[FDepth].assign(FName);
}

// Entries of ended elements are dropped here, at the next start tag, and not at the end event. In
// <a><b xmlns:x="u"/><c> the entry of b has depth 2; at c FDepth is still 1, so it goes.
void TsXmlPullParser::TrackDeclarations() {
  // Declarations of elements that have ended are no longer in scope.
  while (!FPrefixes.empty() && FPrefixes.back().Depth > FDepth) {
    if (--FPrefixCount[FPrefixes.back().Prefix] == 0) FPrefixCount.erase(FPrefixes.back().Prefix);
    FPrefixes.pop_back();
  }
  for (const TAttr& a : FAttrs)
    if (a.Name.size() > 6 && a.Name.compare(0, 6, "xmlns:") == 0) {
      // Prefix and URI are copied, as they must outlive the buffer's bytes.
      FPrefixes.push_back({std::string(a.Name.substr(6)), std::string(a.Value), FDepth + 1});
      ++FPrefixCount[FPrefixes.back().Prefix];
    }
}

// Searches from the innermost declaration outwards. The depth test passes over elements that have
// ended but whose entries TrackDeclarations() has not yet dropped. At an end event FDepth is
// already lowered, so the ended element's own declarations no longer count.
std::string_view TsXmlPullParser::NamespaceOf(std::string_view APrefix) const {
  for (auto it = FPrefixes.rbegin(); it != FPrefixes.rend(); ++it)
    if (it->Depth <= FDepth && it->Prefix == APrefix) return it->URI;
  return {};
}

// Relies on TrackDeclarations() having just run for this tag: the counts then cover only open
// elements, so no depth test is needed. Each kind of finding is reported once per parser.
void TsXmlPullParser::CheckNames() {
  auto declared = [this](std::string_view AName) {
    const size_t colon = AName.find(':');
    if (colon == std::string_view::npos) return true;
    const std::string_view prefix = AName.substr(0, colon);
    if (prefix == "xml" || prefix == "xmlns") return true;
    return FPrefixCount.count(std::string(prefix)) > 0;
  };
  if (!FReportedPrefix) {
    // Holds the whole name; it is cut at the colon only for the message.
    std::string_view bad = declared(FName) ? std::string_view() : FName;
    for (size_t i = 0; i < FAttrs.size() && bad.empty(); ++i)
      if (!declared(FAttrs[i].Name)) bad = FAttrs[i].Name;
    if (!bad.empty()) {
      FReportedPrefix = true;
      FOnWarning(FormatMsg("Part \"%s\": undeclared namespace prefix \"%s\" in element <%s>.",
                           FPartName, ClippedForMessage(bad.substr(0, bad.find(':'))),
                           ClippedForMessage(FName)));
    }
  }
  if (!FReportedDuplicate) {
    FAttrNames.clear();
    for (const TAttr& a : FAttrs) FAttrNames.push_back(a.Name);
    const std::string_view twice = FirstNameTwice(FAttrNames);
    if (!twice.empty()) {
      FReportedDuplicate = true;
      FOnWarning(FormatMsg("Part \"%s\": attribute \"%s\" given twice in element <%s>.", FPartName,
                           ClippedForMessage(twice), ClippedForMessage(FName)));
    }
  }
}

// Leaves FDepth and the stack entry alone, since Next() still takes the name from there. Blanks
// may stand before the '>', so "</a >" closes <a>.
void TsXmlPullParser::ParseEndTag(size_t ATagLen) {
  const char* p = FBuf.data() + FPos + 2;
  const char* end = FBuf.data() + FPos + ATagLen - 1;
  while (end > p && IsXmlSpace(end[-1])) --end;
  FName = std::string_view(p, end - p);
  if (FDepth == 0) Raise(FormatMsg("unexpected end tag </%s>", ClippedForMessage(FName)));
  if (FName != FStack[FDepth])
    Raise(FormatMsg("end tag </%s> does not match <%s>", ClippedForMessage(FName),
                    ClippedForMessage(FStack[FDepth])));
  FEmptyElement = false;
}

TsXmlPullParser::TEvent TsXmlPullParser::Next() {
  // A self-closing tag gives two events, its start and then this end, so callers see <a/> and
  // <a></a> alike.
  if (FPendingEnd) {
    FPendingEnd = false;
    FName = FStack[FDepth];
    // Lowered before the event is returned: at an end event the depth is that of the parent, which
    // SkipElement() and ReadElementText() count on.
    --FDepth;
    return xeEndElement;
  }
  if (!FStarted) {
    FStarted = true;
    // FPos is still 0 here, so the start of the buffer is the start of the text. The marks are
    // looked for only once, on the first call.
    if (Ensure(3) && std::memcmp(FBuf.data(), "\xEF\xBB\xBF", 3) == 0) Consume(3);
    if (Ensure(2) &&
        ((FBuf[0] == '\xFF' && FBuf[1] == '\xFE') || (FBuf[0] == '\xFE' && FBuf[1] == '\xFF')))
      SwitchToUTF16(FBuf[0] == '\xFE');
  }
  for (;;) {
    if (Avail() == 0 && !Fill()) {
      if (FDepth > 0)
        Raise(FormatMsg("unexpected end of text inside <%s>", ClippedForMessage(FStack[FDepth])));
      if (!FSeenRoot) Raise("no root element");
      return xeEndOfDocument;
    }
    const char* p = FBuf.data() + FPos;
    if (*p != '<') {
      // Text up to the next tag.
      size_t lt = FindByte('<', 0);
      // Without a further '<' the run is all that is left; inside an element the next call then
      // raises for the missing end tag.
      size_t len = lt == std::string_view::npos ? Avail() : lt;
      std::string_view raw(FBuf.data() + FPos, len);
      if (FDepth == 0) {
        for (char c : raw)
          if (!IsXmlSpace(c)) Raise("text outside the root element");
        Consume(len);
        continue;
      }
      FText = DecodeInto(raw, FTextStore, false);  // valid until the next call
      Consume(len);
      return xeText;
    }
    if (!Ensure(2)) Raise("unexpected end of text");
    // Ensure() may have moved the bytes, so the pointer is taken again.
    p = FBuf.data() + FPos;
    if (p[1] == '?') {
      // Starts behind "<?", so that the '?' of "<?>" does not serve as its own end. The XML
      // declaration is skipped here as well.
      size_t e = FindSeq("?>", 2);
      if (e == std::string_view::npos) Raise("unterminated processing instruction");
      Consume(e + 2);
      continue;
    }
    if (p[1] == '!') {
      if (Ensure(4) && std::memcmp(FBuf.data() + FPos, "<!--", 4) == 0) {
        // Starts behind the opening, so the dashes of "<!-->" do not close the comment.
        size_t e = FindSeq("-->", 4);
        if (e == std::string_view::npos) Raise("unterminated comment");
        Consume(e + 3);
        continue;
      }
      if (Ensure(9) && std::memcmp(FBuf.data() + FPos, "<![CDATA[", 9) == 0) {
        if (FDepth == 0) Raise("CDATA outside the root element");
        size_t e = FindSeq("]]>", 9);
        if (e == std::string_view::npos) Raise("unterminated CDATA section");
        // References are not decoded in CDATA; only line ends are normalised. The section is a
        // text event of its own, so "a<![CDATA[b]]>c" gives three, which callers have to join.
        std::string_view raw(FBuf.data() + FPos + 9, e - 9);
        if (raw.find('\r') != std::string_view::npos) {
          FTextStore.clear();
          for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r') {
              if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
              FTextStore += '\n';
            } else {
              FTextStore += raw[i];
            }
          }
          FText = FTextStore;
        } else {
          FText = raw;
        }
        Consume(e + 3);
        return xeText;
      }
      if (Ensure(9) && std::memcmp(FBuf.data() + FPos, "<!DOCTYPE", 9) == 0 && FDepth == 0) {
        size_t gt = FindByte('>', 9);
        // This search may refill the buffer, but gt is an offset and stays right. A '[' that comes
        // before the first '>' opens an internal subset.
        size_t br = FindByte('[', 9);
        if (br != std::string_view::npos && (gt == std::string_view::npos || br < gt))
          Raise("document type with internal subset is not supported");
        if (gt == std::string_view::npos) Raise("unterminated document type");
        Consume(gt + 1);
        continue;
      }
      Raise("unexpected markup declaration");
    }
    // A tag: find its closing '>' outside quotes.
    size_t i = 1;
    // Holds the open quote character, or 0 outside quotes, so the '>' in <a b="x>y"> does not end
    // the tag.
    char q = 0;
    for (;;) {
      if (FPos + i >= FLen) {
        if (!Fill()) Raise("unterminated tag");
        continue;
      }
      char c = FBuf[FPos + i];
      if (q) {
        if (c == q) q = 0;
      } else if (c == '"' || c == '\'') {
        q = c;
      } else if (c == '>') {
        break;
      } else if (c == '<') {
        Raise("'<' inside a tag");
      }
      ++i;
    }
    size_t tagLen = i + 1;
    if (FBuf[FPos + 1] == '/') {
      ParseEndTag(tagLen);
      Consume(tagLen);
      FName = FStack[FDepth];  // the stack entry outlives the buffer's bytes
      --FDepth;
      return xeEndElement;
    }
    ParseStartTag(tagLen);
    Consume(tagLen);
    if (FEmptyElement) FPendingEnd = true;
    return xeStartElement;
  }
}

// The text is UTF-16 (it starts with a byte order mark): from here on the
// source is read through a converter to UTF-8.
void TsXmlPullParser::SwitchToUTF16(bool ABigEndian) {
  // Lives behind a shared pointer, so that copies of the new source function go on from the same
  // state.
  struct TState {
    TSource Raw;
    std::string Pending;  // raw bytes not yet converted
    std::string Out;      // converted bytes not yet delivered
    size_t OutPos = 0;
    bool BigEndian = false;
    bool Eof = false;
  };
  auto st = std::make_shared<TState>();
  st->Raw = std::move(FSource);
  // Bytes loaded before the switch must pass through the converter too, so they are saved before
  // the buffer is emptied.
  st->Pending.assign(FBuf.data() + FPos + 2, FLen - FPos - 2);  // after the mark
  st->BigEndian = ABigEndian;
  FPos = FLen = 0;
  FSource = [st](char* ABuffer, size_t ACount) -> size_t {
    // Repeats until there is something to deliver, because returning 0 would mean the end: a read
    // of a single byte, for instance, makes no character yet.
    while (st->OutPos == st->Out.size()) {
      st->Out.clear();
      st->OutPos = 0;
      if (!st->Eof) {
        char raw[65536];
        size_t n = st->Raw(raw, sizeof(raw));
        if (n == 0) st->Eof = true;
        st->Pending.append(raw, n);
      }
      const std::string& in = st->Pending;
      auto unit = [&](size_t k) -> uint32_t {
        uint32_t a = static_cast<uint8_t>(in[k]), b = static_cast<uint8_t>(in[k + 1]);
        return st->BigEndian ? (a << 8 | b) : (b << 8 | a);
      };
      size_t i = 0;
      // An odd last byte stays in Pending and is joined with the next read.
      while (i + 2 <= in.size()) {
        uint32_t u = unit(i);
        size_t used = 2;
        if (u >= 0xD800 && u < 0xDC00) {
          if (i + 4 > in.size() && !st->Eof) break;  // the pair's rest comes later
          uint32_t lo = i + 4 <= in.size() ? unit(i + 2) : 0;
          if (lo >= 0xDC00 && lo < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            used = 4;
          } else {
            // A lone first half becomes the replacement character and uses up only two bytes, so
            // the unit after it is read on its own.
            u = 0xFFFD;
          }
        } else if (u >= 0xDC00 && u < 0xE000) {
          u = 0xFFFD;
        }
        AppendUTF8(st->Out, u);
        i += used;
      }
      st->Pending.erase(0, i);
      if (st->Out.empty() && st->Eof) return 0;
    }
    // What does not fit into the caller's buffer stays in Out for the next call.
    size_t n = std::min(ACount, st->Out.size() - st->OutPos);
    std::memcpy(ABuffer, st->Out.data() + st->OutPos, n);
    st->OutPos += n;
    return n;
  };
}

// Must be called on the start event. Ends inside the element leave FDepth at its own depth or
// deeper, so only its own end reaches depth - 1; the parser then stands on that end event.
void TsXmlPullParser::SkipElement() {
  int depth = FDepth;
  for (;;) {
    TEvent ev = Next();
    if (ev == xeEndElement && FDepth == depth - 1) return;
    if (ev == xeEndOfDocument) Raise("unexpected end of text");
  }
}

// Must be called on the start event and stops on the matching end event. Text of nested elements
// is joined in as well: <a>x<b>y</b></a> gives "xy". Each piece is appended at once, as FText
// lasts only until the next call.
void TsXmlPullParser::ReadElementText(std::string& AText) {
  AText.clear();
  int depth = FDepth;
  for (;;) {
    TEvent ev = Next();
    if (ev == xeText)
      AText.append(FText);
    else if (ev == xeEndElement && FDepth == depth - 1)
      return;
    else if (ev == xeEndOfDocument)
      Raise("unexpected end of text");
  }
}

}  // namespace tabulon
