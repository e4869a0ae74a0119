#pragma once

// The names of the bus's messages (UIHelp::postMessage), one spelling for poster and receiver.
namespace UiMessage {
// An empty map: a login has been applied to the user record.
inline constexpr const char* kLoginLogin = "login_login";
// An empty map: the player's details have arrived.
inline constexpr const char* kRefreshUserInfo = "refreshUserInfo";
// An empty map: the server has ended the run (code 4002).
inline constexpr const char* kChangeAccount = "change_account";
// The player's work places, as stored in the user record.
inline constexpr const char* kPlayerHoldList = "player_hold_list";
// {"link": n}: open the screen of a link number.
inline constexpr const char* kLinkLayer = "link_layer";
// An empty map: the pet screen's pet has changed on the server.
inline constexpr const char* kRefreshPetDetail = "refreshPetDetail";
}  // namespace UiMessage
