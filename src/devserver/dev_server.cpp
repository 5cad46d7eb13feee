#include "devserver/dev_server.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "devserver/analytics_rows.hpp"
#include "devserver/content_files.hpp"
#include "devserver/deadline_server.hpp"

namespace devserver {

namespace {

constexpr std::string_view kContentBase = "/pilewise/Release/";
// Analytics rows and version requests are small; nothing larger is read into memory.
constexpr std::size_t kMaxRequestBody = 1U << 20;
constexpr std::size_t kChunk = std::size_t{64} * 1024;

// One content answer: the file it streams and how much of it has gone out.
struct ContentStream {
  std::ifstream file;
  std::uint64_t size = 0;
  // Counts the bytes of this one answer, not a position in the file; for a range request the two
  // differ.
  std::uint64_t sent = 0;
};

void SetText(httplib::Response& response, int status, const std::string& text) {
  response.status = status;
  response.set_content(text + "\n", "text/plain");
}

std::string ContentType(const std::filesystem::path& file) {
  const auto extension = file.extension().string();
  if (extension == ".json") return "application/json";
  if (extension == ".hash") return "text/plain";
  return "application/octet-stream";
}

}  // namespace

DevServer::DevServer(DevServerOptions options) : options_(std::move(options)) {}

std::chrono::milliseconds DevServer::HeaderDeadline() const {
  return std::chrono::milliseconds(
      static_cast<long long>(std::max(0.001, options_.headerDeadlineSeconds) * 1000));
}

// A std::thread that is still joinable when destroyed ends the program, so the destructor has to
// stop and join it.
DevServer::~DevServer() { Stop(); }

std::string DevServer::Start() {
  const bool tls = !options_.tlsCertificate.empty() || !options_.tlsKey.empty();
  if (tls) {
    if (options_.tlsCertificate.empty() || options_.tlsKey.empty()) {
      throw std::runtime_error("HTTPS needs both --tls-cert and --tls-key");
    }
    auto secure = std::make_unique<DeadlineServer>(HeaderDeadline(), options_.tlsCertificate,
                                                   options_.tlsKey);
    if (!secure->is_valid()) {
      throw std::runtime_error("cannot load the TLS certificate " +
                               options_.tlsCertificate.string() + " with the key " +
                               options_.tlsKey.string());
    }
    server_ = std::move(secure);
  } else {
    server_ = std::make_unique<DeadlineServer>(HeaderDeadline());
  }
  if (!options_.content.empty()) {
    if (!std::filesystem::is_directory(options_.content)) {
      throw std::runtime_error("the content folder " + options_.content.string() +
                               " is not a folder");
    }
    content_ = std::make_unique<ContentFiles>(options_.content);
  }
  if (!options_.analyticsDb.empty()) rows_ = std::make_unique<AnalyticsRows>(options_.analyticsDb);
  Route();

  port_ = options_.port == 0
              ? server_->bind_to_any_port("127.0.0.1")
              : (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
  if (port_ <= 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options_.port));
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // httplib's stop() does nothing before the listen loop runs, so a Stop() right after Start()
  // would wait for that loop for ever.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

void DevServer::Stop() {
  {
    const std::lock_guard lock(mutex_);
    // The flag is set under the mutex that WaitForDelay holds while testing it. Otherwise the
    // wake-up could fall between its test and its sleep and be lost.
    stopped_ = true;
  }
  // The delayed handler must be woken before the join, since the listening thread ends only after
  // its workers have finished.
  stopping_.notify_all();
  if (server_) server_->stop();
  // The joinable test allows a second call, such as an explicit Stop followed by the destructor.
  if (thread_.joinable()) thread_.join();
}

bool DevServer::WaitForDelay() {
  std::unique_lock lock(mutex_);
  const auto delay = std::chrono::duration<double>(options_.delayVersionSeconds);
  // wait_for returns the value of the predicate, hence the negation: true means the whole delay
  // has passed, false that the server is stopping. The mutex is released during the wait, so Stop
  // can take it.
  return !stopping_.wait_for(lock, delay, [this] { return stopped_; });
}

void DevServer::Route() {
  // Without the library's SO_REUSEPORT, a port another server holds is an error, not shared.
  server_->set_socket_options([](socket_t socket) {
    const int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Headers and body go out as separate writes; with Nagle's algorithm the body of an answer
  // on a kept-alive connection then waits for the client's delayed acknowledgement (40 ms on
  // Linux), once per request.
  server_->set_tcp_nodelay(true);
  server_->set_payload_max_length(kMaxRequestBody);
  // An idle kept-alive connection holds a worker, and Stop() waits for every worker.
  server_->set_keep_alive_timeout(1);
  server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    std::ostringstream line;
    line << request.method << ' ' << request.path;
    if (request.has_header("Range")) line << " (" << request.get_header_value("Range") << ')';
    line << " -> " << response.status;
    if (options_.requestLog) {
      options_.requestLog(line.str());
    } else {
      line << '\n';
      std::cerr << line.str() << std::flush;
    }
  });

  server_->Post("/getVersionInfo", [this](const httplib::Request&, httplib::Response& response) {
    if (options_.delayVersionSeconds > 0 && !WaitForDelay()) {
      SetText(response, 503, "the server is stopping");
      return;
    }
    if (options_.versions.empty()) {
      SetText(response, 404, "no version answer: start the server with --versions FILE");
      return;
    }
    std::ifstream file(options_.versions, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
      SetText(response, 500, "cannot read the version answer " + options_.versions.string());
      return;
    }
    // Sent as it is on disk, so that tests can also hand the host answers that are wrong.
    response.set_content(text.str(), "application/json");
  });

  server_->Post("/bqdata-bquploadPilewise",
                [this](const httplib::Request& request, httplib::Response& response) {
                  std::string row;
                  if (request.has_param("row")) {
                    row = request.get_param_value("row");
                  } else if (request.has_file("row")) {
                    row = request.get_file_value("row").content;
                  } else {
                    SetText(response, 400, "the form has no field \"row\"");
                    return;
                  }
                  const auto parsed = nlohmann::json::parse(row, nullptr, false);
                  if (!parsed.is_object()) {
                    SetText(response, 400, "the field \"row\" is not a JSON object");
                    return;
                  }
                  if (rows_) rows_->Add(row);
                  SetText(response, 200, "ok");
                });

  const std::string pattern = std::string(kContentBase) + "(.+)";
  server_->Get(pattern, [this](const httplib::Request& request, httplib::Response& response) {
    const auto file = content_ ? content_->Resolve(request.matches[1].str()) : std::nullopt;
    if (!file) {
      SetText(response, 404, "no such file in the remote build");
      return;
    }
    auto stream = std::make_shared<ContentStream>();
    stream->file.open(*file, std::ios::binary);
    std::error_code error;
    stream->size = std::filesystem::file_size(*file, error);
    if (!stream->file || error) {
      SetText(response, 500, "cannot read " + file->filename().string());
      return;
    }
    const bool bundle = file->extension() == ".bundle";
    const bool corrupt = options_.corruptBundles && bundle;
    // Only bundles are cut: the downloader resumes bundles by range, while a catalog cut short
    // only fails the catalog update and the bundle path would never be reached.
    const auto cut = bundle ? options_.cutAfterBytes : std::optional<std::uint64_t>{};
    response.set_content_provider(
        static_cast<std::size_t>(stream->size), ContentType(*file),
        [stream, corrupt, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          std::array<char, kChunk> buffer{};
          auto count = std::min(length, buffer.size());
          bool cutHere = false;
          if (cut && stream->sent + count > *cut) {
            count = static_cast<std::size_t>(*cut - stream->sent);
            cutHere = true;
          }
          stream->file.seekg(static_cast<std::streamoff>(offset));
          stream->file.read(buffer.data(), static_cast<std::streamsize>(count));
          if (static_cast<std::size_t>(stream->file.gcount()) != count) return false;
          const auto flipped = ContentFiles::CorruptedByte(stream->size);
          if (corrupt && flipped >= offset && flipped < offset + count) {
            buffer[flipped - offset] = static_cast<char>(buffer[flipped - offset] ^ 0x01);
          }
          if (count > 0 && !sink.write(buffer.data(), count)) return false;
          stream->sent += count;
          // Ending the provider early drops the connection with the answer short of its length.
          return !cutHere;
        });
  });
}

}  // namespace devserver
