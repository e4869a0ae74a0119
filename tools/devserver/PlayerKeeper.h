#pragma once
#include <string>

#include "KeeperReplies.h"
#include "gameserver/FakeGameServer.h"

namespace devserver {

// Answers the requests about the player's own things (details, pets and collectibles, job places,
// home furnishings, sign-in, draws, wishes, membership rewards, learning tasks and milestones) from a
// state kept in memory for the run, per account: the first player and each account with a folder
// below players/. Every record starts as its canned file gives it, and changes only by the player's
// actions; coins spent and earned show wherever the player's coins are read. A request as any other
// player is answered from the files alone.
//
// The link returned lets the trip and outing keepers credit their awards and ask which pets work.
keeper::PlayerLink servePlayers(testsupport::FakeGameServer& server, const std::string& dataDir);

}  // namespace devserver
