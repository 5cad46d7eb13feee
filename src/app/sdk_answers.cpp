#include "app/sdk_answers.hpp"

#include "platform/device/phone.hpp"
#include "platform/engine/engine.hpp"

SdkAnswers::SdkAnswers(engine::Engine& engine, device::Phone& phone, SdkAnswerMode mode)
    : engine_(engine), phone_(phone), mode_(mode) {
  if (mode_ != SdkAnswerMode::Silent)
    routine_ = engine_.routines().Start(nullptr, AnswerEachFrame());
}

SdkAnswers::~SdkAnswers() {
  // The engine may be gone or replaced by now, so only its address is compared before engine_ is
  // used.
  if (mode_ != SdkAnswerMode::Silent && engine::Engine::Current() == &engine_) {
    engine_.routines().Stop(routine_, nullptr);
  }
}

engine::Routine SdkAnswers::AnswerEachFrame() {
  for (;;) {
    co_await engine::NextFrame{};
    Answer();
  }
}

void SdkAnswers::Answer() {
  const bool fail = mode_ == SdkAnswerMode::Fail;
  phone_.firebase.CompleteDependencyCheck(fail ? device::DependencyStatus::UnavailableOther
                                               : device::DependencyStatus::Available);
  if (fail) {
    phone_.usercentrics.SendError("the consent service is not reachable (--sdk-answers fail)");
  } else {
    phone_.usercentrics.SendReady({});
  }
  // Sending before anyone subscribes would use up the single token, so the flag waits for a
  // subscriber; Fail mode sends none.
  if (!fail && !tokenSent_ && phone_.messaging.subscriberCount() > 0) {
    tokenSent_ = true;
    phone_.messaging.SendToken(kRegistrationToken);
  }
  if (!conversionSent_ && phone_.appsFlyer.started()) {
    conversionSent_ = true;
    if (fail) {
      phone_.appsFlyer.SendConversionDataFail("the attribution service is not reachable");
    } else {
      phone_.appsFlyer.SendConversionData(kConversionData);
    }
  }
}
