// @file Starting the external program and waiting for it with the queue served; the single-instance
// service on a local socket private to the user, one for each display.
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

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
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

// The most a later start sends: a file name of up to PATH_MAX bytes, then its newline.
constexpr qint64 MaxRequest = PATH_MAX + 1;

void Say(const QString& text) { std::fprintf(stderr, "likoton: %s\n", text.toLocal8Bit().constData()); }

// An absolute name of a regular file (followed through links): the only kind of file one copy hands another.
bool IsRegularFileName(const QByteArray& name) {
  struct stat info {};
  return name.startsWith('/') && !name.contains('\0') && stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Why `path` cannot hold the socket, or "" when it is a directory of this user's that no other user can
// enter. A symbolic link is refused rather than followed: another user may have put it there.
QString UntrustedDirectory(const QByteArray& path) {
  struct stat info {};
  if (lstat(path.constData(), &info) != 0)
    return QStringLiteral("cannot be used (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
  if (S_ISLNK(info.st_mode)) return QStringLiteral("is a symbolic link");
  if (!S_ISDIR(info.st_mode)) return QStringLiteral("is not a directory");
  if (info.st_uid != getuid()) return QStringLiteral("belongs to another user");
  if (info.st_mode & 077) return QStringLiteral("is open to other users");
  return {};
}

struct TInstanceDirectory {
  QString path;
  QString refusal; // why it cannot be trusted; empty when it can
};

// Where the socket and its lock lie: the user's runtime directory when it is the user's own and closed to
// others, else "likoton-UID" in the temporary directory, made 0700 when missing. A named socket in a
// directory only this user can enter, rather than the abstract namespace: an abstract name is open to every
// user of the machine, and another could bind it first.
TInstanceDirectory InstanceDirectory() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/') && UntrustedDirectory(runtime).isEmpty()) return {QFile::decodeName(runtime), {}};
  const QByteArray own =
      QFile::encodeName(QDir::temp().filePath(QStringLiteral("likoton-") + QString::number(getuid())));
  // The umask must not take the owner's own access away.
  if (mkdir(own.constData(), 0700) == 0) chmod(own.constData(), 0700);
  const QString refusal = UntrustedDirectory(own);
  return {QFile::decodeName(own), refusal.isEmpty() ? QString() : QFile::decodeName(own) + QLatin1Char(' ') + refusal};
}

// The socket's name: `key` and the display (Wayland's and X's), so that a copy on another display is
// the first copy there.
QString SocketName(const std::string& key) {
  QString name = QString::fromStdString(key);
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const QByteArray display = qgetenv(variable);
    if (display.isEmpty()) continue;
    name += QLatin1Char('-');
    for (const char c : display)
      name += std::isalnum(static_cast<unsigned char>(c)) || std::strchr(".:-_", c) ? QLatin1Char(c) : QLatin1Char('_');
  }
  return name;
}

// Whether the process at the other end of `socket` runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// A later start's request, once its line is in: the name of a file to open, or nothing. A line longer than
// a file name can be is refused, as is a name that is not absolute or not a regular file's; the windows
// are raised all the same.
void ServeLaterStart(QLocalSocket& client, const TLaterStart& laterStart) {
  if (!client.isOpen()) return;
  if (!client.canReadLine()) {
    if (client.bytesAvailable() >= MaxRequest) {
      Say(QStringLiteral("a later start sent a request too long to be a file name; refused"));
      client.abort();
    }
    return;
  }
  QByteArray line = client.readLine(MaxRequest + 1);
  client.abort();
  if (line.endsWith('\n')) line.chop(1);
  std::string file;
  if (IsRegularFileName(line))
    file = line.toStdString();
  else if (!line.isEmpty())
    Say(QFile::decodeName(line) + QStringLiteral(" from a later start is not a regular file; not opened"));
  if (laterStart) laterStart(file);
}

void ListenForLaterStarts(QLocalServer& server, TLaterStart laterStart) {
  QObject::connect(&server, &QLocalServer::newConnection, [&server, laterStart = std::move(laterStart)] {
    while (QLocalSocket* client = server.nextPendingConnection()) {
      if (!PeerIsThisUser(*client)) {
        Say(QStringLiteral("refused a connection from another user's program"));
        client->abort();
        client->deleteLater();
        continue;
      }
      // Read no more than a request can be: a longer line is refused once the buffer is full.
      client->setReadBufferSize(MaxRequest);
      QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      QObject::connect(client, &QLocalSocket::readyRead, client,
                       [client, &laterStart] { ServeLaterStart(*client, laterStart); });
      ServeLaterStart(*client, laterStart);
    }
  });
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

bool SignalRunningInstance(const std::string& key, const std::string& file, TLaterStart laterStart) {
  const TInstanceDirectory directory = InstanceDirectory();
  if (!directory.refusal.isEmpty()) {
    Say(directory.refusal + QStringLiteral("; not looking for another copy, and a later start will not find this one"));
    return false;
  }
  const QString name = QDir(directory.path).filePath(SocketName(key));
  // Two copies starting at once: the lock lets one of them check and listen at a time.
  QLockFile lock(name + QStringLiteral(".lock"));
  lock.setStaleLockTime(10000);
  lock.tryLock(3000);

  QLocalSocket socket;
  socket.connectToServer(name);
  if (socket.waitForConnected(500)) {
    if (PeerIsThisUser(socket)) {
      QByteArray request = QFile::encodeName(QString::fromStdString(file));
      if (!request.isEmpty() && !IsRegularFileName(request)) {
        Say(QFile::decodeName(request) + QStringLiteral(" is not a regular file; not handed to the running copy"));
        request.clear();
      }
      socket.write(request + '\n');
      socket.waitForBytesWritten(500);
      socket.disconnectFromServer();
      return true;
    }
    Say(name + QStringLiteral(" is held by another user's program; this copy runs as the first"));
    socket.abort();
    QLocalServer::removeServer(name);
  } else if (socket.error() == QLocalSocket::ConnectionRefusedError) {
    // Only a socket nobody listens on is left over from a copy that ended: remove it.
    QLocalServer::removeServer(name);
  }

  g_server = std::make_unique<QLocalServer>();
  if (!g_server->listen(name)) {
    Say(QStringLiteral("cannot listen on %1 (%2); a later start will not find this copy")
            .arg(name, g_server->errorString()));
    g_server.reset();
    return false;
  }
  ListenForLaterStarts(*g_server, std::move(laterStart));
  return false;
}

void StopInstanceListener() {
  if (g_server) g_server->close();
  g_server.reset();
}
