/*
 * Forwards each map call to a C function in a shared library that is opened on first use. Every
 * call goes through function(), which opens the library if no handle is held, looks the symbol up
 * by name and throws if either fails. The caller casts the address to the matching signature and
 * calls it. The handle is kept until the destructor closes it, while symbols are looked up afresh
 * on each call.
 */
#include "platform/dl/dl_ozi_api.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/error.h"

namespace pinplot {

namespace {

constexpr const char* kLibraryFile = "liboziapi.so";

using Text = const char**;
using DeleteWpByName = std::int32_t (*)(Text);
using CreateTrackPoint = std::int32_t (*)(std::int32_t, std::int32_t, double, double, double, double);
using CreateWP = std::int32_t (*)(Text, std::int32_t, double, double, double, double, std::int32_t, std::int32_t,
                                  std::int32_t, std::int32_t, std::int32_t, std::int32_t, Text, std::int32_t,
                                  std::int32_t, std::int32_t);
using RefreshMap = std::int32_t (*)(Text);
using SaveWPfile = std::int32_t (*)(Text);

std::string programDirectory() {
  // The error_code overload keeps an unreadable link from throwing; the empty result leaves the
  // bare library name as the only default candidate.
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : program.parent_path().string();
}

}  // namespace

std::vector<std::string> defaultOziLibraryCandidates() {
  std::vector<std::string> candidates;
  const std::string directory = programDirectory();
  if (!directory.empty()) candidates.push_back(directory + "/" + kLibraryFile);
  candidates.push_back(kLibraryFile);
  return candidates;
}

DlOziApi::DlOziApi(std::vector<std::string> candidates) : candidates_(std::move(candidates)) {}

DlOziApi::~DlOziApi() {
  if (handle_) ::dlclose(handle_);
}

void* DlOziApi::function(const char* name) {
  // Skipped once a handle is held, and left at the first candidate that opens. After a failure
  // handle_ is still null, so the next call goes through the whole list again.
  for (std::size_t i = 0; !handle_ && i < candidates_.size(); ++i) {
    handle_ = ::dlopen(candidates_[i].c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_) loadedFrom_ = candidates_[i];
  }
  if (!handle_) throw PinplotError(kFileNotFound, "File not found: oziapi");
  void* address = ::dlsym(handle_, name);
  // The library stays loaded when a symbol is missing, so its other functions remain usable.
  if (!address) throw PinplotError(453, std::string("Can't find DLL entry point ") + name + " in oziapi");
  return address;
}

std::int32_t DlOziApi::oziDeleteWpByName(const std::string& name) {
  // The cast is unchecked: the alias must match the library's signature in argument order and
  // width.
  auto call = reinterpret_cast<DeleteWpByName>(function("oziDeleteWpByName"));
  // Points into the caller's string, so the address is good only for the duration of the call.
  const char* text = name.c_str();
  return call(&text);
}

std::int32_t DlOziApi::oziCreateTrackPoint(std::int32_t trackNumber, std::int32_t code, double latitude,
                                           double longitude, double altitude, double date) {
  auto call = reinterpret_cast<CreateTrackPoint>(function("oziCreateTrackPoint"));
  return call(trackNumber, code, latitude, longitude, altitude, date);
}

std::int32_t DlOziApi::oziCreateWP(const OziWaypoint& w) {
  auto call = reinterpret_cast<CreateWP>(function("oziCreateWP"));
  const char* name = w.name.c_str();
  const char* description = w.description.c_str();
  return call(&name, w.symbol, w.latitude, w.longitude, w.altitude, w.date, w.mapDisplayFormat, w.pointerDirection,
              w.garminDisplayFormat, w.foreColour, w.backColour, w.proximityDistance, &description, w.fontSize,
              w.fontStyle, w.symbolSize);
}

std::int32_t DlOziApi::oziRefreshMap() {
  auto call = reinterpret_cast<RefreshMap>(function("oziRefreshMap"));
  const char* empty = "";
  return call(&empty);
}

std::int32_t DlOziApi::oziSaveWPfile(const std::string& fileName) {
  auto call = reinterpret_cast<SaveWPfile>(function("oziSaveWPfile"));
  const char* text = fileName.c_str();
  return call(&text);
}

}  // namespace pinplot
