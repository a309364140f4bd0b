/*
 * Runs a child program under a time limit and gathers its exit code and output.
 */
#include "processes.h"

#include <QProcess>

#include <cstdlib>
#include <string_view>

bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

TProcessRun RunProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                       int ms) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  TProcessRun run;
  // A program that cannot start also ends up here: exitCode stays -1 and both outputs stay empty.
  if (!process.waitForFinished(ms)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  // After a crash exitCode stays -1, but the output is still collected.
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  return run;
}
