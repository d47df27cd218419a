// What the decoder tests look at: the four position fields, the failure mark and the exact
// text a failure leaves in pinplot.err under the fixed test clock.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace pinplot::testing {

inline constexpr const char* kTestNow = "12/15/2026 2:30:05 PM";

struct Position {
  const char* latitude;
  const char* northsouth;
  const char* longitude;
  const char* eastwest;
};

inline void expectPosition(const MainWindowState& s, const Position& p, const std::string& why) {
  EXPECT_EQ(s.latitude.text(), p.latitude) << why;
  EXPECT_EQ(s.northsouth.text(), p.northsouth) << why;
  EXPECT_EQ(s.longitude.text(), p.longitude) << why;
  EXPECT_EQ(s.eastwest.text(), p.eastwest) << why;
}

// What a rejected report leaves in the error file.
enum class Records { None, TypeMismatch, InputPastEnd, InvalidCall };

inline std::string expectedErrorFile(Records records, const std::string& marker, const std::string& incoming) {
  const std::string record = "\r\nERROR  ";
  switch (records) {
    case Records::None: return "";
    case Records::TypeMismatch:
      return record + "13Type mismatch" + marker + kTestNow + "\r\n" +
             "Non-Critical Pinplot error 13 in rawgpsdata string below..." + kTestNow + "\r\n" + incoming + "\r\n";
    case Records::InputPastEnd: return record + "62Input past end of file" + marker + kTestNow + "\r\n";
    case Records::InvalidCall: return record + "5Invalid procedure call or argument" + marker + kTestNow + "\r\n";
  }
  return "?";
}

}  // namespace pinplot::testing
