/*
 * Collects the parts of a package as texts or temporary files and deflates them through libzip
 * into a file or a stream. AddPart gathers the entries, AddContentTypes then reads their names and
 * types and puts its list in front, and a save hands the entries to libzip in that order. libzip
 * reads the sources when the archive is closed, so the entries must stay unchanged until zip_close
 * returns. The free functions build the relationship and content-type XML.
 */
#include "xlsx/xlsx_writer_package.h"

#include <zip.h>

#include "core/core_types.h"
#include "core/streams.h"
#include "utils/string_utils.h"
#include "xlsx/xml_writer.h"

namespace tabulon {

namespace {

// zlib's own default level: libzip's default (the best compression) takes
// several times as long for files only a few percent smaller.
constexpr zip_uint32_t kCompressionLevel = 6;

// The text belongs to the error object, so it is copied before that object is finished or its
// archive discarded.
std::string ZipErrorText(zip_error_t* AError) {
  const char* s = zip_error_strerror(AError);
  return s != nullptr ? s : "unknown error";
}

// Takes the detail from the archive, so it has to be called before AArchive is discarded.
[[noreturn]] void RaiseZipError(const std::string& AWhat, zip_t* AArchive) {
  std::string detail = AArchive != nullptr ? ZipErrorText(zip_get_error(AArchive)) : "";
  throw ETabulonWriter(FormatMsg("Error writing the XLSX package (%s): %s", AWhat, detail));
}

}  // namespace

TsTempFile::TsTempFile() : FFile(std::tmpfile()) {
  if (FFile == nullptr) throw ETabulonWriter("Cannot create a temporary file.");
}

TsTempFile::~TsTempFile() {
  // After Release the pointer is null and the new owner closes the file, so it is not closed
  // twice.
  if (FFile != nullptr) std::fclose(FFile);
}

std::FILE* TsTempFile::Release() {
  std::FILE* f = FFile;
  FFile = nullptr;
  return f;
}

std::string OfficeRelType(const char* AType) {
  return std::string("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") +
         AType;
}

std::string RelationshipsPart(const std::vector<TsRelationshipOut>& ARels) {
  TsXmlWriter xml;
  xml.Declaration()
      .StartElement("Relationships")
      .Attr("xmlns", "http://schemas.openxmlformats.org/package/2006/relationships")
      .Spacing("\r\n");
  for (const TsRelationshipOut& r : ARels) {
    xml.Spacing("  ")
        .EmptyElement("Relationship")
        .Attr("Id", r.Id)
        .Attr("Type", r.Type)
        .Attr("Target", r.Target);
    // A target inside the package is the format's default and goes unsaid.
    if (r.External) xml.Attr("TargetMode", "External");
    xml.Spacing("\r\n");
  }
  xml.EndElement("Relationships");
  return std::move(xml.Data());
}

std::string ContentTypesPart(const std::map<std::string, std::string>& ADefaults,
                             const std::vector<std::pair<std::string, std::string>>& AOverrides) {
  TsXmlWriter xml;
  xml.Declaration()
      .StartElement("Types")
      .Attr("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types")
      .Spacing("\r\n");
  for (const auto& [ext, type] : ADefaults)
    xml.Spacing("  ")
        .EmptyElement("Default")
        .Attr("Extension", ext)
        .Attr("ContentType", type)
        .Spacing("\r\n");
  // The format wants part names here from the package root: "xl/workbook.xml" becomes
  // "/xl/workbook.xml".
  for (const auto& [part, type] : AOverrides)
    xml.Spacing("  ")
        .EmptyElement("Override")
        .Attr("PartName", "/" + part)
        .Attr("ContentType", type)
        .Spacing("\r\n");
  xml.EndElement("Types");
  return std::move(xml.Data());
}

TsRelationshipOut KeptRelationshipOut(const TsKeptRelationship& ARel, const std::string& AId) {
  TsRelationshipOut r{AId, ARel.Type, ARel.Target, ARel.IsExternal()};
  // A relative target such as "../media/image1.png" depends on the folder of its source part. With
  // the part name "xl/media/image1.png" it becomes "/xl/media/image1.png"; an external target, or
  // one without a part name, keeps its text.
  if (!r.External && !ARel.PartName.empty()) r.Target = "/" + ARel.PartName;
  return r;
}

TsXlsxPackageWriter::TsXlsxPackageWriter() = default;
TsXlsxPackageWriter::~TsXlsxPackageWriter() = default;

void TsXlsxPackageWriter::AddPart(const std::string& APartName, std::string AData,
                                  std::string AContentType) {
  FEntries.push_back({APartName, std::move(AData), nullptr, std::move(AContentType)});
}

void TsXlsxPackageWriter::AddPart(const std::string& APartName, std::unique_ptr<TsTempFile> AFile,
                                  std::string AContentType) {
  FEntries.push_back({APartName, std::string(), std::move(AFile), std::move(AContentType)});
}

// Has to run after the last AddPart, since it looks at the entries present at the call, and once
// per package, since a second call would insert a second list.
void TsXlsxPackageWriter::AddContentTypes(const std::map<std::string, std::string>& ADefaults) {
  std::map<std::string, std::string> defaults;
  std::vector<std::pair<std::string, std::string>> overrides;
  if (auto it = ADefaults.find("xml"); it != ADefaults.end()) defaults.insert(*it);
  for (const TEntry& e : FEntries) {
    if (!e.ContentType.empty()) {
      overrides.emplace_back(e.Name, e.ContentType);
      continue;
    }
    const size_t dot = e.Name.rfind('.');
    const size_t slash = e.Name.rfind('/');
    // A dot before the last slash belongs to a folder, not to an extension. In "_rels/.rels" the
    // dot is at 6 and the slash at 5, which gives the extension "rels".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) continue;
    // The keys of ADefaults must be in lower case: "image1.PNG" looks for "png".
    const std::string ext = LowerCase(e.Name.substr(dot + 1));
    if (auto it = ADefaults.find(ext); it != ADefaults.end()) defaults.insert(*it);
  }
  FEntries.insert(FEntries.begin(),
                  {"[Content_Types].xml", ContentTypesPart(defaults, overrides), nullptr, {}});
}

bool TsXlsxPackageWriter::HasPart(const std::string& APartName) const {
  for (const TEntry& e : FEntries)
    if (e.Name == APartName) return true;
  return false;
}

void TsXlsxPackageWriter::AddEntries(zip_t* AArchive) {
  for (TEntry& e : FEntries) {
    zip_source_t* src;
    if (e.File) {
      // Written text may still sit in the stdio buffer and the position is at the end, so both are
      // put right before libzip takes the file.
      std::fflush(e.File->File());
      std::rewind(e.File->File());
      src = zip_source_filep(AArchive, e.File->File(), 0, -1);
      if (src != nullptr) e.File->Release();  // the source closes it
    } else {
      // The final 0 leaves the buffer with the entry: libzip neither copies nor frees it.
      src = zip_source_buffer(AArchive, e.Data.data(), e.Data.size(), 0);
    }
    if (src == nullptr) RaiseZipError(e.Name, AArchive);
    zip_int64_t idx = zip_file_add(AArchive, e.Name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      // A source that was not added still belongs to the caller. Freeing it also closes a
      // temporary file given up above.
      zip_source_free(src);
      RaiseZipError(e.Name, AArchive);
    }
    zip_set_file_compression(AArchive, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE,
                             kCompressionLevel);
  }
}

void TsXlsxPackageWriter::SaveToFile(const std::string& AFileName) {
  int err = 0;
  zip_t* z = zip_open(AFileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (z == nullptr) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string msg = ZipErrorText(&ze);
    zip_error_fini(&ze);
    throw ETabulonWriter(FormatMsg("Cannot create file \"%s\": %s", AFileName, msg));
  }
  try {
    AddEntries(z);
  } catch (...) {
    zip_discard(z);
    throw;
  }
  // The data is deflated and written here, so a full disk shows up as a failed close. The archive
  // then stays open and needs the discard, after its message has been read.
  if (zip_close(z) != 0) {
    std::string msg = ZipErrorText(zip_get_error(z));
    zip_discard(z);
    throw ETabulonWriter(FormatMsg("Error writing file \"%s\": %s", AFileName, msg));
  }
}

void TsXlsxPackageWriter::SaveToStream(TStream* AStream) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buf = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (buf == nullptr) throw ETabulonWriter("Error writing the XLSX package: " + ZipErrorText(&ze));
  // zip_close gives up the archive's reference to the source; this second one keeps the finished
  // bytes readable afterwards.
  zip_source_keep(buf);
  zip_t* z = zip_open_from_source(buf, ZIP_TRUNCATE, &ze);
  if (z == nullptr) {
    zip_source_free(buf);
    throw ETabulonWriter("Error writing the XLSX package: " + ZipErrorText(&ze));
  }
  try {
    AddEntries(z);
  } catch (...) {
    // The discard drops the archive's reference, the free below the one kept above.
    zip_discard(z);
    zip_source_free(buf);
    throw;
  }
  if (zip_close(z) != 0) {
    std::string msg = ZipErrorText(zip_get_error(z));
    zip_discard(z);
    zip_source_free(buf);
    throw ETabulonWriter("Error writing the XLSX package: " + msg);
  }
  // Copy the archive out of the buffer source.
  if (zip_source_open(buf) < 0) {
    zip_source_free(buf);
    throw ETabulonWriter("Error writing the XLSX package: cannot read the archive back");
  }
  // Passes the archive on in pieces of up to 65536 bytes, so no second copy of the whole is made
  // here.
  std::string chunk(1 << 16, '\0');
  try {
    for (;;) {
      zip_int64_t n = zip_source_read(buf, chunk.data(), chunk.size());
      if (n < 0)
        throw ETabulonWriter("Error writing the XLSX package: cannot read the archive back");
      if (n == 0) break;
      AStream->WriteBuffer(chunk.data(), n);
    }
  } catch (...) {
    // An exception from the read check or the stream would skip the release below, so it is done
    // here first.
    zip_source_close(buf);
    zip_source_free(buf);
    throw;
  }
  zip_source_close(buf);
  zip_source_free(buf);
}

}  // namespace tabulon
