// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file a picture is written to, made so that the target holds the old
// data or the new, never a mix. Internal to pictures/.
//
// What a save does:
// - The data go to a file with no name in the target's folder (O_TMPFILE),
//   linked into place only when whole. Where the file system has no unnamed
//   files, a short random name is used instead (".mosalith-" and 10 random
//   letters, whatever the target's length) and removed again on SIGINT,
//   SIGTERM, SIGHUP and SIGXFSZ. An unnamed file that replaces one takes
//   such a name too, between its link and the rename: only a rename
//   replaces.
// - A symbolic link stays a link: the file it points to is replaced, and a
//   dangling link gets its target made.
// - An existing file the user may not write is refused, as a plain write
//   would be; a folder is refused.
// - A replaced file keeps its permission bits (never setuid, setgid or
//   sticky) and, where allowed, its owner and group; a new file gets 0666
//   less the umask, applied by the kernel. A file system that keeps no modes
//   (ENOSYS, EPERM, ENOTSUP from fchmod) takes the file all the same.
// - The data reach the disk (fsync) before the new file takes the target's
//   name, and the folder is synced after, so a power cut leaves the old file
//   or the new one; a failed folder sync is reported as FolderNotSynced, the
//   file saved. Hard links to the old file keep the old content.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace mosalith {

enum class WriteFailure;
struct PendingName;

// Throws the PictureWriteError of a failure the system reports by errno
// (a missing one as an I/O error), worded "Cannot create file NAME: reason"
// or "Cannot write file NAME: reason".
[[noreturn]] void ThrowWriteFailure(const std::string& fileName, WriteFailure failure, int error);

class ReplacingFile {
 public:
  // Fails with PictureWriteError (CannotCreate) before anything is written.
  explicit ReplacingFile(const std::string& target);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Until Commit() succeeds the target is untouched; whatever was written goes.
  ~ReplacingFile();

  std::FILE* Stream() { return stream_; }
  void Write(const void* data, std::size_t size);
  [[noreturn]] void Fail(int error);

  // Flushes, syncs and puts the file in the target's place; beforeNaming
  // runs just before that last step and may throw to stop it.
  void Commit(const std::function<void()>& beforeNaming = {});

 private:
  void Discard();
  void OpenUnnamed(const std::string& folder);
  void OpenNamed(const std::string& folder);
  void RememberName(const std::string& name);
  void ForgetName();
  void KeepOwnerAndMode();
  void PutInPlace();
  void LinkUnderTemporaryName();
  void SyncFolder();

  std::string target_;     // the name as given, for messages
  std::string resolved_;   // where the data go: symbolic links followed
  std::string tempName_;   // the named file's name, "" while it has none
  PendingName* pending_ = nullptr;  // its slot for the signal handler
  bool replacing_ = false; // a file exists under resolved_
  uid_t oldOwner_ = 0;
  gid_t oldGroup_ = 0;
  mode_t oldMode_ = 0;
  int fd_ = -1;
  bool unnamed_ = false;
  // The stream is closed before the members go, so the buffer outlives it.
  std::unique_ptr<char[]> buffer_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Makes every ReplacingFile use a named temporary file, as on a file system
// without unnamed ones; for tests of that path.
void UseNamedTemporaryFilesOnly(bool namedOnly);

}  // namespace mosalith
