#pragma once
#include <string>

#include "KeeperReplies.h"
#include "gameserver/FakeGameServer.h"

namespace devserver {

// Answers the museum, tower and contest requests from a state kept in memory for the run, so that a
// person can roll each pet once, climb floors and claim the day's reward once, and play contest
// matches that go won with prizes, won without, then lost, in turn. The boards, floors, ranks, titles
// and battles come from the canned files (chess/api/detail.json, player/tower/api/detail.json,
// boutTower.json and boutTower.lost.json, app/rank/list.json, viweList.json, award.json and the three
// boutChallenge files). The prizes, rewards and drops won are credited through `link`.
void serveOutings(testsupport::FakeGameServer& server, const std::string& dataDir,
                  keeper::PlayerLink link = {});

}  // namespace devserver
