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

namespace dialogtest {

// A screen that opens dialogs as its own children, the way most callers do.
class OpenerView : public ViewBase {
public:
    static std::shared_ptr<OpenerView> create(ViewArgs a = {}) { return build<OpenerView>(std::move(a)); }
    // Created, configured, then added, all in one turn, as the callers do.
    template <class T, class Configure>
    std::shared_ptr<T> openChild(Configure configure) {
        auto dialog = buildWithOpener<T>(this);
        configure(*dialog);
        addChild(dialog);
        return dialog;
    }
};

// Booted client with a logged-in player whose detail fetch the fake server answers.
class DialogTest : public testsupport::ClientTest {
protected:
    static constexpr const char* kDetailPath = "/player/playerDetail";

    void SetUp() override {
        ClientTest::SetUp();
        bootPastLogin(42);
        on("GET", kDetailPath, {{"code", 200}, {"data", {{"coin", 880}, {"score", 12}, {"isVip", 0}}}});
    }

    // Non-empty texts of shown text widgets below `root`, in drawing order.
    static std::vector<std::string> textsUnder(const stage::NodePtr& root) {
        std::vector<std::string> out;
        collect(root.get(), out);
        return out;
    }

    std::size_t detailRequests() const { return sent(kDetailPath); }

    static JsonPtr list(Json items) { return std::make_shared<Json>(std::move(items)); }

private:
    static void collect(stage::Node* n, std::vector<std::string>& out) {
        if (!n || !n->isVisible()) return;
        if (auto* t = dynamic_cast<stage::ui::Text*>(n); t && !t->getString().empty())
            out.push_back(t->getString());
        for (auto& c : n->getSortedChildren()) collect(c.get(), out);
    }
};

}  // namespace dialogtest
