#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/CombatView.h"
#include "app/views/common/TopicView.h"
#include "packages/mvc/ViewBase.h"
#include "stage/ui/Text.h"
#include "support/ClientTest.h"
#include "support/Replies.h"

namespace battletest {

inline constexpr std::size_t kAwardDialog = 1;

using nlohmann::json;
using testsupport::failed;
using testsupport::ok;
using testsupport::Reply;

inline constexpr int kPlayer = 7;

// One question whose options carry the codes given; `answer` is the right code.
inline json question(const std::string& text, json answer, std::vector<json> codes) {
    json options = json::array();
    int n = 0;
    for (auto& c : codes) options.push_back({{"content", "选项" + std::to_string(++n)}, {"answerType", c}});
    return {{"topicText", text}, {"options", options}, {"answer", answer}};
}

class BattleFixture : public testsupport::ClientTest {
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
        for (auto& v : UIHelp::getInstance()->shownViews()) {
            if (v->resourceFilename() != "ui.common.AwardDialog") continue;
            v->removeFromParent();
            ++n;
        }
        return n;
    }
};

}  // namespace battletest
