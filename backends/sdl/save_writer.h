// Writes the saved game on a thread of its own, so that a frame never waits
// on a busy disk. The newest save wins: one still waiting when a newer one
// comes is dropped unwritten, since the newer holds everything it held.
// Each write is whole or not at all (the write function's own promise), and
// what is waiting is written before the writer goes, so quitting never
// loses the last save.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/json_store.h"

class SaveWriter {
 public:
  using Write = std::function<bool(const std::string& bytes, rt::WriteFault& fault)>;
  explicit SaveWriter(Write write);
  // Writes what is waiting, then stops.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Hands a save to the writer and returns at once.
  void put(std::string bytes);
  // Returns once everything handed over is written (or has failed).
  void finish();
  // Drops what waits unwritten and returns once the write in hand is done:
  // before the file is removed or moved aside.
  void drop();

  // What the writer did since the last call.
  struct Report {
    int written = 0;   // writes finished well
    int replaced = 0;  // saves dropped for a newer one before they were written
    double lastMs = 0, slowestMs = 0;  // wall time of a write, fsyncs and rename included
    std::vector<rt::WriteFault> faults;  // writes that failed, oldest first
  };
  Report take();

 private:
  void run();

  Write write_;
  std::mutex m_;
  std::condition_variable wake_, idle_;
  std::optional<std::string> waiting_;
  bool writing_ = false, stopping_ = false;
  Report report_;
  std::thread thread_;
};
