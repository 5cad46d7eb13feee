/*
 * Runs libcurl's transfers in turns of performing, collecting finished messages and waiting for
 * activity.
 */
#include "support/curl_multi_run.hpp"

namespace bench_support {

int PerformAll(CURLM* multi, int pollMilliseconds) {
  // Starts at 1 so that the first perform runs; with no handles added it sets 0 and the result is
  // 0.
  int running = 1;
  int succeeded = 0;
  while (running > 0) {
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      long code = 0;
      curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &code);
      if (message->data.result == CURLE_OK && code == 200) ++succeeded;
    }
    if (running > 0) curl_multi_poll(multi, nullptr, 0, pollMilliseconds, nullptr);
  }
  return succeeded;
}

}  // namespace bench_support
