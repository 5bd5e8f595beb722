// Work kept off the interface thread: a job on the shared worker pool, and the
// way back, through the event loop, to the interface thread. Jobs get only
// copies of what they need; whatever they hand back is checked for being
// still wanted on the interface thread, where it is used.
#pragma once

#include <functional>
#include <string>

namespace tevro {

void runInBackground(std::function<void()> job);
// The same, but jobs under one key (a file, a folder) run one at a time and in
// the order given, so that two writes of one file never overlap.
void runInBackgroundInTurn(const std::string& key, std::function<void()> job);
// Queued: runs on the interface thread once the event loop gets to it.
void onInterfaceThread(std::function<void()> work);

}  // namespace tevro
