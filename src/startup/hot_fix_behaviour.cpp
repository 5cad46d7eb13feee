#include "startup/hot_fix_behaviour.hpp"

bool HotFixBehaviour::curHotfixHadDone = false;
bool HotFixBehaviour::timeoutAndNotForced = false;
