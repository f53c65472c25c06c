/*
 * Gives a writer a path inside a fresh temporary directory next to the target, then puts the
 * finished file in the target's place with one rename. The constructor makes the directory, the
 * caller writes the file at FPath, Commit moves it, and the destructor removes what is left, so
 * without a Commit the old target stays. With ARemoveOnSignal the directory is also recorded in
 * one process-wide slot, which holds a single path at a time.
 */
#include "core/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/core_types.h"

namespace tabulon {

namespace {

// The directory to remove on a signal; empty while there is none. Fixed size,
// so the handler reads it without allocating.
char GSignalDir[4096];
volatile sig_atomic_t GSignalDirSet = 0;

// Removes what the directory at ADirFd holds, one level of directories deep
// (a writer's own replacement inside), with system calls only: safe in a
// signal handler (no allocation, no locks).
void RemoveEntriesRaw(int ADirFd, int ADepth) {
  alignas(8) char buf[4096];
  for (;;) {
    const long n = syscall(SYS_getdents64, ADirFd, buf, sizeof buf);
    if (n <= 0) break;
    for (long pos = 0; pos < n;) {
      // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
      unsigned short reclen;
      std::memcpy(&reclen, buf + pos + 16, sizeof reclen);
      const char* name = buf + pos + 19;
      // Unlinking without flags fails on a directory, and that failure selects the entries to
      // descend into. Starting at depth 1, a subdirectory is emptied at depth 0, where nothing is
      // opened further.
      if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
          unlinkat(ADirFd, name, 0) != 0 && ADepth > 0) {
        const int sub = openat(ADirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (sub >= 0) {
          RemoveEntriesRaw(sub, ADepth - 1);
          close(sub);
          unlinkat(ADirFd, name, AT_REMOVEDIR);
        }
      }
      pos += reclen;
    }
  }
}

void RemoveDirRaw(const char* ADir) {
  const int dirFd = open(ADir, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (dirFd >= 0) {
    RemoveEntriesRaw(dirFd, 1);
    close(dirFd);
  }
  rmdir(ADir);
}

extern "C" void OnTerminatingSignal(int ASignal) {
  if (GSignalDirSet != 0) RemoveDirRaw(GSignalDir);
  GSignalDirSet = 0;
  // With the default action restored, raising the signal again ends the process as killed by that
  // signal.
  signal(ASignal, SIG_DFL);
  raise(ASignal);
}

void SetSignalHandlers(void (*AHandler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = AHandler;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace

TsFileReplacement::TsFileReplacement(const std::string& ATarget, bool ARemoveOnSignal)
    : FTarget(ATarget), FRemoveOnSignal(ARemoveOnSignal) {
  namespace fs = std::filesystem;
  const fs::path target(ATarget);
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // Staying in the target's parent keeps the later rename within one directory tree: "out/a.xlsx"
  // gives "out/.a.xlsx.tabulon-XXXXXX", whose X's mkdtemp fills in place.
  std::string pattern = (parent / ("." + target.filename().string() + ".tabulon-XXXXXX")).string();
  if (pattern.size() >= sizeof GSignalDir)
    throw ETabulonWriter("Cannot write \"" + ATarget + "\": the path is too long");
  if (mkdtemp(pattern.data()) == nullptr)
    throw ETabulonWriter("Cannot write \"" + ATarget + "\": " + std::strerror(errno));
  FDir = pattern;
  FPath = (fs::path(FDir) / target.filename()).string();
  if (FRemoveOnSignal) {
    // The path must be complete before the flag announces it to the handler.
    std::memcpy(GSignalDir, FDir.c_str(), FDir.size() + 1);
    GSignalDirSet = 1;
    SetSignalHandlers(OnTerminatingSignal);
  }
}

TsFileReplacement::~TsFileReplacement() {
  std::error_code ec;
  std::filesystem::remove_all(FDir, ec);
  if (FRemoveOnSignal) {
    GSignalDirSet = 0;
    SetSignalHandlers(SIG_DFL);
  }
}

std::string TsFileReplacement::NamingTarget(std::string AMessage) const {
  // The search resumes behind the inserted target, so replaced text is not scanned again.
  for (size_t p = AMessage.find(FPath); p != std::string::npos;
       p = AMessage.find(FPath, p + FTarget.size()))
    AMessage.replace(p, FPath.size(), FTarget);
  return AMessage;
}

void TsFileReplacement::Commit() {
  struct stat st {};
  // An existing regular target passes its permission bits on to the new file.
  if (stat(FTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    chmod(FPath.c_str(), st.st_mode & 07777);
  if (std::rename(FPath.c_str(), FTarget.c_str()) != 0)
    throw ETabulonWriter("Cannot replace file \"" + FTarget + "\": " + std::strerror(errno));
}

}  // namespace tabulon
