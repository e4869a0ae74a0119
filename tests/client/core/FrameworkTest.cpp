/*
 * Drives the client's framework from outside: start-up, the view registry, click handling, the
 * stack of shown screens, messages, toasts and the wait indicator. A test usually boots the app,
 * opens a ProbeView through UIHelp, injects touches or advances time, and then reads what the
 * probe, the log, the sound recorder or the scene tree holds. UIHelp, ViewRegistry, the director
 * and the config are shared by whatever runs in the process, so tests that change the registry or
 * the environment put them back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "Startup.h"
#include "app/common/Toast.h"
#include "app/manager/UIHelp.h"
#include "config.h"
#include "packages/mvc/AppBase.h"
#include "packages/mvc/ViewBase.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "support/ClientTest.h"

using namespace stage;
using testsupport::ClientTest;
using testsupport::has;

namespace {

// A screen built in code: a button and a picture, recording what reaches its hooks.
class ProbeView : public ViewBase {
public:
    static std::shared_ptr<ProbeView> create(ViewArgs a = {}) { return build<ProbeView>(std::move(a)); }
    // The tests touch by coordinates as well as by name: (160, 100) must hit the button, (160,
    // 250) the picture, and (20, 20) neither. Moving or enlarging a control here means changing
    // those numbers too. The tags 5 and 8 come back through onClicked.
    void onCreate(const ViewArgs&) override {
        button = ui::Button::create();
        button->setName("btn_probe");
        button->setContentSize({80, 40});
        button->setPosition(160, 100);
        button->setTag(5);
        addChild(button);
        addClickListener(button);
        picture = ui::ImageView::create();
        picture->setName("img_probe");
        picture->setContentSize({60, 60});
        picture->setPosition(160, 250);
        picture->setTag(8);
        addChild(picture);
        addClickListener(picture);
    }
    // Writes name and tag as one entry, so a click on the picture reads "img_probe:8".
    void onClicked(Node* ref, int tag) override {
        clicks.push_back(ref->getName() + ":" + std::to_string(tag));
    }
    bool hasClickHandler() const override { return handler; }
    // Both flags are read at the moment of entering, so a test has to set them inside the factory
    // it hands to showLayer; after showLayer returns it is too late.
    void onEnter() override {
        if (closeOnEnter) removeFromParent();
        if (listen) UIHelp::getInstance()->setListener(shared_from_this());
    }
    // Asks the list of shown screens whether this one is still in it while it leaves. listedAtExit
    // starts as true, so a false value proves both that this hook ran and that the entry was
    // already gone.
    void onExit() override {
        listedAtExit = false;
        for (auto& v : UIHelp::getInstance()->shownViews()) listedAtExit = listedAtExit || v.get() == this;
        UIHelp::getInstance()->removeListener(this);
    }
    // The entry is written before the hook runs, so the order in the list stays the order of
    // delivery even when the hook opens or closes screens.
    void onMessageEvent(const std::string& m, const Json&) override {
        heard->push_back(getName2() + " message " + m);
        if (onMessage) onMessage();
    }
    void onListenEvent(const std::string& m, const Json&) override {
        heard->push_back(getName2() + " listen " + m);
    }
    std::string getName2() const { return label; }

    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::ImageView> picture;
    std::vector<std::string> clicks;
    bool handler = true, closeOnEnter = false, listen = false, listedAtExit = true;
    std::string label;
    // Shared so that several probes can write into one list, which makes the order between screens
    // visible and keeps the entries after a screen is gone.
    std::shared_ptr<std::vector<std::string>> heard = std::make_shared<std::vector<std::string>>();
    std::function<void()> onMessage;
};

// A screen class no module registers.
class UnlistedView : public ViewBase {
public:
    static std::shared_ptr<UnlistedView> create(ViewArgs a = {}) { return build<UnlistedView>(std::move(a)); }
};

// press and lift each send one half of a touch, so a test can look at the state in between or move
// the finger before lifting it.
class FrameworkTest : public ClientTest {
protected:
    std::shared_ptr<ProbeView> open(int z = LayerZIndex::Layer) {
        return UIHelp::getInstance()->showLayer<ProbeView>({}, z);
    }
    void press(Vec2 p) { director().injectTouch(TouchPhase::Began, p); }
    void lift(Vec2 p) { director().injectTouch(TouchPhase::Ended, p); }
};

TEST_F(FrameworkTest, StartsIntoTheOneSceneWithTheFirstScreen) {
    boot();
    auto s = scene();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getName(), "MainScene");
    ASSERT_EQ(s->getChildrenCount(), 1u);
    auto first = std::dynamic_pointer_cast<ViewBase>(s->getChildren()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getName(), "MainScene");
    EXPECT_EQ(first->getApp(), app.get());
    // The first screen sits in the scene as its child but does not count as a shown layer, so the
    // list starts empty.
    EXPECT_TRUE(UIHelp::getInstance()->shownViews().empty());
    director().frame(1.0 / 60, true);  // a first frame draws
}

// The engine knows nothing of this game: start-up gives it the design size, the frame statistics and
// the debug level from src/config, the window's title and scale, and the writable folder's name.
TEST_F(FrameworkTest, StartUpHandsTheEngineThePlatformSettings) {
    const Size design{static_cast<float>(config::DESIGN_WIDTH), static_cast<float>(config::DESIGN_HEIGHT)};
    // Each setting is first given a value that differs from the expected one: another size, the
    // opposite statistics flag, a debug level one higher. Without this the checks after boot could
    // pass on values that start-up never wrote.
    director().setDesignSize({100, 50});
    director().setDisplayStats(!config::SHOW_FPS);
    stage::setDebugLevel(config::DEBUG_LEVEL + 1);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("XDG_DATA_HOME", tempDir.c_str(), 1);
    ::unsetenv("PETWATCH_WRITABLE_PATH");
    // Settings are held from the last load, so unsetting the variable has no effect until this
    // reload. It must come before boot, which then takes the writable folder from XDG_DATA_HOME.
    config::reload();
    boot();
    EXPECT_EQ(director().getWinSize(), design);
    EXPECT_EQ(scene()->getContentSize(), design);
    EXPECT_EQ(director().getRenderer().designSize(), design);
    EXPECT_EQ(director().isDisplayStats(), config::SHOW_FPS);
    EXPECT_EQ(stage::debugLevel(), config::DEBUG_LEVEL);
    // The path is expected with a closing slash, and the folder itself must exist after start-up,
    // not just be named.
    EXPECT_EQ(stage::FileUtils::instance().getWritablePath(),
              (tempDir / config::WRITABLE_FOLDER).string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(tempDir / config::WRITABLE_FOLDER));
    auto window = windowOptions();
    EXPECT_EQ(window.title, config::WINDOW_TITLE);
    EXPECT_EQ(window.windowScale, config::WINDOW_SCALE);
    // An XDG_DATA_HOME that was absent or empty before is unset again; any other value is
    // restored.
    savedXdg.empty() ? ::unsetenv("XDG_DATA_HOME") : ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

// A root without the view is passed over quietly: first.root has no entry, second.root supplies
// the view, and no load error is logged. A root whose entry fails to load is logged, and if no
// other root has the view, the search ends in an exception that names the view and the paths
// tried.
TEST_F(FrameworkTest, CreateViewTriesEachRootInOrder) {
    auto& registry = ViewRegistry::instance();
    registry.addView<ProbeView>("second.root.Probe");
    // What is registered here is a loader that returns the factory, so the throw happens while the
    // view is being loaded, before any screen is built.
    registry.add("broken.root.Probe",
                 []() -> ViewFactory { throw std::runtime_error("syntax error near 'end'"); });
    AppBase twoRoots(AppConfigs{std::vector<std::string>{"first.root", "second.root"}, std::nullopt});
    auto v = twoRoots.createView("Probe");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->getName(), "Probe");
    EXPECT_FALSE(logContains("load view error"));

    AppBase broken(AppConfigs{std::vector<std::string>{"broken.root"}, std::string("Probe")});
    try {
        broken.createView("Probe");
        // Reached only when createView returns; otherwise a missing exception would let the test
        // pass.
        ADD_FAILURE() << "created";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(),
                     "AppBase:createView() - not found view \"Probe\" in search paths \"broken.root\"");
    }
    EXPECT_TRUE(logContains("load view error: syntax error near 'end'"));
    AppBase defaults;
    EXPECT_EQ(defaults.defaultSceneName(), "MainScene");
    EXPECT_EQ(defaults.viewsRoot(), std::vector<std::string>{"src.app.views"});
    // The registry is one instance for the process, so these entries would still be found by later
    // tests.
    registry.remove("second.root.Probe");
    registry.remove("broken.root.Probe");
}

// Tools tell screens apart by the class they were registered as, however the screen was built.
TEST_F(FrameworkTest, AScreenKnowsTheClassItWasRegisteredAs) {
    // The class name is the last part of the registered path, "Probe" from "some.root.Probe". It
    // belongs to the type and not to the factory, so a probe made by its own create has it too,
    // while a class without an entry answers with an empty string.
    auto& registry = ViewRegistry::instance();
    registry.addView<ProbeView>("some.root.Probe");
    struct Case {
        const char* what;
        std::shared_ptr<ViewBase> view;
        const char* className;
    } cases[] = {
        {"through the registry", registry.resolve("some.root.Probe")(ViewArgs{}), "Probe"},
        {"by its own create", ProbeView::create(), "Probe"},
        {"of a class never registered", UnlistedView::create(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.view);
        EXPECT_EQ(c.view->className(), c.className);
    }
    registry.remove("some.root.Probe");
}

TEST_F(FrameworkTest, ButtonCoolDownCountsWholeSeconds) {
    boot();
    struct Case {
        const char* what;
        std::vector<std::int64_t> clickSeconds;
        std::vector<bool> accepted;
    };
    // The second of the last accepted click is what counts. In 10, 10, 10, 11 the first click
    // passes, the next two fall in the same second and are refused, and 11 differs from 10, so it
    // passes. In 100, 50, 50 the step back to 50 passes because it is another second, and the
    // repeat is refused.
    std::vector<Case> cases = {
        {"same second refused, next second passes", {10, 10, 11}, {true, false, true}},
        {"either side of a change of second", {10, 11}, {true, true}},
        {"refused clicks do not push the cool-down", {10, 10, 10, 11}, {true, false, false, true}},
        {"a clock set back does not lock the screen", {100, 50, 50}, {true, true, false}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case starts without a cool-down; otherwise the second 10 or 11
        // from one case could decide the first click of the next. Clearing the recorder makes the
        // sound count below belong to this case alone.
        auto v = open();
        recorder->clear();
        std::size_t accepted = 0;
        for (std::size_t i = 0; i < c.clickSeconds.size(); ++i) {
            // The clock is set by hand, so the outcome does not depend on how fast the test runs.
            director().setWallSeconds(c.clickSeconds[i]);
            // The tap itself must succeed, since a tap that missed the button would look just like
            // a refused click.
            ASSERT_TRUE(tap("btn_probe"));
            EXPECT_EQ(v->clicks.size(), accepted + (c.accepted[i] ? 1 : 0)) << "click " << i;
            // Taken from the real count, so one wrong click does not make the following ones fail
            // as well.
            accepted = v->clicks.size();
            EXPECT_FLOAT_EQ(v->button->getScale(), 1);
        }
        // every release plays the click sound, refused or not
        EXPECT_EQ(soundsPlayed(), std::vector<std::string>(c.clickSeconds.size(), "sound/click.mp3"));
        // Takes this button out of the tree, so that "btn_probe" names a single button in the next
        // case.
        v->removeFromParent();
    }
}

// A button counts a click only when the finger is lifted on it. Dragging to (10, 10) and lifting
// there gives back the full scale from 0.95 but brings neither click nor sound.
TEST_F(FrameworkTest, ButtonLiftedAwayAndScreensWithoutDispatcher) {
    boot();
    auto v = open();
    press({160, 100});
    EXPECT_FLOAT_EQ(v->button->getScale(), 0.95f);
    director().injectTouch(TouchPhase::Moved, {10, 10});
    lift({10, 10});
    EXPECT_FLOAT_EQ(v->button->getScale(), 1);
    EXPECT_TRUE(v->clicks.empty());
    EXPECT_TRUE(soundsPlayed().empty());

    v->handler = false;  // no dispatcher: sound and press look only
    tap("btn_probe");
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"sound/click.mp3"});
    EXPECT_FALSE(logContains("cd:"));
}

// A picture follows other rules than a button. The first click counts although the finger is
// lifted at (300, 20), far from the picture, and the tap right after it counts as well, hence two
// equal entries. click_cd staying at 0 shows that pictures do not start the cool-down.
TEST_F(FrameworkTest, PictureClicksWhereverLiftedWithoutSoundOrCoolDown) {
    boot();
    auto v = open();
    press({160, 250});
    EXPECT_FLOAT_EQ(v->picture->getScale(), 0.95f);
    director().injectTouch(TouchPhase::Moved, {300, 20});
    lift({300, 20});
    tap("img_probe");
    EXPECT_EQ(v->clicks, (std::vector<std::string>{"img_probe:8", "img_probe:8"}));
    EXPECT_FLOAT_EQ(v->picture->getScale(), 1);
    EXPECT_TRUE(soundsPlayed().empty());
    EXPECT_EQ(v->click_cd, 0);
}

TEST_F(FrameworkTest, BackdropSwallowsSoNothingBelowATouchIsReached) {
    boot();
    // Two equal screens at the same z put their buttons on the same spot, so the two click lists
    // tell which screen received the touch.
    auto below = open();
    auto above = open();
    tapAt({160, 100});  // where both have their button: only the top one hears it
    EXPECT_EQ(above->clicks.size(), 1u);
    EXPECT_TRUE(below->clicks.empty());
    tapAt({20, 20});  // nothing of the top screen there: its backdrop keeps the touch
    EXPECT_EQ(above->clicks.size(), 1u);
}

TEST_F(FrameworkTest, LayerStackListsOnlyScreensInTheTree) {
    boot();
    // An empty factory is refused with an exception and leaves no entry: the list below holds just
    // the three screens opened afterwards.
    EXPECT_THROW(UIHelp::getInstance()->showLayer(ViewFactory{}), std::invalid_argument);
    auto a = open();
    auto b = open();
    auto dialog = open(LayerZIndex::Dialog);
    auto shown = UIHelp::getInstance()->shownViews();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], a);
    EXPECT_EQ(shown[1], b);
    auto root = UIHelp::getInstance()->getRootNode();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "rootNode");
    // Sorted from bottom to top, so back() is the screen drawn last. The dialog's z puts it there,
    // and between a and b, which share a z, the order of opening decides.
    auto& order = root->getSortedChildren();
    EXPECT_EQ(order.back(), dialog);
    EXPECT_EQ(order[order.size() - 2], b);  // same z: the later above

    b->removeFromParent();
    EXPECT_FALSE(b->listedAtExit);  // taken off before its own onExit ran
    EXPECT_EQ(UIHelp::getInstance()->shownViews().size(), 2u);

    ViewArgs none;
    // This screen removes itself while it is still being added. The count must stay at two, so
    // showLayer may not leave an entry for a screen that is out of the tree by the time it
    // returns.
    auto closing = UIHelp::getInstance()->showLayer(
        [](ViewArgs args) -> std::shared_ptr<ViewBase> {
            auto v = ProbeView::create(std::move(args));
            v->closeOnEnter = true;
            return v;
        },
        none);
    EXPECT_EQ(UIHelp::getInstance()->shownViews().size(), 2u);
}

// A message goes out in two passes: first onMessageEvent on the shown screens in the order they
// were opened, then onListenEvent on the registered listeners. Who hears it is settled before
// delivery starts, except that a screen which leaves meanwhile is skipped.
TEST_F(FrameworkTest, MessagesReachShownScreensThenListenersFromASnapshot) {
    boot();
    auto heard = std::make_shared<std::vector<std::string>>();
    // The factory fills in label, listen and heard before the probe enters the tree, because
    // onEnter reads listen to decide whether to register.
    auto make = [&](const std::string& label, bool listen) {
        auto v = UIHelp::getInstance()->showLayer(
            [&, label, listen](ViewArgs args) -> std::shared_ptr<ViewBase> {
                auto p = ProbeView::create(std::move(args));
                p->label = label;
                p->listen = listen;
                p->heard = heard;
                return p;
            },
            {});
        return std::static_pointer_cast<ProbeView>(v);
    };
    auto a = make("a", true);
    auto b = make("b", false);
    auto c = make("c", true);
    UIHelp::getInstance()->setListener(a);  // twice: still one entry
    std::shared_ptr<ProbeView> late;
    b->onMessage = [&] {
        c->removeFromParent();      // leaves during delivery: hears nothing further
        late = make("late", true);  // opens during delivery: hears nothing of this one
    };
    // Traced: a hears it, then b hears it, closes c and opens late. c is skipped in both passes.
    // late has registered as a listener before the second pass begins, yet it hears nothing, so a
    // is the only listener reached.
    UIHelp::getInstance()->postMessage("refreshUserInfo");
    EXPECT_EQ(*heard, (std::vector<std::string>{"a message refreshUserInfo", "b message refreshUserInfo",
                                                "a listen refreshUserInfo"}));
    heard->clear();
    // Without this the second message would run the hook again and open another screen.
    b->onMessage = nullptr;
    UIHelp::getInstance()->removeListener(b.get());  // not registered: nothing changes
    // Now late takes part in both passes, after the older screens. a appears once among the
    // listeners although it was registered twice.
    UIHelp::getInstance()->postMessage("login_login");
    EXPECT_EQ(*heard, (std::vector<std::string>{"a message login_login", "b message login_login",
                                                "late message login_login", "a listen login_login",
                                                "late listen login_login"}));
}

TEST_F(FrameworkTest, ChildDialogHearsNoMessages) {
    boot();
    auto opener = open();
    opener->label = "opener";
    auto dialog = ProbeView::create();
    dialog->label = "dialog";
    // Both probes write into the same list, so anything the dialog heard would show up next to the
    // opener's entry. Being a child of a shown screen is not enough: only the opener went through
    // showLayer.
    dialog->heard = opener->heard;
    opener->addChild(dialog);
    UIHelp::getInstance()->postMessage("link_layer", Json{{"link", 5}});
    EXPECT_EQ(*opener->heard, std::vector<std::string>{"opener message link_layer"});
}

TEST_F(FrameworkTest, ToastsStackInAColumnAndLeaveOnTheirOwnTime) {
    boot();
    auto* ui = UIHelp::getInstance();
    ui->showToast(std::string("一"));
    advance(0.03);
    ui->showToast(std::string("二"));
    advance(0.03);
    ui->showToast(std::string("三\n四"));
    auto column = scene()->getChildByName(toast::kColumnName);
    ASSERT_TRUE(column);
    EXPECT_EQ(column->getLocalZOrder(), toast::kZOrder);
    auto items = column->getChildren();
    // Children come in the order they were added, so items[0] is the oldest toast and items[2] the
    // newest.
    ASSERT_EQ(items.size(), 3u);
    float mid = director().getWinSize().height / 2;
    // An item's position is its centre, so its edges lie half a height away. In a window 360 high,
    // an item 40 high that stands on the middle line at 180 has its position at 200.
    auto bottom = [](const NodePtr& n) { return n->getPositionY() - n->getContentSize().height / 2; };
    auto top = [](const NodePtr& n) { return n->getPositionY() + n->getContentSize().height / 2; };
    EXPECT_NEAR(bottom(items[2]), mid, 0.01);                          // newest on the middle line
    EXPECT_NEAR(bottom(items[1]), top(items[2]) + toast::kGap, 0.01);  // older ones above
    EXPECT_NEAR(bottom(items[0]), top(items[1]) + toast::kGap, 0.01);
    EXPECT_GT(items[2]->getContentSize().height, items[1]->getContentSize().height);  // two lines

    // The text shows only after the 0.3 s unfold, white whatever the caller asked.
    EXPECT_EQ(toasts().size(), 3u);
    auto texts = visibleTexts();
    EXPECT_FALSE(has(texts, "三\n四"));
    advance(0.35);
    texts = visibleTexts();
    EXPECT_TRUE(has(texts, "三\n四"));
    // Long enough for all three to run out; the column must go with the last of them.
    advance(10);
    EXPECT_FALSE(scene()->getChildByName(toast::kColumnName));
}

// A toast stays for the seconds asked plus about 0.55. "short" asked for 2: still there at 2.5,
// gone at 2.6. "long" asked for 6 and is one second older: still there at 1 + 2.5 + 0.1 + 2.9 =
// 6.5, gone at 6.6. Neither end moves because of the other toast.
TEST_F(FrameworkTest, ToastLifetimesAreIndependent) {
    boot();
    auto* ui = UIHelp::getInstance();
    ui->showToast(std::string("long"), 6);
    advance(1);
    ui->showToast(std::string("short"), 2);
    advance(2.5);
    EXPECT_EQ(toasts(), (std::vector<std::string>{"long", "short"}));
    advance(0.1);  // 2.55 s after it appeared
    EXPECT_EQ(toasts(), std::vector<std::string>{"long"});
    advance(2.9);
    EXPECT_EQ(toasts(), std::vector<std::string>{"long"});
    advance(0.1);  // 6.55 s after the first appeared
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(scene()->getChildByName(toast::kColumnName));
}

// A server's failure message may be of any length: the toast keeps its lines, cuts each at what its
// column (the window's width) shows and shows a few of them.
TEST_F(FrameworkTest, LongToastTextsAreCutToTheColumnAndAFewLines) {
    boot();
    std::string chinese;
    for (int i = 0; i < 5000; ++i) chinese += "网络";
    std::string manyLines;
    for (int i = 0; i < 100'000; ++i) manyLines += "第" + std::to_string(i) + "行\n";
    struct Case {
        std::string text;
        std::vector<std::string> starts;  // what each shown line starts with
        bool cut;                         // whether the shown text ends with the ellipsis
    };
    // The rows cover both kinds of cut: a single line too wide for the column, and more than three
    // lines. Four short lines show three and end in the ellipsis, while two short lines stay
    // whole.
    const Case cases[] = {
        {"短", {"短"}, false},
        {"账号异常，请稍后再试", {"账号异常，请稍后再试"}, false},
        {"一\n二", {"一", "二"}, false},
        {std::string(10'000, 'x'), {"xxxx"}, true},
        {std::string(200'000, 'y'), {"yyyy"}, true},
        {chinese, {"网络"}, true},
        {manyLines, {"第0行", "第1行", "第2行"}, true},
        {"a\r\nb\nc\nd", {"a", "b", "c"}, true},
    };
    const float window = director().getWinSize().width;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        // The column of the case before is taken away, so toasts() returns this text alone.
        if (auto column = scene()->getChildByName("listView")) column->removeFromParent();
        UIHelp::getInstance()->showToast(c.text);
        auto shown = toasts();
        ASSERT_EQ(shown.size(), 1u);
        std::vector<std::string> lines;
        // Splits at each newline and keeps the last piece, which has none. For "a\nb", of size 3,
        // it takes "a" at 0, then "b" at 2, and stops as start becomes 4. An empty text would
        // still give one empty line.
        for (std::size_t start = 0; start <= shown[0].size();) {
            auto end = shown[0].find('\n', start);
            if (end == std::string::npos) end = shown[0].size();
            lines.push_back(shown[0].substr(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ(lines.size(), c.starts.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].starts_with(c.starts[i])) << lines[i];
        EXPECT_EQ(shown[0].ends_with("…"), c.cut) << shown[0];
        // A bound in bytes, 400 for each of three lines; a Chinese character takes three bytes in
        // UTF-8. It makes sure that a huge message is shortened and not just clipped on screen.
        EXPECT_LE(shown[0].size(), 3u * 400);
        auto item = scene()->getChildByName("listView")->getChildByName("toast");
        ASSERT_TRUE(item);
        EXPECT_LE(item->getContentSize().width, window + toast::kFrame);
    }
}

TEST_F(FrameworkTest, ValuesThatAreNoTextShowNoToast) {
    boot();
    // An empty string, an object, null, an array and a boolean are all dropped before a column is
    // even made. A number is accepted and shown as its digits, 42 as "42".
    for (const Json& v : {Json(""), Json::object(), Json(), Json::array(), Json(true)}) {
        UIHelp::getInstance()->showToast(v);
        EXPECT_FALSE(scene()->getChildByName(toast::kColumnName)) << v.dump();
    }
    UIHelp::getInstance()->showToast(Json(42));
    EXPECT_EQ(toasts(), std::vector<std::string>{"42"});
}

TEST_F(FrameworkTest, WaitIndicatorIsOneReplacedAndClosesAfterFiveSeconds) {
    boot();
    auto v = open();
    auto* ui = UIHelp::getInstance();
    ui->showPopWait();
    // Holding the pointer keeps the first indicator alive after it is replaced, so its missing
    // parent can be checked below.
    auto first = scene()->getChildByName("PopWait");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getLocalZOrder(), LayerZIndex::Wait);
    advance(1);
    ui->showPopWait();  // replaces it and restarts the 5 s
    advance(0.05);
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_TRUE(scene()->getChildByName("PopWait"));
    tap("btn_probe");  // under the indicator: nothing is pressed
    EXPECT_TRUE(v->clicks.empty());
    // About 4.55 s after the second call but 5.55 s after the first, so an indicator still showing
    // proves that the time was restarted. The next step passes 5 s from the second call.
    advance(4.5);
    EXPECT_TRUE(popWaitShowing());
    advance(0.6);
    EXPECT_FALSE(popWaitShowing());
    // The indicator stops counting as showing first; its node is looked for only after a little
    // more time.
    advance(0.05);
    EXPECT_FALSE(scene()->getChildByName("PopWait"));
    ui->dismissPopWait();  // nothing showing: nothing happens
}

}  // namespace
