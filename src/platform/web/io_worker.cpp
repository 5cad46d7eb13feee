#include "platform/web/io_worker.hpp"

#include <exception>
#include <string>

#include "platform/engine/log.hpp"

namespace web {

IoWorker::IoWorker()
    : work_(asio::make_work_guard(context_)), thread_([this] {
        // A handler that throws must not end the worker: every socket of the process lives here.
        for (;;) {
          try {
            context_.run();
            return;
          } catch (const std::exception& e) {
            engine::Log::Exception(std::string("socket worker: ") + e.what());
          }
        }
      }) {}

IoWorker::~IoWorker() {
  work_.reset();
  context_.stop();
  thread_.join();
}

IoWorker& IoWorker::Shared() {
  static IoWorker worker;
  return worker;
}

}  // namespace web
