#include <nlohmann/json.hpp>

#include "app/common/RowBinder.h"
#include "stage/Touch.h"
#include "stage/ui/Button.h"
#include "stage/ui/ListView.h"
#include "stage/ui/TableView.h"
#include "stage/ui/Text.h"
#include "support/StageTest.h"

using nlohmann::json;

namespace {

struct Tapped {
    std::size_t index;
    json entry;
};

// A vertical list 200 x 100 at (50, 100); rows are 200 x 40 with a 60 x 30 button at their left.
class RowBinderTest : public testsupport::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        rowTemplate = stage::ui::Layout::create();
        rowTemplate->setContentSize({200, 40});
        rowTemplate->setVisible(false);
        auto label = stage::ui::Text::create("", 12);
        label->setName("label");
        rowTemplate->addChild(label);
        auto button = stage::ui::Button::create();
        button->setName("btn");
        button->setContentSize({60, 30});
        button->setAnchorPoint({0, 0});
        button->setPosition(5, 5);
        rowTemplate->addChild(button);
    }
    template <class T>
    std::shared_ptr<T> place(std::shared_ptr<T> container) {
        container->setDirection(stage::ui::ScrollDirection::Vertical);
        container->setContentSize({200, 100});
        container->setPosition(50, 100);
        scene->addChild(container);
        return container;
    }
    std::shared_ptr<RowBinder> bindList(const stage::NodePtr& container, std::string target = {}) {
        auto binder =
            RowBinder::create(container, rowTemplate, [this](stage::Node& row, const json& e, std::size_t i) {
                ++fills;
                row.setName("row" + std::to_string(i));
                if (auto t = row.findAs<stage::ui::Text>("label"))
                    t->setString(e.is_string() ? e.get<std::string>() : "");
            });
        binder->onTap([this](std::size_t i, const json& e) { taps.push_back({i, e}); }, std::move(target));
        return binder;
    }
    static std::string label(const stage::NodePtr& row) {
        auto t = row ? row->findAs<stage::ui::Text>("label") : nullptr;
        return t ? t->getString() : "<none>";
    }

    stage::ui::LayoutPtr rowTemplate;
    std::vector<Tapped> taps;
    int fills = 0;
    json list = json::array({"a", "b", "c", "d", "e"});
};

TEST_F(RowBinderTest, EachBindShowsTheListAfreshAndAnythingButAListShowsNothing) {
    auto view = place(stage::ui::ListView::create());
    auto binder = bindList(view);
    binder->bind(std::make_shared<json>(list));
    ASSERT_EQ(view->getItemCount(), 5u);
    EXPECT_EQ(label(view->getItem(0)), "a");
    EXPECT_TRUE(view->getItem(0)->isVisible()) << "rows are shown although the template is hidden";
    EXPECT_FALSE(view->getItem(4)) << "100 points show two and a half rows of 40, one more is ready";
    view->jumpToBottom();
    EXPECT_EQ(label(view->getItem(4)), "e");

    binder->bind(std::make_shared<json>(json::array({"x", "y"})));
    ASSERT_EQ(view->getItemCount(), 2u);
    EXPECT_EQ(binder->size(), 2u);
    EXPECT_EQ(label(binder->rowAt(1)), "y");
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 2u) << "no row of the longer list is left";

    for (const json& notAList : {json(), json::object({{"0", "a"}}), json("abc"), json(3)}) {
        binder->bind(std::make_shared<json>(notAList));
        EXPECT_EQ(view->getItemCount(), 0u) << notAList.dump();
        EXPECT_EQ(binder->size(), 0u);
    }
    binder->bind(nullptr);
    EXPECT_EQ(view->getItemCount(), 0u);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(RowBinderTest, ATapIsReportedOnlyWithinTheContainersTapDistanceAndNeverAfterADrag) {
    struct Case {
        const char* what;
        std::string target;
        std::vector<stage::Vec2> path;  // offsets from the press
        bool counts;
    };
    const std::vector<Case> cases = {
        {"still", "", {}, true},
        {"4 points", "", {{4, 0}}, true},
        {"5 points", "", {{3, 4}}, false},
        {"a drag that comes back", "", {{0, -30}, {0, -60}, {0, 0}}, false},
        {"button: still", "btn", {}, true},
        {"button: 4 points", "btn", {{0, 4}}, true},
        {"button: 5 points", "btn", {{0, 5}}, false},
        {"button: a drag that comes back", "btn", {{0, -30}, {0, -60}, {0, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& n : std::vector<stage::NodePtr>(scene->getChildren())) n->removeFromParent();
        auto view = place(stage::ui::ListView::create());
        auto binder = bindList(view, c.target);
        binder->bind(std::make_shared<json>(list));
        director().advance(0.1);
        taps.clear();
        // The second row (rows are 40 high from the list's top): on its button, or beside it.
        stage::Vec2 press = binder->rowAt(1)->convertToWorldSpace({c.target.empty() ? 150.f : 20.f, 20});
        std::vector<stage::Vec2> points;
        for (auto d : c.path) points.push_back(press + d);
        director().injectTouch(stage::TouchPhase::Began, press);
        for (auto p : points) director().injectTouch(stage::TouchPhase::Moved, p);
        director().injectTouch(stage::TouchPhase::Ended, points.empty() ? press : points.back());
        ASSERT_EQ(taps.size(), c.counts ? 1u : 0u);
        if (c.counts) {
            EXPECT_EQ(taps[0].index, 1u);
            EXPECT_EQ(taps[0].entry, "b");
        }
        director().advance(2);
    }
}

TEST_F(RowBinderTest, ATableMakesOnlyTheRowsInViewAndFillsAReusedRowAnew) {
    auto table = place(stage::ui::TableView::create());
    table->setVerticalFillOrder(stage::ui::TableView::FillOrder::TopDown);
    auto binder = bindList(table);
    binder->bind(std::make_shared<json>(list));
    EXPECT_LE(fills, 4) << "100 points hold at most three and a part rows of 40";
    EXPECT_EQ(label(binder->rowAt(0)), "a");
    EXPECT_FALSE(binder->rowAt(4));

    table->jumpToBottom();
    director().advance(0.1);
    ASSERT_TRUE(binder->rowAt(4));
    EXPECT_EQ(label(binder->rowAt(4)), "e");
    EXPECT_FALSE(binder->rowAt(0));

    tap(binder->rowAt(4)->convertToWorldSpace({150, 20}));
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].index, 4u);
    EXPECT_EQ(taps[0].entry, "e");

    // A shorter list: the table asks again, and a row left from the longer one shows its new entry.
    binder->bind(std::make_shared<json>(json::array({"z"})));
    director().advance(0.1);
    EXPECT_EQ(table->numberOfCells(), 1);
    EXPECT_EQ(label(binder->rowAt(0)), "z");
}

TEST_F(RowBinderTest, AHandlerMayBindAnotherListOrDropTheBinderWhileItRuns) {
    auto view = place(stage::ui::ListView::create());
    auto binder = bindList(view);
    binder->onTap([&](std::size_t, const json& entry) {
        std::string was = entry.get<std::string>();
        binder->bind(std::make_shared<json>(json::array({"new"})));
        binder.reset();
        EXPECT_EQ(was, entry.get<std::string>()) << "the tapped entry outlives the rebinding";
        taps.push_back({0, entry});
    });
    binder->bind(std::make_shared<json>(list));
    director().advance(0.1);
    tap(view->getItem(0)->convertToWorldSpace({150, 20}));
    EXPECT_EQ(taps.size(), 1u);
}

}  // namespace
