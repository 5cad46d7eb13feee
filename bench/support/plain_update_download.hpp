#pragma once

#include <filesystem>
#include <string>

namespace bench_support {

// The baseline of an update pass: what any client has to do to fetch a remote build safely,
// written by hand with libcurl's multi interface. It fetches the catalog and its published
// SHA-256 together, checks the one against the other, writes the catalog into `folder`, then
// fetches every remote bundle the catalog names as PlainFetchBundles does (at most `concurrent`
// at a time, hashed and written off the transfer thread, each into a folder of its own, moved
// into place once its size and hash match). Returns what went wrong, or "".
std::string PlainUpdateDownload(const std::string& contentBase, const std::filesystem::path& folder,
                                int concurrent);

}  // namespace bench_support
