// The floors of XLSX reading: inflates every XML part of a package and parses
// it once into a pugixml DOM, nothing else; with --inflate only inflates the
// parts through a small buffer (the cost no reader can avoid). The whole load
// into the model (xlsx_read, tabulon info) is measured against them.
//
// Usage: xlsx_floor [--inflate] FILE.xlsx [REPEAT]   (peak memory: /usr/bin/time -v)
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>

int main(int argc, char** argv) {
  const bool inflateOnly = argc > 1 && std::string(argv[1]) == "--inflate";
  if (inflateOnly) {
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [--inflate] FILE.xlsx [REPEAT]\n", argv[0]);
    return 2;
  }
  int repeat = argc > 2 ? std::atoi(argv[2]) : 1;
  for (int run = 0; run < repeat; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    int err = 0;
    zip_t* z = zip_open(argv[1], ZIP_RDONLY, &err);
    if (!z) {
      std::fprintf(stderr, "cannot open %s\n", argv[1]);
      return 1;
    }
    size_t bytes = 0, nodes = 0;
    zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      std::string name = zip_get_name(z, i, 0);
      if (name.size() < 4 || (name.substr(name.size() - 4) != ".xml" &&
                              name.substr(name.size() - 5) != ".rels"))
        continue;
      zip_stat_t st;
      zip_stat_index(z, i, 0, &st);
      if (inflateOnly) {
        static char chunk[1 << 16];
        zip_file_t* f = zip_fopen_index(z, i, 0);
        zip_int64_t got;
        while ((got = zip_fread(f, chunk, sizeof chunk)) > 0) {
          bytes += static_cast<size_t>(got);
          nodes += static_cast<unsigned char>(chunk[0]);  // touch the data
        }
        zip_fclose(f);
        continue;
      }
      std::string data(st.size, '\0');
      zip_file_t* f = zip_fopen_index(z, i, 0);
      zip_int64_t got = zip_fread(f, data.data(), data.size());
      zip_fclose(f);
      if (got != static_cast<zip_int64_t>(st.size)) return 1;
      bytes += data.size();
      pugi::xml_document doc;
      if (!doc.load_buffer_inplace(data.data(), data.size())) return 1;
      // Touch the tree so that nothing is optimised away.
      for (pugi::xml_node c = doc.document_element().first_child(); c; c = c.next_sibling())
        ++nodes;
    }
    zip_close(z);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (inflateOnly)
      std::printf("inflate: %.3f s (%zu bytes of XML)\n", s, bytes);
    else
      std::printf("floor: %.3f s (%zu bytes of XML, %zu top nodes)\n", s, bytes, nodes);
  }
  return 0;
}
