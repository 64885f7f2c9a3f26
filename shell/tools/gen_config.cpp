// Build-time generator of the shell's compiled configuration from config/kwintar.json.
// Usage: gen_config <kwintar.json> <output.cpp>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cpp_literal.h"

namespace {

using kwintar::tools::cppLiteral;
using nlohmann::json;

// Replaces every "{name}" by hosts[name]; an unknown or unclosed placeholder is an error, so a typo
// in the configuration never reaches the policy.
std::string fillHosts(const std::string& text, const std::map<std::string, std::string>& hosts) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '{') {
      out += text[i++];
      continue;
    }
    const std::size_t close = text.find('}', i);
    if (close == std::string::npos) throw std::runtime_error("unclosed placeholder in: " + text);
    const std::string name = text.substr(i + 1, close - i - 1);
    const auto host = hosts.find(name);
    if (host == hosts.end()) throw std::runtime_error("unknown host placeholder {" + name + "}");
    out += host->second;
    i = close + 1;
  }
  return out;
}

std::string number(const json& value) {
  std::ostringstream out;
  out.precision(17);
  out << value.get<double>();
  std::string text = out.str();
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string generate(const json& config) {
  std::map<std::string, std::string> hosts;
  for (const auto& [name, host] : config.at("hosts").items()) hosts[name] = host.get<std::string>();

  std::string policy;
  for (const json& directive : config.at("contentSecurityPolicy")) {
    if (!policy.empty()) policy += "; ";
    policy += directive.at(0).get<std::string>() + " " +
              fillHosts(directive.at(1).get<std::string>(), hosts);
  }

  // Development builds load the page from the development server: inline scripts for its
  // reloading client, its WebSocket, and test hosts.
  std::string developmentPolicy;
  const json& development = config.at("development");
  for (const json& directive : config.at("contentSecurityPolicy")) {
    const std::string name = directive.at(0).get<std::string>();
    std::string sources = fillHosts(directive.at(1).get<std::string>(), hosts);
    if (name == "script-src") sources += " " + development.at("scriptSrc").get<std::string>();
    if (name == "connect-src") sources += " " + development.at("connectSrc").get<std::string>();
    if (!developmentPolicy.empty()) developmentPolicy += "; ";
    developmentPolicy += name + " " + sources;
  }

  const json& permissions = config.at("permissions");
  const auto list = [&hosts](const json& values) {
    std::string out = "{";
    for (const json& value : values) {
      out += cppLiteral(fillHosts(value.get<std::string>(), hosts)) + ", ";
    }
    // An empty list still needs one element to size the array; the span leaves it out.
    return out + (values.empty() ? "\"\"}" : "}");
  };

  const json& window = config.at("window");
  const json& shell = config.at("shell");
  const auto text = [](const json& value) { return cppLiteral(value.get<std::string>()); };
  std::ostringstream out;
  out << "// Generated from config/kwintar.json by gen_config; do not edit.\n"
      << "#include \"config/app_config.h\"\n\n"
      << "namespace kwintar::config {\n\n"
      << "namespace {\n"
      << "constexpr WindowConfig kWindows[] = {{" << text(window.at("label")) << ", "
      << text(window.at("title")) << ", " << number(window.at("width")) << ", "
      << number(window.at("height")) << ", " << number(window.at("minWidth")) << ", "
      << number(window.at("minHeight")) << "}};\n"
      << "constexpr std::string_view kAllow[] = " << list(permissions.at("allow")) << ";\n"
      << "constexpr std::string_view kDeny[] = " << list(permissions.at("deny")) << ";\n"
      << "constexpr std::string_view kUrlScope[] = " << list(permissions.at("urlScope")) << ";\n"
      << "}  // namespace\n\n"
      << "const AppConfig& appConfig() {\n"
      << "  static const AppConfig config{\n"
      << "      " << text(config.at("productName")) << ",\n"
      << "      " << text(config.at("version")) << ",\n"
      << "      " << text(config.at("identifier")) << ",\n"
      << "      kWindows,\n"
      << "      " << cppLiteral(policy) << ",\n"
      << "      " << text(shell.at("scheme")) << ",\n"
      << "      " << text(shell.at("host")) << ",\n"
      << "      " << text(shell.at("marker")) << ",\n"
      << "      " << cppLiteral(developmentPolicy) << ",\n"
      << "      " << text(development.at("serverUrl")) << ",\n"
      << "      {" << text(permissions.at("window")) << ", "
      << "std::span(kAllow, " << permissions.at("allow").size() << "), "
      << "std::span(kDeny, " << permissions.at("deny").size() << "), "
      << "std::span(kUrlScope, " << permissions.at("urlScope").size() << ")},\n"
      << "  };\n"
      << "  return config;\n"
      << "}\n\n"
      << "}  // namespace kwintar::config\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_config <kwintar.json> <output.cpp>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const std::string source = generate(json::parse(in));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "gen_config: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
