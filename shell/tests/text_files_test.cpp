// The whole-text-file commands and their file scope.
#include "storage/text_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace kwintar::storage {
namespace {

namespace fs = std::filesystem;
using commands::BodyKind;
using commands::Request;

// Checks that whole-file reads and writes reach only paths put into a FileScope beforehand, and
// that bad arguments and failing reads give the expected error texts. Requests are built as JSON
// bodies, as the page would send them, and passed to the commands together with the fixture's
// scope. A path must be allowed before the call; each test starts with an empty scope and an empty
// folder.
Request jsonRequest(const nlohmann::json& body) {
  const std::string text = body.dump();
  return {.kind = BodyKind::kJson, .body = {text.begin(), text.end()}};
}

class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test programs apart; the folder is cleared first because an id
    // can come round again after a run that was cut off.
    folder_ = fs::temp_directory_path() / ("kwintar-text-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
  FileScope scope_;
};

TEST_F(TextFiles, WritesAndReadsOnlyChosenPaths) {
  const std::string chosen = (folder_ / "eksport.csv").string();
  const std::string other = (folder_ / "inny.csv").string();
  { std::ofstream(other) << "stays"; }
  // The file does not exist yet: a path can be allowed before the write that creates it.
  scope_.allow(chosen);

  // The Polish letter takes two bytes in UTF-8, so the comparison also covers text passing through
  // JSON and back.
  const std::string text = "data;kwota\n2024-01-02;1 234,56 zł\n";
  EXPECT_TRUE(writeTextFile(jsonRequest({{"path", chosen}, {"text", text}}), scope_).ok);
  const commands::Answer read = readTextFile(jsonRequest({{"path", chosen}}), scope_);
  ASSERT_TRUE(read.ok) << read.text();
  EXPECT_EQ(read.text(), text);

  // Refused before the file system is touched: the other file keeps its content.
  for (const std::string& path :
       {other, folder_.string() + "/./eksport.csv", folder_.string() + "/missing.csv"}) {
    // The path with "/./" leads to the allowed file but is spelled differently, and is still
    // refused: the spelling has to match.
    SCOPED_TRACE(path);
    const commands::Answer refusedWrite =
        writeTextFile(jsonRequest({{"path", path}, {"text", "x"}}), scope_);
    EXPECT_FALSE(refusedWrite.ok);
    EXPECT_EQ(refusedWrite.text(), "path not allowed: " + path);
    EXPECT_EQ(readTextFile(jsonRequest({{"path", path}}), scope_).text(),
              "path not allowed: " + path);
  }
  std::ifstream in(other);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "stays");
  EXPECT_FALSE(fs::exists(folder_ / "missing.csv"));
}

TEST_F(TextFiles, RefusesMalformedArgumentsAndReportsFailures) {
  const std::string chosen = (folder_ / "brak.json").string();
  // Allowed up front, so the refusals below come from the arguments and not from the scope.
  scope_.allow(chosen);
  const commands::Answer missing = readTextFile(jsonRequest({{"path", chosen}}), scope_);
  EXPECT_FALSE(missing.ok);
  // Only the start is compared; the rest is the reason for the failure.
  EXPECT_TRUE(missing.text().starts_with("cannot read " + chosen + ": ")) << missing.text();

  const Request bodies[] = {
      jsonRequest(nlohmann::json::array()),
      jsonRequest({{"path", 5}}),
      jsonRequest({{"path", chosen}}),  // no text to write
      jsonRequest({{"path", chosen}, {"text", nullptr}}),
      {.kind = BodyKind::kRaw, .body = {'{', 'x'}},
  };
  for (const Request& body : bodies) {
    EXPECT_TRUE(writeTextFile(body, scope_).text().starts_with("invalid arguments"))
        << writeTextFile(body, scope_).text();
  }
  EXPECT_FALSE(fs::exists(chosen));

  // Allowing the folder itself lets the read get past the scope and reach the file type check.
  scope_.allow(folder_.string());
  EXPECT_EQ(readTextFile(jsonRequest({{"path", folder_.string()}}), scope_).text(),
            "cannot read " + folder_.string() + ": not a regular file");
}

}  // namespace
}  // namespace kwintar::storage
