#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "gameserver/FakeGameServer.h"

namespace testsupport {

// The development server answers every game request from a file: the path below the context path
// "/vostrel" names a JSON file below the data folder, so "/vostrel/player/pet/list" is answered with
// player/pet/list.json. Each file holds the whole reply envelope.
inline constexpr std::string_view kContextPath = "/vostrel";

// The file for a request path, or nothing when the path is not below the context path or has a
// segment other than letters, digits, '-' and '_' (which keeps every name inside the folder).
std::optional<std::string> cannedReplyFile(std::string_view dataDir, std::string_view requestPath);

// The file for one request: a request whose "playerId" header is a number is answered from
// players/<id>/ below the data folder when that holds the file; then a variant named by one of its
// parameters when there is one ("player/pet/list.species-2.json" for species=2, in the query or the
// JSON body; query first, then by name), else the path's own file.
std::optional<std::string> cannedVariantFile(std::string_view dataDir, const RecordedRequest& request);

// The reply for one request. A path without a usable file gets a failed envelope saying so, with
// HTTP status 200 so that the client shows the message to the player.
Reply cannedReply(const std::string& dataDir, const RecordedRequest& request);

// Makes the server answer every request that has no script of its own from dataDir.
void serveCannedReplies(FakeGameServer& server, std::string dataDir);

}  // namespace testsupport
