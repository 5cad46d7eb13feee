#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "hotfix_flow_fixture.hpp"
#include "support/terminal_run.hpp"

namespace {

using testing::HasSubstr;
using testing::Not;
using namespace startup_test;
using namespace std::chrono_literals;

constexpr const char* kErase = "\r\x1b[2K";
constexpr std::size_t kPiece = std::size_t{16} * 1024;

// The remote build's files at <base>pilewise/Release/, sent in small pieces with pauses, so
// that a download lasts long enough on loopback for its figures to be seen.
class SlowFiles {
 public:
  explicit SlowFiles(std::filesystem::path folder) : folder_(std::move(folder)) {
    server_.Get(R"(/pilewise/Release/([A-Za-z0-9_./-]+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                  Send(request.matches[1].str(), response);
                });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~SlowFiles() {
    server_.stop();
    thread_.join();
  }
  SlowFiles(const SlowFiles&) = delete;
  SlowFiles& operator=(const SlowFiles&) = delete;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  void Send(const std::string& path, httplib::Response& response) const {
    std::ifstream file(folder_ / path, std::ios::binary);
    if (path.find("..") != std::string::npos || !file) {
      response.status = 404;
      return;
    }
    auto bytes = std::make_shared<std::string>(std::istreambuf_iterator<char>(file),
                                               std::istreambuf_iterator<char>());
    response.set_content_provider(
        bytes->size(), "application/octet-stream",
        [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          std::this_thread::sleep_for(10ms);
          return sink.write(bytes->data() + offset, std::min(length, kPiece));
        });
  }

  std::filesystem::path folder_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct ProgressCase {
  const char* progress;
  int columns;  // of the pseudo-terminal stderr is on; 0: a pipe
  bool bar;
};

void PrintTo(const ProgressCase& value, std::ostream* out) {
  *out << value.progress;
  if (value.columns > 0) {
    *out << " on a terminal of " << value.columns << " columns";
  } else {
    *out << " on a pipe";
  }
}

// Columns of a text of one-column characters (the English texts and figures).
std::size_t Columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

// "  [", the 20 cells, "] " and the percent: what the bar keeps whole.
constexpr std::size_t kTailColumns = 29;

// The real program, its stderr on a terminal or a pipe, sent to the "Hotfix" scene by the version
// check, downloading the update from the backend and starting the new scripts.
class HotfixProgressRunTest : public HotfixFlowTest,
                              public testing::WithParamInterface<ProgressCase> {
 protected:
  void SetUp() override {
    if (!testing_support::HasPilewise()) GTEST_SKIP() << "PILEWISE_BINARY is not set";
  }
};

TEST_P(HotfixProgressRunTest, TheUpdateShowsItsProgressAsBarOrLogLines) {
  versions_ = temp_ / "versions.json";
  std::ofstream(versions_) << R"({"code":0,"curVersioncode":"1.2.0","curHotfixcode":24060401,
      "hotfixcodeList":[{"versioncode":"1.2.0","hotfixcode":24060401,"forcedupdate":0,
      "isdebug":0,"os":0}]})";
  Serve();
  SlowFiles slow(remote());
  PackRemote(R"(print("updated scripts running")
    local App = {}
    function App._OnUpdate() os.exit(0) end
    return App, {}, {})",
             slow.Base() + "pilewise/Release/");

  const std::vector<std::string> arguments{"run",
                                           "--content",
                                           (temp_ / "app").string(),
                                           "--data",
                                           (temp_ / "run-data").string(),
                                           "--server",
                                           base_,
                                           "--content-base",
                                           base_ + "pilewise/Release/",
                                           "--seconds",
                                           "60",
                                           "--progress",
                                           GetParam().progress};
  testing_support::ProgramResult run;
  if (GetParam().columns > 0) {
    run = testing_support::RunPilewiseOnTerminal(arguments, GetParam().columns, 90);
  } else {
    std::string line;
    for (const auto& argument : arguments) line += testing_support::ShellQuote(argument) + " ";
    run = testing_support::RunPilewise(line);
  }
  const std::string& out = run.output;
  ASSERT_EQ(run.exitCode, 0) << out;
  EXPECT_THAT(out, HasSubstr("[info] HotFixBehaviour CheckHotFix download complete!"));
  EXPECT_THAT(out, HasSubstr("[info] updated scripts running"));

  // A drawing of the bar: status text, figures, cells and percent on the line just erased.
  const std::regex bar(R"(\x1b\[2K([^\r\n\x1b]*)  \[[#.]{20}\] +[0-9]{1,3}%)");
  std::vector<std::string> texts;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), bar); it != std::sregex_iterator();
       ++it) {
    texts.push_back((*it)[1].str());
    const auto after = static_cast<std::size_t>(it->position() + it->length());
    // Nothing is ever written onto the bar: the next thing on the terminal erases it.
    EXPECT_EQ(out.substr(after, 5), kErase) << "after the bar " << texts.back();
  }
  if (!GetParam().bar) {
    EXPECT_THAT(texts, testing::IsEmpty());
    EXPECT_THAT(out, Not(HasSubstr("\x1b")));
    EXPECT_THAT(out, HasSubstr("[info] HotFixBehaviour Hotfix DownloadAsset preTemp : "));
    return;
  }
  if (GetParam().columns > 0 && GetParam().columns < 80) {
    // The text gives way to the bar, and the last column stays free.
    const auto room = static_cast<std::size_t>(GetParam().columns) - 1 - kTailColumns;
    for (const auto& text : texts) EXPECT_LE(Columns(text), room) << text;
    EXPECT_THAT(texts,
                testing::Contains(std::string("Loading resource updates… 0").substr(0, room)));
    return;
  }
  EXPECT_THAT(texts, testing::Contains("Checking for resource updates…"));
  EXPECT_THAT(
      texts,
      testing::Contains(testing::MatchesRegex(R"(Loading resource updates… [0-9.]+M/[0-9.]+M\.)")));
  EXPECT_THAT(texts, testing::Contains("Download completed."));
  EXPECT_THAT(out, Not(HasSubstr("DownloadAsset preTemp")))
      << "the per-frame download lines stay out of the terminal while the bar is up";
}

INSTANTIATE_TEST_SUITE_P(Modes, HotfixProgressRunTest,
                         testing::Values(ProgressCase{"auto", 100, true},
                                         ProgressCase{"auto", 48, true},
                                         ProgressCase{"log", 100, false},
                                         ProgressCase{"auto", 0, false},
                                         ProgressCase{"bar", 0, true}));

}  // namespace
