/*
 * Walks the first road and then the areas with one Walker, which gathers the classes of the
 * screens it meets. Each area must leave a quiet home behind, because the next one starts from
 * there. At the end the registered views are held against those seen; the answer is 0 when none is
 * missing apart from the ones no tap reaches, otherwise 1.
 */
#include <cstdio>
#include <string>

#include "app/manager/UIHelp.h"
#include "packages/mvc/AppBase.h"
#include "tour/Areas.h"

namespace {

// Screens the client has but no tap leads to: the home keeps the friends' and messages' buttons
// hidden, and nothing opens the story dialog. scripts/run saves their layouts alone instead.
constexpr const char* kNoTapReaches[] = {"FriendView", "MessageView", "StoryView"};

bool noTapReaches(const std::string& name) {
    for (const char* n : kNoTapReaches)
        if (name == n) return true;
    return false;
}

}  // namespace

int tourEveryScreen(const std::string& outDir) {
    tour::Walker w(outDir, tour::kTourEpoch);
    if (!tour::walkFirstRoad(w)) return 1;
    struct Area {
        const char* name;
        bool (*walk)(tour::Walker&);
    };
    for (Area area : {Area{"home", tour::tourHome}, Area{"learning", tour::tourLearning},
                      Area{"pets", tour::tourPets}, Area{"outings", tour::tourOutings},
                      Area{"house", tour::tourHouse}, Area{"activities", tour::tourActivities}}) {
        // The comma drops the answer of fail and returns 1 as the exit code.
        if (!area.walk(w)) return w.fail(std::string("the ") + area.name + " area stopped"), 1;
        if (!w.settle(0.5)) return 1;
        if (!UIHelp::getInstance()->shownViews().empty() || w.topName() != "MainScene")
            return w.fail(std::string("the ") + area.name + " area did not come back to the home (" +
                          w.topName() + " is shown)"),
                   1;
    }
    // Counted instead of stopping at the first, so that one run names each screen missed.
    int missing = 0;
    for (const auto& module : ViewRegistry::instance().modules()) {
        if (w.seen().count(ViewRegistry::classOf(module))) continue;
        if (noTapReaches(ViewRegistry::classOf(module))) {
            std::printf("tour: no tap reaches %s\n", ViewRegistry::classOf(module).c_str());
            continue;
        }
        w.fail("never reached " + ViewRegistry::classOf(module));
        ++missing;
    }
    if (missing) return 1;
    std::printf("tour: %zu screens seen\n", w.seen().size());
    return 0;
}
