// Writes the generated seed inputs of the harnesses into a folder, from the test fixtures and
// the built-in data: database images for the image harness, valuation arguments for the seam
// harness and the built-in bond data file for the text harness. Usage: kwintar_fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "market/bond_data.h"

namespace {

namespace fs = std::filesystem;
using kwintar::Json;

void write(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string_view asText(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const fs::path dir = argv[1];
  namespace fuzz = kwintar::fuzz;

  write(dir / "image" / "seeded.db", asText(fuzz::seededImage()));
  write(dir / "image" / "migrated.db", asText(fuzz::migratedImage()));
  // The same rows on 512-byte pages: a short image leaves the mutations fewer bytes to miss.
  write(dir / "image" / "seeded-small.db", asText(fuzz::seededImageWithPageSize(512)));

  const std::string fixtures = KWINTAR_FUZZ_FIXTURES;
  const Json cases = Json::parse(fuzz::readFile(fixtures + "/valuation_cases.json"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    write(dir / "seam" / ("valuation-" + std::to_string(i)),
          "valuation.portfolio " + cases[i]["args"].dump());
  }
  Json records = Json::parse(fuzz::readFile(fixtures + "/seed_assets.json"));
  records.erase(records.begin() + 3, records.end());
  write(dir / "seam" / "seed-assets",
        "seed.assets " + Json{{"records", records}, {"now", fuzz::kNow}}.dump() + "\nseed.check");

  const std::string bonds(kwintar::market::builtInBondDataText());
  write(dir / "text" / "bond-data-builtin", "b" + bonds);
  write(dir / "seam" / "bond-data-stored", "bonds.data " + Json{{"storedFileText", bonds}}.dump());
  return 0;
}
