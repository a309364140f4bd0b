// @file Starting the external program and waiting for it with the queue served; the single-instance
// service on a local socket private to the user, one for each display.
#include "platform/sys/process.h"

#include "platform/win/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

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

// The most a later start sends: a file name of up to PATH_MAX bytes, then its newline.
constexpr std::size_t MaxRequest = PATH_MAX + 1;
// How long a later start waits for the first copy to take its connection and its request.
constexpr timeval LaterStartTimeout{0, 500000};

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

// The address of the socket file `path`; none when the name is too long for one.
std::optional<sockaddr_un> SocketAddress(const QByteArray& path) {
  sockaddr_un address{};
  if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  return address;
}

// A socket descriptor, closed with its owner.
class TSocket {
public:
  TSocket() = default;
  explicit TSocket(int fd) : fd_(fd) {}
  TSocket(TSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TSocket& operator=(TSocket&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~TSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// Whether the process at the other end of `socket` runs as this user.
bool PeerIsThisUser(const TSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(socket.Fd(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// What a later start's connection has sent so far, until its line is in.
struct TConnection {
  TSocket socket;
  QSocketNotifier* notifier; // deleted later: it may be the one whose signal is being served
  QByteArray received;
};

// The first copy's socket and the later starts connected to it.
class TListener {
public:
  TListener(TSocket socket, QByteArray path, TLaterStart laterStart)
      : socket_(std::move(socket)), path_(std::move(path)), laterStart_(std::move(laterStart)),
        notifier_(socket_.Fd(), QSocketNotifier::Read) {
    struct stat info {};
    if (lstat(path_.constData(), &info) == 0) bound_ = {info.st_dev, info.st_ino};
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { Accept(); });
  }
  TListener(const TListener&) = delete;
  TListener& operator=(const TListener&) = delete;
  // Removes the socket file, unless another copy has since put its own at the name.
  ~TListener() {
    for (TConnection& connection : connections_)
      delete connection.notifier;
    struct stat info {};
    if (lstat(path_.constData(), &info) == 0 && std::pair{info.st_dev, info.st_ino} == bound_)
      unlink(path_.constData());
  }

private:
  using TConnections = std::list<TConnection>;

  void Accept() {
    while (TSocket client{accept4(socket_.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)}) {
      if (!PeerIsThisUser(client)) {
        Say(QStringLiteral("refused a connection from another user's program"));
        continue;
      }
      auto* notifier = new QSocketNotifier(client.Fd(), QSocketNotifier::Read);
      const auto connection = connections_.insert(connections_.end(), {std::move(client), notifier, {}});
      QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, connection] { Read(connection); });
      Read(connection);
    }
  }

  // Takes what has come in, no more than a request can be; once the line is in, the request is served. A
  // longer line is refused, as is a name that is not absolute or not a regular file's (the windows are
  // raised all the same); a connection that ends before its newline asks nothing.
  void Read(TConnections::iterator connection) {
    QByteArray& received = connection->received;
    for (;;) {
      const qsizetype had = received.size();
      received.resize(qsizetype(MaxRequest));
      const ssize_t got = read(connection->socket.Fd(), received.data() + had, MaxRequest - std::size_t(had));
      received.resize(had + std::max<qsizetype>(got, 0));
      if (const qsizetype newline = received.indexOf('\n'); newline >= 0) {
        const QByteArray line = received.left(newline);
        Close(connection);
        Serve(line);
        return;
      }
      if (std::size_t(received.size()) >= MaxRequest) {
        Say(QStringLiteral("a later start sent a request too long to be a file name; refused"));
        Close(connection);
        return;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) Close(connection);
        return;
      }
    }
  }

  void Close(TConnections::iterator connection) {
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    connections_.erase(connection);
  }

  void Serve(const QByteArray& line) const {
    std::string file;
    if (IsRegularFileName(line))
      file = line.toStdString();
    else if (!line.isEmpty())
      Say(QFile::decodeName(line) + QStringLiteral(" from a later start is not a regular file; not opened"));
    // A copy: what the request does may end the listener.
    if (const TLaterStart laterStart = laterStart_) laterStart(file);
  }

  TSocket socket_;
  QByteArray path_;
  std::pair<dev_t, ino_t> bound_{};
  TLaterStart laterStart_;
  QSocketNotifier notifier_;
  TConnections connections_;
};

std::unique_ptr<TListener> g_listener;

// Hands the copy at the other end of `socket` the request for `file`.
void HandOver(const TSocket& socket, const std::string& file) {
  QByteArray request = QFile::encodeName(QString::fromStdString(file));
  if (!request.isEmpty() && !IsRegularFileName(request)) {
    Say(QFile::decodeName(request) + QStringLiteral(" is not a regular file; not handed to the running copy"));
    request.clear();
  }
  request += '\n';
  for (qsizetype sent = 0; sent < request.size();) {
    const ssize_t n = send(socket.Fd(), request.constData() + sent, std::size_t(request.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += n;
  }
}

// A socket listening at `address`, or why there is none.
TSocket Listen(const sockaddr_un& address, QString& error) {
  TSocket socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
  if (!socket || bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket.Fd(), SOMAXCONN) != 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  return socket;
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

  const QByteArray path = QFile::encodeName(name);
  const std::optional<sockaddr_un> address = SocketAddress(path);
  if (!address) {
    Say(QStringLiteral("cannot listen on %1 (the name is too long for a socket); a later start will not find this copy")
            .arg(name));
    return false;
  }
  // A first copy that does not take the connection in time (busy, or stopped) keeps its socket: this copy
  // then fails to listen at its name rather than replace it.
  if (TSocket socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)}) {
    setsockopt(socket.Fd(), SOL_SOCKET, SO_SNDTIMEO, &LaterStartTimeout, sizeof LaterStartTimeout);
    if (connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
      if (PeerIsThisUser(socket)) {
        HandOver(socket, file);
        return true;
      }
      Say(name + QStringLiteral(" is held by another user's program; this copy runs as the first"));
      unlink(path.constData());
    } else if (errno == ECONNREFUSED) {
      // Only a socket nobody listens on is left over from a copy that ended: remove it.
      unlink(path.constData());
    }
  }

  QString error;
  TSocket socket = Listen(*address, error);
  if (!socket) {
    Say(QStringLiteral("cannot listen on %1 (%2); a later start will not find this copy").arg(name, error));
    return false;
  }
  g_listener = std::make_unique<TListener>(std::move(socket), path, std::move(laterStart));
  return false;
}

void StopInstanceListener() { g_listener.reset(); }
