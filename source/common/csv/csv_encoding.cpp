#include "csv/csv_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "utils/string_utils.h"

namespace tabulon {

namespace {

constexpr std::string_view REPLACEMENT_CHAR = "\xEF\xBF\xBD";  // U+FFFD

std::string SquashName(const std::string& AName) {
  std::string s;
  for (char c : AName) {
    if (c == '-' || c == '_' || c == ' ') continue;
    s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return s;
}

// The iconv name for one of our encoding names.
std::string IconvName(const std::string& AName) {
  const std::string s = SquashName(AName);
  if (s == "utf8" || s == "utf8bom") return "UTF-8";
  if (s == "utf16le" || s == "ucs2le") return "UTF-16LE";
  if (s == "utf16be" || s == "ucs2be") return "UTF-16BE";
  if (s == "utf32le") return "UTF-32LE";
  if (s == "utf32be") return "UTF-32BE";
  return AName;
}

// Width in bytes of one code unit of the encoding (for skipping a bad unit).
size_t CodeUnitSize(const std::string& AIconvName) {
  const std::string s = SquashName(AIconvName);
  if (s.rfind("utf16", 0) == 0 || s.rfind("ucs2", 0) == 0) return 2;
  if (s.rfind("utf32", 0) == 0 || s.rfind("ucs4", 0) == 0) return 4;
  return 1;
}

// Whether the invalid sequence at p is only a valid prefix cut off by the end.
bool IsTruncatedUTF8(const unsigned char* p, size_t avail) {
  const unsigned char c = p[0];
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 0 || c > 0xF4 || avail >= n) return false;
  for (size_t i = 1; i < avail; ++i)
    if ((p[i] & 0xC0) != 0x80) return false;
  return true;
}

// Runs iconv over the whole input. AOnBad is called for an invalid or
// unconvertible input sequence and returns how many input bytes to skip
// after appending its substitute to the output.
template <typename OnBad>
std::string RunIconv(iconv_t cd, std::string_view in, OnBad AOnBad) {
  std::string out;
  out.reserve(in.size() + in.size() / 4 + 16);
  char buf[16384];
  char* inp = const_cast<char*>(in.data());
  size_t inleft = in.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inleft > 0) {
    char* outp = buf;
    size_t outleft = sizeof(buf);
    size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
    out.append(buf, outp - buf);
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: a bad or incomplete sequence at inp.
    size_t skip = AOnBad(out, std::string_view(inp, inleft), errno == EINVAL);
    if (skip == 0 || skip > inleft) skip = inleft;
    inp += skip;
    inleft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Flush any shift state.
  char* outp = buf;
  size_t outleft = sizeof(buf);
  iconv(cd, nullptr, nullptr, &outp, &outleft);
  out.append(buf, outp - buf);
  return out;
}

}  // namespace

bool IsUTF8EncodingName(const std::string& AName) {
  const std::string s = SquashName(AName);
  return s == "utf8" || s == "utf8bom";
}

std::string GuessEncoding(std::string_view ABytes) {
  if (ABytes.empty()) return "";
  auto starts = [&](std::string_view bom) { return ABytes.substr(0, bom.size()) == bom; };
  if (starts(std::string_view("\xFF\xFE\x00\x00", 4))) return "utf-32le";
  if (starts(std::string_view("\x00\x00\xFE\xFF", 4))) return "utf-32be";
  if (starts("\xEF\xBB\xBF")) return "utf8";
  if (starts("\xFF\xFE")) return "utf-16le";
  if (starts("\xFE\xFF")) return "utf-16be";

  // UTF-16 without a mark: text of mostly ASCII characters has a zero in
  // every second byte.
  if (ABytes.size() >= 4 && ABytes.size() % 2 == 0) {
    size_t pairs = ABytes.size() / 2, zeroHi = 0, zeroLo = 0;
    for (size_t i = 0; i < pairs; ++i) {
      if (ABytes[2 * i] == '\0' && ABytes[2 * i + 1] != '\0') ++zeroLo;
      if (ABytes[2 * i + 1] == '\0' && ABytes[2 * i] != '\0') ++zeroHi;
    }
    if (zeroHi == pairs) return "utf-16le";
    if (zeroLo == pairs) return "utf-16be";
  }

  const auto* p = reinterpret_cast<const unsigned char*>(ABytes.data());
  size_t n = ABytes.size(), i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t len = ValidUTF8SequenceLength(ABytes, i);
    if (len == 0) {
      if (IsTruncatedUTF8(p + i, n - i)) break;
      return "cp1252";
    }
    i += len;
  }
  return "utf8";
}

size_t ByteOrderMarkLength(std::string_view ABytes, const std::string& AEncoding) {
  const std::string s = SquashName(IconvName(AEncoding));
  auto starts = [&](std::string_view bom) { return ABytes.substr(0, bom.size()) == bom; };
  if (s == "utf8") return starts("\xEF\xBB\xBF") ? 3 : 0;
  if (s == "utf16le") return starts("\xFF\xFE") ? 2 : 0;
  if (s == "utf16be") return starts("\xFE\xFF") ? 2 : 0;
  if (s == "utf32le") return starts(std::string_view("\xFF\xFE\x00\x00", 4)) ? 4 : 0;
  if (s == "utf32be") return starts(std::string_view("\x00\x00\xFE\xFF", 4)) ? 4 : 0;
  return 0;
}

std::string ConvertToUTF8(std::string_view ABytes, const std::string& AEncoding) {
  ABytes.remove_prefix(ByteOrderMarkLength(ABytes, AEncoding));
  if (AEncoding.empty() || IsUTF8EncodingName(AEncoding)) return SanitizeUTF8(ABytes);
  const std::string name = IconvName(AEncoding);
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return SanitizeUTF8(ABytes);
  const size_t unit = CodeUnitSize(name);
  std::string out = RunIconv(cd, ABytes, [unit](std::string& o, std::string_view, bool) {
    o += REPLACEMENT_CHAR;
    return unit;
  });
  iconv_close(cd);
  return out;
}

std::string ConvertFromUTF8(std::string_view AText, const std::string& AEncoding) {
  TUTF8Encoder encoder(AEncoding);
  return encoder.Encode(AText);
}

TUTF8Encoder::TUTF8Encoder(const std::string& AEncoding) {
  if (AEncoding.empty() || IsUTF8EncodingName(AEncoding)) return;
  iconv_t cd = iconv_open(IconvName(AEncoding).c_str(), "UTF-8");
  if (cd != reinterpret_cast<iconv_t>(-1)) FHandle = cd;
}

TUTF8Encoder::~TUTF8Encoder() {
  if (FHandle != nullptr) iconv_close(static_cast<iconv_t>(FHandle));
}

std::string TUTF8Encoder::Encode(std::string_view AText) {
  if (FHandle == nullptr) return SanitizeUTF8(AText);
  auto cd = static_cast<iconv_t>(FHandle);
  return RunIconv(cd, AText, [cd](std::string& o, std::string_view rest, bool) -> size_t {
    // Unrepresentable character (or broken UTF-8): a "?" in the target
    // encoding, and the whole UTF-8 sequence is skipped.
    char q = '?';
    char* qp = &q;
    size_t qleft = 1;
    char qbuf[8];
    char* outp = qbuf;
    size_t outleft = sizeof(qbuf);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &qp, &qleft, &outp, &outleft) != static_cast<size_t>(-1))
      o.append(qbuf, outp - qbuf);
    size_t len = rest.empty() ? 0 : ValidUTF8SequenceLength(rest, 0);
    return len == 0 ? 1 : len;
  });
}

}  // namespace tabulon
