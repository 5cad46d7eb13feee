#pragma once

#include <curl/curl.h>

namespace bench_support {

// Drives every transfer added to `multi` to its end, polling up to `pollMilliseconds` between
// turns, and returns how many ended without a transfer error and with HTTP status 200.
int PerformAll(CURLM* multi, int pollMilliseconds);

}  // namespace bench_support
