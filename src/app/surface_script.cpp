#include "app/surface_script.hpp"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/binding_surface.hpp"
#include "app/core_components.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/runtime_options.hpp"

void RunOnBindingSurface(const std::vector<std::filesystem::path>& files) {
  std::vector<std::string> texts;
  texts.reserve(files.size());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    texts.push_back(std::move(text).str());
  }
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
  for (std::size_t i = 0; i < files.size(); ++i) {
    runtime.DoString(texts[i], "@" + files[i].filename().string());
  }
}
