/*
 * Covers loading of skeleton JSON and its atlas: what a good file yields, what is shared between
 * loads, and which message a bad file gives. The error tests start from the working pet fixture
 * and break one thing at a time, so a failure points at that single change. The tables name each
 * case in the failure text and go on after a mismatch. The last test feeds atlas text straight to
 * the parser and needs neither files nor a fixture.
 */
#include <functional>
#include <nlohmann/json.hpp>

#include "SkeletonTestSupport.h"

namespace {
using namespace skeltest;
using nlohmann::ordered_json;
using stage::Skeleton;
using stage::SkeletonError;

class SkeletonLoad : public SkeletonTest {};

TEST_F(SkeletonLoad, ListsAnimationsInFileOrderWithTheirLengths) {
    auto s = pet();
    // The names are not in alphabetical order, so this list would catch a parser that sorts object
    // keys.
    EXPECT_EQ(s->getAnimationNames(),
              (std::vector<std::string>{"idle", "walk", "wave", "nod", "blink", "hop"}));
    struct Case {
        const char* name;
        float duration;
    } cases[] = {{"idle", 1}, {"walk", 2}, {"wave", 0.5f}, {"nod", 1}, {"blink", 0.75f}, {"hop", 1}};
    for (const auto& c : cases) {
        auto info = s->findAnimation(c.name);
        // Stops the test here, as the next line would otherwise look into an empty result.
        ASSERT_TRUE(info) << c.name;
        EXPECT_FLOAT_EQ(info->duration, c.duration) << c.name;
        EXPECT_TRUE(s->hasAnimation(c.name));
    }
    EXPECT_FALSE(s->findAnimation("run"));
    EXPECT_FALSE(s->hasAnimation("run"));
}

TEST_F(SkeletonLoad, SameFilesShareTheirData) {
    // Compares the data objects themselves: a second skeleton from the same files reuses what the
    // first one loaded. Scale is part of that identity, since lengths are multiplied while
    // loading, so a scale of 2 must get data of its own.
    EXPECT_EQ(pet()->getData(), pet()->getData());
    EXPECT_NE(pet()->getData(),
              Skeleton::createWithFiles("spine/pet/pet.json", "spine/pet/pet.atlas", 2)->getData());
}

TEST_F(SkeletonLoad, ScaleMultipliesLengthsNotBoneScales) {
    auto s = Skeleton::createWithFiles("spine/pet/pet.json", "spine/pet/pet.atlas", 2);
    auto head = s->getBonePose("head");
    ASSERT_TRUE(head);
    // The head sits at 50 in the file, hence 100 here; its scaleX is a ratio and stays 1.
    EXPECT_FLOAT_EQ(head->position.y, 100);
    EXPECT_FLOAT_EQ(head->scaleX, 1);
    stage::Rect b = s->getSkeletonBounds();  // the body's 32 by 32 box, doubled, around (0, 40)
    // Doubled, the box is 64 wide, 32 to each side of its centre: 0 - 32 = -32 and 40 - 32 = 8.
    EXPECT_FLOAT_EQ(b.minX(), -32);
    EXPECT_FLOAT_EQ(b.minY(), 8);
}

TEST_F(SkeletonLoad, ReadsSkinListsLaterKeyNamesAndSkipsKindsItDoesNotDraw) {
    // ordered_json keeps keys in file order when the text is written out again; plain json would
    // sort them.
    auto doc = ordered_json::parse(fixtureText("pet.json"));
    ordered_json atts = doc["skins"]["default"];
    // A mesh is a kind that is not drawn; it has to be passed over without failing the load.
    atts["body"]["outline"] = {{"type", "mesh"}, {"uvs", {0, 0, 1, 1}}, {"vertices", {0, 0, 1, 1}}};
    // A copy, so the colour set next tints the tail of the blue skin only.
    ordered_json blue = atts["tail"]["tail"];
    blue["color"] = "0000ffff";
    // Replaces the object keyed by skin name with a list of objects that carry their name, the
    // other form the loader accepts.
    doc["skins"] = ordered_json::array({{{"name", "default"}, {"attachments", atts}},
                                        {{"name", "blue"}, {"attachments", {{"tail", {{"tail", blue}}}}}}});
    // The first key has no time and counts as 0, so the rotation runs from 0 to 90 degrees over
    // half a second.
    doc["animations"]["wave"]["bones"]["head"]["rotate"] = {{{"value", 0}}, {{"time", 0.5}, {"value", 90}}};
    writeText(root_ / "spine/pet/later.json", doc.dump());
    auto s = Skeleton::createWithFiles("spine/pet/later.json", "spine/pet/pet.atlas");
    scene_->addChild(s);
    // Renders anew on each call, so the pixel shows the skin set just before. Rows are counted
    // from the top, so 360 - 16 is the row 16 above the bottom.
    auto tailBottom = [] {
        stage::Director::instance().render();
        return stage::Director::instance().getRenderer().pixelAt(60, 360 - 16);
    };
    EXPECT_EQ(tailBottom(), (stage::Color4B{255, 255, 0, 255}));
    EXPECT_TRUE(s->setSkin("blue"));  // its tail tints the yellow half away
    // The tint multiplies each channel: yellow 255, 255, 0 by blue 0, 0, 255 leaves 0 in all
    // three, with alpha kept at 255.
    EXPECT_EQ(tailBottom(), (stage::Color4B{0, 0, 0, 255}));
    EXPECT_FALSE(s->setSkin("green"));
    s->setAnimation(0, "wave", false);
    stage::Director::instance().advance(0.25);
    // A quarter of a second is halfway between the keys at 0 and 0.5, so 90 / 2 = 45.
    EXPECT_NEAR(s->getBonePose("head")->rotation, 45, 0.05);
    EXPECT_FLOAT_EQ(s->findAnimation("wave")->duration, 0.5f);
}

// One way to break the files and what the error must say. Fields left empty fall back to the
// untouched fixture, so a case states only its own change.
struct BadCase {
    const char* label;
    std::function<void(ordered_json&)> edit;  // on the pet's JSON
    std::string rawJson;                      // instead of the edited JSON
    std::string atlasEdit;                    // appended to the atlas
    // Each part must occur somewhere in the message; wording around them may change freely.
    std::vector<std::string> expected;        // parts of the message
};

class SkeletonLoadErrors : public SkeletonLoad {
protected:
    // Writes the JSON and atlas of one case and returns the JSON's path. Both files are written
    // every time under the same names, so an edit made for one case does not carry over to the
    // next.
    std::string write(const BadCase& c) {
        std::string text = c.rawJson;
        // Raw text takes precedence, for content that could not be made by editing a parsed
        // document, such as broken syntax; edit is then ignored.
        if (text.empty()) {
            auto doc = ordered_json::parse(fixtureText("pet.json"));
            if (c.edit) c.edit(doc);
            text = doc.dump();
        }
        writeText(root_ / "spine/bad/bad.json", text);
        writeText(root_ / "spine/bad/bad.atlas", fixtureText("pet.atlas") + c.atlasEdit);
        return "spine/bad/bad.json";
    }
};

TEST_F(SkeletonLoadErrors, NameTheFileAndTheReason) {
    const BadCase cases[] = {
        {"not JSON", {}, "{\"bones\": [", "", {"spine/bad/bad.json", "not valid JSON"}},
        {"number too large",
         {},
         R"({"bones": [{"name": "root", "x": 1e999}]})",
         "",
         {"spine/bad/bad.json", "not valid JSON"}},
        {"root not an object", {}, "[1, 2]", "", {"spine/bad/bad.json", "must be an object"}},
        {"no bones", [](ordered_json& d) { d.erase("bones"); }, "", "", {"bad.json", "at least one bone"}},
        {"bones not a list", [](ordered_json& d) { d["bones"] = "root"; }, "", "", {"bones must be a list"}},
        {"bone x a text",
         [](ordered_json& d) { d["bones"][1]["x"] = "ten"; },
         "",
         "",
         {"bad.json", "bones[1] (body).x must be a number"}},
        {"bone rotation null",
         [](ordered_json& d) { d["bones"][1]["rotation"] = nullptr; },
         "",
         "",
         {"rotation must be a number"}},
        {"bone name missing",
         [](ordered_json& d) { d["bones"][2].erase("name"); },
         "",
         "",
         {"bones[2].name"}},
        {"unknown parent",
         [](ordered_json& d) { d["bones"][2]["parent"] = "neck"; },
         "",
         "",
         {"bad.json", "bones[2] (head).parent", "no bone 'neck'"}},
        {"parent defined later",
         [](ordered_json& d) { d["bones"][1]["parent"] = "tail"; },
         "",
         "",
         {"no bone 'tail' before it"}},
        {"second root", [](ordered_json& d) { d["bones"][3].erase("parent"); }, "", "", {"(tail)", "parent"}},
        {"twice the same bone",
         [](ordered_json& d) { d["bones"][3]["name"] = "head"; },
         "",
         "",
         {"a second bone"}},
        {"unknown inherit mode",
         [](ordered_json& d) { d["bones"][1]["transform"] = "sideways"; },
         "",
         "",
         {"unknown mode 'sideways'"}},
        {"slot on unknown bone",
         [](ordered_json& d) { d["slots"][0]["bone"] = "wing"; },
         "",
         "",
         {"slots[0] (body).bone", "no bone 'wing'"}},
        {"slot colour not hex", [](ordered_json& d) { d["slots"][0]["color"] = "red"; }, "", "", {"color"}},
        {"region missing from atlas",
         [](ordered_json& d) { d["skins"]["default"]["body"]["body"]["path"] = "ghost"; },
         "",
         "",
         {"bad.json", "skins.default.body.body", "region 'ghost' is not in the atlas"}},
        {"skin of unknown slot",
         [](ordered_json& d) { d["skins"]["default"]["wing"] = ordered_json::object(); },
         "",
         "",
         {"skins.default.wing", "no slot"}},
        {"attachment width a text",
         [](ordered_json& d) { d["skins"]["default"]["body"]["body"]["width"] = "wide"; },
         "",
         "",
         {"width must be a number"}},
        {"timeline of unknown bone",
         [](ordered_json& d) {
             // Copies a valid timeline, so the bone's name is the only thing wrong with it.
             d["animations"]["walk"]["bones"]["wing"] = d["animations"]["walk"]["bones"]["body"];
         },
         "",
         "",
         {"animations.walk.bones.wing", "no bone"}},
        {"key time a text",
         [](ordered_json& d) { d["animations"]["walk"]["bones"]["body"]["translate"][1]["time"] = "late"; },
         "",
         "",
         {"animations.walk.bones.body.translate[1].time must be a number"}},
        {"negative key time",
         [](ordered_json& d) { d["animations"]["wave"]["bones"]["head"]["rotate"][0]["time"] = -1; },
         "",
         "",
         {"must not be negative"}},
        {"event time a text",
         [](ordered_json& d) { d["animations"]["blink"]["events"][0]["time"] = "soon"; },
         "",
         "",
         {"animations.blink.events[0].time"}},
        {"timeline not a list",
         [](ordered_json& d) { d["animations"]["wave"]["bones"]["head"]["rotate"] = 5; },
         "",
         "",
         {"rotate must be a list"}},
        {"unknown curve",
         [](ordered_json& d) { d["animations"]["hop"]["bones"]["body"]["translate"][0]["curve"] = "wobbly"; },
         "",
         "",
         {"unknown curve 'wobbly'"}},
        {"curve of two numbers",
         [](ordered_json& d) {
             // The braces become a JSON list of two numbers; nlohmann makes an object of a braced
             // list only when its items are pairs starting with a text.
             d["animations"]["hop"]["bones"]["body"]["scale"][0]["curve"] = {0.1, 0.2};
         },
         "",
         "",
         {"curve must be"}},
        {"atlas numbers missing",
         {},
         "",
         "extra\n  xy: 4\n",
         {"spine/bad/bad.atlas", "line 29", "'xy' needs 2"}},
        {"atlas rotation unknown", {}, "", "extra\n  rotate: 45\n", {"bad.atlas", "'rotate'"}},
        {"atlas page leaves its folder", {}, "", "\n../secret.png\nsize: 1,1\n", {"refused page name"}},
    };
    for (const auto& c : cases) {
        std::string json = write(c);
        try {
            Skeleton::createWithFiles(json, "spine/bad/bad.atlas");
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << c.label << ": loaded";
        } catch (const SkeletonError& e) {
            for (const auto& part : c.expected)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << c.label << ": " << e.what();
        }
    }
}

TEST_F(SkeletonLoadErrors, MissingFilesNameTheFile) {
    // Here the whole message is compared, with its leading word telling which of the two files was
    // not found. The second case names a good JSON file, so loading gets as far as the atlas.
    struct Case {
        const char* json;
        const char* atlas;
        const char* expected;
    } cases[] = {
        {"spine/none/none.json", "spine/pet/pet.atlas", "skeleton spine/none/none.json: file not found"},
        {"spine/pet/pet.json", "spine/none/none.atlas", "atlas spine/none/none.atlas: file not found"},
    };
    for (const auto& c : cases) {
        try {
            Skeleton::createWithFiles(c.json, c.atlas);
            ADD_FAILURE() << c.json << " loaded";
        } catch (const SkeletonError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(SkeletonAtlas, ReadsBothLayoutsOfRegionsAndSeveralPages) {
    // Region one spells out xy, size, orig and offset; region two packs the same facts into bounds
    // and offsets. The blank line ends the first page, so the next name is a page again and not a
    // region. Rotation is written once as true and once as 90.
    const char* text =
        "a.png\n"
        "size: 64, 64\n"
        "filter: Linear, Linear\n"
        "one\n"
        "  rotate: true\n"
        "  xy: 1, 2\n"
        "  size: 3, 4\n"
        "  orig: 5, 6\n"
        "  offset: 1, 1\n"
        "  index: 2\n"
        "\n"
        "b.png\n"
        "size: 32,32\n"
        "pma: true\n"
        "two\n"
        "bounds: 7, 8, 9, 10\n"
        "offsets: 1, 2, 11, 12\n"
        "rotate: 90\n"
        "three\n"
        "xy: 0, 0\n"
        "size: 2, 2\n";
    // The folder does not have to exist, as parsing works on the text alone and opens no page
    // picture.
    auto atlas = stage::skel::parseAtlas(text, "/nowhere/", "test.atlas", false);
    ASSERT_EQ(atlas.pages.size(), 2u);
    EXPECT_EQ(atlas.pages[1].file, "b.png");
    ASSERT_EQ(atlas.regions.size(), 3u);
    // For region two, bounds 7, 8, 9, 10 split into position 7, 8 and size 9, 10, and offsets 1,
    // 2, 11, 12 into offset 1, 2 and original size 11, 12. Region three shows the defaults: no
    // offset, an original size equal to its own 2 by 2, not rotated and index -1.
    struct Want {
        const char* name;
        int page;
        float x, y, w, h, offX, offY, origW, origH;
        bool rotated;
        int index;
    } want[] = {{"one", 0, 1, 2, 3, 4, 1, 1, 5, 6, true, 2},
                {"two", 1, 7, 8, 9, 10, 1, 2, 11, 12, true, -1},
                {"three", 1, 0, 0, 2, 2, 0, 0, 2, 2, false, -1}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& r = atlas.regions[i];
        const auto& w = want[i];
        EXPECT_EQ(r.name, w.name);
        EXPECT_EQ(r.page, w.page) << w.name;
        // Compared as one list, so a failure prints all eight numbers side by side.
        EXPECT_EQ((std::vector<float>{r.x, r.y, r.width, r.height, r.offsetX, r.offsetY, r.originalWidth,
                                      r.originalHeight}),
                  (std::vector<float>{w.x, w.y, w.w, w.h, w.offX, w.offY, w.origW, w.origH}))
            << w.name;
        EXPECT_EQ(r.rotated, w.rotated) << w.name;
        EXPECT_EQ(r.index, w.index) << w.name;
    }
    // find returns a pointer into the atlas's own list, not a copy, so it is valid only as long as
    // that list is; an unknown name gives null.
    EXPECT_EQ(atlas.find("two"), &atlas.regions[1]);
    EXPECT_EQ(atlas.find("four"), nullptr);
}

}  // namespace
