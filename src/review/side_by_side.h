#pragma once

#include <cstddef>
#include <functional>

// How many jobs run at once on this machine: one for each core (one where
// the program has no threads, in the page).
int workersOnThisMachine();

// Runs work(0) .. work(count - 1) on up to `workers` threads at once, and
// report(k) on the calling thread, in the order of k, as soon as work(k) and
// every report before it are done. Each job must touch only its own data.
void sideBySide(size_t count, int workers, const std::function<void(size_t)>& work,
                const std::function<void(size_t)>& report);
