/*
 * Keeps one process-wide base address and joins it with the fixed path. Overrides from a caller or
 * the environment pass through BaseAddress first; the build setting is used as it stands, so it
 * must itself end in "/".
 */
#include "analytics/analytics_endpoint.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <stdexcept>

namespace {

constexpr std::string_view kBuildBase = PILEWISE_ANALYTICS_BASE;

std::string& CurrentBase() {
  static std::string base{kBuildBase};
  return base;
}

std::string BaseAddress(std::string_view text, std::string_view origin) {
  const bool web = text.starts_with("https://") || text.starts_with("http://");
  if (!web || text.find_first_of(" \t\r\n") != std::string_view::npos) {
    throw std::invalid_argument(
        fmt::format("{} must be an http:// or https:// address, not \"{}\"", origin, text));
  }
  std::string base(text);
  if (!base.ends_with('/')) base += '/';
  return base;
}

}  // namespace

const std::string& AnalyticsEndpoint::Base() { return CurrentBase(); }

std::string AnalyticsEndpoint::Url() { return CurrentBase() + std::string(kPath); }

void AnalyticsEndpoint::OverrideBase(std::string_view base) {
  // BaseAddress throws before the assignment, so a refused address leaves the current base in
  // place.
  CurrentBase() = BaseAddress(base, "the analytics base address");
}

void AnalyticsEndpoint::ApplyEnvironment() {
  const char* base = std::getenv("PILEWISE_ANALYTICS_BASE");
  if (base != nullptr && *base != '\0') {
    CurrentBase() = BaseAddress(base, "PILEWISE_ANALYTICS_BASE");
  }
}

void AnalyticsEndpoint::ResetToDefault() { CurrentBase() = std::string(kBuildBase); }
