// Linked only into the tests, benchmarks and fuzzers, never into the module or the program.
#include "seam/test_only/test_command_table.h"

namespace kwintar::seam {

CommandTable makeTestCommandTable() {
  CommandTable table = makeCommandTable();
  registerValuationTestCommands(table);
  registerMarketDataTestCommands(table);
  registerPriceTestCommands(table);
  registerDemoTestCommands(table);
  return table;
}

}  // namespace kwintar::seam
