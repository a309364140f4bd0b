// @file Starting the external program and waiting for it with the queue served; the single-instance
// service on a per-user local socket.
#include "platform/sys/process.h"

#include "platform/win/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <unistd.h>

namespace {

bool IsExecutableFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.isExecutable();
}

// The program in a directory: the exact name, else an entry that matches without regard to case.
QString FindIn(const QString& directory, const QString& name) {
  const QDir dir(directory);
  if (IsExecutableFile(dir.filePath(name))) return dir.filePath(name);
  for (const QString& entry : dir.entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0 && IsExecutableFile(dir.filePath(entry)))
      return dir.filePath(entry);
  return {};
}

QString FindProgram(const std::string& program, const std::vector<std::string>& searchDirs) {
  QStringList names{QString::fromStdString(program)};
  // A Windows name such as "Orvaplay.exe" also matches the program without the extension.
  if (names.front().endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) names << names.front().chopped(4);
  for (const QString& name : names) {
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) continue;
    for (const std::string& dir : searchDirs)
      if (QString found = FindIn(QString::fromStdString(dir), name); !found.isEmpty()) return found;
    if (QString found = QStandardPaths::findExecutable(name); !found.isEmpty()) return found;
  }
  return {};
}

std::unique_ptr<QLocalServer> g_server;

// The socket (and its lock) lie in the user's own runtime directory where there is one, so that no other
// user can take the name first; else in the temporary directory, named by the user's id.
QString InstanceName(const std::string& key) {
  const QString name = QString::fromStdString(key) + QStringLiteral("-") + QString::number(getuid());
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const QFileInfo runtimeDir(QString::fromLocal8Bit(runtime));
  if (!runtime.isEmpty() && runtimeDir.isDir() && runtimeDir.ownerId() == getuid())
    return QDir(runtimeDir.absoluteFilePath()).filePath(name);
  return name;
}

QString LockFileName(const QString& instanceName) {
  return (instanceName.contains(QLatin1Char('/')) ? instanceName : QDir::temp().filePath(instanceName)) +
         QStringLiteral(".lock");
}

} // namespace

bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& searchDirs) {
  const QString path = FindProgram(program, searchDirs);
  if (path.isEmpty()) return false;
  QProcess process;
  process.setProgram(path);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start();
  if (!process.waitForStarted(5000)) return false;
  while (process.state() != QProcess::NotRunning) {
    PumpWaitingMessages();
    process.waitForFinished(5);
    QCoreApplication::processEvents();
  }
  PumpWaitingMessages();
  return true;
}

bool SignalRunningInstance(const std::string& key, std::function<void()> raise) {
  const QString name = InstanceName(key);
  // Two copies starting at once: the lock lets one of them check and listen at a time.
  QLockFile lock(LockFileName(name));
  lock.setStaleLockTime(10000);
  lock.tryLock(3000);

  QLocalSocket socket;
  socket.connectToServer(name);
  if (socket.waitForConnected(500)) {
    socket.write("raise\n");
    socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return true;
  }
  // Only a socket nobody listens on is left over from a copy that ended: remove it.
  if (socket.error() == QLocalSocket::ConnectionRefusedError) QLocalServer::removeServer(name);

  g_server = std::make_unique<QLocalServer>();
  if (!g_server->listen(name)) {
    g_server.reset();
    return false;
  }
  QObject::connect(g_server.get(), &QLocalServer::newConnection, [raise = std::move(raise)] {
    while (QLocalSocket* client = g_server->nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      if (raise) raise();
    }
  });
  return false;
}

void StopInstanceListener() {
  if (g_server) g_server->close();
  g_server.reset();
}
