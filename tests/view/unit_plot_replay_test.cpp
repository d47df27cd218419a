// The Unit Plot replaying a recorded operation, checked by its pixels at three moments: the units
// where they were then and their tracks only up to then, the overdue unit marked while it was
// overdue, the emergency ringed while it stood and its place marked from when it was raised.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <map>

#include "operation/operation_fixture.h"
#include "operation/operation_time.h"
#include "operation/replay.h"
#include "support/program_run.h"
#include "platform/qt/qt_test_app.h"
#include "unitplot/qt/replay_bar.h"
#include "unitplot/qt/unit_plot_window.h"
#include "window/station_slot.h"

namespace pinplot {
namespace {

using testing::kOperationStart;

QColor rgb(Colour c) { return QColor(static_cast<int>(c >> 16 & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c & 0xFF)); }

bool near(QColor a, QColor b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The pixels of the colour within `radius` of the point.
int colourAround(const QImage& image, QPointF at, QColor colour, int radius) {
  int found = 0;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint p(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
      if (image.valid(p) && near(image.pixelColor(p), colour)) ++found;
    }
  }
  return found;
}

// Where the fixture's units were at step i of the operation (one step every 10 s).
GeoPoint unitA(int i) { return {45.50 + 0.0002 * i, -122.70 + 0.0001 * i}; }
GeoPoint unitB(int i) { return {45.45 - 0.0001 * i, -122.60}; }

class UnitPlotReplayTest : public testing::OperationTest {
 protected:
  UnitPlotReplayTest() {
    playOperation();
    window.resize(900, 700);
    window.show();
    QCoreApplication::processEvents();
  }

  QImage pictureAt(std::int64_t utc) {
    window.replayBar().showMoment(utc);
    QCoreApplication::processEvents();
    const QImage picture = window.canvas().picture();
    // The whole window, its replay bar with it, for the README's picture.
    if (const char* keep = std::getenv("PINPLOT_KEEP_REPLAY")) {
      window.grab().toImage().save(QString::fromStdString(std::string(keep) + "-" + std::to_string(utc) + ".png"));
    }
    return picture;
  }
  // What a screen reader is told of a unit's mark ("Unit A, ..."), "" for no such mark.
  std::string markDescription(const QString& unit) {
    for (const QWidget* mark : window.canvas().findChildren<QWidget*>()) {
      if (mark->accessibleName().startsWith(unit + QStringLiteral(","))) return mark->accessibleDescription().toStdString();
    }
    return "";
  }
  QPointF place(GeoPoint p) {
    const PlotPoint s = window.canvas().projection().toScreen(p);
    return {s.x, s.y};
  }

  QApplication& app = testing::qtTestApp();
  UnitPlotWindow window{ctx};
  const QColor blue = rgb(slotColour(1)), darkRed = rgb(slotColour(2)), red{255, 0, 0}, yellow{255, 214, 0};
};

TEST_F(UnitPlotReplayTest, ShowsTheUnitsWhereTheyWereAtThreeMoments) {
  // 14:05:00, step 30: A a fifth of the way, its later track not drawn yet; nobody in trouble.
  QImage picture = pictureAt(kOperationStart + 300);
  EXPECT_GT(colourAround(picture, place(unitA(30)), blue, 3), 10);
  EXPECT_EQ(colourAround(picture, place(unitA(150)), blue, 3), 0) << "the track only up to the moment";
  EXPECT_GT(colourAround(picture, place(unitB(30)), darkRed, 3), 10);
  EXPECT_EQ(colourAround(picture, place(unitA(30)), red, 16), 0);
  EXPECT_EQ(colourAround(picture, place(unitB(30)) + QPointF(19, 17), yellow, 5), 0);

  // 14:16:46, just after A's call for help at step 100: ringed, its place crossed; B silent since
  // step 60 and overdue, its mark beside it.
  picture = pictureAt(kOperationStart + 1006);
  EXPECT_GT(colourAround(picture, place(unitA(100)), blue, 3), 10);
  EXPECT_GT(colourAround(picture, place(unitA(100)), red, 16), 20) << "the emergency ring";
  EXPECT_GT(colourAround(picture, place(unitB(60)), darkRed, 3), 10);
  EXPECT_GT(colourAround(picture, place(unitB(60)) + QPointF(19, 17), yellow, 5), 5) << "the overdue mark";
  EXPECT_EQ(colourAround(picture, place(unitB(110)), darkRed, 2), 0) << "B was heard nowhere after step 60";
  // The marks a screen reader reads stand where the units stood then, with their state then.
  EXPECT_NE(markDescription(QStringLiteral("Unit A")).find(" at 45.5200, -122.6900, EMERGENCY"), std::string::npos)
      << markDescription(QStringLiteral("Unit A"));
  EXPECT_NE(markDescription(QStringLiteral("Unit B")).find(" at 45.4440, -122.6000, overdue"), std::string::npos)
      << markDescription(QStringLiteral("Unit B"));

  // The replayed units' labels are placed as the live ones are: one each, clear of the scale bars.
  const std::vector<PlacedLabel>& labels = window.canvas().labels();
  EXPECT_EQ(labels.size(), currentReplay(ctx).at(kOperationStart + 1006).size());
  for (const PlacedLabel& label : labels) EXPECT_FALSE(label.box.meets(window.canvas().scaleBarCorner()));

  // 14:30:05, the end: A at its last place, the emergency cleared but where it was raised still
  // marked; B back on its way.
  picture = pictureAt(kOperationStart + 1805);
  EXPECT_GT(colourAround(picture, place(unitA(180)), blue, 3), 10);
  EXPECT_EQ(colourAround(picture, place(unitA(180)), red, 16), 0) << "no ring once cleared";
  EXPECT_GT(colourAround(picture, place(unitA(100)), red, 6), 8) << "the cross where it was raised";
  EXPECT_GT(colourAround(picture, place(unitB(180)), darkRed, 3), 10);
  EXPECT_EQ(colourAround(picture, place(unitB(180)) + QPointF(19, 17), yellow, 5), 0);
}

TEST_F(UnitPlotReplayTest, PlayMovesTheMomentOnAndStopGoesBackToTheLiveUnits) {
  ReplayBar& bar = window.replayBar();
  bar.showMoment(kOperationStart);
  bar.play(60);
  ASSERT_TRUE(testing::serveEventsUntil([&] { return bar.moment() >= kOperationStart + 60; }));
  bar.play(0);
  EXPECT_LT(bar.moment(), kOperationStart + 1805);
  EXPECT_TRUE(window.canvas().replaying());
  bar.stop();
  EXPECT_FALSE(window.canvas().replaying());
}

// The record the demo capture's golden replay leaves, replayed: at a quarter, half and the end of
// it each unit heard by then is drawn in its colour at the last place it was heard by then.
TEST(UnitPlotReplayOfTheDemo, EachUnitIsWhereItWasLastHeardAtThreeMoments) {
  QApplication& app = testing::qtTestApp();
  (void)app;
  testing::TestWorld world;
  const std::string record =
      testing::slurp(std::filesystem::path(PINPLOT_TEST_DATA) / "replay" / "demo-portland.expected" / "pinplotoperation.txt");
  ASSERT_FALSE(record.empty());
  world.writeFile(kOperationRecordFile, record);
  const OperationRecord expected = readOperationRecord(record);
  UnitPlotWindow window{world.ctx};
  window.resize(900, 700);
  window.show();
  QCoreApplication::processEvents();
  const std::int64_t first = expected.points.front().utc, last = expected.points.back().utc;
  // The Portland units close up; the stations heard from Europe lie outside this view.
  window.replayBar().showMoment(first);
  window.canvas().showView(PlotProjection({45.515, -122.67}, 8000, 900, 700));
  int checked = 0;
  for (const std::int64_t at : {first + (last - first) / 4, first + (last - first) / 2, last}) {
    window.replayBar().showMoment(at);
    QCoreApplication::processEvents();
    const QImage picture = window.canvas().picture();
    if (const char* keep = std::getenv("PINPLOT_KEEP_REPLAY")) picture.save(QString::fromStdString(std::string(keep) + "-demo-" + std::to_string(at) + ".png"));
    std::map<int, GeoPoint> lastHeard;
    for (const RecordedPoint& p : expected.points) {
      if (p.utc <= at) lastHeard[p.slot] = p.at;
    }
    for (const auto& [slot, where] : lastHeard) {
      const PlotPoint s = window.canvas().projection().toScreen(where);
      if (!picture.valid(static_cast<int>(s.x), static_cast<int>(s.y))) continue;
      ++checked;
      EXPECT_GT(colourAround(picture, QPointF(s.x, s.y), rgb(slotColour(slot)), 3), 10)
          << "unit " << slotLetter(slot) << " at " << isoUtcText(at);
    }
  }
  EXPECT_GE(checked, 8) << "the Portland units at the three moments";
}

TEST(OperationReplayIndex, AMomentBeforeAUnitWasHeardShowsItNot) {
  OperationRecord record;
  record.activities.push_back({100, 1, Activity::Assigned, "KF7ABC-9", "Team 1", ""});
  record.points.push_back({110, 1, {45, -122}});
  record.points.push_back({120, 1, {45.1, -122}});
  record.activities.push_back({130, 1, Activity::Assigned, "W7NEW", "Team 5", ""});
  record.points.push_back({140, 1, {46, -121}});
  const OperationReplay replay(record);
  EXPECT_EQ(replay.first(), 100);
  EXPECT_EQ(replay.last(), 140);
  EXPECT_TRUE(replay.at(105).empty());
  ASSERT_EQ(replay.at(125).size(), 1u);
  EXPECT_EQ(replay.at(125)[0].track.size(), 2u);
  EXPECT_EQ(replay.at(135)[0].callsign, "KF7ABC-9") << "the new unit has no position yet";
  EXPECT_EQ(replay.at(140)[0].callsign, "W7NEW");
  EXPECT_EQ(replay.at(140)[0].track.size(), 1u);
}

}  // namespace
}  // namespace pinplot
