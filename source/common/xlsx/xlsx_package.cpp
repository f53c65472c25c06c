#include "xlsx/xlsx_package.h"

#include <zip.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "core/core_types.h"
#include "core/read_ahead.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

[[noreturn]] void RaiseZip(const std::string& APartName, const std::string& AWhat) {
  if (APartName.empty()) throw ETabulonReader(FormatMsg("Broken xlsx package: %s", AWhat));
  throw ETabulonReader(FormatMsg("Broken xlsx package, part \"%s\": %s", APartName, AWhat));
}

// Local name of a qualified XML name ("x:Relationship" -> "Relationship").
const char* LocalName(const char* AName) {
  const char* colon = std::strrchr(AName, ':');
  return colon ? colon + 1 : AName;
}

// The name of an entry as it is looked up when no entry has the exact name:
// letter case ignored, and "\\" taken for "/" (some writers put Windows
// paths into the archive: "xl\\workbook.xml").
std::string FoldedPartName(std::string AName) {
  for (char& c : AName)
    if (c == '\\') c = '/';
  return LowerCase(AName);
}

// What is wrong with the end record of an archive whose directory the
// archive library refuses, in words; empty when the record looks sound. The
// end record is the last "PK\5\6" within the final 64 KiB (its comment).
std::string CentralDirectoryFault(const char* AData, size_t ASize) {
  if (ASize < 22) return "";
  const size_t lowest = ASize > 65557 ? ASize - 65557 : 0;
  for (size_t p = ASize - 22 + 1; p-- > lowest;) {
    if (std::memcmp(AData + p, "PK\x05\x06", 4) != 0) continue;
    auto u32 = [&](size_t AOff) {
      const auto* b = reinterpret_cast<const unsigned char*>(AData + p + AOff);
      return static_cast<uint64_t>(b[0]) | (static_cast<uint64_t>(b[1]) << 8) |
             (static_cast<uint64_t>(b[2]) << 16) | (static_cast<uint64_t>(b[3]) << 24);
    };
    const uint64_t size = u32(12), offset = u32(16);
    if (size == 0xFFFFFFFF || offset == 0xFFFFFFFF) return "";  // a 64-bit archive
    if (offset + size > p)
      return FormatMsg(
          "its central directory (%s bytes at offset %s) lies beyond the end of the file "
          "(%s bytes): the file is damaged or cut short",
          std::to_string(size), std::to_string(offset), std::to_string(ASize));
    return "";
  }
  return "";
}

}  // namespace

// ---------------------------------------------------------------------------
// TsXlsxPartStream

TsXlsxPartStream::TsXlsxPartStream(zip_file* AFile, std::string APartName, uint64_t AMaxSize,
                                   uint64_t ACompressedSize)
    : FFile(AFile),
      FPartName(std::move(APartName)),
      FMaxSize(AMaxSize),
      FCompressedSize(ACompressedSize) {}

TsXlsxPartStream::~TsXlsxPartStream() {
  FAhead.reset();  // the second thread stops before the file closes
  if (FFile) zip_fclose(FFile);
}

void TsXlsxPartStream::StartReadAhead(uint64_t AMinCompressedSize) {
  if (FAhead || !FFile || FCompressedSize < AMinCompressedSize) return;
  FAhead = std::make_unique<TsReadAhead>(
      [this](char* ABuffer, size_t ACount) { return ReadDirect(ABuffer, ACount); });
}

void TsXlsxPartStream::FinishReadAhead() { FAhead.reset(); }

size_t TsXlsxPartStream::Read(char* ABuffer, size_t ACount) {
  if (FAhead) return FAhead->Read(ABuffer, ACount);
  return ReadDirect(ABuffer, ACount);
}

size_t TsXlsxPartStream::ReadDirect(char* ABuffer, size_t ACount) {
  if (!FFile || ACount == 0) return 0;
  zip_int64_t n = zip_fread(FFile, ABuffer, ACount);
  if (n < 0) RaiseZip(FPartName, zip_error_strerror(zip_file_get_error(FFile)));
  FTotal += static_cast<uint64_t>(n);
  if (FTotal > FMaxSize)
    RaiseZip(FPartName,
             FormatMsg("inflated size exceeds the limit of %s bytes", std::to_string(FMaxSize)));
  if (FTotal > OOXML_RATIO_FREE_SIZE && FTotal / OOXML_MAX_INFLATE_RATIO > FCompressedSize)
    RaiseZip(FPartName, "inflated size out of proportion to the compressed size");
  return static_cast<size_t>(n);
}

// ---------------------------------------------------------------------------
// TsXlsxPackage

TsXlsxPackage::TsXlsxPackage() = default;

TsXlsxPackage::~TsXlsxPackage() {
  // Runs before the members are destroyed, so the archive is gone before the FData buffer it reads
  // from.
  if (FArchive) zip_discard(FArchive);
}

void TsXlsxPackage::OpenMemory(std::string AData) {
  // The old archive reads from FData, so it has to be discarded before the buffer is replaced.
  if (FArchive) {
    zip_discard(FArchive);
    FArchive = nullptr;
  }
  FData = std::move(AData);
  OpenBuffer(FData.data(), FData.size());
}

void TsXlsxPackage::OpenBuffer(const char* AData, size_t ASize) {
  if (FArchive) {
    zip_discard(FArchive);
    FArchive = nullptr;
  }
  FFoldedNames.clear();
  FFoldedNamesBuilt = false;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(AData, ASize, 0, &err);
  OpenSource(src, err, ASize >= 4 && std::memcmp(AData, "PK\x03\x04", 4) == 0, AData, ASize);
}

void TsXlsxPackage::OpenSource(zip_source* ASource, zip_error& AError, bool AHasLocalHeader,
                               const char* AData, size_t ASize) {
  zip_source_t* src = ASource;
  zip_error_t& err = AError;
  if (!src) {
    std::string msg = zip_error_strerror(&err);
    zip_error_fini(&err);
    RaiseZip("", msg);
  }
  FArchive = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (!FArchive) {
    zip_source_free(src);
    // A package whose end was cut off keeps its first local header but has
    // lost the central directory at its end: say so rather than "not a zip".
    const bool truncated = zip_error_code_zip(&err) == ZIP_ER_NOZIP && AHasLocalHeader;
    std::string msg = truncated
                          ? std::string("the file is truncated (its central directory is missing)")
                          : AData != nullptr ? CentralDirectoryFault(AData, ASize)
                                             : std::string();
    if (msg.empty()) msg = zip_error_strerror(&err);
    zip_error_fini(&err);
    RaiseZip("", msg);
  }
  zip_error_fini(&err);
}

void TsXlsxPackage::OpenFile(const std::string& AFileName) {
  std::ifstream in(AFileName, std::ios::binary);
  if (!in) throw ETabulonReader(FormatMsg("File \"%s\" not found.", AFileName));
  char head[4] = {0, 0, 0, 0};
  in.read(head, 4);
  const bool localHeader = in.gcount() == 4 && std::memcmp(head, "PK\x03\x04", 4) == 0;
  in.close();
  if (FArchive) {
    zip_discard(FArchive);
    FArchive = nullptr;
  }
  std::string().swap(FData);
  FFoldedNames.clear();
  FFoldedNamesBuilt = false;
  // Read from the file as parts are inflated: a large package is not held
  // in memory beside the workbook it becomes.
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_file_create(AFileName.c_str(), 0, -1, &err);
  try {
    OpenSource(src, err, localHeader, nullptr, 0);
  } catch (const ETabulonReader&) {
    // A damaged package: read whole, so that the message can say what is
    // wrong with it.
    std::ifstream whole(AFileName, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    OpenMemory(std::move(data));
  }
}

int64_t TsXlsxPackage::EntryCount() const {
  return FArchive ? zip_get_num_entries(FArchive, 0) : 0;
}

std::vector<std::string> TsXlsxPackage::PartNames() const {
  std::vector<std::string> names;
  const int64_t count = EntryCount();
  for (int64_t i = 0; i < count; ++i)
    if (const char* name = zip_get_name(FArchive, static_cast<zip_uint64_t>(i), 0))
      names.emplace_back(name);
  return names;
}

uint64_t TsXlsxPackage::Cap(uint64_t ADefault) const {
  // An override of 0 means that none is set, and the caller's limit applies.
  return FMaxPartSizeOverride ? FMaxPartSizeOverride : ADefault;
}

int64_t TsXlsxPackage::PartIndex(const std::string& APartName) const {
  if (!FArchive || APartName.empty()) return -1;
  zip_int64_t idx = zip_name_locate(FArchive, APartName.c_str(), ZIP_FL_ENC_GUESS);
  if (idx >= 0) return idx;
  // Looking up without regard to case walks every entry in the archive
  // library; a package with many sheets whose parts are missing would make
  // that quadratic, so the folded names are indexed once instead (the first
  // entry of a name, as the archive's own search finds it).
  if (!FFoldedNamesBuilt) {
    const zip_int64_t count = zip_get_num_entries(FArchive, 0);
    for (zip_int64_t i = 0; i < count; ++i)
      if (const char* name = zip_get_name(FArchive, static_cast<zip_uint64_t>(i), 0))
        FFoldedNames.try_emplace(FoldedPartName(name), i);
    FFoldedNamesBuilt = true;
  }
  auto it = FFoldedNames.find(FoldedPartName(APartName));
  return it == FFoldedNames.end() ? -1 : it->second;
}

bool TsXlsxPackage::HasPart(const std::string& APartName) const {
  return PartIndex(APartName) >= 0;
}

std::unique_ptr<TsXlsxPartStream> TsXlsxPackage::OpenPartStream(const std::string& APartName,
                                                                uint64_t AMaxSize) const {
  int64_t idx = PartIndex(APartName);
  if (idx < 0) return nullptr;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(FArchive, idx, 0, &st) != 0)
    RaiseZip(APartName, zip_error_strerror(zip_get_error(FArchive)));
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    RaiseZip(APartName, "the entry is encrypted");
  uint64_t cap = Cap(AMaxSize);
  if ((st.valid & ZIP_STAT_SIZE) && st.size > cap)
    RaiseZip(APartName,
             FormatMsg("inflated size exceeds the limit of %s bytes", std::to_string(cap)));
  // The compressed data lies inside the archive buffer, so its size is
  // bounded by the archive's whatever the directory claims.
  uint64_t comp = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  if ((st.valid & ZIP_STAT_SIZE) && st.size > OOXML_RATIO_FREE_SIZE &&
      st.size / OOXML_MAX_INFLATE_RATIO > comp)
    RaiseZip(APartName, "inflated size out of proportion to the compressed size");
  // Spreadsheet packages are stored or deflated; whatever else the archive
  // library might inflate (bzip2, xz, zstd), other readers refuse.
  if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE &&
      st.comp_method != ZIP_CM_DEFLATE)
    RaiseZip(APartName, FormatMsg("unsupported compression method %s",
                                  std::to_string(static_cast<int>(st.comp_method))));
  zip_file_t* f = zip_fopen_index(FArchive, idx, 0);
  if (!f) RaiseZip(APartName, zip_error_strerror(zip_get_error(FArchive)));
  return std::unique_ptr<TsXlsxPartStream>(new TsXlsxPartStream(f, APartName, cap, comp));
}

bool TsXlsxPackage::ExtractPart(const std::string& APartName, std::string& AData,
                                uint64_t AMaxSize) const {
  AData.clear();
  auto stream = OpenPartStream(APartName, AMaxSize);
  if (!stream) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  // The declared size is only a hint for the first allocation (it is
  // checked against the cap already); reading stops at the cap in any case.
  if (zip_stat_index(FArchive, PartIndex(APartName), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
      st.size < (64u << 20))
    AData.reserve(static_cast<size_t>(st.size));
  char buf[65536];
  for (;;) {
    size_t n = stream->Read(buf, sizeof(buf));
    if (n == 0) break;
    AData.append(buf, n);
  }
  return true;
}

namespace {

// What the streaming parser refuses, refused here too, so that every part
// is held to the same rules: a character reference to NUL, to a surrogate or
// beyond U+10FFFF (the DOM parser would write it as a truncating NUL or as
// invalid UTF-8), and a document type with an internal subset.
void CheckXmlText(const std::string& AData, const std::string& APartName,
                  const TsXmlWarningSink& AWarn) {
  auto raise = [&](const std::string& AWhat) {
    throw ETabulonReader(FormatMsg("Malformed XML in part \"%s\": %s", APartName, AWhat));
  };
  for (size_t i = AData.find("&#"); i != std::string::npos; i = AData.find("&#", i + 2)) {
    const size_t semi = AData.find(';', i + 2);
    if (semi == std::string::npos || semi - i > 12) raise("unterminated entity reference");
    const std::string ent = AData.substr(i + 2, semi - i - 2);
    const bool hex = !ent.empty() && (ent[0] == 'x' || ent[0] == 'X');
    const std::string digits = hex ? ent.substr(1) : ent;
    uint32_t cp = 0;
    bool ok = !digits.empty();
    for (char d : digits) {
      const int v = d >= '0' && d <= '9'          ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                  : -1;
      if (v < 0 || cp > 0x10FFFF) {
        ok = false;
        break;
      }
      cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
    }
    if (!ok || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      raise("invalid character reference \"&#" + ent + ";\"");
  }
  // A reference to an entity that XML does not predefine (no document type
  // may define one here) is kept as text by the parser: said once.
  if (AWarn) {
    const bool hasCData = AData.find("<![CDATA[") != std::string::npos;
    for (size_t i = AData.find('&'); i != std::string::npos; i = AData.find('&', i + 1)) {
      if (AData.compare(i, 2, "&#") == 0) continue;
      if (hasCData) {
        const size_t cdata = AData.rfind("<![CDATA[", i);
        if (cdata != std::string::npos && AData.find("]]>", cdata) > i) continue;
      }
      size_t end = i + 1;
      while (end < AData.size() && end - i < 64 &&
             (std::isalnum(static_cast<unsigned char>(AData[end])) || AData[end] == '_' ||
              AData[end] == '-' || AData[end] == '.' || AData[end] == ':'))
        ++end;
      const std::string name = AData.substr(i + 1, end - i - 1);
      if (end < AData.size() && AData[end] == ';' &&
          (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos"))
        continue;
      AWarn(FormatMsg("Part \"%s\": undefined entity \"&%s;\" at offset %s, kept as text.",
                      APartName, name, std::to_string(i)));
      break;
    }
  }
  const size_t doctype = AData.find("<!DOCTYPE");
  if (doctype != std::string::npos) {
    const size_t gt = AData.find('>', doctype);
    const size_t br = AData.find('[', doctype);
    if (br != std::string::npos && (gt == std::string::npos || br < gt))
      raise("document type with internal subset is not supported");
  }
}

}  // namespace

bool TsXlsxPackage::LoadXmlPart(const std::string& APartName, pugi::xml_document& ADoc) const {
  std::string data;
  if (!ExtractPart(APartName, data)) return false;
  CheckXmlText(data, APartName, OnWarning);
  // Whitespace-only text is kept where it is an element's only content (a
  // shared string " "), and dropped between elements.
  pugi::xml_parse_result res = ADoc.load_buffer(data.data(), data.size(),
                                                pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!res)
    throw ETabulonReader(FormatMsg("Malformed XML in part \"%s\": %s at offset %s", APartName,
                                   std::string(res.description()), std::to_string(res.offset)));
  if (!ADoc.document_element())
    throw ETabulonReader(FormatMsg("Malformed XML in part \"%s\": no root element", APartName));
  CheckXmlNames(ADoc.document_element(), APartName, OnWarning);
  ResolveAlternateContent(ADoc.document_element());
  return true;
}

std::vector<TsOOXMLRelationship> TsXlsxPackage::ReadRelationships(
    const std::string& ASourcePartName) const {
  std::vector<TsOOXMLRelationship> result;
  pugi::xml_document doc;
  const std::string relsPart = RelsPartNameOf(ASourcePartName);
  if (!LoadXmlPart(relsPart, doc)) return result;
  CheckRootNamespace(doc.document_element(), relsPart, kNsRelationships, OnWarning);
  for (pugi::xml_node n = doc.document_element().first_child(); n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element || std::strcmp(LocalName(n.name()), "Relationship") != 0)
      continue;
    TsOOXMLRelationship rel;
    rel.Id = n.attribute("Id").value();
    rel.Type = n.attribute("Type").value();
    rel.Target = n.attribute("Target").value();
    rel.TargetMode = n.attribute("TargetMode").value();
    // A target is text of the workbook (a hyperlink shows it): invalid
    // UTF-8 is replaced here, as everywhere else the reader takes text.
    if (!IsValidUTF8(rel.Target)) {
      rel.Target = SanitizeUTF8(rel.Target);
      if (OnWarning)
        OnWarning(
            FormatMsg("Part \"%s\": invalid UTF-8 in the target of relationship \"%s\" "
                      "replaced with U+FFFD.",
                      relsPart, rel.Id));
    }
    if (!rel.IsExternal()) rel.PartName = ResolvePartName(ASourcePartName, rel.Target);
    // A part related to itself would be read again and again by a reader
    // that follows relationships: the relationship is dropped.
    if (!rel.PartName.empty() && !ASourcePartName.empty() && PartIndex(rel.PartName) >= 0 &&
        PartIndex(rel.PartName) == PartIndex(ASourcePartName)) {
      if (OnWarning)
        OnWarning(
            FormatMsg("Part \"%s\": relationship \"%s\" points back to the part itself; "
                      "ignored.",
                      relsPart, rel.Id));
      continue;
    }
    result.push_back(std::move(rel));
  }
  return result;
}

// ---------------------------------------------------------------------------

std::string RelsPartNameOf(const std::string& APartName) {
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty name gives "_rels/.rels", the
  // relationships of the package itself.
  size_t slash = APartName.rfind('/');
  if (slash == std::string::npos) return "_rels/" + APartName + ".rels";
  return APartName.substr(0, slash + 1) + "_rels/" + APartName.substr(slash + 1) + ".rels";
}

// Builds the name from a stack of path segments: "../media/a.png" seen from "xl/drawings/d.xml"
// starts with xl and drawings, drops drawings and ends as "xl/media/a.png". An empty result means
// that the target names no part.
std::string ResolvePartName(const std::string& ASourcePartName, const std::string& ATarget) {
  if (ATarget.empty()) return "";
  std::string target = ATarget;
  for (char& c : target)
    if (c == '\\') c = '/';
  // A scheme ("http:", "file:", "C:") means the target is not a part.
  size_t colon = target.find(':');
  if (colon != std::string::npos) {
    size_t slash = target.find('/');
    // A colon after the first slash is an ordinary character of a name.
    if (slash == std::string::npos || colon < slash) return "";
  }
  std::vector<std::string> segs;
  // A target with a leading slash starts at the package root, so the folder of the source part is
  // left out.
  if (target[0] != '/') {
    size_t slash = ASourcePartName.rfind('/');
    std::string dir = slash == std::string::npos ? "" : ASourcePartName.substr(0, slash);
    size_t start = 0;
    while (start < dir.size()) {
      size_t end = dir.find('/', start);
      if (end == std::string::npos) end = dir.size();
      if (end > start) segs.push_back(dir.substr(start, end - start));
      start = end + 1;
    }
  }
  size_t start = 0;
  while (start <= target.size()) {
    size_t end = target.find('/', start);
    if (end == std::string::npos) end = target.size();
    std::string seg = target.substr(start, end - start);
    if (seg == "..") {
      // From "xl/workbook.xml" the target "../../a.xml" removes xl and then has nothing left to
      // remove.
      if (segs.empty()) return "";  // leaves the package
      segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(std::move(seg));
    }
    start = end + 1;
  }
  if (segs.empty()) return "";
  std::string result;
  // Joined without a leading slash, the form in which zip entries are named and FindEntry looks
  // them up.
  for (size_t i = 0; i < segs.size(); ++i) {
    if (i) result += '/';
    result += segs[i];
  }
  return result;
}

}  // namespace tabulon
