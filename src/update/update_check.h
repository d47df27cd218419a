// Help -> "Check for Pinplot &Updates": asks the updater pinfetch for the update instructions,
// compares the version they post with the running one and, when a newer one is posted and the
// operator agrees, ends pinplot and starts pinfetch to install it.
//
// Where the files are: the instructions file is in the working directory, which both programs
// share; pinfetch, a new updater pinfetchXX with its kept pin pinfetchXX.pin, and the files an
// update replaces are in the program folder (the folder of pinplot's executable), so a full-mode
// pinfetch works there. A program folder under /usr belongs to the system's package manager:
// there the check replaces nothing and points to the package manager instead.
#pragma once

#include <string>
#include <vector>

namespace pinplot {

struct Context;

inline constexpr const char* kUpdateNoVersionText =
    "Pinplot could not obtain the Version information of any updates. The web site may not contain this "
    "information at this time. Try again later.";
inline constexpr const char* kUpdateQuestion =
    "UPDATE AVAILABLE: Choosing OK will END the Pinplot program session so it can be updated. You must also "
    "have a connection to the internet!   Continue?";
inline constexpr const char* kUpdateQuestionTitle = "UPDATE AVAILABLE   PROGRAM EXIT NOTICE";
inline constexpr const char* kUpdateFailedTitle = "UPDATE FAILED";
inline constexpr const char* kUpdateFailedText =
    ": Pinplot cannot access the update information. You must be connected to the internet to perform this "
    "function. If it continues to fail, contact us.";
inline constexpr const char* kCountdownText = "sec. Checking for available updates";
inline constexpr const char* kPackagedUpdateTitle = "UPDATE AVAILABLE";

// How the program around the check has it run.
struct UpdateCheckSetup {
  std::vector<std::string> updaterOptions;  // put first on pinfetch's command line ("--headless")
  std::string packageRoot = "/usr";         // program folders in it belong to the package manager
};

void checkforupdates_Click(Context& ctx);
void installUpdateCheckHandlers(Context& ctx);

// Whether the program folder is `packageRoot` or a folder in it.
bool installedByPackage(const std::string& programFolder, const std::string& packageRoot);

}  // namespace pinplot
