#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Json.h"
#include "packages/mvc/ViewArgs.h"
#include "stage/Node.h"
#include "stage/Types.h"

class ViewBase;
class PopWait;

// z-orders of what lies above the one scene.
namespace LayerZIndex {
inline constexpr int Layer = 1;
inline constexpr int Dialog = 100;
inline constexpr int Wait = 200;
}  // namespace LayerZIndex

using ViewFactory = std::function<std::shared_ptr<ViewBase>(ViewArgs)>;

// The layer stack and the message bus. It lists shown screens and listeners but owns neither: the
// scene graph owns the screens, and they leave the lists when they leave the tree.
class UIHelp {
public:
    static UIHelp* getInstance();
    // Forgets everything (tests start each case afresh).
    static void resetInstance();

    // Opens a screen of the class `view` makes, at `zorder`, under the one root node of the running
    // scene, and lists it when it is still in the tree after its onEnter.
    std::shared_ptr<ViewBase> showLayer(const ViewFactory& view, ViewArgs args = {},
                                        int zorder = LayerZIndex::Layer);
    template <class T>
    std::shared_ptr<T> showLayer(ViewArgs args = {}, int zorder = LayerZIndex::Layer);
    void hideLayer(const ViewBase* view);
    void setListener(const std::shared_ptr<stage::Node>& node);
    void removeListener(const stage::Node* node);
    void postMessage(const std::string& event, const Json& data);
    void postMessage(const std::string& event);  // with an empty map

    // The award list for a reward's items, at the dialog z-order so that it lies above every full
    // screen whatever the order of opening. The list is shared: it is rewritten to the shown form.
    void showAward(JsonPtr data);

    // Toasts and the wait indicator.
    void showToast(const Json& message, float delaytime = 3);
    void showToast(const std::string& message, float delaytime = 3);
    void onErrorMessage(const Json& code, const Json& message);
    // The wait indicator closes by itself this long after it was last shown.
    static constexpr float kPopWaitSeconds = 5;
    void showPopWait(float delaytime = kPopWaitSeconds, const std::string& str = {});
    void dismissPopWait();
    bool isPopWaitShowing() const { return popWait_ != nullptr; }

    std::vector<std::shared_ptr<ViewBase>> shownViews() const;
    std::size_t listenerCount() const { return listeners.size(); }
    stage::NodePtr getRootNode() const { return rootNode.lock(); }

private:
    UIHelp() = default;
    std::vector<std::weak_ptr<ViewBase>> views;
    std::vector<std::weak_ptr<stage::Node>> listeners;
    std::vector<const stage::Node*> listenerKeys;
    std::weak_ptr<stage::Node> rootNode;
    std::shared_ptr<PopWait> popWait_;
    stage::ScheduleHandle popWaitTimer_ = 0;
    std::weak_ptr<stage::Node> popWaitTimerOwner_;
};

template <class T>
std::shared_ptr<T> UIHelp::showLayer(ViewArgs args, int zorder) {
    return std::static_pointer_cast<T>(
        showLayer([](ViewArgs a) -> std::shared_ptr<ViewBase> { return T::create(std::move(a)); },
                  std::move(args), zorder));
}
