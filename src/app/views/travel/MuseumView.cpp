/*
 * Runs a board walk in which the player's pets take turns rolling a die and one marker moves along
 * the edge of the board. The detail reply fills `_pets`, `chessGrids` and `_routeIndex`, from
 * which the board is drawn. A tap on the die sends the first pet that may roll; the server's reply
 * brings the step and the prizes, and the flickering number and the jumps only play out that
 * result. The chain runs from onDice through chessTakeOnce, PalyNumAnim and takeStep to endWalk,
 * and the die stays disabled from the reply until endWalk.
 */
#include "app/views/travel/MuseumView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/views/common/AwardView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/pet/PlayerPet.h"
#include "stage/Action.h"
#include "stage/FileUtils.h"
#include "stage/Log.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/Text.h"
#include "stage/ui/Widget.h"

namespace {
constexpr const char* kDetail = "/chess/api/detail";
constexpr const char* kWalk = "/chess/api/walk";
// The positions from which the board shows its right end.
constexpr int kRightFrom = 5;
// Both ends are included: takeStep scrolls right for positions 5 to 13 and left for the others.
constexpr int kRightTo = 13;

// Compared as the number sent: a status that only wraps round to 1 in 32 bits is no 1.
bool hasStatus(const Json& pet, int status) {
    return appdf::getUserDataValue(pet, "status") == static_cast<double>(status);
}

// Gives the node path for kinds 1 to 3, so 2 becomes "bg/pet2". A missing kind, a fraction such as
// 2.5 or a number outside the range gives an empty text, which callers take as "no slot".
std::string slotOf(const Json& pet) {
    auto kind = appdf::getUserDataValue(pet, "petId");
    if (!kind || *kind < 1 || *kind > 3 || *kind != static_cast<double>(appdf::toInt64(*kind))) return {};
    return "bg/pet" + std::to_string(appdf::toInt64(*kind));
}

// A number as the server sent it, for showing; a value that reads as no number shows as 0.
std::string numberText(const Json* value) {
    return appdf::numberToString(appdf::getUserDataValue(value).value_or(0));
}

// The roll as the reply gave it, whatever it is: a text as it stands, a boolean as its word.
std::string rollText(const Json& step) {
    if (step.is_boolean()) return step.get<bool>() ? "true" : "false";
    return appdf::plainText(step);
}
}  // namespace

// Maps a position to its cell on the way round the edge. 0 to 6 run along row 1, 7 and 8 go down
// the last column, 9 to 15 run back along the last row, and from 16 on the way goes up column 1.
// Position 8 is row 3 of the last column; 12 is three columns before the end of the last row. The
// numbers are tied to the board's size, so a change to ROW_NUM or COLUMN_NUM needs new bounds
// here.
MuseumView::Cell MuseumView::cellOf(int position) {
    int p = std::clamp(position, 0, kLastPosition);
    if (p == 0) return {1, 1};
    if (p <= 6) return {1, p + 1};
    if (p <= 8) return {p - 5, COLUMN_NUM};
    if (p <= 15) return {ROW_NUM, COLUMN_NUM - (p - 9)};
    return {ROW_NUM - 1 - (p - 16), 1};
}

// Cells are 50 apart, and y falls as the row grows: row 1, column 1 is centred at (25, 175), row
// 2, column 3 at (125, 125).
stage::Vec2 MuseumView::centreOf(Cell cell) {
    return {50.0f * static_cast<float>(cell.column) - 25, 225 - 50.0f * static_cast<float>(cell.row)};
}

bool MuseumView::isInner(Cell cell) {
    return cell.row > 1 && cell.row < ROW_NUM && cell.column > 1 && cell.column < COLUMN_NUM;
}

int MuseumView::positionOf(const Json* level) {
    // Anything that is no number (the lenient reading's -1) is the start too.
    double v = appdf::getUserDataValue(level).value_or(0);
    // Clamped as a 64-bit number before the cast, so a huge level ends on the last position
    // instead of wrapping round in an int.
    return static_cast<int>(std::clamp<std::int64_t>(appdf::toInt64(v), 0, kLastPosition));
}

// Cuts the roll to the squares that are left: if the last position is 17, a 6 rolled on 15 moves
// 2. Negative or unreadable rolls move 0.
int MuseumView::movesOf(const Json& step, int from) {
    double v = appdf::getUserDataValue(step).value_or(0);
    auto moves = std::clamp<std::int64_t>(appdf::toInt64(v), 0, kLastPosition);
    return static_cast<int>(
        std::min<std::int64_t>(moves, kLastPosition - std::clamp(from, 0, kLastPosition)));
}

void MuseumView::onCreate(const ViewArgs&) {
    loadUI();
}

void MuseumView::loadUI() {
    FunExternal::playOpenLayerAnimation(getRootNode());
    addClickListener(child("bg/btn_close"), [this] {
        HttpHelp::getPlayInfo();
        removeFromParent();
    });
    addClickListener(child("bg/btn_about"), [this] { openAbout(); });
    addClickListener(child("bg/btn_dice"), [this] { onDice(); });
    if (auto board = child<stage::ui::ScrollView>("bg/scrollView")) board->setScrollBarEnabled(false);

    auto cells = child("bg/scrollView/panel/panel_bg");
    auto demo = child<stage::ui::ImageView>("bg/item_demo");
    if (cells && demo) {
        for (int r = 1; r <= ROW_NUM; ++r) {
            for (int c = 1; c <= COLUMN_NUM; ++c) {
                // Each cell is a clone of the demo image and is made visible explicitly, whatever
                // the demo's own state.
                auto cell = std::static_pointer_cast<stage::ui::ImageView>(demo->clone());
                cell->setVisible(true);
                cell->setAnchorPoint({0.5f, 0.5f});
                cell->setPosition(centreOf({r, c}));
                if (isInner({r, c})) cell->loadTexture("img_block_1.png", stage::ui::TextureResType::Plist);
                cells->addChild(cell);
            }
        }
    }
    show(child("layout_anim"), false);
    initPets();
}

// Puts the cached pets' pictures in their slots before the board arrives. Whether a pet is grey
// and what its text says waits for updatePet, which needs the reply.
void MuseumView::initPets() {
    const Json* cached = GlobalUserItem::instance().getPlayerPets();
    if (!cached || !cached->is_array()) return;
    for (const Json& pet : *cached) {
        std::string slot = slotOf(pet);
        std::string picture = petPicture(pet);
        if (!slot.empty() && !picture.empty()) setPicture(child(slot), picture, "icon");
    }
}

void MuseumView::onEnter() {
    ViewBase::onEnter();
    chessDetail(kChessId);
}

void MuseumView::onExit() {
    // Stops the flicker timer if the screen closes in the middle of a roll. The exchange leaves 0
    // behind, which marks the timer as stopped for the other places that test it.
    if (m_scheduler) unschedule(std::exchange(m_scheduler, 0));
    ViewBase::onExit();
}

void MuseumView::chessDetail(int chessId) {
    onGetRequest(kDetail, {{"playerId", playerId()}, {"chessId", chessId}}, true, [this](Json& reply) {
        Json& data = replyData(reply);
        boardArrived = true;
        const Json* pets = appdf::field(data, "pets");
        // The list is moved out of the reply once it is known to be an array; otherwise an empty
        // array takes its place. After a reply the loops over `_pets` can therefore rely on a
        // list. The grids below are treated the same way.
        _pets = std::make_shared<Json>(pets && pets->is_array() ? std::move(data["pets"]) : Json::array());
        const Json* grids = appdf::field(data, "chessGrids");
        chessGrids = std::make_shared<Json>(grids && grids->is_array() ? std::move(data["chessGrids"])
                                                                       : Json::array());
        // Set before initChess, which places the marker by it.
        _routeIndex = positionOf(appdf::field(data, "level"));
        initChess(data);
    });
}

void MuseumView::initGird(int row, int column, const std::string& picture, double count) {
    auto goods = child("bg/scrollView/panel/panel_goods");
    if (!goods) return;
    stage::Vec2 at = centreOf({row, column});
    auto icon = stage::ui::ImageView::create();
    // A found picture brings its own size; a missing one is drawn as its box at the cell's size
    // instead of at none.
    icon->setContentSize({kCellSize, kCellSize});
    icon->setAnchorPoint({0.5f, 0.5f});
    icon->setPosition(at);
    icon->setScale(kIconScale);
    // No path comes back when the name cannot be joined to the folder; the icon then stays an
    // empty box. A path to a missing file is logged and still handed to loadTexture.
    auto file = stage::FileUtils::safeJoin("icon", picture);
    if (!file || !stage::FileUtils::instance().isFileExist(*file)) stage::log("缺少资源" + picture);
    if (file) icon->loadTexture(*file);
    goods->addChild(icon);
    // Counts of 0 and 1 get no label. The label hangs by its lower right corner, 21 from the
    // centre each way, so that corner lies inside the 50-wide cell.
    if (count > 1) {
        auto label = stage::ui::Text::create("x" + appdf::numberToString(count), 16);
        label->setAnchorPoint({1, 0});
        label->setPosition(at.x + 21, at.y - 21);
        goods->addChild(label);
    }
}

void MuseumView::initChess(const Json&) {
    // Cleared first, or each new reply would pile its icons on top of the earlier ones.
    if (auto goods = child("bg/scrollView/panel/panel_goods")) goods->removeAllChildren();
    // Entry 0 of the grids belongs to position 1, as the start has no prize. Of each grid's prizes
    // the first one is drawn, and a grid without a code stays bare.
    for (int k = 1; k <= kLastPosition; ++k) {
        const Json* prize =
            appdf::element(appdf::field(appdf::element(chessGrids.get(), k - 1), "prizes"), 0);
        auto code = appdf::getUserDataString(prize, "code");
        if (!code || code->empty()) continue;
        Cell cell = cellOf(k);
        initGird(cell.row, cell.column, *code, appdf::getUserDataValue(prize, "value").value_or(0));
    }
    // Fills the cells that isInner accepts, where the walk does not pass. The count of 0 keeps
    // them without a label.
    for (int r = 2; r < ROW_NUM; ++r)
        for (int c = 2; c < COLUMN_NUM; ++c) initGird(r, c, "icon_flower.png", 0);

    if (auto marker = child("bg/scrollView/panel/panel_pet/icon")) {
        // A jump still running would carry the marker away from the place set below.
        marker->stopAllActions();
        stage::Vec2 at = centreOf(cellOf(_routeIndex));
        if (_routeIndex > 0) at.y += kMarkerLift;
        marker->setPosition(at);
        marker->setVisible(true);
    }
    updatePet();
    updatePetTitle();
}

// A pet that may roll is in colour, with its score if that is above 0. A locked one is grey with a
// lock sign. Any other status is grey with the score, which is how a pet looks once chessTakeOnce
// has given it status 3 and its roll.
void MuseumView::updatePet() {
    if (!_pets) return;
    for (const Json& pet : *_pets) {
        std::string slot = slotOf(pet);
        // A kind without a slot has nowhere to be drawn.
        if (slot.empty()) continue;
        auto picture = child(slot);
        auto txt = child(slot + "/txt");
        const Json* score = appdf::field(pet, "score");
        if (hasStatus(pet, kMayRoll)) {
            FunExternal::removeGray(picture);
            setText(txt, appdf::getUserDataValue(score).value_or(0) > 0 ? numberText(score) : "");
        } else if (hasStatus(pet, kLocked)) {
            FunExternal::setGray(picture);
            setText(txt, "锁");
        } else {
            FunExternal::setGray(picture);
            setText(txt, numberText(score));
        }
    }
}

void MuseumView::updatePetTitle() {
    if (!_pets) return;
    for (const Json& pet : *_pets) {
        // The first pet that may roll gives the marker its picture, the same choice
        // getCurrentPetIndex makes, so the picture belongs to the pet the die will send. When none
        // is left, the marker keeps its last picture.
        if (!hasStatus(pet, kMayRoll)) continue;
        std::string picture = petPicture(pet);
        if (!picture.empty()) setPicture(child("bg/scrollView/panel/panel_pet/icon"), picture, "icon");
        return;
    }
}

std::optional<std::size_t> MuseumView::getCurrentPetIndex() const {
    if (!_pets) return std::nullopt;
    for (std::size_t i = 0; i < _pets->size(); ++i)
        if (hasStatus((*_pets)[i], kMayRoll)) return i;
    return std::nullopt;
}

void MuseumView::onDice() {
    // Taps before the board has arrived are ignored without a message; an empty list at that point
    // does not mean that all the pets have moved.
    if (!boardArrived) return;
    auto mover = getCurrentPetIndex();
    if (!mover) {
        toast("请明日再来", 2);
        return;
    }
    // The marker shows this pet: without an id it cannot be sent, and no other pet goes in its place.
    const Json& pet = (*_pets)[*mover];
    // This also guards the line below: operator[] on a const object needs the key to exist, and a
    // missing id reads as 0 and returns here.
    if (appdf::getUserDataValue(pet, "playerPetId").value_or(0) <= 0) return;
    chessTakeOnce(kChessId, pet["playerPetId"], *mover);
}

// Books the roll in the local list: the sent pet gets status 3 and the step as its score. The next
// tap then picks the next pet without fetching the board again.
void MuseumView::chessTakeOnce(int chessId, const Json& playerPetId, std::size_t mover) {
    onGetRequest(kWalk, {{"playerId", playerId()}, {"playerPetId", playerPetId}, {"chessId", chessId}}, true,
                 [this, mover](Json& reply) {
                     Json& data = replyData(reply);
                     Json step = appdf::field(data, "step") ? data["step"] : Json();
                     const Json* given = appdf::field(data, "prizes");
                     Json prizes = given && given->is_array() ? std::move(data["prizes"]) : Json::array();
                     // The pet that was sent, whatever the list looks like now.
                     if (_pets && mover < _pets->size() && (*_pets)[mover].is_object()) {
                         (*_pets)[mover]["status"] = 3;
                         (*_pets)[mover]["score"] = step;
                     }
                     // Disabled until endWalk, so no second roll starts while the number or the
                     // marker is still moving.
                     if (auto die = child<stage::ui::Widget>("bg/btn_dice")) die->setTouchEnabled(false);
                     PalyNumAnim(step, prizes);
                 });
}

void MuseumView::PalyNumAnim(const Json& step, const Json& prizes) {
    auto layer = child("layout_anim");
    if (!layer) return;
    layer->stopAllActions();
    layer->setVisible(true);
    auto number = child("layout_anim/txt_anim");
    // One timer at a time. The faces from 1 to 6 are mere show; the result is already in `step`.
    if (!m_scheduler) {
        m_scheduler = schedule(
            [this, number](float) {
                std::uniform_int_distribution<int> face(1, 6);
                setText(number, std::to_string(face(dice)));
            },
            kFlickerPeriod);
    }
    // The squares to move are limited by the end of the board, the number shown is not: a 6 near
    // the end still reads 6.
    int moves = movesOf(step, _routeIndex);
    std::string shown = rollText(step);
    // The prizes are copied to the heap because the actions run after this call, when the caller's
    // reference may be gone.
    auto prizeList = std::make_shared<Json>(prizes);
    layer->runAction(stage::Sequence::create(
        {stage::DelayTime::create(kRollSettles), stage::CallFunc::create([this, number, shown] {
             // The timer stops before the result is written, or its next tick would replace the
             // result with a random face.
             if (m_scheduler) unschedule(std::exchange(m_scheduler, 0));
             setText(number, shown);
         }),
         stage::DelayTime::create(kWalkAfterRoll), stage::CallFunc::create([this, moves, prizeList] {
             show(child("layout_anim"), false);
             takeStep(moves, *prizeList);
         })}));
}

void MuseumView::takeStep(int moves, const Json& prizes) {
    int from = _routeIndex;
    // The new position is stored before the animation, so the scroll direction and the jumps below
    // both work from the target.
    _routeIndex = std::clamp(from + moves, 0, kLastPosition);
    if (auto board = child<stage::ui::ScrollView>("bg/scrollView")) {
        if (_routeIndex >= kRightFrom && _routeIndex <= kRightTo)
            board->scrollToRight(kScrollSeconds, false);
        else
            board->scrollToLeft(kScrollSeconds, false);
    }
    auto marker = child("bg/scrollView/panel/panel_pet/icon");
    // With no marker or no square to move, as for a step of 0, there is nothing to animate, but
    // the walk must still end to free the die and show the prizes.
    if (!marker || _routeIndex == from) {
        endWalk(prizes);
        return;
    }
    std::vector<stage::ActionPtr> jumps;
    // One jump for each square, so the marker follows the edge round the corners: from 5 to 8 it
    // lands on 6, 7 and 8 instead of cutting across.
    for (int p = from + 1; p <= _routeIndex; ++p)
        jumps.push_back(stage::JumpTo::create(kJumpSeconds, centreOf(cellOf(p)), kJumpHeight, 1));
    auto prizeList = std::make_shared<Json>(prizes);
    // Last in the sequence, so the prizes appear after the marker has landed.
    jumps.push_back(stage::CallFunc::create([this, prizeList] { endWalk(*prizeList); }));
    marker->runAction(stage::Sequence::create(std::move(jumps)));
}

// The end of both ways through takeStep. The pet that moved already has its new status, so the
// marker changes to the next pet that may roll and the slots are redrawn. The award layer opens
// with whatever prizes came, an empty list included.
void MuseumView::endWalk(const Json& prizes) {
    if (auto die = child<stage::ui::Widget>("bg/btn_dice")) die->setTouchEnabled(true);
    updatePetTitle();
    updatePet();
    UIHelp::getInstance()->showLayer<AwardView>(ViewArgs::withData(std::make_shared<Json>(prizes)),
                                                LayerZIndex::Dialog);
}

void MuseumView::openAbout() {
    auto dialog = buildWithOpener<CommonDialog>(this);
    // Fixed wording: the 17 steps named here do not follow kLastPosition.
    dialog->setScrollText(
        "博物馆",
        "博物馆每有1只宠物可行动一次，最高行动目标是移动17步，达到终点后即完成今日旅程，每天都可以进行一次");
    addChild(dialog, 1, std::string("about_dialog"));
}
