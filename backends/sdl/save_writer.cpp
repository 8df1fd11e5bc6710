/*
 * Callers and one writer thread share a single slot, two flags and a report, all guarded by one
 * mutex. put() fills the slot and signals wake_; run() empties it, writes, records the result and
 * signals idle_, which finish() and drop() wait on.
 */
#include "backends/sdl/save_writer.h"

#include <algorithm>
#include <chrono>
#include <utility>

// thread_ is declared last, so everything run() touches is built before it starts.
SaveWriter::SaveWriter(Write write) : write_(std::move(write)), thread_([this] { run(); }) {}

SaveWriter::~SaveWriter() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SaveWriter::put(std::string bytes) {
  {
    std::lock_guard<std::mutex> lock(m_);
    // Three puts during one slow write count two replaced.
    if (waiting_) ++report_.replaced;
    waiting_ = std::move(bytes);
  }
  wake_.notify_all();
}

void SaveWriter::finish() {
  std::unique_lock<std::mutex> lock(m_);
  // The slot empties before its write begins, so both must be checked.
  idle_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void SaveWriter::drop() {
  std::unique_lock<std::mutex> lock(m_);
  if (waiting_) ++report_.replaced;
  waiting_.reset();
  idle_.wait(lock, [this] { return !writing_; });
}

SaveWriter::Report SaveWriter::take() {
  std::lock_guard<std::mutex> lock(m_);
  return std::exchange(report_, Report{});
}

void SaveWriter::run() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return waiting_ || stopping_; });
    // Stopping still writes what waits: the last save is not lost.
    if (!waiting_) return;
    std::string bytes = std::move(*waiting_);
    // A moved-from optional still holds a value; without this the loop would write again.
    waiting_.reset();
    writing_ = true;
    // Unlocked so that put() need not wait for the disk.
    lock.unlock();
    rt::WriteFault fault;
    auto start = std::chrono::steady_clock::now();
    bool ok = write_(bytes, fault);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    lock.lock();
    writing_ = false;
    if (ok)
      ++report_.written;
    else
      report_.faults.push_back(std::move(fault));
    report_.lastMs = ms;
    report_.slowestMs = std::max(report_.slowestMs, ms);
    idle_.notify_all();
  }
}
