// Builds small XLSX packages in memory for the tests: a zip archive of the
// given part texts, and a minimal workbook around given worksheet texts.
#pragma once

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tabulon::testing {

using TParts = std::vector<std::pair<std::string, std::string>>;

// A zip archive (deflated entries) holding the parts in order.
inline std::string MakeZip(const TParts& AParts) {
  char path[] = "/tmp/tabulon_zip_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  int err = 0;
  zip_t* z = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("zip_open failed");
  for (const auto& [name, text] : AParts) {
    zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
      throw std::runtime_error("zip_file_add failed");
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path);
  return data;
}

inline const char* const kMainNs =
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
inline const char* const kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A worksheet part around the given children of <worksheet>.
// A relationships part of one relationship of the kind ("drawing") given.
inline std::string OneRelationshipXml(const std::string& AId, const std::string& AKind,
                                      const std::string& ATarget) {
  return std::string(
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
             "relationships\"><Relationship Id=\"") +
         AId + "\" Type=\"" + kRelNs + "/" + AKind + "\" Target=\"" + ATarget +
         "\"/></Relationships>";
}

inline std::string SheetXml(const std::string& AChildren) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet ") +
         kMainNs + ">" + AChildren + "</worksheet>";
}

// A package with one worksheet per entry of ASheets (name, sheet part text),
// found through the workbook's relationships; AExtraParts are added as they
// are (styles, shared strings, ...). AWorkbookChildren go before <sheets>.
inline TParts WorkbookParts(const std::vector<std::pair<std::string, std::string>>& ASheets,
                            const TParts& AExtraParts = {},
                            const std::string& AWorkbookChildren = "",
                            const std::string& AWorkbookTail = "") {
  TParts parts;
  parts.push_back({"[Content_Types].xml",
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/"
                   "vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"});
  parts.push_back({"_rels/.rels",
                   std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                               "2006/relationships\"><Relationship Id=\"rId1\" Type=\"") +
                       kRelNs + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
  std::string wb = std::string("<workbook ") + kMainNs + ">" + AWorkbookChildren + "<sheets>";
  std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (size_t i = 0; i < ASheets.size(); ++i) {
    std::string id = "rId" + std::to_string(i + 1);
    wb += "<sheet name=\"" + ASheets[i].first + "\" sheetId=\"" + std::to_string(i + 1) +
          "\" r:id=\"" + id + "\"/>";
    rels += "<Relationship Id=\"" + id + "\" Type=\"" + kRelNs +
            "/worksheet\" Target=\"worksheets/sheet" + std::to_string(i + 1) + ".xml\"/>";
    parts.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", ASheets[i].second});
  }
  wb += "</sheets>" + AWorkbookTail + "</workbook>";
  rels += "</Relationships>";
  parts.push_back({"xl/workbook.xml", wb});
  parts.push_back({"xl/_rels/workbook.xml.rels", rels});
  for (const auto& p : AExtraParts) parts.push_back(p);
  return parts;
}

// A styles part: the given numFmts and cellXfs children (xf elements); one
// default font, fill and border.
inline std::string StylesXml(const std::string& ANumFmts, const std::string& AXfs) {
  return std::string("<styleSheet ") + kMainNs + ">" +
         (ANumFmts.empty() ? "" : "<numFmts>" + ANumFmts + "</numFmts>") +
         "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
         "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
         "</borders><cellXfs>" +
         AXfs + "</cellXfs></styleSheet>";
}

inline std::string SharedStringsXml(const std::string& AItems) {
  return std::string("<sst ") + kMainNs + ">" + AItems + "</sst>";
}

}  // namespace tabulon::testing
