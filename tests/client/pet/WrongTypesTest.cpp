/*
 * Feeds the pet screen malformed replies, case by case, and checks what it shows and which
 * requests it sends. A case puts records into details or sets a reply with on(), opens the screen
 * on a pet list, presses buttons, and then compares texts, visible nodes, skeleton names and
 * request counts. The cases share one fixture, so views, toasts, recorded requests and the stored
 * shown index carry over unless they are cleared. The request counts matter as much as the texts:
 * a bad id or status must not lead to a request that changes the player's pets.
 */
#include <functional>
#include <map>

#include "PetFixture.h"
#include "app/views/pet/PetEvolutionView.h"
#include "app/views/pet/PetView.h"
#include "app/views/pet/PlayerPet.h"
#include "stage/Skeleton.h"
#include "stage/ui/ListView.h"
#include "stage/ui/PageView.h"

using namespace pettest;
using testsupport::has;

namespace {

// Replies of the wrong type on the pet screen and its evolution pop-up: texts where numbers are,
// true, null, fractions, records where lists are, entries that are no records. The screen reads them
// with the lenient readers (true reads -1), names a pet only by the id the server gave it, and goes on.
class PetWrongTypesTest : public PetScreenFixture {
protected:
    // Needed before a screen is opened again, also in the middle of a case. The fixture's own
    // pointer is dropped as well, so later helpers cannot act on the removed screen.
    void close() {
        for (auto& v : UIHelp::getInstance()->shownViews()) v->removeFromParent();
        screen.reset();
        advance(3);  // past the toasts
    }
    // What a tap on page k does.
    void choose(int k) {
        screen->clickPetItem(json(), k);
        advance(0.4);
        settle();
        advance(0.05);
    }
    // Makes the open screen ask for its detail again. Put the new record into details first, or
    // the old one is served again.
    void reread() {
        UIHelp::getInstance()->postMessage("refreshPetDetail");
        settle();
        advance(0.05);
    }
    void pressAndWait(const std::string& button) {
        // A failed ASSERT leaves only this helper, not the test that called it. The checks after
        // the call still run, so the button name is added to the message.
        ASSERT_TRUE(click(screen, "panel/" + button)) << button;
        settle();
        advance(0.2);
        settle();
        advance(0.05);
    }
    std::string skeletonOn(int k) {
        auto page = screen->pageView->getPage(static_cast<std::size_t>(k - 1));
        auto pet = page ? std::dynamic_pointer_cast<stage::Skeleton>(page->getChildByName("pet")) : nullptr;
        return pet ? pet->getFileName() + " " + pet->getCurrentAnimationName(0) : "<none>";
    }
};

// A valid owned pet whose fields a case then spoils. The id may be of any json type, and update()
// lets extra replace whole top-level fields: owned(501, {{"level", "3"}}) keeps petId 1 and status
// 1 but has the text "3" for its level.
json owned(json id, json extra = json::object()) {
    json d = {{"petId", 1}, {"playerPetId", std::move(id)}, {"status", 1}, {"level", 3}};
    d.update(extra);
    return d;
}

TEST_F(PetWrongTypesTest, PetScreenReadsWrongTypesLenientlyAndSendsNoMadeUpIds) {
    // Each case starts with no detail read and the second pet shown.
    auto fresh = [&] {
        details.clear();
        storeShowPetIndex(1);
    };
    // Gives the first case its clean start; the lambda passed last to runCases does the same after
    // closing the views.
    fresh();
    runCases(
        {
            {"cached list: numbers as texts, true for the status and form, ids that are no ids",
             [&] {
                 details["501"] = owned(501, {{"ingredients", json::array()}});
                 open(json::array(
                     {{{"petId", "1"}, {"playerPetId", "501"}, {"status", "1"}, {"evolutionType", "2"}},
                      {{"petId", 2},
                       {"playerPetId", 502},
                       {"status", true},
                       {"evolutionType", true},
                       {"score", true}},
                      {{"petId", 3}, {"playerPetId", 2.5}, {"status", 1}},
                      {{"petId", 1}, {"playerPetId", true}, {"status", 1}},
                      {{"petId", 1}, {"playerPetId", {{"id", 501}}}, {"status", 1}}}));
                 EXPECT_EQ(skeletonOn(1), "spine/gou2/gou2.json animation");
                 EXPECT_EQ(skeletonOn(2), "spine/dan/dan.json maodan");
                 // Of the five entries only the one on the open page is asked about, so opening
                 // the list costs a single detail request.
                 ASSERT_EQ(sent("/player/pet/detail"), 1u);
                 EXPECT_EQ(last("/player/pet/detail").param("playerPetId"), "501");
                 EXPECT_TRUE(visible("btn_feed"));
                 // A status of true reads -1: not owned, its entry shown without asking.
                 choose(2);
                 EXPECT_EQ(sent("/player/pet/detail"), 1u);
                 // The score of true reads -1 too, and is shown as it reads.
                 EXPECT_EQ(title(), "学识:-1");
                 EXPECT_TRUE(visible("btn_show"));
                 EXPECT_FALSE(visible("btn_feed"));
                 EXPECT_FALSE(visible("layout_info"));
                 // A fractional id goes back as it came.
                 choose(3);
                 EXPECT_EQ(last("/player/pet/detail").param("playerPetId"), "2.5");
                 // Ids that are no number name no record: nothing is asked, nothing can be chosen.
                 for (int k : {4, 5}) {
                     SCOPED_TRACE(k);
                     choose(k);
                     // Still two requests: one from opening the first page and one from the
                     // fractional id on page 3. Pages 4 and 5 add none.
                     EXPECT_EQ(sent("/player/pet/detail"), 2u);
                     EXPECT_FALSE(visible("btn_feed"));
                     pressAndWait("btn_show");
                     EXPECT_EQ(sent("/player/pet/equip"), 0u);
                 }
             }},
            {"detail: numbers as texts, true, fractions, entries of the materials that are no records",
             [&] {
                 details["501"] =
                     owned("501", {{"status", "2"},
                                   {"level", 12.5},
                                   {"score", "7"},
                                   {"isNeedEvolution", "abc"},
                                   {"upgradeRedStatus", true},
                                   {"evolutionRedStatus", 1},
                                   {"ingredients",
                                    json::array({{{"icon", 5}, {"num", "3"}, {"useNum", "5"}, {"packId", 31}},
                                                 7,
                                                 {{"num", true}, {"useNum", 2.5}, {"packId", "p"}}})}});
                 open(json::array({owned(501)}));
                 EXPECT_EQ(title(), "学识:7");
                 EXPECT_EQ(textOf(node("layout_info/txt_lv")), "幼儿期 Lv.12.5");
                 // The texts "3" and "5" read as numbers. The bare 7 is no record but still takes
                 // a place in the list, as 0/0. In the last entry true reads -1 and 2.5 is cut to
                 // 2, although the level above keeps its fraction.
                 EXPECT_EQ(counts(), (std::vector<std::string>{"3/5", "0/0", "-1/2"}));
                 EXPECT_FLOAT_EQ(node("layout_info/listview")->getContentSize().width, 195);
                 EXPECT_TRUE(visible("btn_feed"));  // "abc" is no evolution due
                 EXPECT_FALSE(visible("btn_evolution"));
                 EXPECT_FALSE(visible("img_remind"));  // true reads -1
                 pressAndWait("btn_feed");             // 3 held of 5 needed
                 EXPECT_EQ(sent("/player/pet/upgrade"), 0u);

                 // The re-read names the record by the detail's own id, as it came.
                 details["501"] = owned(501, {{"level", "3"},
                                              {"isNeedEvolution", true},
                                              {"evolutionItems", "x"},
                                              {"ingredients", {{"packId", 31}}}});
                 reread();
                 EXPECT_EQ(last("/player/pet/detail").param("playerPetId"), "501");
                 EXPECT_EQ(textOf(node("layout_info/txt_lv")), "胎儿期 Lv.3");
                 // Here true reads -1, and a value other than 0 means an evolution is due. "abc"
                 // above and "0" below both count as not due and leave the feed button.
                 EXPECT_TRUE(visible("btn_evolution"));
                 EXPECT_TRUE(counts().empty());
                 on("GET", "/player/pet/evolution", ok({{"status", 0}}));
                 pressAndWait("btn_evolution");  // no list: nothing lacks
                 EXPECT_EQ(last("/player/pet/evolution").param("playerPetId"), "501");

                 // A record where the ingredients are: no first ingredient, so no pack to name.
                 details["501"] = owned(501, {{"isNeedEvolution", "0"}, {"ingredients", {{"packId", 31}}}});
                 reread();
                 EXPECT_TRUE(visible("btn_feed"));
                 pressAndWait("btn_feed");
                 EXPECT_EQ(sent("/player/pet/upgrade"), 0u);
             }},
            {"detail: a reply that is no record, then details whose id is not the entry's",
             [&] {
                 storeShowPetIndex(9);
                 // The right record wrapped in a list is not unpacked. The screen behaves as if it
                 // had no detail and offers the show button without the feed button.
                 details["501"] = json::array({owned(501)});
                 open(json::array({owned(501)}));
                 EXPECT_TRUE(visible("btn_show"));
                 EXPECT_FALSE(visible("btn_feed"));
                 pressAndWait("btn_show");
                 // Feeding and evolving are called directly because the feed button is hidden in
                 // this state. Both must hold back by themselves when there is no detail, whatever
                 // the buttons allow.
                 screen->doFeed();
                 screen->doEvolution();
                 settle();
                 // The counts cannot be negative, so a sum of 0 proves that none of the three
                 // requests was sent.
                 EXPECT_EQ(
                     sent("/player/pet/equip") + sent("/player/pet/upgrade") + sent("/player/pet/evolution"),
                     0u);
                 close();
                 // The show button acts only on the detail of the pet its page names.
                 struct Id {
                     json id;
                     bool equips;
                 } ids[] = {{true, false}, {502, false}, {nullptr, false}, {"501", true}};
                 // The entry is always 501 and only the detail's id varies. The text "501" counts
                 // as the same pet as the number 501 and equips; true, 502 and a missing id do
                 // not.
                 for (const auto& i : ids) {
                     SCOPED_TRACE(i.id.dump());
                     server->clearRequests();
                     storeShowPetIndex(9);
                     details["501"] = owned(i.id, {{"ingredients", json::array()}});
                     // A null in the table stands for a detail without the field, so the key is
                     // taken out instead of being sent as null.
                     if (i.id.is_null()) details["501"].erase("playerPetId");
                     open(json::array({owned(501)}));
                     // The detail is accepted and shown even when its id does not match; only
                     // choosing the pet is refused.
                     EXPECT_TRUE(visible("btn_feed"));
                     pressAndWait("btn_show");
                     EXPECT_EQ(sent("/player/pet/equip"), i.equips ? 1u : 0u);
                     if (i.equips) {
                         EXPECT_EQ(last("/player/pet/equip").param("playerPetId"), "501");
                         EXPECT_TRUE(has(toasts(), "已切换宠物展示..."));
                     }
                     close();
                 }
             }},
            {"feeding replies: a status as text, true and a fraction, gains of every kind",
             [&] {
                 // With 5 held of 5 needed the feed button may send. The record stays the same
                 // through the loop, so each re-read brings back a pet that can be fed again.
                 details["501"] = owned(
                     501, {{"ingredients", json::array({{{"num", 5}, {"useNum", 5}, {"packId", 31}}})}});
                 open(json::array({owned(501)}));
                 // Only a status that reads exactly 1 is a success: "1" passes, while true (-1),
                 // 1.5 and a list do not. The gain is put into the toast as it came, so 2.5 gives
                 // "+2.5" and true gives "+true". A null gain drops the toast but not the re-read.
                 struct Answer {
                     json data;
                     const char* toast;  // null: none
                     bool rereads;
                 } answers[] = {
                     {{{"status", "1"}, {"bizData", "20"}}, "喂养成功,学识增加+20", true},
                     {{{"status", 1}, {"bizData", 2.5}}, "喂养成功,学识增加+2.5", true},
                     {{{"status", 1}, {"bizData", true}, {"remind", "r"}}, "喂养成功,学识增加+true", true},
                     {{{"status", 1}, {"bizData", nullptr}, {"remind", 5}}, nullptr, true},
                     {{{"status", true}, {"bizData", 5}}, nullptr, false},
                     {{{"status", 1.5}, {"bizData", 5}}, nullptr, false},
                     {json::array({{{"status", 1}}}), nullptr, false},
                 };
                 for (const auto& r : answers) {
                     SCOPED_TRACE(r.data.dump());
                     server->clearRequests();
                     on("GET", "/player/pet/upgrade", ok(r.data));
                     pressAndWait("btn_feed");
                     ASSERT_EQ(sent("/player/pet/upgrade"), 1u);
                     auto asked = last("/player/pet/upgrade");
                     EXPECT_EQ(asked.param("packId"), "31");
                     EXPECT_EQ(asked.param("playerPetId"), "501");
                     EXPECT_EQ(asked.param("type"), "1");
                     if (r.toast)
                         EXPECT_EQ(toasts(), std::vector<std::string>{r.toast});
                     else
                         EXPECT_TRUE(toasts().empty());
                     EXPECT_EQ(sent("/player/pet/detail"), r.rereads ? 1u : 0u);
                     // Lets the toast run out. The next pass compares the whole list of toasts, so
                     // one left over would fail it.
                     advance(2.5);
                 }
             }},
            {"evolution replies: the new form and score as texts, true, a list where the record is",
             [&] {
                 // An empty evolutionItems list means nothing is lacking, so the button sends its
                 // request at once. The flag stays 1 in the re-read record, which keeps the button
                 // there for the next answer.
                 details["501"] = owned(501, {{"isNeedEvolution", 1}, {"evolutionItems", json::array()}});
                 open(json::array({owned(501)}));
                 EXPECT_EQ(skeletonOn(1), "spine/dan/dan.json goudan");
                 struct Answer {
                     json data;
                     const char* score;  // null: no pop-up
                     bool picture;
                     const char* skeleton;
                 } answers[] = {
                     {{{"status", "1"}, {"bizData", {{"evolutionType", "2"}, {"score", "40"}, {"icon", 5}}}},
                      "学识40",
                      false,
                      "spine/gou2/gou2.json animation"},
                     // Without the new form the page keeps the one it has.
                     {{{"status", 1}, {"bizData", json::array({2, 40})}},
                      "学识0",
                      false,
                      "spine/gou2/gou2.json animation"},
                     {{{"status", 1},
                       {"bizData", {{"evolutionType", true}, {"score", true}, {"icon", "x.png"}}}},
                      "学识-1",
                      true,
                      "spine/dan/dan.json goudan"},
                     {{{"status", 1}, {"bizData", {{"evolutionType", 2.5}, {"score", 2.5}}}},
                      "学识2.5",
                      false,
                      "<none>"},
                     {{{"status", true}, {"bizData", {{"evolutionType", 2}}}}, nullptr, false, "<none>"},
                 };
                 for (const auto& r : answers) {
                     SCOPED_TRACE(r.data.dump());
                     server->clearRequests();
                     on("GET", "/player/pet/evolution", ok(r.data));
                     pressAndWait("btn_evolution");
                     EXPECT_EQ(last("/player/pet/evolution").param("playerPetId"), "501");
                     auto popUp = top<PetEvolutionView>();
                     // The pop-up and the re-read go together: an accepted answer brings both, a
                     // refused one neither.
                     EXPECT_EQ(sent("/player/pet/detail"), r.score ? 1u : 0u);
                     EXPECT_EQ(skeletonOn(1), r.skeleton);
                     if (!r.score) {
                         EXPECT_FALSE(popUp);
                         continue;
                     }
                     ASSERT_TRUE(popUp);
                     EXPECT_EQ(textOf(popUp->getRootNode()->findPath("panel/img_score/txt_score")), r.score);
                     EXPECT_EQ(shows(popUp->getRootNode()->findPath("panel/img_icon")), r.picture);
                     // Closed before the next pass, so that top<PetEvolutionView>() finds the new
                     // pop-up, or none after the refused answer.
                     ASSERT_TRUE(click(popUp, "panel/btn_close"));
                     advance(0.05);
                 }
             }},
        },
        [&] {
            // The views go first, so no open screen is left when the details and the stored index
            // are reset.
            close();
            fresh();
        });
}

}  // namespace
