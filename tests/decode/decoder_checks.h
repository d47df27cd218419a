// What the decoder tests look at: the four position fields, the failure mark and the exact
// text a failure leaves in pinplot.err under the fixed test clock.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/procedure_markers.h"
#include "decode/decoders.h"
#include "decode/report.h"
#include "pipeline/show_report.h"
#include "support/test_world.h"

namespace pinplot::testing {

inline constexpr const char* kTestNow = "12/15/2026 2:30:05 PM";

struct Position {
  const char* latitude;
  const char* northsouth;
  const char* longitude;
  const char* eastwest;
};

// Runs `decoder` on `input` as the dispatch does: rawgpsdata shows the input, and the result is
// shown in the window with its records under `marker`. Returns the report it filled.
inline Report runDecoder(TestWorld& world, Decoded (*decoder)(std::string_view), const std::string& input,
                         std::string_view marker) {
  world.state.rawgpsdata.setText(input);
  Report report;
  showDecoded(world.ctx, report, decoder(input), marker);
  return report;
}

// A line and the position its decoder must give.
struct DecodeCase {
  const char* line;
  Position position;
  const char* fault;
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

// A line (or payload) its decoder must reject, the status line it leaves (nullptr when the
// failure sets none) and the records of its kind of failure.
struct RejectCase {
  const char* line;
  const char* message;
  Records records;
  const char* fault;
};

// A report the decoder accepted: its position, rawgpsdata holding `raw`, no record written.
inline void expectDecoded(const TestWorld& world, const Position& p, const std::string& raw, const std::string& why) {
  expectPosition(world.state, p, why);
  EXPECT_EQ(world.state.rawgpsdata.text(), raw) << why;
  EXPECT_FALSE(world.hasFile("pinplot.err")) << why;
}

// A report the decoder rejected: the failure mark before `raw`, the status line when a case
// names one, and exactly the records of its kind of failure.
inline void expectRejected(const TestWorld& world, const std::string& raw, const char* message, Records records,
                           const std::string& marker, const std::string& incoming, const std::string& why) {
  EXPECT_EQ(world.state.rawgpsdata.text(), "ERROR " + raw) << why;
  if (message) {
    EXPECT_EQ(world.state.PGMmessage.text(), message) << why;
  }
  EXPECT_EQ(world.file("pinplot.err"), expectedErrorFile(records, marker, incoming)) << why;
}

}  // namespace pinplot::testing
