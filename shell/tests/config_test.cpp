// The compiled configuration against config/kwintar.json.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "config/app_config.h"
#include "config/version.h"

namespace kwintar::config {
namespace {

// Compares the configuration compiled into the program with the JSON file at KWINTAR_CONFIG_PATH
// and with values fixed in the tests. Each test that needs the file parses it anew, and a missing
// or malformed file makes the parser throw, which fails that test. The policy tests rebuild the
// product policy from the file and then derive it a second time from the development policy.
nlohmann::json productConfig() {
  std::ifstream in(KWINTAR_CONFIG_PATH);
  return nlohmann::json::parse(in);
}

TEST(AppConfig, CarriesTheProductAndWindowMain) {
  const nlohmann::json json = productConfig();
  const AppConfig& config = appConfig();
  EXPECT_EQ(config.productName, "Kwintar");
  EXPECT_EQ(config.version, json.at("version").get<std::string>());
  EXPECT_EQ(config.identifier, json.at("identifier").get<std::string>());
  EXPECT_EQ(config.rootUri(), "kwintar://localhost/");
  EXPECT_EQ(config.marker, "__KWINTAR_SHELL__");

  ASSERT_EQ(config.windows.size(), 1u);
  const WindowConfig* main = config.findWindow("main");
  // findWindow returns the address of the entry inside the configuration, not of a copy. The check
  // is fatal because the lines below dereference the pointer.
  ASSERT_EQ(main, &config.windows[0]);
  EXPECT_EQ(main->title, "Kwintar");
  EXPECT_EQ(main->width, 1200.0);
  EXPECT_EQ(main->height, 800.0);
  EXPECT_EQ(main->minWidth, 360.0);
  EXPECT_EQ(main->minHeight, 480.0);
  EXPECT_EQ(config.findWindow("Main"), nullptr);
}

TEST(AppConfig, PolicyJoinsTheDirectivesInOrderWithHostsFilledIn) {
  const nlohmann::json json = productConfig();
  std::string expected;
  // Each directive is a pair of name and sources, held in an array because the order must survive
  // into the policy.
  for (const auto& directive : json.at("contentSecurityPolicy")) {
    std::string sources = directive.at(1).get<std::string>();
    for (const auto& [name, host] : json.at("hosts").items()) {
      const std::string placeholder = "{" + name + "}";
      // Replaces each occurrence, searching from the start again; a host that contained its own
      // placeholder would keep this loop from ending.
      for (std::size_t at; (at = sources.find(placeholder)) != std::string::npos;) {
        sources.replace(at, placeholder.size(), host.get<std::string>());
      }
    }
    // The separator precedes each directive but the first, so two of them give "a x; b y" with
    // nothing at the end.
    expected += (expected.empty() ? "" : "; ") + directive.at(0).get<std::string>() + " " + sources;
  }
  EXPECT_EQ(appConfig().contentSecurityPolicy, expected);
  EXPECT_TRUE(appConfig().contentSecurityPolicy.starts_with(
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "));
  EXPECT_NE(appConfig().contentSecurityPolicy.find(" https://*.googleusercontent.com "),
            std::string::npos);
  // A placeholder without a matching host would stay in the expected text too, so the comparison
  // above could miss it.
  EXPECT_EQ(appConfig().contentSecurityPolicy.find('{'), std::string::npos);
}

TEST(AppConfig, DevelopmentPolicyAddsInlineScriptsAndTheServersSockets) {
  const std::string policy(appConfig().developmentContentSecurityPolicy);
  const std::string product(appConfig().contentSecurityPolicy);
  EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline';"), std::string::npos)
      << policy;
  EXPECT_NE(
      policy.find(" ipc: http://ipc.localhost ws://localhost:* ws://*.local:* https://*.test;"),
      std::string::npos)
      << policy;
  EXPECT_EQ(product.find("'wasm-unsafe-eval' 'unsafe-inline'"), std::string::npos);
  EXPECT_EQ(product.find("ws://"), std::string::npos);
  // Nothing else differs.
  std::string stripped = policy;
  for (const std::string extra :
       {" 'unsafe-inline'", " ws://localhost:* ws://*.local:* https://*.test"}) {
    // The search starts at the script-src sources, so an 'unsafe-inline' in an earlier directive
    // is left alone. If an addition is missing, find returns npos and erase throws, which fails
    // the test.
    stripped.erase(stripped.find(extra, stripped.find("src 'self' 'wasm")), extra.size());
  }
  EXPECT_EQ(stripped, product);
}

TEST(AppConfig, VersionIsASemanticVersion) {
  const auto version = parseVersion(appConfig().version);
  ASSERT_TRUE(version);
  // Fixed by hand, so a new minor version has to be entered here as well.
  EXPECT_EQ(version->minor, 325u);
}

}  // namespace
}  // namespace kwintar::config
