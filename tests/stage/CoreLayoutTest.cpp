/*
 * Feeds JSON layouts to the loader, from files named by module or from values parsed in place, and
 * checks the node tree or the error that comes out. A layout that cannot be built must end in a
 * LayoutError whose text leads to the culprit. The last test throws from a timer and an action
 * while the director runs, and follows the errors into the log that the fixture collects.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Label.h"
#include "stage/LayoutLoader.h"
#include "stage/Sprite.h"
#include "stage/Trap.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

class CoreLayoutTest : public StageTest {};

TEST_F(CoreLayoutTest, BuildsATreeFromAModuleName) {
    writeFile("src/ui/common/Demo.json", R"({
      "name": "root", "size": [320, 360],
      "children": [
        {"type": "ColorLayer", "name": "bg", "size": [320, 360], "color": [10, 20, 30], "opacity": 200, "z": -1},
        {"type": "Sprite", "name": "img_logo", "picture": "Default/logo.png", "pos": [160, 250], "size": [80, 80]},
        {"type": "Label", "name": "txt_title", "text": "你好", "fontSize": 24, "pos": [160, 100], "tag": 9,
         "visible": false, "anchor": [0.5, 0]}
      ]})");
    // Dots in the module name become folders below src, and .json is added: ui.common.Demo is read
    // from src/ui/common/Demo.json.
    auto root = LayoutLoader::instance().loadModule("ui.common.Demo");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "root");
    auto bg = root->getChildByName("bg");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_EQ(bg->getOpacity(), 200);
    EXPECT_EQ(bg->getColor(), (Color3B{10, 20, 30}));
    // Finds by name and type together, so a node of another type under this name would fail the
    // next check.
    auto logo = root->findAs<Sprite>("img_logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->getPictureName(), "Default/logo.png");
    EXPECT_EQ(logo->getContentSize(), Size(80, 80));
    auto title = root->findAs<Label>("txt_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getString(), "你好");
    EXPECT_EQ(title->getTag(), 9);
    EXPECT_FALSE(title->isVisible());
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0));
}

// Each bad module must name its file and give a reason: the unknown type, the node with the bad
// field or the allowed range. A message that gives just one of the two does not pass.
TEST_F(CoreLayoutTest, ErrorsNameTheFileAndTheReason) {
    writeFile("src/ui/Broken.json", "{ not json");
    writeFile("src/ui/List.json", "[1, 2]");
    writeFile("src/ui/BadType.json", R"({"children": [{"name": "x", "type": "Gizmo"}]})");
    writeFile("src/ui/BadField.json", R"({"children": [{"name": "btn_ok", "pos": "here"}]})");
    writeFile("src/ui/BadColour.json", R"({"color": [300, 0, 0]})");
    struct Case {
        const char* module;
        const char* fileInMessage;
        const char* reason;
    };
    for (Case c :
         {Case{"ui.Missing", "ui/Missing.json", "not found"}, Case{"ui.Broken", "ui/Broken.json", "JSON"},
          Case{"ui.List", "ui/List.json", "object"}, Case{"ui.BadType", "ui/BadType.json", "Gizmo"},
          Case{"ui.BadField", "ui/BadField.json", "btn_ok"},
          Case{"ui.BadColour", "ui/BadColour.json", "0 to 255"}, Case{"..evil", "", "refused"}}) {
        SCOPED_TRACE(c.module);
        try {
            LayoutLoader::instance().loadModule(c.module);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const LayoutError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(c.fileInMessage), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
        }
    }
}

// Numbers past what a float or an int holds would turn into undefined conversions, then into NaN
// geometry the renderer cannot cut to pixels; the loader refuses them and names the field.
TEST_F(CoreLayoutTest, RefusesNumbersNoLayoutMeans) {
    struct Case {
        const char* node;
        const char* field;
    };
    // Most of these pass the largest float, about 3.4e38. The tag 3e9 would fit a float but not a
    // 32-bit int, whose limit is 2147483647, and the outline of 1e12 is refused although it too is
    // finite as a float.
    const Case cases[] = {
        {R"({"type": "PageView", "size": [160, 1.8e57]})", "size"},
        {R"({"pos": [-1e300, 0]})", "pos"},
        {R"({"tag": 3e9})", "tag"},
        {R"({"z": -1e20})", "z"},
        {R"({"rotation": 1e39})", "rotation"},
        {R"({"type": "Text", "text": "a", "outline": 1e12})", "outline"},
        {R"({"type": "ImageView", "scale9": true, "capInsets": [0, 0, 1e40, 1]})", "capInsets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        try {
            // Builds straight from parsed JSON, with no file involved, so the message is searched
            // for the field alone.
            LayoutLoader::instance().build(nlohmann::json::parse(c.node));
            ADD_FAILURE() << "built";
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
    // What layouts always held still builds: a fractional tag is cut, a large but sane size kept.
    auto n = LayoutLoader::instance().build(nlohmann::json::parse(R"({"tag": 7.9, "size": [1e6, 2]})"));
    EXPECT_EQ(n->getTag(), 7);
    EXPECT_EQ(n->getContentSize(), Size(1e6f, 2));
}

// Three things happen on one node: a timer throws at 0.05 s, an action throws at 0.1 s, and a
// separate sequence counts at 0.2 s. The count proves that neither throw stopped the loop or the
// node's other action.
TEST_F(CoreLayoutTest, TrapPrintsTheErrorWithATracebackAndTheLoopGoesOn) {
    auto n = Node::create();
    scene->addChild(n);
    int after = 0;
    n->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([] {
                                       LayoutLoader::instance().loadModule("ui.Nowhere");
                                   })}));
    n->scheduleOnce([](float) { throw std::runtime_error("timer broke"); }, 0.05f);
    n->runAction(Sequence::create({DelayTime::create(0.2), CallFunc::create([&] { ++after; })}));
    director().advance(0.3);
    EXPECT_EQ(after, 1);
    int errorLines = 0;
    for (std::size_t i = 0; i < logLines.size(); ++i) {
        // Only lines that begin with the prefix count as errors; the traceback lines between them
        // are passed over.
        if (logLines[i].rfind(kErrorPrefix, 0) != 0) continue;
        ++errorLines;
        // The traceback is expected right after its error, so the loop must stop here if the log
        // ends early, before the next line is read.
        ASSERT_LT(i + 1, logLines.size());
        EXPECT_EQ(logLines[i + 1].rfind("traceback", 0), 0u);
        EXPECT_NE(logLines[i + 1].find("#0"), std::string::npos);
    }
    // One from the timer and one from the layout load.
    EXPECT_EQ(errorLines, 2);
    EXPECT_TRUE(logContains("ERROR: timer broke"));
    EXPECT_TRUE(logContains("ERROR: layout ui/Nowhere.json: file not found"));
    // The traceback shows where it was thrown, demangled.
    EXPECT_TRUE(logContains("stage::LayoutLoader::loadModule"));
    // An int is not a std::exception, yet trap must catch it too. It reports failure as false and
    // an undisturbed call as true. Both calls come after the log has been counted, so they do not
    // change the two errors above.
    EXPECT_FALSE(trap("test", [] { throw 42; }));
    EXPECT_TRUE(trap("test", [] {}));
}

}  // namespace
