// @file Tests that run a program of the build as a separate process, and tests that need an outside tool.
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <string>

// Under CI a test whose outside tool or server is missing fails instead of skipping.
bool UnderCi();

struct TProcessRun {
  int exitCode = -1; // -1: it crashed or did not end in time
  std::string out, err;
};

// Runs `program` to its end; one still running after `ms` is killed.
TProcessRun RunProcess(const QString& program, const QStringList& arguments,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                       int ms = 60000);
