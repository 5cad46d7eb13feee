#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench_support {

// One bundle a baseline fetches: where from, what the catalog promises, and the folder of its
// own it lands in (as `<folder>/__data`).
struct PlainBundle {
  std::string url;
  std::uint64_t size = 0;
  std::string sha256;
  std::filesystem::path folder;
};

// What any careful client does to fetch bundles safely, written by hand with libcurl's multi
// interface: at most `concurrent` transfers at once; the transfer thread only copies what
// arrives, and two worker threads write each bundle to a partial file in its folder and compute
// its SHA-256; a bundle larger than promised is cut off; once every worker is done, each file
// whose size and hash match is renamed into place. Returns what went wrong, or "".
std::string PlainFetchBundles(const std::vector<PlainBundle>& bundles, int concurrent);

// The transfer floor: the same requests on as many connections, every byte dropped as it
// arrives. Returns how many ended with HTTP 200.
int PlainFetchDiscarding(const std::vector<PlainBundle>& bundles, int concurrent);

}  // namespace bench_support
