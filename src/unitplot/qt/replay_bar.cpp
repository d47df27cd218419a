/*
 * Drives the canvas through a replay by handing it a function that yields the units at one moment.
 * Button, slider, speed buttons and timer lead to showMoment, which clamps the moment to the
 * slider's span and moves slider, time label and canvas together. The slider holds seconds since
 * first_, so takeUpRecord must set first_ and the range before a moment is shown. Code that moves
 * the button or slider itself blocks their signals, so the handlers answer only the operator.
 */
#include "unitplot/qt/replay_bar.h"

#include <QHBoxLayout>
#include <algorithm>

#include "operation/operation_time.h"
#include "operation/replay.h"
#include "unitplot/qt/unit_plot_window.h"

namespace pinplot {

namespace {
constexpr int kTickMs = 100;
}

ReplayBar::ReplayBar(Context& ctx, UnitPlotCanvas& canvas, QWidget* parent)
    : QWidget(parent), ctx_(ctx), canvas_(canvas) {
  replay_ = new QPushButton(QStringLiteral("&Replay the operation"), this);
  replay_->setCheckable(true);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setAccessibleName(QStringLiteral("Replay time"));
  slider_->setEnabled(false);
  time_ = new QLabel(QStringLiteral("live"), this);
  time_->setMinimumWidth(170);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(replay_);
  layout->addWidget(slider_, 1);
  layout->addWidget(time_);
  for (const int speed : {1, 10, 60}) {
    auto* button = new QPushButton(QStringLiteral("%1\u00D7").arg(speed), this);
    button->setAccessibleName(QStringLiteral("Play at %1 times").arg(speed));
    connect(button, &QPushButton::clicked, this, [this, speed] { play(speed); });
    // As narrow as its text: the room goes to the slider.
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    layout->addWidget(button);
  }
  auto* pause = new QPushButton(QStringLiteral("Pause"), this);
  connect(pause, &QPushButton::clicked, this, [this] { play(0); });
  pause->setMaximumWidth(pause->fontMetrics().horizontalAdvance(pause->text()) + 24);
  time_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  layout->addWidget(pause);
  connect(replay_, &QPushButton::toggled, this, [this](bool on) {
    if (on) {
      startReplay();
      // Stopping leaves moment_ as it was, so a second replay takes up where the last one ended; 0
      // means none was shown yet.
      showMoment(moment_ ? moment_ : first_);
    } else {
      stop();
    }
  });
  connect(slider_, &QSlider::valueChanged, this, [this](int offset) {
    if (replay_->isChecked()) showMoment(first_ + offset);
  });
  connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

// The slider spans the record as it is when the replay starts or plays on.
void ReplayBar::takeUpRecord() {
  const OperationReplay& replay = currentReplay(ctx_);
  first_ = replay.first();
  const QSignalBlocker quiet(slider_);
  slider_->setRange(0, static_cast<int>(std::max<std::int64_t>(0, replay.last() - first_)));
  slider_->setEnabled(true);
}

// The view fitted to the whole operation, so every moment of it shows within the same picture.
void ReplayBar::startReplay() {
  {
    // Play and showMoment also come here with the button still up; unblocked, checking it would
    // start the replay a second time.
    const QSignalBlocker quiet(replay_);
    replay_->setChecked(true);
  }
  takeUpRecord();
  const std::int64_t end = first_ + slider_->maximum();
  Context& ctx = ctx_;
  // The canvas fits its view on entering a replay, so it is given the end of the record first;
  // showMoment then swaps the source without a refit.
  canvas_.showUnitsFrom([&ctx, end] { return currentReplay(ctx).at(end); });
}

void ReplayBar::showMoment(std::int64_t utc) {
  if (!canvas_.replaying()) startReplay();
  moment_ = std::clamp<std::int64_t>(utc, first_, first_ + slider_->maximum());
  {
    const QSignalBlocker quiet(slider_);
    slider_->setValue(static_cast<int>(moment_ - first_));
  }
  time_->setText(QString::fromStdString(isoUtcText(moment_)));
  const std::int64_t at = moment_;
  Context& ctx = ctx_;
  canvas_.showUnitsFrom([&ctx, at] { return currentReplay(ctx).at(at); });
}

void ReplayBar::play(int speed) {
  speed_ = speed;
  if (speed == 0) {
    timer_.stop();
    return;
  }
  // Before the first replay first_ is still 0; showMoment reads the record and clamps that up to
  // its real start.
  if (!canvas_.replaying()) showMoment(first_);
  timer_.start(kTickMs);
}

void ReplayBar::tick() {
  if (moment_ >= first_ + slider_->maximum()) {
    takeUpRecord();  // the record may have grown meanwhile
    if (moment_ >= first_ + slider_->maximum()) return play(0);
  }
  // Whole seconds are stepped and the rest is carried: at 1x ten ticks of 100 ms make one second,
  // at 60x each tick gives 6000 ms, six seconds.
  carryMs_ += speed_ * kTickMs;
  const std::int64_t step = carryMs_ / 1000;
  carryMs_ %= 1000;
  if (step > 0) showMoment(moment_ + step);
}

void ReplayBar::stop() {
  timer_.stop();
  carryMs_ = 0;
  speed_ = 0;
  {
    const QSignalBlocker quiet(replay_);
    replay_->setChecked(false);
  }
  slider_->setEnabled(false);
  time_->setText(QStringLiteral("live"));
  // An empty source sends the canvas back to the live units.
  canvas_.showUnitsFrom({});
}

ReplayBar* makeReplayBar(Context& ctx, UnitPlotCanvas& canvas, QWidget* parent) { return new ReplayBar(ctx, canvas, parent); }

}  // namespace pinplot
