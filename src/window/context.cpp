/*
 * Beeps through the platform's sound only while the soundon field's value is 1.
 */
#include "window/context.h"

#include "platform/sound.h"

namespace pinplot {

void Context::beepIfSoundOn() const {
  if (state.soundon.value() == 1) platform.sound().beep();
}

}  // namespace pinplot
