#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "Json.h"

// The player's school grade: 0 preschool, 1 to 7 the grades one to seven; absent when not set.
namespace SchoolGrade {
inline constexpr int First = 0, Last = 7;
// The text of code c is entry c.
inline constexpr std::array<std::string_view, 8> GradeStrList = {"学前",   "一年级", "二年级", "三年级",
                                                                 "四年级", "五年级", "六年级", "七年级"};
inline constexpr std::string_view Unset = "未设置";

// A known code from a server value (a number or a numeric text); nothing for anything else, a code
// outside 0 to 7 or not whole included.
std::optional<int> read(const Json* value);
// The text shown for a stored grade; "未设置" when there is none.
std::string_view text(std::optional<int> grade);
}  // namespace SchoolGrade

// What the screens opened from the user centre call on it after they have changed the user record.
class ProfileOpener {
public:
    virtual ~ProfileOpener() = default;
    // Relabels ID, nickname and grade from the user record.
    virtual void refreshView() = 0;
    // Fetches the player-centre record and relabels the grade from it.
    virtual void getPlayerCenterInfo() = 0;
};
