// @file The single-instance service: where its socket lies and which directories it refuses, what a later
// start hands the first copy and what the first copy refuses to read, and peers of another user.
#include "platform/sys/process.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t NobodyId = 65534;

sockaddr_un SocketAddress(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", QFile::encodeName(path).constData());
  return address;
}

// The environment of one test: its own temporary and runtime directories, a display name, and a key.
class TInstance : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
      saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv("TMPDIR", temp_.path().toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("DISPLAY", ":7");
    qunsetenv("WAYLAND_DISPLAY");
  }
  void TearDown() override {
    StopInstanceListener();
    for (const TSaved& s : saved_)
      s.set ? qputenv(s.name, s.value) : qunsetenv(s.name);
  }

  QString Fallback() const { return QDir(temp_.path()).filePath(QStringLiteral("likoton-%1").arg(getuid())); }
  static QString SocketIn(const QString& dir, const QString& display = QStringLiteral(":7")) {
    return QDir(dir).filePath(QStringLiteral("likoton-test-") + display);
  }

  // Runs SignalRunningInstance with standard error caught in `said`.
  bool Signal(const std::string& file, TLaterStart laterStart, std::string* said = nullptr) {
    QTemporaryDir errDir;
    const QByteArray errName = QFile::encodeName(QDir(errDir.path()).filePath(QStringLiteral("err")));
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* err = std::fopen(errName.constData(), "w");
    dup2(fileno(err), 2);
    const bool result = SignalRunningInstance("likoton-test", file, std::move(laterStart));
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(err);
    QFile text(QFile::decodeName(errName));
    if (said && text.open(QIODevice::ReadOnly)) *said = text.readAll().toStdString();
    return result;
  }

  // Serves the queue until `done` or five seconds have passed.
  template <typename Done> static bool WaitFor(Done done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
  }

  QTemporaryDir temp_;

private:
  struct TSaved {
    const char* name;
    QByteArray value;
    bool set;
  };
  std::vector<TSaved> saved_;
};

TEST_F(TInstance, TheFallbackDirectoryIsTheUsersOwnOrRefused) {
  struct Case {
    const char* what;
    std::function<void(const QString& path)> make; // stages the fallback directory
    const char* refusal;                           // what standard error says; nullptr: the directory is used
    bool needsRoot;
  };
  const QString target = QDir(temp_.path()).filePath(QStringLiteral("target"));
  ASSERT_TRUE(QDir().mkdir(target));
  chmod(QFile::encodeName(target).constData(), 0700);
  const Case cases[] = {
      {"missing", [](const QString&) {}, nullptr, false},
      {"ours, 0700", [](const QString& p) { mkdir(QFile::encodeName(p).constData(), 0700); }, nullptr, false},
      {"mode 0777",
       [](const QString& p) {
         mkdir(QFile::encodeName(p).constData(), 0700);
         chmod(QFile::encodeName(p).constData(), 0777);
       },
       "is open to other users", false},
      {"mode 0750",
       [](const QString& p) {
         mkdir(QFile::encodeName(p).constData(), 0700);
         chmod(QFile::encodeName(p).constData(), 0750);
       },
       "is open to other users", false},
      {"a symbolic link to a directory of ours", [&target](const QString& p) { QFile::link(target, p); },
       "is a symbolic link", false},
      {"a regular file", [](const QString& p) { QFile(p).open(QIODevice::WriteOnly); }, "is not a directory", false},
      {"another user's",
       [](const QString& p) {
         mkdir(QFile::encodeName(p).constData(), 0700);
         ASSERT_EQ(chown(QFile::encodeName(p).constData(), NobodyId, NobodyId), 0);
       },
       "belongs to another user", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && getuid() != 0) continue;
    const QString path = Fallback();
    QFile::remove(path);
    QDir(path).removeRecursively();
    c.make(path);
    std::string said;
    EXPECT_FALSE(Signal("", nullptr, &said));
    if (c.refusal) {
      // The program runs as a first copy, with a line saying why; no socket is made, and the next start runs too.
      EXPECT_NE(said.find(path.toStdString() + " " + c.refusal), std::string::npos) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
      EXPECT_FALSE(QFileInfo::exists(SocketIn(path)));
      EXPECT_FALSE(QFileInfo::exists(SocketIn(target)));
      EXPECT_FALSE(Signal("", nullptr));
    } else {
      EXPECT_EQ(said, "");
      struct stat info {};
      ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0);
      EXPECT_TRUE(S_ISDIR(info.st_mode));
      EXPECT_EQ(info.st_mode & 0777, 0700u);
      EXPECT_TRUE(QFileInfo::exists(SocketIn(path)));
      EXPECT_TRUE(Signal("", nullptr));
    }
    StopInstanceListener();
    chmod(QFile::encodeName(path).constData(), 0700);
  }
}

TEST_F(TInstance, TheRuntimeDirectoryIsUsedOnlyWhenItIsTheUsersOwnAndClosed) {
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  chmod(QFile::encodeName(runtime.path()).constData(), 0700);
  EXPECT_FALSE(Signal("", nullptr));
  EXPECT_TRUE(QFileInfo::exists(SocketIn(runtime.path())));
  EXPECT_FALSE(QFileInfo::exists(Fallback()));
  EXPECT_TRUE(Signal("", nullptr));
  StopInstanceListener();

  // Open to others: the program's own directory in the temporary folder serves instead, and nothing is said.
  chmod(QFile::encodeName(runtime.path()).constData(), 0755);
  std::string said;
  EXPECT_FALSE(Signal("", nullptr, &said));
  EXPECT_EQ(said, "");
  EXPECT_TRUE(QFileInfo::exists(SocketIn(Fallback())));
}

TEST_F(TInstance, ALaterStartHandsOverARegularFileAndACopyOnAnotherDisplayIsFirstThere) {
  std::vector<std::string> requests;
  EXPECT_FALSE(Signal("", [&requests](const std::string& file) { requests.push_back(file); }));
  const QString portrait = QDir(temp_.path()).filePath(QStringLiteral("face.por"));
  QFile(portrait).open(QIODevice::WriteOnly);

  EXPECT_TRUE(Signal(portrait.toStdString(), nullptr));
  ASSERT_TRUE(WaitFor([&] { return requests.size() == 1; }));
  EXPECT_EQ(requests.back(), portrait.toStdString());

  // Without a file, or with one that is not a regular file, the first copy is only raised.
  EXPECT_TRUE(Signal("", nullptr));
  std::string said;
  EXPECT_TRUE(Signal(temp_.path().toStdString(), nullptr, &said));
  EXPECT_NE(said.find("is not a regular file"), std::string::npos) << said;
  ASSERT_TRUE(WaitFor([&] { return requests.size() == 3; }));
  EXPECT_EQ(requests[1], "");
  EXPECT_EQ(requests[2], "");

  // Another display has a first copy of its own.
  qputenv("DISPLAY", ":8");
  EXPECT_FALSE(Signal("", nullptr));
  EXPECT_TRUE(QFileInfo::exists(SocketIn(Fallback(), QStringLiteral(":8"))));
  StopInstanceListener();

  // With the first copy gone, the next start is the first again.
  qputenv("DISPLAY", ":7");
  EXPECT_FALSE(Signal("", nullptr));
}

TEST_F(TInstance, TheFirstCopyReadsOnlyABoundedLineNamingARegularFile) {
  std::vector<std::string> requests;
  EXPECT_FALSE(Signal("", [&requests](const std::string& file) { requests.push_back(file); }));
  const QString portrait = QDir(temp_.path()).filePath(QStringLiteral("face.por"));
  QFile(portrait).open(QIODevice::WriteOnly);
  const sockaddr_un address = SocketAddress(SocketIn(Fallback()));
  const auto send = [&address](const QByteArray& bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The first copy closes the connection once it has read a request or refused one; the queue is
    // served meanwhile.
    qsizetype sent = 0;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      if (sent < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent));
        if (n > 0) sent += n;
      }
      char buffer[64];
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got == 0 || (got < 0 && errno != EAGAIN) || waited.elapsed() > 5000) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    close(fd);
  };
  struct Case {
    QByteArray bytes;
    std::optional<std::string> request; // none: refused, nothing raised
  };
  const Case cases[] = {
      {QByteArray(70000, 'a'), std::nullopt},                       // no newline within a file name's length
      {"/" + QByteArray(5000, 'a') + "\n", std::nullopt},           // longer than a file name
      {"face.por\n", ""},                                           // not absolute
      {"/dev/null\n", ""},                                          // a device
      {QFile::encodeName(temp_.path()) + "\n", ""},                 // a directory
      {QFile::encodeName(portrait) + "\n", portrait.toStdString()}, // a regular file
      {QFile::encodeName(portrait) + "\nmore after the line\n", portrait.toStdString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.left(40).toStdString());
    requests.clear();
    send(c.bytes);
    // A well-formed request afterwards shows that the one before was served or refused.
    send("\n");
    ASSERT_TRUE(WaitFor([&] { return !requests.empty() && requests.back() == ""; }));
    EXPECT_EQ(requests.size(), c.request ? 2u : 1u);
    if (c.request) {
      EXPECT_EQ(requests.front(), *c.request);
    }
  }
}

// A socket bound at `path` by the test: listening (and never accepting) or, once closed, left behind.
int BindAt(const QString& path, bool listening) {
  const sockaddr_un address = SocketAddress(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -1;
  if (!listening) {
    close(fd);
    return -2;
  }
  return listen(fd, 0) == 0 ? fd : -1;
}

ino_t InodeOf(const QString& path) {
  struct stat info {};
  return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(TInstance, ASocketLeftByACopyThatEndedIsTakenOverAndALiveOneIsKept) {
  ASSERT_EQ(mkdir(QFile::encodeName(Fallback()).constData(), 0700), 0);
  const QString name = SocketIn(Fallback());
  ASSERT_EQ(BindAt(name, false), -2);
  std::vector<std::string> requests;
  EXPECT_FALSE(Signal("", [&requests](const std::string& file) { requests.push_back(file); }));
  EXPECT_TRUE(Signal("", nullptr));
  ASSERT_TRUE(WaitFor([&] { return requests.size() == 1; }));
  StopInstanceListener();
  EXPECT_FALSE(QFileInfo::exists(name));

  // A copy of this user's that does not take its connections: the next start does not replace its socket
  // and says that it cannot listen.
  const int busy = BindAt(name, true);
  ASSERT_GE(busy, 0);
  const sockaddr_un address = SocketAddress(name);
  const int waiting = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_EQ(connect(waiting, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0); // fills its backlog
  const ino_t inode = InodeOf(name);
  std::string said;
  EXPECT_FALSE(Signal("", nullptr, &said));
  EXPECT_NE(said.find("cannot listen on " + name.toStdString()), std::string::npos) << said;
  EXPECT_EQ(InodeOf(name), inode);
  close(waiting);
  close(busy);

  // The listener removes its socket at the end, but not one that another copy has since put at its name.
  unlink(QFile::encodeName(name).constData());
  EXPECT_FALSE(Signal("", nullptr));
  unlink(QFile::encodeName(name).constData());
  ASSERT_EQ(BindAt(name, false), -2);
  const ino_t other = InodeOf(name);
  StopInstanceListener();
  EXPECT_EQ(InodeOf(name), other);
}

TEST_F(TInstance, ARequestThatComesInPiecesIsServedOnceItsLineIsIn) {
  std::vector<std::string> requests;
  EXPECT_FALSE(Signal("", [&requests](const std::string& file) { requests.push_back(file); }));
  const QString portrait = QDir(temp_.path()).filePath(QStringLiteral("face.por"));
  QFile(portrait).open(QIODevice::WriteOnly);
  const sockaddr_un address = SocketAddress(SocketIn(Fallback()));
  const auto connectToFirst = [&address] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
  };
  const auto serveAWhile = [] {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  };

  const QByteArray request = QFile::encodeName(portrait) + "\n";
  const int pieces = connectToFirst();
  for (qsizetype at = 0; at < request.size(); at += 3) {
    ASSERT_GT(write(pieces, request.constData() + at, std::size_t(std::min<qsizetype>(3, request.size() - at))), 0);
    serveAWhile();
    EXPECT_EQ(requests.empty(), at + 3 < request.size());
  }
  ASSERT_TRUE(WaitFor([&] { return requests.size() == 1; }));
  EXPECT_EQ(requests.front(), portrait.toStdString());
  close(pieces);

  // A connection that ends before its newline asks nothing; one that is still open asks nothing yet.
  const int ended = connectToFirst();
  ASSERT_GT(write(ended, request.constData(), std::size_t(request.size() - 1)), 0);
  close(ended);
  const int open = connectToFirst();
  ASSERT_GT(write(open, "/", 1), 0);
  serveAWhile();
  EXPECT_TRUE(Signal("", nullptr));
  ASSERT_TRUE(WaitFor([&] { return requests.size() == 2; }));
  EXPECT_EQ(requests.back(), "");
  close(open);
}

// Forks a child that becomes another user and runs `step`; returns its id.
template <typename Step> pid_t AsNobody(Step step) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(NobodyId) != 0 || setuid(NobodyId) != 0) _exit(90);
    _exit(step());
  }
  return child;
}

TEST_F(TInstance, APeerOfAnotherUserIsRefusedOnBothSides) {
  if (getuid() != 0) GTEST_SKIP() << "staging another user's program needs root";
  // The first copy is not asked anything by another user's program, even one that reaches its socket.
  std::vector<std::string> requests;
  EXPECT_FALSE(Signal("", [&requests](const std::string& file) { requests.push_back(file); }));
  const QString portrait = QDir(temp_.path()).filePath(QStringLiteral("face.por"));
  QFile(portrait).open(QIODevice::WriteOnly);
  chmod(QFile::encodeName(temp_.path()).constData(), 0711);
  chmod(QFile::encodeName(Fallback()).constData(), 0711);
  chmod(QFile::encodeName(SocketIn(Fallback())).constData(), 0777);
  const QByteArray request = QFile::encodeName(portrait) + "\n";
  const sockaddr_un first = SocketAddress(SocketIn(Fallback()));
  const pid_t intruder = AsNobody([&] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&first), sizeof first) != 0) return 91;
    const bool written = write(fd, request.constData(), std::size_t(request.size())) == request.size();
    char reply = 0;
    read(fd, &reply, 1); // until the first copy closes the connection
    return written ? 0 : 92;
  });
  int status = 0;
  while (waitpid(intruder, &status, WNOHANG) == 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  chmod(QFile::encodeName(Fallback()).constData(), 0700);
  EXPECT_TRUE(Signal("", nullptr));
  ASSERT_TRUE(WaitFor([&] { return !requests.empty(); }));
  EXPECT_EQ(requests, std::vector<std::string>{""});
  StopInstanceListener();

  // A socket at the name that another user's program listens on is not handed anything: this copy says
  // so and runs as the first.
  const QString open = QDir(temp_.path()).filePath(QStringLiteral("open"));
  ASSERT_TRUE(QDir().mkdir(open));
  chmod(QFile::encodeName(open).constData(), 0777);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const QString staged = QDir(open).filePath(QStringLiteral("s"));
  const sockaddr_un address = SocketAddress(staged);
  const pid_t squatter = AsNobody([&] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) return 93;
    write(ready[1], "r", 1);
    pause();
    return 0;
  });
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  ASSERT_TRUE(QFile::rename(staged, SocketIn(Fallback())));
  std::string said;
  EXPECT_FALSE(Signal(portrait.toStdString(), nullptr, &said));
  EXPECT_NE(said.find("is held by another user's program"), std::string::npos) << said;
  EXPECT_TRUE(Signal("", nullptr)); // this copy listens in its place
  kill(squatter, SIGKILL);
  waitpid(squatter, &status, 0);
  close(ready[0]);
  close(ready[1]);
}

} // namespace
