#pragma once
#include <string>

#include "KeeperReplies.h"
#include "gameserver/FakeGameServer.h"

namespace devserver {

// Answers the trip requests from trips kept in memory, so that a person can start a trip, speed it
// up and play its events through: places, costs, event contents and awards come from the canned
// files (player/section/customs/list.json, events.json, finishEvent.json, player/pet/list.json and
// listWithMissionStatus.json); which trip is where and how far it has gone is kept here. One trip
// is under way from the start, with all its events due. The awards of each event are credited through
// `link`, and a pet that `link` says is working cannot start a trip.
void serveTrips(testsupport::FakeGameServer& server, const std::string& dataDir,
                keeper::PlayerLink link = {});

}  // namespace devserver
