/*
 * Holds the player's state in one static object and fills it from decoded JSON. init copies the
 * identity fields, switchAccount builds on it and clears what belonged to the previous account,
 * and the list setters turn anything but an array into absence.
 */
#include "app/manager/GlobalUserItem.h"

#include "Appdf.h"
#include "stage/Log.h"

namespace {
std::optional<nlohmann::json> listOrAbsent(const nlohmann::json& data) {
    if (data.is_array()) return data;
    return std::nullopt;
}

std::optional<nlohmann::json> listOrAbsent(nlohmann::json&& data) {
    if (data.is_array()) return std::move(data);
    return std::nullopt;
}
}  // namespace

GlobalUserItem& GlobalUserItem::instance() {
    static GlobalUserItem item;
    return item;
}

// Assigns over the same object, so references from instance() stay valid; accountEpoch goes back
// to 0 with the rest.
void GlobalUserItem::reset() {
    instance() = GlobalUserItem{};
}

void GlobalUserItem::init(const nlohmann::json& data) {
    token = appdf::getUserDataString(data, "token");
    userInfo.playerId = appdf::getUserDataId(data, "id").value_or(appdf::Id{});

    // A nickname made only of digits may arrive as a number; it is still the name to show.
    userInfo.nickname = appdf::getUserDataString(data, "nickname");
    if (!userInfo.nickname)
        if (const auto* n = appdf::field(data, "nickname"); n && n->is_number())
            userInfo.nickname = appdf::numberToString(n->get<double>());

    userInfo.sex = appdf::tonumber(data, "sex");
    const auto* vipType = appdf::field(data, "vipType");
    userInfo.vipType = vipType ? std::optional(*vipType) : std::nullopt;
    userInfo.coin = appdf::tonumber(data, "coin");
    userInfo.vim = appdf::tonumber(data, "vim");
}

void GlobalUserItem::switchAccount(const nlohmann::json& record, std::int64_t id) {
    // init sets playerId from the record, so the exact id has to be written after it. init leaves
    // the grade and the cached lists alone, which is why they are cleared here.
    ++accountEpoch;
    init(record);
    userInfo.playerId = id;
    userInfo.grade.reset();
    workData.reset();
    playerPets.reset();
}

bool GlobalUserItem::isUsableLogin(const nlohmann::json& data) {
    auto id = appdf::getUserDataId(data, "id");
    auto token = appdf::getUserDataString(data, "token");
    return id && id->isPositive() && token && !token->empty();
}

void GlobalUserItem::initDetail(nlohmann::json&& data) {
    stage::log("刷新用户详情");
    userDetail = std::move(data);
}

double GlobalUserItem::vipLevel() const {
    return appdf::tonumber(userDetail, "isVip").value_or(0);
}

// Makes a new list instead of editing the old one, so whoever holds sharedPlayerPets keeps an
// unchanged list.
void GlobalUserItem::setPlayerPets(const nlohmann::json& data) {
    playerPets = data.is_array() ? std::make_shared<const nlohmann::json>(data) : nullptr;
}

void GlobalUserItem::setWorkData(const nlohmann::json& data) {
    workData = listOrAbsent(data);
}

void GlobalUserItem::setPlayerPets(nlohmann::json&& data) {
    playerPets = data.is_array() ? std::make_shared<const nlohmann::json>(std::move(data)) : nullptr;
}

void GlobalUserItem::setWorkData(nlohmann::json&& data) {
    workData = listOrAbsent(std::move(data));
}
