/*
 * Checks the process-wide player record: what a login writes, what a details reply replaces, how
 * the pet and work lists are cached, and what reset clears. Login fields, details and cached lists
 * are separate parts, so writing one must leave the others alone. Since all tests share the one
 * instance, the fixture resets it before and after each of them. Much of the checking concerns
 * loosely typed replies, where numbers may arrive as text and fields may be missing, null or of
 * the wrong kind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/manager/GlobalUserItem.h"
#include "stage/Log.h"
#include "support/ExactIds.h"
#include "support/LogCapture.h"

using nlohmann::json;

namespace {

class GlobalUserItemTest : public ::testing::Test {
protected:
    // The instance outlives each test, so it is reset here against whatever ran before and again
    // in TearDown for whatever runs next.
    void SetUp() override { GlobalUserItem::reset(); }
    void TearDown() override { GlobalUserItem::reset(); }
    // Bound once and used across resets, which works only because reset clears the object in place
    // instead of replacing it.
    GlobalUserItem& user = GlobalUserItem::instance();
    testsupport::LogCapture log;
};

}  // namespace

TEST_F(GlobalUserItemTest, StartsLoggedOutAndEmpty) {
    EXPECT_EQ(user.userInfo.playerId, 0);
    EXPECT_FALSE(user.token);
    EXPECT_EQ(user.userDetail, json::object());
    EXPECT_EQ(user.getPlayerPets(), nullptr);
    EXPECT_EQ(user.getWorkData(), nullptr);
    EXPECT_FALSE(user.userInfo.grade);
    EXPECT_FALSE(user.isLogin());
    EXPECT_FALSE(user.isVip());
    EXPECT_EQ(user.vipLevel(), 0);
}

TEST_F(GlobalUserItemTest, InitTakesTheLoginRecord) {
    // An empty optional means the field must end up unset. For vipType that differs from
    // json(nullptr), which is a stored value.
    struct Case {
        const char* name;
        json data;
        std::optional<std::string> token;
        std::int64_t playerId;
        std::optional<std::string> nickname;
        std::optional<double> sex;
        std::optional<json> vipType;
        std::optional<double> coin;
        std::optional<double> vim;
    };
    // Numbers are read leniently from text: " 5 " gives 5 and "0x10" gives 16. Booleans do not
    // count as numbers, so an id of true gives 0 and not 1. The two text fields differ: a nickname
    // of 2024 becomes "2024", while a token of 123 is dropped.
    const Case cases[] = {
        {"full record",
         {{"token", "t-1"},
          {"id", 12},
          {"nickname", "小明"},
          {"sex", 1},
          {"vipType", 2},
          {"coin", 300},
          {"vim", 4}},
         "t-1",
         12,
         "小明",
         1,
         json(2),
         300,
         4},
        {"numeric texts",
         {{"token", "t"}, {"id", "77"}, {"sex", "2"}, {"coin", " 5 "}, {"vim", "0x10"}},
         "t",
         77,
         std::nullopt,
         2,
         std::nullopt,
         5,
         16},
        {"vipType as sent",
         {{"id", 1}, {"vipType", "gold"}},
         std::nullopt,
         1,
         std::nullopt,
         std::nullopt,
         json("gold"),
         std::nullopt,
         std::nullopt},
        {"null vipType kept",
         {{"id", 1}, {"vipType", nullptr}},
         std::nullopt,
         1,
         std::nullopt,
         std::nullopt,
         json(nullptr),
         std::nullopt,
         std::nullopt},
        {"numeric nickname",
         {{"id", 1}, {"nickname", 2024}},
         std::nullopt,
         1,
         "2024",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"no id is no login",
         {{"token", "t"}},
         "t",
         0,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"unreadable id",
         {{"id", "abc"}},
         std::nullopt,
         0,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"boolean id",
         {{"id", true}},
         std::nullopt,
         0,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"token that is no text",
         {{"id", 3}, {"token", 123}},
         std::nullopt,
         3,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"unreadable numbers",
         {{"id", 3}, {"sex", "boy"}, {"coin", nullptr}, {"vim", json::object()}},
         std::nullopt,
         3,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {"no record at all", json(nullptr), std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case follows a full login, so each absent field must clear what that login set.
        user.init({{"token", "old"},
                   {"id", 99},
                   {"nickname", "旧"},
                   {"sex", 2},
                   {"vipType", 1},
                   {"coin", 1},
                   {"vim", 1}});
        user.init(c.data);
        EXPECT_EQ(user.token, c.token);
        EXPECT_EQ(user.userInfo.playerId, c.playerId);
        // Being logged in depends on the player id alone. The row with a token but no id is logged
        // out, and rows with an id but no token are logged in.
        EXPECT_EQ(user.isLogin(), c.playerId != 0);
        EXPECT_EQ(user.userInfo.nickname, c.nickname);
        EXPECT_EQ(user.userInfo.sex, c.sex);
        EXPECT_EQ(user.userInfo.vipType, c.vipType);
        EXPECT_EQ(user.userInfo.coin, c.coin);
        EXPECT_EQ(user.userInfo.vim, c.vim);
    }
}

TEST_F(GlobalUserItemTest, InitKeepsThePlayerIdExactly) {
    for (const auto& c : testsupport::idCases()) {
        SCOPED_TRACE(c.what);
        user.init({{"token", "t"}, {"id", c.id}});
        // Compared as digits because a double holds whole numbers exactly only up to 2^53; an id
        // that passed through one could come back changed.
        EXPECT_EQ(user.userInfo.playerId.text(), c.digits);
        // The way back to JSON must also give the value that was sent, since ids are sent out
        // again in requests.
        EXPECT_EQ(json(user.userInfo.playerId), c.id);
        EXPECT_TRUE(user.isLogin());
    }
}

TEST_F(GlobalUserItemTest, InitLeavesGradeDetailsAndCachesAlone) {
    user.userInfo.grade = 3;
    user.initDetail({{"coin", 5}, {"isVip", 1}});
    user.setPlayerPets(json::array({{{"petId", 1}}}));
    user.setWorkData(json::array({{{"holdId", 2}}}));

    // This second kind of data has its own setters, so a login must not clear it, even though it
    // clears absent login fields.
    user.init({{"token", "t"}, {"id", 8}});

    EXPECT_EQ(user.userInfo.grade, 3);
    EXPECT_EQ(user.userDetail, (json{{"coin", 5}, {"isVip", 1}}));
    ASSERT_NE(user.getPlayerPets(), nullptr);
    EXPECT_EQ(*user.getPlayerPets(), json::array({{{"petId", 1}}}));
    ASSERT_NE(user.getWorkData(), nullptr);
    EXPECT_EQ(*user.getWorkData(), json::array({{{"holdId", 2}}}));
}

TEST_F(GlobalUserItemTest, InitDetailReplacesTheDetailsWhole) {
    user.initDetail({{"coin", 10}, {"score", 7}, {"equipageScore", 3}, {"extra", "kept"}});
    EXPECT_EQ(user.userDetail["extra"], "kept");
    // The details are replaced and not merged: after this call only coin is left, and score and
    // extra are gone.
    user.initDetail({{"coin", 20}});
    EXPECT_EQ(user.userDetail, (json{{"coin", 20}}));
    EXPECT_FALSE(user.userDetail.contains("score"));
    // One line for each initDetail call and nothing else. The capture starts before SetUp, so a
    // line logged by reset would show up here too.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"刷新用户详情", "刷新用户详情"}));
}

TEST_F(GlobalUserItemTest, MembershipReadsIsVipAsANumber) {
    struct Case {
        std::optional<json> isVip;
        double level;
        bool member;
    };
    // A member is one whose level is above zero. Thus 0.5 counts, while -1 keeps its level of -1
    // without membership. Text is read as a number, so "2" gives 2, but true and "abc" give 0.
    const Case cases[] = {
        {std::nullopt, 0, false}, {json(nullptr), 0, false},
        {json(0), 0, false},      {json(1), 1, true},
        {json(3), 3, true},       {json("2"), 2, true},
        {json("0"), 0, false},    {json("abc"), 0, false},
        {json(true), 0, false},   {json(json::object()), 0, false},
        {json(-1), -1, false},    {json(0.5), 0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isVip ? c.isVip->dump() : "absent");
        json detail = {{"coin", 1}};
        // The key is added only when the row has a value, which keeps "absent" apart from an
        // explicit null.
        if (c.isVip) detail["isVip"] = *c.isVip;
        user.initDetail(std::move(detail));
        EXPECT_EQ(user.vipLevel(), c.level);
        EXPECT_EQ(user.isVip(), c.member);
    }
}

TEST_F(GlobalUserItemTest, CachedListsAreDeepCopies) {
    using Setter = void (GlobalUserItem::*)(const json&);
    using Getter = const json* (GlobalUserItem::*)() const;
    // These member pointers take a const reference and so pick the copying setters; the moving
    // ones are covered by the next test.
    struct Case {
        const char* name;
        Setter set;
        Getter get;
    };
    const Case cases[] = {
        {"pets", &GlobalUserItem::setPlayerPets, &GlobalUserItem::getPlayerPets},
        {"work", &GlobalUserItem::setWorkData, &GlobalUserItem::getWorkData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json list = json::array({{{"id", 1}, {"nested", {{"n", 1}}}}});
        std::invoke(c.set, user, list);
        // Changes the caller's list both deep inside and at its end. A copy that shared inner
        // values would now show n as 2.
        list[0]["nested"]["n"] = 2;
        list.push_back(3);
        const json* stored = std::invoke(c.get, user);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(*stored, json::array({{{"id", 1}, {"nested", {{"n", 1}}}}}));
        EXPECT_EQ(std::invoke(c.get, user), stored);  // the stored list itself, not a fresh copy

        std::invoke(c.set, user, json::array());
        // An empty list is still a list, so the getter gives a pointer to it. A null pointer is
        // kept for having no list at all.
        ASSERT_NE(std::invoke(c.get, user), nullptr);
        EXPECT_TRUE(std::invoke(c.get, user)->empty());

        // Only a list is cached: a reply without its list leaves nothing to iterate.
        for (const json& notList : {json(nullptr), json::object(), json("x")}) {
            // A value that is no list also drops the list stored before it, so old entries do not
            // linger.
            std::invoke(c.set, user, notList);
            EXPECT_EQ(std::invoke(c.get, user), nullptr) << notList.dump();
        }
    }
}

// A reply's value moved in is the record's from then on: its storage is taken over, not copied level
// by level.
TEST_F(GlobalUserItemTest, MovedInRepliesAreTakenOverNotCopied) {
    json detail = {{"coin", 3}, {"equipages", json::array({{{"type", 1}}})}};
    // The address is taken before the move. Moving a JSON object or array hands over its heap
    // storage, so the same element must later be found at the same address; a copy would put it
    // elsewhere.
    const json* equipages = &detail["equipages"];
    user.initDetail(std::move(detail));
    EXPECT_EQ(&user.userDetail["equipages"], equipages);

    json pets = json::array({{{"petId", 1}}, {{"petId", 2}}});
    const json* firstPet = &pets[0];
    user.setPlayerPets(std::move(pets));
    ASSERT_NE(user.getPlayerPets(), nullptr);
    EXPECT_EQ(&(*user.getPlayerPets())[0], firstPet);
    // The shared handle and the plain getter refer to one stored list, not to two copies.
    EXPECT_EQ(user.sharedPlayerPets().get(), user.getPlayerPets());

    json work = json::array({{{"holdId", 2}}});
    const json* firstPlace = &work[0];
    user.setWorkData(std::move(work));
    ASSERT_NE(user.getWorkData(), nullptr);
    EXPECT_EQ(&(*user.getWorkData())[0], firstPlace);
}

TEST_F(GlobalUserItemTest, ResetReturnsToTheStartOfARun) {
    user.init({{"token", "t"}, {"id", 5}, {"nickname", "n"}});
    user.userInfo.grade = 2;
    user.initDetail({{"isVip", 1}});
    user.setPlayerPets(json::array({1}));
    user.setWorkData(json::array({2}));

    GlobalUserItem::reset();

    // Anyone holding a reference to the instance can keep using it after a reset.
    EXPECT_EQ(&GlobalUserItem::instance(), &user);
    EXPECT_FALSE(user.isLogin());
    EXPECT_FALSE(user.token);
    EXPECT_FALSE(user.userInfo.nickname);
    EXPECT_FALSE(user.userInfo.grade);
    EXPECT_FALSE(user.isVip());
    EXPECT_EQ(user.getPlayerPets(), nullptr);
    EXPECT_EQ(user.getWorkData(), nullptr);
}
