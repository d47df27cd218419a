// Everything outside the process that the core reaches, handed to it as one bundle.
#pragma once

namespace pinplot {

class Clock;
class Dialogs;
class Sound;
class EventPump;
class SerialPort;
class TelnetSocket;
class SecretProtector;
class OziApi;

struct Platform {
  Clock& clock;
  Dialogs& dialogs;
  Sound& sound;
  EventPump& pump;
  SerialPort& serial;
  TelnetSocket& telnet;
  SecretProtector& secrets;
  OziApi& ozi;
};

}  // namespace pinplot
