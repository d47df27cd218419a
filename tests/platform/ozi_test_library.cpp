// A stand-in for OziExplorer's interface library, built as liboziapi.so for the adapter tests.
// Each call appends one line to the file named by PINPLOT_OZI_RECORD, with every argument as the
// library received it, and returns the number of calls so far.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int callCount = 0;

std::int32_t record(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::int32_t record(const char* format, ...) {
  ++callCount;
  const char* path = std::getenv("PINPLOT_OZI_RECORD");
  if (!path) return callCount;
  std::FILE* file = std::fopen(path, "ab");
  if (!file) return callCount;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(file, format, arguments);
  va_end(arguments);
  std::fputc('\n', file);
  std::fclose(file);
  return callCount;
}

const char* text(const char** reference) { return reference && *reference ? *reference : "<null>"; }

}  // namespace

extern "C" {

std::int32_t oziDeleteWpByName(const char** name) { return record("oziDeleteWpByName [%s]", text(name)); }

std::int32_t oziCreateTrackPoint(std::int32_t track, std::int32_t code, double lat, double lon, double altitude,
                                 double date) {
  return record("oziCreateTrackPoint %d %d %.15g %.15g %.15g %.15g", track, code, lat, lon, altitude, date);
}

std::int32_t oziCreateWP(const char** name, std::int32_t symbol, double lat, double lon, double altitude, double date,
                         std::int32_t mapDisplayFormat, std::int32_t pointerDirection,
                         std::int32_t garminDisplayFormat, std::int32_t foreColour, std::int32_t backColour,
                         std::int32_t proximityDistance, const char** description, std::int32_t fontSize,
                         std::int32_t fontStyle, std::int32_t symbolSize) {
  return record("oziCreateWP [%s] %d %.15g %.15g %.15g %.15g %d %d %d %d %d %d [%s] %d %d %d", text(name), symbol, lat,
                lon, altitude, date, mapDisplayFormat, pointerDirection, garminDisplayFormat, foreColour, backColour,
                proximityDistance, text(description), fontSize, fontStyle, symbolSize);
}

std::int32_t oziRefreshMap(const char** empty) { return record("oziRefreshMap [%s]", text(empty)); }

std::int32_t oziSaveWPfile(const char** fileName) { return record("oziSaveWPfile [%s]", text(fileName)); }

}  // extern "C"
