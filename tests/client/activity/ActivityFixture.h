/*
 * Boots the client past login as a fixed player and gives the activity tests one place to set that
 * player's details and to look at award pop-ups. Tests call setDetail before they open a screen,
 * so that the held details and the server's answer agree. Pop-ups are looked up among the shown
 * views at each call, so no list has to be kept in step.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "packages/mvc/AppBase.h"
#include "packages/mvc/ViewBase.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"
#include "support/Replies.h"
#include "support/StandIns.h"

namespace activitytest {

using nlohmann::json;
using testsupport::Reply;

inline constexpr int kPlayer = 7;

using testsupport::failed;
using testsupport::ok;
using testsupport::StandIns;
using testsupport::StandInView;

inline json okWithoutData() {
    return {{"code", 200}, {"message", "成功"}};
}

class ActivityFixture : public testsupport::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        GlobalUserItem::instance().token = "tok";
        setDetail({{"coin", 500}, {"isVip", 0}});
    }

    // The player's details as the client holds them, and as the detail fetch answers from now on.
    void setDetail(const json& detail) {
        GlobalUserItem::instance().userDetail = detail;
        on("GET", "/player/playerDetail", ok(detail));
    }

    // The award pop-ups open now.
    std::vector<std::shared_ptr<ViewBase>> awards() const {
        std::vector<std::shared_ptr<ViewBase>> out;
        for (auto& v : shown())
            if (v->resourceFilename() == "ui.common.AwardDialog") out.push_back(v);
        return out;
    }
    std::size_t closeAwards() {
        auto list = awards();
        // Walks a list taken beforehand, so removing views does not disturb the loop.
        for (auto& v : list) v->removeFromParent();
        return list.size();
    }

    // A missing node counts as not shown.
    static bool shows(const stage::NodePtr& n) { return n && n->isVisible(); }
};

}  // namespace activitytest
