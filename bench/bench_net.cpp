/*
 * Compares two frame cutters with a plain memcpy of the same bytes, and 1,000 pooled web requests
 * with the same requests made directly through curl. The stream benchmarks read 64 MiB buffers
 * that are built once and reused, and both cutters abort on a wrong frame count, so a fast but
 * wrong one gives no figure. The request benchmarks share one local server that runs on its own
 * thread from its first use. main runs the benchmarks first, then finds their medians by name and
 * prints them as ratios, with the allocation count that the script-socket benchmark leaves in a
 * global.
 */
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <asio/ip/tcp.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/game_content.hpp"
#include "net/http_pool.hpp"
#include "net/message_queue.hpp"
#include "net/socket_frame_assembler.hpp"
#include "net/web_request_task.hpp"
#include "platform/engine/engine.hpp"
#include "platform/web/http_multi.hpp"
#include "support/allocation_count.hpp"
#include "support/curl_multi_run.hpp"
#include "support/ratio_reporter.hpp"

namespace {

// Must stay a whole number of frames, here 65,536 of 1,024 bytes: each pass then ends on a frame
// boundary, and the frame counts checked below come out exact.
constexpr std::size_t kStreamBytes = std::size_t{64} * 1024 * 1024;
constexpr std::size_t kReceive = 1024;
constexpr std::size_t kFrame = 1024;

// 64 MiB of 1 KiB socket-protocol frames: length 1020, type 1, command id, text.
const std::vector<std::uint8_t>& ProtocolStream() {
  // Built on the first call, which the benchmarks make before their timed loops, and then kept for
  // later repetitions.
  static const std::vector<std::uint8_t> stream = [] {
    std::vector<std::uint8_t> bytes(kStreamBytes, 'x');
    for (std::size_t at = 0; at < bytes.size(); at += kFrame) {
      // The length leaves out its own four bytes: 1024 - 4 = 1020, or 0x03FC, stored high byte
      // first as 0, 0, 0x03, 0xFC. The two upper bytes can be constant only while a frame stays
      // below 64 KiB.
      const std::uint32_t length = kFrame - 4;
      bytes[at] = 0;
      bytes[at + 1] = 0;
      bytes[at + 2] = static_cast<std::uint8_t>(length >> 8U);
      bytes[at + 3] = static_cast<std::uint8_t>(length & 0xFFU);
      bytes[at + 4] = 1;
    }
    return bytes;
  }();
  return stream;
}

// The same amount of 1 KiB script-socket frames: 25-byte header with the body length at 21.
const std::vector<std::uint8_t>& ScriptStream() {
  static const std::vector<std::uint8_t> stream = [] {
    std::vector<std::uint8_t> bytes(kStreamBytes, 'y');
    for (std::size_t at = 0; at < bytes.size(); at += kFrame) {
      // This length leaves out the whole header and goes low byte first: 1024 - 25 = 999, or
      // 0x3E7, becomes 0xE7, 0x03, 0, 0 at offsets 21 to 24.
      const std::uint32_t body = kFrame - 25;
      for (unsigned i = 0; i < 4; ++i)
        bytes[at + 21 + i] = static_cast<std::uint8_t>(body >> (8U * i));
    }
    return bytes;
  }();
  return stream;
}

// Receives of a frame's size line up with the frames; receives of a prime size do not, so
// nearly every frame then spans two receives and a part of it waits for the next.
constexpr std::int64_t kUnalignedReceive = 997;

// The baseline of both cutters: the same bytes, in the same receives, copied once.
void BM_MemcpyReceives(benchmark::State& state) {
  const auto& stream = ProtocolStream();
  const auto receive = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> target(receive);
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += receive) {
      // The last receive is cut to what is left: at 997 bytes a pass makes 67,310 full receives
      // and one of 794.
      const std::size_t n = std::min(receive, stream.size() - at);
      std::memcpy(target.data(), stream.data() + at, n);
      // Nothing reads target, so without these two calls the compiler could drop the copy.
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_MemcpyReceives)
    ->Arg(static_cast<std::int64_t>(kReceive))
    ->Arg(kUnalignedReceive)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

void BM_ProtocolAssembler(benchmark::State& state) {
  const auto& stream = ProtocolStream();
  const auto receive = static_cast<std::size_t>(state.range(0));
  // One assembler serves all iterations. At 997 bytes it carries a partial frame from one Feed to
  // the next, but nothing from one pass to the next.
  SocketFrameAssembler assembler;
  std::size_t frames = 0;
  const SocketFrameAssembler::FrameSink sink = [&frames](std::span<const std::uint8_t> frame) {
    benchmark::DoNotOptimize(frame.data());
    ++frames;
  };
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += receive) {
      const std::size_t n = std::min(receive, stream.size() - at);
      if (!assembler.Feed(std::span(stream).subspan(at, n), sink)) std::abort();
    }
  }
  // Both receive sizes must give 65,536 frames per pass, however the receives cut them.
  if (frames != static_cast<std::size_t>(state.iterations()) * (kStreamBytes / kFrame))
    std::abort();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_ProtocolAssembler)
    ->Arg(static_cast<std::int64_t>(kReceive))
    ->Arg(kUnalignedReceive)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true);

// Stays -1 until BM_ScriptFramePool has run, which tells main there is no figure to print. Each
// run overwrites it, so the last one counts.
std::int64_t steadyAllocations = -1;

// Receives as the socket does (each read takes up to 1024 bytes, as much as the buffer has
// room for), and the main thread takes every complete frame out after each receive.
void BM_ScriptFramePool(benchmark::State& state) {
  const auto& stream = ScriptStream();
  zemra::net::MessageQueue queue;
  // Receive is given the epoch that Clear returned, so the queue is cleared once before the first
  // receive and the value is kept for the whole run.
  const std::uint64_t epoch = queue.Clear();
  std::size_t frames = 0;
  const auto run = [&] {
    std::size_t at = 0;
    while (at < stream.size()) {
      queue.Receive(epoch, [&](std::span<std::uint8_t> free) -> std::int64_t {
        const std::size_t n = std::min({free.size(), kReceive, stream.size() - at});
        std::memcpy(free.data(), stream.data() + at, n);
        // The callback moves the outer loop's position itself, by exactly the number of bytes it
        // reports to the queue.
        at += n;
        return static_cast<std::int64_t>(n);
      });
      // One receive can complete no frame or several, so frames are taken until Take returns
      // nothing above zero.
      while (queue.Take([](std::span<const std::uint8_t> frame) {
        benchmark::DoNotOptimize(frame.data());
      }) > 0) {
        ++frames;
      }
    }
  };
  run();  // fills the pool
  // Read after the warm-up pass, so growth of the pool is not counted. The difference is a total
  // over all timed passes, not a count per pass or frame.
  const std::int64_t before = bench_support::AllocationCount();
  for (auto _ : state) run();
  steadyAllocations = bench_support::AllocationCount() - before;
  // The extra one is the warm-up pass, whose frames went into the same counter.
  if (frames != static_cast<std::size_t>(state.iterations() + 1) * (kStreamBytes / kFrame)) {
    std::abort();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_ScriptFramePool)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true);

constexpr int kRequests = 1000;

// A minimal HTTP/1.1 responder on 127.0.0.1 with a deep accept queue, so that 1,000 concurrent
// connections measure the clients rather than dropped connection attempts.
class HelloServer {
 public:
  HelloServer() : acceptor_(context_) {
    // Port 0 lets the system pick a free port, which is read back from the acceptor once it is
    // bound.
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(4096);
    port_ = acceptor_.local_endpoint().port();
    // An accept has to be pending before the thread enters run(), which returns as soon as it has
    // no work left.
    Accept();
    thread_ = std::thread([this] { context_.run(); });
  }
  ~HelloServer() {
    // stop() makes run() return so that the join can finish; destroying a thread that is still
    // joinable would end the process.
    context_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/hello"; }

 private:
  // Owned by the shared pointer that each pending handler captures, so the socket and the request
  // buffer outlive the operations using them and go with the last handler.
  struct Connection {
    explicit Connection(asio::io_context& context) : socket(context) {}
    asio::ip::tcp::socket socket;
    asio::streambuf request;
  };

  void Accept() {
    auto connection = std::make_shared<Connection>(context_);
    acceptor_.async_accept(connection->socket, [this, connection](const asio::error_code& ec) {
      if (!ec) Serve(connection);
      // Asked for again after a failed accept too, so one bad connection does not end the serving.
      Accept();
    });
  }
  static void Serve(const std::shared_ptr<Connection>& connection) {
    asio::async_read_until(
        connection->socket, connection->request, "\r\n\r\n",
        [connection](const asio::error_code& ec, std::size_t) {
          if (ec) return;
          // Static because async_write keeps only a view of the bytes, which must last until its
          // handler runs.
          static const std::string answer =
              "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";
          asio::async_write(connection->socket, asio::buffer(answer),
                            [connection](const asio::error_code&, std::size_t) {
                              asio::error_code ignored;
                              connection->socket.shutdown(asio::socket_base::shutdown_both,
                                                          ignored);
                            });
        });
  }

  // Declared before the acceptor, which is built from it and must be destroyed first.
  asio::io_context context_;
  asio::ip::tcp::acceptor acceptor_;
  int port_ = 0;
  std::thread thread_;
};

HelloServer& Server() {
  static HelloServer server;
  return server;
}

// curl's write callback. The data has no terminating zero, and returning anything but the full
// size would make curl fail the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The baseline: the same 1,000 requests with curl's multi interface by hand.
void BM_PlainCurlMulti(benchmark::State& state) {
  const std::string url = Server().Url();
  for (auto _ : state) {
    CURLM* multi = curl_multi_init();
    std::vector<CURL*> handles(kRequests);
    // Sized before the loop because curl keeps a pointer to each string; growing the vector later
    // would move them.
    std::vector<std::string> bodies(kRequests);
    for (int i = 0; i < kRequests; ++i) {
      CURL* easy = curl_easy_init();
      curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 10'000L);
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[static_cast<std::size_t>(i)]);
      curl_multi_add_handle(multi, easy);
      handles[static_cast<std::size_t>(i)] = easy;
    }
    const int succeeded = bench_support::PerformAll(multi, 100);
    for (CURL* easy : handles) {
      // Each easy handle leaves the multi handle before it is freed, and the multi handle goes
      // last, as curl requires.
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi);
    if (succeeded != kRequests) state.SkipWithError("a plain request failed");
  }
}
BENCHMARK(BM_PlainCurlMulti)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same requests as scripts make them: tasks sent through the pool, frames stepped until
// every callback has run.
void BM_HttpPool(benchmark::State& state) {
  const std::string url = Server().Url();
  engine::Engine engine;
  engine.set_targetFrameRate(-1);
  zemra::net::HttpPool& pool = zemra::GameContent::Shared()->httpPool();
  for (auto _ : state) {
    // The callbacks hold references to these counters, so the iteration must not end before they
    // have all run; the loop below waits for that.
    int completed = 0;
    int failed = 0;
    for (int i = 0; i < kRequests; ++i) {
      auto task = zemra::net::WebRequestTask::Get(url);
      task->maxRetryTime = 0;
      task->onComplete = [&completed](std::int64_t code, const std::string&) {
        if (code == 200) ++completed;
      };
      task->onNetworkError = [&failed](std::int64_t, const std::string&) { ++failed; };
      pool.Send(std::move(task));
    }
    while (completed + failed < kRequests) {
      engine.Step(0.0);
      web::HttpMulti::Shared().Wait(100);
    }
    engine.Step(0.0);  // the done tasks leave the pool
    if (failed > 0) state.SkipWithError("a pooled request failed");
  }
}
BENCHMARK(BM_HttpPool)
    ->Repetitions(bench_support::kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench_support::RunAll(argc, argv);
  using bench_support::Median;
  // The library appends a benchmark's argument to its name, as in BM_MemcpyReceives/1024, and the
  // medians are looked up by that full name.
  const std::string aligned = "/" + std::to_string(kReceive);
  const std::string unaligned = "/" + std::to_string(kUnalignedReceive);
  bench_support::PrintRatio("net.assembler_vs_memcpy", Median("BM_ProtocolAssembler" + aligned),
                            Median("BM_MemcpyReceives" + aligned), 3.0);
  bench_support::PrintRatio("net.assembler_vs_memcpy_unaligned",
                            Median("BM_ProtocolAssembler" + unaligned),
                            Median("BM_MemcpyReceives" + unaligned), 3.0);
  bench_support::PrintRatio("net.frame_pool_vs_memcpy", Median("BM_ScriptFramePool"),
                            Median("BM_MemcpyReceives" + aligned), 3.0);
  if (steadyAllocations >= 0) {
    bench_support::PrintFigure("net.frame_pool_steady_allocations",
                               static_cast<double>(steadyAllocations), "allocations");
  }
  // Both request benchmarks are measured in real time, since much of their work is waiting for the
  // server's thread.
  bench_support::PrintRatio("net.http_pool_overhead", bench_support::RealTimeMedian("BM_HttpPool"),
                            bench_support::RealTimeMedian("BM_PlainCurlMulti"), 1.2);
  return 0;
}
