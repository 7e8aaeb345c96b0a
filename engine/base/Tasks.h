// Background work with completions on the frame thread.
//
// `runAsync(work, done)` runs `work` on a worker thread and queues `done` for the frame
// thread; `drainCompletions()` (called once per frame by the director) runs the queued
// completions. In deterministic mode (tests, the headless demo) a drain first waits for
// every job started before it and runs the completions in the order their jobs were started
// (and posts made), so a load started in frame N completes in frame N+1, in the same order
// among the others, on every machine.
#pragma once

#include <functional>

namespace engine {

using Task = std::function<void()>;

// Runs `work` on a worker thread, then `done` on the frame thread at a later drain.
void runAsync(Task work, Task done);
// Queues `fn` to run on the frame thread at the next drain (safe from any thread).
void postToFrameThread(Task fn);
// Runs the completions that are ready (all started ones, in deterministic mode).
// Returns how many ran.
int drainCompletions();
// Deterministic mode is off by default.
void setDeterministicTasks(bool on);
bool deterministicTasks();
// Number of jobs started and not yet completed on the frame thread.
int pendingTasks();
// Lets the workers finish the work already started and joins their threads (frame thread
// only); later work starts new workers. The application calls it before it returns from
// main, so no worker outlives a static it reads.
void joinWorkers();
// Waits for all workers and runs every completion, repeatedly, until nothing is pending.
void finishAllTasks();

}  // namespace engine
