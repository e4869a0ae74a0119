/*
 * Feeds lists of furnishings to the home screen through the details reply and checks what its five
 * slot sprites show. `furnish` sends a changed copy of the standard details, the home redraws, and
 * `slots` reads back picture names and visibility. One home serves all the cases of a test, so
 * what an earlier list drew is part of the next one's starting state. The remaining tests cover
 * the log lines for missing pictures, the cost of very long lists and the order and size of the
 * slots.
 */
#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "stage/Limits.h"
#include "stage/Sprite.h"

using namespace hometest;

namespace {

class FurnishingTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        res = resourceDir();
        // Written before the boot, so the pictures can be found from the first drawing on. The
        // names tests use with "gone" are left out on purpose.
        for (auto f : {"sky_lan.png", "diban_lan.png", "fangzi_lan.png", "fangzi_hong.png", "hua_lan.png",
                       "cao_lan.png"})
            writePng(res + "family/" + f);
        detailData["equipages"] = json::array();  // the home starts with the layout's own pictures
        bootAndLogin();
    }
    std::shared_ptr<stage::Sprite> slot(int n) {
        return std::dynamic_pointer_cast<stage::Sprite>(find("MainScene/sp" + std::to_string(n)));
    }
    // Null removes the key altogether, which is a different reply from an empty list. Working on a
    // copy keeps one case's list out of the next.
    void furnish(const json& equipages) {
        json detail = detailData;
        if (equipages.is_null())
            detail.erase("equipages");
        else
            detail["equipages"] = equipages;
        refreshDetails(detail);
    }
    // Takes json for both fields so that cases can send strings, booleans, fractions or null.
    static json fit(json type, json model) {
        return {{"type", std::move(type)}, {"model", std::move(model)}};
    }
    // What each slot shows: its picture when shown, "-" when hidden.
    std::vector<std::string> slots() {
        std::vector<std::string> out;
        for (int n = 1; n <= 5; ++n) out.push_back(slot(n)->isVisible() ? slot(n)->getPictureName() : "-");
        return out;
    }

    std::string res;
};

TEST_F(FurnishingTest, EachSlotShowsItsLastFoundPicture) {
    const std::string sky = "family/sky_lan.png", floor = "family/diban_lan.png",
                      house = "family/fangzi_lan.png", red = "family/fangzi_hong.png",
                      flowers = "family/hua_lan.png", grass = "family/cao_lan.png";
    struct Case {
        const char* what;
        json equipages;
        std::vector<std::string> shown;
    };
    // The order of the cases matters. The last one expects the grass that the first one put into
    // slot 5: its path is refused, so the slot becomes visible again with the picture it last had.
    // In the case of slots outside 1 to 5, the string "2" counts as slot 2, while "x", true and
    // 2.5 match no slot.
    std::vector<Case> cases = {
        {"one of each",
         json::array({fit(1, "sky_lan.png"), fit(2, "diban_lan.png"), fit(3, "fangzi_lan.png"),
                      fit(4, "hua_lan.png"), fit(5, "cao_lan.png")}),
         {sky, floor, house, flowers, grass}},
        {"none", json::array(), {"-", "-", "-", "-", "-"}},
        {"absent", nullptr, {"-", "-", "-", "-", "-"}},
        {"no list", json::object(), {"-", "-", "-", "-", "-"}},
        {"the last of a slot wins",
         json::array({fit(3, "fangzi_lan.png"), fit(3, "fangzi_hong.png")}),
         {"-", "-", red, "-", "-"}},
        {"a missing picture keeps the earlier one",
         json::array({fit(3, "fangzi_lan.png"), fit(3, "fangzi_gone.png")}),
         {"-", "-", house, "-", "-"}},
        {"slots outside 1 to 5 draw nothing",
         json::array({fit(0, "sky_lan.png"), fit(6, "sky_lan.png"), fit("x", "sky_lan.png"),
                      fit(true, "sky_lan.png"), fit(2.5, "sky_lan.png"), fit("2", "diban_lan.png")}),
         {"-", floor, "-", "-", "-"}},
        {"no picture name", json::array({fit(1, nullptr), fit(4, 12)}), {"-", "-", "-", "-", "-"}},
        {"a name may not leave its folder",
         json::array({fit(5, "../../src/ui/MainLayer.json")}),
         {"-", "-", "-", "-", grass}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        furnish(c.equipages);
        EXPECT_EQ(slots(), c.shown);
    }
}

// Runs on a fresh home, where slot 3 has had no other picture, so the layout's own is what remains
// to show.
TEST_F(FurnishingTest, AMissingPictureLeavesTheLayoutsOwn) {
    furnish(json::array({fit(3, "fangzi_gone.png")}));
    EXPECT_EQ(slot(3)->getPictureName(), "family/fangzi_huang.png");
    EXPECT_TRUE(slot(3)->isVisible());
    EXPECT_TRUE(logContains("缺少资源fangzi_gone.png"));
}

// A reply of many thousands of furnishings (within the reply's limits) costs a few lookups a slot,
// and a missing picture repeated across them is one log line with a count.
TEST_F(FurnishingTest, ThousandsOfFurnishingsLoadWhatStaysAndLogMissingOnesOnce) {
    json many = json::array();
    // None of these files exist, so slot 2 is the worst case. The search runs from the end of the
    // list and gives up after kPictureNamesLookedAt names, which is why the log names m11999, the
    // last entry, with that count.
    for (int i = 0; i < 12'000; ++i) many.push_back(fit(2, "m" + std::to_string(i) + ".png"));
    for (int i = 0; i < 3'000; ++i) many.push_back(fit(3, "gone" + std::to_string(i) + ".png"));
    many.push_back(fit(3, "fangzi_hong.png"));  // the last of slot 3 is found: nothing before it matters
    many.push_back(fit(9, "sky_lan.png"));
    // Drops the lines logged during set-up, so that the counts below belong to this list.
    logLines.clear();
    furnish(many);
    // Slot 2 keeps the layout's own picture.
    EXPECT_EQ(slots(),
              (std::vector<std::string>{"-", "family/diban_huang.png", "family/fangzi_hong.png", "-", "-"}));
    EXPECT_EQ(logCount("缺少资源m"), 1u);
    // Slot 3's last entry is found at once, so the 3,000 names before it are not even looked up.
    EXPECT_FALSE(logContains("缺少资源gone"));
    EXPECT_TRUE(
        logContains("缺少资源m11999.png 等" + std::to_string(stage::limits::kPictureNamesLookedAt) + "项"));

    // One missing picture alone logs as it always did.
    logLines.clear();
    furnish(json::array({fit(1, "sky_lan.png"), fit(4, "hua_gone.png")}));
    EXPECT_EQ(logCount("缺少资源hua_gone.png"), 1u);
    EXPECT_FALSE(logContains("等"));
}

TEST_F(FurnishingTest, SlotsLieInOrderUnderTheControls) {
    auto bg = find("MainScene/bg");
    EXPECT_EQ(home()->getRootNode()->getSortedChildren().front(), bg);
    auto& order = bg->getSortedChildren();
    ASSERT_EQ(order.size(), 5u);
    // The children are sorted in drawing order, so slot 1 lies at the back and slot 5 in front.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(order[n - 1], slot(n));
    // Each slot's picture is drawn over the whole design area.
    const auto area = director().getWinSize();
    // A picture of exactly the design size covers the area only if the slot neither scales nor
    // shifts it; 0.01 allows for float rounding.
    writePng(res + "family/full.png", static_cast<int>(area.width), static_cast<int>(area.height));
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        furnish(json::array({fit(n, "full.png")}));
        auto box = slot(n)->getBoundingBox();
        EXPECT_NEAR(box.minX(), 0, 0.01);
        EXPECT_NEAR(box.minY(), 0, 0.01);
        EXPECT_NEAR(box.maxX(), area.width, 0.01);
        EXPECT_NEAR(box.maxY(), area.height, 0.01);
    }
}

}  // namespace
