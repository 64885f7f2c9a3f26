// The database file commands without GTK: body validation, the atomic write, reads, removal and
// the errors the page sees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "storage/db_commands.h"
#include "storage/db_files.h"

namespace kwintar::storage {
namespace {

namespace fs = std::filesystem;
using commands::Answer;
using commands::BodyKind;
using commands::Request;

// Runs the database commands against a throwaway folder and checks both their answers and what is
// left on disk. The fixture hands each command a source that names the folder, so a test can block
// a path, loosen a mode or leave a stale temporary file before the call. Writes are followed
// through their stages: body check, folder creation, temporary file, rename. Error texts are
// compared whole, since the page sees them as they are. Tests outside the fixture need no folder:
// they check body parsing, error wording and command registration.
Bytes bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A file that cannot be opened also gives an empty vector, so comparing with non-empty bytes
// proves that the file exists too.
Bytes fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next line can read it. The parent folder must exist, otherwise nothing is written and no error
// shows.
void putFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits: a regular file's
// 0100600 becomes 0600.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Gives each test its own root folder, so tests can run side by side and leave nothing behind.
class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string; afterwards it
    // holds the real path.
    std::string pattern = (fs::temp_directory_path() / "kwintar-storage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Missing on purpose: writes must create it, with its parent.
    folder_ = root_ / "share" / "pl.kwintar.Kwintar";
  }
  void TearDown() override { fs::remove_all(root_); }

  // The lambda holds its own copy of the path, so it does not depend on the fixture staying alive.
  DataDirSource source() const {
    return [folder = folder_] { return DataDir{.folder = folder}; };
  }
  Answer write(std::string_view image) const {
    return dbWrite({.kind = BodyKind::kRaw, .body = bytesOf(image)}, source());
  }

  fs::path root_;
  fs::path folder_;
};

TEST(BodyBytes, AcceptsRawBytesOrAJsonArrayOfBytesOnly) {
  struct Case {
    BodyKind kind;
    std::string body;
    std::optional<Bytes> expected;
  };
  const Case cases[] = {
      {BodyKind::kJson, "[1,2,255]", Bytes{1, 2, 255}},
      {BodyKind::kJson, " [ 0 ] ", Bytes{0}},
      {BodyKind::kJson, "[]", Bytes{}},
      {BodyKind::kJson, "[1,256]", std::nullopt},
      {BodyKind::kJson, "[1.5]", std::nullopt},
      {BodyKind::kJson, "[1,-1]", std::nullopt},
      {BodyKind::kJson, "[\"1\"]", std::nullopt},
      {BodyKind::kJson, "[[1]]", std::nullopt},
      {BodyKind::kJson, "[true]", std::nullopt},
      {BodyKind::kJson, "{\"a\":1}", std::nullopt},
      {BodyKind::kJson, "\"x\"", std::nullopt},
      {BodyKind::kJson, "x", std::nullopt},
      {BodyKind::kJson, "-1", std::nullopt},
      {BodyKind::kJson, "", std::nullopt},
      // A raw body is the image itself, whatever it looks like.
      {BodyKind::kRaw, "[1,256]", bytesOf("[1,256]")},
      {BodyKind::kRaw, std::string("\0\xff", 2), Bytes{0, 255}},
      {BodyKind::kRaw, "", Bytes{}},
  };
  // The trace names the body, because a failed comparison alone would not tell which row it came
  // from. An empty but present result, as for "[]", differs from nullopt: the first is a valid
  // list of no bytes, the second a malformed body.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(bodyBytes({.kind = c.kind, .body = bytesOf(c.body)}), c.expected);
  }
}

TEST_F(TempFolder, WriteRefusesBadBodiesWithExactTextsAndWritesNothing) {
  struct Case {
    BodyKind kind;
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {BodyKind::kJson, "[1,256]", "db_write expects the database bytes"},
      {BodyKind::kJson, "[1.5]", "db_write expects the database bytes"},
      {BodyKind::kJson, "{\"a\":1}", "db_write expects the database bytes"},
      {BodyKind::kJson, "\"x\"", "db_write expects the database bytes"},
      {BodyKind::kJson, "-1", "db_write expects the database bytes"},
      {BodyKind::kJson, "[]", "db_write refuses an empty database"},
      {BodyKind::kRaw, "", "db_write refuses an empty database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const Answer answer = dbWrite({.kind = c.kind, .body = bytesOf(c.body)}, source());
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text(), c.error);
  }
  // Checked once after all the rows: had one refused body got as far as creating the folder, it
  // would still be here.
  EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(TempFolder, WriteCreatesPrivateFolderAndFileAndReadGivesTheImageBack) {
  // A usual mask such as 077 would turn a 0777 folder into 0700 and hide a missing explicit mode.
  // The old mask is put back before the first assertion can leave the test.
  const mode_t oldMask = ::umask(0);  // the modes must not depend on the caller's mask
  const Answer jsonWrite =
      dbWrite({.kind = BodyKind::kJson, .body = bytesOf("[83,81,0,255]")}, source());
  ::umask(oldMask);
  ASSERT_TRUE(jsonWrite.ok) << jsonWrite.text();
  EXPECT_EQ(jsonWrite.text(), "null");
  EXPECT_EQ(jsonWrite.contentType, "application/json");
  EXPECT_EQ(modeOf(folder_), 0700u);
  EXPECT_EQ(modeOf(root_ / "share"), 0700u);
  EXPECT_EQ(modeOf(folder_ / "kwintar.db"), 0600u);
  EXPECT_FALSE(fs::exists(folder_ / "kwintar.db.tmp"));
  // The image holds a zero byte and 255, which a text conversion on the way would cut short or
  // change.
  EXPECT_EQ(fileBytes(folder_ / "kwintar.db"), (Bytes{83, 81, 0, 255}));

  // A temporary file left readable by an interrupted older write does not widen the new file.
  putFile(folder_ / "kwintar.db.tmp", "stale");
  ::chmod((folder_ / "kwintar.db.tmp").c_str(), 0644);
  // The length is given because the literal holds a zero byte: 15 characters, the zero and 12 more
  // make 28. Without it the string would end after 15.
  const std::string image("SQLite format 3\0second image", 28);
  ASSERT_TRUE(write(image).ok);
  EXPECT_EQ(modeOf(folder_ / "kwintar.db"), 0600u);

  const Answer read = dbRead(source());
  ASSERT_TRUE(read.ok) << read.text();
  EXPECT_EQ(read.contentType, "application/octet-stream");
  EXPECT_EQ(read.text(), image);
}

TEST_F(TempFolder, ReadWithoutFileGivesZeroBytesAndEmptyFileIsAnError) {
  // No file means a first start and is a success with no bytes; an existing file of zero bytes is
  // reported as an error below, so the page can tell the two apart.
  const Answer missing = dbRead(source());
  ASSERT_TRUE(missing.ok) << missing.text();
  EXPECT_TRUE(missing.body.empty());
  EXPECT_FALSE(fs::exists(folder_)) << "reading must not create the folder";

  fs::create_directories(folder_);
  putFile(folder_ / "kwintar.db", "");
  const Answer empty = dbRead(source());
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.text(), "cannot read kwintar.db: kwintar.db is empty");
  EXPECT_TRUE(fs::exists(folder_ / "kwintar.db")) << "the empty file is left alone";

  fs::remove(folder_ / "kwintar.db");
  // A directory under the file's name makes the read fail even for root, which a permission change
  // would not.
  fs::create_directory(folder_ / "kwintar.db");
  EXPECT_EQ(dbRead(source()).text(), "cannot read kwintar.db: Is a directory (os error 21)");
}

TEST_F(TempFolder, RemoveDeletesBothFilesAndSucceedsTwice) {
  ASSERT_TRUE(write("image").ok);
  putFile(folder_ / "kwintar.db.tmp", "leftover");
  // The second pass finds neither file, so it shows that removing what is already gone counts as
  // success.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Answer removed = dbRemove(source());
    ASSERT_TRUE(removed.ok) << removed.text();
    EXPECT_EQ(removed.text(), "null");
    EXPECT_FALSE(fs::exists(folder_ / "kwintar.db"));
    EXPECT_FALSE(fs::exists(folder_ / "kwintar.db.tmp"));
  }
  EXPECT_TRUE(dbRead(source()).body.empty());
}

TEST_F(TempFolder, RemoveStopsAtTheDatabaseFileWhenItCannotGo) {
  // The directory is given content, so neither unlink nor rmdir could remove it.
  fs::create_directories(folder_ / "kwintar.db");
  putFile(folder_ / "kwintar.db" / "inside", "x");
  putFile(folder_ / "kwintar.db.tmp", "leftover");
  const Answer removed = dbRemove(source());
  EXPECT_EQ(removed.text(), "cannot remove kwintar.db: Is a directory (os error 21)");
  // The surviving temporary file shows the order: the database goes first, and a failure there
  // ends the command.
  EXPECT_TRUE(fs::exists(folder_ / "kwintar.db.tmp"));
}

TEST_F(TempFolder, FailedWriteKeepsTheStoredFile) {
  struct Case {
    std::string name;
    fs::path blocker;  // made a non-empty directory before the write
    std::string error;
  };
  const Case cases[] = {
      {"temporary file cannot be opened", "kwintar.db.tmp",
       "cannot write kwintar.db: Is a directory (os error 21)"},
      {"rename cannot replace the target", "kwintar.db",
       "cannot write kwintar.db: Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both rows share one fixture, so the first row's files must go before the second is set up.
    fs::remove_all(root_);
    // When the blocker takes the database's own name there can be no old image, since the
    // directory needs that path.
    if (c.blocker != "kwintar.db") ASSERT_TRUE(write("old image").ok);
    fs::create_directories(folder_ / c.blocker);
    putFile(folder_ / c.blocker / "inside", "kept");

    // With the temporary name blocked the write fails on opening, before the old image is touched;
    // with the target blocked it fails only at the rename, after the new bytes were written.
    const Answer answer = write("new image");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text(), c.error);
    EXPECT_EQ(fileBytes(folder_ / c.blocker / "inside"), bytesOf("kept"));
    if (c.blocker == "kwintar.db") {
      // The new image waits in the temporary file; nothing replaced the blocked target.
      EXPECT_EQ(fileBytes(folder_ / "kwintar.db.tmp"), bytesOf("new image"));
    } else {
      EXPECT_EQ(fileBytes(folder_ / "kwintar.db"), bytesOf("old image"));
    }
  }
}

TEST_F(TempFolder, FolderThatCannotBeCreatedFailsTheWrite) {
  fs::create_directories(root_);
  // A path that runs through a regular file gives "Not a directory" rather than "No such file", so
  // the read below reports an error instead of the empty success of a missing database.
  putFile(root_ / "share", "a file where the folder belongs");
  EXPECT_EQ(write("image").text(), "cannot write kwintar.db: Not a directory (os error 20)");
  EXPECT_EQ(dbRead(source()).text(), "cannot read kwintar.db: Not a directory (os error 20)");
}

TEST_F(TempFolder, DataFolderLockAdmitsOneHolderAtATime) {
  using State = DataFolderLock::State;
  {
    // The named object keeps the lock until the block ends; the second take, from the same
    // process, must still be refused.
    const DataFolderLock first = DataFolderLock::take(folder_);
    ASSERT_EQ(first.state(), State::kHeld) << first.error();
    EXPECT_EQ(modeOf(folder_), 0700u);
    EXPECT_EQ(DataFolderLock::take(folder_).state(), State::kBusy);
  }
  // Succeeds only because leaving the block released the first lock.
  EXPECT_EQ(DataFolderLock::take(folder_).state(), State::kHeld);

  fs::remove_all(root_);
  fs::create_directories(root_);
  putFile(root_ / "share", "a file where the folder belongs");
  const DataFolderLock refused = DataFolderLock::take(folder_);
  EXPECT_EQ(refused.state(), State::kFailed);
  EXPECT_EQ(refused.error(), "Not a directory (os error 20)");
}

TEST(DbCommands, PassTheDataFolderErrorUnchangedAndTouchNothing) {
  const DataDirSource failing = [] {
    return DataDir{.error = "no app data folder: the user data folder is unknown"};
  };
  // The write gets a non-empty raw body, which passes validation, so the folder error is the only
  // one it can give.
  const Answer answers[] = {
      dbRead(failing),
      dbWrite({.kind = BodyKind::kRaw, .body = bytesOf("image")}, failing),
      dbRemove(failing),
  };
  for (const Answer& answer : answers) {
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text(), "no app data folder: the user data folder is unknown");
  }
}

TEST(OsErrorText, IsTheDescriptionAndTheNumber) {
  EXPECT_EQ(osErrorText(EACCES), "Permission denied (os error 13)");
  EXPECT_EQ(osErrorText(ENOSPC), "No space left on device (os error 28)");
}

TEST(DbCommands, AreRegisteredUnderTheirExactNamesOnce) {
  commands::CommandTable table;
  // The failing source gives every command the same known answer, which proves that each name
  // reaches a working handler without touching a real folder.
  addDbCommands(table, [] { return DataDir{.error = "no app data folder: x"}; });
  for (const char* name : {"db_read", "db_write", "db_remove"}) {
    ASSERT_NE(table.find(name), nullptr) << name;
    EXPECT_EQ(table.find(name)->worker({.kind = BodyKind::kRaw, .body = bytesOf("x")}).text(),
              "no app data folder: x");
  }
  // The names are already in the table, so a second registration must throw rather than replace
  // the handlers.
  EXPECT_THROW(addDbCommands(table, {}), std::logic_error);
}

}  // namespace
}  // namespace kwintar::storage
