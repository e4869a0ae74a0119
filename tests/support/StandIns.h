#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "packages/mvc/AppBase.h"
#include "packages/mvc/ViewBase.h"

namespace testsupport {

// A screen that stands in for one no area has built yet, registered under a module name.
class StandInView : public ViewBase {
public:
    static std::shared_ptr<StandInView> create(ViewArgs a = {}) { return build<StandInView>(std::move(a)); }
    std::string module;  // the name it was opened under
};

// Registers stand-ins for the test's lifetime, putting back whatever was registered before.
class StandIns {
public:
    void add(const std::string& module);
    ~StandIns();

private:
    std::vector<std::pair<std::string, std::optional<ViewRegistry::Loader>>> replaced_;
};

}  // namespace testsupport
