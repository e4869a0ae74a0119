/*
 * Checks how UIImageViewEx puts pictures on nodes, from the resource folders or from web addresses
 * by way of a cache folder on disk. The fixture gives a node a known starting picture; the tests
 * then script the local server, start a load, settle the downloads and compare the shown name, the
 * cache files, the log and the requests made. A load that is refused leaves the earlier picture in
 * place, so "icon/coin.png" after a load mostly means that nothing was taken over. Tests that
 * depend on timing hold replies back on the server and release them later. A separate test at the
 * end covers the cache file names alone.
 */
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

// The node class under test: place() creates it and shown() reads either class back.
enum class Kind { Image, Sprite };

class PictureLoaderTest : public ClientTest, public ::testing::WithParamInterface<Kind> {
protected:
    // The search path ends in a slash, so "icon/coin.png" is found at res/icon/coin.png. The coin
    // must be written before any test calls place(), which expects it to show.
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
        // The size matches the 20 x 20 fixture pictures; tests that render read the pixel at the
        // node's position.
        n->setContentSize({20, 20});
        n->setPosition(at);
        scene()->addChild(n, 500);
        // This is the known starting picture. The check is an EXPECT because a fatal assertion is
        // only allowed in a function that returns void.
        UIImageViewEx::loadTextureEx(n, "coin.png", "icon");
        EXPECT_EQ(shown(n), "icon/coin.png");
        return n;
    }
    NodePtr place() { return place(GetParam()); }

    // The picture a node shows, or empty for none.
    static std::string shown(const NodePtr& n) {
        // The name counts only while a picture is loaded, so a name left without one reads as
        // empty.
        if (auto iv = std::dynamic_pointer_cast<ui::ImageView>(n))
            return iv->getPicture().has() ? iv->getPictureName() : "";
        if (auto sp = std::dynamic_pointer_cast<Sprite>(n))
            return sp->hasPicture() ? sp->getPictureName() : "";
        return "";
    }

    // Gives the raw bytes of a one-colour PNG, by way of a file. The counter gives each call its
    // own file (p0.png, p1.png), so no picture overwrites another.
    std::string png(Color4B c) {
        auto path = tempDir / "fixtures" / ("p" + std::to_string(fixtures++) + ".png");
        testsupport::writeSolidPng(path.string(), 20, 20, c);
        return testsupport::readTextFile(path.string());
    }
    // The declared type is image/png even for broken bytes, so such rows test the content and not
    // the header.
    static Reply picture(std::string bytes, int status = 200) {
        return Reply::text(std::move(bytes), status, "image/png");
    }

    std::string remoteDir() const { return FileUtils::instance().getWritablePath() + "remote/"; }
    // The full path serves twice: as the file to look for on disk, and as the picture name a node
    // shows once a download has landed.
    std::string cached(const std::string& url) const {
        return remoteDir() + UIImageViewEx::cacheFileFor(url);
    }
    // Every file in the cache folder, temporary ones included.
    std::vector<std::string> cacheFiles() const {
        std::vector<std::string> out;
        // With an error code the iterator of a folder that does not exist is simply at its end, so
        // the result is empty and nothing is thrown.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(remoteDir(), ec)) out.push_back(e.path().filename().string());
        return out;
    }
    // Delivers replies as they come until `done` holds, within a bound.
    bool waitFor(const std::function<bool()>& done) {
        // Waits in steps of up to 20 ms, for five seconds at most, and runs a frame with a zero
        // time step after each. The condition is asked once more at the end, so one that came true
        // in the last step still counts. It lets a test go on while another reply is held back.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            HttpClient::instance().waitForResults(std::chrono::milliseconds(20));
            director().frame(0, false);
        }
        return done();
    }
    // 64 characters of hash and the 4 of ".png" make 68. A temporary name such as
    // "0123.png.tmpAbC123" fails both checks.
    static bool isCacheName(const std::string& f) { return f.size() == 68 && f.ends_with(".png"); }

    fs::path res;
    int fixtures = 0;
};

TEST_P(PictureLoaderTest, ResourcePicturesShowAndAMissingOneKeepsThePicture) {
    auto n = place();
    UIImageViewEx::loadTextureEx(n, "nothing.png", "icon");
    EXPECT_EQ(shown(n), "icon/coin.png");
    // The log gives the name as the caller passed it, without the folder, which the next check
    // confirms.
    EXPECT_TRUE(logContains("缺少资源nothing.png"));
    EXPECT_FALSE(logContains("缺少资源icon/"));
}

TEST_P(PictureLoaderTest, NamesThatLeaveTheirFolderCountAsMissing) {
    // The file really exists one folder above "icon", so a refusal below comes from the rule on
    // names and not from a file that is absent.
    testsupport::writeSolidPng((res / "secret.png").string(), 20, 20, {0, 0, 255, 255});
    auto n = place();
    // Covers a plain step up, a path that goes one folder down and two up, an absolute path and a
    // backslash as separator.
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
    // These are set so that the client has values it could send; otherwise the header check below
    // could pass merely because there was nothing to attach.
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
    // Exactly one file also means that no temporary file stayed behind.
    EXPECT_EQ(cacheFiles().size(), 1u);
    auto r = server->requestsTo("/pics/a.png");
    ASSERT_EQ(r.size(), 1u);
    for (const char* h : {"appcode", "token", "playerId"}) EXPECT_FALSE(r[0].header(h)) << h;

    auto second = place(GetParam(), {200, 180});
    UIImageViewEx::loadTextureFromURL(second, url);
    // Checked before settle(), so the picture can only have come from the cache folder.
    EXPECT_EQ(shown(second), cached(url));  // at once, without a request
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->requestCount(), 1u);
    // Reads the drawn pixel, as a right name alone would not prove that the cached bytes were
    // decoded.
    EXPECT_TRUE(testsupport::nearColor(testsupport::renderedPixel({200, 180}), {255, 0, 0, 255}));
}

TEST_P(PictureLoaderTest, AWebAddressAnywhereInTheNameIsNoFileName) {
    auto n = place();
    for (const char* name : {"icon_http://127.0.0.1:1/x.png", "pic-https://nowhere/x.png"}) {
        SCOPED_TRACE(name);
        // Both rounds expect the same failure line, so the first one's must go or it would satisfy
        // the second.
        logLines.clear();
        UIImageViewEx::loadTextureEx(n, name, "icon");
        ASSERT_TRUE(settle());
        // The address starts in mid-name, yet the name takes the download path: it fails as a
        // download and is not reported as a missing resource.
        EXPECT_FALSE(logContains("缺少资源"));
        EXPECT_TRUE(logContains("loadTextureFromURL down failed"));
        EXPECT_EQ(shown(n), "icon/coin.png");
    }
}

// Any success status but 206 may carry a whole picture; a 206 carries a part of one, which would stay
// in the cache for good.
TEST_P(PictureLoaderTest, OnlyAWholeSmallPictureOfASuccessStatusIsKept) {
    // The padding fills the picture up to the exact limit, so one more byte passes it. Zero bytes
    // after the end of a PNG do not keep it from being shown, as the last row expects.
    std::string good = png({0, 255, 0, 255});
    std::string padded = good + std::string(UIImageViewEx::kMaxPictureBytes - good.size(), '\0');
    struct Row {
        const char* what;
        Reply reply;
        bool kept;
    };
    // The rows from 500 to 204 all carry the good picture, so the status alone decides them. The
    // rows after those have status 200 and differ only in the body.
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
        // Each row has its own address and so its own cache file; a picture kept by one row cannot
        // answer for the next.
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
        // A kept picture would be served from the cache, so the retry below makes sense only for
        // refused rows.
        if (row.kept) continue;
        // Rows that were kept may have left files here, so the names are checked and not that the
        // folder is empty.
        for (auto& f : cacheFiles()) EXPECT_TRUE(isCacheName(f)) << "left behind: " << f;

        // Nothing was kept, so the next call asks again.
        server->on("GET", path, picture(good));
        UIImageViewEx::loadTextureFromURL(n, url);
        ASSERT_TRUE(settle());
        // One request for the refused reply and one for the retry: a failure is not remembered
        // against the address.
        EXPECT_EQ(server->requestsTo(path).size(), 2u);
        EXPECT_EQ(shown(n), cached(url));
        n->removeFromParent();
    }
}

TEST_P(PictureLoaderTest, ADownloadThatLandsAfterItsNodeLeftOnlyFillsTheCache) {
    server->on("GET", "/pics/late.png", picture(png({0, 0, 255, 255})));
    server->on("GET", "/pics/gone.png", picture(png({0, 255, 255, 255})));
    // Holding both replies before the loads start makes sure that neither can land while its node
    // is still in the tree.
    server->hold("/pics/late.png");
    server->hold("/pics/gone.png");
    auto removed = place();
    auto destroyed = place();
    UIImageViewEx::loadTextureFromURL(removed, server->url("/pics/late.png"));
    UIImageViewEx::loadTextureFromURL(destroyed, server->url("/pics/gone.png"));
    // Both requests must have reached the server before the nodes go, or the test would not cover
    // downloads under way.
    ASSERT_TRUE(server->waitForHeld(2, std::chrono::seconds(5)));
    removed->removeFromParent();
    // The two nodes end differently: the first is only out of the tree and still owned here, while
    // this one loses its last handle. The weak pointer shows that a pending download does not keep
    // its node alive.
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
    // The node is still alive and could have been changed, but out of the tree it keeps its old
    // picture.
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
    // The second address made its own request, so the first one's file was not taken for it
    // although both end in "pic.png".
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

    // One choice made while the slow download is still held, and the picture name that must win.
    struct Row {
        const char* what;
        std::function<void()> chooseLater;
        std::string expected;
    };
    // In the first row the node already shows the coin. Choosing the same picture again must still
    // outdate the pending download.
    std::vector<Row> rows = {
        {"then a resource picture", [&] { UIImageViewEx::loadTextureEx(n, "coin.png", "icon"); },
         "icon/coin.png"},
        {"then a quicker download", [&] { UIImageViewEx::loadTextureFromURL(n, fast); }, cached(fast)},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::error_code ec;
        // Without this the second round would find the slow picture in the cache and show it at
        // once, and no request would arrive to be held.
        fs::remove_all(remoteDir(), ec);
        server->hold("/pics/slow.png");
        UIImageViewEx::loadTextureFromURL(n, slow);
        ASSERT_TRUE(server->waitForHeld(1, std::chrono::seconds(5)));
        row.chooseLater();
        // The later choice must be showing before the slow reply is released, so that the slow one
        // is truly the last to land.
        ASSERT_TRUE(waitFor([&] { return shown(n) == row.expected; }));
        server->release("/pics/slow.png");
        ASSERT_TRUE(settle());
        EXPECT_TRUE(fs::exists(cached(slow)));  // kept for later, just not shown here
        EXPECT_EQ(shown(n), row.expected);
    }
}

namespace {
// PNG stores its integers with the highest byte first: 16000 is 0x3E80 and becomes 00 00 3E 80.
// Built from a list of four characters, the string keeps its zero bytes.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
// The header of a PNG that claims `w` x `h`, followed by a little compressed nothing: what a picture
// bomb looks like before it is decoded.
std::string pngBomb(std::uint32_t w, std::uint32_t h) {
    // The header's length of 13 is two sides of 4 bytes and the 5 bytes after them. The explicit
    // lengths are needed because a literal read as a C string would end at its first zero byte.
    // The whole is 1069 bytes, yet 16000 x 16000 at four bytes a pixel would take 1 024 000 000
    // when decoded.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + be32(1024) + "IDAT" + std::string(1024, '\0') +
           be32(0);
}
}  // namespace

// A small file that decodes to a huge picture is refused like a broken one, from its header alone.
TEST_P(PictureLoaderTest, PicturesPastTheBoundsAreRefusedLikeBrokenOnes) {
    struct Row {
        const char* what;
        std::string bytes;
        bool kept;
    };
    const std::vector<Row> rows = {
        {"16000 x 16000", pngBomb(16000, 16000), false},
        {"2049 wide", pngBomb(2049, 1), false},
        {"past a download's pixels",
         [this] {
             // A real, whole PNG, so it is refused for its size and not for damage. It has 1 048
             // 576 pixels, against 262 144 in the 512 x 512 one that is kept.
             auto path = tempDir / "fixtures" / "wide.png";
             testsupport::writeSolidPng(path.string(), 1024, 1024, {1, 2, 3, 255});
             // Binary mode keeps the bytes as they are; text mode may translate line ends on some
             // platforms.
             std::ifstream in(path, std::ios::binary);
             std::stringstream ss;
             ss << in.rdbuf();
             return ss.str();
         }(),
         false},
        {"a download's largest",
         [this] {
             auto path = tempDir / "fixtures" / "mega.png";
             testsupport::writeSolidPng(path.string(), 512, 512, {1, 2, 3, 255});
             std::ifstream in(path, std::ios::binary);
             std::stringstream ss;
             ss << in.rdbuf();
             return ss.str();
         }(),
         true},
    };
    int i = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string path = "/pics/big" + std::to_string(i++) + ".png";
        server->on("GET", path, picture(row.bytes));
        auto url = server->url(path);
        auto n = place();
        logLines.clear();
        UIImageViewEx::loadTextureFromURL(n, url);
        ASSERT_TRUE(settle());
        EXPECT_EQ(fs::exists(cached(url)), row.kept);
        EXPECT_EQ(shown(n), row.kept ? cached(url) : "icon/coin.png");
        EXPECT_EQ(logContains("loadTextureFromURL down failed"), !row.kept);
        n->removeFromParent();
    }
}

// A cache file that is broken, cut short or too large (left by an older run, or damaged) is never
// shown: it goes, and the picture is fetched anew.
TEST_P(PictureLoaderTest, ABadCacheFileIsRemovedAndFetchedAgain) {
    const std::string good = png({0, 255, 0, 255});
    // Three kinds of damage: a picture cut in half, text that is no picture, and a header that
    // claims too many pixels.
    const std::string bad[] = {good.substr(0, good.size() / 2), "<html></html>", pngBomb(16000, 16000)};
    int i = 0;
    for (const auto& bytes : bad) {
        SCOPED_TRACE(i);
        std::string path = "/pics/bad" + std::to_string(i++) + ".png";
        server->on("GET", path, picture(good));
        auto url = server->url(path);
        // No download has made the folder yet in the first round, and opening a file for writing
        // does not create its folder.
        fs::create_directories(remoteDir());
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the load reads them.
        std::ofstream(cached(url), std::ios::binary) << bytes;
        auto n = place();
        logLines.clear();
        UIImageViewEx::loadTextureFromURL(n, url);
        // Asked before settle(): a cached picture shows at once, so a bad one taken as good would
        // be visible here.
        EXPECT_EQ(shown(n), "icon/coin.png");  // the bad file was not shown
        EXPECT_TRUE(logContains("loadTextureFromURL bad cache file removed"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(server->requestsTo(path).size(), 1u);
        EXPECT_EQ(shown(n), cached(url));
        // The new download took the place of the bad file under the same name, byte for byte.
        EXPECT_EQ(stage::FileUtils::instance().getStringFromFile(cached(url)), good);
        n->removeFromParent();
    }
}

// A picture the cache cannot keep (here "remote" is a file, not a folder) is not shown either.
TEST_P(PictureLoaderTest, APictureTheCacheCannotKeepIsNotShown) {
    // With a plain file under this name the folder cannot be created, nor any file inside it,
    // whatever rights the tests run with.
    fs::create_directories(FileUtils::instance().getWritablePath());
    std::ofstream(FileUtils::instance().getWritablePath() + "remote") << "not a folder";
    server->on("GET", "/pics/k.png", picture(png({0, 255, 0, 255})));
    auto n = place();
    logLines.clear();
    UIImageViewEx::loadTextureFromURL(n, server->url("/pics/k.png"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown(n), "icon/coin.png");
    // A download that could not be saved is reported like one that failed, even though the server
    // sent a good picture.
    EXPECT_TRUE(logContains("loadTextureFromURL down failed"));
}

// Each file is bounded, and so is the folder: past its total the files used longest ago go, and what
// is no cache file (a temporary one left by a run that ended mid-write) goes with the next download.
TEST_P(PictureLoaderTest, TheCacheKeepsItsTotalAndDropsTheLeastRecentlyUsed) {
    using stage::limits::kPictureCacheBytes;
    fs::create_directories(remoteDir());
    // Neither its length nor its ending fits a cache file name.
    const std::string stray = remoteDir() + "0123.png.tmpAbC123";
    std::ofstream(stray) << "half";
    // Pictures of 20 x 20 pixels in files of almost 4 MiB each: eight of them pass the total.
    const std::size_t fileBytes = UIImageViewEx::kMaxPictureBytes - 1024;
    std::vector<std::string> urls;
    auto n = place();
    auto download = [&](int k) {
        std::string path = "/pics/c" + std::to_string(k) + ".png";
        // The red value runs from 0 to 220 for k from 0 to 11, so it fits a byte and every picture
        // differs.
        std::string bytes = png({static_cast<std::uint8_t>(k * 20), 0, 0, 255});
        bytes.resize(fileBytes, '\0');  // past the picture's end, as some servers pad
        server->on("GET", path, picture(bytes));
        urls.push_back(server->url(path));
        UIImageViewEx::loadTextureFromURL(n, urls.back());
        // A fatal assertion leaves only this lambda; the loops that call it would go on.
        ASSERT_TRUE(settle());
        EXPECT_EQ(shown(n), cached(urls.back()));
    };
    // Six files of 4 193 280 bytes come to just under 24 MiB, which the total still takes, so the
    // first is there to be shown again.
    for (int k = 0; k < 6; ++k) download(k);
    // Shown again from the cache: used most recently of the first six.
    UIImageViewEx::loadTextureFromURL(n, urls[0]);
    // Showing a cached picture has to renew its place in the order of use. From here on the second
    // file is the oldest.
    EXPECT_EQ(shown(n), cached(urls[0]));
    for (int k = 6; k < 12; ++k) download(k);

    EXPECT_FALSE(fs::exists(stray));
    std::uintmax_t total = 0;
    for (auto& f : cacheFiles()) {
        EXPECT_TRUE(isCacheName(f)) << f;
        total += fs::file_size(remoteDir() + f);
    }
    // The two bounds work together: the folder stays within its total, but trimming may not throw
    // out much more than it must. Emptying the folder would fail the second.
    EXPECT_LE(total, kPictureCacheBytes);
    EXPECT_GE(total, kPictureCacheBytes - 2 * fileBytes);
    EXPECT_TRUE(fs::exists(cached(urls[0])));   // used again, so kept
    EXPECT_FALSE(fs::exists(cached(urls[1])));  // the least recently used went first
    // The first file and these five make six. Whether number 6 stays as well depends on the total
    // taking a seventh, so it is not checked.
    for (int k = 7; k < 12; ++k) EXPECT_TRUE(fs::exists(cached(urls[k]))) << k;
}

// Several pictures asked at once end as if each had been asked in turn, with only what stays loaded.
TEST_P(PictureLoaderTest, OfManyPicturesAskedAtOnceOnlyWhatStaysIsLoaded) {
    testsupport::writeSolidPng((res / "icon" / "star.png").string(), 20, 20, {0, 0, 250, 255});
    server->on("GET", "/pics/one.png", picture(png({255, 0, 0, 255})));
    server->on("GET", "/pics/two.png", picture(png({0, 255, 0, 255})));
    const std::string one = server->url("/pics/one.png"), two = server->url("/pics/two.png");
    auto n = place();
    UIImageViewEx::MissingPictures missing;
    // The result is that of a walk from the end: "gone2.png" is missing, `two` is remembered as
    // the download to make, `one` is passed over because a later address wins, "gone.png" is
    // missing, and "star.png" is found and ends the walk. So the count is 2 and the first missing
    // name is the last in the list.
    UIImageViewEx::loadLastFound(n, {one, "star.png", "gone.png", one, two, "gone2.png"}, "icon", missing);
    EXPECT_EQ(shown(n), "icon/star.png");  // at once: the last found resource
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown(n), cached(two));  // then the last address asked after it
    EXPECT_TRUE(server->requestsTo("/pics/one.png").empty());
    EXPECT_EQ(missing.count, 2u);
    EXPECT_EQ(missing.first, "gone2.png");

    // A cached address shows at once and ends the walk.
    UIImageViewEx::MissingPictures none;
    UIImageViewEx::loadLastFound(n, {"star.png", two}, "icon", none);
    EXPECT_EQ(shown(n), cached(two));
    EXPECT_EQ(server->requestsTo("/pics/two.png").size(), 1u);
    // The walk ended at the cached address, so "star.png" before it was not reached and nothing
    // was counted as missing.
    EXPECT_EQ(none.count, 0u);
}

// Runs each of the parameterized tests above twice, with the node class in the test's name.
INSTANTIATE_TEST_SUITE_P(NodeKinds, PictureLoaderTest, ::testing::Values(Kind::Image, Kind::Sprite),
                         [](const auto& info) { return info.param == Kind::Image ? "ImageView" : "Sprite"; });

TEST(PictureCacheName, IsAHashOfTheWholeAddressAndThePicturesExtension) {
    // The value is written out because the names must stay the same between runs: under another
    // hash, files already in the cache would no longer be found.
    const std::string hash = "398fe5cdc769ece51c8c6fc8c5fc348752d204f3a9bc0dc8f09a9c63011f270b";
    EXPECT_EQ(UIImageViewEx::cacheFileFor("https://h.example/p/x.png"), hash + ".png");
    struct Row {
        const char* url;
        const char* extension;
    };
    // The extension comes from the last part of the path and keeps its case. A query, a fragment,
    // the host's dots and a folder's dots give none, and neither does an ending that is too long
    // or holds a character like "-". The name is then the 64 characters of hash alone.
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
        // Fatal, because substr(64) below throws on a name shorter than that.
        ASSERT_EQ(name.size(), 64 + std::string(row.extension).size());
        EXPECT_EQ(name.substr(64), row.extension);
        EXPECT_EQ(name.substr(0, 64).find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    EXPECT_NE(UIImageViewEx::cacheFileFor("https://h.example/a/pic.png"),
              UIImageViewEx::cacheFileFor("https://h.example/b/pic.png"));
}

}  // namespace
