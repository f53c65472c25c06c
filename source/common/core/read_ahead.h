// Pulls a byte source on a second thread, a few chunks ahead of the reader:
// inflating a large part then overlaps with parsing it. The bytes come out
// exactly as the source gave them; an exception of the source is raised by
// Read where the reader reaches it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tabulon {

class TsReadAhead {
 public:
  // Reads up to ACount bytes into ABuffer; 0 at the end. Called on the
  // second thread only, so it must not share unguarded state with the reader.
  using TSource = std::function<size_t(char* ABuffer, size_t ACount)>;

  explicit TsReadAhead(TSource ASource, size_t AChunkSize = size_t{1} << 18,
                       size_t AChunksAhead = 4);
  // Stops the second thread (an unfinished source is left where it is).
  ~TsReadAhead();
  TsReadAhead(const TsReadAhead&) = delete;
  TsReadAhead& operator=(const TsReadAhead&) = delete;

  // Up to ACount bytes; 0 at the end (the second thread has finished then).
  size_t Read(char* ABuffer, size_t ACount);

 private:
  void Run();
  void Stop();

  TSource FSource;
  const size_t FChunkSize;
  const size_t FChunksAhead;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<std::string> FFull;   // filled chunks in order
  std::vector<std::string> FFree;  // emptied chunks for reuse
  bool FEnd = false;               // the source has no more (or failed)
  bool FStop = false;
  std::exception_ptr FError;
  std::string FCur;  // the chunk being read (reader's side only)
  size_t FCurPos = 0;
  std::thread FWorker;
};

}  // namespace tabulon
