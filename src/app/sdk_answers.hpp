#pragma once

#include "platform/engine/routine.hpp"

namespace device {
class Phone;
}
namespace engine {
class Engine;
}

// How the outside SDKs' stand-ins answer in a run of the program.
enum class SdkAnswerMode {
  Phone,   // as a phone's SDKs do, so that a run shows the whole start-up
  Fail,    // each with a failure, to see the host's failure paths
  Silent,  // not at all: every answer stays pending
};

// Answers what the host asked the SDK stand-ins, one frame after it asked, as the mode says:
// Firebase's dependency check (available, or a failure status), a messaging registration token
// once the host subscribed, the attribution SDK's conversion data once it started (organic, or
// a failure), and the consent SDK's initialisation (ready with no banner required, or an error).
// Each answer is given once per request, on the main thread, as the SDK's own thread would.
class SdkAnswers {
 public:
  SdkAnswers(engine::Engine& engine, device::Phone& phone, SdkAnswerMode mode);
  ~SdkAnswers();
  SdkAnswers(const SdkAnswers&) = delete;
  SdkAnswers& operator=(const SdkAnswers&) = delete;

  static constexpr const char* kRegistrationToken = "stand-in-registration-token";
  static constexpr const char* kConversionData = R"({"af_status":"Organic"})";

 private:
  engine::Routine AnswerEachFrame();
  void Answer();

  engine::Engine& engine_;
  device::Phone& phone_;
  SdkAnswerMode mode_;
  bool tokenSent_ = false;
  bool conversionSent_ = false;
  engine::RoutineHandle routine_;
};
