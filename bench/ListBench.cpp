// Lists of any length: what a list costs to open, to hold still, to scroll and to close, from ten
// entries to twenty thousand. The engine's three list containers on their own, then the longest
// list screens fed through the loopback server, each beside the parse of the same reply. A list
// that holds only what is in view keeps every figure but the parse flat as the list grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/MainScene.h"
#include "app/views/family/FamilyDetailView.h"
#include "app/views/pet/PetView.h"
#include "app/views/travel/MatchView.h"
#include "gameserver/FakeGameServer.h"
#include "stage/Director.h"
#include "stage/Limits.h"
#include "stage/ui/Button.h"
#include "stage/ui/Layout.h"
#include "stage/ui/ListView.h"
#include "stage/ui/PageView.h"
#include "stage/ui/TableView.h"
#include "stage/ui/Text.h"

namespace {
using nlohmann::json;
using testsupport::Reply;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSizes[] = {10, 100, 1000, 10000, 20000};
constexpr double kFrame = 1.0 / 60;
// Frames timed for each steady and scrolling figure; their median is the figure.
constexpr int kFrames = 30;
// A scroll step and a drag step move the content this far.
constexpr float kStep = 3;
// Drag steps in one gesture: well past the page turn distance, within the page.
constexpr int kDragSteps = 15;

void need(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("bench: " + what);
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The short end is sampled more, as its noise weighs on the targets that compare against it.
int openSamples(std::size_t n) {
    return n <= 1000 ? 5 : 2;
}

void frame() {
    stage::Director::instance().frame(kFrame, true);
}

double timedFrame() {
    auto start = Clock::now();
    frame();
    return msSince(start);
}

// Slope of log(ms) over log(entries) through the sizes from 1 000 up: 1 is linear growth.
double growthExponent(const std::vector<std::size_t>& sizes, const std::vector<double>& ms) {
    std::vector<double> xs, ys;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] >= 1000 && ms[i] > 0) {
            xs.push_back(std::log(static_cast<double>(sizes[i])));
            ys.push_back(std::log(ms[i]));
        }
    if (xs.size() < 2) return 0;
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) mx += xs[i], my += ys[i];
    mx /= static_cast<double>(xs.size());
    my /= static_cast<double>(xs.size());
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
    }
    return sxx > 0 ? sxy / sxx : 0;
}

template <class T>
std::shared_ptr<T> firstOf(const stage::NodePtr& node) {
    if (!node) return nullptr;
    if (auto t = std::dynamic_pointer_cast<T>(node)) return t;
    for (const auto& c : node->getChildren())
        if (auto t = firstOf<T>(c)) return t;
    return nullptr;
}

// A finger held on the view's middle, moved a step each timed frame; let go (untimed) when a
// gesture ends, the content left to come to rest, and the next gesture goes the other way so that a
// short list never runs out of pages.
std::vector<double> dragFrames(const stage::NodePtr& view, bench::World& world) {
    auto& d = stage::Director::instance();
    auto size = view->getContentSize();
    auto middle = view->convertToWorldSpace({size.width / 2, size.height / 2});
    auto inner = std::dynamic_pointer_cast<stage::ui::ScrollView>(view);
    auto before = inner ? inner->getInnerContainerPosition() : stage::Vec2{};
    bool moved = false;
    std::vector<double> ms;
    float direction = -1;
    while (static_cast<int>(ms.size()) < kFrames) {
        d.injectTouch(stage::TouchPhase::Began, middle);
        stage::Vec2 finger = middle;
        for (int i = 0; i < kDragSteps && static_cast<int>(ms.size()) < kFrames; ++i) {
            finger.x += direction * kStep;
            auto start = Clock::now();
            d.injectTouch(stage::TouchPhase::Moved, finger);
            frame();
            ms.push_back(msSince(start));
            if (inner && inner->getInnerContainerPosition().x != before.x) moved = true;
        }
        d.injectTouch(stage::TouchPhase::Ended, finger);
        world.advance(1);
        world.settle();
        direction = -direction;
    }
    need(moved, "a drag did not move the pages");
    return ms;
}

// The content moved a few points each timed frame, back and forth within its ends.
std::vector<double> scrollFrames(stage::ui::ScrollView& view) {
    float viewH = view.getContentSize().height;
    float innerH = view.getInnerContainer()->getContentSize().height;
    float lowest = std::min(0.f, viewH - innerH);
    std::vector<double> ms;
    float direction = 1;
    for (int i = 0; i < kFrames; ++i) {
        auto p = view.getInnerContainerPosition();
        if (p.y + direction * kStep > 0 || p.y + direction * kStep < lowest) direction = -direction;
        p.y += direction * kStep;
        auto start = Clock::now();
        view.setInnerContainerPosition(p);
        frame();
        ms.push_back(msSince(start));
    }
    return ms;
}

// What a figure draws, for a look: PETWATCH_BENCH_SHOTS=folder.
void shot(const std::string& name) {
    if (const char* shots = std::getenv("PETWATCH_BENCH_SHOTS"))
        stage::Director::instance().saveScreenshot(std::string(shots) + "/" + name + ".png");
}

std::vector<double> steadyFrames() {
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i) ms.push_back(timedFrame());
    return ms;
}

struct Sweep {
    std::vector<std::size_t> sizes;
    std::vector<double> open, steady, scroll, close;
};

// Counters named by the nominal size, so that the table's rows stay the same when a reply bound
// cuts the longest list short (the label then says so).
void report(benchmark::State& state, const Sweep& s) {
    for (std::size_t i = 0; i < s.sizes.size(); ++i) {
        std::string n = std::to_string(kSizes[i]);
        state.counters["open_ms_" + n] = s.open[i];
        state.counters["steady_ms_" + n] = s.steady[i];
        state.counters["scroll_ms_" + n] = s.scroll[i];
        state.counters["close_ms_" + n] = s.close[i];
    }
    // Fewer than two sizes from 1 000 up fit no growth.
    if (std::count_if(s.sizes.begin(), s.sizes.end(), [](std::size_t n) { return n >= 1000; }) >= 2)
        state.counters["open_exponent"] = growthExponent(s.sizes, s.open);
    if (!s.sizes.empty()) state.counters["largest_entries"] = static_cast<double>(s.sizes.back());
}

// The engine's containers ---------------------------------------------------------------------

constexpr stage::Size kViewSize{300, 320};
constexpr stage::Size kRowSize{300, 40};

const std::string& buttonPicture() {
    static const std::string path = bench::makePicture("bench/list_button.png", 90, 32);
    return path;
}

stage::NodePtr makeRow(std::size_t index, stage::Size size) {
    auto row = stage::ui::Layout::create();
    row->setContentSize(size);
    auto button = stage::ui::Button::create(buttonPicture());
    button->setTitleText("第" + std::to_string(index + 1) + "项");
    button->setPosition({size.width - 50, size.height / 2});
    row->addChild(button);
    auto text = stage::ui::Text::create("条目 " + std::to_string(index + 1), 16);
    text->setName("text");
    text->setAnchorPoint({0, 0.5f});
    text->setPosition({10, size.height / 2});
    row->addChild(text);
    return row;
}

void place(stage::ui::ScrollView& view) {
    view.setContentSize(kViewSize);
    view.setPosition({10, 20});
    view.setClippingEnabled(true);
    view.setScrollBarEnabled(false);
}

enum class Container { List, Pages, Table };
const char* const kContainerNames[] = {"list", "pages", "table"};

stage::NodePtr makeContainer(Container kind, std::size_t n) {
    switch (kind) {
        case Container::List: {
            auto list = stage::ui::ListView::create();
            place(*list);
            list->setItemSource(n, kRowSize, [](std::size_t i) { return makeRow(i, kRowSize); });
            return list;
        }
        case Container::Pages: {
            auto pages = stage::ui::PageView::create();
            place(*pages);
            pages->setItemSource(n, kViewSize, [](std::size_t i) { return makeRow(i, kViewSize); });
            return pages;
        }
        case Container::Table: {
            auto table = stage::ui::TableView::create(kViewSize);
            place(*table);
            table->setNumberOfCellsSource([n](stage::ui::TableView*) { return static_cast<int>(n); });
            table->setCellSizeSource([](stage::ui::TableView*, int) { return kRowSize; });
            table->setCellSource([](stage::ui::TableView* t, int i) {
                auto cell = t->dequeueCell();
                if (!cell) {
                    cell = stage::ui::TableViewCell::create();
                    cell->addChild(makeRow(static_cast<std::size_t>(i), kRowSize));
                } else if (auto text = std::dynamic_pointer_cast<stage::ui::Text>(cell->findByName("text"))) {
                    text->setString("条目 " + std::to_string(i + 1));
                }
                return cell;
            });
            table->reloadData();
            return table;
        }
    }
    return nullptr;
}

void containerSweep(benchmark::State& state, Container kind) {
    for (auto _ : state) {
        auto& world = bench::World::boot();
        world.advance(0.05);
        for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
        world.warmUp(10);
        auto scene = stage::Director::instance().getRunningScene();
        Sweep s;
        for (std::size_t n : kSizes) {
            std::vector<double> open, close;
            stage::NodePtr view;
            for (int k = 0; k < openSamples(n); ++k) {
                if (view) {
                    auto start = Clock::now();
                    view->removeFromParent();
                    frame();
                    close.push_back(msSince(start));
                }
                auto start = Clock::now();
                view = makeContainer(kind, n);
                scene->addChild(view);
                frame();
                open.push_back(msSince(start));
            }
            world.warmUp(10);
            if (n == kSizes[std::size(kSizes) - 1])
                shot(std::string("list-") + kContainerNames[static_cast<int>(kind)]);
            s.sizes.push_back(n);
            s.open.push_back(median(open));
            s.steady.push_back(median(steadyFrames()));
            if (kind == Container::Pages)
                s.scroll.push_back(median(dragFrames(view, world)));
            else
                s.scroll.push_back(median(scrollFrames(static_cast<stage::ui::ScrollView&>(*view))));
            auto start = Clock::now();
            view->removeFromParent();
            frame();
            close.push_back(msSince(start));
            s.close.push_back(median(close));
        }
        report(state, s);
    }
}

void BM_List_Engine_ListView(benchmark::State& state) {
    containerSweep(state, Container::List);
}
void BM_List_Engine_PageView(benchmark::State& state) {
    containerSweep(state, Container::Pages);
}
void BM_List_Engine_TableView(benchmark::State& state) {
    containerSweep(state, Container::Table);
}

// The screens ---------------------------------------------------------------------------------

json ok(json data) {
    return {{"code", 200}, {"message", "成功"}, {"data", std::move(data)}};
}

struct Screen {
    const char* name;
    const char* method;
    const char* path;
    std::function<json(std::size_t)> entry;
    // The reply's data around the list.
    std::function<json(json list)> wrap;
    // A world ready to open the screen.
    std::function<bench::World&()> boot;
    // From the tap or call that sends the list's request until its reply is handled; returns the
    // screen opened.
    std::function<std::shared_ptr<ViewBase>(bench::World&)> open;
    const char* closeButton;
};

std::string replyBody(const Screen& screen, std::size_t n) {
    json list = json::array();
    for (std::size_t i = 0; i < n; ++i) list.push_back(screen.entry(i));
    return ok(screen.wrap(std::move(list))).dump();
}

bool withinBounds(const std::string& body) {
    auto cost = HttpHelp::decodedCost(body);
    return body.size() <= stage::limits::kReplyBytes && cost && *cost <= stage::limits::kReplyDecodedBytes;
}

// The most entries, up to `wanted`, whose reply the client still takes.
std::size_t fitting(const Screen& screen, std::size_t wanted) {
    std::size_t lo = 0, hi = wanted;
    if (withinBounds(replyBody(screen, hi))) return hi;
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        (withinBounds(replyBody(screen, mid)) ? lo : hi) = mid;
    }
    return lo;
}

template <class View>
std::shared_ptr<View> shown() {
    for (auto& v : UIHelp::getInstance()->shownViews())
        if (auto t = std::dynamic_pointer_cast<View>(v)) return t;
    return nullptr;
}

bench::World& screenAlone(const Screen& screen) {
    auto& w = bench::World::boot([&](testsupport::FakeGameServer& s) {
        s.on(screen.method, std::string("/vostrel") + screen.path, Reply::json(ok(json::array())));
        s.on("POST", "/vostrel/player/pet/list", Reply::json(ok({{"playerPets", json::array()}})));
    });
    // The screen alone, as it is tried: without the login screen the home opens over itself.
    w.advance(0.05);
    for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
    GlobalUserItem::instance().userInfo.playerId = 7;
    GlobalUserItem::instance().token = "tok";
    return w;
}

const Screen& petScreen() {
    static const Screen s{
        "pets",
        "POST",
        "/player/pet/list",
        [](std::size_t i) {
            // Every pet a grown dog, so that every page draws its skeleton.
            return json{{"petId", 1},         {"playerPetId", 5000 + i}, {"status", 1},
                        {"evolutionType", 2}, {"redStatus", i % 2},      {"upgradeRedStatus", 0},
                        {"score", i % 500}};
        },
        [](json list) {
            return json{{"playerPets", std::move(list)}};
        },
        []() -> bench::World& {
            auto& w = bench::homeAfterLogin();
            w.server()->on("GET", "/vostrel/player/pet/detail",
                           Reply::json(ok({{"playerPetId", 5000}, {"level", 3}, {"score", 10}})));
            return w;
        },
        [](bench::World& w) -> std::shared_ptr<ViewBase> {
            // The list the pet screen shows is the one the home fetched last: fetched, then the
            // home's pet tapped.
            auto home = std::dynamic_pointer_cast<MainScene>(w.find("MainScene"));
            need(home != nullptr, "no home");
            home->petList();
            need(w.settle(), "no pet list");
            need(w.tap(w.find("MainScene/scrollView/pet_item/pet_tap")), "no pet on the home");
            return shown<PetView>();
        },
        "panel/btn_close"};
    return s;
}

const Screen& contestScreen() {
    static const Screen s{"contest",
                          "GET",
                          "/app/rank/list",
                          [](std::size_t i) {
                              int status = i < 3 ? MatchView::kFinished : i == 3 ? MatchView::kCurrent : 0;
                              return json{{"icon", "bench_rank.png"},
                                          {"currentStar", static_cast<int>(i % (MatchView::kStars + 1))},
                                          {"status", status},
                                          {"time", 3}};
                          },
                          [](json list) { return list; },
                          []() -> bench::World& {
                              bench::makePicture("icon/bench_rank.png", 120, 60);
                              return screenAlone(contestScreen());
                          },
                          [](bench::World& w) -> std::shared_ptr<ViewBase> {
                              auto view = UIHelp::getInstance()->showLayer<MatchView>();
                              need(w.settle(), "no rank list");
                              return view;
                          },
                          "bg/btn_close"};
    return s;
}

const Screen& equipmentScreen() {
    static const Screen s{"equipment",
                          "GET",
                          "/player/equipage/list",
                          [](std::size_t i) {
                              return json{{"id", 300 + i},    {"name", "物品" + std::to_string(i)},
                                          {"icon", "it.png"}, {"model", "fangzi_lan.png"},
                                          {"status", i % 3},  {"redStatus", 0},
                                          {"link", 6},        {"score", 10 + i % 90}};
                          },
                          [](json list) { return list; },
                          []() -> bench::World& {
                              bench::makePicture("icon/it.png", 80, 80);
                              return screenAlone(equipmentScreen());
                          },
                          [](bench::World& w) -> std::shared_ptr<ViewBase> {
                              ViewArgs args;
                              args.values = std::make_shared<Json>(json{{"index", 3}});
                              auto view = UIHelp::getInstance()->showLayer<FamilyDetailView>(std::move(args));
                              need(w.settle(), "no equipment list");
                              return view;
                          },
                          "bg/btn_close"};
    return s;
}

void script(bench::World& w, const Screen& screen, const std::string& body) {
    w.server()->on(screen.method, std::string("/vostrel") + screen.path,
                   Reply::text(body, 200, "application/json"));
}

double closeScreen(bench::World& w, const Screen& screen, const std::shared_ptr<ViewBase>& view) {
    auto button = view->getRootNode()->findPath(screen.closeButton);
    auto start = Clock::now();
    need(w.tap(button), std::string("no close button on ") + screen.name);
    frame();
    double ms = msSince(start);
    need(view->getParent() == nullptr, std::string("the ") + screen.name + " screen stayed open");
    // What closing asked of the server (the pet screen's refresh of the home) is not the close's.
    w.settle();
    w.advance(0.5);
    w.settle();
    return ms;
}

// The bound that cuts a list of `wanted` entries short, for the label; empty when none does.
std::string boundLabel(const Screen& screen, std::size_t largest, std::size_t wanted) {
    if (largest >= wanted) return {};
    bool bySize = replyBody(screen, largest + 1).size() > stage::limits::kReplyBytes;
    return "20 000 stands for " + std::to_string(largest) + " entries: the reply " +
           (bySize ? "size bound" : "decoded size bound");
}

// An opening or closing predicted to take longer than this is not tried: a list that grows worse
// than linearly would hold the run for minutes. Its sizes are then reported as left out.
constexpr double kBudgetMs = 10000;

// What one operation will take at `n`, from what it took at the sizes before, growing at least
// linearly.
double predictedMs(const std::vector<std::size_t>& sizes, const std::vector<double>& ms, std::size_t n) {
    if (ms.empty()) return 0;
    double growth = 1;
    std::size_t k = ms.size();
    if (k >= 2 && sizes[k - 2] < sizes[k - 1] && ms[k - 2] > 0 && ms[k - 1] > 0)
        growth = std::max(1.0, std::log(ms[k - 1] / ms[k - 2]) / std::log(static_cast<double>(sizes[k - 1]) /
                                                                          static_cast<double>(sizes[k - 2])));
    return ms[k - 1] * std::pow(static_cast<double>(n) / static_cast<double>(sizes[k - 1]), growth);
}

void screenSweep(benchmark::State& state, const Screen& screen) {
    const std::size_t wanted = kSizes[std::size(kSizes) - 1];
    const std::size_t largest = fitting(screen, wanted);
    std::vector<std::size_t> counts;
    std::vector<std::string> bodies;
    for (std::size_t n : kSizes) {
        counts.push_back(std::min(n, largest));
        bodies.push_back(replyBody(screen, counts.back()));
    }
    // Decided by the first repetition and kept, so that every repetition measures the same sizes
    // and their medians compare like with like.
    static std::map<std::string, std::size_t> triedBy;
    auto tried = triedBy.try_emplace(screen.name, counts.size()).first;
    std::size_t leftOut = 0;
    for (auto _ : state) {
        auto& world = screen.boot();
        world.warmUp(10);
        Sweep s;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const std::size_t n = counts[i];
            double expected = std::max(predictedMs(s.sizes, s.open, n), predictedMs(s.sizes, s.close, n));
            if (i >= tried->second) break;
            if (expected > kBudgetMs) {
                tried->second = i;
                break;
            }
            // Opens are costly at the long end; the short end is sampled more, as its noise weighs on
            // the targets that compare against it.
            int samples = expected > 200 ? 1 : n <= 1000 ? 5 : 2;
            script(world, screen, bodies[i]);
            std::vector<double> open, close;
            std::shared_ptr<ViewBase> view;
            for (int k = 0; k < samples; ++k) {
                if (view) close.push_back(closeScreen(world, screen, view));
                auto start = Clock::now();
                view = screen.open(world);
                need(view != nullptr, std::string("the ") + screen.name + " screen did not open");
                frame();
                open.push_back(msSince(start));
            }
            // Its slide-in and the page brought to the front are over; what it asked beside the list
            // (a pet's detail) has come.
            world.settle();
            world.advance(1);
            world.settle();
            world.warmUp(10);
            if (i + 1 == counts.size()) shot(std::string("list-") + screen.name);
            s.sizes.push_back(n);
            s.open.push_back(median(open));
            s.steady.push_back(median(steadyFrames()));
            auto pages = firstOf<stage::ui::PageView>(view->getRootNode());
            need(pages != nullptr, std::string("no pages on ") + screen.name);
            s.scroll.push_back(median(dragFrames(pages, world)));
            close.push_back(closeScreen(world, screen, view));
            s.close.push_back(median(close));
        }
        report(state, s);
        // Every size has its parse, tried on the screen or not: it is what the targets allow for.
        for (std::size_t i = 0; i < counts.size(); ++i) {
            std::vector<double> parse;
            for (int k = 0; k < 5; ++k) {
                auto start = Clock::now();
                benchmark::DoNotOptimize(json::parse(bodies[i]));
                parse.push_back(msSince(start));
            }
            state.counters["parse_ms_" + std::to_string(kSizes[i])] = median(parse);
        }
        leftOut = counts.size() - s.sizes.size();
        state.counters["sizes_left_out"] = static_cast<double>(leftOut);
        state.counters["largest_entries"] = static_cast<double>(counts.back());
        state.counters["reply_KiB_20000"] = static_cast<double>(bodies.back().size()) / 1024;
    }
    std::string label = boundLabel(screen, largest, wanted);
    if (leftOut > 0) {
        if (!label.empty()) label += "; ";
        label += "left out from " + std::to_string(kSizes[counts.size() - leftOut]) +
                 ": opening or closing predicted over " + std::to_string(static_cast<int>(kBudgetMs / 1000)) +
                 " s";
    }
    if (!label.empty()) state.SetLabel(label);
}

void BM_List_Screen_Pets(benchmark::State& state) {
    screenSweep(state, petScreen());
}
void BM_List_Screen_Contest(benchmark::State& state) {
    screenSweep(state, contestScreen());
}
void BM_List_Screen_Equipment(benchmark::State& state) {
    screenSweep(state, equipmentScreen());
}

// Whole-process memory --------------------------------------------------------------------------
//
// A fresh process of this program opens one screen with its longest list and draws it a while; its
// peak resident memory is the figure. The process is this benchmark program, not the watch's: the
// same client and engine, plus what the bench world adds (the made-up art, every sheet frame loaded)
// and the loopback server in the same process holding its copies of the reply. So the figure is, if
// anything, high; the same screen with ten entries shows what the harness alone takes.

constexpr const char* kChildScreen = "PETWATCH_BENCH_LIST_SCREEN";
// The reply, made by the parent: building it here would leave its JSON tree in the peak.
constexpr const char* kChildBody = "PETWATCH_BENCH_LIST_BODY";
// The child's status once it has opened and drawn the screen: a run that matched nothing ends with 0.
constexpr int kChildDone = 42;

const Screen* screenNamed(const std::string& name) {
    for (const Screen* s : {&petScreen(), &contestScreen(), &equipmentScreen()})
        if (name == s->name) return s;
    return nullptr;
}

void BM_ListChild_Open(benchmark::State& state) {
    const Screen* screen = screenNamed(std::getenv(kChildScreen));
    for (auto _ : state) {
        std::ifstream in(std::getenv(kChildBody), std::ios::binary);
        if (!screen || !in) std::_Exit(3);
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto& world = screen->boot();
        script(world, *screen, body);
        body = {};
        auto view = screen->open(world);
        if (!view) std::_Exit(4);
        frame();
        world.settle();
        world.advance(1);
        world.warmUp(kFrames);
        if (auto pages = firstOf<stage::ui::PageView>(view->getRootNode())) dragFrames(pages, world);
        // The peak is reached; tearing down a long list only holds up the run.
        std::_Exit(kChildDone);
    }
}

// Only in the child: the parent never runs it, whatever its filter.
[[maybe_unused]] const bool childRegistered = [] {
    if (std::getenv(kChildScreen) && std::getenv(kChildBody))
        benchmark::RegisterBenchmark("BM_ListChild_Open", BM_ListChild_Open)->Iterations(1);
    return true;
}();

std::string selfExe() {
    std::string path(4096, '\0');
    auto n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) throw std::runtime_error("bench: no path to this program");
    path.resize(static_cast<std::size_t>(n));
    return path;
}

void BM_List_Memory(benchmark::State& state) {
    for (auto _ : state) {
        for (const Screen* screen : {&petScreen(), &contestScreen(), &equipmentScreen()}) {
            for (std::size_t n : {kSizes[0], kSizes[std::size(kSizes) - 1]}) {
                std::string file = bench::artDir() + "/../list-" + screen->name + ".json";
                std::ofstream(file, std::ios::binary) << replyBody(*screen, fitting(*screen, n));
                auto r = bench::runProcess(
                    selfExe(), {"--benchmark_filter=^BM_ListChild_Open/"},
                    {std::string(kChildScreen) + "=" + screen->name, std::string(kChildBody) + "=" + file,
                     "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
                if (r.exitCode != kChildDone || r.peakRssMiB <= 0) {
                    state.SkipWithError((std::string("the ") + screen->name + " child failed").c_str());
                    return;
                }
                state.counters[std::string(screen->name) + "_peak_rss_MiB_" + std::to_string(n)] =
                    r.peakRssMiB;
            }
        }
    }
}

}  // namespace

BENCHMARK(BM_List_Engine_ListView)->Iterations(1)->Repetitions(3)->Apply(bench::standard);
BENCHMARK(BM_List_Engine_PageView)->Iterations(1)->Repetitions(3)->Apply(bench::standard);
BENCHMARK(BM_List_Engine_TableView)->Iterations(1)->Repetitions(3)->Apply(bench::standard);
BENCHMARK(BM_List_Screen_Pets)->Iterations(1)->Repetitions(3)->Apply(bench::standard);
BENCHMARK(BM_List_Screen_Contest)->Iterations(1)->Repetitions(3)->Apply(bench::standard);
BENCHMARK(BM_List_Screen_Equipment)->Iterations(1)->Repetitions(3)->Apply(bench::standard);
BENCHMARK(BM_List_Memory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
