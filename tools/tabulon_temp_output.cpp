// A private directory beside the output file that receives the new file
// (and whatever temporary files the writer makes on its way). The result is
// renamed over the output only once it is complete; anything else - an
// error, an exception, SIGINT, SIGTERM or SIGHUP - removes the directory and
// leaves an existing output as it was.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "tabulon_tool.h"

namespace tabulon_tool {

namespace {

// The directory to remove on a signal; empty while there is none. Fixed size,
// so the handler reads it without allocating.
char GTempDir[4096];
volatile sig_atomic_t GTempDirSet = 0;

// Removes the files in GTempDir and the directory, with system calls only
// (safe in a signal handler: no allocation, no locks).
void RemoveTempDirRaw() {
  if (GTempDirSet == 0) return;
  const int dirFd = open(GTempDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    alignas(8) char buf[4096];
    for (;;) {
      const long n = syscall(SYS_getdents64, dirFd, buf, sizeof buf);
      if (n <= 0) break;
      for (long pos = 0; pos < n;) {
        // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
        unsigned short reclen;
        std::memcpy(&reclen, buf + pos + 16, sizeof reclen);
        const char* name = buf + pos + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) unlinkat(dirFd, name, 0);
        pos += reclen;
      }
    }
    close(dirFd);
  }
  rmdir(GTempDir);
}

extern "C" void OnTerminatingSignal(int ASignal) {
  RemoveTempDirRaw();
  GTempDirSet = 0;
  signal(ASignal, SIG_DFL);
  raise(ASignal);
}

}  // namespace

TTempOutput::TTempOutput(const std::string& ATarget) : FTarget(ATarget) {
  namespace fs = std::filesystem;
  const fs::path target(ATarget);
  const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (parent / ("." + target.filename().string() + ".tabulon-XXXXXX")).string();
  if (pattern.size() >= sizeof GTempDir)
    throw std::runtime_error("Cannot write \"" + ATarget + "\": the path is too long");
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("Cannot write \"" + ATarget + "\": " + std::strerror(errno));
  FDir = pattern;
  // The file inside keeps the target's name: writers may depend on its
  // extension (".xlsm" is written as a macro-enabled workbook).
  FPath = (fs::path(FDir) / target.filename()).string();

  std::memcpy(GTempDir, FDir.c_str(), FDir.size() + 1);
  GTempDirSet = 1;
  struct sigaction sa {};
  sa.sa_handler = OnTerminatingSignal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

TTempOutput::~TTempOutput() {
  RemoveTempDirRaw();
  GTempDirSet = 0;
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void TTempOutput::Commit() {
  // An existing output keeps its permissions.
  struct stat st {};
  if (stat(FTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    chmod(FPath.c_str(), st.st_mode & 07777);
  if (std::rename(FPath.c_str(), FTarget.c_str()) != 0)
    throw std::runtime_error("Cannot replace \"" + FTarget + "\": " + std::strerror(errno));
}

}  // namespace tabulon_tool
