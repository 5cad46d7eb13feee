#pragma once

struct HostServices;

// Puts the game server's version check in place of the stand-in that proceeds at once: the
// script host's Init then waits for the server (at most the check's time-out) before it opens
// its bundles, and a pending update leads to the "Hotfix" scene.
void InstallVersionCheck(HostServices& services);
