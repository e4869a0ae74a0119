#pragma once
// The loopback game server lives in tools/gameserver, beside the development server that also runs
// it; the tests keep naming it from their support folder.
#include "gameserver/CannedReplies.h"
