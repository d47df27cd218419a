// Starts programs detached from this one, with an argument list and no shell in between.
#pragma once

#include "platform/launcher.h"

namespace pinplot {

class QtLauncher : public Launcher {
 public:
  LaunchResult start(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory) override;
  LaunchResult startFed(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& directory, const std::string& input) override;
  void end(int processId) override;
  bool onPath(const std::string& program) override;
  std::string programFolder() override;
};

}  // namespace pinplot
