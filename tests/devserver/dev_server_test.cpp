#include "devserver/dev_server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "devserver/analytics_rows.hpp"
#include "support/eventually.hpp"
#include "support/temp_dir.hpp"
#include "support/tls_test_server.hpp"

namespace {

using testing::HasSubstr;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The seed is fixed and the generator's sequence is set by the C++ standard, so each run compares
// the same bytes.
std::string RandomBytes(std::size_t count) {
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (auto& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

class DevServerTest : public testing::Test {
 protected:
  void Start(devserver::DevServerOptions options) {
    server_ = std::make_unique<devserver::DevServer>(std::move(options));
    base_ = server_->Start();
    // The port is asked for after Start, and the client then connects to the port actually in use.
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
  }
  devserver::DevServerOptions ContentOptions() {
    devserver::DevServerOptions options;
    options.content = folder_ / "remote";
    WriteFile(folder_ / "remote" / "catalog.json", R"({"entries":[]})");
    WriteFile(folder_ / "remote" / "Android" / "data_0123.bundle", bundle_);
    // This file sits beside the served folder, and the link below points to it from inside, so a
    // request can try to reach it by path or by link.
    WriteFile(folder_ / "outside.txt", "secret");
    std::filesystem::create_symlink(folder_ / "outside.txt", folder_ / "remote" / "link.txt");
    return options;
  }

  // Members are destroyed in reverse order, so the client and the server go before the folder they
  // use.
  testing_support::TempDir folder_;
  std::string bundle_ = RandomBytes(300'000);
  std::unique_ptr<devserver::DevServer> server_;
  std::unique_ptr<httplib::Client> client_;
  std::string base_;
};

TEST_F(DevServerTest, AnswersTheVersionFileAsItIsAtEachRequest) {
  devserver::DevServerOptions options;
  options.versions = folder_ / "versions.json";
  WriteFile(options.versions, R"({"code":0,"curVersioncode":"1.0.0"})");
  Start(options);
  EXPECT_THAT(base_, testing::MatchesRegex("http://127\\.0\\.0\\.1:[0-9]+/"));

  auto first = client_->Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->body, R"({"code":0,"curVersioncode":"1.0.0"})");

  // Not even checked to be JSON: a test may want the host to see a broken answer.
  WriteFile(options.versions, "not json");
  auto second = client_->Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, "not json");

  // The option is still set but the file has gone, which gives 500; a server started without the
  // option answers 404 instead.
  std::filesystem::remove(options.versions);
  auto gone = client_->Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 500);
}

TEST_F(DevServerTest, WithoutAVersionFileTheCheckIsNotFound) {
  Start({});
  auto answer = client_->Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 404);
  EXPECT_THAT(answer->body, HasSubstr("--versions"));
}

TEST_F(DevServerTest, HoldsTheVersionAnswerBackForTheDelay) {
  devserver::DevServerOptions options;
  options.versions = folder_ / "versions.json";
  options.delayVersionSeconds = 0.4;
  WriteFile(options.versions, R"({"code":0})");
  Start(options);
  const auto begin = std::chrono::steady_clock::now();
  auto answer = client_->Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  // The clock starts before the request is sent, and only a lower bound is checked, so a slow
  // machine cannot fail the test.
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(400));
}

TEST_F(DevServerTest, ServesTheRemoteBuildWithRanges) {
  Start(ContentOptions());
  auto whole = client_->Get("/pilewise/Release/Android/data_0123.bundle");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  // Comparing inside EXPECT_TRUE keeps 300,000 random bytes out of the failure message.
  EXPECT_TRUE(whole->body == bundle_);

  // The range has no end, so it asks for everything from offset 123456: 300,000 - 123,456 =
  // 176,544 bytes, answered with 206 rather than 200.
  auto tail =
      client_->Get("/pilewise/Release/Android/data_0123.bundle", {{"Range", "bytes=123456-"}});
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail->status, 206);
  EXPECT_TRUE(tail->body == bundle_.substr(123456));

  auto catalog = client_->Get("/pilewise/Release/catalog.json");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->get_header_value("Content-Type"), "application/json");
}

TEST_F(DevServerTest, NothingOutsideTheRemoteBuildIsServed) {
  Start(ContentOptions());
  // The paths leave the folder in different ways: plain dots, dots that appear after
  // percent-decoding, a link, and a second slash that leaves an absolute path, which would replace
  // the base folder if joined with std::filesystem. A folder, a missing file and a path without
  // the prefix get the same 404.
  for (const char* path :
       {"/pilewise/Release/../outside.txt", "/pilewise/Release/%2e%2e/outside.txt",
        "/pilewise/Release/link.txt", "/pilewise/Release//etc/passwd", "/pilewise/Release/Android",
        "/pilewise/Release/missing.bundle", "/outside.txt"}) {
    auto answer = client_->Get(path);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 404) << path;
    EXPECT_THAT(answer->body, testing::Not(HasSubstr("secret"))) << path;
  }
}

TEST_F(DevServerTest, TheCutSwitchDropsEachBundleAnswerAfterItsBytesSoARangeResumes) {
  auto options = ContentOptions();
  options.cutAfterBytes = 100'000;
  Start(options);
  std::string received;
  for (int attempt = 0; attempt < 5 && received.size() < bundle_.size(); ++attempt) {
    httplib::Headers headers;
    if (!received.empty())
      headers.emplace("Range", "bytes=" + std::to_string(received.size()) + "-");
    std::string part;
    client_->Get("/pilewise/Release/Android/data_0123.bundle", headers,
                 [&](const char* data, std::size_t length) {
                   part.append(data, length);
                   return true;
                 });
    EXPECT_LE(part.size(), 100'000U);
    received += part;
  }
  EXPECT_EQ(received.size(), bundle_.size());
  EXPECT_TRUE(received == bundle_);
}

TEST_F(DevServerTest, TheCutSwitchLeavesTheCatalogWhole) {
  auto options = ContentOptions();
  options.cutAfterBytes = 4;
  Start(options);
  auto catalog = client_->Get("/pilewise/Release/catalog.json");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->body, R"({"entries":[]})");
  std::string part;
  client_->Get("/pilewise/Release/Android/data_0123.bundle", httplib::Headers{},
               [&](const char* data, std::size_t length) {
                 part.append(data, length);
                 return true;
               });
  EXPECT_EQ(part.size(), 4U);
}

TEST_F(DevServerTest, TheCorruptSwitchFlipsOneByteOfBundlesOnly) {
  auto options = ContentOptions();
  options.corruptBundles = true;
  Start(options);
  auto bundle = client_->Get("/pilewise/Release/Android/data_0123.bundle");
  ASSERT_TRUE(bundle);
  ASSERT_EQ(bundle->body.size(), bundle_.size());
  std::size_t differing = 0;
  // Each comparison adds 0 or 1, so the sum is the number of changed bytes; the size was checked
  // first, which keeps the index in range for both.
  for (std::size_t i = 0; i < bundle_.size(); ++i) differing += bundle->body[i] != bundle_[i];
  EXPECT_EQ(differing, 1U);
  // The changed byte is the middle one, at index 150,000 here.
  EXPECT_NE(bundle->body[bundle_.size() / 2], bundle_[bundle_.size() / 2]);

  auto catalog = client_->Get("/pilewise/Release/catalog.json");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->body, R"({"entries":[]})");
}

TEST_F(DevServerTest, KeepsEveryAnalyticsRowInSqlite) {
  devserver::DevServerOptions options;
  options.analyticsDb = folder_ / "rows.db";
  Start(options);
  // Valid JSON that also contains a quote and SQL text; it must come back byte for byte, so the
  // store has to treat a row as a value and not as part of a statement.
  const std::string hostile = R"({"name":"x'); DROP TABLE rows; --"})";
  auto form = client_->Post("/bqdata-bquploadPilewise", httplib::Params{{"row", hostile}});
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 200);
  auto multipart = client_->Post("/bqdata-bquploadPilewise",
                                 httplib::MultipartFormDataItems{{"row", R"({"b":2})", "", ""}});
  ASSERT_TRUE(multipart);
  EXPECT_EQ(multipart->status, 200);

  struct Refused {
    httplib::Params form;
    const char* why;
  };
  // The second row is valid JSON but an array, so parsing alone is not enough; the third has no
  // row field at all.
  for (const auto& refused : {Refused{{{"row", "not json"}}, "not a JSON object"},
                              Refused{{{"row", "[1,2]"}}, "not a JSON object"},
                              Refused{{{"other", "{}"}}, "no field \"row\""}}) {
    auto answer = client_->Post("/bqdata-bquploadPilewise", refused.form);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    EXPECT_THAT(answer->body, HasSubstr(refused.why));
  }
  // Stopped first, so the store is opened again after the server has finished with it.
  server_->Stop();

  devserver::AnalyticsRows stored(folder_ / "rows.db");
  // An exact list in order of arrival, which also shows that none of the three refused rows was
  // stored.
  EXPECT_THAT(stored.All(), testing::ElementsAre(hostile, R"({"b":2})"));
}

// Clients that send a request's headers a byte at a time, more of them than the server has
// workers: each is cut off at the header deadline, and a normal request is answered meanwhile.
class SlowClients {
 public:
  // Each client sends `start` at once, then `trickle` a byte at a time, over and over.
  SlowClients(int port, int count, const std::string& start, std::string trickle)
      : trickled_(std::move(trickle)) {
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        continue;
      }
      if (!start.empty()) ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
      fds_.push_back(fd);
    }
    trickle_ = std::thread([this] {
      for (std::size_t at = 0; !done_.load(); at = (at + 1) % trickled_.size()) {
        for (const int fd : fds_) ::send(fd, &trickled_[at], 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  }
  ~SlowClients() {
    done_ = true;
    trickle_.join();
    for (const int fd : fds_) ::close(fd);
  }
  SlowClients(const SlowClients&) = delete;
  SlowClients& operator=(const SlowClients&) = delete;

  std::size_t count() const { return fds_.size(); }
  // Clients the server has closed: past whatever answer it sent, a read gives end of stream or
  // a reset.
  std::size_t Closed() const {
    std::size_t closed = 0;
    for (const int fd : fds_) {
      char buffer[512];
      ssize_t n = 0;
      while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ++closed;
    }
    return closed;
  }

 private:
  std::string trickled_;
  std::vector<int> fds_;
  std::atomic<bool> done_{false};
  std::thread trickle_;
};

// The first flight of a TLS client: what a slow client would send a byte at a time.
std::string ClientHello() {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL* ssl = SSL_new(context);
  BIO* in = BIO_new(BIO_s_mem());
  BIO* out = BIO_new(BIO_s_mem());
  SSL_set_bio(ssl, in, out);
  SSL_set_connect_state(ssl);
  SSL_do_handshake(ssl);  // stops for the server's answer, the hello written
  char* data = nullptr;
  const long size = BIO_get_mem_data(out, &data);
  std::string hello(data, static_cast<std::size_t>(size));
  SSL_free(ssl);
  SSL_CTX_free(context);
  return hello;
}

TEST_F(DevServerTest, ClientsTricklingTheirHeadersAreCutOffAndOthersAreStillAnswered) {
  devserver::DevServerOptions options;
  options.versions = folder_ / "versions.json";
  options.headerDeadlineSeconds = 1;
  options.requestLog = [](const std::string&) {};
  WriteFile(options.versions, R"({"code":0})");
  Start(options);
  const SlowClients slow(server_->Port(), 40,
                         "POST /getVersionInfo HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", "a");
  ASSERT_EQ(slow.count(), 40U);
  // The guard is far above the deadline; without one the answer never comes while they trickle.
  client_->set_connection_timeout(std::chrono::seconds(20));
  client_->set_read_timeout(std::chrono::seconds(20));
  const auto answer = client_->Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->body, R"({"code":0})");
  EXPECT_TRUE(testing_support::Eventually([&] { return slow.Closed() == slow.count(); },
                                          std::chrono::seconds(20)));
}

TEST(DevServerTls, ClientsTricklingTheHandshakeAreCutOffAndOthersAreStillAnswered) {
  testing_support::TempDir folder;
  testing_support::WriteTestCertificates(folder.path());
  devserver::DevServerOptions options;
  options.tlsCertificate = folder / "cert.pem";
  options.tlsKey = folder / "key.pem";
  options.versions = folder / "versions.json";
  options.headerDeadlineSeconds = 1;
  options.requestLog = [](const std::string&) {};
  WriteFile(options.versions, R"({"code":0})");
  devserver::DevServer server(options);
  server.Start();
  const std::string hello = ClientHello();
  ASSERT_GT(hello.size(), 100U);
  const SlowClients slow(server.Port(), 40, "", hello);
  ASSERT_EQ(slow.count(), 40U);
  httplib::SSLClient client("127.0.0.1", server.Port());
  client.set_ca_cert_path((folder / "ca.pem").c_str());
  client.enable_server_certificate_verification(true);
  client.set_connection_timeout(std::chrono::seconds(20));
  client.set_read_timeout(std::chrono::seconds(20));
  const auto answer = client.Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->body, R"({"code":0})");
  EXPECT_TRUE(testing_support::Eventually([&] { return slow.Closed() == slow.count(); },
                                          std::chrono::seconds(20)));
}

TEST(DevServerTls, SpeaksHttpsWithTheGivenCertificateOnly) {
  testing_support::TempDir folder;
  testing_support::WriteTestCertificates(folder.path());
  devserver::DevServerOptions options;
  options.tlsCertificate = folder / "cert.pem";
  options.tlsKey = folder / "key.pem";
  options.versions = folder / "versions.json";
  WriteFile(options.versions, R"({"code":0})");
  devserver::DevServer server(options);
  EXPECT_THAT(server.Start(), testing::StartsWith("https://127.0.0.1:"));

  httplib::SSLClient trusting("127.0.0.1", server.Port());
  trusting.set_ca_cert_path((folder / "ca.pem").c_str());
  trusting.enable_server_certificate_verification(true);
  auto answer = trusting.Post("/getVersionInfo", "{}", "application/json");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->body, R"({"code":0})");

  httplib::SSLClient stranger("127.0.0.1", server.Port());
  stranger.enable_server_certificate_verification(true);
  EXPECT_FALSE(stranger.Post("/getVersionInfo", "{}", "application/json"));
  httplib::Client plain("127.0.0.1", server.Port());
  EXPECT_FALSE(plain.Post("/getVersionInfo", "{}", "application/json"));
}

TEST(DevServerStart, ReportsWhatCannotBeUsed) {
  testing_support::TempDir folder;
  struct Case {
    devserver::DevServerOptions options;
    const char* error;
  };
  devserver::DevServerOptions keyOnly;
  keyOnly.tlsKey = folder / "key.pem";
  devserver::DevServerOptions badTls;
  // Both TLS paths are set, so this case passes the check for a complete pair and fails on
  // loading.
  badTls.tlsCertificate = folder / "missing.pem";
  badTls.tlsKey = folder / "missing.pem";
  devserver::DevServerOptions noContent;
  noContent.content = folder / "nowhere";
  devserver::DevServerOptions badDb;
  // The parent folders do not exist, and SQLite creates a database file but not its folders.
  badDb.analyticsDb = folder / "no" / "such" / "rows.db";
  for (auto& [options, error] : std::vector<Case>{{keyOnly, "both --tls-cert and --tls-key"},
                                                  {badTls, "cannot load the TLS certificate"},
                                                  {noContent, "is not a folder"},
                                                  {badDb, "cannot open the analytics store"}}) {
    devserver::DevServer server(options);
    try {
      server.Start();
      // Without this line a start that succeeds would pass unnoticed, since the expectation sits
      // in the catch block.
      ADD_FAILURE() << "started despite: " << error;
    } catch (const std::runtime_error& thrown) {
      EXPECT_THAT(thrown.what(), HasSubstr(error));
    }
  }
}

}  // namespace
