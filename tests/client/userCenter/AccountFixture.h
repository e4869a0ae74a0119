#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "packages/mvc/ViewBase.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"
#include "support/Replies.h"

namespace accounttest {

using nlohmann::json;
using testsupport::RecordedRequest;
using testsupport::Reply;

inline constexpr std::int64_t kPlayer = 10001;

using testsupport::failed;
using testsupport::ok;

// The client past its login as player kPlayer, with the server's replies scripted per path below the
// context path; clicks land a wall-clock second apart so a screen's cool-down lets them through.
class AccountFixture : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        auto& user = GlobalUserItem::instance();
        user.token = "tok-A";
        user.userInfo.nickname = "小星星";
    }

    // A node of a screen's layout.
    static stage::NodePtr in(const std::shared_ptr<ViewBase>& view, const std::string& p) {
        return view && view->getRootNode() ? view->getRootNode()->findPath(p) : nullptr;
    }
    // Lets open animations end and replies arrive.
    void run() {
        advance(0.6);
        settle();
        advance(0.1);
    }
};

}  // namespace accounttest
