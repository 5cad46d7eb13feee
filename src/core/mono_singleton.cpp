/*
 * Demangles a type's name and keeps what follows the last "::", so a::b::Foo gives Foo; if
 * demangling fails, the raw name is used.
 */
#include "core/mono_singleton.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string SingletonTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler's buffer comes from malloc, so free must release it.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  const auto scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}
