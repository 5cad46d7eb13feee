#pragma once

#include <filesystem>
#include <vector>

// Runs Lua files, in order in one runtime, against the whole binding surface, bound on first use as
// the host's runtime binds it, in a sandbox that opens no files and with no host around it: what a
// script reaches of the classes alone, for the script suites that test the surface. An engine of
// its own (an empty scene, the app's component types, no content) lets the script make game objects
// and components; no frame runs. A file sees what the files before it left in the globals (the
// suites' shared case runner). Throws lua::Error with the script's message and traceback when
// one fails, std::runtime_error when a file is unreadable (before any runs).
void RunOnBindingSurface(const std::vector<std::filesystem::path>& files);
