/*
 * Runs Lua scripts in a runtime confined to one data folder and checks which names io.open,
 * io.lines and io.output accept. The temporary directory is a base class, so its path exists
 * before the runtime's options are built from it. Tests run snippets through Run or ErrorOf, then
 * read the disk directly to see what the scripts really changed. A refused name raises a script
 * error, while a file that is merely absent gives Lua's ordinary nil result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "lua_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

using ::testing::HasSubstr;

// Made before the runtime that is given its path.
struct TempRoot {
  testing_support::TempDir root_;
};

// Scripts open files only below their data folder; `outside` sits beside it.
class DataFolderTest : protected TempRoot, public lua_testing::LuaFixture {
 protected:
  // Bases are built in order, so root_ is ready for Options. The data folder itself is created
  // only in this body, after the runtime was given its path.
  DataFolderTest() : LuaFixture(Options(root_)) {
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::create_directories(root_ / "outside");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test looks for it.
    std::ofstream(root_ / "outside/secret.txt") << "secret";
  }

  // Static because it is called while the LuaFixture base is still unbuilt, when no member
  // function of this object may be used.
  static lua::RuntimeOptions Options(const testing_support::TempDir& root) {
    lua::RuntimeOptions options;
    options.dataFolder = root / "data";
    return options;
  }

  static std::string Read(const std::filesystem::path& path) {
    std::ostringstream text;
    // A file that cannot be opened yields an empty string, so a comparison with expected text
    // fails without throwing.
    text << std::ifstream(path).rdbuf();
    return text.str();
  }
};

TEST_F(DataFolderTest, RelativeAndAbsolutePathsInsideTheFolderWork) {
  // No folder named notes exists; the name still works because notes/.. cancels out and leaves
  // save.txt.
  const auto results = Run(R"(
    local f = assert(io.open('notes/../save.txt', 'w'))
    f:write('line one\nline two\n')
    f:close()
    local lines = {}
    for line in io.lines('save.txt') do lines[#lines + 1] = line end
    return assert(io.open('save.txt')):read('a'), #lines
  )");
  EXPECT_EQ(results.at(0).AsString(), "line one\nline two\n");
  EXPECT_EQ(results.at(1).AsInteger(), 2);
  EXPECT_EQ(Read(root_ / "data/save.txt"), "line one\nline two\n");

  runtime_.SetGlobal("absolute", (root_ / "data/save.txt").string());
  EXPECT_EQ(Run("return assert(io.open(absolute)):read('l')").at(0).AsString(), "line one");
  // io.close() without an argument closes the default output, which flushes the text before the
  // host reads the file.
  EXPECT_EQ(Run("io.output('out.txt'); io.write('written'); io.close(); return 1").size(), 1u);
  EXPECT_EQ(Read(root_ / "data/out.txt"), "written");
}

TEST_F(DataFolderTest, AMissingFileIsTheUsualNilAndMessage) {
  const auto results = Run("return io.open('missing.txt')");
  // The three results are nil, the message and the error number.
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0].IsNil());
  EXPECT_THAT(results[1].AsString(), HasSubstr("No such file or directory"));
}

TEST_F(DataFolderTest, EscapesThroughDotsAbsolutePathsAndLinksAreRefused) {
  std::filesystem::create_directory_symlink(root_ / "outside", root_ / "data/linked");
  std::filesystem::create_symlink(root_ / "outside/secret.txt", root_ / "data/secret.txt");
  std::filesystem::create_symlink(root_ / "outside/planted.txt", root_ / "data/dangling.txt");
  // Shares the prefix "data" with the real folder, so comparing paths as plain text would wrongly
  // let ../data2/x.txt through.
  std::filesystem::create_directories(root_ / "data2");
  runtime_.SetGlobal("outsideFile", (root_ / "outside/secret.txt").string());

  for (const char* snippet : {
           "io.open('../outside/secret.txt')",
           "io.open('a/b/../../../outside/secret.txt')",
           "io.open(outsideFile)",
           "io.open('linked/secret.txt')",
           "io.open('secret.txt')",
           "io.open('../data2/x.txt', 'w')",
           "io.lines('linked/secret.txt')",
           "io.output('../outside/out.txt')",
       }) {
    EXPECT_THAT(ErrorOf(snippet), HasSubstr("resolves outside the data folder")) << snippet;
  }
  EXPECT_THAT(ErrorOf("io.open('dangling.txt', 'w')"), HasSubstr("a link that leads nowhere"));
  // Opening the dangling link for writing would have created its target outside the folder.
  EXPECT_FALSE(std::filesystem::exists(root_ / "outside/planted.txt"));
  EXPECT_THAT(ErrorOf("io.open('.')"), HasSubstr("resolves outside the data folder"));
  // Lua reads \0 as a zero byte, where a C string ends; the name is refused whole, not cut to
  // save.txt.
  EXPECT_THAT(ErrorOf("io.open('save.txt\\0../../outside/secret.txt')"),
              HasSubstr("not a file name"));
  EXPECT_THAT(ErrorOf("io.open('')"), HasSubstr("not a file name"));
  EXPECT_THAT(ErrorOf("io.open(string.rep('a/', 5000))"),
              HasSubstr("the name is too long for a path"));
  EXPECT_EQ(Read(root_ / "outside/secret.txt"), "secret");
}

TEST_F(DataFolderTest, AScriptHoldsAtMostSixtyFourFilesOpenAtOnce) {
  // The global table keeps all 64 handles reachable, so the collector cannot close one behind the
  // test's back.
  Run(R"(
    held = {}
    for i = 1, 64 do held[i] = assert(io.open('file' .. i .. '.txt', 'w')) end
  )");
  EXPECT_THAT(ErrorOf("io.open('one-more.txt', 'w')"),
              HasSubstr("io.open refused: the script holds 64 files open already (the limit)"));
  // io.lines draws on the same allowance as io.open.
  EXPECT_THAT(ErrorOf("for line in io.lines('file1.txt') do end"), HasSubstr("io.lines refused"));
  // Closing one makes room; so does dropping them, once collected.
  Run("held[1]:close() held[1] = assert(io.open('one-more.txt', 'w'))");
  EXPECT_THAT(ErrorOf("io.open('two-more.txt', 'w')"), HasSubstr("64 files open already"));
  // The odd passes leave 100 files unclosed, more than the limit of 64, so the loop finishes only
  // if unreachable handles are collected to make room.
  EXPECT_EQ(Run(R"(
    held = nil
    for i = 1, 200 do
      local f = assert(io.open('again.txt', 'w'))
      f:write(i)
      if i % 2 == 0 then f:close() end
    end
    for line in io.lines('again.txt') do end
    return 'done')")
                .at(0)
                .AsString(),
            "done");
}

}  // namespace
