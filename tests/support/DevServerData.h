#pragma once
#include <string>

#include "app/manager/UIHelp.h"
#include "support/server/CannedReplies.h"
#include "support/server/FakeGameServer.h"

namespace testsupport {

// The development server's shipped data folder (tools/devserver/data).
std::string devServerData();

// Answers the client from the development server's canned files: every request with no script of
// its own, and the home's own three (the login, the player's details, the pet list) even where the
// area's fixture scripted them, so that the home a login builds is the development server's.
void serveDevServerData(FakeGameServer& server);

// An area's fixture, served from the development server's data instead of its own scripts. A test
// that plays the server's trips or outings adds their keepers over `data` in its own SetUp.
template <class AreaFixture>
class DevServerDataTest : public AreaFixture {
protected:
    void SetUp() override {
        AreaFixture::SetUp();
        serveDevServerData(*this->server);
    }
    // The home as a login leaves it: it builds itself, then asks for the details and the pet list.
    void buildHome() {
        UIHelp::getInstance()->postMessage("login_login");
        this->advance(0.15);
        this->settle();
        this->settle();
    }

    const std::string data = devServerData();
};

}  // namespace testsupport
