// The program's platform: the Qt adapters of the devices and services both modes share, and the
// dialogs and sound of the mode it runs in (a window, or headless). The devices report to the
// listener the program gives them.
#pragma once

#include "platform/dl/dl_ozi_api.h"
#include "platform/platform.h"
#include "platform/qt/qt_clock.h"
#include "platform/qt/qt_dbus_notifier.h"
#include "platform/qt/qt_event_pump.h"
#include "platform/qt/qt_form_printer.h"
#include "platform/qt/qt_kiss_socket.h"
#include "platform/qt/qt_launcher.h"
#include "platform/sqlite/sqlite_mbtiles_file.h"
#include "platform/qt/qt_serial_port.h"
#include "platform/qt/qt_status_board_server.h"
#include "platform/qt/qt_tak_network.h"
#include "platform/qt/qt_xml_reader.h"
#include "platform/qt/qt_telnet_socket.h"
#include "platform/sodium/sodium_secret_protector.h"
#include "platform/sodium/sodium_signature_verifier.h"
#include "platform/sodium/sodium_token.h"
#include "platform/xdo/xdo_window_automation.h"

namespace pinplot {

class QtPlatform {
 public:
  QtPlatform(Dialogs& dialogs, Sound& sound);
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  Platform platform;
  // The status board's map serves these tiles (the base map chosen for the Unit Plot).
  void serveTiles(TileSource* tiles) { board_.setTileSource(tiles); }

 private:
  QtClock clock_;
  QtEventPump pump_;
  QtSerialPort serial_;
  QtTelnetSocket telnet_;
  QtKissSocket kiss_;
  SodiumSecretProtector secrets_;
  DlOziApi ozi_;
  XdoWindowAutomation windows_;
  QtLauncher launcher_;
  SodiumSignatureVerifier signatures_;
  QtDbusNotifier notifier_;
  SqliteMbtilesFiles baseMaps_;
  QtStatusBoardServer board_{sodiumToken};
  QtFormPrinter forms_;
  QtTakNetwork tak_;
  QtXmlReader xml_;
};

}  // namespace pinplot
