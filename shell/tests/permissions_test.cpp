// The navigation filter, the command permissions and the URL scope of the compiled set.
#include "commands/permissions.h"

#include <gtest/gtest.h>

#include <string>

#include "config/app_config.h"

namespace kwintar::commands {
namespace {

// Checks three decisions against tables of inputs and expected answers: whether the window may go
// to a URL, whether a command may run from a window, and whether a URL lies in the opening scope.
// The compiled-set and scope cases read config::appConfig().permissions, so a change to that set
// has to be matched here, while the test of denials builds its own set. The loops use EXPECT_EQ
// under SCOPED_TRACE, so one failing row is named and the rows after it still run.
TEST(Navigation, StaysOnThePageOrigin) {
  constexpr std::string_view kPage = "kwintar://localhost";
  struct Case {
    std::string url;
    bool allowed;
  };
  const Case cases[] = {
      {"kwintar://localhost/", true},
      {"kwintar://localhost", true},
      {"kwintar://localhost/portfolio?view=struktura#top", true},
      {"KWINTAR://LOCALHOST/pomoc", true},
      {"kwintar://user@localhost/", true},
      // The loopback https form would let any local server into the window.
      {"https://kwintar.localhost/", false},
      {"https://kwintar.localhost:443/", false},
      {"kwintar://localhost:1/", false},
      {"kwintar://localhost.evil/", false},
      {"kwintar://evil/", false},
      {"http://localhost/", false},
      {"http://localhost:5173/", false},
      {"https://example.com/", false},
      {"file:///etc/passwd", false},
      {"about:blank", false},
      {"data:text/html,<p>x</p>", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"kwintar:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isAllowedNavigation(c.url, kPage), c.allowed);
  }
  // An empty page origin matches nothing, not even the URL that the first row accepts.
  EXPECT_FALSE(isAllowedNavigation("kwintar://localhost/", ""));
}

TEST(NormalisedOrigin, DropsOnlyTheSchemesDefaultPort) {
  // Port 443 is dropped because it is the default of https; 8443 below is kept, since without it
  // two different origins would compare equal.
  EXPECT_EQ(normalisedOrigin("HTTPS://Example.COM:443/a"), "https://example.com");
  EXPECT_EQ(normalisedOrigin("https://example.com:8443/a"), "https://example.com:8443");
  EXPECT_EQ(normalisedOrigin("http://example.com:80"), "http://example.com");
  // A scheme without a host still gives an origin, with the host part empty. No value is returned
  // when the scheme itself is absent, as in "no scheme", or empty, as in ":x".
  EXPECT_EQ(normalisedOrigin("about:blank"), "about://");
  EXPECT_EQ(normalisedOrigin("no scheme"), std::nullopt);
  EXPECT_EQ(normalisedOrigin(":x"), std::nullopt);
}

TEST(Permissions, CompiledSetGrantsOnlyDialogsTextFilesUrlOpeningAndTheSaveState) {
  const PermissionSet& set = config::appConfig().permissions;
  struct Case {
    std::string command, window;
    bool permitted;
  };
  // Names are compared exactly, so a capital letter or a trailing space loses the grant. The
  // window counts as well: "session:saving" is granted to "main" and refused to "other".
  const Case cases[] = {
      {"dialog:open", "main", true},
      {"dialog:save", "main", true},
      {"fs:read_text_file", "main", true},
      {"fs:write_text_file", "main", true},
      {"opener:open_url", "main", true},
      {"session:saving", "main", true},
      {"session:saving", "other", false},
      {"dialog:open", "other", false},
      {"Dialog:open", "main", false},
      {"dialog:open ", "main", false},
      {"image:from_path", "main", false},
      {"webview:internal_toggle_devtools", "main", false},
      {"menu:append", "main", false},
      {"menu:set_as_app_menu", "main", false},
      {"window:close", "main", false},
      {"window:set_size", "main", false},
      {"window:hide", "main", false},
      {"fs:remove", "main", false},
      {"", "main", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " in " + c.window);
    EXPECT_EQ(commandPermitted(set, c.command, c.window), c.permitted);
  }
}

TEST(Permissions, DenialsComeBeforeAllows) {
  // "menu:*" stands in both lists, so menu:new is refused although it is allowed too. "image:*" is
  // allowed with only image:from_path denied, which leaves image:from_bytes permitted.
  constexpr std::string_view kAllow[] = {"menu:*", "image:*"};
  constexpr std::string_view kDeny[] = {"menu:*", "image:from_path"};
  const PermissionSet set{.window = "main", .allow = kAllow, .deny = kDeny, .urlScope = {}};
  EXPECT_FALSE(commandPermitted(set, "menu:new", "main"));
  EXPECT_FALSE(commandPermitted(set, "image:from_path", "main"));
  EXPECT_TRUE(commandPermitted(set, "image:from_bytes", "main"));
}

TEST(UrlScope, AdmitsTheFourEntriesOnly) {
  const PermissionSet& set = config::appConfig().permissions;
  struct Case {
    std::string url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://docs.google.com/spreadsheets/d/abc/edit#gid=0", true},
      {"https://docs.google.com/spreadsheets/", true},
      {"https://docs.google.com/forms/d/abc", false},
      {"http://docs.google.com/spreadsheets/d/abc", false},
      {"https://docs.google.com.evil.example/spreadsheets/x", false},
      {"https://docs.google.com/spreadsheets/../forms/x", false},
      {"https://docs.google.com/spreadsheets/%2e%2e/forms/x", false},
      {"https://docs.google.com/spreadsheets/x\\..\\..\\forms", false},
      {"https://docs.google.com/spreadsheets/a b", false},
      {"https://app.kwintar.invalid/", true},
      {"https://app.kwintar.invalid/pomoc?x=1", true},
      {"http://app.kwintar.invalid/", false},
      {"https://app.kwintar.invalid", false},
      {"https://app.kwintar.invalid.evil.example/", false},
      {"https://app.kwintar.invalid@evil.example/", false},
      {"https://kwintar.invalid/autor", true},
      {"https://kwintar.invalid/autor/", false},
      {"mailto:kontakt@kwintar.invalid", true},
      {"mailto:kontakt@kwintar.invalid?subject=Hej", false},
      {"mailto:other@kwintar.invalid", false},
      {"tel:123", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(urlInScope(set, c.url), c.allowed);
  }
}

}  // namespace
}  // namespace kwintar::commands
