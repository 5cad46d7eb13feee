#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing::HasSubstr;
using testing_support::ShellQuote;

const std::filesystem::path kSource = PILEWISE_SOURCE_DIR;
// The port the documents' backend examples listen on and pack their remote builds for.
constexpr const char* kDocumentedPort = "8765";

// One example of a document: a fenced block after a line `<!-- example: ACTION -->`, where
// ACTION is `file PATH` (write the block there) or `run` (run it in the shell), the latter with
// `; expect "TEXT"` for each text its output must hold and `; exit N` when it must not exit 0.
struct Example {
  int line = 0;
  std::optional<std::string> file;
  std::vector<std::string> expected;
  int exitCode = 0;
  std::string body;
};

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

Example ParseAction(const std::string& action, int line) {
  Example example;
  example.line = line;
  std::istringstream parts(action);
  std::string part;
  bool first = true;
  while (std::getline(parts, part, ';')) {
    part = Trim(part);
    if (first) {
      if (part.rfind("file ", 0) == 0) {
        example.file = part.substr(5);
      } else if (part != "run") {
        ADD_FAILURE() << "line " << line << ": unknown example action '" << part << "'";
      }
      first = false;
    } else if (part.rfind("expect \"", 0) == 0 && part.back() == '"') {
      example.expected.push_back(part.substr(8, part.size() - 9));
    } else if (part.rfind("exit ", 0) == 0) {
      example.exitCode = std::stoi(part.substr(5));
    } else {
      ADD_FAILURE() << "line " << line << ": unknown example clause '" << part << "'";
    }
  }
  return example;
}

std::vector<Example> ExamplesOf(const std::string& document) {
  const std::string opening = "<!-- example: ";
  std::vector<Example> examples;
  std::istringstream lines(document);
  std::string text;
  int number = 0;
  std::optional<Example> pending;
  bool inBlock = false;
  while (std::getline(lines, text)) {
    ++number;
    if (inBlock) {
      if (text.rfind("```", 0) == 0) {
        examples.push_back(std::move(*pending));
        pending.reset();
        inBlock = false;
      } else {
        pending->body += text + "\n";
      }
    } else if (text.rfind(opening, 0) == 0 && text.size() > opening.size() + 4 &&
               text.substr(text.size() - 4) == " -->") {
      pending = ParseAction(text.substr(opening.size(), text.size() - opening.size() - 4), number);
    } else if (pending && text.rfind("```", 0) == 0) {
      inBlock = true;
    } else if (pending && !text.empty()) {
      ADD_FAILURE() << "line " << pending->line
                    << ": the example marker is not followed by a block";
      pending.reset();
    }
  }
  EXPECT_FALSE(pending) << "an example marker at the end of the document has no block";
  return examples;
}

// A port no one listens on now, so that the documents' fixed port cannot meet another test's.
std::string FreePort() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ::close(socket);
  EXPECT_TRUE(bound) << "no free loopback port";
  return std::to_string(ntohs(address.sin_port));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Runs a document's examples in order, as a reader would from the repository: in a fresh
// folder holding a copy of content/, with the program on the PATH and a home folder of its own,
// so that the default data folder starts empty.
class DocumentedExamples : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
    std::filesystem::copy(kSource / "content", folder / "content",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "home");
  }

  void RunDocument(const std::filesystem::path& document, const std::vector<std::string>& tools) {
    for (const auto& tool : tools) {
      if (!testing_support::HasProgram(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const std::string port = FreePort();
    const auto examples = ExamplesOf(Replace(ReadFile(document), kDocumentedPort, port));
    ASSERT_FALSE(examples.empty()) << document;
    const std::string program = std::getenv("PILEWISE_BINARY");
    const std::string prelude = "cd " + ShellQuote(folder.path().string()) +
                                " && export HOME=" + ShellQuote((folder / "home").string()) +
                                " && unset XDG_DATA_HOME && export PATH=" +
                                ShellQuote(std::filesystem::path(program).parent_path().string()) +
                                ":\"$PATH\" && ";
    int number = 0;
    for (const auto& example : examples) {
      SCOPED_TRACE(document.filename().string() + ":" + std::to_string(example.line));
      if (example.file) {
        const auto path = folder / *example.file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << example.body;
        continue;
      }
      const auto script = folder / ("example-" + std::to_string(++number) + ".sh");
      // A backend left running by a failed example would hold the output pipe open for ever.
      std::ofstream(script, std::ios::binary) << "trap 'kill $(jobs -p) 2>/dev/null || true' EXIT\n"
                                              << example.body;
      const auto result =
          testing_support::RunShellCommand(prelude + "bash -e " + ShellQuote(script.string()));
      EXPECT_EQ(result.exitCode, example.exitCode) << example.body << result.output;
      for (const auto& text : example.expected) {
        EXPECT_THAT(result.output, HasSubstr(Replace(text, kDocumentedPort, port))) << example.body;
      }
    }
  }

  testing_support::TempDir folder;
};

TEST_F(DocumentedExamples, TheReadmesCommandsRunAsWrittenInOrder) {
  RunDocument(kSource / "README.md", {"sqlite3"});
}

TEST_F(DocumentedExamples, TheScriptingGuidesExamplesRunAsWritten) {
  RunDocument(kSource / "docs" / "scripting.md", {});
}

TEST(DocumentedExampleMarkers, AMarkerWithoutItsBlockOrWithAnUnknownClauseIsCaught) {
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    ExamplesOf("<!-- example: run; expect \"x\" -->\nprose, not a block\n");
    ExamplesOf("<!-- example: run; hope \"x\" -->\n```sh\ntrue\n```\n");
  }
  EXPECT_EQ(failures.size(), 2);
  const auto parsed = ExamplesOf(
      "text\n<!-- example: run; expect \"a b\"; exit 3 -->\n```sh\nfalse\n```\n"
      "<!-- example: file x/y.lua -->\n\n```lua\nreturn 1\n```\n");
  ASSERT_EQ(parsed.size(), 2U);
  EXPECT_EQ(parsed[0].expected, std::vector<std::string>{"a b"});
  EXPECT_EQ(parsed[0].exitCode, 3);
  EXPECT_EQ(parsed[0].body, "false\n");
  EXPECT_EQ(parsed[1].file, "x/y.lua");
  EXPECT_EQ(parsed[1].body, "return 1\n");
}

}  // namespace
