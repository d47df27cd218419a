/*
 * Lets callers beep without knowing how, or whether, it is heard.
 */
#pragma once

namespace pinplot {

class Sound {
 public:
  virtual ~Sound() = default;
  virtual void beep() = 0;
};

}  // namespace pinplot
