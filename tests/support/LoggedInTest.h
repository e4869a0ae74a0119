#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/common/TopicView.h"
#include "packages/mvc/ViewBase.h"
#include "support/ClientTest.h"
#include "support/Replies.h"

namespace testsupport {

// The award list a reward opens: one dialog each.
inline constexpr std::size_t kAwardDialog = 1;

inline constexpr int kPlayer = 7;

// One question whose options carry the codes given; `answer` is the right code.
inline nlohmann::json question(const std::string& text, nlohmann::json answer,
                               std::vector<nlohmann::json> codes) {
    nlohmann::json options = nlohmann::json::array();
    int n = 0;
    for (auto& c : codes) options.push_back({{"content", "选项" + std::to_string(++n)}, {"answerType", c}});
    return {{"topicText", text}, {"options", options}, {"answer", answer}};
}

// The client booted past the login for player kPlayer with a token, answering the question dialogs
// by taps.
class LoggedInTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(kPlayer);
        GlobalUserItem::instance().token = "tok";
    }

    // The option buttons of the question dialog on top, in order.
    std::vector<stage::NodePtr> options() {
        std::vector<stage::NodePtr> out;
        auto dialog = top<TopicView>();
        if (!dialog) return out;
        auto bottom = dialog->getRootNode()->findByName("bottom");
        if (bottom)
            for (auto& c : bottom->getChildren()) out.push_back(c);
        return out;
    }
    // Taps option i (from 0) of the dialog on top, a second after the last tap so the cool-down passes.
    bool answer(std::size_t i) {
        auto opts = options();
        if (i >= opts.size()) return false;
        return clickNode(opts[i]);
    }
    // Closes the award list dialogs that are open; how many there were.
    std::size_t closeAwardLists() {
        std::size_t n = 0;
        for (auto& v : shown()) {
            if (v->resourceFilename() != "ui.common.AwardDialog") continue;
            v->removeFromParent();
            ++n;
        }
        return n;
    }
};

}  // namespace testsupport
