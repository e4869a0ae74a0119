#pragma once
#include <cstddef>
#include <functional>

namespace testsupport {

// Runs `work` on a thread of its own with a stack of `bytes` and waits for it, so that a test can
// show that something fits in the smallest stack the client runs on. The caller's thread does
// nothing meanwhile, so `work` may use everything the caller may. False when no such thread starts.
bool runOnStack(std::size_t bytes, const std::function<void()>& work);

}  // namespace testsupport
