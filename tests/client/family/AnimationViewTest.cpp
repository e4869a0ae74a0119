/*
 * Opens the preview with a model entry and checks that its picture fills one fixed square, falling
 * back to a default picture when the file is missing or the model is null. Closing must detach the
 * view, and none of it may send a request to the server.
 */
#include "FamilyFixture.h"
#include "app/views/common/AnimationView.h"

using namespace familytest;

namespace {

class AnimationViewTest : public FamilyFixture {
protected:
    std::shared_ptr<AnimationView> preview(json entry) {
        return open<AnimationView>(ViewArgs::withData(std::make_shared<Json>(std::move(entry))));
    }
};

TEST_F(AnimationViewTest, TheHomePictureFillsTheSquareWhateverItsProportions) {
    writePng("family/wide.png", 400, 200);
    struct Case {
        json model;
        std::string picture;
    } cases[] = {{"wide.png", "family/wide.png"},
                 {"gone.png", "Default/ImageFile.png"},
                 {nullptr, "Default/ImageFile.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model.dump());
        auto v = preview({{"model", c.model}, {"status", 0}});
        auto img = at(v, "bg/Image_1");
        EXPECT_EQ(pictureOf(img), c.picture);
        auto box = img->getBoundingBox();
        // From 20 to 300 is 280 each way, so the 400 x 200 picture is stretched to a square rather
        // than fitted.
        EXPECT_FLOAT_EQ(box.minX(), 20);
        EXPECT_FLOAT_EQ(box.minY(), 20);
        EXPECT_FLOAT_EQ(box.maxX(), 300);
        EXPECT_FLOAT_EQ(box.maxY(), 300);
        EXPECT_TRUE(has(visibleTexts(), "动画预览"));
        ASSERT_TRUE(clickIn(v, "bg/btn_close"));
        EXPECT_FALSE(v->getParent());
    }
    EXPECT_TRUE(logContains("缺少资源gone.png"));
    EXPECT_EQ(server->requests().size(), 0u);
}

}  // namespace

namespace {

TEST_F(AnimationViewTest, Screenshot) {
    // Keeping its 2:1 shape, the picture would be only 140 high at full width and miss a corner
    // point sampled below.
    writePng("family/fangzi_lan.png", 400, 200);
    preview({{"model", "fangzi_lan.png"}});
    screenshot("family_preview.png");
    EXPECT_EQ(visibleTexts(), std::vector<std::string>{"动画预览"});
    // The house's picture fills the square from (20, 20) to (300, 300).
    for (stage::Vec2 p : {stage::Vec2{25, 25}, stage::Vec2{160, 160}, stage::Vec2{295, 295}})
        EXPECT_TRUE(testsupport::nearColor(testsupport::framePixel(p.x, p.y), kPicture)) << p.x << "," << p.y;
}

}  // namespace
