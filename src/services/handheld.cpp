/*
 * Passes a vibration request on to the current phone's vibrator.
 */
#include "services/handheld.hpp"

#include "platform/device/phone.hpp"

void Handheld::Vibrate() { device::Phone::Current().vibrator.Vibrate(); }
