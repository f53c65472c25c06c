/*
 * Hands chunks from a worker thread to one reader through a bounded queue. Run fills a chunk
 * outside the lock and queues it; Read copies out of its current chunk and, once that is used up,
 * returns it for reuse and waits for the next. One condition variable serves both directions, so
 * each side retests its own condition on waking.
 */
#include "core/read_ahead.h"

#include <algorithm>
#include <cstring>

namespace tabulon {

TsReadAhead::TsReadAhead(TSource ASource, size_t AChunkSize, size_t AChunksAhead)
    : FSource(std::move(ASource)),
      FChunkSize(std::max<size_t>(AChunkSize, 1)),
      FChunksAhead(std::max<size_t>(AChunksAhead, 1)) {
  // Started in the body, once the members Run uses are initialised.
  FWorker = std::thread([this] { Run(); });
}

TsReadAhead::~TsReadAhead() { Stop(); }

void TsReadAhead::Stop() {
  {
    std::lock_guard<std::mutex> guard(FLock);
    // Set under the lock so the worker cannot miss it between testing its condition and going to
    // sleep. The join then waits for a source call already in progress.
    FStop = true;
  }
  FChanged.notify_all();
  if (FWorker.joinable()) FWorker.join();
}

void TsReadAhead::Run() {
  for (;;) {
    std::string chunk;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FChanged.wait(lock, [this] { return FStop || FFull.size() < FChunksAhead; });
      if (FStop) return;
      if (!FFree.empty()) {
        chunk = std::move(FFree.back());
        FFree.pop_back();
      }
    }
    chunk.resize(FChunkSize);
    size_t got = 0;
    bool end = false;
    std::exception_ptr error;
    try {
      while (got < FChunkSize) {
        const size_t n = FSource(chunk.data() + got, FChunkSize - got);
        if (n == 0) {
          end = true;
          break;
        }
        got += n;
      }
    } catch (...) {
      error = std::current_exception();
      end = true;
    }
    chunk.resize(got);
    {
      std::lock_guard<std::mutex> guard(FLock);
      // Bytes obtained before a failure are queued first, so the reader gets them before the
      // exception.
      if (got > 0) FFull.push_back(std::move(chunk));
      if (end) {
        FEnd = true;
        FError = error;
      }
    }
    FChanged.notify_all();
    if (end) return;
  }
}

size_t TsReadAhead::Read(char* ABuffer, size_t ACount) {
  if (ACount == 0) return 0;
  while (FCurPos == FCur.size()) {
    std::unique_lock<std::mutex> lock(FLock);
    if (FCur.capacity() > 0) {
      FCur.clear();
      FFree.push_back(std::move(FCur));
      FCur = std::string();
    }
    FCurPos = 0;
    FChanged.notify_all();
    FChanged.wait(lock, [this] { return !FFull.empty() || FEnd; });
    if (!FFull.empty()) {
      FCur = std::move(FFull.front());
      FFull.pop_front();
      continue;
    }
    // Everything read: the second thread has ended or is about to.
    std::exception_ptr error = FError;
    // Cleared so the error is raised once; later reads return 0.
    FError = nullptr;
    lock.unlock();
    if (FWorker.joinable()) FWorker.join();
    if (error) std::rethrow_exception(error);
    return 0;
  }
  const size_t n = std::min(ACount, FCur.size() - FCurPos);
  std::memcpy(ABuffer, FCur.data() + FCurPos, n);
  FCurPos += n;
  return n;
}

}  // namespace tabulon
