#pragma once

struct HostServices;

// Puts the game server's version check in place of the stand-in that proceeds at once: the
// script host's Init then waits for the server (at most the check's time-out) before it opens
// its bundles, a pending update leads to the "Hotfix" scene, and an application older than the
// server's fills the host's out-of-date window.
void InstallVersionCheck(HostServices& services);
