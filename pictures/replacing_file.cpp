// SPDX-License-Identifier: GPL-3.0-or-later
#include "replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>

#include "picture_writer.h"

namespace mosalith {

// The names the signal handler removes. Fixed slots, so that the handler
// reads no memory another thread may be freeing.
struct PendingName {
  std::atomic<bool> claimed{false};
  std::atomic<bool> exists{false};
  char path[PATH_MAX];
};

namespace {

// stdio's own buffer is one file system block: a 480 x 480 bitmap would take
// 170 write calls, each dearer than filling the buffer.
constexpr std::size_t kWriteBufferBytes = std::size_t{64} << 10;

// Links followed before the name is taken as it stands (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

std::atomic<bool> namedOnly{false};
std::atomic<bool> reachTheDisk{true};

// --- Named temporary files, removed again when a signal ends the program ---

// The signals that end a program by default while it writes: a named
// temporary file must not outlive them.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

PendingName pendingNames[8];

void RemovePendingNamesAndEnd(int signalNumber) {
  for (PendingName& pending : pendingNames) {
    if (pending.exists.load()) ::unlink(pending.path);
  }
  // The signal's own default action follows once the handler returns.
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

// Only signals left at their default (ending the program) are taken over: a
// signal the program ignores or handles itself stays as it was.
void InstallHandlersOnce() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    for (const int signalNumber : kEndingSignals) {
      struct sigaction current {};
      if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = RemovePendingNamesAndEnd;
      sigemptyset(&ours.sa_mask);
      ::sigaction(signalNumber, &ours, nullptr);
    }
  });
}

// Holds the ending signals back in this thread while a name is made or
// removed together with its slot.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signalNumber : kEndingSignals) sigaddset(&held, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// A slot for the name, or nothing when every slot is taken (the file is then
// removed on every path but a signal).
PendingName* ClaimSlot(const std::string& path) {
  if (path.size() >= PATH_MAX) return nullptr;
  for (PendingName& pending : pendingNames) {
    if (!pending.claimed.exchange(true)) {
      std::memcpy(pending.path, path.c_str(), path.size() + 1);
      return &pending;
    }
  }
  return nullptr;
}

void ReleaseSlot(PendingName* slot) {
  if (slot == nullptr) return;
  slot->exists.store(false);
  slot->claimed.store(false);
}

// ".mosalith-" and ten random letters: short whatever the target's name.
std::string RandomName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[10] = {};
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // No entropy to be had: the clock and the address still differ between tries.
    const auto seed = static_cast<unsigned long>(::clock()) ^ reinterpret_cast<std::uintptr_t>(&random);
    for (std::size_t i = 0; i < sizeof random; ++i) random[i] ^= static_cast<unsigned char>(seed >> (3 * i));
  }
  std::string name = ".mosalith-";
  for (const unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
  return name;
}

// --- Names ---

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The name the data go to: symbolic links followed, the last one dangling or not.
std::string FollowLinks(const std::string& target) {
  std::string path = target;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof link)) return path;
    const std::string to(link, static_cast<std::size_t>(length));
    path = to.front() == '/' ? to : Join(FolderOf(path), to);
  }
  return path;  // a loop: the kernel reports it when the name is used
}

// Gives an unnamed file a name: 0, or errno's value. Through /proc any user
// may; without /proc only a privileged one.
int LinkUnnamed(int fd, const std::string& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int error = errno;
  if (error == ENOENT && ::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return error;
}

// Whether a failed fchmod says only that the file system keeps no modes of
// its own (FAT, some FUSE mounts) or will not let us set them: the file is
// then saved as that file system keeps files. (ENOTSUP is EOPNOTSUPP here.)
bool KeepsNoModes(int error) { return error == ENOSYS || error == EPERM || error == ENOTSUP; }

}  // namespace

[[noreturn]] void ThrowWriteFailure(const std::string& fileName, WriteFailure failure, int error) {
  if (error == 0) error = EIO;
  const char* verb = failure == WriteFailure::CannotCreate ? "Cannot create file " : "Cannot write file ";
  throw PictureWriteError(failure, fileName, error, verb + fileName + ": " + std::strerror(error));
}

void UseNamedTemporaryFilesOnly(bool only) { namedOnly.store(only); }

void SetSavesReachTheDisk(bool wait) { reachTheDisk.store(wait); }

ReplacingFile::ReplacingFile(const std::string& target) : target_(target), resolved_(FollowLinks(target)) {
  struct stat info {};
  if (::stat(resolved_.c_str(), &info) == 0) {
    // What a plain write to the name would refuse is refused here too.
    if (S_ISDIR(info.st_mode)) ThrowWriteFailure(target_, WriteFailure::CannotCreate, EISDIR);
    // A device or a pipe cannot take a file whole; renaming over it would put
    // a plain file where, say, /dev/null was.
    if (!S_ISREG(info.st_mode)) ThrowWriteFailure(target_, WriteFailure::CannotCreate, ENOTSUP);
    if (::faccessat(AT_FDCWD, resolved_.c_str(), W_OK, AT_EACCESS) != 0) {
      ThrowWriteFailure(target_, WriteFailure::CannotCreate, errno);
    }
    replacing_ = true;
    oldOwner_ = info.st_uid;
    oldGroup_ = info.st_gid;
    oldMode_ = info.st_mode;
  } else if (errno != ENOENT) {
    ThrowWriteFailure(target_, WriteFailure::CannotCreate, errno);
  }
  const std::string folder = FolderOf(resolved_);
  if (!namedOnly.load()) OpenUnnamed(folder);
  if (fd_ < 0) OpenNamed(folder);
  try {
    KeepOwnerAndMode();
    buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBufferBytes);
    stream_ = ::fdopen(fd_, "wb");
    if (stream_ == nullptr) ThrowWriteFailure(target_, WriteFailure::CannotCreate, errno);
    fd_ = -1;  // the stream owns it now
    if (std::setvbuf(stream_, buffer_.get(), _IOFBF, kWriteBufferBytes) != 0) {
      ThrowWriteFailure(target_, WriteFailure::CannotCreate, errno);
    }
  } catch (...) {
    Discard();  // the destructor does not run for a constructor that throws
    throw;
  }
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!committed_ && !tempName_.empty()) {
    SignalsHeld held;
    ::unlink(tempName_.c_str());
    ForgetName();
  }
}

// A file with no name at all, until it is linked into place (through a
// temporary name when it replaces a file: see PutInPlace).
void ReplacingFile::OpenUnnamed(const std::string& folder) {
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  unnamed_ = fd_ >= 0;
  if (unnamed_) return;
  // Kernels and file systems without unnamed files say so in one of these ways.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return;
  ThrowWriteFailure(target_, WriteFailure::CannotCreate, errno);
}

void ReplacingFile::OpenNamed(const std::string& folder) {
  InstallHandlersOnce();
  for (;;) {
    const std::string name = Join(folder, RandomName());
    SignalsHeld held;
    fd_ = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ >= 0) return RememberName(name);
    if (errno != EEXIST) ThrowWriteFailure(target_, WriteFailure::CannotCreate, errno);
  }
}

// A replaced file's owner and group where the system allows it, then its
// permission bits; chown clears setuid and setgid, which are not kept anyway.
void ReplacingFile::KeepOwnerAndMode() {
  if (!replacing_) return;  // a new file has its mode from the kernel
  struct stat info {};
  if (::fstat(fd_, &info) != 0) ThrowWriteFailure(target_, WriteFailure::CannotCreate, errno);
  if (info.st_uid != oldOwner_ || info.st_gid != oldGroup_) {
    if (::fchown(fd_, oldOwner_, oldGroup_) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), oldGroup_);
  }
  if (::fchmod(fd_, oldMode_ & 0777) != 0 && !KeepsNoModes(errno)) {
    ThrowWriteFailure(target_, WriteFailure::CannotCreate, errno);
  }
}

void ReplacingFile::Write(const void* data, std::size_t size) {
  if (std::fwrite(data, 1, size, stream_) != size) Fail(errno);
}

void ReplacingFile::Fail(int error) { ThrowWriteFailure(target_, WriteFailure::CannotWrite, error); }

void ReplacingFile::Commit(const std::function<void()>& beforeNaming) {
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) Fail(errno);
  const bool sync = reachTheDisk.load();
  if (sync && ::fsync(::fileno(stream_)) != 0) Fail(errno);
  if (beforeNaming) beforeNaming();
  PutInPlace();
  if (sync) SyncFolder();
}

void ReplacingFile::RememberName(const std::string& name) {
  tempName_ = name;
  pending_ = ClaimSlot(name);
  if (pending_ != nullptr) pending_->exists.store(true);
}

void ReplacingFile::ForgetName() {
  ReleaseSlot(pending_);
  pending_ = nullptr;
  tempName_.clear();
}

// An unnamed file is linked straight to a new target's name; over an existing
// file it takes a temporary name first, since only a rename replaces.
void ReplacingFile::PutInPlace() {
  if (unnamed_) {
    const int error = replacing_ ? EEXIST : LinkUnnamed(::fileno(stream_), resolved_);
    if (error == 0) {
      committed_ = true;
    } else if (error == EEXIST) {
      LinkUnderTemporaryName();
    } else {
      Fail(error);
    }
  }
  std::FILE* stream = std::exchange(stream_, nullptr);
  const bool closed = std::fclose(stream) == 0;
  if (committed_) return;  // synced and in place: a late close error changes nothing
  if (!closed) Fail(errno);
  if (std::rename(tempName_.c_str(), resolved_.c_str()) != 0) Fail(errno);
  SignalsHeld held;
  committed_ = true;
  ForgetName();
}

void ReplacingFile::LinkUnderTemporaryName() {
  InstallHandlersOnce();
  for (;;) {
    const std::string name = Join(FolderOf(resolved_), RandomName());
    SignalsHeld held;
    const int error = LinkUnnamed(::fileno(stream_), name);
    if (error == 0) return RememberName(name);
    if (error != EEXIST) Fail(error);
  }
}

// After the rename, so that the new name itself survives a power cut. A
// folder that cannot be opened for reading (write-only) is left unsynced.
// The file is saved by now: a failure here says so, and that it may not
// survive a power cut.
void ReplacingFile::SyncFolder() {
  const int folder = ::open(FolderOf(resolved_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(folder);
  if (synced) return;
  throw PictureWriteError(WriteFailure::FolderNotSynced, target_, error,
                          "File " + target_ + " is saved but may not survive a power cut: cannot sync its folder: " +
                              std::strerror(error));
}

}  // namespace mosalith
