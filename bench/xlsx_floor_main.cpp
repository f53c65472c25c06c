// The floor of XLSX reading: inflates every XML part of a package and parses
// it once into a pugixml DOM, nothing else. The whole load into the model
// (xlsx_read) is measured against it.
//
// Usage: xlsx_floor FILE.xlsx [REPEAT]   (peak memory: /usr/bin/time -v)
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.xlsx [REPEAT]\n", argv[0]);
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
    std::printf("floor: %.3f s (%zu bytes of XML, %zu top nodes)\n", s, bytes, nodes);
  }
  return 0;
}
