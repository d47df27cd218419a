/*
 * Sends one decoded report at a time through runPostDecodePipeline, or an undecoded line through
 * finishUndecodedLine, and checks the window state, the written files and the beeps that result.
 * An observer on the window state turns changes of a few watched fields into step names, so the
 * order of the steps shows without hooks in the pipeline. Slots and options have to be set before
 * report(), which signs the position, empties the list of steps and runs the pipeline. The list
 * therefore speaks for the latest report alone, and counts taken from it do not add up over
 * several reports.
 */
#include "pipeline/report_pipeline.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/report.h"
#include "tracking/tracking_fixture.h"

namespace pinplot {
namespace {

using testing::TrackingTest;

// Traces the steps of the pipeline by the first mark each leaves in the window state.
class PipelineTest : public TrackingTest {
 protected:
  PipelineTest() {
    observer_ = state.observe([this](const Field& field, Attr attr) { noteStep(field, attr); });
  }
  // The observer holds `this` and the state belongs to the base fixture, which outlives `steps`,
  // so it has to be taken off before the members go.
  ~PipelineTest() override { state.unobserve(observer_); }

  // A report that the decoder signed with hemisphere letters.
  void report(const std::string& station, const std::string& latitude, const char* ns, const std::string& longitude,
              const char* ew) {
    // The hemisphere letters go into both the window fields and the report, so the two agree when
    // the pipeline starts.
    Report r = decoded(station, latitude, longitude);
    state.northsouth.setText(ns);
    state.eastwest.setText(ew);
    r.northsouth = ns;
    r.eastwest = ew;
    // Emptied after the setup, so that no mark left by the lines above counts as a step of the
    // pipeline.
    steps.clear();
    runPostDecodePipeline(ctx, r);
  }

  // Counts unbroken runs of savefiles marks: note() folds neighbours, so the several messages of
  // one save count as 1.
  int savefilesCalls() const {
    int count = 0;
    for (const auto& step : steps) count += step == "savefiles";
    return count;
  }

  std::vector<std::string> steps;

 private:
  // Keeps a step once while it repeats, yet lists it again if another step came between, so a step
  // run out of turn shows in the order.
  void note(const std::string& step) {
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  }
  // Fields are told apart by address, so a copy of a field would not be recognised. Text and
  // colour are separate attributes, and a change of the wrong one leaves no mark.
  void noteStep(const Field& field, Attr attr) {
    if (&field == &state.PGMmessage && attr == Attr::Text) {
      if (field.text() == "AssigningCALLID") note("autoassign");
      if (field.text() == "AssigningCoordinates") note("assigncoords");
      if (field.text().rfind("Saving Files", 0) == 0) note("savefiles");
      // The warning for a zero position counts as savefiles too, as it takes the place of the
      // usual message.
      if (field.text() == " WARNING!!! INVALID GPS DATA (zero's)") note("savefiles");
    }
    if (&field == &state.trackname && attr == Attr::BackColor) note("assigncolor");
    // Watches slot 1 alone: a station matched to another slot leaves no assigntime mark.
    if (&field == &state.slots[1].CallIDLastHeard && attr == Attr::Text) note("assigntime");
    if (&field == &state.txfstring && attr == Attr::Text) note("makestrings");
  }
  int observer_ = 0;
};

TEST_F(PipelineTest, RunsTheStepsInTheirOrderAndWritesATrackedStation) {
  slot(1).CallsignID.setText("KD7ABC");
  report("KD7ABC", "45.5123", "N", "122.676583333333", "W");
  EXPECT_EQ(steps, (std::vector<std::string>{"autoassign", "assigncolor", "assigntime", "makestrings",
                                              "assigncoords", "savefiles"}));
}

// Capturing all stations, each report written frees the next slot in turn, the zero position's
// too; the intake's pause is lifted by then.
TEST_F(PipelineTest, CaptureAllFreesTheNextSlotAfterTheFilesAreWritten) {
  state.captureallON.setChecked(true);
  state.menucreatestreetatlasfiles.setChecked(true);
  slot(1).CallsignID.setText("KD7ABC");
  slot(2).CallsignID.setText("KF7XYZ");
  slot(3).CallsignID.setText("W7GPS");
  // Starts as true, so the check below also fails if slot 2 is never freed and the observer never
  // runs.
  bool pausedAtRotation = true;
  state.observe([&](const Field& f, Attr a) {
    if (&f == &slot(2).CallsignID && a == Attr::Text) pausedAtRotation = state.intakePaused();
  });
  report("KD7ABC", "45.5123", "N", "122.676583333333", "W");
  EXPECT_EQ(steps.back(), "savefiles");
  EXPECT_EQ(slot(2).CallsignID.text(), "");
  EXPECT_EQ(slot(8).callsigntrack.value(), 1);
  EXPECT_FALSE(pausedAtRotation);
  // Slot 2 is already free, so the rotation goes on to slot 3 although this position is zero.
  report("KD7ABC", "0", "N", "0", "E");
  EXPECT_EQ(slot(3).CallsignID.text(), "");
}

TEST_F(PipelineTest, SignsSouthAndWestBeforeAnyTrackingStep) {
  slot(1).CallsignID.setText("KD7ABC");
  report("KD7ABC", "45.5", "S", "122.676583333333", "W");
  EXPECT_EQ(state.latitude.text(), "-45.5");
  EXPECT_EQ(state.longitude.text(), "-122.676583333333");
  // The slot shows the longitude cut, not rounded: -122.676583333333 gives -122.6765, where
  // rounding would give -122.6766.
  EXPECT_EQ(slot(1).callsignlocation.text(), "-45.5, -122.6765");
}

// The trailing zeros of 45.5000 and 8.250 would be lost if the text were turned into a number and
// back.
TEST_F(PipelineTest, NorthAndEastKeepTheirText) {
  slot(1).CallsignID.setText("KD7ABC");
  report("KD7ABC", "45.5000", "N", "8.250", "E");
  EXPECT_EQ(state.latitude.text(), "45.5000");
  EXPECT_EQ(state.longitude.text(), "8.250");
}

// "45.5x" cannot be negated, so it stays as it is and error 13 is recorded. The longitude is still
// signed and the report still reaches savefiles once.
TEST_F(PipelineTest, AHemisphereOnAnUnreadableCoordinateIsRecordedAndTheReportGoesOn) {
  slot(1).CallsignID.setText("KD7ABC");
  report("KD7ABC", "45.5x", "S", "122.5", "W");
  EXPECT_EQ(state.latitude.text(), "45.5x");
  EXPECT_EQ(state.longitude.text(), "-122.5");
  EXPECT_NE(world.file("pinplot.err").find("ERROR  13Type mismatch in SUB INSPECTDATALINE "), std::string::npos);
  EXPECT_EQ(savefilesCalls(), 1);
}

// A failed report must leave before the first step: the slot keeps its starting text and the
// report names no track.
TEST_F(PipelineTest, AFailedDecodeTracksNothing) {
  slot(1).CallsignID.setText("KD7ABC");
  Report r = decoded("KD7ABC", "45.5123", "-122.6765");
  r.failed = true;
  r.input = "!garbage";
  steps.clear();
  runPostDecodePipeline(ctx, r);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(slot(1).callsignlocation.text(), "(latitude/longitude)");
  EXPECT_EQ(r.track, "");
  EXPECT_FALSE(world.hasFile("pinplotAPRScompressed.txt"));
}

TEST_F(PipelineTest, AStationInNoSlotIsNeverWrittenAndBeepsWhenSoundIsOn) {
  // With autoassign on, the stranger could be given a slot and would no longer be unmatched.
  state.autoassigncheckbox.setValue(0);
  // The setting doubles as the expected number of beeps: 1 gives one, 0 gives none.
  for (int sound : {1, 0}) {
    state.soundon.setValue(sound);
    world.sound.beeps = 0;
    report("STRANGER", "45.5123", "N", "122.6765", "W");
    EXPECT_EQ(savefilesCalls(), 0);
    EXPECT_EQ(world.sound.beeps, sound);
  }
}

// The beep is for a station without a slot. This one has a slot that is not tracked, so it is
// passed over silently.
TEST_F(PipelineTest, AnUntrackedSlotIsNotWrittenAndDoesNotBeep) {
  slot(3).CallsignID.setText("KD7ABC");
  world.sound.beeps = 0;
  report("KD7ABC", "45.5123", "N", "122.6765", "W");
  EXPECT_EQ(savefilesCalls(), 0);
  EXPECT_EQ(world.sound.beeps, 0);
}

TEST_F(PipelineTest, WithoutTrackOnlyMovingEveryReportOfATrackedSlotIsWritten) {
  slot(1).CallsignID.setText("KD7ABC");
  report("KD7ABC", "45.5123", "N", "122.6765", "W");
  EXPECT_EQ(savefilesCalls(), 1);
  // The same position again is still written. The count is 1 and not 2 because report() empties
  // the steps first.
  report("KD7ABC", "45.5123", "N", "122.6765", "W");
  EXPECT_EQ(savefilesCalls(), 1);
}

// 45.5130 lies 0.0007 degrees from the written 45.5123 and is held back; 45.5150 lies 0.0027 from
// it, and 0.0020 from the report before, and is written.
TEST_F(PipelineTest, WithTrackOnlyMovingEachMovingMarkLetsOneReportThrough) {
  slot(1).CallsignID.setText("KD7ABC");
  state.CheckTrackOnlyMoving.setValue(1);
  struct Step {
    const char* latitude;
    int written;
  };
  // new, same place, below the threshold, moved
  for (const Step& s : {Step{"45.5123", 1}, Step{"45.5123", 0}, Step{"45.5130", 0}, Step{"45.5150", 1}}) {
    report("KD7ABC", s.latitude, "N", "122.6765", "W");
    EXPECT_EQ(savefilesCalls(), s.written) << s.latitude;
    // The mark has to be used up by each report, or the next one would pass without having moved.
    EXPECT_FALSE(state.movingMarked()) << s.latitude;
  }
}

TEST_F(PipelineTest, AnAutoassignedStationIsWrittenFromItsFirstReport) {
  // Fills slot 1, so that the new station has to take slot 2.
  slot(1).CallsignID.setText("W1AW");
  report("KD7ABC", "45.5123", "N", "122.6765", "W");
  EXPECT_EQ(slot(2).CallsignID.text(), "KD7ABC");
  EXPECT_EQ(savefilesCalls(), 1);  // slot 2 is tracked at start
}

struct CaptureCase {
  const char* fault;  // what the case catches
  std::string rawreport;
  bool captured;
};


// GoogleTest finds this by argument lookup and prints the case's description in place of the raw
// bytes of the struct.
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.fault; }

class NotDecodedTest : public TrackingTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(NotDecodedTest, KeepsOnlyCompressedReportsWithATimeStamp) {
  const CaptureCase& c = GetParam();
  // Sound is off, yet a captured report is expected to beep once: this beep does not depend on the
  // setting.
  state.soundon.setValue(0);
  Report r{.line = "N0CALL>APRS:" + c.rawreport, .station = "N0CALL", .track = "N0CALL", .input = c.rawreport};
  finishUndecodedLine(ctx, r);
  EXPECT_EQ(world.file("pinplotAPRScompressed.txt"), c.captured ? c.rawreport + "\r\n" : "") << c.fault;
  EXPECT_EQ(world.sound.beeps, c.captured ? 1 : 0) << c.fault;
  // Station and track are cleared whether or not the report was captured, so nothing later can
  // take the line for a tracked station.
  EXPECT_EQ(r.station, "");
  EXPECT_EQ(r.track, "");
  EXPECT_FALSE(world.hasFile("pinplot.err"));
}

// The stamp looked for is a slash, six digits and a z, eight characters in all. The last two cases
// are shorter than that and must be turned down without an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotDecodedTest,
    ::testing::Values(CaptureCase{"a compressed report with a zulu time stamp", "/092345z/5L!!<*e7>7P[", true},
                      CaptureCase{"a plain time-stamped report is not compressed", "/092345z4903.50N/07201.75W>", false},
                      CaptureCase{"an \"@\" report is not captured", "@092345z/5L!!<*e7>7P[", false},
                      CaptureCase{"an hours-minutes-seconds stamp is not captured", "/234517h/5L!!<*e7>7P[", false},
                      CaptureCase{"a report shorter than the stamp", "/09", false},
                      CaptureCase{"no report at all", "", false}));

// Whichever single line end the input carries, it is replaced by one CR LF, so two captures give
// two lines with no blank one between.
TEST_F(TrackingTest, CapturedReportsAreAppendedWithoutTheLinesOwnLineEnd) {
  for (const char* end : {"\r", "\n"}) {  // as the serial path and the import replay leave it
    Report r{.input = std::string("/092345z/5L!!<*e7>7P[") + end};
    finishUndecodedLine(ctx, r);
  }
  EXPECT_EQ(world.file("pinplotAPRScompressed.txt"), "/092345z/5L!!<*e7>7P[\r\n/092345z/5L!!<*e7>7P[\r\n");
}

}  // namespace
}  // namespace pinplot
