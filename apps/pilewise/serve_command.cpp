/*
 * Adds the `serve` subcommand, which runs the development backend until a stop signal arrives.
 * Parsing fills the server options and stores an action in `chosen`; that action calls Serve,
 * which blocks the signals, starts the server, prints its address and waits. The order in Serve
 * matters: the signals must be blocked before any server thread exists, and the address can be
 * printed only once Start has returned it.
 */
#include <fmt/format.h>
#include <pthread.h>

#include <csignal>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>

#include "commands.hpp"
#include "devserver/dev_server.hpp"
#include "option_checks.hpp"

namespace pilewise_cli {

namespace {

int Serve(const devserver::DevServerOptions& options) {
  // The server's threads inherit this mask, so SIGINT and SIGTERM reach only the sigwait below.
  sigset_t stopSignals;
  // A sigset_t has no defined content until it is initialised, so this must precede sigaddset.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A signal that arrives while the server is still starting stays pending and is picked up by
  // sigwait, so an early Ctrl+C still leads to an orderly stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  devserver::DevServer server(options);
  std::string base;
  try {
    base = server.Start();
  } catch (const std::exception& error) {
    fmt::print(stderr, "pilewise serve: {}\n", error.what());
    return 1;
  }
  fmt::print("serving {}\n", base);
  // Stdout is usually fully buffered when it is a pipe. Without the flush, a program waiting for
  // the address would see nothing while this thread sits in sigwait.
  std::fflush(stdout);
  int received = 0;
  // Either signal ends the wait with the same outcome, so `received` is not examined.
  sigwait(&stopSignals, &received);
  server.Stop();
  return 0;
}

}  // namespace

void AddServeCommand(CLI::App& app, CommandAction& chosen) {
  auto options = std::make_shared<devserver::DevServerOptions>();
  // A separate target for the parser; its zero is a placeholder and reaches the server options
  // only if the flag was given.
  auto cutAfter = std::make_shared<std::uint64_t>(0);
  auto* command = app.add_subcommand("serve", "Run the local development backend");
  command->footer(
      "Run a development backend on 127.0.0.1 until SIGINT or SIGTERM. The first line on\n"
      "stdout is `serving http://127.0.0.1:PORT/` (https:// with --tls-cert and --tls-key);\n"
      "give that address to `pilewise run --server` and, with pilewise/Release/ appended,\n"
      "to --content-base. It answers:\n"
      "  POST /getVersionInfo            the --versions file, re-read on every request\n"
      "  GET  /pilewise/Release/<file>   the remote build in --content, with range requests\n"
      "  POST /bqdata-bquploadPilewise   an analytics row (form field \"row\"), kept in the\n"
      "                                  --analytics-db SQLite file (table rows, column row)\n"
      "Every request writes one line to stderr.\n"
      "Exit codes: 0 after SIGINT or SIGTERM, 1 when the backend cannot start.");
  command->add_option("--port", options->port, "port to listen on; 0 picks a free one")
      ->check(WholeNumber(0, 65535));
  // The path checks run during parsing, so a bad path is reported before Serve is reached.
  command
      ->add_option("--content", options->content,
                   "remote build written by `pilewise pack --remote`")
      ->check(ExistingFolder());
  command->add_option("--versions", options->versions, "JSON file answered to the version check")
      ->check(ExistingFile());
  command
      ->add_option("--analytics-db", options->analyticsDb,
                   "SQLite file that keeps the analytics rows received (made when missing)")
      ->check(WritableFile());
  command->add_option("--tls-cert", options->tlsCertificate, "PEM certificate: serve HTTPS")
      ->check(ExistingFile());
  command->add_option("--tls-key", options->tlsKey, "PEM private key of --tls-cert")
      ->check(ExistingFile());
  command
      ->add_option("--delay-version", options->delayVersionSeconds,
                   "fault: answer the version check after SECONDS")
      ->check(Number(0, 3600));
  command
      ->add_option("--cut-after", *cutAfter,
                   "fault: drop each content answer after BYTES bytes of its body, 1 or more")
      ->check(WholeNumber(1, std::numeric_limits<std::int64_t>::max()));
  command->add_flag("--corrupt-bundles", options->corruptBundles,
                    "fault: flip one byte in every .bundle file sent");
  // Counting occurrences tells an absent flag from a given one. `--cut-after 4096` sets
  // cutAfterBytes to 4096; without the flag the field keeps its constructed value. The copy is
  // made here, so the action needs only `options`.
  command->callback([&chosen, options, cutAfter, command] {
    if (command->count("--cut-after") > 0) options->cutAfterBytes = *cutAfter;
    chosen = [options] { return Serve(*options); };
  });
}

}  // namespace pilewise_cli
