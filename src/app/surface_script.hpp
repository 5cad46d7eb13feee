#pragma once

#include <filesystem>

// Runs a Lua file against the whole binding surface, bound on first use as the host's runtime
// binds it, in a sandbox that opens no files and with no host around it: what a script reaches
// of the classes alone, for the script suites that test the surface. An engine of its own (an
// empty scene, the app's component types, no content) lets the script make game objects and
// components; no frame runs. Throws lua::Error with the
// script's message and traceback when it fails, std::runtime_error when the file is unreadable.
void RunOnBindingSurface(const std::filesystem::path& file);
