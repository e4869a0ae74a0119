#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/manager/GlobalUserItem.h"
#include "extensions/UIImageViewEx.h"
#include "stage/FileUtils.h"
#include "stage/HttpClient.h"
#include "stage/Sprite.h"
#include "stage/ui/ImageView.h"
#include "support/ClientTest.h"
#include "support/StageTest.h"
#include "support/TempDir.h"

using namespace stage;
using testsupport::ClientTest;
using testsupport::Reply;
namespace fs = std::filesystem;

namespace {

enum class Kind { Image, Sprite };

class PictureLoaderTest : public ClientTest, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        boot();
        res = tempDir / "res";
        FileUtils::instance().addSearchPath(res.string() + "/");
        testsupport::writeSolidPng((res / "icon" / "coin.png").string(), 20, 20, {250, 200, 0, 255});
    }

    // A node of the kind under test, in the tree, showing "icon/coin.png".
    NodePtr place(Kind kind, Vec2 at = {80, 180}) {
        NodePtr n;
        if (kind == Kind::Image)
            n = ui::ImageView::create();
        else
            n = Sprite::create();
        n->setContentSize({20, 20});
        n->setPosition(at);
        scene()->addChild(n, 500);
        UIImageViewEx::loadTextureEx(n, "coin.png", "icon");
        EXPECT_EQ(shown(n), "icon/coin.png");
        return n;
    }
    NodePtr place() { return place(GetParam()); }

    // The picture a node shows, or empty for none.
    static std::string shown(const NodePtr& n) {
        if (auto iv = std::dynamic_pointer_cast<ui::ImageView>(n))
            return iv->getPicture().has() ? iv->getPictureName() : "";
        if (auto sp = std::dynamic_pointer_cast<Sprite>(n))
            return sp->hasPicture() ? sp->getPictureName() : "";
        return "";
    }

    std::string png(Color4B c) {
        auto path = tempDir / "fixtures" / ("p" + std::to_string(fixtures++) + ".png");
        testsupport::writeSolidPng(path.string(), 20, 20, c);
        return testsupport::readTextFile(path.string());
    }
    static Reply picture(std::string bytes, int status = 200) {
        return Reply::text(std::move(bytes), status, "image/png");
    }

    std::string remoteDir() const { return FileUtils::instance().getWritablePath() + "remote/"; }
    std::string cached(const std::string& url) const {
        return remoteDir() + UIImageViewEx::cacheFileFor(url);
    }
    // Every file in the cache folder, temporary ones included.
    std::vector<std::string> cacheFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(remoteDir(), ec)) out.push_back(e.path().filename().string());
        return out;
    }
    // Delivers replies as they come until `done` holds, within a bound.
    bool waitFor(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            HttpClient::instance().waitForResults(std::chrono::milliseconds(20));
            director().frame(0, false);
        }
        return done();
    }
    static bool isCacheName(const std::string& f) { return f.size() == 68 && f.ends_with(".png"); }

    fs::path res;
    int fixtures = 0;
};

TEST_P(PictureLoaderTest, ResourcePicturesShowAndAMissingOneKeepsThePicture) {
    auto n = place();
    UIImageViewEx::loadTextureEx(n, "nothing.png", "icon");
    EXPECT_EQ(shown(n), "icon/coin.png");
    EXPECT_TRUE(logContains("缺少资源nothing.png"));
    EXPECT_FALSE(logContains("缺少资源icon/"));
}

TEST_P(PictureLoaderTest, NamesThatLeaveTheirFolderCountAsMissing) {
    testsupport::writeSolidPng((res / "secret.png").string(), 20, 20, {0, 0, 255, 255});
    auto n = place();
    for (std::string name : {std::string("../secret.png"), std::string("a/../../secret.png"),
                             (res / "secret.png").string(), std::string("..\\secret.png"), std::string("")}) {
        SCOPED_TRACE(name);
        logLines.clear();
        UIImageViewEx::loadTextureEx(n, name, "icon");
        EXPECT_EQ(shown(n), "icon/coin.png");
        EXPECT_TRUE(logContains("缺少资源" + name));
    }
}

TEST_P(PictureLoaderTest, AWebAddressIsDownloadedOnceAndThenServedFromTheCache) {
    GlobalUserItem::instance().token = "tk";
    GlobalUserItem::instance().userInfo.playerId = 3;
    server->on("GET", "/pics/a.png", picture(png({255, 0, 0, 255})));
    auto url = server->url("/pics/a.png");
    auto first = place();
    UIImageViewEx::loadTextureEx(first, url, "icon");
    EXPECT_EQ(shown(first), "icon/coin.png");  // until the download lands
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown(first), cached(url));
    EXPECT_TRUE(fs::exists(cached(url)));
    EXPECT_EQ(cacheFiles().size(), 1u);
    auto r = server->requestsTo("/pics/a.png");
    ASSERT_EQ(r.size(), 1u);
    for (const char* h : {"appcode", "token", "playerId"}) EXPECT_FALSE(r[0].header(h)) << h;

    auto second = place(GetParam(), {200, 180});
    UIImageViewEx::loadTextureFromURL(second, url);
    EXPECT_EQ(shown(second), cached(url));  // at once, without a request
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->requestCount(), 1u);
    EXPECT_TRUE(testsupport::nearColor(testsupport::renderedPixel({200, 180}), {255, 0, 0, 255}));
}

TEST_P(PictureLoaderTest, AWebAddressAnywhereInTheNameIsNoFileName) {
    auto n = place();
    for (const char* name : {"icon_http://127.0.0.1:1/x.png", "pic-https://nowhere/x.png"}) {
        SCOPED_TRACE(name);
        logLines.clear();
        UIImageViewEx::loadTextureEx(n, name, "icon");
        ASSERT_TRUE(settle());
        EXPECT_FALSE(logContains("缺少资源"));
        EXPECT_TRUE(logContains("loadTextureFromURL down failed"));
        EXPECT_EQ(shown(n), "icon/coin.png");
    }
}

// Any success status but 206 may carry a whole picture; a 206 carries a part of one, which would stay
// in the cache for good.
TEST_P(PictureLoaderTest, OnlyAWholeSmallPictureOfASuccessStatusIsKept) {
    std::string good = png({0, 255, 0, 255});
    std::string padded = good + std::string(UIImageViewEx::kMaxPictureBytes - good.size(), '\0');
    struct Row {
        const char* what;
        Reply reply;
        bool kept;
    };
    std::vector<Row> rows = {
        {"404", Reply::json({{"code", 404}}, 404), false},
        {"500 with a picture", picture(good, 500), false},
        {"206 with a picture", picture(good, 206), false},
        {"201 with a picture", picture(good, 201), true},
        {"202 with a picture", picture(good, 202), true},
        {"203 with a picture", picture(good, 203), true},
        {"204, which has no body", picture(good, 204), false},
        {"a body that is no picture", Reply::text("<html>not found</html>", 200, "text/html"), false},
        {"an empty body", Reply::empty(200), false},
        {"half a picture", picture(good.substr(0, good.size() / 2)), false},
        {"one byte over 4 MiB", picture(padded + "x"), false},
        {"exactly 4 MiB", picture(padded), true},
    };
    int i = 0;
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string path = "/pics/row" + std::to_string(i++) + ".png";
        auto url = server->url(path);
        server->on("GET", path, row.reply);
        auto n = place();
        logLines.clear();
        UIImageViewEx::loadTextureFromURL(n, url);
        ASSERT_TRUE(settle());
        EXPECT_EQ(fs::exists(cached(url)), row.kept);
        EXPECT_EQ(shown(n), row.kept ? cached(url) : "icon/coin.png");
        EXPECT_EQ(logContains("loadTextureFromURL down failed"), !row.kept);
        if (row.kept) continue;
        for (auto& f : cacheFiles()) EXPECT_TRUE(isCacheName(f)) << "left behind: " << f;

        // Nothing was kept, so the next call asks again.
        server->on("GET", path, picture(good));
        UIImageViewEx::loadTextureFromURL(n, url);
        ASSERT_TRUE(settle());
        EXPECT_EQ(server->requestsTo(path).size(), 2u);
        EXPECT_EQ(shown(n), cached(url));
        n->removeFromParent();
    }
}

TEST_P(PictureLoaderTest, ADownloadThatLandsAfterItsNodeLeftOnlyFillsTheCache) {
    server->on("GET", "/pics/late.png", picture(png({0, 0, 255, 255})));
    server->on("GET", "/pics/gone.png", picture(png({0, 255, 255, 255})));
    server->hold("/pics/late.png");
    server->hold("/pics/gone.png");
    auto removed = place();
    auto destroyed = place();
    UIImageViewEx::loadTextureFromURL(removed, server->url("/pics/late.png"));
    UIImageViewEx::loadTextureFromURL(destroyed, server->url("/pics/gone.png"));
    ASSERT_TRUE(server->waitForHeld(2, std::chrono::seconds(5)));
    removed->removeFromParent();
    std::weak_ptr<Node> weak = destroyed;
    destroyed->removeFromParent();
    destroyed.reset();
    advance(0.01);
    ASSERT_TRUE(weak.expired());
    server->release("/pics/late.png");
    server->release("/pics/gone.png");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(fs::exists(cached(server->url("/pics/late.png"))));
    EXPECT_TRUE(fs::exists(cached(server->url("/pics/gone.png"))));
    EXPECT_EQ(shown(removed), "icon/coin.png");
}

TEST_P(PictureLoaderTest, AddressesEndingInTheSameNameKeepTheirOwnPictures) {
    server->on("GET", "/a/pic.png", picture(png({255, 0, 0, 255})));
    server->on("GET", "/b/pic.png", picture(png({0, 0, 255, 255})));
    auto left = place(GetParam(), {80, 180});
    auto right = place(GetParam(), {240, 180});
    UIImageViewEx::loadTextureFromURL(left, server->url("/a/pic.png"));
    ASSERT_TRUE(settle());
    UIImageViewEx::loadTextureFromURL(right, server->url("/b/pic.png"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->requestsTo("/b/pic.png").size(), 1u);
    EXPECT_NE(cached(server->url("/a/pic.png")), cached(server->url("/b/pic.png")));
    EXPECT_EQ(cacheFiles().size(), 2u);
    EXPECT_TRUE(testsupport::nearColor(testsupport::renderedPixel({80, 180}), {255, 0, 0, 255}));
    EXPECT_TRUE(testsupport::nearColor(testsupport::renderedPixel({240, 180}), {0, 0, 255, 255}));
}

TEST_P(PictureLoaderTest, ASlowDownloadDoesNotCoverAPictureChosenAfterIt) {
    server->on("GET", "/pics/slow.png", picture(png({255, 0, 0, 255})));
    server->on("GET", "/pics/fast.png", picture(png({0, 0, 255, 255})));
    auto n = place();
    auto slow = server->url("/pics/slow.png");
    auto fast = server->url("/pics/fast.png");

    struct Row {
        const char* what;
        std::function<void()> chooseLater;
        std::string expected;
    };
    std::vector<Row> rows = {
        {"then a resource picture", [&] { UIImageViewEx::loadTextureEx(n, "coin.png", "icon"); },
         "icon/coin.png"},
        {"then a quicker download", [&] { UIImageViewEx::loadTextureFromURL(n, fast); }, cached(fast)},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code ec;
        fs::remove_all(remoteDir(), ec);
        server->hold("/pics/slow.png");
        UIImageViewEx::loadTextureFromURL(n, slow);
        ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(5)));
        row.chooseLater();
        ASSERT_TRUE(waitFor([&] { return shown(n) == row.expected; }));
        server->release("/pics/slow.png");
        ASSERT_TRUE(settle());
        EXPECT_TRUE(fs::exists(cached(slow)));  // kept for later, just not shown here
        EXPECT_EQ(shown(n), row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(NodeKinds, PictureLoaderTest, ::testing::Values(Kind::Image, Kind::Sprite),
                         [](const auto& info) { return info.param == Kind::Image ? "ImageView" : "Sprite"; });

TEST(PictureCacheName, IsAHashOfTheWholeAddressAndThePicturesExtension) {
    const std::string hash = "398fe5cdc769ece51c8c6fc8c5fc348752d204f3a9bc0dc8f09a9c63011f270b";
    EXPECT_EQ(UIImageViewEx::cacheFileFor("https://h.example/p/x.png"), hash + ".png");
    struct Row {
        const char* url;
        const char* extension;
    };
    for (auto& row : std::vector<Row>{{"https://h.example/p/x.PNG?v=2#top", ".PNG"},
                                      {"https://h.example/p/x.jpg?name=y.gif", ".jpg"},
                                      {"https://img.host.com", ""},
                                      {"https://img.host.com/", ""},
                                      {"https://img.host.com?v=a.png", ""},
                                      {"https://h.example/p.d/file", ""},
                                      {"https://h.example/p/x.toolong", ""},
                                      {"https://h.example/p/x.p-g", ""}}) {
        SCOPED_TRACE(row.url);
        auto name = UIImageViewEx::cacheFileFor(row.url);
        ASSERT_EQ(name.size(), 64 + std::string(row.extension).size());
        EXPECT_EQ(name.substr(64), row.extension);
        EXPECT_EQ(name.substr(0, 64).find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    EXPECT_NE(UIImageViewEx::cacheFileFor("https://h.example/a/pic.png"),
              UIImageViewEx::cacheFileFor("https://h.example/b/pic.png"));
}

}  // namespace
