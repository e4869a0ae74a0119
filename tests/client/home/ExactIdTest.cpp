/*
 * Logs in with ids that are hard to carry exactly and checks that the next requests send them back
 * unchanged in header, query and body.
 */
#include <nlohmann/json.hpp>

#include "HomeTest.h"
#include "support/ExactIds.h"

using namespace hometest;
using testsupport::IdCase;

namespace {

class ExactIdLoginTest : public HomeTest, public ::testing::WithParamInterface<IdCase> {};

// Every request after the login names the player the server named, to the last digit.
TEST_P(ExactIdLoginTest, TheLoginsIdGoesBackUnchanged) {
    const IdCase& c = GetParam();
    // Set before the boot, since the login reply is built from it.
    loginData["id"] = c.id;
    bootAndLogin();
    ASSERT_TRUE(home()->isBuilt());

    auto details = server->requestsTo("/vostrel/player/playerDetail");
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].header("playerId"), c.digits);
    EXPECT_EQ(details[0].param("playerId"), c.digits);

    auto pets = server->requestsTo("/vostrel/player/pet/list");
    ASSERT_EQ(pets.size(), 1u);
    EXPECT_EQ(pets[0].header("playerId"), c.digits);
    ASSERT_TRUE(pets[0].json);
    // The body is compared as a json value; the header and query are compared digit by digit.
    EXPECT_EQ(pets[0].json->at("playerId"), c.id) << pets[0].body;
}

INSTANTIATE_TEST_SUITE_P(Ids, ExactIdLoginTest, ::testing::ValuesIn(testsupport::idCases()));

}  // namespace
