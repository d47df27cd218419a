#include "platform/qt/qt_launcher.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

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

bool QtLauncher::onPath(const std::string& program) {
  return !QStandardPaths::findExecutable(QString::fromLocal8Bit(program.c_str())).isEmpty();
}

std::string QtLauncher::programFolder() { return QCoreApplication::applicationDirPath().toLocal8Bit().toStdString(); }

}  // namespace pinplot
