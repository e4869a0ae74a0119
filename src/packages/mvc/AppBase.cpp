/*
 * Maps dotted module names to loaders and turns a screen name into a live view. run() picks the
 * given or default name, enterScene() creates the view and puts it in a scene, and createView()
 * asks the registry for a factory. The registry is shared by the whole process, and a module must
 * be added before its screen is opened.
 */
#include "packages/mvc/AppBase.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "packages/mvc/ViewBase.h"
#include "stage/Log.h"

ViewRegistry& ViewRegistry::instance() {
    static ViewRegistry r;
    return r;
}

void ViewRegistry::add(const std::string& module, Loader loader) {
    // Adding a module again replaces its earlier loader.
    loaders_[module] = std::move(loader);
}

const ViewRegistry::Loader* ViewRegistry::find(const std::string& module) const {
    auto it = loaders_.find(module);
    return it == loaders_.end() ? nullptr : &it->second;
}

ViewFactory ViewRegistry::resolve(const std::string& module) const {
    const auto* loader = find(module);
    if (!loader) return {};
    try {
        return (*loader)();
    } catch (const std::exception& e) {
        stage::log(std::string("load view error: ") + e.what());
        return {};
    }
}

void ViewRegistry::remove(const std::string& module) {
    loaders_.erase(module);
}

std::vector<std::string> ViewRegistry::modules() const {
    std::vector<std::string> out;
    out.reserve(loaders_.size());
    for (const auto& entry : loaders_) out.push_back(entry.first);
    return out;
}

AppBase::AppBase(const AppConfigs& configs) {
    if (configs.viewsRoot) viewsRoot_ = *configs.viewsRoot;
    if (configs.defaultSceneName) defaultSceneName_ = *configs.defaultSceneName;
}

std::shared_ptr<ViewBase> AppBase::run(const std::string& initSceneName) {
    return enterScene(initSceneName.empty() ? defaultSceneName_ : initSceneName);
}

std::shared_ptr<ViewBase> AppBase::enterScene(const std::string& sceneName) {
    auto view = createView(sceneName);
    view->showWithScene();
    return view;
}

std::shared_ptr<ViewBase> AppBase::createView(const std::string& name) {
    for (const auto& root : viewsRoot_) {
        // With the root "src.app.views", the name "work.WorkView" asks for
        // "src.app.views.work.WorkView"; the first root to yield a factory wins.
        auto factory = ViewRegistry::instance().resolve(root + "." + name);
        // A module that failed to load looks the same here as one never registered, so the next
        // root is tried.
        if (!factory) continue;
        ViewArgs args;
        // A bare pointer: the application must outlive the views that use it.
        args.app = this;
        args.name = name;
        return factory(std::move(args));
    }
    std::string roots;
    for (std::size_t i = 0; i < viewsRoot_.size(); ++i) roots += (i ? "," : "") + viewsRoot_[i];
    throw std::runtime_error("AppBase:createView() - not found view \"" + name + "\" in search paths \"" +
                             roots + "\"");
}
