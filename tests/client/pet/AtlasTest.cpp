/*
 * Drives the pet atlas grid and the detail screen against scripted replies and checks texts,
 * visible nodes, requests and toasts. The fixture looks up grid replies in lists at request time,
 * so a test fills lists before it opens a grid. openGrid and openDetail keep the opened view in
 * grid and detail, which the lookup helpers read, so a view has to be opened before they are used.
 * A record with playerPetId 0 is drawn from the passed data alone, while an id such as 7005 also
 * brings a read from the server.
 */
#include <atomic>
#include <functional>

#include "PetFixture.h"
#include "app/views/KnowledgeView.h"
#include "app/views/common/CommonDialog.h"
#include "app/views/knowledge/LearnTestView.h"
#include "app/views/pet/AtlasDetailView.h"
#include "app/views/pet/AtlasView.h"
#include "app/views/pet/IntroView.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/TableView.h"

using namespace pettest;
using namespace std::chrono_literals;

namespace {

// Ids are derived from the number: item(3, 1) has petId 903, playerPetId 7003 and icon item3.png.
// With status 0 the playerPetId is 0. Level and red status are json so that tests can pass texts
// or true.
json item(int id, int status, json level = 1, json red = 0) {
    return {{"petId", 900 + id},
            {"playerPetId", status ? 7000 + id : 0},
            {"status", status},
            {"level", level},
            {"redStatus", red},
            {"icon", "item" + std::to_string(id) + ".png"},
            {"name", "物品" + std::to_string(id)}};
}
// Odd numbers are owned and even ones are not, so items(3) owns 1 and 3. Starting from an array
// keeps items(0) an empty list instead of null.
json items(int n) {
    json list = json::array();
    for (int i = 1; i <= n; ++i) list.push_back(item(i, i % 2));
    return list;
}
// A null link leaves the key out, which is how the tests build a material without a link.
json mat(json num, json useNum, json link = nullptr) {
    json m = {{"icon", "m.png"}, {"num", num}, {"useNum", useNum}};
    if (!link.is_null()) m["link"] = link;
    return m;
}

class AtlasTest : public PetFixture {
protected:
    void SetUp() override {
        PetFixture::SetUp();
        // The key is the species as JSON text: the number 2 finds "2", while a text would carry
        // its quotes and miss. A species without an entry gets score 0 and an empty list.
        on("POST", "/player/pet/list", [this](const testsupport::RecordedRequest& r) {
            json species = r.json ? r.json->value("species", json()) : json();
            auto it = lists.find(species.dump());
            return Reply::json(it == lists.end() ? ok({{"score", 0}, {"playerPets", json::array()}})
                                                 : it->second);
        });
        // The learning tasks screen, opened from the detail in one test, reads this list.
        on("GET", "/general/task/record/list", ok(json::array()));
    }
    // The member is overwritten on each call, so a test that opens several grids removes the
    // earlier one itself.
    std::shared_ptr<AtlasView> openGrid(int specie) {
        ViewArgs args;
        args.values = std::make_shared<json>(json{{"specie", specie}});
        grid = UIHelp::getInstance()->showLayer<AtlasView>(std::move(args));
        advance(0.2);
        settle();
        return grid;
    }
    // Null without a table, and null for a row that is out of view, so scroll before asking for a
    // far row.
    stage::NodePtr row(int r) {
        auto cell = grid->tableView ? grid->tableView->cellAtIndex(r) : nullptr;
        return cell ? cell->getChildByName("item") : nullptr;
    }
    // Rows count from 0 but columns from 1. With three columns, entry i sits at cell(i / 3, i % 3
    // + 1).
    stage::NodePtr cell(int r, int c) {
        auto rw = row(r);
        return rw ? rw->findByName("item" + std::to_string(c)) : nullptr;
    }
    std::string gridTitle() { return textOf(grid->getRootNode()->findPath("top/title")); }

    // The record is copied, so later changes to it do not reach the view. The callback keeps the
    // pointer given as closed, so the flag must live as long as the view can call it.
    std::shared_ptr<AtlasDetailView> openDetail(const json& record, bool* closed = nullptr) {
        ViewArgs args = ViewArgs::withData(std::make_shared<json>(record));
        if (closed) args.callbacks["cb"] = [closed](const Json&) { *closed = true; };
        detail = UIHelp::getInstance()->showLayer<AtlasDetailView>(std::move(args));
        advance(0.2);
        settle();
        return detail;
    }
    stage::NodePtr dn(const std::string& p) { return detail->getRootNode()->findPath(p); }
    // Hidden children are skipped, so a slot that is kept but hidden does not count as shown.
    std::vector<std::string> slotTexts() {
        std::vector<std::string> out;
        for (auto& c : dn("layout_material/materials")->getChildren())
            if (c->isVisible()) out.push_back(textOf(c->findByName("num")));
        return out;
    }
    // Null when no dialog is attached to the detail, which is how a test sees that it has closed.
    std::shared_ptr<CommonDialog> materialDialog() {
        return std::dynamic_pointer_cast<CommonDialog>(detail->getChildByName("material_dialog"));
    }

    std::map<std::string, json> lists;
    std::shared_ptr<AtlasView> grid;
    std::shared_ptr<AtlasDetailView> detail;
};

TEST_F(AtlasTest, EachFamilyAsksItsOwnSpecies) {
    lists["2"] = ok({{"score", 123}, {"playerPets", items(3)}});
    lists["4"] = ok({{"score", "7"}, {"playerPets", items(5)}});
    lists["3"] = ok({{"playerPets", items(1)}});
    struct Case {
        int specie;
        const char* title;
        // Rows are the entries divided by three, rounded up: 3 entries make 1 row, 5 make 2.
        // Species 5 has no entry in lists and so gets none.
        std::size_t rows;
    } cases[] = {{2, "学识123", 1}, {4, "学识7", 2}, {3, "学识0", 1}, {5, "学识0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specie);
        server->clearRequests();
        // Opened by hand because openGrid settles, and the title and the wait popup have to be
        // seen before the reply is handled.
        ViewArgs args;
        args.values = std::make_shared<json>(json{{"specie", c.specie}});
        grid = UIHelp::getInstance()->showLayer<AtlasView>(std::move(args));
        EXPECT_EQ(gridTitle(), "学识0");
        EXPECT_TRUE(popWaitShowing());
        settle();
        advance(0.2);
        auto req = last("/player/pet/list");
        ASSERT_TRUE(req.json);
        // The whole body is compared, so an extra field would fail as well.
        EXPECT_EQ(*req.json, json({{"playerId", 7}, {"species", c.specie}}));
        EXPECT_EQ(gridTitle(), c.title);
        EXPECT_EQ(static_cast<std::size_t>(grid->tableView->numberOfCells()), c.rows);
        grid->removeFromParent();
    }
}

TEST_F(AtlasTest, CellsShowOwnershipLevelAndDots) {
    // Item 2 has a red status and level 30 but is not owned, so neither dot nor level may show.
    // Item 3 brings its level and red status as texts.
    json list = json::array({item(1, 1, 12, 1), item(2, 0, 30, 2), item(3, 1, "5", "1"), item(4, 0, 1, 0)});
    lists["2"] = ok({{"score", 0}, {"playerPets", list}});
    openGrid(2);
    // Four entries need two rows, and the second row has two spare cells that must be hidden.
    ASSERT_EQ(grid->tableView->numberOfCells(), 2);
    struct Cell {
        int r, c;
        bool shown, hot, lock;
        const char* level;  // null: no badge
    } cells[] = {{0, 1, true, true, false, "12"},      {0, 2, true, false, true, nullptr},
                 {0, 3, true, true, false, "5"},       {1, 1, true, false, true, nullptr},
                 {1, 2, false, false, false, nullptr}, {1, 3, false, false, false, nullptr}};
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.c));
        auto n = cell(c.r, c.c);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->isVisible(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(shows(n->findByName("hot")), c.hot);
        EXPECT_EQ(shows(n->findByName("lock")), c.lock);
        EXPECT_EQ(shows(n->findByName("tag")), c.level != nullptr);
        if (c.lock) {
            EXPECT_EQ(textOf(n->findPath("lock/txt")), "未获得");
        }
        if (c.level) {
            EXPECT_EQ(textOf(n->findPath("tag/num")), c.level);
        }
    }
    // The picture name is set on the node even though the log reports the resource as missing.
    EXPECT_EQ(pictureOf(cell(0, 2)->findByName("img")), "icon/item2.png");
    EXPECT_TRUE(logContains("缺少资源item2.png"));
    screenshot("pet_atlas_grid.png");
}

// The grid and the detail read ownership alike: 0 is not owned, any other value is.
TEST_F(AtlasTest, AnyStatusButZeroIsOwnedInTheGridAndTheDetail) {
    struct Case {
        json status;
        bool owned;
    } cases[] = {{0, false}, {"0", false}, {1, true}, {-1, true}, {"-3", true}, {2, true}, {0.5, true}};
    json list = json::array();
    for (const auto& c : cases) {
        // The items differ only in status, so a lock or a level badge can depend on nothing else.
        json it = item(1, 1, 12);
        it["status"] = c.status;
        list.push_back(it);
    }
    lists["2"] = ok({{"score", 0}, {"playerPets", list}});
    openGrid(2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.status.dump());
        // Seven entries: the last, index 6, is at row 2, column 1.
        auto n = cell(static_cast<int>(i / 3), static_cast<int>(i % 3) + 1);
        ASSERT_TRUE(n);
        EXPECT_EQ(shows(n->findByName("lock")), !c.owned);
        EXPECT_EQ(shows(n->findByName("tag")), c.owned);
        json record = list[i];
        record["playerPetId"] = 0;  // drawn from the grid's record, no read
        // An empty list counts as enough materials. Without the key an owned record would give
        // UpgradeLacking instead of Upgrade.
        record["ingredients"] = json::array();
        openDetail(record);
        EXPECT_EQ(textOf(dn("btn_opeation/txt")), c.owned ? "升级" : "激活");
        EXPECT_EQ(shows(dn("txt_level")), c.owned);
        EXPECT_EQ(detail->getOperationType(), c.owned ? PetOperation::Upgrade : PetOperation::Activate);
        detail->removeFromParent();
        advance(0.01);
    }
}

TEST_F(AtlasTest, ARowScrolledAwayAndBackShowsTheSameItems) {
    lists["2"] = ok({{"score", 1}, {"playerPets", items(12)}});
    openGrid(2);
    // Twelve entries fill four rows exactly, so the last cell is (3, 3) and holds item 12.
    EXPECT_EQ(grid->tableView->numberOfCells(), 4);
    std::string before = pictureOf(cell(0, 1)->findByName("img"));
    grid->tableView->jumpToBottom();
    advance(0.05);
    // Checked first, since the cell is null unless the jump has brought the last row into view.
    ASSERT_TRUE(cell(3, 3));
    EXPECT_EQ(pictureOf(cell(3, 3)->findByName("img")), "icon/item12.png");
    grid->tableView->jumpToTop();
    advance(0.05);
    EXPECT_EQ(pictureOf(cell(0, 1)->findByName("img")), before);
}

TEST_F(AtlasTest, ABadReplyShowsAnEmptyGrid) {
    // The failed reply has to stay last, because the final check takes its message from the newest
    // toast.
    for (json reply : {ok({{"score", 5}, {"playerPets", nullptr}}), ok({{"playerPets", "x"}}), ok(nullptr),
                       failed("稍后再试")}) {
        SCOPED_TRACE(reply.dump());
        lists["2"] = reply;
        openGrid(2);
        // Both outcomes count as empty: no table was made, or it has no rows.
        EXPECT_TRUE(!grid->tableView || grid->tableView->numberOfCells() == 0);
        grid->removeFromParent();
    }
    EXPECT_EQ(toasts().back(), "稍后再试");
}

TEST_F(AtlasTest, ACellTapOpensTheDetailAndItsCloseReloads) {
    lists["2"] = ok({{"score", 1}, {"playerPets", items(4)}});
    on("GET", "/player/pet/detail", ok(item(1, 1, 3)));
    openGrid(2);
    struct Touch {
        const char* what;
        stage::Vec2 end;  // from the press
        bool opens;
    } touches[] = {{"still", {0, 0}, true},
                   {"4 points", {0, 4}, true},
                   {"5 points", {5, 0}, false},
                   {"diagonal 4,4", {4, 4}, false},
                   {"back where it began", {0, 0}, true}};
    for (const auto& t : touches) {
        SCOPED_TRACE(t.what);
        // Looked up again in each pass, since closing a detail reloads the grid.
        auto btn = cell(1, 1)->findByName("btn");
        auto p = btn->convertToWorldSpace({45, 50});
        director().injectTouch(stage::TouchPhase::Began, p);
        // The finger moves 30 points away and comes back. The tap still opens, so the release
        // point counts and not the way there.
        if (std::string(t.what) == "back where it began")
            director().injectTouch(stage::TouchPhase::Moved, {p.x, p.y + 30});
        director().injectTouch(stage::TouchPhase::Ended, {p.x + t.end.x, p.y + t.end.y});
        settle();
        auto opened = top<AtlasDetailView>();
        EXPECT_EQ(opened != nullptr, t.opens);
        if (!opened) continue;
        // Row 1, column 1 is entry 1 * 3 + 0 = 3, the fourth item.
        EXPECT_EQ(*opened->_data, (*grid->tableData)[3]);
        // Cleared so that the single list request counted below is the reload caused by the close.
        server->clearRequests();
        ASSERT_TRUE(click(opened, "btn_close"));
        EXPECT_TRUE(popWaitShowing());
        settle();
        EXPECT_EQ(sent("/player/pet/list"), 1u);
        grid->tableView->jumpToTop();
    }
    // only the three close buttons made a sound, no cell
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>(3, "sound/click.mp3"));
}

TEST_F(AtlasTest, OperationCodeAndLinkFollowStatusAndMaterials) {
    // Status 0 means activation, any other status used here an upgrade, or strengthening when
    // isNeedEvolution is true, 1 or "1". The materials then choose between the plain code and the
    // lacking one.
    struct Case {
        const char* what;
        json record;
        PetOperation op;
        // When fragments are short the debris link goes before the record's own: 5 wins over 1,
        // and 1 is used if debris has none. With a list, the link comes from the material that is
        // short, so 7 and not 6. Without a link the answer is 0.
        json link;
        // The dot does not simply follow the code. An absent list gives a lacking code with the
        // dot lit, and level 99 gives Upgrade with no dot.
        bool dot;
    };
    json debris = {{"link", 5}};
    // Enough means num is at least useNum. In the last case "many" reads 0 and true reads -1, and
    // since 0 >= -1 the code is Activate.
    std::vector<Case> cases = {
        {"not owned, enough",
         {{"status", 0}, {"num", 10}, {"useNum", 10}, {"link", 1}},
         PetOperation::Activate,
         1,
         true},
        {"not owned, short, debris link",
         {{"status", 0}, {"num", 3}, {"useNum", 10}, {"debris", debris}, {"link", 1}},
         PetOperation::ActivationLacking,
         5,
         false},
        {"not owned, debris without link",
         {{"status", 0}, {"num", 3}, {"useNum", 10}, {"debris", json::object()}, {"link", 1}},
         PetOperation::ActivationLacking,
         1,
         false},
        {"not owned, no link at all",
         {{"status", 0}, {"num", 0}, {"useNum", 1}},
         PetOperation::ActivationLacking,
         0,
         false},
        {"upgrade, enough",
         {{"status", 1}, {"ingredients", json::array({mat(2, 2, 6)})}},
         PetOperation::Upgrade,
         0,
         true},
        {"upgrade, second short",
         {{"status", 1}, {"ingredients", json::array({mat(3, 2, 6), mat(0, 2, 7)})}, {"link", 1}},
         PetOperation::UpgradeLacking,
         7,
         false},
        {"upgrade, list absent", {{"status", 1}, {"link", 8}}, PetOperation::UpgradeLacking, 8, true},
        {"upgrade, list empty",
         {{"status", 1}, {"ingredients", json::array()}},
         PetOperation::Upgrade,
         0,
         true},
        {"strengthen due, enough",
         {{"status", 1}, {"isNeedEvolution", true}, {"evolutionItems", json::array({mat(1, 1)})}},
         PetOperation::Strengthen,
         0,
         true},
        {"strengthen due, short",
         {{"status", 1}, {"isNeedEvolution", "1"}, {"evolutionItems", json::array({mat(0, 1, 4)})}},
         PetOperation::StrengtheningLacking,
         4,
         false},
        {"strengthen due, list absent",
         {{"status", 1}, {"isNeedEvolution", 1}, {"link", 3}},
         PetOperation::StrengtheningLacking,
         3,
         true},
        {"at the last level still answers",
         {{"status", 1}, {"level", 99}, {"ingredients", json::array()}},
         PetOperation::Upgrade,
         0,
         false},
        {"counts no numbers",
         {{"status", 0}, {"num", "many"}, {"useNum", true}},
         PetOperation::Activate,
         0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json record = c.record;
        record["playerPetId"] = 0;  // no read on entering
        openDetail(record);
        EXPECT_EQ(detail->getOperationType(), c.op);
        EXPECT_EQ(detail->getLink(), c.link);
        EXPECT_EQ(shows(dn("btn_opeation/hot")), c.dot);
        detail->removeFromParent();
    }
    // The count covers the whole test: neither drawing a detail nor asking for its code or link
    // may reach the server.
    EXPECT_EQ(server->requestCount(), 0u);
}

TEST_F(AtlasTest, NotOwnedShowsItsFragmentsAndAsksToFetchThem) {
    // A null playerPetId counts as no id, so nothing is read on entering. The debris link 6 and
    // the record's link 1 differ, so the screen opened at the end shows which was followed.
    json record = {{"petId", 901}, {"playerPetId", nullptr}, {"status", 0},    {"num", 3},
                   {"useNum", 10}, {"icon", "a.png"},        {"name", "熊猫"}, {"debris", {{"link", 6}}},
                   {"link", 1}};
    openDetail(record);
    EXPECT_EQ(server->requestCount(), 0u);
    // A pet not owned has no material list; its single slot is made from num and useNum.
    EXPECT_EQ(slotTexts(), std::vector<std::string>{"3/10"});
    EXPECT_EQ(textOf(dn("btn_opeation/txt")), "激活");
    EXPECT_FALSE(shows(dn("btn_opeation/hot")));
    EXPECT_FALSE(shows(dn("txt_level")));
    EXPECT_EQ(textOf(dn("name_bg/txt_name")), "熊猫");
    EXPECT_EQ(textOf(dn("top/title")), "学识:0");
    screenshot("pet_atlas_detail_not_owned.png");
    ASSERT_TRUE(click(detail, "btn_opeation"));
    auto dialog = materialDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->txtContent, "材料不足，是否前往获取");
    EXPECT_EQ(server->requestCount(), 0u);
    // the home opens the learning tasks (link 6) above, and the detail stays beneath
    ASSERT_TRUE(click(dialog, "btn_confirm") || click(dialog, "bg/btn_confirm"));
    settle();
    EXPECT_TRUE(top<LearnTestView>());
    // Following the link must not close the detail; only the dialog goes away.
    EXPECT_TRUE(detail->getParent());
    EXPECT_FALSE(materialDialog());
}

TEST_F(AtlasTest, ActivatingReadsTheNewRecord) {
    // The id is 0, so the detail request checked later can come only from the id that the
    // activation returned.
    json record = {{"petId", 901}, {"playerPetId", 0}, {"status", 0},
                   {"num", 10},    {"useNum", 10},     {"icon", "a.png"}};
    openDetail(record);
    EXPECT_TRUE(shows(dn("btn_opeation/hot")));
    on("GET", "/player/pet/hatch", ok({{"playerPetId", 7001}}));
    on("GET", "/player/pet/detail",
       ok({{"petId", 901},
           {"playerPetId", 7001},
           {"status", 1},
           {"level", 1},
           {"score", 5},
           {"ingredients", json::array({mat(0, 2, 6)})}}));
    ASSERT_TRUE(click(detail, "btn_opeation"));
    EXPECT_TRUE(popWaitShowing());
    settle();
    // The re-read needs the id from the activation's reply and so starts after it. Time passes and
    // the test settles again before the new record is checked.
    advance(0.05);
    settle();
    auto hatch = last("/player/pet/hatch");
    // packId carries the petId, not the id of the owned pet.
    EXPECT_EQ(hatch.param("packId"), "901");
    EXPECT_EQ(hatch.param("playerId"), "7");
    EXPECT_EQ(toasts(), std::vector<std::string>{"激活成功"});
    auto req = last("/player/pet/detail");
    EXPECT_EQ(req.param("playerPetId"), "7001");
    EXPECT_EQ(req.param("playerId"), "7");
    EXPECT_EQ(textOf(dn("txt_level")), "Lv.1");
    EXPECT_EQ(textOf(dn("btn_opeation/txt")), "升级");
    EXPECT_EQ(textOf(dn("top/title")), "学识:5");
    // The new record's material replaces the fragment slot, which had shown 10/10.
    EXPECT_EQ(slotTexts(), std::vector<std::string>{"0/2"});
}

TEST_F(AtlasTest, AnActivationWithoutTheNewIdLeavesTheButtonUntilTheGridReloads) {
    // Declared before the view is opened, because the close callback writes through its address.
    bool closed = false;
    openDetail({{"petId", 901}, {"playerPetId", 0}, {"status", 0}, {"num", 10}, {"useNum", 10}}, &closed);
    // The activation succeeds but names no playerPetId, so there is nothing to read again and the
    // view marks itself stale.
    on("GET", "/player/pet/hatch", ok(json::object()));
    ASSERT_TRUE(click(detail, "btn_opeation"));
    settle();
    EXPECT_EQ(sent("/player/pet/detail"), 0u);
    EXPECT_TRUE(detail->stale);
    // The click itself succeeds, but a stale view sends nothing, so the activation count stays at
    // 1.
    ASSERT_TRUE(click(detail, "btn_opeation"));
    settle();
    EXPECT_EQ(sent("/player/pet/hatch"), 1u);
    ASSERT_TRUE(click(detail, "btn_close"));
    // The close callback still runs on a stale view. It is the same "cb" through which an opener
    // learns that the detail has closed.
    EXPECT_TRUE(closed);
}

TEST_F(AtlasTest, UpgradeAndStrengthenRoads) {
    struct Case {
        const char* what;
        json record;
        const char* path;
        json reply;
        std::string toast;
        // Strengthening can hand back a new id, 7099, which is then read; without one the old 7005
        // is kept. An upgrade keeps 7005 even when its reply carries another playerPetId.
        const char* reread;  // the id read again
    };
    // Both material lists are sufficient, so the only thing that decides between upgrade and
    // strengthening is isNeedEvolution, set in the copy below.
    json own = {{"petId", 905},
                {"playerPetId", 7005},
                {"status", 1},
                {"level", 4},
                {"ingredients", json::array({mat(2, 1)})},
                {"evolutionItems", json::array({mat(1, 1)})}};
    json due = own;
    due["isNeedEvolution"] = true;
    std::vector<Case> cases = {
        {"gain 3", own, "/player/pet/upgrade", ok({{"bizData", 3}}), "升级成功,学识+3", "7005"},
        {"gain absent", own, "/player/pet/upgrade", ok(json::object()), "升级成功,学识+0", "7005"},
        {"gain null", own, "/player/pet/upgrade", ok({{"bizData", nullptr}, {"playerPetId", 1}}),
         "升级成功,学识+0", "7005"},
        {"strengthened", due, "/player/pet/evolution", ok({{"playerPetId", 7099}}), "强化成功", "7099"},
        {"strengthened, no id", due, "/player/pet/evolution", ok({{"status", 1}}), "强化成功", "7005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        on("GET", "/player/pet/detail", ok(c.record));
        openDetail(c.record);
        // Drops the read made on entering, so the count of 1 below is the re-read after the
        // action.
        server->clearRequests();
        advance(3);
        on("GET", c.path, c.reply);
        ASSERT_TRUE(click(detail, "btn_opeation"));
        settle();
        advance(0.05);
        settle();
        auto req = last(c.path);
        EXPECT_EQ(req.param("playerId"), "7");
        EXPECT_EQ(req.param("playerPetId"), "7005");
        // Only the upgrade request is checked for these two parameters.
        if (std::string(c.path) == "/player/pet/upgrade") {
            EXPECT_EQ(req.param("packId"), "905");
            EXPECT_EQ(req.param("type"), "1");
        }
        EXPECT_EQ(toasts().back(), c.toast);
        ASSERT_EQ(sent("/player/pet/detail"), 1u);
        EXPECT_EQ(last("/player/pet/detail").param("playerPetId"), c.reread);
        detail->removeFromParent();
    }
}

TEST_F(AtlasTest, OnlyTheLatestReadIsDrawn) {
    json first = {
        {"petId", 905}, {"playerPetId", 7005}, {"status", 1}, {"level", 4}, {"ingredients", json::array()}};
    // The level tells the replies apart: 4 belongs to the read on entering, 5 to the re-read.
    json later = first;
    later["level"] = 5;
    // Atomic, as the handler raises it while the test polls it.
    std::atomic<int> n{0};
    on("GET", "/player/pet/detail", [&](const testsupport::RecordedRequest&) {
        // the read on entering comes late, after the upgrade's re-read
        return ++n == 1 ? Reply::json(ok(first)).after(400ms) : Reply::json(ok(later));
    });
    on("GET", "/player/pet/upgrade", ok({{"bizData", 1}}));
    ViewArgs args = ViewArgs::withData(std::make_shared<json>(first));
    // openDetail would settle and let the slow first read finish, so the view is opened directly.
    detail = UIHelp::getInstance()->showLayer<AtlasDetailView>(std::move(args));
    // The first read must have reached the handler before the tap; otherwise the re-read could
    // take the delayed reply meant for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return n == 1; }, 2000ms));
    ASSERT_TRUE(click(detail, "btn_opeation"));
    settle();
    advance(0.05);
    settle();
    EXPECT_EQ(n, 2);
    // The reply with level 4 arrives last, 400 ms late, and must not replace level 5.
    EXPECT_EQ(textOf(dn("txt_level")), "Lv.5");
}

TEST_F(AtlasTest, OnlyTheWaitIndicatorHoldsTheButton) {
    json own = {
        {"petId", 905}, {"playerPetId", 7005}, {"status", 1}, {"level", 4}, {"ingredients", json::array()}};
    on("GET", "/player/pet/detail", ok(own));
    openDetail(own);
    // The delay keeps the first upgrade unanswered while the second tap is made.
    server->on("GET", path("/player/pet/upgrade"), Reply::json(failed("太快了")).after(300ms));
    ASSERT_TRUE(click(detail, "btn_opeation"));
    ASSERT_TRUE(click(detail, "btn_opeation"));
    settle();
    EXPECT_EQ(sent("/player/pet/upgrade"), 1u);  // the wait indicator was up
    EXPECT_EQ(toasts().back(), "太快了");
    ASSERT_TRUE(click(detail, "btn_opeation"));
    settle();
    // A failed upgrade frees the button again, so the third tap is sent as the second request.
    EXPECT_EQ(sent("/player/pet/upgrade"), 2u);
    // An upgrade whose re-read is still out: the button sends again.
    on("GET", "/player/pet/upgrade", ok({{"bizData", 1}}));
    // Holds back the answer to the re-read, so the next tap happens while that read is still open.
    server->hold(path("/player/pet/detail"));
    ASSERT_TRUE(click(detail, "btn_opeation"));
    // Two detail reads: one on entering and one after the successful upgrade. The failed upgrades
    // read nothing.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Time has to advance inside the poll, so that the view can go on from the upgrade's
            // reply to its re-read.
            advance(0.01);
            return sent("/player/pet/detail") == 2;
        },
        2000ms));
    advance(0.1);
    ASSERT_TRUE(click(detail, "btn_opeation"));
    // Four upgrades in all: two that failed, the one whose re-read is held, and this one.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            advance(0.01);
            return sent("/player/pet/upgrade") == 4;
        },
        2000ms));
    // Released before settling, so that the held reads can finish.
    server->release(path("/player/pet/detail"));
    settle();
}

TEST_F(AtlasTest, LevelsAndCountTexts) {
    struct Case {
        json level;
        // The last level is reached at 99 and holds above it: 98 is not max, 99 and the text "120"
        // are.
        bool max;
    } cases[] = {{98, false}, {99, true}, {"120", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.dump());
        openDetail({{"playerPetId", 0},
                    {"status", 1},
                    {"level", c.level},
                    {"score", 8},
                    {"ingredients", json::array({mat(12345, 20000), mat(123456, 5), mat("7", nullptr)})}});
        // Dumping a text would add quotes, so the text case is written out.
        EXPECT_EQ(textOf(dn("txt_level")), "Lv." + std::string(c.level.is_string() ? "120" : c.level.dump()));
        EXPECT_EQ(shows(dn("lvMax")), c.max);
        // At the last level the materials and the button make way for the max mark.
        EXPECT_EQ(shows(dn("layout_material")), !c.max);
        EXPECT_EQ(shows(dn("btn_opeation")), !c.max);
        EXPECT_EQ(textOf(dn("top/title")), "学识:8");
        if (!c.max) {
            // The owned count is shortened and cut to one decimal: 12345 / 1000 gives 12.3k,
            // 123456 / 10000 gives 12.3w. The needed count stays in full, as 20000 shows, and a
            // null one reads 0.
            EXPECT_EQ(slotTexts(), (std::vector<std::string>{"12.3k/20000", "12.3w/5", "7/0"}));
            auto slots = dn("layout_material/materials")->getChildren();
            ASSERT_EQ(slots.size(), 3u);
            EXPECT_FLOAT_EQ(slots[0]->getPositionX(), 40);
            EXPECT_FLOAT_EQ(slots[2]->getPositionX(), 210);
            screenshot("pet_atlas_detail.png");
        }
        detail->removeFromParent();
    }
}

TEST_F(AtlasTest, AShorterListLeavesNoEarlierSlot) {
    json two = {{"petId", 905},
                {"playerPetId", 7005},
                {"status", 1},
                {"level", 4},
                {"ingredients", json::array({mat(1, 1), mat(2, 2)})}};
    json one = two;
    one["ingredients"] = json::array({mat(3, 3)});
    on("GET", "/player/pet/detail", ok(one));
    // Opened without settling, so the two slots of the passed record can be checked before the
    // server's shorter list is drawn.
    ViewArgs args = ViewArgs::withData(std::make_shared<json>(two));
    detail = UIHelp::getInstance()->showLayer<AtlasDetailView>(std::move(args));
    EXPECT_EQ(slotTexts(), (std::vector<std::string>{"1/1", "2/2"}));
    settle();
    // The second slot must not stay visible with its old 2/2 once the list has one entry.
    EXPECT_EQ(slotTexts(), std::vector<std::string>{"3/3"});
}

TEST_F(AtlasTest, BiographyOpensAboveTheDetail) {
    // A normal text, an empty one, null and a number: a biography that is no text shows as empty,
    // so 12 does not appear as "12".
    for (json bio : {json("熊猫住在竹林里，爱吃竹子。"), json(""), json(nullptr), json(12)}) {
        SCOPED_TRACE(bio.dump());
        openDetail({{"playerPetId", 0}, {"status", 0}, {"biography", bio}});
        ASSERT_TRUE(click(detail, "btn_intro"));
        auto intro = top<IntroView>();
        ASSERT_TRUE(intro);
        advance(0.2);
        EXPECT_EQ(textOf(intro->getRootNode()->findPath("lbl_title")), "介绍");
        EXPECT_EQ(textOf(intro->getRootNode()->findPath("ScrollView/txt_content")),
                  bio.is_string() ? bio.get<std::string>() : "");
        auto scroll = intro->child<stage::ui::ScrollView>("ScrollView");
        EXPECT_FALSE(scroll->isScrollBarEnabled());
        // The scroll area has the same size for each of the four texts, the empty ones included.
        EXPECT_EQ(scroll->getInnerContainerSize(), (stage::Size{300, 300}));
        if (bio.is_string() && !bio.get<std::string>().empty()) screenshot("pet_biography.png");
        ASSERT_TRUE(click(intro, "btn_close"));
        EXPECT_FALSE(intro->getParent());
        // Closing the biography must leave the detail as the last view shown.
        EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), detail);
        detail->removeFromParent();
    }
}

TEST_F(AtlasTest, ReachedFromTheKnowledgeMenu) {
    // Only species 4 has a reply, so the title 50 proves that this menu button asked for species
    // 4.
    lists["4"] = ok({{"score", 50}, {"playerPets", items(2)}});
    auto menu = UIHelp::getInstance()->showLayer<KnowledgeView>();
    advance(0.2);
    ASSERT_TRUE(click(menu, "scrollView/btn_tu2"));
    settle();
    advance(0.2);
    grid = top<AtlasView>();
    ASSERT_TRUE(grid);
    EXPECT_EQ(gridTitle(), "学识50");
    ASSERT_TRUE(click(grid, "btn_close"));
    EXPECT_EQ(UIHelp::getInstance()->shownViews().back(), menu);
}

}  // namespace

namespace {

// Replies of the wrong type on the atlas grid and detail: texts where numbers are, true, records
// where lists are, entries that are no records. Counts read as the lenient reader reads them (true
// is -1), ownership is any status but 0, and no request goes out with an id the server never gave.
TEST_F(AtlasTest, WrongTypesReadAsTheLenientReaderReadsThem) {
    runCases({
        {"grid: a record for the list, then entries of every kind",
         [&] {
             // A record in place of the list must give no cells, although it has a member, and a
             // score that is no number reads 0.
             lists["2"] = ok({{"score", "abc"}, {"playerPets", {{"status", 1}}}});
             openGrid(2);
             EXPECT_EQ(grid->tableView->numberOfCells(), 0);
             EXPECT_EQ(gridTitle(), "学识0");
             grid->removeFromParent();
             lists["2"] =
                 ok({{"score", true},
                     {"playerPets", json::array({5,
                                                 {{"status", true}, {"level", true}, {"redStatus", true}},
                                                 {{"status", "1"}, {"level", "12"}, {"redStatus", "1"}}})}});
             openGrid(2);
             EXPECT_EQ(gridTitle(), "学识-1");
             // Three entries fill one row. The bare 5 still takes the first cell, so the records
             // stay in columns 2 and 3.
             ASSERT_EQ(grid->tableView->numberOfCells(), 1);
             EXPECT_TRUE(shows(cell(0, 1)->findByName("lock"))) << "an entry that is no record";
             EXPECT_TRUE(shows(cell(0, 2)->findByName("tag"))) << "status true reads -1: owned";
             EXPECT_EQ(textOf(cell(0, 2)->findPath("tag/num")), "-1");
             // A red status of true reads -1 and lights no dot, while the text "1" in the next
             // cell does.
             EXPECT_FALSE(shows(cell(0, 2)->findByName("hot")));
             EXPECT_EQ(textOf(cell(0, 3)->findPath("tag/num")), "12");
             EXPECT_TRUE(shows(cell(0, 3)->findByName("hot")));
         }},
        {"detail: counts as true and texts, an id that is no number",
         [&] {
             openDetail({{"playerPetId", "abc"},
                         {"status", true},
                         {"level", true},
                         {"score", true},
                         {"ingredients", json::array({mat(true, "2"), mat("3", json::object())})}});
             EXPECT_EQ(sent("/player/pet/detail"), 0u) << "no read with an id that is none";
             EXPECT_EQ(textOf(dn("btn_opeation/txt")), "升级");
             EXPECT_EQ(textOf(dn("txt_level")), "Lv.-1");
             EXPECT_EQ(textOf(dn("top/title")), "学识:-1");
             // true reads -1 as the owned count, and a record reads -1 as the needed one; number
             // texts are read as their numbers.
             EXPECT_EQ(slotTexts(), (std::vector<std::string>{"-1/2", "3/-1"}));
         }},
    });
}

}  // namespace
