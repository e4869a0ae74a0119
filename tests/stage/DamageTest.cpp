#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Label.h"
#include "stage/Limits.h"
#include "stage/Sprite.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Layout.h"
#include "stage/ui/ListView.h"
#include "support/StageTest.h"

using namespace stage;
using testsupport::StageTest;

namespace {

using Frame = std::vector<std::uint32_t>;

// Pictures that are drawn differently: with a half-clear band and a clear corner, with only the band,
// and opaque ones, copied rather than blended.
const char* const kPictures[] = {"grad.png", "band.png", "wide.png", "brick.png", "tile.png", "spot.png"};
const char* const kSlices[] = {"panel.png", "frame.png"};
// Numbers of one width: a label turning from one to another keeps its size and place.
const char* const kWords[] = {"Pip",          "wants", "a snack", "Level 7", "12:45",
                              "Hello there!", "ok",    "Mmm",     "x",       "Three little pets",
                              "999",          "",      "3560",    "3561",    "12:46"};
const Color3B kTints[] = {{255, 255, 255}, {255, 255, 255}, {230, 180, 90}, {90, 200, 255},
                          {128, 128, 128}, {255, 40, 40},   {0, 0, 0}};
const std::uint8_t kOpacities[] = {255, 255, 255, 200, 128, 60, 0};
// Angles come back often, so that pictures stay at one long enough to be drawn from turned copies.
const float kAngles[] = {0, 0, 12, 30, 45, 90, 180, -20, -33.5f};
const float kScales[] = {1, 1, 0.5f, 0.8f, 1.25f, 1.5f, 2, 0.33f};

// A frame's pixel as its surface holds it, 0xAARRGGBB.
std::string pixelText(std::uint32_t p) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", p);
    return text;
}

// Empty when the frames are the same; otherwise the first pixel that differs and how many do.
std::string difference(const Frame& partial, const Frame& whole, int pitch, int height) {
    if (partial == whole) return {};
    if (partial.size() != whole.size()) return "the frames differ in size";
    std::size_t first = partial.size(), count = 0;
    for (std::size_t i = 0; i < partial.size(); ++i)
        if (partial[i] != whole[i]) {
            first = std::min(first, i);
            ++count;
        }
    std::ostringstream out;
    const auto x = static_cast<int>(first % pitch), y = static_cast<int>(first / pitch);
    out << "first differing pixel (" << x << ", " << y << ") from the top-left (design point (" << x << ", "
        << height - 1 - y << ")): " << pixelText(partial[first]) << " drawn, " << pixelText(whole[first])
        << " in the whole redraw; " << count << " pixels differ";
    return out.str();
}

// A scene of a few dozen nodes of every kind the renderer draws in its own way, changed at random,
// and what each change was, so that a failure can be read and replayed from its seed.
class Scenery {
public:
    Scenery(Scene& scene, std::mt19937& rng) : scene_(scene), rng_(rng) { build(); }

    // One to three changes; what they were.
    std::vector<std::string> change() {
        std::vector<std::string> done;
        // The cover hides what lies under it a few steps at a time, so that most frames show changes.
        if (cover_->isVisible() && --coverSteps_ <= 0) {
            cover_->setVisible(false);
            done.emplace_back("cover: hidden");
        }
        for (int n = pick(1, 3); n > 0; --n) done.push_back(changeOnce());
        return done;
    }

private:
    enum class Kind { Sprite, Label, Slice, Layer, Group, Clip, List, Row };
    struct Part {
        NodePtr node;
        Kind kind;
        std::string name;
        Rect area;  // where it may go, in its parent's space
    };

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <class T, std::size_t N>
    const T& oneOf(const T (&from)[N]) {
        return from[pick(0, static_cast<int>(N) - 1)];
    }
    Vec2 placeIn(Rect r) { return {real(r.minX(), r.maxX()), real(r.minY(), r.maxY())}; }

    static constexpr Rect kScreen{-30, -30, 380, 420};  // reaching past every edge
    static constexpr Rect kInside{-40, -40, 220, 180};  // inside a group or a clip
    static constexpr Rect kInRow{0, 0, 150, 34};
    static constexpr Size kRow{150, 34};

    Part& add(NodePtr node, Kind kind, const std::string& what, Rect area) {
        parts_.push_back({std::move(node), kind, what + std::to_string(++made_), area});
        parts_.back().node->setName(parts_.back().name);
        return parts_.back();
    }

    NodePtr sprite() {
        auto s = Sprite::create(oneOf(kPictures));
        if (chance(0.3)) s->setScale(oneOf(kScales));
        if (chance(0.3)) s->setRotation(oneOf(kAngles));
        if (chance(0.15)) s->setFlippedX(true);
        return s;
    }
    NodePtr label() {
        auto l = Label::create(oneOf(kWords), static_cast<float>(pick(12, 28)));
        if (chance(0.3)) l->enableOutline({20, 20, 20, 255}, 2);
        if (chance(0.3)) l->setDimensions({real(40, 140), 0});
        l->setColor(oneOf(kTints));
        return l;
    }
    NodePtr slice() {
        auto v = ui::ImageView::create(oneOf(kSlices));
        v->setScale9Enabled(true);
        v->setCapInsets({12, 10, 40, 28});
        v->setContentSize({real(20, 190), real(14, 120)});
        return v;
    }
    std::uint8_t level(int lo = 0, int hi = 255) { return static_cast<std::uint8_t>(pick(lo, hi)); }

    NodePtr layer() {
        const std::uint8_t alpha = chance(0.5) ? 255 : level(60, 220);
        const Color4B c{level(), level(), level(), alpha};
        auto l = ColorLayer::create(c);
        l->setContentSize({real(10, 200), real(10, 160)});
        return l;
    }
    // A node drawn by itself, into `parent`.
    void addLeaf(Node& parent, Rect area) {
        const int kind = pick(0, 9);
        Part& p = kind < 5   ? add(sprite(), Kind::Sprite, "sprite", area)
                  : kind < 7 ? add(label(), Kind::Label, "label", area)
                  : kind < 8 ? add(slice(), Kind::Slice, "slice", area)
                             : add(layer(), Kind::Layer, "layer", area);
        p.node->setPosition(placeIn(area));
        parent.addChild(p.node, pick(-3, 3));
    }
    ui::LayoutPtr row() {
        auto r = ui::Layout::create();
        r->setContentSize(kRow);
        r->setBackGroundColor({level(), 120, level()});
        if (chance(0.3)) r->setBackGroundColorOpacity(level(80, 200));
        add(r, Kind::Row, "row", kInRow);
        for (int i = pick(1, 2); i > 0; --i) addLeaf(*r, kInRow);
        return r;
    }

    void build() {
        scene_.addChild(ColorLayer::create({40, 70, 100, 255}, 320, 360), -10);
        for (int i = 0; i < 8; ++i) addLeaf(scene_, kScreen);
        for (int i = 0; i < 2; ++i) {
            add(label(), Kind::Label, "label", kScreen).node->setPosition(placeIn(kScreen));
            scene_.addChild(parts_.back().node, pick(-3, 3));
            add(slice(), Kind::Slice, "slice", kScreen).node->setPosition(placeIn(kScreen));
            scene_.addChild(parts_.back().node, pick(-3, 3));
            add(layer(), Kind::Layer, "layer", kScreen).node->setPosition(placeIn(kScreen));
            scene_.addChild(parts_.back().node, pick(-3, 3));
        }
        // Turned, scaled and faded as a whole with what it holds.
        auto group = Node::create();
        add(group, Kind::Group, "group", kScreen);
        group->setPosition(placeIn({60, 60, 200, 240}));
        scene_.addChild(group, pick(-3, 3));
        for (int i = 0; i < 3; ++i) addLeaf(*group, kInside);
        // Cuts off what reaches past its edges.
        auto clip = Node::create();
        add(clip, Kind::Clip, "clip", kScreen);
        clip->setContentSize({140, 100});
        clip->setClippingEnabled(true);
        clip->setPosition(placeIn({-20, -20, 250, 300}));
        scene_.addChild(clip, pick(-3, 3));
        for (int i = 0; i < 4; ++i) addLeaf(*clip, kInside);
        // Rows that lie partly outside its window.
        list_ = ui::ListView::create();
        add(list_, Kind::List, "list", kScreen);
        list_->setContentSize({150, 120});
        list_->setItemsMargin(4);
        list_->setPosition(placeIn({-20, 0, 200, 260}));
        scene_.addChild(list_, pick(-3, 3));
        for (int i = 0; i < 7; ++i) list_->pushBackCustomItem(row());
        list_->jumpToPercentVertical(real(0, 100));
        // Moved by the action clock.
        auto spinner = Sprite::create("grad.png");
        add(spinner, Kind::Sprite, "spinner", kScreen).node->setPosition(placeIn(kScreen));
        scene_.addChild(spinner, pick(-3, 3));
        spinner->runAction(RepeatForever::create(RotateBy::create(3, 360)));
        auto walker = Sprite::create("brick.png");
        add(walker, Kind::Sprite, "walker", kScreen).node->setPosition(placeIn({0, 0, 240, 360}));
        scene_.addChild(walker, pick(-3, 3));
        walker->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(1.5, {80.5f, 10}), MoveBy::create(1.5, {-80.5f, -10})})));
        // Hides the whole frame when shown where it belongs: a picture or a colour.
        cover_ = chance(0.5) ? NodePtr(ColorLayer::create({200, 190, 170, 255}, 320, 360))
                             : NodePtr(Sprite::create("screen.png"));
        cover_->setName("cover");
        cover_->setAnchorPoint({0, 0});
        cover_->setVisible(false);
        scene_.addChild(cover_, 0);
    }

    // Nodes taken away (with whatever held them) are no longer parts.
    void purge() {
        std::erase_if(parts_, [](const Part& p) { return !p.node->isRunning(); });
    }

    std::vector<Part*> partsOf(const std::function<bool(Kind)>& fits) {
        std::vector<Part*> out;
        for (auto& p : parts_)
            if (fits(p.kind)) out.push_back(&p);
        return out;
    }
    Part* anyOf(const std::function<bool(Kind)>& fits) {
        auto found = partsOf(fits);
        return found.empty() ? nullptr : found[pick(0, static_cast<int>(found.size()) - 1)];
    }
    static bool leaf(Kind k) {
        return k == Kind::Sprite || k == Kind::Label || k == Kind::Slice || k == Kind::Layer;
    }

    std::string changeOnce();
    std::string changeCover();
    std::string tick();

    Scene& scene_;
    std::mt19937& rng_;
    std::vector<Part> parts_;
    std::shared_ptr<ui::ListView> list_;
    NodePtr cover_;
    int coverSteps_ = 0;
    int made_ = 0;
};

std::string Scenery::tick() {
    const int steps = pick(1, 4);
    Director::instance().advance(steps * Director::instance().getStepSeconds());
    return "the action clock stepped " + std::to_string(steps) + " times";
}

std::string Scenery::changeCover() {
    std::ostringstream what;
    what << "cover: ";
    if (!cover_->isVisible()) {
        cover_->setVisible(true);
        cover_->setPosition(0, 0);
        cover_->setOpacity(255);
        cover_->setLocalZOrder(pick(-2, 2));
        coverSteps_ = pick(1, 4);
        what << "shown over the whole frame at z " << cover_->getLocalZOrder() << " for " << coverSteps_
             << " steps";
    } else if (chance(0.5)) {
        cover_->setPosition(Vec2{static_cast<float>(pick(-20, 20)), static_cast<float>(pick(-2, 2))});
        what << "moved to (" << cover_->getPositionX() << ", " << cover_->getPositionY() << ")";
    } else {
        cover_->setOpacity(static_cast<std::uint8_t>(pick(150, 254)));
        what << "faded to " << int(cover_->getOpacity());
    }
    return what.str();
}

std::string Scenery::changeOnce() {
    purge();
    enum Change {
        Move,
        Resize,
        Tint,
        Fade,
        Text,
        Picture,
        Visible,
        Order,
        Add,
        Remove,
        Turn,
        Scale,
        Mirror,
        Scroll,
        Cover,
        Clock,
        kChanges
    };
    // How often each comes, against the others.
    static constexpr int kWeights[kChanges] = {8, 4, 3, 3, 3, 3, 3, 3, 2, 2, 4, 4, 2, 2, 1, 2};
    int roll = pick(0, std::accumulate(std::begin(kWeights), std::end(kWeights), 0) - 1);
    int change = 0;
    while (change < kChanges - 1 && roll >= kWeights[change]) roll -= kWeights[change++];
    std::ostringstream what;
    auto named = [&](Part& p) -> Part& {
        what << p.name << ": ";
        return p;
    };
    switch (change) {
        case Move: {
            Part* p = anyOf([](Kind k) { return k != Kind::Row; });
            if (!p) break;
            Node& n = *named(*p).node;
            Vec2 to = n.getPosition();
            if (chance(0.4))
                to = to + Vec2{real(-6, 6), real(-6, 6)};
            else if (chance(0.6))
                to = to + Vec2{static_cast<float>(pick(-20, 20)), static_cast<float>(pick(-20, 20))};
            else
                to = placeIn(p->area);
            to = {std::clamp(to.x, p->area.minX(), p->area.maxX()),
                  std::clamp(to.y, p->area.minY(), p->area.maxY())};
            n.setPosition(to);
            what << "moved to (" << to.x << ", " << to.y << ")";
            return what.str();
        }
        case Resize: {
            Part* p = anyOf([](Kind k) {
                return k == Kind::Layer || k == Kind::Slice || k == Kind::Label || k == Kind::Clip ||
                       k == Kind::Row;
            });
            if (!p) break;
            Node& n = *named(*p).node;
            if (p->kind == Kind::Label) {
                auto& l = static_cast<Label&>(n);
                if (chance(0.5)) {
                    l.setFontSize(static_cast<float>(pick(10, 30)));
                    what << "font size " << l.getFontSize();
                } else {
                    l.setDimensions({chance(0.3) ? 0 : real(30, 160), 0});
                    what << "wrapped at " << l.getDimensions().width;
                }
            } else if (p->kind == Kind::Row) {
                n.setContentSize({kRow.width, static_cast<float>(pick(20, 60))});
                what << "height " << n.getContentSize().height;
            } else {
                n.setContentSize({real(8, 220), real(8, 180)});
                what << "size " << n.getContentSize().width << " x " << n.getContentSize().height;
            }
            return what.str();
        }
        case Tint: {
            Part* p = anyOf([](Kind k) { return leaf(k) || k == Kind::Row; });
            if (!p) break;
            Node& n = *named(*p).node;
            if (p->kind == Kind::Row) {
                auto& r = static_cast<ui::Layout&>(n);
                r.setBackGroundColor(oneOf(kTints));
                what << "background "
                     << testsupport::rgbText({r.getBackGroundColor().r, r.getBackGroundColor().g,
                                              r.getBackGroundColor().b, 255});
            } else if ((p->kind == Kind::Sprite || p->kind == Kind::Slice) && chance(0.25)) {
                n.setGrey(!n.isGrey());
                what << (n.isGrey() ? "grey" : "in colour");
            } else {
                n.setColor(oneOf(kTints));
                what << "tinted "
                     << testsupport::rgbText({n.getColor().r, n.getColor().g, n.getColor().b, 255});
            }
            return what.str();
        }
        case Fade: {
            Part* p = anyOf([](Kind) { return true; });
            if (!p) break;
            named(*p).node->setOpacity(oneOf(kOpacities));
            what << "opacity " << int(p->node->getOpacity());
            return what.str();
        }
        case Text: {
            Part* p = anyOf([](Kind k) { return k == Kind::Label; });
            if (!p) break;
            static_cast<Label&>(*named(*p).node).setString(oneOf(kWords));
            what << "text \"" << static_cast<Label&>(*p->node).getString() << "\"";
            return what.str();
        }
        case Picture: {
            Part* p = anyOf([](Kind k) { return k == Kind::Sprite || k == Kind::Slice; });
            if (!p) break;
            Node& n = *named(*p).node;
            if (p->kind == Kind::Sprite) {
                auto& s = static_cast<Sprite&>(n);
                s.setTexture(oneOf(kPictures));
                what << "picture " << s.getPictureName();
            } else {
                auto& v = static_cast<ui::ImageView&>(n);
                v.loadTexture(oneOf(kSlices));
                what << "picture " << v.getPictureName();
            }
            return what.str();
        }
        case Visible: {
            Part* p = anyOf([](Kind) { return true; });
            if (!p) break;
            named(*p).node->setVisible(!p->node->isVisible());
            what << (p->node->isVisible() ? "shown" : "hidden");
            return what.str();
        }
        case Order: {
            Part* p = anyOf([](Kind k) { return k != Kind::Row; });
            if (!p) break;
            named(*p).node->setLocalZOrder(pick(-3, 3));
            what << "z " << p->node->getLocalZOrder();
            return what.str();
        }
        case Add: {
            if (parts_.size() >= 70) break;
            if (chance(0.2)) {
                auto r = row();
                const auto at = static_cast<std::size_t>(pick(0, static_cast<int>(list_->getItemCount())));
                list_->insertCustomItem(r, at);
                what << r->getName() << ": added to the list at " << at;
                return what.str();
            }
            Part* holder =
                anyOf([](Kind k) { return k == Kind::Group || k == Kind::Clip || k == Kind::Row; });
            const bool onScene = !holder || chance(0.5);
            Node& parent = onScene ? static_cast<Node&>(scene_) : *holder->node;
            addLeaf(parent, onScene ? kScreen : holder->kind == Kind::Row ? kInRow : kInside);
            what << parts_.back().name << ": added to " << (onScene ? "the scene" : parent.getName())
                 << " at (" << parts_.back().node->getPositionX() << ", "
                 << parts_.back().node->getPositionY() << ")";
            return what.str();
        }
        case Remove: {
            if (partsOf(leaf).size() < 20) break;
            Part* p = anyOf([](Kind k) { return leaf(k) || k == Kind::Row; });
            if (!p) break;
            named(*p);
            what << "removed";
            if (p->kind == Kind::Row)
                list_->removeItem(static_cast<std::size_t>(list_->getIndex(p->node.get())));
            else
                p->node->removeFromParent();
            const std::string done = what.str();
            purge();
            return done;
        }
        case Turn: {
            Part* p = anyOf([](Kind k) { return leaf(k) || k == Kind::Group; });
            if (!p) break;
            named(*p).node->setRotation(chance(0.8) ? oneOf(kAngles) : real(-180, 180));
            what << "turned to " << p->node->getRotation();
            return what.str();
        }
        case Scale: {
            Part* p = anyOf([](Kind k) { return leaf(k) || k == Kind::Group || k == Kind::Clip; });
            if (!p) break;
            Node& n = *named(*p).node;
            if (chance(0.7)) {
                n.setScale(oneOf(kScales));
            } else {
                const Vec2 s{real(0.3f, 2.2f), real(0.3f, 2.2f)};
                n.setScale(s.x, s.y);
            }
            what << "scaled " << n.getScaleX() << " x " << n.getScaleY();
            return what.str();
        }
        case Mirror: {
            Part* p = anyOf(leaf);
            if (!p) break;
            Node& n = *named(*p).node;
            if (p->kind == Kind::Sprite && chance(0.7)) {
                auto& s = static_cast<Sprite&>(n);
                if (chance(0.6))
                    s.setFlippedX(!s.isFlippedX());
                else
                    s.setFlippedY(!s.isFlippedY());
                what << "flipped" << (s.isFlippedX() ? " sideways" : "")
                     << (s.isFlippedY() ? " upside down" : "")
                     << (s.isFlippedX() || s.isFlippedY() ? "" : " back");
            } else {
                n.setScaleX(-n.getScaleX());
                what << "mirrored, scale x " << n.getScaleX();
            }
            return what.str();
        }
        case Scroll: {
            what << "list: ";
            if (chance(0.5)) {
                list_->jumpToPercentVertical(real(0, 100));
                what << "scrolled to " << list_->getScrolledPercentVertical() << "%";
            } else {
                const Vec2 at = list_->getInnerContainerPosition() + Vec2{0, real(-30, 30)};
                list_->setInnerContainerPosition(at);
                what << "content at y " << at.y;
            }
            return what.str();
        }
        case Cover:
            return changeCover();
        default:
            break;
    }
    return tick();
}

class DamageTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        writeGradient("grad.png", 64, 48, true);
        writeGradient("band.png", 40, 56);
        writeGradient("wide.png", 120, 30, true);
        writeGradient("panel.png", 64, 48);
        writeGradient("frame.png", 60, 60, true);
        testsupport::writeSolidPng((tempDir / "res/brick.png").string(), 48, 32, {200, 90, 40, 255});
        testsupport::writeSolidPng((tempDir / "res/tile.png").string(), 24, 24, {30, 160, 70, 255});
        testsupport::writeSolidPng((tempDir / "res/screen.png").string(), 320, 360, {90, 60, 140, 255});
        // The gradient but for a 4x4 spot at (30, 20) from its top-left.
        SDL_Surface* spot = IMG_Load((tempDir / "res/grad.png").string().c_str());
        ASSERT_NE(spot, nullptr);
        const SDL_Rect at{30, 20, 4, 4};
        SDL_FillRect(spot, &at, SDL_MapRGBA(spot->format, 250, 250, 20, 255));
        IMG_SavePNG(spot, (tempDir / "res/spot.png").string().c_str());
        SDL_FreeSurface(spot);
    }

    // One play of a script: the reference draws every frame whole and keeps it; the play under test
    // draws as the renderer chooses (whole only where asked) and compares each frame with the
    // reference's frame of the same number.
    struct Play {
        bool reference;
        std::vector<Frame>& frames;
        std::size_t next = 0;
        std::string failure;
    };

    // What a frame drawn only where it changed must equal is the same frame drawn whole after the
    // same frames before it: what the renderer keeps (copies made from the second frame a picture
    // holds steady on, dropped when idle) follows the frames drawn, so a whole redraw drawn after the
    // frame under test would be compared with a renderer in another state. So each script is played
    // twice from the same start: no node or kept copy left from before, pictures loaded anew, and
    // the frame count at the same point of the sweep of idle copies.
    void restart() {
        director().reset();
        director().getRenderer().dropCachedTextures();
        scene = Scene::create();
        director().runWithScene(scene);
        do {
            drawFrame();
        } while (framesDrawn_ % limits::kKeptCopyIdleFrames != 0);
        ASSERT_EQ(director().getRenderer().lastFrameStats().keptBytes, 0u) << "a copy outlived its play";
    }

    void drawFrame() {
        director().render();
        ++framesDrawn_;
    }

    // Draws a frame, whole when asked (and always in the reference); false when it differs from the
    // reference's, with the difference and `context` in the play's failure.
    bool draw(Play& play, bool whole, const std::function<std::string()>& context) {
        if (whole || play.reference) director().getRenderer().redrawWhole();
        drawFrame();
        if (play.reference) {
            play.frames.push_back(frame());
            return true;
        }
        const Frame partial = frame();
        const Frame& drawnWhole = play.frames.at(play.next++);
        const SDL_Surface* f = director().getRenderer().frameSurface();
        const std::string d = difference(partial, drawnWhole, f->pitch / 4, f->h);
        if (d.empty()) return true;
        play.failure = context() + "\n" + d;
        return false;
    }

    // Plays `script` as the reference and then under test; the first difference, or nothing.
    std::string playTwice(const std::function<void(Play&)>& script) {
        std::vector<Frame> frames;
        Play reference{true, frames, 0, {}};
        restart();
        script(reference);
        Play underTest{false, frames, 0, {}};
        restart();
        script(underTest);
        if (underTest.failure.empty() && underTest.next != frames.size())
            underTest.failure = "the play under test drew fewer frames";
        restart();
        return underTest.failure;
    }

    std::size_t framesDrawn_ = 0;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n    " + l;
    return out;
}

// Random scenes changed step by step: each frame drawn only where it changed must be the frame a
// whole redraw draws, whether the frame before was drawn whole or only where it changed, and also on
// a frame where nothing changed but copies kept for new sizes and angles come into use. A failure
// names its seed and step; a seed plays the same frames whenever the test runs in a process of its
// own (as ctest runs it), since the sweep of idle copies counts the renderer's frames.
TEST_F(DamageTest, AFrameDrawnWhereItChangedIsAWholeRedraw) {
    constexpr unsigned kSeeds = 40;
    constexpr int kSteps = 80;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        const std::string failure = playTwice([&](Play& play) {
            std::mt19937 rng(seed);
            Scenery scenery(*scene, rng);
            std::vector<std::string> since;  // the changes since the last whole frame
            auto where = [&](int step, const char* frameKind) {
                return [&, step, frameKind] {
                    return "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ", " +
                           frameKind + "; changes since the last whole frame:" + joined(since);
                };
            };
            if (!draw(play, true, where(-1, "the first frame"))) return;
            for (int step = 0; step < kSteps; ++step) {
                for (auto& c : scenery.change()) since.push_back("step " + std::to_string(step) + ": " + c);
                if (!draw(play, false, where(step, "the frame after the changes"))) return;
                const int next = std::uniform_int_distribution<int>(0, 7)(rng);
                if (next < 5) {
                    if (!draw(play, true, where(step, "a whole frame"))) return;
                    since.clear();
                } else if (next < 7) {
                    if (!draw(play, false, where(step, "a frame with nothing changed"))) return;
                }
                // Otherwise the next step's changes are drawn over this frame as it stands.
            }
        });
        if (!failure.empty()) FAIL() << failure;
    }
}

// Changes whose region is known, each on a settled scene: the frame that draws it, and the one
// after, when kept copies come into use, are those of a whole redraw.
TEST_F(DamageTest, KnownChangesDrawnWhereTheyChangedAreWholeRedraws) {
    struct Case {
        const char* what;
        // Builds the scene and returns the change.
        std::function<std::function<void()>(Scene&)> build;
    };
    // A backdrop with pictures over it, so that what a change uncovers differs from the clear.
    auto backdrop = [](Scene& s) {
        s.addChild(ColorLayer::create({40, 70, 100, 255}, 320, 360));
        for (int i = 0; i < 4; ++i) {
            auto p = Sprite::create(i % 2 ? "grad.png" : "brick.png");
            p->setPosition(50.f + 70 * i, 120.f + 30 * i);
            s.addChild(p);
        }
    };
    const Case cases[] = {
        {"a picture moved",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto p = Sprite::create("grad.png");
             p->setPosition(100, 140);
             s.addChild(p);
             return [p] { p->setPosition(117.5f, 131); };
         }},
        {"a label's text changed",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto l = Label::create("Seven", 20);
             l->setPosition(160, 130);
             s.addChild(l);
             return [l] { l->setString("Twelve hundred"); };
         }},
        {"a label's last digit changed, its width the same",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto l = Label::create("3560", 20);
             l->setPosition(160, 130);
             s.addChild(l);
             return [l] { l->setString("3561"); };
         }},
        {"a picture replaced by one of its size that differs in a spot",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto p = Sprite::create("grad.png");
             p->setPosition(120, 140);
             s.addChild(p);
             return [p] { p->setTexture("spot.png"); };
         }},
        {"a picture replaced so, as it went under the picture over it",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             // The spot lies under the translucent band: the pair's order changes its pixels.
             auto low = Sprite::create("grad.png"), high = Sprite::create("band.png");
             low->setPosition(150, 150);
             high->setPosition(151, 152);
             s.addChild(low, 1);
             s.addChild(high, 2);
             return [low] {
                 low->setTexture("spot.png");
                 low->setLocalZOrder(3);
             };
         }},
        {"a node hidden",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto p = Sprite::create("band.png");
             p->setPosition(130, 150);
             s.addChild(p);
             return [p] { p->setVisible(false); };
         }},
        {"a node removed",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto p = ColorLayer::create({250, 200, 0, 160}, 90, 70);
             p->setPosition(100, 120);
             s.addChild(p);
             return [p] { p->removeFromParent(); };
         }},
        {"z-order swapped",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto low = Sprite::create("grad.png"), high = Sprite::create("band.png");
             low->setPosition(150, 150);
             high->setPosition(170, 160);
             s.addChild(low, 1);
             s.addChild(high, 2);
             return [low, high] {
                 low->setLocalZOrder(2);
                 high->setLocalZOrder(1);
             };
         }},
        {"a translucent node over a turned one",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto turned = Sprite::create("grad.png");
             turned->setPosition(160, 180);
             turned->setRotation(30);
             turned->setScale(1.5f);
             s.addChild(turned);
             auto glass = ColorLayer::create({255, 255, 255, 100}, 60, 40);
             glass->setPosition(110, 150);
             s.addChild(glass);
             return [glass] { glass->setPosition(150, 170); };
         }},
        {"a row of a clipped list changed where it lies partly outside the clip",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto list = ui::ListView::create();
             list->setContentSize({150, 100});
             list->setPosition(60, 100);
             s.addChild(list);
             std::vector<std::shared_ptr<Label>> labels;
             for (int i = 0; i < 6; ++i) {
                 auto r = ui::Layout::create();
                 r->setContentSize({150, 40});
                 r->setBackGroundColor({static_cast<std::uint8_t>(40 * i), 120, 200});
                 auto l = Label::create("Row " + std::to_string(i), 18);
                 l->setPosition(75, 20);
                 r->addChild(l);
                 labels.push_back(l);
                 list->pushBackCustomItem(r);
             }
             // Rows 40 high in a window 100 high: the third row lies across its lower edge.
             return [l = labels[2]] {
                 l->setString("Row two, now longer");
                 l->setColor({255, 200, 0});
             };
         }},
        {"a picture grown to a new size",
         [&](Scene& s) -> std::function<void()> {
             backdrop(s);
             auto p = Sprite::create("grad.png");
             p->setPosition(160, 180);
             p->setScale(1.25f);
             s.addChild(p);
             return [p] { p->setScale(1.5f); };
         }},
    };
    for (const auto& c : cases) {
        const std::string failure = playTwice([&](Play& play) {
            auto change = c.build(*scene);
            for (const char* frameKind : {"the first frame", "the settled frame"})
                if (!draw(play, false, [&] { return std::string(c.what) + ": " + frameKind; })) return;
            change();
            for (const char* frameKind : {"the frame after the change", "the frame after that"})
                if (!draw(play, false, [&] { return std::string(c.what) + ": " + frameKind; })) return;
        });
        if (!failure.empty()) ADD_FAILURE() << failure;
    }
}

// The frames equal whole redraws; these are the pixels they spare. A frame where nothing changed
// draws nothing, a small move redraws its old and new place, a change everywhere the whole frame.
TEST_F(DamageTest, AFrameRedrawsOnlyWhatChanged) {
    auto redrawn = [&] {
        render();
        return director().getRenderer().lastFrameStats().redrawn;
    };
    const long long whole = 320LL * 360;
    auto back = ColorLayer::create({40, 40, 40, 255}, 320, 360);
    scene->addChild(back);
    auto dot = ColorLayer::create({200, 0, 0, 255}, 10, 10);
    dot->setPosition(100, 100);
    scene->addChild(dot);
    EXPECT_EQ(redrawn(), whole) << "the first frame";
    EXPECT_EQ(redrawn(), 0) << "nothing changed";
    dot->setPosition(105, 100);
    EXPECT_EQ(redrawn(), 15 * 10) << "the old place and the new, as one box";
    dot->setPosition(200, 300);
    EXPECT_EQ(redrawn(), 2 * 10 * 10) << "two places apart";
    auto picture = Sprite::create("grad.png");
    picture->setPosition(160, 200);
    scene->addChild(picture);
    render();
    picture->setTexture("spot.png");
    EXPECT_EQ(redrawn(), 4 * 4) << "a picture replaced by one of its size: where the two differ";
    picture->setTexture("grad.png");
    EXPECT_EQ(redrawn(), 4 * 4) << "and back";
    back->setColor({50, 40, 40});
    EXPECT_EQ(redrawn(), whole) << "the backdrop changed";
    director().getRenderer().redrawWhole();
    EXPECT_EQ(redrawn(), whole) << "asked for";
    EXPECT_EQ(redrawn(), 0);
}

}  // namespace
