#pragma once

#include <filesystem>
#include <string>

namespace engine {
class SettingsStore;
}

namespace bench_support {

// The baseline of an update pass: what any client has to do to update a build safely, written
// by hand with libcurl's multi interface. It posts the version question to `serverBase` and
// reads the hot fix the answer names; fetches the catalog and its published SHA-256 together,
// checks the one against the other and stores the catalog in `folder` (synced, renamed into
// place); fetches every remote bundle the catalog names as PlainFetchBundles does (at most
// `concurrent` at a time, hashed and written off the transfer thread, each into a folder of its
// own, moved into place once its size and hash match); records each step in `settings` (the
// device's store, opened in `folder` before the pass as the host's is) with a synced commit; and
// starts the new global script to its first update with PlainScriptHost. Returns what went wrong,
// or "".
std::string PlainUpdateDownload(const std::string& serverBase, const std::string& contentBase,
                                const std::filesystem::path& folder, int concurrent,
                                engine::SettingsStore& settings);

}  // namespace bench_support
