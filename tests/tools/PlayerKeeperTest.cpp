/*
 * Drives the development server's handlers over HTTP and checks that an action taken on one path
 * shows on every other path that reports the same thing. Most tests act once, read lists, details
 * and the balance back, then repeat the action to see it refused. Where a reply should equal the
 * file's, the same request is also put straight to the canned replies and the two are compared.
 * Every test has a fixture and a server of its own, so each starts from the files. Two derived
 * fixtures replace the data folder before the common set-up runs.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "OutingKeeper.h"
#include "PlayerKeeper.h"
#include "TripKeeper.h"
#include "stage/HttpClient.h"
#include "support/DevServerData.h"
#include "support/HttpPump.h"
#include "support/TempDir.h"
#include "support/server/CannedReplies.h"
#include "support/server/FakeGameServer.h"

namespace {
using nlohmann::json;
using testsupport::RecordedRequest;

// The development server as main() puts it together, on a free port, with the shipped data.
class PlayerKeeperTest : public ::testing::Test {
protected:
    // dir must hold its final value by now, because the handlers receive it here; the derived
    // fixtures therefore change it before they call this. The fallback is for requests that the
    // handlers do not take. servePlayers comes before the other two, which need its link to reach
    // the players' state.
    void SetUp() override {
        server.setFallback([this](const RecordedRequest& r) { return testsupport::cannedReply(dir, r); });
        auto link = devserver::servePlayers(server, dir);
        devserver::serveTrips(server, dir, link);
        devserver::serveOutings(server, dir, link);
    }

    // One request as the client sends it: GET parameters in the query, POST ones as a JSON body,
    // the player in the header.
    json call(const std::string& method, const std::string& path, const json& params = json::object(),
              const char* player = "10001") {
        stage::HttpHeaders headers;
        // A null player sends no header at all, as for a login made before any account is known.
        if (player) headers.emplace_back("playerId", player);
        std::optional<stage::HttpResponse> got;
        auto done = [&](const stage::HttpResponse& r) { got = r; };
        std::string url = server.url("/vostrel" + path);
        if (method == "POST") {
            headers.emplace_back("Content-Type", "application/json");
            client.post(url, params.dump(), headers, done);
        } else {
            std::string query;
            // Strings go in bare and other values in their JSON form: {"type": 1} becomes ?type=1,
            // and "a" stays a without quotes. Nothing is escaped, so a GET parameter has to be
            // plain text that a URL can carry.
            for (const auto& [k, v] : params.items())
                query +=
                    (query.empty() ? "?" : "&") + k + "=" + (v.is_string() ? v.get<std::string>() : v.dump());
            client.get(url + query, headers, done);
        }
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The lines
        // after it cope with a missing answer.
        EXPECT_TRUE(testsupport::pumpUntil(client, [&] { return got.has_value(); }));
        if (!got || !got->transportOk) return json();
        return json::parse(got->body, nullptr, false);
    }
    // For requests that ought to succeed: a refusal is recorded as a failure with the path and the
    // whole reply, and the test goes on. Requests that may be refused go through call() instead.
    json data(const std::string& method, const std::string& path, const json& params = json::object(),
              const char* player = "10001") {
        json reply = call(method, path, params, player);
        EXPECT_EQ(reply["code"], 200) << path << ": " << reply.dump();
        return reply["data"];
    }
    // What the canned files alone answer.
    json canned(const std::string& method, const std::string& path, const json& params, const char* player) {
        // Builds by hand the record that the server would make of the same request, with
        // parameters in the JSON body for POST and in the query otherwise, so that call() and this
        // can be given the same arguments and compared.
        RecordedRequest r;
        r.method = method;
        r.path = "/vostrel" + path;
        if (player) r.headers.emplace_back("playerId", player);
        if (method == "POST")
            r.json = params;
        else
            for (const auto& [k, v] : params.items())
                r.query.emplace(k, v.is_string() ? v.get<std::string>() : v.dump());
        return json::parse(testsupport::cannedReply(dir, r).body);
    }
    // Reads the balance back through the details on every call, so the checks see what a client
    // would be told and not a figure kept here.
    std::int64_t coins(const char* player = "10001") {
        return data("GET", "/player/playerDetail", {{"playerId", player}}, player)["coin"]
            .get<std::int64_t>();
    }
    // Returns a pointer into the list it was given, or null when no entry matches. With a
    // temporary list the pointer is good only to the end of the full expression, so callers use it
    // at once, copy the entry or keep the list in a variable. Entries have to be objects, since
    // value() throws on anything else.
    static const json* byKey(const json& list, const char* key, std::int64_t id) {
        for (const auto& e : list)
            if (e.value(key, json()) == id) return &e;
        return nullptr;
    }

    // A member rather than a constant so that derived fixtures can point it at a folder of their
    // own before SetUp.
    std::string dir = testsupport::devServerData();
    testsupport::FakeGameServer server;
    stage::HttpClient client;
};

// The screens' first views are those of the files: nothing changes before an action.
TEST_F(PlayerKeeperTest, FirstReadsAreTheCannedFiles) {
    // The cases run in order against one server, so a request in the table that changed something
    // could spoil a later comparison.
    struct Case {
        const char* method;
        const char* path;
        json params;
        const char* player;
    } cases[] = {
        {"GET", "/player/playerDetail", json::object(), "10001"},
        {"GET", "/player/playerDetail", json::object(), "10002"},
        {"POST", "/player/pet/list", {{"species", 1}}, "10001"},
        {"POST", "/player/pet/list", {{"species", 1}}, "10002"},
        {"POST", "/player/pet/list", {{"species", 2}}, "10001"},
        {"POST", "/player/pet/list", {{"species", 3}}, "10001"},
        {"POST", "/player/pet/list", {{"species", 4}}, "10001"},
        {"GET", "/player/pet/detail", {{"playerPetId", 5001}}, "10001"},
        {"GET", "/player/pet/detail", {{"playerPetId", 5002}}, "10001"},
        {"GET", "/player/pet/detail", {{"playerPetId", 8001}}, "10001"},
        {"GET", "/player/pet/detail", {{"playerPetId", 8201}}, "10001"},
        {"GET", "/player/hold/list", json::object(), "10001"},
        {"GET", "/player/equipage/list", json::object(), "10001"},
        {"GET", "/player/equipage/list", {{"type", 3}}, "10001"},
        {"GET", "/player/equipage/detail", {{"equipageId", 101}}, "10001"},
        {"GET", "/player/equipage/detail", {{"equipageId", 202}}, "10001"},
        {"GET", "/player/equipage/detail", {{"equipageId", 302}}, "10001"},
        {"GET", "/player/equipage/detail", json::object(), "10001"},
        {"GET", "/permit/list", json::object(), "10001"},
        {"GET", "/player/vip/drop/list", json::object(), "10001"},
        {"GET", "/lottery/dial", {{"type", 1}}, "10001"},
        {"GET", "/wishing/detail", {{"bizType", 1}}, "10001"},
        {"GET", "/general/task/record/list", {{"bizType", 1}}, "10001"},
        {"GET", "/general/task/record/progress", {{"bizType", 1}}, "10001"},
        {"GET", "/player/getPlayerCenterInfo", json::object(), "10001"},
        {"GET", "/player/getPlayerCenterInfo", json::object(), "10002"},
        {"POST", "/login/login", {{"account", "a"}}, nullptr},
        {"POST", "/login/codeLogin", {{"authPlayerId", "10002"}, {"authCode", "270914"}}, "10001"},
        {"POST", "/login/codeLogin", {{"authPlayerId", "10001"}, {"authCode", "583027"}}, "10002"},
        {"POST", "/player/pet/listWithMissionStatus", {{"species", 1}}, "10001"},
        {"POST", "/player/section/enterEvent", {{"eventId", 1}}, "10001"},
        {"GET", "/player/tower/api/enterTower", json::object(), "10001"},
        {"GET", "/app/rank/enterRank", json::object(), "10001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.params.dump() + " as " + (c.player ? c.player : "nobody"));
        // Whole envelopes are compared, code and any message included, not just the data.
        EXPECT_EQ(call(c.method, c.path, c.params, c.player), canned(c.method, c.path, c.params, c.player));
    }
}

TEST_F(PlayerKeeperTest, AnUpgradeSpendsCoinsAndMaterialsEverywhereTheyShow) {
    // Read first, so that the level is checked as one more than it was, whatever the file says.
    json before = data("GET", "/player/equipage/detail", {{"equipageId", 201}});
    EXPECT_EQ(data("GET", "/player/equipage/upgrade", {{"equipageId", 201}}), json({{"bizData", 5}}));
    // The upgrade costs 5000 coins, which leaves 7800, the same figure the material lists must
    // show below.
    EXPECT_EQ(coins(), 12800 - 5000);
    json after = data("GET", "/player/equipage/detail", {{"equipageId", 201}});
    EXPECT_EQ(after["level"], before["level"].get<int>() + 1);
    EXPECT_EQ(after["packs"][0]["num"], 2);     // 12 wood, 10 used
    EXPECT_EQ(after["packs"][1]["num"], 7800);  // the coins held
    // Another furnishing needs the same wood and coins, and shows what is left of them.
    json other = data("GET", "/player/equipage/detail", {{"equipageId", 301}});
    EXPECT_EQ(other["packs"][0]["num"], 2);
    EXPECT_EQ(other["packs"][1]["num"], 7800);
    EXPECT_EQ(data("GET", "/player/playerDetail")["equipageScore"], 125);
    // Two pieces of wood do not make another level.
    EXPECT_NE(call("GET", "/player/equipage/upgrade", {{"equipageId", 201}})["code"], 200);
    // The refused upgrade has taken nothing: the balance is still 7800.
    EXPECT_EQ(coins(), 7800);
}

TEST_F(PlayerKeeperTest, AFedOrEvolvedPetShowsSoInItsDetailAndTheList) {
    // Feeding the dog is followed through four places: its detail, the pet list, the player's
    // score and the battle's view of the player.
    json fed = data("GET", "/player/pet/upgrade", {{"playerPetId", 5001}, {"packId", 3101}, {"type", 1}});
    EXPECT_EQ(fed["status"], 1);
    EXPECT_EQ(fed["bizData"], 5);
    json dog = data("GET", "/player/pet/detail", {{"playerPetId", 5001}});
    EXPECT_EQ(dog["level"], 13);
    EXPECT_EQ(dog["score"], 85);
    EXPECT_EQ(dog["ingredients"][0]["num"], 5);  // 8 bones, 3 eaten
    json pets = data("POST", "/player/pet/list", {{"species", 1}})["playerPets"];
    // Points into pets, so it is valid only as long as that variable is left alone.
    const json* listed = byKey(pets, "playerPetId", 5001);
    ASSERT_TRUE(listed);
    EXPECT_EQ((*listed)["level"], 13);
    EXPECT_EQ((*listed)["score"], 85);
    EXPECT_EQ(data("GET", "/player/playerDetail")["score"], 361);
    // The player's side of a battle has the knowledge gained.
    EXPECT_EQ(data("GET", "/player/tower/api/enterTower")["bizData"]["watchRole"]["score"], 361);

    // The cat's evolution gives what its canned reply gives, and the cat stays evolved.
    json evolved = data("GET", "/player/pet/evolution", {{"playerPetId", 5002}});
    // The expected reply is taken from the file for the same pet and player, so the data may
    // change without this line.
    EXPECT_EQ(evolved, canned("GET", "/player/pet/evolution", {{"playerPetId", 5002}}, "10001")["data"]);
    json cat = data("GET", "/player/pet/detail", {{"playerPetId", 5002}});
    EXPECT_EQ(cat["evolutionType"], 2);
    EXPECT_EQ(cat["icon"], "cat2.png");
    EXPECT_EQ(cat["isNeedEvolution"], 0);
    pets = data("POST", "/player/pet/list", {{"species", 1}})["playerPets"];
    // Assigning a new list to pets has made the old pointer invalid, so the entry has to be looked
    // up again.
    listed = byKey(pets, "playerPetId", 5002);
    ASSERT_TRUE(listed);
    EXPECT_EQ((*listed)["evolutionType"], 2);
    EXPECT_EQ((*listed)["icon"], "cat2.png");
    // The evolution is used up: a second request for the same cat is refused.
    EXPECT_NE(call("GET", "/player/pet/evolution", {{"playerPetId", 5002}})["code"], 200);
    // The cat is on the trip under way at the first place: the trip shows its new form too.
    EXPECT_EQ(data("POST", "/player/section/customs/detail", {{"customsId", 1}})["pet"]["icon"], "cat2.png");
    // The place list carries a copy of the pet as well, so the new icon is looked for there in
    // addition to the place's detail.
    json places = data("POST", "/player/section/customs/list")["customsList"];
    const json* first = byKey(places, "customsId", 1);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["pet"]["icon"], "cat2.png");

    // The shown pet must be one the player owns.
    EXPECT_EQ(call("GET", "/player/pet/equip", {{"playerPetId", 5002}})["code"], 200);
    // No pet has the id 777 here, so the request must be refused and not answered as if it had
    // worked.
    EXPECT_NE(call("GET", "/player/pet/equip", {{"playerPetId", 777}})["code"], 200);
}

TEST_F(PlayerKeeperTest, AnActivatedCollectibleIsOwnedInTheAtlas) {
    // The collectible is asked for by its pack id, 203, and the reply gives the id under which the
    // player now owns it, 8003.
    EXPECT_EQ(data("GET", "/player/pet/hatch", {{"packId", 203}}), json({{"playerPetId", 8003}}));
    json atlas = data("POST", "/player/pet/list", {{"species", 2}});
    // Found by petId, which is the same number as the pack's. The entry must then carry the new
    // playerPetId, so the atlas and the reply agree.
    const json* panda = byKey(atlas["playerPets"], "petId", 203);
    ASSERT_TRUE(panda);
    EXPECT_EQ((*panda)["status"], 1);
    EXPECT_EQ((*panda)["playerPetId"], 8003);
    EXPECT_EQ(data("GET", "/player/pet/detail", {{"playerPetId", 8003}})["status"], 1);
    // The same pack a second time is refused, as the collectible is owned by now.
    EXPECT_NE(call("GET", "/player/pet/hatch", {{"packId", 203}})["code"], 200);
    EXPECT_NE(call("GET", "/player/pet/hatch", {{"packId", 204}})["code"], 200);  // 3 fragments of 10
}

TEST_F(PlayerKeeperTest, AFittedFurnishingIsTheHomesAndAnUnlockedOneIsOwned) {
    // Fitting sky 102 has to take 101 down as well. Status 2 marks the fitted piece and 1 one that
    // is owned but not in use.
    EXPECT_EQ(call("GET", "/player/equipage/fit", {{"equipageId", 102}})["code"], 200);
    json skies = data("GET", "/player/equipage/list", {{"type", 1}});
    EXPECT_EQ((*byKey(skies, "id", 102))["status"], 2);
    EXPECT_EQ((*byKey(skies, "id", 101))["status"], 1);
    // The detail of the piece taken down has to change along with the list, not only that of the
    // piece just fitted.
    EXPECT_EQ(data("GET", "/player/equipage/detail", {{"equipageId", 101}})["status"], 1);
    json home = data("GET", "/player/playerDetail")["equipages"];
    // The home holds its pieces by type, so the sky is looked up by type 1 and must now be 102.
    const json* sky = byKey(home, "type", 1);
    ASSERT_TRUE(sky);
    EXPECT_EQ((*sky)["equipageId"], 102);
    EXPECT_EQ((*sky)["model"], "sky_lan.png");
    // Still five pieces: the new sky replaced the old one instead of being added beside it.
    EXPECT_EQ(home.size(), 5u);
    // Fitting the piece that is already fitted is refused.
    EXPECT_NE(call("GET", "/player/equipage/fit", {{"equipageId", 102}})["code"], 200);

    EXPECT_NE(call("GET", "/player/equipage/fit", {{"equipageId", 103}})["code"], 200);  // not owned
    EXPECT_EQ(call("GET", "/player/equipage/unlock", {{"equipageId", 103}})["code"], 200);
    // Unlocking makes the piece owned, status 1, but does not fit it; the sky in use stays where
    // it is.
    EXPECT_EQ((*byKey(data("GET", "/player/equipage/list", {{"type", 1}}), "id", 103))["status"], 1);
    EXPECT_EQ(data("GET", "/player/equipage/detail", {{"equipageId", 103}})["status"], 1);
    EXPECT_NE(call("GET", "/player/equipage/unlock", {{"equipageId", 104}})["code"],
              200);  // earned elsewhere
}

TEST_F(PlayerKeeperTest, EachClaimIsPaidOnceAndRefusedTheSecondTime) {
    // coinsWon is what the claim adds to the balance. It is 0 for the milestone, whose award
    // leaves the coins as they were but must still be given only once.
    struct Case {
        const char* method;
        const char* path;
        json params;
        std::int64_t coinsWon;
    } cases[] = {
        {"GET", "/permit/draw", {{"prizeId", 1003}}, 150},
        {"GET", "/player/vip/drop/award", {{"vipDropId", 401}}, 500},
        {"GET", "/general/task/record/progressAward", {{"progressId", 2}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Read anew for each case, because the cases share one player and earlier wins add up:
        // 12800 before the first, 12950 before the second and 13450 before the third.
        std::int64_t before = coins();
        // The first claim gives what the canned claim gives.
        EXPECT_EQ(call(c.method, c.path, c.params), canned(c.method, c.path, c.params, "10001"));
        EXPECT_EQ(coins(), before + c.coinsWon);
        // The repeat must be refused and, as the next line checks, leave the balance alone.
        EXPECT_NE(call(c.method, c.path, c.params)["code"], 200);
        EXPECT_EQ(coins(), before + c.coinsWon);
    }
    // Status 3 marks a claim as received, in the calendar and in the drop list alike.
    EXPECT_EQ((*byKey(data("GET", "/permit/list")["prizes"], "id", 1003))["status"], 3);
    EXPECT_EQ((*byKey(data("GET", "/player/vip/drop/list"), "vipDropId", 401))["status"], 3);
    EXPECT_NE(call("GET", "/permit/draw", {{"prizeId", 1004}})["code"], 200);  // not yet its day
}

TEST_F(PlayerKeeperTest, AFinishedTaskPaysItsShareAndMovesTheMilestones) {
    // The ratio sets the share of the coins paid: 0.6 brings 60 here. The reply itself equals the
    // file's.
    json awards = data("POST", "/general/task/record/finish", {{"awardRatio", 0.6}, {"taskRecordId", 9001}});
    EXPECT_EQ(awards, canned("POST", "/general/task/record/finish", {}, "10001")["data"]);
    EXPECT_EQ(coins(), 12800 + 60);
    EXPECT_EQ((*byKey(data("GET", "/general/task/record/list"), "id", 9001))["status"], 3);
    // A higher ratio does not reopen the task: it is already finished, so asking again with 1 is
    // refused.
    EXPECT_NE(
        call("POST", "/general/task/record/finish", {{"awardRatio", 1}, {"taskRecordId", 9001}})["code"],
        200);
    // Five more questions answered reach the milestone of fifty.
    json progress = data("GET", "/general/task/record/progress");
    // The count stood at 46, and 46 + 5 = 51 passes the milestone at 50.
    EXPECT_EQ(progress["progress"], 51);
    // Status 2 means reached but not yet claimed, which is what allows the claim that follows.
    EXPECT_EQ((*byKey(progress["progressBOS"], "progressId", 3))["status"], 2);
    data("GET", "/general/task/record/progressAward", {{"progressId", 3}});
    // 12800 + 60 + 300 = 13160: the task's share first, then the milestone's award.
    EXPECT_EQ(coins(), 12800 + 60 + 300);
}

TEST_F(PlayerKeeperTest, DrawsAndWishesSpendAndWinCoins) {
    json dial = data("GET", "/lottery/dial");
    // ASSERT, since the sums below hold only if the first draw is free.
    ASSERT_EQ(dial["costFreeNum"], 1);
    // The ids are taken from the dial just read, as the draw has to name the box it is made from.
    data("POST", "/lottery/draw", {{"lotteryId", dial["id"]}, {"groupId", dial["groupId"]}, {"type", 1}});
    EXPECT_EQ(coins(), 12800 + 200);  // free
    EXPECT_EQ(data("GET", "/lottery/dial")["costFreeNum"], 0);
    data("POST", "/lottery/draw", {{"lotteryId", dial["id"]}, {"groupId", dial["groupId"]}, {"type", 1}});
    // The free draw is gone, so this one costs 100 and wins 200: 13000 - 100 + 200 = 13100.
    EXPECT_EQ(coins(), 12800 + 200 - 100 + 200);

    // A fresh starting point, so that the wish is checked apart from the draws before it.
    std::int64_t before = coins();
    EXPECT_EQ(data("GET", "/wishing/input", {{"bizType", 1}}), json({{"value", 260}}));
    // A wish costs 100 and the first one wins 260: 13100 - 100 + 260 = 13260.
    EXPECT_EQ(coins(), before - 100 + 260);
    // Together with the first these make three wishes, as many as the server grants.
    data("GET", "/wishing/input", {{"bizType", 1}});
    data("GET", "/wishing/input", {{"bizType", 1}});
    // No wish left: the code that opens the pool without a record.
    EXPECT_EQ(call("GET", "/wishing/detail", {{"bizType", 1}})["code"], 6033);
    // Making a wish and reading the pool must give the same code, so the client meets one answer
    // for "none left" on both paths.
    EXPECT_EQ(call("GET", "/wishing/input", {{"bizType", 1}})["code"], 6033);
}

// The second account's first read of the blind box fails, as its folder says; every later read, and
// every read of the first account, is the box.
TEST_F(PlayerKeeperTest, TheSecondAccountsFirstBlindBoxReadFails) {
    json first = call("GET", "/lottery/dial", {{"type", 1}}, "10002");
    // The failure comes as a well-formed envelope with null data, not as a broken reply.
    EXPECT_EQ(first["code"], 500);
    EXPECT_TRUE(first["data"].is_null());
    // The failed read has cost nothing: the free draw is still there.
    EXPECT_EQ(data("GET", "/lottery/dial", {{"type", 1}}, "10002")["costFreeNum"], 1);
    EXPECT_EQ(data("GET", "/lottery/dial", {{"type", 1}}, "10001")["costFreeNum"], 1);
}

TEST_F(PlayerKeeperTest, APetWorksEarnsAndLeaves) {
    EXPECT_NE(call("GET", "/player/hold/hold", {{"holdId", 2}, {"playerPetId", 5001}})["code"],
              200);  // at place 1
    EXPECT_NE(call("GET", "/player/hold/hold", {{"holdId", 2}, {"playerPetId", 5002}})["code"],
              200);  // on a trip

    // The lambda returns the entry by value. The list it comes from is a temporary, so a reference
    // would dangle as soon as the lambda returned.
    auto bakery = [&] { return *byKey(data("GET", "/player/hold/list"), "holdId", 1); };
    json first = bakery();
    EXPECT_EQ(call("GET", "/player/hold/speed", {{"playerHoldId", first["playerHoldId"]}})["code"], 200);
    json sped = bakery();
    // Checked against the first read: one speed-up moves the progress on by 30 and adds 6 * 20 =
    // 120 coins to those waiting.
    EXPECT_EQ(sped["progress"], first["progress"].get<int>() + 30);
    EXPECT_EQ(sped["realized"], first["realized"].get<int>() + 6 * 20);
    EXPECT_EQ((*byKey(data("GET", "/player/hold/list"), "holdId", 2))["hasTime"],
              1);  // the player's speed-ups
    data("GET", "/player/hold/award", {{"playerHoldId", first["playerHoldId"]}});
    // Collecting pays exactly the coins that were waiting, and the place then starts again from 0.
    EXPECT_EQ(coins(), 12800 + sped["realized"].get<int>());
    EXPECT_EQ(bakery()["realized"], 0);

    data("GET", "/player/hold/leave", {{"playerHoldId", first["playerHoldId"]}});
    EXPECT_EQ(bakery()["status"], 0);
    // With the pet gone from the place there is nothing to collect, so the request is refused.
    EXPECT_NE(call("GET", "/player/hold/award", {{"playerHoldId", first["playerHoldId"]}})["code"], 200);
    // Asks the server anew each time, so that the same pet can be checked before and after it
    // takes a job.
    auto holdStatus = [&] {
        json missions = data("POST", "/player/pet/listWithMissionStatus")["playerPets"];
        return (*byKey(missions, "playerPetId", 5001))["holdStatus"];
    };
    // 1 is the status of a pet free to work; it turns to 2 once the dog has a place below.
    EXPECT_EQ(holdStatus(), 1);

    // The dog, free again, goes to the garden.
    EXPECT_EQ(call("GET", "/player/hold/hold", {{"holdId", 2}, {"playerPetId", 5001}})["code"], 200);
    // Assigning to a json copies the entry while the temporary list still exists.
    json garden = *byKey(data("GET", "/player/hold/list"), "holdId", 2);
    EXPECT_EQ(garden["status"], 1);
    // The new place starts from 0: nothing of the dog's progress at the bakery comes along.
    EXPECT_EQ(garden["progress"], 0);
    EXPECT_EQ(garden["pets"][0]["playerPetId"], 5001);
    EXPECT_EQ(garden["pets"][0]["icon"], "dog2.png");
    // The refusal that follows is checked by its message and not just its code, which shows that
    // work is the reason and not something else about the trip.
    EXPECT_EQ(holdStatus(), 2);
    // A working pet does not go on a trip.
    EXPECT_EQ(call("POST", "/player/section/start", {{"customsId", 2}, {"playerPetId", 5001}})["message"],
              "宠物已经在打工了");
}

TEST_F(PlayerKeeperTest, TripAndOutingAwardsAddToTheCoins) {
    // The trip's own id is read from the place, since the event requests are addressed by it.
    std::int64_t trip = data("POST", "/player/section/customs/detail", {{"customsId", 1}})["playerCustomsId"];
    data("GET", "/player/section/getEvent", {{"playerCustomsId", trip}});
    // Event ids are built from the trip's: ten times its id plus the event's number, so trip 7
    // would have events 71 and 72.
    data("GET", "/player/section/finishEvent", {{"playerCustomsId", trip}, {"eventId", trip * 10 + 1}});
    // The sums below are cumulative, one term for each award: 12850 after the event, 12950 after
    // the challenge, 13150 after the trip's battle and 13350 after the tower floor. A wrong amount
    // thus fails at the step that paid it.
    EXPECT_EQ(coins(), 12800 + 50);
    data("POST", "/app/rank/boutChallenge");
    EXPECT_EQ(coins(), 12800 + 50 + 100);  // won with prizes
    data("POST", "/player/section/boutEvent",
         {{"playerCustomsId", trip}, {"eventId", trip * 10 + 2}, {"watchFirst", true}});
    EXPECT_EQ(coins(), 12800 + 50 + 100 + 200);  // a trip's battle won
    data("POST", "/player/tower/api/boutTower", {{"watchFirst", true}});
    EXPECT_EQ(coins(), 12800 + 50 + 100 + 200 + 200);  // a floor won
}

TEST_F(PlayerKeeperTest, TheTwoAccountsKeepTheirOwnState) {
    // Two actions as the second account; the first must show neither of them.
    data("GET", "/permit/draw", {{"prizeId", 1003}}, "10002");
    data("GET", "/player/equipage/fit", {{"equipageId", 102}}, "10002");
    // 860 + 150 = 1010, while the first account keeps the 12800 it started with.
    EXPECT_EQ(coins("10002"), 860 + 150);
    EXPECT_EQ(coins("10001"), 12800);
    // For the first account day 3 has not been received, and sky 101 is still the fitted one.
    EXPECT_EQ((*byKey(data("GET", "/permit/list")["prizes"], "id", 1003))["status"], 4);
    EXPECT_EQ((*byKey(data("GET", "/player/equipage/list", {{"type", 1}}), "id", 101))["status"], 2);
    // Each account has its own pets.
    EXPECT_EQ(data("GET", "/player/pet/detail", {{"playerPetId", 6001}}, "10002")["level"], 2);
    // A pet of the other account is refused both for reading and for feeding, so knowing its id is
    // not enough.
    EXPECT_NE(call("GET", "/player/pet/detail", {{"playerPetId", 6001}})["code"], 200);
    EXPECT_NE(call("GET", "/player/pet/upgrade", {{"playerPetId", 5001}}, "10002")["code"], 200);
    // Switching to the other account hands over its coins as kept.
    json other =
        data("POST", "/login/codeLogin", {{"authPlayerId", "10002"}, {"authCode", "270914"}}, "10001");
    EXPECT_EQ(other["id"], 10002);
    // The coins come from the kept state and not from the login file, so the award claimed above
    // is included.
    EXPECT_EQ(other["coin"], 860 + 150);
    // The switch takes the typed account's own transfer code only, and only to that account.
    struct Refused {
        const char* account;
        const char* code;
    } refused[] = {{"10002", "583027"}, {"10002", ""}, {"10003", "270914"}, {"10001", "583027"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.account) + " " + c.code);
        json reply =
            call("POST", "/login/codeLogin", {{"authPlayerId", c.account}, {"authCode", c.code}}, "10001");
        EXPECT_NE(reply["code"], 200);
        // Every refused row gets the same message, so the reply does not say which part was wrong.
        EXPECT_EQ(reply["message"], "账号或密码错误");
    }
    // A player the data does not know is answered from the files, and nothing is kept for it.
    data("GET", "/permit/draw", {{"prizeId", 1003}}, "42");
    // The claim just made as player 42 succeeded, yet the list still equals the file's, where a
    // known account would show the day as received.
    EXPECT_EQ(call("GET", "/permit/list", {}, "42"), canned("GET", "/permit/list", {}, "42"));
}

TEST_F(PlayerKeeperTest, ExactlyTheGradeCodesZeroToSevenAreSaved) {
    // Both 3 and "3" are taken as code 3. Values outside 0 to 7, fractions, other text and null
    // are refused.
    struct Case {
        json grade;
        std::optional<int> saved;  // the code the centre then shows; none when refused
    } cases[] = {{0, 0},  {1, 1},   {6, 6},    {7, 7},    {"3", 3},     {-1, {}},
                 {8, {}}, {12, {}}, {2.5, {}}, {"x", {}}, {nullptr, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade.dump());
        // Read before each save because the cases build on each other. After "3" the kept code is
        // 3, and every refused value that follows has to leave it at that.
        json before = data("GET", "/player/getPlayerCenterInfo")["grade"];
        json reply = call("POST", "/player/saveGrade", {{"playerId", 10001}, {"grade", c.grade}});
        // Compares two yes-or-no values: the save succeeded, and the table says that it should.
        EXPECT_EQ(reply["code"] == 200, c.saved.has_value()) << reply.dump();
        json after = data("GET", "/player/getPlayerCenterInfo")["grade"];
        if (c.saved)
            EXPECT_EQ(after["grade"], *c.saved);
        else
            EXPECT_EQ(after, before);
    }
}

TEST_F(PlayerKeeperTest, AnUnknownPathFailsSayingWhich) {
    json reply = call("GET", "/player/no/such");
    EXPECT_EQ(reply["code"], 404);
    // The message names the full path, context path included, as the server received it.
    EXPECT_NE(reply["message"].get<std::string>().find("/vostrel/player/no/such"), std::string::npos);
    // A known path with an unknown pet must be refused too; it does not fall through to some
    // general reply.
    EXPECT_NE(call("GET", "/player/pet/detail", {{"playerPetId", 123456}})["code"], 200);
}

// The server answers on several threads: wishes sent together are all counted, and no more than
// the day's are granted.
TEST_F(PlayerKeeperTest, WishesSentTogetherAreGrantedOnce) {
    // Answers may come in any order, so the codes are only counted and not matched to requests.
    std::vector<long> codes;
    for (int i = 0; i < 8; ++i)
        client.get(
            server.url("/vostrel/wishing/input?bizType=1"), {{"playerId", "10001"}},
            [&](const stage::HttpResponse& r) { codes.push_back(json::parse(r.body)["code"].get<long>()); });
    // ASSERT, because the counts below mean something only once all eight answers are in.
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return codes.size() == 8; }));
    // Eight wishes sent and three granted. Two threads that both took the last one would make it
    // more.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 200), 3);
    // Three stakes of 100 go out and the three wins, 260, 120 and 300, come in: 12800 - 300 + 680
    // = 13180. A lost update to the balance would show here even if the count of wishes were
    // right.
    EXPECT_EQ(coins(), 12800 - 300 + 260 + 120 + 300);
}

// Records of odd shapes in the files answer with an envelope, never with a failed handler.
class PlayerKeeperBadDataTest : public PlayerKeeperTest {
protected:
    // The files have to be written and dir changed before the base set-up, which hands the folder
    // to the handlers.
    void SetUp() override {
        // Each body is valid JSON with code 200, and what is wrong lies inside: a list or text in
        // place of an object, null or a number among records, ids and statuses written as strings.
        // Parsing therefore succeeds and the handlers meet the odd shapes themselves.
        const std::pair<const char*, const char*> files[] = {
            {"player/playerDetail.json", R"({"code":200,"data":[1,2]})"},
            {"player/pet/list.json",
             R"({"code":200,"data":{"playerPets":[1,"x",null,{"playerPetId":"5"}]}})"},
            {"player/pet/list.species-2.json", R"({"code":200,"data":{"playerPets":{"a":1}}})"},
            {"player/pet/detail.playerPetId-5.json", R"({"code":200,"data":{"status":1,"ingredients":"x"}})"},
            {"player/hold/list.json", R"({"code":200,"data":[null,3,{"holdId":1,"status":1,"pets":7}]})"},
            {"player/equipage/list.type-1.json", R"({"code":200,"data":[null,{"id":"101","status":"1"}]})"},
            {"player/equipage/detail.json", R"({"code":200,"data":null})"},
            {"permit/list.json", R"({"code":200,"data":{"prizes":"no"}})"},
            {"player/vip/drop/list.json", R"({"code":200,"data":{"a":1}})"},
            {"lottery/dial.json", R"({"code":200,"data":[]})"},
            {"lottery/draw.json", R"({"code":200,"data":{"x":1}})"},
            {"wishing/detail.json", R"({"code":200,"data":"x"})"},
            {"general/task/record/list.json", R"({"code":200,"data":[{"id":1,"status":1,"drops":"x"}]})"},
            {"general/task/record/progress.json", R"({"code":200,"data":{"progressBOS":[null]}})"},
            {"player/section/enterEvent.json", R"({"code":200,"data":{"bizData":3}})"},
            {"player/section/boutEvent.json", R"({"code":200,"data":{"combatResult":1,"drops":5}})"},
        };
        for (const auto& [name, body] : files) testsupport::writeTextFile(data_.file(name), body);
        dir = data_.path();
        PlayerKeeperTest::SetUp();
    }
    testsupport::TempDir data_;
};

TEST_F(PlayerKeeperBadDataTest, AnswersWithAnEnvelope) {
    // Reads and actions are mixed on purpose of coverage: an action has to look up records in the
    // odd lists and change them, which takes other steps than passing them on.
    struct Case {
        const char* method;
        const char* path;
        json params;
    } cases[] = {
        {"GET", "/player/playerDetail", json::object()},
        {"POST", "/player/pet/list", json::object()},
        {"POST", "/player/pet/list", {{"species", 2}}},
        {"GET", "/player/pet/detail", {{"playerPetId", 5}}},
        {"GET", "/player/pet/upgrade", {{"playerPetId", 5}}},
        {"GET", "/player/pet/evolution", {{"playerPetId", 5}}},
        {"GET", "/player/pet/hatch", {{"packId", 5}}},
        {"GET", "/player/hold/list", json::object()},
        {"GET", "/player/hold/hold", {{"holdId", 1}, {"playerPetId", 5}}},
        {"GET", "/player/hold/award", {{"playerHoldId", 0}}},
        {"GET", "/player/equipage/list", json::object()},
        {"GET", "/player/equipage/detail", json::object()},
        {"GET", "/player/equipage/fit", {{"equipageId", 101}}},
        {"GET", "/player/equipage/upgrade", {{"equipageId", 101}}},
        {"GET", "/permit/draw", {{"prizeId", 1}}},
        {"GET", "/player/vip/drop/award", {{"vipDropId", 1}}},
        {"POST", "/lottery/draw", {{"type", 1}}},
        {"GET", "/wishing/input", json::object()},
        {"POST", "/general/task/record/finish", {{"taskRecordId", 1}, {"awardRatio", "x"}}},
        {"GET", "/general/task/record/progressAward", {{"progressId", 1}}},
        {"POST", "/player/section/enterEvent", json::object()},
        {"POST", "/player/section/boutEvent", json::object()},
        {"POST", "/login/login", json::object()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.params.dump());
        json reply = call(c.method, c.path, c.params);
        // call() gives null when no answer came and a discarded value when the body was not JSON.
        // Neither is an object, so both stop the test here.
        ASSERT_TRUE(reply.is_object()) << reply.dump();
        // The code's value is left open: with such data a refusal is as good an answer as a
        // success.
        EXPECT_TRUE(reply.contains("code"));
    }
}

// A data folder of the test's own: one egg dog, at work, with food for two feedings and a stone.
class PlayerKeeperOwnDataTest : public PlayerKeeperTest {
protected:
    // The same pet text goes into the list and the detail, so the two start out in agreement, and
    // the hold list puts that pet at work.
    void SetUp() override {
        // The numbers sit just below the turning point: level 4, one short of 5; six bones at
        // three a feeding; one stone, which is what an evolution uses.
        const char* pet = R"({"petId":1,"playerPetId":71,"status":1,"level":4,"score":10,"evolutionType":1,
            "isNeedEvolution":0,"icon":"dog1.png","upgradeRedStatus":1,"evolutionRedStatus":0,
            "ingredients":[{"icon":"food_gutou.png","num":6,"useNum":3,"packId":1}],
            "evolutionItems":[{"icon":"stone_jinhua.png","num":1,"useNum":1,"packId":2}]})";
        const std::pair<std::string, std::string> files[] = {
            {"player/playerDetail.json", R"({"code":200,"data":{"coin":10,"score":0,"isVip":0}})"},
            {"player/pet/list.json", std::string(R"({"code":200,"data":{"playerPets":[)") + pet + "]}}"},
            {"player/pet/detail.playerPetId-71.json", std::string(R"({"code":200,"data":)") + pet + "}"},
            {"player/hold/list.json",
             R"({"code":200,"data":[{"holdId":1,"playerHoldId":5,"status":1,"unitCoin":10,"realized":0,
                 "progress":0,"hasTime":1,"pets":[{"petId":1,"playerPetId":71,"icon":"dog1.png"}]}]})"},
        };
        for (const auto& [name, body] : files) testsupport::writeTextFile(data_.file(name), body);
        // As in the other derived fixture, the folder must be in place before the base set-up
        // reads dir.
        dir = data_.path();
        PlayerKeeperTest::SetUp();
    }
    testsupport::TempDir data_;
};

TEST_F(PlayerKeeperOwnDataTest, AnEggFedToLevelFiveMustHatchAndItsNewFormShowsAtWork) {
    // One feeding takes the pet from level 4 to 5 and uses three of the six bones.
    data("GET", "/player/pet/upgrade", {{"playerPetId", 71}});
    json egg = data("GET", "/player/pet/detail", {{"playerPetId", 71}});
    EXPECT_EQ(egg["level"], 5);
    // At level 5 a pet still in its first form has to evolve before it can be fed again.
    EXPECT_EQ(egg["isNeedEvolution"], 1);
    // The feeding mark goes out although three bones are left, because feeding is blocked for now.
    // The evolution mark comes on, as the one stone needed is there.
    EXPECT_EQ(egg["upgradeRedStatus"], 0);
    EXPECT_EQ(egg["evolutionRedStatus"], 1);
    EXPECT_NE(call("GET", "/player/pet/upgrade", {{"playerPetId", 71}})["code"], 200);  // evolve first

    json evolved = data("GET", "/player/pet/evolution", {{"playerPetId", 71}});
    // The score is 10 to begin with, 5 more from the feeding and 30 from the evolution, which
    // makes 45.
    EXPECT_EQ(evolved["bizData"], json({{"evolutionType", 2}, {"score", 45}, {"icon", "dog2.png"}}));
    json dog = data("GET", "/player/pet/detail", {{"playerPetId", 71}});
    // The only stone is spent, so the evolution mark goes out again.
    EXPECT_EQ(dog["evolutionItems"][0]["num"], 0);
    EXPECT_EQ(dog["evolutionRedStatus"], 0);
    EXPECT_EQ(dog["upgradeRedStatus"], 1);  // three bones left of six
    // The place where the pet works holds a copy of its icon, which has to follow the evolution
    // just as the pet list does.
    EXPECT_EQ(data("GET", "/player/hold/list")[0]["pets"][0]["icon"], "dog2.png");
    EXPECT_EQ(data("POST", "/player/pet/list")["playerPets"][0]["icon"], "dog2.png");
    // The player's score began at 0 and gains what the pet gained, 35. The 10 points that the pet
    // had at the start are not added.
    EXPECT_EQ(data("GET", "/player/playerDetail")["score"], 5 + 30);
}

}  // namespace
