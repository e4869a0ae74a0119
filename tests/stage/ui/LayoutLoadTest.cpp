/*
 * Builds widget trees from JSON text and checks what the loader makes of the fields. One large
 * layout holds many widget kinds in a single tree, which goes into the scene so that a tap can
 * reach it; the widgets are then looked up by name and read back through their getters. A second
 * layout uses a real picture file to settle where sizes come from. The last group feeds in layouts
 * with one bad field and expects a LayoutError that names it.
 */
#include <nlohmann/json.hpp>

#include "UiTest.h"
#include "stage/LayoutLoader.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME
using nlohmann::json;

// Parses first, so malformed JSON throws nlohmann's parse error before the loader is called; a
// typo in a test layout therefore does not show up as a LayoutError.
NodePtr build(const std::string& text) {
    return LayoutLoader::instance().build(json::parse(text), "test");
}

class LayoutLoad : public UiTest {};

TEST_F(LayoutLoad, BuildsEveryWidgetKindWithItsOwnFields) {
    // The raw string ends at the first closing parenthesis followed by a quote, so no text inside
    // the layout may contain that pair.
    auto root = build(R"({
      "type": "Layout", "name": "root", "size": [320, 360], "bgColor": [10, 20, 30], "bgOpacity": 200,
      "touchEnabled": true, "swallow": false,
      "children": [
        {"type": "Button", "name": "btn_close", "normal": "no/such.png", "pressed": "no/such_p.png",
         "size": [80, 40], "pos": [160, 300], "text": "关闭", "fontSize": 18, "textColor": [255, 200, 0],
         "scale9": true, "capInsets": [4, 4, 10, 10], "titleFrame": "x.png", "titleScale": 1.5},
        {"type": "ImageView", "name": "img_bg", "picture": "no/such.png", "size": [100, 50], "scale9": true,
         "capInsets": [1, 2, 3, 4], "touchEnabled": true, "flipX": true},
        {"type": "Text", "name": "txt_title", "text": "hello", "fontSize": 22, "textColor": [1, 2, 3, 100],
         "size": [200, 60], "align": "right", "valign": "bottom", "wrap": false, "outline": 2},
        {"type": "ScrollView", "name": "scroll", "size": [200, 100], "direction": "horizontal", "bounce": true,
         "inertia": false, "scrollBar": false, "innerSize": [600, 100],
         "children": [{"type": "Text", "name": "txt_inner", "text": "in", "pos": [550, 50]}]},
        {"type": "ListView", "name": "listview", "size": [300, 100], "direction": "horizontal", "itemMargin": 10,
         "gravity": "top",
         "children": [{"type": "Layout", "name": "a", "size": [50, 50]}, {"type": "Layout", "name": "b", "size": [60, 40]}]},
        {"type": "PageView", "name": "pageView", "size": [140, 240], "turnThreshold": 20,
         "children": [{"type": "Layout", "name": "p0", "size": [140, 240]}, {"type": "Layout", "name": "p1", "size": [140, 240]}]},
        {"type": "TableView", "name": "table", "size": [300, 200], "fillOrder": "bottomUp"},
        {"type": "LoadingBar", "name": "progressBar", "picture": "no/bar.png", "size": [268, 15], "percent": 40,
         "direction": "right"},
        {"type": "Widget", "name": "area", "size": [20, 20], "percentPos": [0.5, 0.25], "touchEnabled": true}
      ]})");
    scene->addChild(root);

    // build returns a plain node pointer, so the cast also proves that the type field chose a
    // Layout. ASSERT ends the test on null, before the getters below dereference it.
    auto panel = std::dynamic_pointer_cast<Layout>(root);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getBackGroundColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 200);
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_FALSE(panel->isSwallowTouches());

    auto btn = root->findAs<Button>("btn_close");
    ASSERT_TRUE(btn);
    EXPECT_EQ(btn->getContentSize(), Size(80, 40)) << "the layout's size stands in for the missing picture";
    EXPECT_EQ(btn->getNormalPicture().name, "no/such.png");
    EXPECT_EQ(btn->getTitleText(), "关闭");
    EXPECT_EQ(btn->getTitleFontSize(), 18);
    EXPECT_EQ(btn->getTitleColor(), (Color3B{255, 200, 0}));
    EXPECT_TRUE(btn->isScale9Enabled());
    EXPECT_EQ(btn->getCapInsets(), Rect(4, 4, 10, 10));
    EXPECT_EQ(btn->getTitleImage().type, TextureResType::Plist);
    EXPECT_EQ(btn->getTitleImageScale(), 1.5f);
    int clicks = 0;
    btn->addClickEventListener([&](Widget*) { ++clicks; });
    // The tap is 35 right of and 15 above the button's pos, just inside half of its 80 x 40 size,
    // so a much smaller hit area would miss it.
    tap({195, 315});
    EXPECT_EQ(clicks, 1) << "its whole layout box takes taps";

    auto img = root->findAs<ImageView>("img_bg");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getContentSize(), Size(100, 50));
    EXPECT_EQ(img->getCapInsets(), Rect(1, 2, 3, 4));
    EXPECT_TRUE(img->isTouchEnabled());
    EXPECT_TRUE(img->isFlippedX());

    auto txt = root->findAs<Text>("txt_title");
    ASSERT_TRUE(txt);
    EXPECT_EQ(txt->getString(), "hello");
    EXPECT_EQ(txt->getFontSize(), 22);
    EXPECT_EQ(txt->getTextColor(), (Color4B{1, 2, 3, 100}));
    EXPECT_EQ(txt->getContentSize(), Size(200, 60));
    EXPECT_EQ(txt->getTextHorizontalAlignment(), HAlign::Right);
    EXPECT_EQ(txt->getTextVerticalAlignment(), VAlign::Bottom);
    EXPECT_FALSE(txt->isWrapEnabled());
    EXPECT_EQ(txt->getOutlineWidth(), 2);

    auto scroll = root->findAs<ScrollView>("scroll");
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->getDirection(), ScrollDirection::Horizontal);
    EXPECT_TRUE(scroll->isBounceEnabled());
    EXPECT_FALSE(scroll->isInertiaScrollEnabled());
    EXPECT_FALSE(scroll->isScrollBarEnabled());
    EXPECT_TRUE(scroll->isClippingEnabled());
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(600, 100));
    // Children of a scroll view hang under its inner container, not under the view itself, so x =
    // 550 can lie beyond the 200-point view but inside the 600-point content.
    EXPECT_EQ(root->findByName("txt_inner")->getParent(), scroll->getInnerContainer().get());

    auto list = root->findAs<ListView>("listview");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "b");
    EXPECT_EQ(list->getItemsMargin(), 10);
    EXPECT_EQ(list->getGravity(), ListGravity::Top);
    // x is a's width 50 plus the margin 10; y is the list's height 100 less b's height 40, which
    // brings b's upper edge to the top.
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(60, 60)) << "after a and the margin, at the top";

    auto pages = root->findAs<PageView>("pageView");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->getPages().size(), 2u);
    EXPECT_EQ(pages->getTurnThreshold(), 20);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);

    auto table = root->findAs<TableView>("table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->getVerticalFillOrder(), TableView::FillOrder::BottomUp);
    EXPECT_EQ(table->getContentSize(), Size(300, 200));

    auto bar = root->findAs<LoadingBar>("progressBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);
    // 40 percent of 268 is 107.2. With direction right the fill ends at the right edge, so it
    // starts at 268 - 107.2 = 160.8 and the empty part lies on the left.
    EXPECT_EQ(bar->filledRect(), Rect(268 - 107.2f, 0, 107.2f, 15));

    auto area = root->findAs<Widget>("area");
    ASSERT_TRUE(area);
    // percentPos is a share of the parent's size: 0.5 x 320 = 160 and 0.25 x 360 = 90.
    EXPECT_EQ(area->getPosition(), Vec2(160, 90)) << "placed by its panel";
}

TEST_F(LayoutLoad, PicturesGiveButtonsAndImagesTheirSizeUnlessTheLayoutSetsOne) {
    std::string pic = writeSolidPng("b.png", 64, 32, {255, 255, 255, 255});
    // The root has no type and still builds. The path goes into the JSON without escaping, so it
    // must hold no quote or backslash.
    auto root = build(R"({"children": [
        {"type": "Button", "name": "own", "normal": ")" +
                      pic + R"("},
        {"type": "Button", "name": "sized", "normal": ")" +
                      pic + R"(", "size": [100, 50]},
        {"type": "ImageView", "name": "img", "picture": ")" +
                      pic + R"("},
        {"type": "LoadingBar", "name": "bar", "picture": ")" +
                      pic + R"("}]})");
    EXPECT_EQ(root->findByName("own")->getContentSize(), Size(64, 32));
    EXPECT_EQ(root->findByName("sized")->getContentSize(), Size(100, 50));
    EXPECT_EQ(root->findByName("img")->getContentSize(), Size(64, 32));
    EXPECT_EQ(root->findByName("bar")->getContentSize(), Size(64, 32));
}

// One broken layout. The name becomes part of the GoogleTest case name, so it must be unique and
// made of letters, digits and underscores.
struct BadCase {
    const char* name;
    const char* layout;
    const char* mentions;
};

class LayoutLoadError : public UiTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(LayoutLoadError, AWrongFieldIsNamedInTheError) {
    const auto& c = GetParam();
    // Only LayoutError is caught: another exception type leaves the body and fails the case, and
    // FAIL covers a loader that accepts the layout.
    try {
        build(c.layout);
        FAIL() << "no error";
    } catch (const LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
}

// The cases cover wrong types, a short array, unknown words and numbers out of range, such as 150
// percent. The last one shows that a flag must be a JSON boolean: 1 is refused, not read as true.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutLoadError,
    ::testing::Values(
        BadCase{"font_size_text", R"({"type": "Text", "fontSize": "big"})", "fontSize"},
        BadCase{"cap_insets_short", R"({"type": "ImageView", "scale9": true, "capInsets": [1, 2]})",
                "capInsets"},
        BadCase{"direction_unknown", R"({"type": "ListView", "direction": "diagonal"})", "direction"},
        BadCase{"percent_too_big", R"({"type": "LoadingBar", "percent": 150})", "percent"},
        BadCase{"colour_out_of_range", R"({"type": "Layout", "bgColor": [0, 300, 0]})", "bgColor"},
        BadCase{"gravity_unknown", R"({"type": "ListView", "gravity": "up"})", "gravity"},
        BadCase{"flag_as_number", R"({"type": "ScrollView", "bounce": 1})", "bounce"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace uitest
