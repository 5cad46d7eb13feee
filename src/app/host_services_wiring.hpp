#pragma once

struct HostServices;

// Puts every subsystem's own service in place of the script host's stand-ins: the loading
// records, the SDK start-up and attribution, and the game server's version check with its
// out-of-date window. Call after AppConfig's reset.
void InstallHostServices(HostServices& services);
