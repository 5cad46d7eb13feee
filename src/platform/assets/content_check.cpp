/*
 * Checks the template and scene documents among the files of a pack and returns the problems found
 * as a list, so one bad document does not hide those after it. ContentCheck::Check first gathers
 * every address, then parses each document and passes each of its roots to the engine's
 * DocumentReader and to DocumentCheck::Addresses. The latter walks the node tree and hands field
 * values to Named, which looks for asset addresses absent from the pack. Both add to one shared
 * problem list.
 */
#include "platform/assets/content_check.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "platform/assets/asset_reader.hpp"
#include "platform/engine/document_reader.hpp"
#include "platform/engine/engine.hpp"

namespace assets {
namespace {

using nlohmann::json;

constexpr std::string_view kAddressStart = "Assets/";
// Field values are walked for addresses no deeper than this; the reader itself bounds objects.
constexpr int kMaxValueDepth = 32;

bool IsScene(std::string_view address) {
  return address.ends_with(".scene") || address.ends_with(".scene.json");
}

class DocumentCheck {
 public:
  DocumentCheck(const std::set<std::string, std::less<>>& files, std::string address,
                std::vector<ContentProblem>& problems)
      : files_(files), address_(std::move(address)), problems_(problems) {}

  void Problem(const std::string& text) { problems_.push_back({address_, text}); }

  // The asset addresses that the components of `node` and of its children name.
  void Addresses(const json& node, const std::string& path, int depth) {
    if (!node.is_object() || depth > engine::DocumentReader::kMaxDepth) return;
    // A node without a string name appears as "GameObject" in the path. A child "Title" of the
    // root "Panel" is reported at "Panel/Title".
    const std::string name = node.contains("name") && node["name"].is_string()
                                 ? node["name"].get<std::string>()
                                 : std::string("GameObject");
    const std::string here = path.empty() ? name : path + "/" + name;
    if (const auto components = node.find("components");
        components != node.end() && components->is_array()) {
      for (const json& component : *components) {
        // Malformed components are skipped here without a report, since this walk looks only for
        // addresses.
        if (!component.is_object() || !component.contains("fields") ||
            !component["fields"].is_object() || !component.contains("type") ||
            !component["type"].is_string()) {
          continue;
        }
        const auto type = component["type"].get<std::string>();
        for (const auto& [field, value] : component["fields"].items()) {
          Named(value, engine::DocumentError::Place{here, type, field}, 0);
        }
      }
    }
    if (const auto children = node.find("children");
        children != node.end() && children->is_array()) {
      for (const json& child : *children) Addresses(child, here, depth + 1);
    }
  }

 private:
  // Searches arrays and objects recursively, looking at member values but not at keys. The place
  // stays that of the outermost field, so an address inside a nested list is reported under the
  // component's own field name.
  void Named(const json& value, const engine::DocumentError::Place& place, int depth) {
    if (depth > kMaxValueDepth) return;
    if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      // The match is exact and case-sensitive. Text that does not begin with "Assets/" counts as
      // ordinary text and passes.
      if (text.starts_with(kAddressStart) && !files_.contains(text)) {
        Problem(engine::DescribeProblem(place, "field \"" + place.field + "\" names " + text +
                                                   ", which is not in any bundle of this pack"));
      }
      return;
    }
    if (value.is_structured()) {
      for (const auto& member : value) Named(member, place, depth + 1);
    }
  }

  const std::set<std::string, std::less<>>& files_;
  std::string address_;
  std::vector<ContentProblem>& problems_;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<ContentProblem> ContentCheck::Check(const std::vector<BundleEntry>& files,
                                                engine::Engine& engine) {
  // Filled completely before any document is read, so a document may name a file that comes later
  // in the list.
  std::set<std::string, std::less<>> addresses;
  for (const auto& file : files) addresses.insert(file.address);
  std::vector<ContentProblem> problems;
  for (const auto& file : files) {
    if (AssetReader::TypeOf(file.address) != AssetType::Template) continue;
    DocumentCheck check(addresses, file.address, problems);
    std::error_code error;
    // On failure file_size returns the largest uintmax_t value, so a file whose size cannot be
    // read also stops here and is not parsed.
    if (std::filesystem::file_size(file.source, error) > AssetReader::kMaxDocumentBytes) {
      check.Problem("larger than a document may be");
      continue;
    }
    // With exceptions turned off, malformed text gives a discarded value, which becomes a problem
    // of this file while the loop goes on.
    const json document = json::parse(ReadText(file.source), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
      check.Problem("not a JSON object, so not a document");
      continue;
    }
    // As the engine reads them: a template comes as content, a scene as part of the app.
    const bool scene = IsScene(file.address);
    engine::DocumentReader reader(engine.world(), engine.components(),
                                  scene ? engine::ComponentRegistry::Origin::Host
                                        : engine::ComponentRegistry::Origin::Content);
    try {
      // A template is itself one root, so it is wrapped in an array to share the loop with a
      // scene's several roots.
      const json single = json::array({document});
      const json& roots = scene ? engine::DocumentReader::SceneRoots(document) : single;
      for (const json& root : roots) {
        for (const auto& problem : reader.Check(root, engine.activeScene())) {
          check.Problem(problem.what());
        }
        // Root nodes count as depth 1 and start with an empty path, so paths begin at the root's
        // own name.
        check.Addresses(root, "", 1);
      }
    } catch (const engine::DocumentError& problem) {
      // A DocumentError ends the checks of this document only; problems already recorded for it
      // stay in the list.
      check.Problem(problem.what());
    }
  }
  return problems;
}

}  // namespace assets
