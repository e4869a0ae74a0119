#include "support/StandIns.h"

namespace testsupport {

void StandIns::add(const std::string& module) {
    auto& registry = ViewRegistry::instance();
    const auto* before = registry.find(module);
    replaced_.emplace_back(module, before ? std::optional(*before) : std::nullopt);
    registry.add(module, [module] {
        return ViewFactory([module](ViewArgs a) -> std::shared_ptr<ViewBase> {
            auto v = StandInView::create(std::move(a));
            v->module = module;
            return v;
        });
    });
}

StandIns::~StandIns() {
    auto& registry = ViewRegistry::instance();
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
        if (it->second)
            registry.add(it->first, *it->second);
        else
            registry.remove(it->first);
    }
}

}  // namespace testsupport
