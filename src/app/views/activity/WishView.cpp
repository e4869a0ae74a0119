#include "app/views/activity/WishView.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "Appdf.h"
#include "FunExternal.h"
#include "HttpHelp.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/ui/Text.h"

namespace {
double coins() {
    return appdf::getUserDataValue(GlobalUserItem::instance().userDetail, "coin").value_or(0);
}

constexpr const char* kStrip = "font/scrollnum.png";

stage::NodePtr under(const stage::NodePtr& parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}
}  // namespace

double WishView::restingPlace(const std::string& glyph) {
    double n = glyph == "k"                                              ? kKGlyph
               : glyph.size() == 1 && glyph[0] >= '0' && glyph[0] <= '9' ? glyph[0] - '0'
                                                                         : 0;
    return kGlyph * (n + 2);
}

std::int64_t WishView::wishValue(const Json& result) {
    const Json* v = appdf::field(result, "value");
    if (v && v->is_number_unsigned())
        return v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? 0
                   : static_cast<std::int64_t>(v->get<std::uint64_t>());
    if (v && v->is_number_integer()) return std::max<std::int64_t>(0, v->get<std::int64_t>());
    double d = appdf::getUserDataValue(v).value_or(0);
    // Whole numbers only, and only those a double holds exactly.
    if (!std::isfinite(d) || d < 0 || d != std::floor(d) || d > 9007199254740992.0) return 0;
    return static_cast<std::int64_t>(d);
}

JsonPtr WishView::shownValue(const Json& result) {
    const Json* v = appdf::field(result, "value");
    if (v && v->is_number_integer()) return std::make_shared<Json>(*v);
    return std::make_shared<Json>(appdf::getUserDataValue(v).value_or(0));
}

bool WishView::hasRecord() const {
    return _data && !_data->is_null();
}

void WishView::onCreate(const ViewArgs&) {
    loadUI();
}

void WishView::loadUI() {
    auto root = getRootNode();
    FunExternal::playOpenDialogAnimation(root);
    // Names repeat in this layout (txt_coin, Text_2, bg): each is found from its own parent.
    bg = under(root, "bg");
    btn_close = under(bg, "btn_close");
    btn1 = under(bg, "btn1");
    txtCoin = under(bg, "txt_coin");
    stakeCoin = under(btn1, "txt_coin");
    countdown = under(under(under(bg, "panel"), "bottom"), "Text_2");
    wishPanel = under(root, "wishPanel");
    auto board = under(wishPanel, "bg");
    for (int k = 1; k <= kReels; ++k)
        reels[k - 1].strip = under(under(board, ("item" + std::to_string(k)).c_str()), "num");
    if (!stage::FileUtils::instance().isFileExist(kStrip)) labelStrips();
    for (auto& b : {btn_close, btn1})
        if (b) addClickListener(b);
    show(wishPanel, false);
    refreshView();
}

void WishView::refreshView() {
    setText(txtCoin, appdf::numberToString(coins()));
    if (!hasRecord()) {
        setText(countdown, "您已完成所有许愿");
        show(btn1, false);
        return;
    }
    std::int64_t end = appdf::dataToTimeStamp(*_data, "lostTime");
    std::int64_t now = stage::Director::instance().wallSeconds();
    setText(countdown, "活动倒计时：" + (end > now ? appdf::stampToTimer(end - now) : std::string("0秒")));
    setText(stakeCoin, appdf::numberToString(appdf::getUserDataValue(*_data, "input").value_or(0)));
    show(btn1, true);
}

void WishView::onClicked(stage::Node* ref, int) {
    if (ref == btn_close.get())
        removeFromParent();
    else if (ref == btn1.get())
        wishPut();
}

void WishView::wishPut() {
    // One wish at a time: a second would ride the same strips.
    if (!hasRecord() || spinning() || wishing.busy()) return;
    if (coins() < appdf::getUserDataValue(*_data, "input").value_or(0)) return;
    wishing.send(*this, "get", "/wishing/input", {{"playerId", playerId()}, {"bizType", 1}}, true,
                 [this](Json& reply) {
                     const Json& result = replyData(reply);
                     initWishAnim(wishValue(result), shownValue(result));
                     HttpHelp::getPlayInfo();
                 });
}

void WishView::initWishAnim(std::int64_t value, JsonPtr shown) {
    auto glyphs = appdf::reverseTable(appdf::splitNum(value));
    for (int k = 1; k <= kReels; ++k) {
        Reel& reel = reels[k - 1];
        reel.from = reel.strip ? reel.strip->getPositionY() : kGlyph;
        reel.target = restingPlace(static_cast<std::size_t>(k) <= glyphs.size() ? glyphs[k - 1] : "0");
    }
    show(wishPanel, true);
    if (ride_.timer) unschedule(ride_.timer);
    ride_ = {true, stage::Director::instance().getTime(), std::move(shown), 0};
    ride_.timer = schedule([this](float) { step(); }, 0);
}

void WishView::labelStrips() {
    // Without the game's art the strips would be blank boxes: their glyphs as texts keep the reels
    // readable.
    static const char* const glyphs[] = {"?", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "k"};
    for (auto& reel : reels) {
        if (!reel.strip) continue;
        auto size = reel.strip->getContentSize();
        for (std::size_t i = 0; i < std::size(glyphs); ++i) {
            auto t = stage::ui::Text::create(glyphs[i], 40);
            t->setPosition(size.width / 2,
                           size.height - static_cast<float>(kGlyph * (static_cast<double>(i) + 0.5)));
            reel.strip->addChild(t);
        }
    }
}

double WishView::reelPosition(int k, double t) const {
    const Reel& reel = reels[k - 1];
    double start = kSpinStep * k, settle = kSettleAfter + kSpinStep * k;
    if (t < start) return reel.from;
    // The loop: to the second "0" in 1.5 s from wherever the strip stands, then from the first "0"
    // again. At the settling moment the move just ended stands finished: the strip is at its end.
    auto loop = [&](double u) {
        if (u < kLoopSeconds) return reel.from + (kLoopEnd - reel.from) * u / kLoopSeconds;
        double v = std::fmod(u - kLoopSeconds, kLoopSeconds);
        if (v == 0) return kLoopEnd;
        return kLoopStart + (kLoopEnd - kLoopStart) * v / kLoopSeconds;
    };
    if (t < settle) return loop(t - start);
    double at = loop(settle - start);
    double w = t - settle;
    // On up to the second "0" at the reels' speed, then from the first "0" to the target in
    // target / speed seconds, whatever the distance.
    double climb = (kLoopEnd - at) / kSpeed;
    if (w < climb) return at + kSpeed * w;
    w -= climb;
    double last = reel.target / kSpeed;
    if (w < last) return kLoopStart + (reel.target - kLoopStart) * w / last;
    return reel.target;
}

void WishView::step() {
    if (!ride_.running) return;
    double t = stage::Director::instance().getTime() - ride_.startedAt;
    // Every reel moves before the hand-off of the same moment, so all are at rest when the panel hides.
    for (int k = 1; k <= kReels; ++k)
        if (auto& s = reels[k - 1].strip)
            s->setPositionY(static_cast<float>(reelPosition(k, std::min(t, kHandOver))));
    if (t + 1e-9 >= kHandOver) handOver();
}

void WishView::handOver() {
    ride_.running = false;
    if (ride_.timer) unschedule(ride_.timer);
    ride_.timer = 0;
    show(wishPanel, false);
    auto items = std::make_shared<Json>(
        Json::array({{{"icon", "icon_jinbi.png"}, {"num", ride_.shown ? *ride_.shown : Json(0)}}}));
    UIHelp::getInstance()->showAward(items);
    refresh();
}

void WishView::refresh() {
    onGetRequest(
        "/wishing/detail", {{"playerId", playerId()}, {"bizType", 1}}, false,
        [this](Json& reply) {
            // A success without a record is the last wish done.
            _data = std::make_shared<Json>(std::move(replyData(reply)));
            refreshView();
        },
        [this](Json& reply) {
            // Any failure, an unreachable server included, reads as no wish left, and silently.
            reply["processed"] = true;
            _data.reset();
            refreshView();
        });
}
