// Damaged database images, made by raw SQL on a migrated database.
#include "hostile/damaged_images.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "db/database.h"
#include "db/errors.h"
#include "seam/core.h"
#include "sequential_ids.h"

namespace kwintar::testing {
namespace {

// Builds damaged images in three steps: a core creates a migrated database with a default account,
// one SQL statement spoils a copy of it, and the copy is serialized. The names and the lookup both
// read one static table, so a new image needs one entry there.
struct Damage {
  std::string_view name;
  std::string sql;
};

// Gives balanced brackets, "[[[]]]" for 3, so the text is valid JSON and only its depth is
// extreme.
std::string nested(int levels) {
  return std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']');
}

const std::vector<Damage>& damages() {
  static const std::vector<Damage> list = {
      {"transaction-date-min",
       "INSERT INTO transactions (id, asset_id, account_id, type, date, quantity, price, "
       "currency, created_at, updated_at) VALUES ('t1', '', 'a00000000000000000000001', "
       "'DEPOSIT', -9223372036854775808, 100, 1, 'PLN', 0, 0)"},
      {"account-empty-currency", "UPDATE accounts SET currency = ''"},
      {"deep-display-settings",
       "INSERT INTO app_settings (key, value) VALUES ('display_settings', '" + nested(8000) + "')"},
  };
  return list;
}

}  // namespace

const std::vector<std::string_view>& damagedImageNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const Damage& damage : damages()) out.push_back(damage.name);
    return out;
  }();
  return names;
}

std::vector<std::uint8_t> damagedImage(std::string_view name) {
  for (const Damage& damage : damages()) {
    if (damage.name != name) continue;
    // Sequential ids make the account id predictable; the SQL of the first entry refers to it by
    // value.
    seam::Core core(std::make_unique<SequentialIds>());
    core.open({});
    core.call("db.migrate", "");
    core.call("db.ensureDefaultAccount", R"({"now":1736000000000})");
    core.exportImage();
    db::Database database = db::Database::open(core.exported());
    // Raw SQL on the exported copy bypasses the commands and whatever they check.
    database.exec(damage.sql);
    return database.serialize();
  }
  throw std::invalid_argument("No damaged image named " + std::string(name));
}

}  // namespace kwintar::testing
