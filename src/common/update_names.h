// What pinplot and its updater pinfetch share besides their working directory: the names of the
// files they hand each other, pinfetch's check-only argument, the version line both read from the
// instructions, the default update URL and the built-in publisher key.
#pragma once

namespace pinplot {

inline constexpr const char* kUpdaterProgram = "pinfetch";
// A new updater arrives under this name, since pinfetch cannot replace its own program file;
// pinplot puts it in place at its next update check, when it matches the pin pinfetch kept for
// it in kNewUpdaterPinFile.
inline constexpr const char* kNewUpdaterProgram = "pinfetchXX";
inline constexpr const char* kNewUpdaterPinFile = "pinfetchXX.pin";
inline constexpr const char* kInstructionsFileName = "pinfetchinstructions.txt";
inline constexpr const char* kCheckOnlyArgument = "pinplotupdatecheckonly";
inline constexpr const char* kVersionPrefix = ";PINPLOT VERSION:";
// pinfetch's "--url -": the URL is read from standard input.
inline constexpr const char* kUrlOnStandardInput = "-";

// The publisher's update host; the path is the one pinplot's users have always been given.
inline constexpr const char* kDefaultInstructionsUrl =
    "https://update.pinplot.org/software/update/pinfetchinstructions.txt";

// The publisher's Ed25519 public key (base64), built into pinfetch; an update-key.pub beside
// pinfetch takes its place. Only instructions signed with its secret key are followed. The publisher makes the pair with
// `scripts/publish-update --new-key FILE` and puts the printed public key here; the key below has
// no secret key kept anywhere, so until then nothing is followed without --public-key.
inline constexpr const char* kPublisherKey = "oiG10lSbqiBZZ7kBCgHLgyZVzTPeVHx5cKJ+pEGondM=";

}  // namespace pinplot
