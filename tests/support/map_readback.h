// Reads the GPX and KML files back with gpsbabel (a real reader of both), and the track and Street
// Atlas files they must agree with. Coordinates are compared as gpsbabel prints them: six decimals.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace pinplot::testing {

using Coordinates = std::pair<std::string, std::string>;  // latitude, longitude, six decimals

inline std::string sixDecimals(const std::string& number) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6f", std::stod(number));
  return text;
}

// The latitudes of a station's records in pinplot.txf, in file order.
inline std::vector<std::string> recordedLatitudes(const std::string& txf, const std::string& station) {
  std::vector<std::string> found;
  std::istringstream lines(txf);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"" + station + "\"") != std::string::npos) found.push_back(line.substr(0, line.find(',')));
  }
  return found;
}

// The command's standard output; the test fails when the command does not end with status 0.
inline std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << output;
  return output;
}

inline std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

inline std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

struct ReadBack {
  std::vector<Coordinates> waypoints;
  std::vector<std::string> waypointNames;
  std::vector<Coordinates> trackPoints;  // every track's points, in order
  std::vector<std::string> trackTimes;   // their times as gpsbabel gives them, "2026/12/15 14:30:05"
  int tracks = 0;
};

// `format` is gpsbabel's input format: "gpx" or "kml".
inline ReadBack readWithGpsbabel(const std::filesystem::path& file, const std::string& format) {
  const std::string in = "gpsbabel -i " + format + " -f '" + file.string() + "'";
  ReadBack back;
  const std::vector<std::string> waypoints = textLines(commandOutput(in + " -o unicsv -F -"));
  for (std::size_t i = 1; i < waypoints.size(); ++i) {
    const std::vector<std::string> f = csvFields(waypoints[i]);
    back.waypoints.emplace_back(f.at(1), f.at(2));
    std::string name = f.size() > 3 ? f[3] : "";
    if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
    back.waypointNames.push_back(name);
  }
  const std::vector<std::string> points = textLines(commandOutput(in + " -t -o unicsv -F -"));
  const bool timed = !points.empty() && points[0].find(",Date,Time") != std::string::npos;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::vector<std::string> f = csvFields(points[i]);
    back.trackPoints.emplace_back(f.at(1), f.at(2));
    if (timed) back.trackTimes.push_back(f.at(3) + " " + f.at(4));
  }
  for (const std::string& line : textLines(commandOutput(in + " -o gpx -F -"))) {
    if (line.find("<trk>") != std::string::npos) ++back.tracks;
  }
  return back;
}

inline std::vector<std::string> fileLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return textLines(content.str());
}

struct TrackFiles {
  std::vector<Coordinates> points;    // of pinplotID1.plt to pinplotID8.plt, slot after slot
  std::multiset<Coordinates> lastPoints;  // of each file with points
  int tracks = 0;                     // files with points
};

inline TrackFiles trackFiles(const std::filesystem::path& root) {
  TrackFiles files;
  for (int n = 1; n <= 8; ++n) {
    const std::vector<std::string> lines = fileLines(root / ("pinplotID" + std::to_string(n) + ".plt"));
    if (lines.size() <= 6) continue;
    ++files.tracks;
    for (std::size_t i = 6; i < lines.size(); ++i) {
      const std::vector<std::string> f = csvFields(lines[i]);
      files.points.emplace_back(sixDecimals(f.at(0)), sixDecimals(f.at(1)));
    }
    files.lastPoints.insert(files.points.back());
  }
  return files;
}

// The newest position of each station in the Street Atlas files: the last line of each name in
// pinplotSA5.txt, and every line of pinplotSA5now.txt (which an "import" start does not write).
inline std::set<Coordinates> streetAtlasNewestPositions(const std::filesystem::path& root) {
  std::map<std::string, Coordinates> newest;
  for (const std::string& line : fileLines(root / "pinplotSA5.txt")) {
    const std::vector<std::string> f = csvFields(line);
    newest[f.at(2)] = {sixDecimals(f.at(0)), sixDecimals(f.at(1))};
  }
  std::set<Coordinates> positions;
  for (const auto& [name, position] : newest) positions.insert(position);
  for (const std::string& line : fileLines(root / "pinplotSA5now.txt")) {
    const std::vector<std::string> f = csvFields(line);
    positions.emplace(sixDecimals(f.at(0)), sixDecimals(f.at(1)));
  }
  return positions;
}

// Both files read back agree with the track files: the same tracks and points, and one waypoint
// at each track's last point, which is its station's newest position in the Street Atlas files.
// (Those also keep stations whose slot went to another station: no unit's any more.)
inline void expectAgreesWithTrackFiles(const std::filesystem::path& root) {
  const TrackFiles tracks = trackFiles(root);
  const std::set<Coordinates> streetAtlas = streetAtlasNewestPositions(root);
  for (const Coordinates& last : tracks.lastPoints) EXPECT_TRUE(streetAtlas.contains(last)) << last.first;
  for (const char* format : {"gpx", "kml"}) {
    SCOPED_TRACE(format);
    const ReadBack back = readWithGpsbabel(root / (std::string("pinplot.") + format), format);
    EXPECT_EQ(back.tracks, tracks.tracks);
    EXPECT_EQ(back.trackPoints, tracks.points);
    // Every GPX track point carries its time; KML lines carry none.
    EXPECT_EQ(back.trackTimes.size(), std::string(format) == "gpx" ? tracks.points.size() : 0u);
    EXPECT_EQ(std::multiset<Coordinates>(back.waypoints.begin(), back.waypoints.end()), tracks.lastPoints);
  }
}

}  // namespace pinplot::testing
