// Progress on standard error for long reads and writes: an elapsed-time line
// that appears after a moment and is erased when the work ends. Only when
// standard error is a terminal, so pipelines and logs stay clean.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "tabulon_tool.h"

namespace tabulon_tool {

struct TProgress::TImpl {
  std::string Label;
  std::mutex Mutex;
  std::condition_variable Done;
  bool Stop = false;
  bool Shown = false;
  std::thread Thread;

  void Run() {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    std::unique_lock<std::mutex> lock(Mutex);
    // Nothing for work that ends quickly.
    if (Done.wait_for(lock, milliseconds(700), [this] { return Stop; })) return;
    for (const char* spin = "|/-\\";; ++spin) {
      if (*spin == '\0') spin = "|/-\\";
      const double secs = duration<double>(steady_clock::now() - start).count();
      std::fprintf(stderr, "\r%s... %c %.0f s ", Label.c_str(), *spin, secs);
      std::fflush(stderr);
      Shown = true;
      if (Done.wait_for(lock, milliseconds(250), [this] { return Stop; })) break;
    }
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }
};

TProgress::TProgress(std::string ALabel) {
  if (isatty(STDERR_FILENO) == 0) return;
  FImpl = std::make_unique<TImpl>();
  FImpl->Label = std::move(ALabel);
  FImpl->Thread = std::thread([impl = FImpl.get()] { impl->Run(); });
}

TProgress::~TProgress() {
  if (!FImpl) return;
  {
    std::lock_guard<std::mutex> lock(FImpl->Mutex);
    FImpl->Stop = true;
  }
  FImpl->Done.notify_all();
  FImpl->Thread.join();
}

}  // namespace tabulon_tool
