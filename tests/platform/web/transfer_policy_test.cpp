/*
 * Runs real libcurl transfers against a local redirecting server and a temporary file to pin down
 * which addresses a transfer may start at, how many redirects it follows and where these may lead.
 * Fetch applies the policy to a bare handle and returns code and body; the last test sends the
 * same kinds of address through ReadUrl, which has to obey the same rules.
 */
#include "platform/web/transfer_policy.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/web/url_reader.hpp"
#include "support/eventually.hpp"
#include "support/temp_dir.hpp"

namespace {

// /hop/N redirects to /hop/N-1; /hop/0 answers "arrived". /to/X redirects to the address X
// (query-escaped), for redirects that leave the web.
class RedirectServer {
 public:
  RedirectServer() {
    server_.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const int left = std::stoi(request.matches[1]);
      if (left == 0) {
        response.set_content("arrived", "text/plain");
      } else {
        response.set_redirect("/hop/" + std::to_string(left - 1));
      }
    });
    server_.Get("/to", [](const httplib::Request& request, httplib::Response& response) {
      response.set_redirect(request.get_param_value("where"));
    });
    // One request per connection: a reader that keeps its handle would otherwise hold the
    // server's stop for the keep-alive time-out.
    server_.set_keep_alive_max_count(1);
    // Binding here, before the thread starts, settles the port, so Url is right as soon as the
    // constructor ends.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    testing_support::Eventually([this] { return server_.is_running(); });
  }
  ~RedirectServer() {
    // Stopping ends listen_after_bind; a join placed before it would wait for ever, and a thread
    // destroyed unjoined would terminate the process.
    server_.stop();
    thread_.join();
  }
  // The listening thread holds `this`, so the object must stay where it is.
  RedirectServer(const RedirectServer&) = delete;
  RedirectServer& operator=(const RedirectServer&) = delete;

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// libcurl takes a return value other than the byte count it passed as a write error, so the full
// size goes back.
std::size_t Keep(char* data, std::size_t size, std::size_t count, void* sink) {
  static_cast<std::string*>(sink)->append(data, size * count);
  return size * count;
}

struct Fetched {
  CURLcode code = CURLE_OK;
  std::string body;
};

// A fresh handle for each call keeps the connections and options of one case out of the next.
Fetched Fetch(const std::string& url, web::TransferScheme scheme) {
  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  Fetched fetched;
  web::ApplyTransferPolicy(easy.get(), scheme);
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Keep);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &fetched.body);
  fetched.code = curl_easy_perform(easy.get());
  return fetched;
}

class TransferPolicyTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of the statement, so the text is written out before a
  // test reads it.
  TransferPolicyTest() { std::ofstream(file_, std::ios::binary) << "local"; }

  std::string FileUrl() const { return web::FileUrl(file_.string()); }
  std::string RedirectTo(const std::string& where) const {
    // The server unescapes the query once, so a %20 inside a file URL must travel as %2520 to come
    // out as %20 again.
    return server_.Url("/to?where=" + httplib::detail::encode_query_param(where));
  }

  RedirectServer server_;
  testing_support::TempDir folder_;
  // Must follow folder_, as members are initialised in order of declaration.
  std::filesystem::path file_ = folder_ / "local.txt";
};

struct RedirectCase {
  const char* name;
  int hops;
  CURLcode code;
};

class RedirectLimit : public TransferPolicyTest,
                      public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(RedirectLimit, RedirectsAreFollowedUpToTheLimitAndNoFurther) {
  const RedirectCase& c = GetParam();
  for (const auto scheme : {web::TransferScheme::Web, web::TransferScheme::WebOrFile}) {
    const Fetched fetched = Fetch(server_.Url("/hop/" + std::to_string(c.hops)), scheme);
    EXPECT_EQ(fetched.code, c.code) << curl_easy_strerror(fetched.code);
    if (c.code == CURLE_OK) {
      EXPECT_EQ(fetched.body, "arrived");
    }
  }
}

// /hop/N costs N redirects, so the last two cases lie on either side of kMaxRedirects.
INSTANTIATE_TEST_SUITE_P(
    Hops, RedirectLimit,
    ::testing::Values(RedirectCase{"none", 0, CURLE_OK}, RedirectCase{"one", 1, CURLE_OK},
                      RedirectCase{"atTheLimit", static_cast<int>(web::kMaxRedirects), CURLE_OK},
                      RedirectCase{"oneTooMany", static_cast<int>(web::kMaxRedirects) + 1,
                                   CURLE_TOO_MANY_REDIRECTS}),
    [](const ::testing::TestParamInfo<RedirectCase>& hop) { return std::string(hop.param.name); });

TEST_F(TransferPolicyTest, OnlyTheReadersOfPackagedContentMayStartAtALocalFile) {
  const Fetched web = Fetch(FileUrl(), web::TransferScheme::Web);
  EXPECT_EQ(web.code, CURLE_UNSUPPORTED_PROTOCOL) << curl_easy_strerror(web.code);
  EXPECT_EQ(web.body, "");

  const Fetched file = Fetch(FileUrl(), web::TransferScheme::WebOrFile);
  EXPECT_EQ(file.code, CURLE_OK) << curl_easy_strerror(file.code);
  EXPECT_EQ(file.body, "local");
}

// WebOrFile allows a file as the start but not as the target of a redirect, so both schemes expect
// the same error here. The body is searched as well, because an error code alone would not show
// that no file content came through.
TEST_F(TransferPolicyTest, NoRedirectLeadsOffTheWeb) {
  for (const auto scheme : {web::TransferScheme::Web, web::TransferScheme::WebOrFile}) {
    for (const std::string& where : {FileUrl(), std::string("ftp://127.0.0.1/x")}) {
      const Fetched fetched = Fetch(RedirectTo(where), scheme);
      EXPECT_EQ(fetched.code, CURLE_UNSUPPORTED_PROTOCOL)
          << where << ": " << curl_easy_strerror(fetched.code);
      EXPECT_EQ(fetched.body.find("local"), std::string::npos) << where;
    }
  }
}

// ReadUrl is given no scheme: a file as the start succeeds, while one hop over the limit and a
// redirect to that same file both fail.
TEST_F(TransferPolicyTest, TheUrlReaderFollowsThePolicy) {
  EXPECT_TRUE(web::ReadUrl(FileUrl()).ok) << "packaged content is read from files";
  const auto tooFar = web::ReadUrl(server_.Url("/hop/" + std::to_string(web::kMaxRedirects + 1)));
  EXPECT_FALSE(tooFar.ok);
  const auto offTheWeb = web::ReadUrl(RedirectTo(FileUrl()));
  EXPECT_FALSE(offTheWeb.ok);
  EXPECT_EQ(offTheWeb.text, "");
}

}  // namespace
