// The folders of src/ depend on each other one way only: app -> subsystems -> window (the state)
// -> common and the platform's ports <- the adapters. A folder is a node (src/platform/qt is a
// node of its own, apart from src/platform); an include of a header in another folder is an edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using Graph = std::map<std::string, std::set<std::string>>;

const fs::path kSourceDir = PINPLOT_SOURCE_DIR "/src";

std::string folderOf(const fs::path& relative) { return relative.parent_path().generic_string(); }

Graph folderGraph() {
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  Graph graph;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceDir)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string from = folderOf(fs::relative(entry.path(), kSourceDir));
    graph[from];
    std::ifstream in(entry.path());
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_search(line, match, include)) continue;
      const std::string to = folderOf(match[1].str());
      if (!to.empty() && to != from) graph[from].insert(to);
    }
  }
  return graph;
}

// A cycle through the graph as "a -> b -> a", or "" when there is none.
std::string findCycle(const Graph& graph) {
  enum class Mark { Unseen, OnPath, Done };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::string cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    marks[node] = Mark::OnPath;
    path.push_back(node);
    const auto edges = graph.find(node);
    if (edges != graph.end()) {
      for (const std::string& next : edges->second) {
        if (marks[next] == Mark::OnPath) {
          for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at) cycle += *at + " -> ";
          cycle += next;
          return true;
        }
        if (marks[next] == Mark::Unseen && visit(next)) return true;
      }
    }
    path.pop_back();
    marks[node] = Mark::Done;
    return false;
  };
  for (const auto& [node, edges] : graph) {
    if (marks[node] == Mark::Unseen && visit(node)) return cycle;
  }
  return "";
}

TEST(FolderGraph, FindsACycleWhereThereIsOne) {
  const Graph withCycle{{"config", {"intake"}}, {"intake", {"decode"}}, {"decode", {"config"}}, {"common", {}}};
  EXPECT_EQ(findCycle(withCycle), "config -> intake -> decode -> config");
  const Graph layered{{"app", {"config", "window"}}, {"config", {"window", "common"}}, {"window", {"common"}}};
  EXPECT_EQ(findCycle(layered), "");
}

TEST(FolderGraph, SourceFoldersHaveNoCycle) {
  const Graph graph = folderGraph();
  ASSERT_TRUE(graph.count("window") && graph.count("common")) << "the source folders were not found";
  EXPECT_EQ(findCycle(graph), "");
}

TEST(FolderGraph, StateAndSharedFoldersKnowNoSubsystem) {
  const Graph graph = folderGraph();
  const std::map<std::string, std::set<std::string>> allowed{
      {"common", {}}, {"platform", {"common"}}, {"window", {"common", "platform"}},
      // A decoder is a function of its text: decode knows neither the window nor any subsystem.
      {"decode", {"common"}}};
  for (const auto& [folder, reach] : allowed) {
    for (const std::string& to : graph.at(folder)) {
      EXPECT_TRUE(reach.count(to)) << folder << " includes from " << to;
    }
  }
  for (const auto& [folder, edges] : graph) {
    if (folder == "app") continue;
    EXPECT_FALSE(edges.count("app")) << folder << " includes from app";
  }
}

// An adapter (platform/qt, platform/xdo, ...) implements a port and knows nothing above it: the
// program wires the window's fields to the adapter, never the adapter to the window.
TEST(FolderGraph, AdaptersIncludeOnlyThePortsAndCommon) {
  const Graph graph = folderGraph();
  ASSERT_TRUE(graph.count("platform/qt")) << "the Qt adapters were not found";
  const std::set<std::string> reach{"common", "platform"};
  for (const auto& [folder, edges] : graph) {
    if (!folder.starts_with("platform/")) continue;
    for (const std::string& to : edges) {
      EXPECT_TRUE(reach.count(to)) << folder << " includes from " << to;
    }
  }
}

}  // namespace
}  // namespace pinplot
