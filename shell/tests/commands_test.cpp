// The command table and the bridge's access decision, without GTK.
#include <gtest/gtest.h>

#include <string>

#include "commands/access.h"
#include "commands/command_table.h"

namespace kwintar::commands {
namespace {

CommandTable tableOf(std::initializer_list<const char*> names) {
  CommandTable table;
  for (const char* name : names) table.add(name, [](Request) { return Answer::null(); });
  return table;
}

TEST(CommandTable, MatchesWholeCaseSensitiveNamesAndRefusesDuplicates) {
  CommandTable table = tableOf({"db_read", "db_write"});
  EXPECT_NE(table.find("db_read"), nullptr);
  for (const char* other : {"DB_READ", "db_read ", " db_read", "db_rea", "db_read/", ""}) {
    EXPECT_EQ(table.find(other), nullptr) << '"' << other << '"';
  }
  EXPECT_THROW(table.add("db_write", [](Request) { return Answer::null(); }), std::logic_error);
}

TEST(Access, AllowsOnlyTheShellPageForKnownCommands) {
  const CommandTable table = tableOf({"db_read"});
  constexpr std::string_view kPage = "kwintar://localhost";
  struct Case {
    std::string command, origin, viewUri;
    Access expected;
  };
  const Case cases[] = {
      {"db_read", "kwintar://localhost", "kwintar://localhost/", Access::kAllowed},
      {"db_read", "kwintar://localhost", "kwintar://localhost/portfolio?x#y", Access::kAllowed},
      {"db_nope", "kwintar://localhost", "kwintar://localhost/", Access::kUnknownCommand},
      {"DB_READ", "kwintar://localhost", "kwintar://localhost/", Access::kUnknownCommand},
      // Foreign origins are refused before the name is looked at.
      {"db_nope", "https://evil.example", "kwintar://localhost/", Access::kForeignOrigin},
      {"db_read", "", "kwintar://localhost/", Access::kForeignOrigin},
      {"db_read", "null", "kwintar://localhost/", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost/", "kwintar://localhost/", Access::kForeignOrigin},
      {"db_read", "KWINTAR://localhost", "kwintar://localhost/", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost:80", "kwintar://localhost/", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost.evil", "kwintar://localhost/", Access::kForeignOrigin},
      {"db_read", "http://localhost", "kwintar://localhost/", Access::kForeignOrigin},
      // The header must also match what the sending view shows now.
      {"db_read", "kwintar://localhost", "https://evil.example/", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost", "kwintar://localhost.evil/", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost", "about:blank", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost", "", Access::kForeignOrigin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " | " + c.origin + " | " + c.viewUri);
    EXPECT_EQ(checkAccess(c.command, c.origin, c.viewUri, kPage, table), c.expected);
  }
  EXPECT_EQ(checkAccess("db_read", "", "", "", table), Access::kForeignOrigin);
}

TEST(OriginOfUri, KeepsSchemeHostAndPort) {
  EXPECT_EQ(originOfUri("kwintar://localhost/"), "kwintar://localhost");
  EXPECT_EQ(originOfUri("kwintar://localhost"), "kwintar://localhost");
  EXPECT_EQ(originOfUri("http://host:8080/a?b"), "http://host:8080");
  EXPECT_EQ(originOfUri("kwintar://localhost#x"), "kwintar://localhost");
  EXPECT_EQ(originOfUri("about:blank"), "");
  EXPECT_EQ(originOfUri("kwintar:///path"), "");
  EXPECT_EQ(originOfUri("://host/"), "");
}

TEST(BodyKindOf, IsJsonOnlyForTheJsonMediaType) {
  EXPECT_EQ(bodyKindOf("application/json"), BodyKind::kJson);
  EXPECT_EQ(bodyKindOf("Application/JSON; charset=utf-8"), BodyKind::kJson);
  EXPECT_EQ(bodyKindOf("application/octet-stream"), BodyKind::kRaw);
  EXPECT_EQ(bodyKindOf("text/plain;charset=UTF-8"), BodyKind::kRaw);
  EXPECT_EQ(bodyKindOf("application/jsonx"), BodyKind::kRaw);
  EXPECT_EQ(bodyKindOf(""), BodyKind::kRaw);
}

}  // namespace
}  // namespace kwintar::commands
