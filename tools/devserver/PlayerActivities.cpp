#include <fstream>
#include <iterator>

#include "PlayerRecords.h"

// The activities: the sign-in prizes, the membership rewards, the blind box and the wishes.
namespace devserver::players {
namespace {

constexpr int kWishes = 3;
constexpr int kNoWishLeftToday = 6033;
// What the wishes after the first win (the first wins what its file says).
constexpr int kLaterWishes[] = {120, 300};

Reply signInList(State& s, Player& p, const RecordedRequest& r) {
    return kept(s, p, r, "permit/list.json");
}

Reply signIn(State& s, Player& p, const RecordedRequest& r) {
    json* prize = entryWith(listIn(doc(s, p, "permit/list.json"), "prizes"), "id", param(r, "prizeId"));
    if (!prize) return fail("没有这个奖励");
    auto status = count(*prize, "status");
    if (status == 3) return fail("已经领取过了");
    if (status != 2 && status != 4) return fail("还不能领取");
    if (count(*prize, "vip") == 1 && !isMember(s, p)) return fail("需要开通会员才能领取");
    (*prize)["status"] = 3;
    json awards = json::array({awardItem(text(*prize, "icon"), count(*prize, "num"))});
    credit(p, awards);
    return ok(awards);
}

Reply vipList(State& s, Player& p, const RecordedRequest& r) {
    return kept(s, p, r, "player/vip/drop/list.json");
}

Reply vipAward(State& s, Player& p, const RecordedRequest& r) {
    json* tier = entryWith(doc(s, p, "player/vip/drop/list.json"), "vipDropId", param(r, "vipDropId"));
    if (!tier) return fail("没有这个奖励");
    if (count(*tier, "status") == 3) return fail("已经领取过了");
    if (count(*tier, "status") != 2) return fail("会员等级还不够");
    (*tier)["status"] = 3;
    json drops = tier->value("drops", json::array());
    credit(p, drops);
    return ok(drops);
}

// An account's folder may hold a failed reply to its first read of the blind box
// (`lottery/dial.first.json`, a whole envelope): the run's first read gets it and every later read the
// box, so that a walk meets a box that could not be read and, opening it again, the box itself.
Reply dial(State& s, Player& p, const RecordedRequest& r) {
    std::string first = s.dataDir + "/players/" + std::to_string(p.id) + "/lottery/dial.first.json";
    bool firstRead = !p.dialRead;
    p.dialRead = true;
    if (firstRead && isFile(first)) {
        std::ifstream in(first, std::ios::binary);
        json envelope = json::parse(in, nullptr, false);
        if (envelope.is_object()) return Reply::json(envelope);
    }
    return kept(s, p, r, "lottery/dial.json");
}

Reply draw(State& s, Player& p, const RecordedRequest& r) {
    json* d = doc(s, p, "lottery/dial.json");
    if (!d || !d->is_object()) return fail("现在没有盲盒");
    bool ten = param(r, "type") == 2;
    if (!ten && count(*d, "costFreeNum") > 0) {
        (*d)["costFreeNum"] = count(*d, "costFreeNum") - 1;
    } else {
        std::int64_t price = count(*d, ten ? "tenGold" : "gold");
        if (p.coin < price) return fail("金币不够");
        p.coin -= price;
    }
    // Each open yields what one open in the file yields; ten opens merge theirs.
    json awards = keeper::cannedData(s.dataDir, "lottery/draw.json");
    if (!awards.is_array()) awards = json::array();
    if (ten)
        for (auto& a : awards) a["value"] = count(a, "value") * 10;
    credit(p, awards);
    return ok(awards);
}

Reply wishDetail(State& s, Player& p, const RecordedRequest& r) {
    if (p.wishesMade >= kWishes) return fail("今天的许愿次数已经用完了", kNoWishLeftToday);
    return kept(s, p, r, "wishing/detail.json");
}

Reply wish(State& s, Player& p, const RecordedRequest&) {
    if (p.wishesMade >= kWishes) return fail("今天的许愿次数已经用完了", kNoWishLeftToday);
    json* d = doc(s, p, "wishing/detail.json");
    std::int64_t stake = d ? count(*d, "input") : 0;
    if (p.coin < stake) return fail("金币不够");
    std::int64_t won = p.wishesMade == 0 ? count(keeper::cannedData(s.dataDir, "wishing/input.json"), "value")
                                         : kLaterWishes[(p.wishesMade - 1) % std::size(kLaterWishes)];
    ++p.wishesMade;
    p.coin += won - stake;
    return ok({{"value", won}});
}

}  // namespace

void routeActivities(const Route& route) {
    route("/permit/list", signInList);
    route("/permit/draw", signIn);
    route("/player/vip/drop/list", vipList);
    route("/player/vip/drop/award", vipAward);
    route("/lottery/dial", dial);
    route("/lottery/draw", draw);
    route("/wishing/detail", wishDetail);
    route("/wishing/input", wish);
}

}  // namespace devserver::players
