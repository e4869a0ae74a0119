#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Json.h"
#include "packages/mvc/ViewArgs.h"
#include "stage/Node.h"

class AppBase;

// The name each screen class is registered under (ViewRegistry::addView), handed to every screen the
// class builds: tools and logs tell screens apart by it without knowing their classes.
template <class T>
inline std::string registeredViewClass;

// The reply of a request, shared so that an error callback can mark it processed.
using ReplyCallback = std::function<void(Json& reply)>;

// The base of every screen: an opaque backdrop that swallows touches, the layout named by
// resourceFilename(), the opener's record, button clicks with a whole-second cool-down, and the
// request helpers. Leaving the tree always takes the screen off the layer stack before the screen's
// own onExit runs.
class ViewBase : public stage::Node {
public:
    ViewBase();
    ~ViewBase() override;
    std::string_view typeName() const override { return "View"; }

    // RESOURCE_FILENAME: the layout module ("ui.common.CustomDialog"), or empty for none.
    virtual std::string resourceFilename() const { return {}; }

    stage::NodePtr getRootNode() const { return _rootNode; }
    AppBase* getApp() const { return _app; }
    std::shared_ptr<ViewBase> getOpener() const { return _scene.lock(); }
    const std::string& getName() const { return _name; }
    // The class it was registered as ("PetView"); empty for a class never registered.
    const std::string& className() const { return _className; }

    stage::NodePtr createResoueceNode(const std::string& name);
    // A tap on the node reaches onClicked: a button with the click sound and the whole-second
    // cool-down, a picture without either (and the touch goes on to what lies beneath).
    void addClickListener(const stage::NodePtr& node);
    // The same, but the tap runs `handler` instead of onClicked.
    void addClickListener(const stage::NodePtr& node, std::function<void()> handler);
    // The touch handler a button gets from addClickListener.
    void onButtonClicked(stage::Node* ref, int type);

    // ---- What every screen needs of its layout ----
    // A node of the layout by name or "a/b/c" path, of the wanted kind; null when it is missing or of
    // another kind.
    template <class T = stage::Node>
    std::shared_ptr<T> child(std::string_view path) const {
        return _rootNode ? _rootNode->findAs<T>(path) : nullptr;
    }
    // Each does nothing when the node is missing (or, for a text, is no text node).
    static void setText(const stage::NodePtr& node, const std::string& text);
    static void show(const stage::NodePtr& node, bool visible);
    // A picture from the folder `folder`, or from a web address through the picture cache.
    static void setPicture(const stage::NodePtr& node, const std::string& name, const std::string& folder);
    // A tap on the button closes the screen.
    void addCloseButton(const stage::NodePtr& button);
    // The player logged in, as the server gave the id (for the requests that name the player).
    static Json playerId();
    // The `data` of a reply; JSON null when it has none. A callback that keeps the data or hands it
    // on moves it out of the second form: the reply is done with once its callback has run.
    static const Json& replyData(const Json& reply);
    static Json& replyData(Json& reply);

    void onGetRequest(const std::string& name, const Json& params, bool showPop,
                      ReplyCallback onCallBack = {}, ReplyCallback onError = {});
    void onPostRequest(const std::string& name, const Json& params, bool showPop,
                       ReplyCallback onCallBack = {}, ReplyCallback onError = {});
    // Who hears the reply: by default only a screen still open; a request whose result must be kept
    // once the server has acted on it (a reward granted) is answered after the screen has closed too,
    // and its callbacks then check isRunning() before they touch the screen.
    enum class ReplyTo { OpenScreen, EvenWhenClosed };
    void onRequest(const std::string& method, const std::string& name, const Json& params, bool showPop,
                   ReplyCallback onCallBack, ReplyCallback onError, ReplyTo to = ReplyTo::OpenScreen);

    void toast(std::string_view message, float delaytime = 2);

    // Runs this screen as the only content of a new scene (start-up).
    ViewBase* showWithScene();

    // Hooks a screen may define.
    virtual void onCreate(const ViewArgs&) {}
    virtual void onClicked(stage::Node* /*ref*/, int /*tag*/) {}
    // A screen without a click dispatcher still gets the press look and the sound.
    virtual bool hasClickHandler() const { return true; }
    virtual void onMessageEvent(const std::string& /*msg*/, const Json& /*data*/) {}
    virtual void onListenEvent(const std::string& /*msg*/, const Json& /*data*/) {}

    // The whole-second wall-clock time of the last accepted click.
    std::int64_t click_cd = 0;
    JsonPtr _data;

protected:
    // Construction, in order: backdrop, the exit step, fields, layout, then onCreate.
    void construct(ViewArgs args);
    template <class T>
    static std::shared_ptr<T> build(ViewArgs args) {
        auto v = std::make_shared<T>();
        static_cast<ViewBase&>(*v)._className = registeredViewClass<T>;
        v->construct(std::move(args));
        return v;
    }
    template <class T>
    static std::shared_ptr<T> buildWithOpener(ViewBase* /*opener*/) {
        ViewArgs a;
        a.fromOpenerOnly = true;
        return build<T>(std::move(a));
    }

    stage::NodePtr _rootNode;
    AppBase* _app = nullptr;
    std::weak_ptr<ViewBase> _scene;
    std::string _name;

private:
    std::string _className;
    void wireClick(const stage::NodePtr& node, std::function<void(stage::Node*)> dispatch);
    void dispatchButton(stage::Node* ref, int type, const std::function<void(stage::Node*)>& dispatch);
};
