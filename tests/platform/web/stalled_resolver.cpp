/*
 * Puts a getaddrinfo of its own before the C library's, so that a test can hold chosen name
 * lookups open and then let them fail. Lookup threads and the test meet in one state under a mutex
 * and a condition variable: a stalled lookup counts itself in, sleeps until the release counter
 * moves, then counts itself out, and the test waits on that count.
 */
#include "stalled_resolver.hpp"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace web_testing {
namespace {

struct ResolverState {
  std::mutex mutex;
  std::condition_variable changed;
  int stalled = 0;
  std::uint64_t releases = 0;
};

ResolverState& State() {
  static ResolverState state;
  return state;
}

bool IsStalledName(const char* node) {
  if (node == nullptr) return false;
  const std::string_view name(node);
  const std::string_view domain(kStalledDomain);
  // Strictly longer, so the bare suffix goes to the real resolver, while "a.stalled.test" stalls.
  return name.size() > domain.size() && name.substr(name.size() - domain.size()) == domain;
}

int StallThenFail() {
  ResolverState& state = State();
  std::unique_lock lock(state.mutex);
  // Read under the lock before sleeping, so a release made earlier does not end this lookup; with
  // a counter there is no flag to reset.
  const std::uint64_t releases = state.releases;
  ++state.stalled;
  state.changed.notify_all();
  state.changed.wait_for(lock, std::chrono::seconds(20),
                         [&] { return state.releases != releases; });
  --state.stalled;
  state.changed.notify_all();
  return EAI_AGAIN;
}

}  // namespace

bool StalledResolver::AwaitStalledLookup(std::chrono::milliseconds guard) {
  ResolverState& state = State();
  std::unique_lock lock(state.mutex);
  return state.changed.wait_for(lock, guard, [&] { return state.stalled > 0; });
}

bool StalledResolver::Stalled() {
  ResolverState& state = State();
  const std::lock_guard lock(state.mutex);
  return state.stalled > 0;
}

bool StalledResolver::Release(std::chrono::milliseconds guard) {
  ResolverState& state = State();
  std::unique_lock lock(state.mutex);
  // A lookup that starts after this increment stalls anew and can hold the count above zero until
  // the guard runs out.
  ++state.releases;
  state.changed.notify_all();
  return state.changed.wait_for(lock, guard, [&] { return state.stalled == 0; });
}

}  // namespace web_testing

// Defined in the executable, so it comes before the C library's for every caller in the
// process, libcurl's resolver threads included. The C library's own parameter names are reserved
// identifiers, hence names of our own.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
  if (web_testing::IsStalledName(node)) return web_testing::StallThenFail();
  using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  // RTLD_NEXT skips this definition; a plain call by name would come back here and recurse without
  // end.
  static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return real(node, service, hints, result);
}
