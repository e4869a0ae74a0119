#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manager/UIHelp.h"
#include "packages/mvc/ViewBase.h"

// Screen classes are found by dotted module name ("src.app.views.MainScene"). A module's loader
// yields the class's factory; it may fail, or yield none.
class ViewRegistry {
public:
    using Loader = std::function<ViewFactory()>;
    static ViewRegistry& instance();
    void add(const std::string& module, Loader loader);
    // The class a module names: its last segment ("src.app.views.pet.PetView" -> "PetView").
    static std::string classOf(const std::string& module) { return module.substr(module.rfind('.') + 1); }
    template <class T>
    void addView(const std::string& module) {
        registeredViewClass<T> = classOf(module);
        add(module, [] {
            return ViewFactory(
                [](ViewArgs a) -> std::shared_ptr<ViewBase> { return T::create(std::move(a)); });
        });
    }
    const Loader* find(const std::string& module) const;
    // The factory a module yields; empty when the module is not there, fails to load (printed as
    // "load view error: " and the failure) or yields no class.
    ViewFactory resolve(const std::string& module) const;
    void remove(const std::string& module);
    // Every module registered, in name order.
    std::vector<std::string> modules() const;

private:
    std::map<std::string, Loader> loaders_;
};

struct AppConfigs {
    // A single root given alone is a list of one.
    std::optional<std::vector<std::string>> viewsRoot;
    std::optional<std::string> defaultSceneName;
};

class AppBase {
public:
    explicit AppBase(const AppConfigs& configs = {});
    virtual ~AppBase() = default;

    // Construction ends in onCreate, once the object is whole.
    template <class T>
    static std::unique_ptr<T> create(const AppConfigs& configs = {}) {
        auto app = std::make_unique<T>(configs);
        app->onCreate();
        return app;
    }

    virtual void onCreate() {}
    std::shared_ptr<ViewBase> run(const std::string& initSceneName = {});
    std::shared_ptr<ViewBase> enterScene(const std::string& sceneName);
    std::shared_ptr<ViewBase> createView(const std::string& name);

    const std::vector<std::string>& viewsRoot() const { return viewsRoot_; }
    const std::string& defaultSceneName() const { return defaultSceneName_; }

private:
    std::vector<std::string> viewsRoot_{"src.app.views"};
    std::string defaultSceneName_ = "MainScene";
};
