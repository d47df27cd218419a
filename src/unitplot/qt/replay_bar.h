// The Unit Plot's replay of the operation for the debrief: a time slider over the operation's
// record and play at 1x, 10x and 60x. While it is on, the plot shows every unit's track up to the
// chosen moment, its position and state then, and where it raised an emergency; off, the plot
// follows the units live again.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <cstdint>

namespace pinplot {

struct Context;
class UnitPlotCanvas;

class ReplayBar : public QWidget {
 public:
  ReplayBar(Context& ctx, UnitPlotCanvas& canvas, QWidget* parent);
  // Shows the operation as it stood at `utc` (seconds since 1970, UTC).
  void showMoment(std::int64_t utc);
  void play(int speed);  // 1, 10 or 60 seconds of the operation a second; 0 pauses
  void stop();           // back to the live units
  std::int64_t moment() const { return moment_; }

 private:
  void takeUpRecord();
  void startReplay();
  void tick();
  Context& ctx_;
  UnitPlotCanvas& canvas_;
  QPushButton* replay_;
  QSlider* slider_;
  QLabel* time_;
  QTimer timer_;
  std::int64_t first_ = 0;
  std::int64_t moment_ = 0;
  int speed_ = 0;
  std::int64_t carryMs_ = 0;  // of the operation's time, not yet a whole second
};

ReplayBar* makeReplayBar(Context& ctx, UnitPlotCanvas& canvas, QWidget* parent);

}  // namespace pinplot
