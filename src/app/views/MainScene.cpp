#include "app/views/MainScene.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/LoginView.h"
#include "app/views/common/CommonDialog.h"
#include "extensions/UIImageViewEx.h"
#include "packages/mvc/AppBase.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/Skeleton.h"
#include "stage/Touch.h"
#include "stage/UserDefault.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/Text.h"

namespace {

constexpr double kLoginDelay = 0.02;
constexpr double kDetailDelay = 0.1;
constexpr float kPetItemWidth = 160, kPetItemHeight = 180;
constexpr stage::Vec2 kPetPoint{80, 100};
constexpr float kPetTapSide = 140;
constexpr float kTapSlop = 5;
// What the score's box holds after "学识:".
constexpr std::size_t kScoreChars = 6;

// The area folders a screen class may live in, below each views root.
constexpr std::array<std::string_view, 9> kAreaFolders = {
    "", "common.", "knowledge.", "pet.", "travel.", "family.", "work.", "activity.", "userCenter."};

std::optional<std::int64_t> wholeNumber(std::optional<double> v) {
    if (!v || !std::isfinite(*v) || *v != std::floor(*v)) return std::nullopt;
    return appdf::toInt64(*v);
}

}  // namespace

void MainScene::onCreate(const ViewArgs&) {
    setName("MainScene");
    _rootNode->setVisible(false);
    auto bg = _rootNode->getChildByName("bg");
    for (std::size_t i = 0; i < furnishings.size(); ++i)
        furnishings[i] = bg->getChildByName("sp" + std::to_string(i + 1));
    usercenter = _rootNode->findByName("usercenter");
    btn_close = _rootNode->findByName("btn_close");
    btn_activity = _rootNode->findByName("btn_activity");
    btn_travel = _rootNode->findByName("btn_travel");
    btn_knowledge = _rootNode->findByName("btn_knowledge");
    btn_kefu = _rootNode->findByName("btn_kefu");
    btn_friend = _rootNode->findByName("btn_friend");
    btn_message = _rootNode->findByName("btn_message");
    vip = _rootNode->findByName("vip");
    pet_hot = _rootNode->findByName("pet_hot");
    tv_gold = std::dynamic_pointer_cast<stage::ui::Text>(_rootNode->findByName("tv_gold"));
    score = std::dynamic_pointer_cast<stage::ui::Text>(_rootNode->findByName("score"));
    scrollView = std::dynamic_pointer_cast<stage::ui::ScrollView>(_rootNode->findByName("scrollView"));

    // The layer stack needs the running scene, which exists only once this screen is in it.
    _rootNode->runAction(
        stage::Sequence::create({stage::DelayTime::create(kLoginDelay), stage::CallFunc::create([] {
                                     UIHelp::getInstance()->showLayer<LoginView>({}, LayerZIndex::Layer);
                                 })}));
}

void MainScene::onEnter() {
    UIHelp::getInstance()->setListener(shared_from_this());
}

void MainScene::onExit() {
    UIHelp::getInstance()->removeListener(this);
}

void MainScene::loadUI() {
    _rootNode->setVisible(true);
    FunExternal::setGray(vip);
    for (auto& b : {usercenter, btn_close, btn_activity, btn_travel, btn_knowledge, btn_kefu})
        addClickListener(b);
    btn_friend->setVisible(false);
    btn_message->setVisible(false);
    pet_hot->setVisible(false);
    scrollView->setScrollBarEnabled(false);
    for (auto& sp : furnishings) sp->setVisible(false);
    built = true;
    fetchDetailsSoon();
}

void MainScene::fetchDetailsSoon() {
    _rootNode->runAction(stage::Sequence::create(
        {stage::DelayTime::create(kDetailDelay), stage::CallFunc::create([] { HttpHelp::getPlayInfo(); })}));
}

void MainScene::onListenEvent(const std::string& msg, const Json& data) {
    if (msg == "login_login") {
        // Built once: a later login (another account) only brings the details of that account.
        if (built)
            fetchDetailsSoon();
        else
            loadUI();
    } else if (msg == "refreshUserInfo") {
        stage::log("--刷新界面");
        petList();
        updateView();
    } else if (msg == "link_layer") {
        routeLink(data);
    } else if (msg == "change_account") {
        openTakenOverDialog();
    }
}

void MainScene::routeLink(const Json& data) {
    auto link = appdf::getUserDataValue(data, "link");
    if (auto n = wholeNumber(link)) {
        for (const auto& route : Links) {
            if (route.link == *n) {
                openView(route.view);
                return;
            }
        }
    }
    std::string shown;
    if (link)
        shown = appdf::numberToString(*link);
    else if (auto* raw = appdf::field(data, "link"))
        shown = raw->dump();
    stage::log("link 不存在 \t" + shown);
}

bool MainScene::openView(std::string_view view) {
    std::vector<std::string> roots = _app ? _app->viewsRoot() : std::vector<std::string>{"src.app.views"};
    auto& registry = ViewRegistry::instance();
    for (const auto& root : roots) {
        for (auto folder : kAreaFolders) {
            auto factory = registry.resolve(root + "." + std::string(folder) + std::string(view));
            if (!factory) continue;
            UIHelp::getInstance()->showLayer(factory, {}, LayerZIndex::Layer);
            return true;
        }
    }
    stage::log("界面不存在 " + std::string(view));
    return false;
}

void MainScene::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get()) openExitDialog();
    if (!GlobalUserItem::instance().isLogin()) {
        toast(std::string("正在登录中..."), 2);
        return;
    }
    if (ref == usercenter.get())
        openView("UserCenterView");
    else if (ref == btn_activity.get())
        openView("ActivityView");
    else if (ref == btn_travel.get())
        openView("TravelView");
    else if (ref == btn_knowledge.get())
        openView("KnowledgeView");
    else if (ref == btn_kefu.get())
        openView("ServerceView");
}

void MainScene::openExitDialog() {
    auto dialog = buildWithOpener<CommonDialog>(this);
    dialog->setNormal("", "是否要退出?\n记得再来学习哦!");
    dialog->setConfirmCallBack([] { stage::Director::instance().requestQuit(); });
    addChild(dialog, 1, std::string("exit_dialog"));
}

void MainScene::openTakenOverDialog() {
    stage::log("退出游戏");
    auto dialog = UIHelp::getInstance()->showLayer<CommonDialog>({}, LayerZIndex::Layer);
    dialog->setNormal("", "用户已被切换\n请重新登录!");
    dialog->setOneBtn();
    dialog->setConfirmCallBack([] { stage::Director::instance().requestQuit(); });
}

void MainScene::petList() {
    Json params = {{"playerId", GlobalUserItem::instance().userInfo.playerId}, {"species", 1}};
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onPostRequest("/player/pet/list", params, true, [weak](Json& reply) {
        auto self = std::static_pointer_cast<MainScene>(weak.lock());
        const Json* pets = appdf::getUserDataTable(appdf::field(reply, "data"), "playerPets");
        if (!self || !pets || !pets->is_array()) return;
        auto& user = GlobalUserItem::instance();
        user.setPlayerPets(std::move(reply["data"]["playerPets"]));
        self->playerPets = user.sharedPlayerPets();
        self->loadPets();
    });
}

std::optional<PetSkeleton> MainScene::petSkeleton(const Json& entry) {
    auto kind = wholeNumber(appdf::getUserDataValue(entry, "petId"));
    std::string prefix(kind ? appdf::petLogoSpines[*kind] : std::string_view{});
    if (prefix.empty()) return std::nullopt;
    double form = appdf::getUserDataValue(entry, "evolutionType").value_or(0);
    if (form <= 1) return PetSkeleton{"dan", prefix + "dan"};
    return PetSkeleton{prefix + appdf::numberToString(form), "animation"};
}

double MainScene::redDotSum(const Json& pets) {
    double sum = 0;
    if (!pets.is_array()) return sum;
    for (const auto& pet : pets) {
        for (auto key : {"redStatus", "upgradeRedStatus"}) {
            double v = appdf::getUserDataValue(pet, key).value_or(0);
            // -1 is how the reader spells a boolean or a record: no count of anything.
            if (v > 0) sum += v;
        }
    }
    return sum;
}

void MainScene::loadPets() {
    if (!playerPets) return;
    int index = stage::UserDefault::instance().getIntegerForKey("showpet_index", 1);
    auto inner = scrollView->getInnerContainer();
    inner->removeAllChildren();
    auto item = stage::Node::create();
    item->setName("pet_item");
    item->setContentSize({kPetItemWidth, kPetItemHeight});
    auto area = scrollView->getContentSize();
    item->setPosition((area.width - kPetItemWidth) / 2, (area.height - kPetItemHeight) / 2);
    inner->addChild(item);

    pet_hot->setVisible(redDotSum(*playerPets) > 0);

    // The stored position belongs to the device, the list to whoever logged in: it may point past it.
    const Json* entry =
        index >= 1 ? appdf::element(*playerPets, static_cast<std::size_t>(index - 1)) : nullptr;
    auto look = entry ? petSkeleton(*entry) : std::nullopt;
    if (!look) return;
    std::string folder = "spine/" + look->skeleton + "/" + look->skeleton;
    if (!stage::FileUtils::instance().isFileExist(folder + ".json")) {
        stage::log("缺少资源" + look->skeleton);
        return;
    }
    std::shared_ptr<stage::Skeleton> pet;
    try {
        pet = stage::Skeleton::createWithFiles(folder + ".json", folder + ".atlas", 1);
    } catch (const stage::SkeletonError& e) {
        stage::log("缺少资源" + look->skeleton + " " + e.what());
        return;
    }
    pet->setName("pet");
    pet->setAnchorPoint({0.5f, 0.5f});
    pet->setPosition(kPetPoint);
    pet->clearTracks();
    pet->setAnimation(0, look->animation, true);
    item->addChild(pet);

    auto tapArea = stage::Node::create();
    tapArea->setName("pet_tap");
    tapArea->setContentSize({kPetTapSide, kPetTapSide});
    tapArea->setAnchorPoint({0.5f, 0.5f});
    tapArea->setPosition(kPetPoint);
    item->addChild(tapArea);
    auto listener = stage::TouchListener::create();
    listener->swallowTouches = false;
    std::weak_ptr<stage::Node> weakArea = tapArea;
    listener->onTouchBegan = [weakArea](stage::Touch& t) {
        auto a = weakArea.lock();
        return a && a->hitTest(t.location) && a->isInsideClippingAncestors(t.location);
    };
    std::weak_ptr<stage::Node> weak = weak_from_this();
    // The entry stays valid while the list it lies in is held.
    listener->onTouchEnded = [weak, weakArea, list = playerPets, entry, index](stage::Touch& t) {
        auto a = weakArea.lock();
        auto self = std::static_pointer_cast<MainScene>(weak.lock());
        if (!a || !self || !a->hitTest(t.location)) return;
        if ((t.location - t.startLocation).length() >= kTapSlop) return;
        self->clickPetItem(*entry, index);
    };
    tapArea->addTouchListener(listener);
}

void MainScene::clickPetItem(const Json&, int) {
    openView("PetView");
}

void MainScene::updateView() {
    const auto& user = GlobalUserItem::instance();
    const Json& detail = user.userDetail;
    tv_gold->setString(appdf::getCoinUnit(appdf::tonumber(detail, "coin")));
    score->setString("学识:" +
                     appdf::boundedNumber(appdf::tonumber(detail, "score").value_or(0), kScoreChars));
    // A membership that ended greys the mark again.
    if (user.isVip())
        FunExternal::removeGray(vip);
    else
        FunExternal::setGray(vip);
    updatefamily();
}

void MainScene::updatefamily() {
    for (auto& sp : furnishings) sp->setVisible(false);
    const Json* equipages = appdf::getUserDataTable(GlobalUserItem::instance().userDetail, "equipages");
    if (!equipages || !equipages->is_array()) return;
    std::array<std::vector<std::string>, 5> asked;  // each slot's pictures, in list order
    for (const auto& e : *equipages) {
        auto type = wholeNumber(appdf::getUserDataValue(e, "type"));
        if (!type || *type < 1 || *type > static_cast<std::int64_t>(furnishings.size())) continue;
        auto model = appdf::getUserDataString(e, "model");
        if (!model) continue;
        furnishings[static_cast<std::size_t>(*type - 1)]->setVisible(true);
        asked[static_cast<std::size_t>(*type - 1)].push_back(std::move(*model));
    }
    // A reply may name thousands a slot: only what would stay is loaded, and what is missing logs once.
    UIImageViewEx::MissingPictures missing;
    for (std::size_t i = 0; i < furnishings.size(); ++i)
        UIImageViewEx::loadLastFound(furnishings[i], asked[i], "family", missing);
    missing.log();
}
