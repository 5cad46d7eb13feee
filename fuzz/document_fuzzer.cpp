// Scene and object-template documents: templates arrive in content bundles, so any document is
// either built into objects or refused with an exception, and the engine runs on afterwards. The
// host's own component types are registered, as in the application.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

#include "app/core_components.hpp"
#include "platform/engine/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
  if (document.is_discarded()) return 0;
  engine::Engine engine;
  RegisterCoreComponents(engine.components());
  try {
    engine.Instantiate(document);
  } catch (const std::exception&) {
  }
  engine.sceneLibrary().Add("Fuzzed", document);
  engine.LoadScene("Fuzzed");
  for (int frame = 0; frame < 3; ++frame) engine.Step(1.0 / 60);
  return 0;
}
