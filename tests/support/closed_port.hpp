#pragma once

namespace testing_support {

// A port of 127.0.0.1 that nothing listens on for the whole test process: a socket holds it
// bound without listening, so a connection to it is refused at once and no server of a test
// running in parallel can take it (as it could take a port that was merely free a moment ago).
int ClosedLoopbackPort();

}  // namespace testing_support
