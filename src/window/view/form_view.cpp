#include "window/view/form_view.h"

#include <QLabel>
#include <map>
#include <string>

#include "window/main_window_state.h"
#include "window/view/field_binder.h"
#include "window/view/field_widgets.h"
#include "window/view/view_units.h"

namespace pinplot {

namespace {

// Which frame holds which fields (the field list gives every place in form coordinates).
const std::map<std::string, std::string>& frameOfField() {
  static const std::map<std::string, std::string> frames = {
      {"OptionMapPostbyTRACK", "FrameMapPostOptions"},
      {"OptionMapPostbyTRACKwLines", "FrameMapPostOptions"},
      {"OptionMapPostOnlyCurrent", "FrameMapPostOptions"},
      {"OptionMapPostOnlyCurrentWithCallsigns", "FrameMapPostOptions"},
      {"OptionMapPostOTHER", "FrameMapPostOptions"},
      {"Dir1", "FrameFileSelection"},
      {"File1", "FrameFileSelection"},
      {"Commandyesbrowseimportpath", "FrameFileSelection"},
      {"Commandcancelbrowseimportpath", "FrameFileSelection"},
      {"LabelNewSetupText", "FrameNewSetup"},
      {"CommandNewSetupCLOSE", "FrameNewSetup"},
      {"CommandNewSetupBACK", "FrameNewSetup"},
      {"CommandNewSetupNEXT", "FrameNewSetup"},
  };
  return frames;
}

// Overlays drawn above what they cover, and the band drawn behind the tracking column.
constexpr const char* kAbove[] = {"FrameFileSelection", "FrameNewSetup", "exportarchiveNotice"};
constexpr const char* kBehind[] = {"LabelTrackMovingON"};

struct Caption {
  const char* text;
  int left, top, width, height;
  double points = 7.8;
  bool bold = false;
  bool italic = false;
  Colour back = kButtonFaceColour;
  Colour fore = kWindowTextColour;
};

// The layout's fixed captions, which the logic never touches.
const Caption kCaptions[] = {
    {"Program Status", 240, 480, 1335, 255},
    {"Hold mouse over any object for HELP/INFO.", 6840, 480, 3495, 255, 7.8, true, true},
    {"Color Assignment", 120, 840, 2055, 255, 9.6, true},
    {"UNIT callsign", 2280, 840, 1215, 255, 7.8, false, false, kButtonFaceColour, 0x00C000},
    {"Last Heard", 2160, 1440, 1335, 240, 12, true},
    {"LAT/LONG (Decimal Degs)", 3975, 1440, 2175, 255, 7.8, true},
    {"Tactical Name", 8100, 1440, 1695, 240, 12, true},
    {"Red if Heard but NOT MOVING", 1920, 7080, 2535, 255, 7.8, false, false, 0xFF0000},
    {"Gray if only Minor Movement", 1920, 7320, 2535, 255, 7.8, false, false, 0xC0C0C0},
    {"Green if MOVING or NEW", 1920, 7560, 2535, 255, 7.8, false, false, 0x80FF80},
    {"LATITUDE", 1560, 8040, 1095, 255},
    {"LONGITUDE", 3720, 8040, 1095, 255},
    {"CALLSIGN / ID", 5640, 8040, 1215, 255},
    {"Color", 7200, 8040, 615, 255},
};

void addCaption(QWidget* form, const Caption& c) {
  auto* label = new QLabel(QString::fromLatin1(c.text), form);
  label->setGeometry(pixelRect(c.left, c.top, c.width, c.height));
  label->setFont(layoutFont(label->font(), c.points, c.bold, c.italic));
  label->setAutoFillBackground(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, qtColour(c.back));
  palette.setColor(QPalette::WindowText, qtColour(c.fore));
  label->setPalette(palette);
}

bool drawnOnForm(const Field& field) {
  return hasWidget(field) && field.name().find('.') == std::string::npos;
}

}  // namespace

QWidget* buildForm(MainWindowState& state, FieldBinder& binder, QWidget* parent) {
  auto* form = new QWidget(parent);
  form->setObjectName(QStringLiteral("Form1"));
  for (const Caption& caption : kCaptions) addCaption(form, caption);
  std::map<std::string, std::pair<QWidget*, QPoint>> frames;
  for (Field* field : state.allFields()) {
    if (field->kind() != FieldKind::Frame || !drawnOnForm(*field)) continue;
    QWidget* widget = createFieldWidget(*field, form, QPoint(0, 0), binder);
    frames[field->name()] = {widget, QPoint(field->left(), field->top())};
  }
  for (Field* field : state.allFields()) {
    if (field->kind() == FieldKind::Frame || !drawnOnForm(*field)) continue;
    const auto holder = frameOfField().find(field->name());
    if (holder != frameOfField().end()) {
      const auto& [frame, origin] = frames.at(holder->second);
      createFieldWidget(*field, frame, origin, binder);
    } else {
      createFieldWidget(*field, form, QPoint(0, 0), binder);
    }
  }
  for (const char* name : kAbove) {
    if (auto* widget = form->findChild<QWidget*>(QString::fromLatin1(name))) widget->raise();
  }
  for (const char* name : kBehind) {
    if (auto* widget = form->findChild<QWidget*>(QString::fromLatin1(name))) widget->lower();
  }
  return form;
}

}  // namespace pinplot
