/*
 * Draws the home screen and reacts to messages sent through UIHelp. Creation hides the root and
 * schedules the login layer; the login message builds the interface and, after a short delay, asks
 * for the player's details. The refresh message redraws from the shared user record and requests
 * the pet list, whose reply travels through loadPets and the row binder to showPet. Buttons, links
 * and the pet tap all open screens by class name through findView.
 */
#include "app/views/MainScene.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/common/RowBinder.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "app/views/LoginView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/family/Equipage.h"
#include "extensions/UIImageViewEx.h"
#include "packages/mvc/AppBase.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/Skeleton.h"
#include "stage/UserDefault.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/Text.h"

namespace {

constexpr float kPetItemWidth = 160, kPetItemHeight = 180;
// The pet and its tap area are both centred here, so moving the point moves them together.
constexpr stage::Vec2 kPetPoint{80, 100};
constexpr float kPetTapSide = 140;
// What the score's box holds after "学识:".
constexpr std::size_t kScoreChars = 6;

// The area folders a screen class may live in, below each views root.
constexpr std::array<std::string_view, 9> kAreaFolders = {
    "", "common.", "knowledge.", "pet.", "travel.", "family.", "work.", "activity.", "userCenter."};

// Gives a value only for finite numbers without a fraction: 4.0 passes, 4.5 does not. The finite
// test is needed on its own, because infinity equals its own floor.
std::optional<std::int64_t> wholeNumber(std::optional<double> v) {
    if (!v || !std::isfinite(*v) || *v != std::floor(*v)) return std::nullopt;
    return appdf::toInt64(*v);
}

}  // namespace

void MainScene::onCreate(const ViewArgs&) {
    setName("MainScene");
    _rootNode->setVisible(false);
    // Slot 0 holds sp1, slot 4 holds sp5; drawFurnishings receives the array in this order.
    for (std::size_t i = 0; i < furnishings.size(); ++i)
        furnishings[i] = child("bg/sp" + std::to_string(i + 1));
    vip = child("vip");
    pet_hot = child("pet_hot");
    tv_gold = child<stage::ui::Text>("tv_gold");
    score = child<stage::ui::Text>("score");
    scrollView = child<stage::ui::ScrollView>("scrollView");

    // The layer stack needs the running scene, which exists only once this screen is in it.
    _rootNode->runAction(
        stage::Sequence::create({stage::DelayTime::create(kLoginDelay), stage::CallFunc::create([] {
                                     UIHelp::getInstance()->showLayer<LoginView>({}, LayerZIndex::Layer);
                                 })}));
}

void MainScene::onEnter() {
    // Paired with onExit: the screen listens for messages only between entering and leaving the
    // stage.
    UIHelp::getInstance()->setListener(shared_from_this());
}

void MainScene::onExit() {
    UIHelp::getInstance()->removeListener(this);
}

void MainScene::loadUI() {
    _rootNode->setVisible(true);
    FunExternal::setGray(vip);
    // Quitting is offered with or without a login; before the login a toast comes on top of the
    // dialog.
    addClickListener(child("btn_close"), [this] {
        openExitDialog();
        if (!GlobalUserItem::instance().isLogin()) toast("正在登录中...", 2);
    });
    // Every way into an area waits for the login.
    for (auto [button, view] : HomeButtons) {
        // A lambda cannot portably capture a structured binding by name before C++20, hence the
        // copy. The text it views is a literal of the constexpr table, so it outlives the
        // listener.
        addClickListener(child(std::string(button)), [this, view = view] {
            if (!GlobalUserItem::instance().isLogin()) {
                toast("正在登录中...", 2);
                return;
            }
            openView(view);
        });
    }
    child("btn_friend")->setVisible(false);
    child("btn_message")->setVisible(false);
    pet_hot->setVisible(false);
    scrollView->setScrollBarEnabled(false);
    for (auto& sp : furnishings) sp->setVisible(false);
    auto item = stage::Node::create();
    item->setName("pet_item");
    item->setContentSize({kPetItemWidth, kPetItemHeight});
    auto area = scrollView->getContentSize();
    // Centres the row in the visible area: a scroll view 400 wide gives x = (400 - 160) / 2 = 120.
    item->setPosition((area.width - kPetItemWidth) / 2, (area.height - kPetItemHeight) / 2);
    petRow = RowBinder::create(scrollView->getInnerContainer(), item,
                               [](stage::Node& row, const Json& entry, std::size_t) { showPet(row, entry); });
    // The name must equal the one showPet gives its tap node. The index is read at the moment of
    // the tap, so it is the one the latest loadPets stored.
    petRow->onTap([this](std::size_t, const Json& entry) { clickPetItem(entry, shownPetIndex); }, "pet_tap");
    // From here on, a login message fetches details and no longer comes through loadUI, which
    // would add the pet row and the button listeners a second time.
    built = true;
    fetchDetailsSoon();
}

void MainScene::fetchDetailsSoon() {
    _rootNode->runAction(stage::Sequence::create(
        {stage::DelayTime::create(kDetailDelay), stage::CallFunc::create([] { HttpHelp::getPlayInfo(); })}));
}

void MainScene::onListenEvent(const std::string& msg, const Json& data) {
    if (msg == UiMessage::kLoginLogin) {
        // Built once: a later login (another account) only brings the details of that account.
        if (built)
            fetchDetailsSoon();
        else
            loadUI();
    } else if (msg == UiMessage::kRefreshUserInfo) {
        stage::log("--刷新界面");
        // The list arrives later with its reply, while updateView draws at once from the details
        // already stored, so the pet can change a moment after the coins and the score.
        petList();
        updateView();
    } else if (msg == UiMessage::kLinkLayer) {
        routeLink(data);
    } else if (msg == UiMessage::kChangeAccount) {
        openTakenOverDialog();
    }
}

// Link 3 opens DrawView; link 2 has no entry in the table and ends in the log, as does a fraction
// or a missing field. A route that matches ends the search even if its screen turns out not to be
// registered.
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
    // A link that reads as a number is logged as one, any other present value as its JSON text,
    // and a missing field leaves this empty.
    std::string shown;
    if (link)
        shown = appdf::numberToString(*link);
    else if (auto* raw = appdf::field(data, "link"))
        shown = raw->dump();
    stage::log("link 不存在 \t" + shown);
}

bool MainScene::openView(std::string_view view) {
    return openViewNamed(view, _app);
}

bool MainScene::openViewNamed(std::string_view view, AppBase* app) {
    auto factory = findView(view, app);
    if (!factory) return false;
    UIHelp::getInstance()->showLayer(factory, {}, LayerZIndex::Layer);
    return true;
}

// Tries each root with each folder in turn and returns the first hit. LearnTestView is tried
// directly below the root, then under common, and is found under knowledge. If two folders
// registered the same class name, the one earlier in kAreaFolders would win, and a folder absent
// from that list is not searched.
ViewFactory MainScene::findView(std::string_view view, AppBase* app) {
    std::vector<std::string> roots = app ? app->viewsRoot() : std::vector<std::string>{"src.app.views"};
    auto& registry = ViewRegistry::instance();
    for (const auto& root : roots) {
        for (auto folder : kAreaFolders) {
            auto factory = registry.resolve(root + "." + std::string(folder) + std::string(view));
            if (factory) return factory;
        }
    }
    stage::log("界面不存在 " + std::string(view));
    return {};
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
    Json params = {{"playerId", playerId()}, {"species", 1}};
    std::weak_ptr<stage::Node> weak = weak_from_this();
    onPostRequest("/player/pet/list", params, true, [weak](Json& reply) {
        auto self = std::static_pointer_cast<MainScene>(weak.lock());
        // This points into the reply, so the checks must come before the list is moved out below,
        // and it must not be read afterwards. A reply without an array returns early and leaves
        // the former list and pet in place.
        const Json* pets = appdf::getUserDataTable(replyData(reply), "playerPets");
        if (!self || !pets || !pets->is_array()) return;
        auto& user = GlobalUserItem::instance();
        user.setPlayerPets(std::move(replyData(reply)["playerPets"]));
        self->playerPets = user.sharedPlayerPets();
        self->loadPets();
    });
}

std::optional<PetSkeleton> MainScene::petSkeleton(const Json& entry) {
    return petSkeletonOf(entry);
}

// A pet with redStatus 2 and upgradeRedStatus -1 next to one with redStatus 1 gives 3. Anything
// but an array gives 0, which keeps the mark hidden in loadPets.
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
    // The list is absent until the first good reply and the row until loadUI has run.
    if (!playerPets || !petRow) return;
    // Positions count from 1: a stored 3 reads element 2. The lower bound is tested before the
    // cast because 0 - 1 as an unsigned size would become a huge index. A stored 5 with three pets
    // finds no entry and binds the empty row.
    shownPetIndex = stage::UserDefault::instance().getIntegerForKey("showpet_index", 1);
    pet_hot->setVisible(redDotSum(*playerPets) > 0);
    // The stored position belongs to the device, the list to whoever logged in: it may point past it.
    const Json* entry = shownPetIndex >= 1
                            ? appdf::element(*playerPets, static_cast<std::size_t>(shownPetIndex - 1))
                            : nullptr;
    // One row, empty when there is no pet to show.
    petRow->bind(std::make_shared<Json>(Json::array({entry ? *entry : Json()})));
}

// Each early return leaves the row with neither pet nor tap area, so an empty entry shows nothing
// and offers no node to tap.
void MainScene::showPet(stage::Node& item, const Json& entry) {
    auto look = petSkeleton(entry);
    if (!look) return;
    auto pet = loadPetSkeleton(*look);
    if (!pet) return;
    pet->setName("pet");
    pet->setAnchorPoint({0.5f, 0.5f});
    pet->setPosition(kPetPoint);
    item.addChild(pet);

    // A node of its own gives the tap a fixed size, whatever the skeleton measures. Centred on
    // (80, 100) with side 140, it covers x 10 to 150 and y 30 to 170, inside the 160 by 180 row.
    auto tapArea = stage::Node::create();
    tapArea->setName("pet_tap");
    tapArea->setContentSize({kPetTapSide, kPetTapSide});
    tapArea->setAnchorPoint({0.5f, 0.5f});
    tapArea->setPosition(kPetPoint);
    item.addChild(tapArea);
}

// Both arguments are ignored: the tap opens the same screen whichever pet is shown.
void MainScene::clickPetItem(const Json&, int) {
    openView(kPetScreen);
}

void MainScene::updateView() {
    const auto& user = GlobalUserItem::instance();
    const Json& detail = user.userDetail;
    tv_gold->setString(appdf::getCoinUnit(appdf::tonumber(detail, "coin")));
    // A record without a score shows 0.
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
    drawFurnishings(furnishings, GlobalUserItem::instance().userDetail);
}
