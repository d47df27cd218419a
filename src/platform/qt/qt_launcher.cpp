#include "platform/qt/qt_launcher.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace pinplot {

// Program names and paths are the operator's file system's, so they go over as UTF-8 (the
// local 8-bit encoding), unlike the single-byte texts of the data files.
LaunchResult QtLauncher::start(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory) {
  QProcess process;
  process.setProgram(QString::fromLocal8Bit(program.c_str()));
  QStringList list;
  for (const std::string& argument : arguments) list << QString::fromLocal8Bit(argument.c_str());
  process.setArguments(list);
  process.setWorkingDirectory(QString::fromLocal8Bit(directory.c_str()));
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return {true, ""};
  return {false, process.errorString().toLocal8Bit().toStdString()};
}

namespace {

// The child's standard input: a pipe that already holds the whole input and its end. The input
// is a line or two, far below what a pipe holds, so writing it cannot block.
std::optional<int> pipeHolding(const std::string& input) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  std::string_view left = input;
  while (!left.empty()) {
    const ssize_t n = ::write(fds[1], left.data(), left.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fds[1]);
  if (!left.empty()) {
    ::close(fds[0]);
    return std::nullopt;
  }
  return fds[0];
}

}  // namespace

// posix_spawn rather than QProcess: a detached QProcess cannot be given its input, and an attached
// one is ended with this program, while pinfetch in full mode must outlive pinplot. The child gets
// a session of its own, as a detached program does.
LaunchResult QtLauncher::startFed(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& directory, const std::string& input) {
  const std::optional<int> in = pipeHolding(input);
  if (!in) return {false, std::strerror(errno), 0};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, *in, STDIN_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(*in);
  if (failed != 0) return {false, std::strerror(failed), 0};
  return {true, "", static_cast<int>(pid)};
}

// A program asked to end is given a moment to do so before it is killed.
void QtLauncher::end(int processId) {
  if (processId <= 0) return;
  ::kill(processId, SIGTERM);
  for (int wait = 0; wait < 50; ++wait) {
    if (::waitpid(processId, nullptr, WNOHANG) != 0) return;
    ::usleep(20000);
  }
  ::kill(processId, SIGKILL);
  ::waitpid(processId, nullptr, 0);
}

bool QtLauncher::onPath(const std::string& program) {
  return !QStandardPaths::findExecutable(QString::fromLocal8Bit(program.c_str())).isEmpty();
}

std::string QtLauncher::programFolder() { return QCoreApplication::applicationDirPath().toLocal8Bit().toStdString(); }

}  // namespace pinplot
