#pragma once
#include "Json.h"

// Shows a text or number in a toast above every screen; any other value shows nothing. The text is
// always white. Lines wider than the window are cut with an ellipsis, and only the first few lines
// are shown (stage/Limits.h).
void showToast(const Json& message, float delaytime = 3);

namespace toast {
inline constexpr float kGap = 2;
inline constexpr float kFontSize = 24;
// How much wider the frame is than its text.
inline constexpr float kFrame = 100;
inline constexpr const char* kColumnName = "listView";
// The column's z-order on the scene: above the screens, under the wait indicator.
inline constexpr int kZOrder = 100;
}  // namespace toast
