/*
 * Checks the two ways a name leads to a row of the map program table: mapProgramSavedAs also takes
 * the older names from a settings file, mapProgramOf only the current ones, and both ignore letter
 * case and give null when nothing matches.
 */
#include "posting/map_programs.h"

#include <gtest/gtest.h>

#include <string>

namespace pinplot {
namespace {

// The MAPTYPE values a settings file may hold, and the map program each one selects.
TEST(MapProgramRows, ASavedNameOrAnOlderOneFindsItsMapProgram) {
  const struct {
    const char* saved;
    const char* maptype;  // "" for none
    const char* fault;
  } cases[] = {
      {"streetatlas50", "streetatlas50", "the saved name itself"},
      {"IMPORTSA", "streetatlas50", "an older name, in another letter case"},
      {"ImportMapTechPRO", "maptechPRO", "the older PRO name is not taken for the standard one"},
      {"ImporttoOtherMaps", "OtherMaps", "the older name of other maps"},
      {"natgeotopo", "NatGeoTOPO", "letter case ignored"},
      {"OziLive", "", "OziExplorer is selected by its own flag, not by MAPTYPE"},
      {"NONE", "", "no map program"},
      {"", "", "an empty value"},
  };
  for (const auto& c : cases) {
    const MapProgram* program = mapProgramSavedAs(c.saved);
    // A null row counts as empty text; the std::string makes this a comparison of contents, not of
    // pointers.
    EXPECT_EQ(program ? program->maptype : "", std::string(c.maptype)) << c.fault;
  }
}

TEST(MapProgramRows, TheCurrentMapTypeFindsOnlyByItsOwnName) {
  EXPECT_EQ(mapProgramOf("ImportSA"), nullptr) << "older names are read back, never current";
  ASSERT_NE(mapProgramOf("ozilive"), nullptr);
  EXPECT_EQ(mapProgramOf("ozilive")->automation, nullptr) << "OziExplorer is posted to as reports arrive";
  // Compares addresses, so two rows sharing one maptype would fail at the second.
  for (const MapProgram& program : mapPrograms()) EXPECT_EQ(mapProgramOf(program.maptype), &program);
}

}  // namespace
}  // namespace pinplot
