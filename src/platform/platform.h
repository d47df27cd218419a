// Everything outside the process that the core reaches, handed to it as one bundle. A port goes
// in by its type (`use`), so a bundle is built by naming what it holds, never by position, and a
// test replaces only the port it cares about.
#pragma once

#include <stdexcept>
#include <string>

namespace pinplot {

// Declarations are enough here because the bundle only stores pointers and returns references;
// code that calls a port must include that port's own header.
class Clock;
class Dialogs;
class Sound;
class EventPump;
class SerialPort;
class TelnetSocket;
class KissSocket;
class SecretProtector;
class OziApi;
class WindowAutomation;
class Launcher;
class SignatureVerifier;
class Notifier;
class BaseMapFiles;
class StatusBoardServer;
class FormPrinter;
class TakNetwork;
class XmlReader;

// Holds one pointer per port: use() fills it through set(), and the accessor reads it through
// need(). The ports are not owned, so each must outlive this bundle and any copy of it, which
// points at the same ports. A new port needs a slot, a use() overload, an accessor and a term in
// complete().
class Platform {
 public:
  // The accessors are const yet hand out ports that can be changed, since constness here covers
  // the pointer and not its target. Asking for a port not yet given throws std::logic_error.
  Clock& clock() const { return need(clock_, "clock"); }
  Dialogs& dialogs() const { return need(dialogs_, "dialogs"); }
  Sound& sound() const { return need(sound_, "sound"); }
  EventPump& pump() const { return need(pump_, "event pump"); }
  SerialPort& serial() const { return need(serial_, "serial port"); }
  TelnetSocket& telnet() const { return need(telnet_, "telnet socket"); }
  KissSocket& kiss() const { return need(kiss_, "KISS socket"); }
  SecretProtector& secrets() const { return need(secrets_, "secret protector"); }
  OziApi& ozi() const { return need(ozi_, "OziExplorer library"); }
  WindowAutomation& windows() const { return need(windows_, "window automation"); }
  Launcher& launcher() const { return need(launcher_, "launcher"); }
  SignatureVerifier& signatures() const { return need(signatures_, "signature verifier"); }
  Notifier& notifier() const { return need(notifier_, "notifier"); }
  BaseMapFiles& baseMaps() const { return need(baseMaps_, "base map reader"); }
  StatusBoardServer& board() const { return need(board_, "status board server"); }
  FormPrinter& forms() const { return need(forms_, "form printer"); }
  TakNetwork& tak() const { return need(tak_, "TAK network"); }
  const XmlReader& xml() const { return need(xml_, "XML reader"); }

  // The argument's static type picks the slot, so an adapter derived from Clock lands in clock_.
  // An object that implements two ports would make the call ambiguous and has to be cast to one of
  // them. Returning the bundle lets calls be chained.
  Platform& use(Clock& port) { return set(clock_, port); }
  Platform& use(Dialogs& port) { return set(dialogs_, port); }
  Platform& use(Sound& port) { return set(sound_, port); }
  Platform& use(EventPump& port) { return set(pump_, port); }
  Platform& use(SerialPort& port) { return set(serial_, port); }
  Platform& use(TelnetSocket& port) { return set(telnet_, port); }
  Platform& use(KissSocket& port) { return set(kiss_, port); }
  Platform& use(SecretProtector& port) { return set(secrets_, port); }
  Platform& use(OziApi& port) { return set(ozi_, port); }
  Platform& use(WindowAutomation& port) { return set(windows_, port); }
  Platform& use(Launcher& port) { return set(launcher_, port); }
  Platform& use(SignatureVerifier& port) { return set(signatures_, port); }
  Platform& use(Notifier& port) { return set(notifier_, port); }
  Platform& use(BaseMapFiles& port) { return set(baseMaps_, port); }
  Platform& use(StatusBoardServer& port) { return set(board_, port); }
  Platform& use(FormPrinter& port) { return set(forms_, port); }
  Platform& use(TakNetwork& port) { return set(tak_, port); }
  // The one port held as const: Port is deduced as const XmlReader, so the slot and the accessor
  // are const too.
  Platform& use(const XmlReader& port) { return set(xml_, port); }

  // Whether every port has been given.
  bool complete() const {
    // Kept in step with the slots by hand: a port missing from this list could be absent while the
    // bundle still reports itself complete.
    return clock_ && dialogs_ && sound_ && pump_ && serial_ && telnet_ && kiss_ && secrets_ && ozi_ &&
           windows_ && launcher_ && signatures_ && notifier_ && baseMaps_ && board_ && forms_ && tak_ && xml_;
  }

 private:
  template <class Port>
  Platform& set(Port*& slot, Port& port) {
    // The slot is taken by reference so that the member itself changes; giving a port of the same
    // type again replaces the earlier one.
    slot = &port;
    return *this;
  }
  // A port that was never given is a fault of the program's assembly, not of any input.
  template <class Port>
  static Port& need(Port* port, const char* what) {
    // With clock_ unset the text reads "no clock was given to the platform".
    if (!port) throw std::logic_error(std::string("no ") + what + " was given to the platform");
    return *port;
  }

  // Null means not given yet, which is what need() and complete() test.
  Clock* clock_ = nullptr;
  Dialogs* dialogs_ = nullptr;
  Sound* sound_ = nullptr;
  EventPump* pump_ = nullptr;
  SerialPort* serial_ = nullptr;
  TelnetSocket* telnet_ = nullptr;
  KissSocket* kiss_ = nullptr;
  SecretProtector* secrets_ = nullptr;
  OziApi* ozi_ = nullptr;
  WindowAutomation* windows_ = nullptr;
  Launcher* launcher_ = nullptr;
  SignatureVerifier* signatures_ = nullptr;
  Notifier* notifier_ = nullptr;
  BaseMapFiles* baseMaps_ = nullptr;
  StatusBoardServer* board_ = nullptr;
  FormPrinter* forms_ = nullptr;
  TakNetwork* tak_ = nullptr;
  const XmlReader* xml_ = nullptr;
};

}  // namespace pinplot
