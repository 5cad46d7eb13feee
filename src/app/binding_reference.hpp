#pragma once

#include <string>

namespace lua {
class Registry;
}

// The script programmer's view of everything a registry binds, generated from the registry
// itself so that it cannot drift from what scripts reach: a Markdown reference (class, kind,
// static or instance, access, parameter and result types, owning area), and Lua language-server
// annotations an editor completes and type-checks scripts against.
std::string BindingReferenceMarkdown(const lua::Registry& registry);
std::string BindingLuaAnnotations(const lua::Registry& registry);

// Binds the whole surface into a fresh runtime and writes both files (an empty path skips
// one). Throws std::runtime_error naming the file it could not write.
void WriteBindingReference(const std::string& markdownPath, const std::string& annotationsPath);
