/*
 * Every operation goes through one helper that throws PinplotError with kFileNotFound, so a caller
 * gets an exception and never one of the int results the signatures promise.
 */
#include "platform/unavailable_ports.h"

#include "common/error.h"

namespace pinplot {

namespace {

[[noreturn]] void libraryMissing() { throw PinplotError(kFileNotFound); }

}  // namespace

int UnavailableOziApi::findOzi() { libraryMissing(); }
int UnavailableOziApi::clearAllWaypoints() { libraryMissing(); }
int UnavailableOziApi::createWaypoint(const std::string&, int, double, double, int, int) { libraryMissing(); }
int UnavailableOziApi::clearTrack(int) { libraryMissing(); }
int UnavailableOziApi::addTrackPoint(int, double, double) { libraryMissing(); }


}  // namespace pinplot
