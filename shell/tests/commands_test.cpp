// The command table and the bridge's access decision, without GTK.
#include <gtest/gtest.h>

#include <string>

#include "commands/access.h"
#include "commands/command_table.h"

namespace kwintar::commands {
namespace {

// Checks by plain function calls how a command name is looked up, who may call it and how its body
// is to be read. Tables filled with handlers that do nothing stand for the real commands, since no
// test here runs one. AccessRules points to two such tables and to a permission set, so these must
// outlive the rules, and checkAccess turns them and one request into a single verdict. The
// functions for origins and body kinds depend on their argument alone and are tested by
// themselves.
CommandTable tableOf(std::initializer_list<const char*> names) {
  CommandTable table;
  for (const char* name : names) table.add(name, [](Request) { return Answer::null(); });
  return table;
}

TEST(CommandTable, MatchesWholeCaseSensitiveNamesAndRefusesDuplicates) {
  CommandTable table = tableOf({"db_read", "db_write"});
  EXPECT_NE(table.find("db_read"), nullptr);
  // Nothing is trimmed, folded to one case or matched by prefix: a trailing newline or a missing
  // last letter is already another name.
  for (const char* other : {"DB_READ", "Db_Read", "db_read ", " db_read", "db_read\t", "db_read\n",
                            "db_rea", "db_read/", ""}) {
    EXPECT_EQ(table.find(other), nullptr) << '"' << other << '"';
  }
  EXPECT_THROW(table.add("db_write", [](Request) { return Answer::null(); }), std::logic_error);
  // Both ways of adding share one set of names, so a name added with add is refused here as well.
  EXPECT_THROW(table.addOnMainThread("db_read", [](Request, Reply) {}), std::logic_error);
}

TEST(Access, AllowsOnlyTheShellPageForKnownCommands) {
  // The two tables follow different rules: a shell command needs only the right origin, a platform
  // command also needs the permission set of its window.
  const CommandTable shell = tableOf({"db_read"});
  const CommandTable platform = tableOf({"dialog:open", "fs:read_text_file", "menu:append"});
  constexpr std::string_view kAllow[] = {"dialog:*", "fs:read_text_file", "menu:append"};
  // This pattern covers menu:append, which kAllow names exactly, so the case below shows that even
  // an exact allow loses to a denial by pattern.
  constexpr std::string_view kDeny[] = {"menu:*"};
  const PermissionSet permissions{.window = "main", .allow = kAllow, .deny = kDeny, .urlScope = {}};
  const AccessRules rules{.pageOrigin = "kwintar://localhost",
                          .shellCommands = &shell,
                          .platformCommands = &platform,
                          .permissions = &permissions};
  // origin is the value the request claims, while viewUri is the full address the sending view
  // shows; both have to agree with the page origin.
  struct Case {
    std::string command, origin, viewUri, window;
    Access expected;
  };
  // The claimed origin is compared exactly, so a trailing slash, an upper-case scheme or an added
  // port makes it foreign. The view's address may carry a path, query and fragment, as in the
  // second case.
  const Case cases[] = {
      {"db_read", "kwintar://localhost", "kwintar://localhost/", "main", Access::kAllowed},
      {"db_read", "kwintar://localhost", "kwintar://localhost/portfolio?x#y", "main",
       Access::kAllowed},
      {"db_nope", "kwintar://localhost", "kwintar://localhost/", "main", Access::kUnknownCommand},
      {"DB_READ", "kwintar://localhost", "kwintar://localhost/", "main", Access::kUnknownCommand},
      // Platform commands need the permission set; denials win over allows.
      {"dialog:open", "kwintar://localhost", "kwintar://localhost/", "main", Access::kAllowed},
      {"fs:read_text_file", "kwintar://localhost", "kwintar://localhost/", "main",
       Access::kAllowed},
      {"dialog:open", "kwintar://localhost", "kwintar://localhost/", "other", Access::kNotAllowed},
      {"menu:append", "kwintar://localhost", "kwintar://localhost/", "main", Access::kNotAllowed},
      // Allowed by a pattern, but not something the shell implements.
      {"dialog:message", "kwintar://localhost", "kwintar://localhost/", "main",
       Access::kUnknownCommand},
      // Foreign origins are refused before the name is looked at.
      {"db_nope", "https://evil.example", "kwintar://localhost/", "main", Access::kForeignOrigin},
      {"dialog:open", "https://evil.example", "kwintar://localhost/", "main",
       Access::kForeignOrigin},
      {"db_read", "", "kwintar://localhost/", "main", Access::kForeignOrigin},
      {"db_read", "null", "kwintar://localhost/", "main", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost/", "kwintar://localhost/", "main", Access::kForeignOrigin},
      {"db_read", "KWINTAR://localhost", "kwintar://localhost/", "main", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost:80", "kwintar://localhost/", "main", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost.evil", "kwintar://localhost/", "main",
       Access::kForeignOrigin},
      {"db_read", "http://localhost", "kwintar://localhost/", "main", Access::kForeignOrigin},
      {"db_read", "https://kwintar.localhost", "kwintar://localhost/", "main",
       Access::kForeignOrigin},
      // The header must also match what the sending view shows now.
      {"db_read", "kwintar://localhost", "https://evil.example/", "main", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost", "kwintar://localhost.evil/", "main",
       Access::kForeignOrigin},
      {"db_read", "kwintar://localhost", "about:blank", "main", Access::kForeignOrigin},
      {"db_read", "kwintar://localhost", "", "main", Access::kForeignOrigin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " | " + c.origin + " | " + c.viewUri + " | " + c.window);
    EXPECT_EQ(checkAccess(c.command, c.origin, c.viewUri, c.window, rules), c.expected);
  }
  // With no page origin configured, an empty claimed origin and an empty address would be equal to
  // it. That must still count as foreign, or a missing setting would open the bridge to pages
  // without an origin.
  const AccessRules noOrigin{.pageOrigin = "",
                             .shellCommands = &shell,
                             .platformCommands = &platform,
                             .permissions = &permissions};
  EXPECT_EQ(checkAccess("db_read", "", "", "main", noOrigin), Access::kForeignOrigin);
}

// The result has no trailing slash, the form in which pageOrigin is given above. A URI without a
// scheme, without "://" or without a host yields the empty string, which checkAccess refuses.
TEST(OriginOfUri, KeepsSchemeHostAndPort) {
  EXPECT_EQ(originOfUri("kwintar://localhost/"), "kwintar://localhost");
  EXPECT_EQ(originOfUri("kwintar://localhost"), "kwintar://localhost");
  EXPECT_EQ(originOfUri("http://host:8080/a?b"), "http://host:8080");
  EXPECT_EQ(originOfUri("kwintar://localhost#x"), "kwintar://localhost");
  EXPECT_EQ(originOfUri("about:blank"), "");
  EXPECT_EQ(originOfUri("kwintar:///path"), "");
  EXPECT_EQ(originOfUri("://host/"), "");
}

// The media type is compared as a whole, without regard to case and without its parameters, so
// application/jsonx is not JSON. A missing type, given as the empty string, means raw bytes.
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
