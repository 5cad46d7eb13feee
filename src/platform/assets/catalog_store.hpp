#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets/resource_locator.hpp"

namespace assets {

// The downloaded catalogs on disk, one id at a time: `<id>.json` is the catalog in effect
// (what later starts read), `<id>.json.pending` an updated catalog whose bundles are not all
// in the cache yet. Each file appears by one rename of a flushed temporary file, so neither is
// ever half-written.
class CatalogStore {
 public:
  struct Stored {
    std::string text;
    std::shared_ptr<const ResourceLocator> locator;
  };

  explicit CatalogStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const noexcept { return folder_; }

  // The catalog in effect and the pending one of `id`; none when missing. Throws CatalogError
  // for a file that does not read as a catalog of that id.
  std::optional<Stored> Effective(const std::string& id) const;
  std::optional<Stored> Pending(const std::string& id) const;
  // Stores `text` as the pending catalog of its id. Throws std::runtime_error when it cannot.
  void StorePending(const std::string& id, const std::string& text) const;
  // Makes the pending catalog the one in effect. Throws std::runtime_error when it cannot.
  void Promote(const std::string& id) const;
  // Removes a pending catalog that does not read.
  void DropPending(const std::string& id) const;

 private:
  std::optional<Stored> Read(const std::filesystem::path& path, const std::string& id) const;

  std::filesystem::path folder_;
};

}  // namespace assets
