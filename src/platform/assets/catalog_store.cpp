/*
 * Moves a catalog through three names in one folder: a temporary file, the pending catalog and the
 * catalog in effect. StorePending must come before Promote, which renames the pending file over
 * the one in effect. Both loading methods go through Read, which parses the text and checks its id
 * before handing out text and locator together. The object holds only the folder path, so the
 * files themselves are the state.
 */
#include "platform/assets/catalog_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/assets/content_catalog.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

// Best effort: a path that cannot be opened is skipped without an error. It is used on folders as
// well as files, because a rename is a change to the folder and needs its own sync to survive a
// power loss.
void SyncPath(const fs::path& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

std::optional<CatalogStore::Stored> CatalogStore::Read(const fs::path& path,
                                                       const std::string& id) const {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  // A size that cannot be read comes back as the largest value and is refused here too.
  if (fs::file_size(path, error) > ContentCatalog::kMaxTextBytes) {
    throw CatalogError("catalog " + path.string() + " is too large");
  }
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  Stored stored{text.str(), ContentCatalog::Parse(text.str())};
  // The id inside the text must match the one in the file name, so a catalog copied under another
  // id is refused.
  if (stored.locator->LocatorId() != id) {
    throw CatalogError("catalog " + path.string() + " has the id " + stored.locator->LocatorId() +
                       ", not " + id);
  }
  return stored;
}

std::optional<CatalogStore::Stored> CatalogStore::Effective(const std::string& id) const {
  return Read(folder_ / (id + ".json"), id);
}

std::optional<CatalogStore::Stored> CatalogStore::Pending(const std::string& id) const {
  return Read(folder_ / (id + ".json.pending"), id);
}

void CatalogStore::StorePending(const std::string& id, const std::string& text) const {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) throw std::runtime_error("cannot create " + folder_.string() + ": " + error.message());
  // The temporary name has no ".json" ending, so nothing takes it for a catalog.
  const fs::path temporary = folder_ / ("." + id + ".tmp");
  {
    // The inner scope closes the file before it is synced and renamed.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  // The contents must reach the disk before the rename does, or a power loss could leave the
  // pending name on an empty file.
  SyncPath(temporary, O_RDONLY);
  fs::rename(temporary, folder_ / (id + ".json.pending"), error);
  if (error) {
    fs::remove(temporary, error);
    throw std::runtime_error("cannot store the catalog " + id + " in " + folder_.string());
  }
  SyncPath(folder_, O_RDONLY | O_DIRECTORY);
}

// Replaces the previous catalog in one step, and throws when there is no pending file.
void CatalogStore::Promote(const std::string& id) const {
  std::error_code error;
  fs::rename(folder_ / (id + ".json.pending"), folder_ / (id + ".json"), error);
  if (error)
    throw std::runtime_error("cannot put the catalog " + id + " into effect: " + error.message());
  SyncPath(folder_, O_RDONLY | O_DIRECTORY);
}

// A missing file is not an error, and a failed removal is not reported.
void CatalogStore::DropPending(const std::string& id) const {
  std::error_code error;
  fs::remove(folder_ / (id + ".json.pending"), error);
}

}  // namespace assets
