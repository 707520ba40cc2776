// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in front of the C library's calls that decide what a save leaves on
// the disk, so that tests see their order and can make them fail as a file
// system without unnamed files or without modes would. Linked into a test
// program, or loaded into mosalith-render with LD_PRELOAD. Set up through
// the environment, read at every call:
//   MOSALITH_CALL_LOG=FILE      each call appended to FILE as one line
//   MOSALITH_CALL_FAIL=NAME=ERRNO,...   those calls fail with that errno
//   MOSALITH_CALL_SIGNAL=NAME=SIGNAL    the signal raised as that call begins
// The lines and NAMEs: "fsync file INODE", "fsync folder PATH",
// "fdatasync INODE", "syncfs", "sync", "sync_file_range", "link INODE -> TO",
// "rename INODE FROM -> TO", "fchmod MODE", "fchown", and for NAME also
// "tmpfile" (an open with O_TMPFILE; not logged).

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The C library's own function of that name.
template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The value given for name in a list "a=1,b=2" of the variable; -1 for none.
int Setting(const char* variable, const std::string& name) {
  const char* list = std::getenv(variable);
  if (list == nullptr) return -1;
  const std::string text = std::string(",") + list;
  const std::size_t at = text.find("," + name + "=");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + name.size() + 2);
}

void Log(const std::string& line) {
  const char* file = std::getenv("MOSALITH_CALL_LOG");
  if (file == nullptr) return;
  using Open = int (*)(const char*, int, ...);
  static const Open realOpen = Real<Open>("open");
  const int fd = realOpen(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());
  ::close(fd);
}

// Raises the signal set for the call, then says whether it is to fail (and
// sets errno so).
bool Fails(const std::string& name) {
  const int signalNumber = Setting("MOSALITH_CALL_SIGNAL", name);
  if (signalNumber > 0) ::raise(signalNumber);
  const int error = Setting("MOSALITH_CALL_FAIL", name);
  if (error < 0) return false;
  errno = error;
  return true;
}

std::string InodeOf(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? std::to_string(info.st_ino) : "?";
}

std::string InodeAt(const char* path, bool follow) {
  struct stat info {};
  const int result = follow ? ::stat(path, &info) : ::lstat(path, &info);
  return result == 0 ? std::to_string(info.st_ino) : "?";
}

bool IsFolder(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string PathOf(int fd) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "?";
}

}  // namespace

extern "C" {

int fsync(int fd) {
  const bool folder = IsFolder(fd);
  const std::string name = folder ? "fsync folder" : "fsync file";
  Log(name + " " + (folder ? PathOf(fd) : InodeOf(fd)));
  if (Fails(name)) return -1;
  return Real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  Log("fdatasync " + InodeOf(fd));
  if (Fails("fdatasync")) return -1;
  return Real<int (*)(int)>("fdatasync")(fd);
}

int syncfs(int fd) {
  Log("syncfs");
  return Real<int (*)(int)>("syncfs")(fd);
}

void sync() {
  Log("sync");
  Real<void (*)()>("sync")();
}

int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags) {
  Log("sync_file_range");
  return Real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range")(fd, offset, bytes, flags);
}

int rename(const char* from, const char* to) {
  Log("rename " + InodeAt(from, false) + " " + from + " -> " + to);
  if (Fails("rename")) return -1;
  return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  const std::string inode = (flags & AT_EMPTY_PATH) != 0 && from[0] == '\0' ? InodeOf(fromFolder)
                                                                              : InodeAt(from, true);
  Log("link " + inode + " -> " + to);
  if (Fails("link")) return -1;
  return Real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder, to, flags);
}

int fchmod(int fd, mode_t mode) {
  char octal[16];
  std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(mode));
  Log(std::string("fchmod ") + octal);
  if (Fails("fchmod")) return -1;
  return Real<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  Log("fchown");
  if (Fails("fchown")) return -1;
  return Real<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

// Only opens of unnamed files are touched: they fail as on a file system
// without them.
#define MOSALITH_OPEN(name)                                                    \
  int name(const char* path, int flags, ...) {                                 \
    mode_t mode = 0;                                                           \
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {          \
      va_list arguments;                                                       \
      va_start(arguments, flags);                                              \
      mode = static_cast<mode_t>(va_arg(arguments, unsigned int));             \
      va_end(arguments);                                                       \
    }                                                                          \
    if ((flags & O_TMPFILE) == O_TMPFILE && Fails("tmpfile")) return -1;       \
    return Real<int (*)(const char*, int, ...)>(#name)(path, flags, mode);     \
  }
MOSALITH_OPEN(open)
MOSALITH_OPEN(open64)
#undef MOSALITH_OPEN

}  // extern "C"
