// Writes the damaged database images into a folder, one "<name>.db" each, for the module's tests.
#include <cstdio>
#include <fstream>
#include <string>

#include "hostile/damaged_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  for (const std::string_view name : kwintar::testing::damagedImageNames()) {
    const auto image = kwintar::testing::damagedImage(name);
    const std::string path = std::string(argv[1]) + "/" + std::string(name) + ".db";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
