#pragma once
#include <chrono>
#include <functional>

#include "stage/HttpClient.h"

namespace testsupport {

// Plays the event thread: delivers the client's finished requests until done() holds or the time is
// up. True when done() held.
bool pumpUntil(stage::HttpClient& client, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace testsupport
