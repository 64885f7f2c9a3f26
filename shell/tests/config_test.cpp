// The compiled configuration against config/kwintar.json.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "config/app_config.h"

namespace kwintar::config {
namespace {

nlohmann::json product_config() {
  std::ifstream in(KWINTAR_CONFIG_PATH);
  return nlohmann::json::parse(in);
}

TEST(AppConfig, CarriesTheProductAndWindowMain) {
  const nlohmann::json json = product_config();
  const AppConfig& config = app_config();
  EXPECT_EQ(config.product_name, "Kwintar");
  EXPECT_EQ(config.version, json.at("version").get<std::string>());
  EXPECT_EQ(config.identifier, json.at("identifier").get<std::string>());
  EXPECT_EQ(config.root_uri(), "kwintar://localhost/");
  EXPECT_EQ(config.marker, "__KWINTAR_SHELL__");

  ASSERT_EQ(config.windows.size(), 1u);
  const WindowConfig* main = config.find_window("main");
  ASSERT_EQ(main, &config.windows[0]);
  EXPECT_EQ(main->title, "Kwintar");
  EXPECT_EQ(main->width, 1200.0);
  EXPECT_EQ(main->height, 800.0);
  EXPECT_EQ(main->min_width, 360.0);
  EXPECT_EQ(main->min_height, 480.0);
  EXPECT_EQ(config.find_window("Main"), nullptr);
}

TEST(AppConfig, PolicyJoinsTheDirectivesInOrderWithHostsFilledIn) {
  const nlohmann::json json = product_config();
  std::string expected;
  for (const auto& directive : json.at("contentSecurityPolicy")) {
    std::string sources = directive.at(1).get<std::string>();
    for (const auto& [name, host] : json.at("hosts").items()) {
      const std::string placeholder = "{" + name + "}";
      for (std::size_t at; (at = sources.find(placeholder)) != std::string::npos;) {
        sources.replace(at, placeholder.size(), host.get<std::string>());
      }
    }
    expected += (expected.empty() ? "" : "; ") + directive.at(0).get<std::string>() + " " + sources;
  }
  EXPECT_EQ(app_config().content_security_policy, expected);
  EXPECT_TRUE(app_config().content_security_policy.starts_with(
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "));
  EXPECT_NE(app_config().content_security_policy.find(" https://*.googleusercontent.com "),
            std::string::npos);
  EXPECT_EQ(app_config().content_security_policy.find('{'), std::string::npos);
}

}  // namespace
}  // namespace kwintar::config
