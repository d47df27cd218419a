// OziExplorer's interface library loaded at run time: liboziapi.so, looked for beside the program
// and then on the library path, loaded at the first call. While it cannot be loaded, or a function
// is missing from it, every call throws PinplotError (53 "File not found: oziapi", 453 "Can't find
// DLL entry point ... in oziapi"), which the caller records; a later call tries again.
//
// The functions take texts by reference: the address of a variable holding the address of the
// zero-terminated 8-bit text. Integers are 32-bit, real numbers 64-bit; every function returns a
// 32-bit result.
//   int32 oziDeleteWpByName(const char** name)
//   int32 oziCreateTrackPoint(int32 track, int32 code, double lat, double lon, double altitude, double date)
//   int32 oziCreateWP(const char** name, int32 symbol, double lat, double lon, double altitude,
//                     double date, int32 mapDisplayFormat, int32 pointerDirection,
//                     int32 garminDisplayFormat, int32 foreColour, int32 backColour,
//                     int32 proximityDistance, const char** description, int32 fontSize,
//                     int32 fontStyle, int32 symbolSize)
//   int32 oziRefreshMap(const char** empty)     (the address of a variable holding "")
//   int32 oziSaveWPfile(const char** fileName)
#pragma once

#include <string>
#include <vector>

#include "platform/ozi_api.h"

namespace pinplot {

// Where the library is looked for, in order: beside the running program, then by its bare name,
// which the dynamic loader looks up on the library path.
std::vector<std::string> defaultOziLibraryCandidates();

class DlOziApi : public OziApi {
 public:
  explicit DlOziApi(std::vector<std::string> candidates = defaultOziLibraryCandidates());
  ~DlOziApi() override;
  DlOziApi(const DlOziApi&) = delete;
  DlOziApi& operator=(const DlOziApi&) = delete;

  std::int32_t oziDeleteWpByName(const std::string& name) override;
  std::int32_t oziCreateTrackPoint(std::int32_t trackNumber, std::int32_t code, double latitude, double longitude,
                                   double altitude, double date) override;
  std::int32_t oziCreateWP(const OziWaypoint& waypoint) override;
  std::int32_t oziRefreshMap() override;
  std::int32_t oziSaveWPfile(const std::string& fileName) override;

  // The file the library was loaded from ("" while not loaded).
  const std::string& loadedFrom() const { return loadedFrom_; }

 private:
  void* function(const char* name);

  std::vector<std::string> candidates_;
  void* handle_ = nullptr;
  std::string loadedFrom_;
};

}  // namespace pinplot
