#include "app/surface_script.hpp"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/runtime_options.hpp"

void RunOnBindingSurface(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  // What the script prints reaches the log, and the log the terminal, while it runs.
  struct EchoToStderr {
    EchoToStderr() { engine::Log::SetEcho(&std::cerr); }
    ~EchoToStderr() { engine::Log::SetEcho(nullptr); }
    EchoToStderr(const EchoToStderr&) = delete;
    EchoToStderr& operator=(const EchoToStderr&) = delete;
  } echo;
  lua::Runtime runtime(lua::RuntimeOptions{}, BindingSurface());
  // Made after the runtime so that it goes first: the objects' last hooks may still call the
  // script functions they were handed.
  engine::Engine engine;
  RegisterCoreComponents(engine.components());
  runtime.DoString(text.str(), "@" + file.filename().string());
}
