/*
 * Checks how the layout loader turns a description of type Skeleton into a node. The helper build
 * wraps one description as the only child of a root, loads it and returns that child, while the
 * fixture holds the root. Wrong field types throw a LayoutError, whereas absent skeleton files
 * only log a line and leave an unloaded node.
 */
#include <nlohmann/json.hpp>

#include "SkeletonTestSupport.h"
#include "stage/LayoutLoader.h"

namespace {
using namespace skeltest;
using nlohmann::json;
using stage::LayoutLoader;
using stage::Skeleton;

class SkeletonLayout : public SkeletonTest {
protected:
    std::shared_ptr<Skeleton> build(const json& desc) {
        json root = {{"children", json::array({desc})}};
        layout_ = LayoutLoader::instance().build(root, "test layout");
        // Gives null when the child is of another class, so tests assert the pointer before using
        // it.
        return std::dynamic_pointer_cast<Skeleton>(layout_->getChildren().at(0));
    }
    // Keeps the built tree alive and lets a test put it into the scene.
    stage::NodePtr layout_;
};

TEST_F(SkeletonLayout, BuildsAPlayingSkeleton) {
    auto s = build({{"type", "Skeleton"},
                    {"name", "pet"},
                    {"json", "spine/pet/pet.json"},
                    {"animation", "idle"},
                    {"loop", false},
                    {"scale", 0.5},
                    {"pos", {80, 100}}});
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->isLoaded());  // the atlas defaults to the JSON's name ending in .atlas
    EXPECT_EQ(s->getName(), "pet");
    EXPECT_EQ(s->getCurrentAnimationName(0), "idle");
    EXPECT_FLOAT_EQ(s->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(s->getBonePose("head")->position.y, 50);  // loaded at its own size: the node scales it
    int done = 0;
    s->setCompleteListener([&](int, const std::string&, int) { ++done; });
    scene_->addChild(layout_);
    // idle lasts 1 second, so a looping animation would have completed more than once in 3.
    stage::Director::instance().advance(3);
    EXPECT_EQ(done, 1);  // not looping
}

TEST_F(SkeletonLayout, MissingFilesLeaveAnEmptySkeletonAndALogLine) {
    auto s = build({{"type", "Skeleton"}, {"json", "spine/gone/gone.json"}, {"animation", "idle"}});
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isLoaded());
    EXPECT_TRUE(log_.contains("skeleton spine/gone/gone.json: file not found"));
}

TEST_F(SkeletonLayout, WrongFieldsAreLayoutErrors) {
    // The first case lacks the json field; the others give one field a wrong type.
    const json cases[] = {
        {{"type", "Skeleton"}},
        {{"type", "Skeleton"}, {"json", 5}},
        {{"type", "Skeleton"}, {"json", "spine/pet/pet.json"}, {"loop", "yes"}},
        {{"type", "Skeleton"}, {"json", "spine/pet/pet.json"}, {"atlas", true}},
        {{"type", "Skeleton"}, {"json", "spine/pet/pet.json"}, {"animation", 1}},
    };
    for (const auto& c : cases) EXPECT_THROW(build(c), stage::LayoutError) << c.dump();
}

}  // namespace
