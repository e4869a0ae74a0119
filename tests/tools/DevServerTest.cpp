/*
 * Checks the development server at two levels: canned replies asked for in process, and the built
 * program run as a child and spoken to over HTTP. The in-process tests build a request, pass it
 * with a data folder to the reply function and parse the body. The process tests start the child,
 * read its port from its output, send requests, then signal it and check the exit status. One more
 * test runs the addresses written in the README through the client's own settings loader.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "config.h"
#include "stage/HttpClient.h"
#include "support/DevServerData.h"
#include "support/HttpPump.h"
#include "support/TempDir.h"
#include "support/server/CannedReplies.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child
// inherits this process's environment.
extern char** environ;

namespace {
using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::cannedReply;
using testsupport::RecordedRequest;
using testsupport::requestFor;

// A body that is not JSON makes parse throw, so the calling test fails at the request rather than
// at some later check.
json replyFor(const std::string& dataDir, const std::string& path) {
    return json::parse(cannedReply(dataDir, requestFor(path)).body);
}

TEST(DevServerDataTest, ShippedDataCarriesWhatTheClientReads) {
    const std::string dir = testsupport::devServerData();
    // EXPECT rather than ASSERT, so one run names every key a record lacks, together with the
    // record itself.
    auto expectKeys = [](const json& record, std::initializer_list<const char*> keys) {
        for (const char* k : keys) EXPECT_TRUE(record.contains(k)) << k << " missing in " << record.dump();
    };

    json login = replyFor(dir, "/vostrel/login/login");
    EXPECT_EQ(login["code"], 200);
    expectKeys(login["data"], {"token", "id", "nickname", "sex", "vipType", "coin", "vim"});

    json detail = replyFor(dir, "/vostrel/player/playerDetail");
    EXPECT_EQ(detail["code"], 200);
    expectKeys(detail["data"], {"coin", "score", "isVip", "nickname", "equipages", "equipageScore"});
    for (const json& e : detail["data"]["equipages"]) {
        expectKeys(e, {"type", "model"});
        // get<int> throws on a type stored as a string, so this checks the JSON type as well as
        // the range 1 to 5.
        EXPECT_GE(e["type"].get<int>(), 1);
        EXPECT_LE(e["type"].get<int>(), 5);
    }

    json pets = replyFor(dir, "/vostrel/player/pet/list");
    EXPECT_EQ(pets["code"], 200);
    // The check for an empty list matters because the loop below would pass without looking at
    // anything.
    ASSERT_TRUE(pets["data"]["playerPets"].is_array());
    EXPECT_FALSE(pets["data"]["playerPets"].empty());
    for (const json& p : pets["data"]["playerPets"])
        expectKeys(p, {"petId", "playerPetId", "status", "level", "evolutionType", "name", "redStatus",
                       "upgradeRedStatus"});

    json holds = replyFor(dir, "/vostrel/player/hold/list");
    EXPECT_EQ(holds["code"], 200);
    ASSERT_TRUE(holds["data"].is_array());
    EXPECT_EQ(holds["data"].size(), 3u);
    for (const json& h : holds["data"])
        expectKeys(
            h, {"holdId", "playerHoldId", "name", "status", "unitCoin", "realized", "progress", "hasTime"});
}

TEST(CannedRepliesTest, APlayersOwnFolderAnswersFirst) {
    testsupport::TempDir data;
    testsupport::writeTextFile(data.file("a.json"), R"({"code":200,"data":"shared"})");
    // Only player 42 gets a folder. Any other header value, and a request without the header, has
    // to come out at the shared file.
    std::filesystem::create_directories(data.file("players/42"));
    testsupport::writeTextFile(data.file("players/42/a.json"), R"({"code":200,"data":"own"})");
    struct Case {
        const char* header;  // null: no playerId header
        const char* data;
    } cases[] = {{nullptr, "shared"}, {"42", "own"}, {"43", "shared"}, {"../42", "shared"}, {"", "shared"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header ? c.header : "none");
        auto r = requestFor("/vostrel/a");
        // A null header adds nothing to the request, which keeps "no header" apart from the cases
        // that send one.
        if (c.header) r.headers.emplace_back("playerId", c.header);
        EXPECT_EQ(json::parse(cannedReply(data.path(), r).body)["data"], c.data);
    }
}

TEST(CannedRepliesTest, ShippedAccountDataSwitchesBetweenTwoAccounts) {
    const std::string dir = testsupport::devServerData();
    // The playerId header alone decides whose folder answers; the path stays the same for both
    // accounts.
    auto as = [&](const char* player, const std::string& path) {
        auto r = requestFor(path);
        r.headers.emplace_back("playerId", player);
        return json::parse(cannedReply(dir, r).body);
    };
    // Each account's switch reply names the other one: asked as 10001 it gives 10002, and the
    // reverse, so a client can go back and forth.
    EXPECT_EQ(as("10001", "/vostrel/login/codeLogin")["data"]["id"], 10002);
    EXPECT_EQ(as("10002", "/vostrel/login/codeLogin")["data"]["id"], 10001);
    for (const char* player : {"10001", "10002"}) {
        SCOPED_TRACE(player);
        json record = as(player, "/vostrel/login/codeLogin")["data"];
        for (const char* k : {"token", "id", "nickname", "sex", "vipType", "coin", "vim"})
            EXPECT_TRUE(record.contains(k)) << k;
        EXPECT_TRUE(as(player, "/vostrel/login/getCode")["data"]["authCode"].is_string());
        EXPECT_EQ(as(player, "/vostrel/player/getPlayerCenterInfo")["code"], 200);
        EXPECT_EQ(as(player, "/vostrel/player/saveGrade")["code"], 200);
        EXPECT_EQ(as(player, "/vostrel/player/playerDetail")["code"], 200);
    }
    EXPECT_EQ(as("10001", "/vostrel/player/getPlayerCenterInfo")["data"]["grade"]["grade"], 2);
    // The second account starts without a grade. Indexing a JSON object that is not const gives
    // null for an absent key, so this holds whether the key is null or left out.
    EXPECT_TRUE(as("10002", "/vostrel/player/getPlayerCenterInfo")["data"]["grade"].is_null());
    EXPECT_EQ(as("10002", "/vostrel/player/playerDetail")["data"]["isVip"], 0);
}

// A battle turn asks for one question and a learning task for five; the server answers as many as
// asked, up to the ones it holds.
TEST(CannedRepliesTest, QuestionsComeAsManyAsAsked) {
    const std::string dir = testsupport::devServerData();
    // The expected size comes from the data itself, by asking without a number, so questions can
    // be added to the file without touching this test. The case that asks for five needs at least
    // five to be there.
    const std::size_t held = replyFor(dir, "/vostrel/question/getOneQuestion")["data"]["questions"].size();
    ASSERT_GE(held, 5u);
    // Counts within range cut the list, 0 empties it and 1000 stops at what is held. A missing
    // number, "abc" and "-2" all leave the list whole.
    struct Case {
        std::optional<std::string> num;
        std::size_t questions;
    } cases[] = {{"1", 1},      {"5", 5},    {"0", 0}, {"1000", held}, {std::nullopt, held},
                 {"abc", held}, {"-2", held}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.num.value_or("(none)"));
        RecordedRequest r = requestFor("/vostrel/question/getOneQuestion");
        if (c.num) r.query.emplace("num", *c.num);
        json reply = json::parse(cannedReply(dir, r).body);
        EXPECT_EQ(reply["code"], 200);
        EXPECT_EQ(reply["data"]["questions"].size(), c.questions);
        EXPECT_TRUE(reply["data"].contains("id"));
    }
    // Other replies are left whole, whatever they are asked.
    RecordedRequest pets = requestFor("/vostrel/player/pet/list");
    // The same number that would cut the questions to one must leave the pet list equal to the
    // reply without it.
    pets.query.emplace("num", "1");
    EXPECT_EQ(json::parse(cannedReply(dir, pets).body), replyFor(dir, "/vostrel/player/pet/list"));
}

// The address the README has a reader give the client must reach the server's replies: the client
// adds the context path itself.
TEST(DevServerReadme, TheServerAddressItGivesEndsAtThePort) {
    // The README is looked for beside the data folder, that is, in the folder's parent.
    auto readme = std::filesystem::path(testsupport::devServerData()).parent_path() / "README.md";
    std::ifstream in(readme);
    ASSERT_TRUE(in) << readme;
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    // The match runs on past PORT up to a backtick or white space. A path written after the port
    // therefore becomes part of the address and shows up as a wrong URL below.
    std::regex address(R"(http://127\.0\.0\.1:PORT[^`\s]*)");
    std::size_t found = 0;
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), address); it != std::sregex_iterator();
         ++it) {
        std::string given = std::regex_replace(it->str(), std::regex("PORT"), "8080");
        SCOPED_TRACE(given);
        // The loader asks for settings by name. It gets the address for the server's name and
        // "unset" for every other, so the result rests on the README's text.
        auto settings = config::load([&](std::string_view name) -> std::optional<std::string> {
            if (name == config::ENV_SERVER) return given;
            return std::nullopt;
        });
        EXPECT_EQ(settings.httpUrl(), "http://127.0.0.1:8080/vostrel");
        ++found;
    }
    // Without this, a README that no longer holds such an address would pass with nothing checked.
    EXPECT_GE(found, 1u);
}

// The built program: starts on a free port, answers, and stops on SIGTERM.
class DevServerProcess : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a child still running is killed and reaped here.
    // waitForExit sets pid_ to -1 once it has reaped the child, which keeps this from signalling a
    // process number that the system may have given to another program.
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }

    // Starts the program with its standard output going into a pipe. Port 0 lets the system pick a
    // free port, which is why the tests must read the real one from the output before they can
    // connect.
    void start() {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the child in the order they are added: the write end must be copied
        // to standard output before the original descriptor is closed.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        // argv needs pointers to char that is not const, hence a string of its own, which has to
        // live until the spawn call returns.
        std::string exe = PETWATCH_DEVSERVER_EXE;
        char* argv[] = {exe.data(), const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
        int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, environ);
        // The parent then closes its own copy of the write end. While that copy stayed open,
        // read() would never report the end of output after the child had gone.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // Stored before the result is checked, so TearDown closes the read end even when the
        // program could not be started.
        out_ = fds[0];
        ASSERT_EQ(rc, 0) << "cannot start " << exe;
    }

    // Reads the program's output until a line matches, within the time limit.
    std::optional<std::smatch> waitForLine(const std::regex& pattern, std::chrono::milliseconds limit) {
        // One deadline for the whole call: the time left is worked out afresh in each round, so a
        // program that keeps printing other lines cannot stretch the limit.
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            size_t nl;
            // Whole lines already buffered are tried before any new read, and lines that do not
            // match are dropped. From "ab\ncd" the line "ab" is taken and "cd" stays until its
            // newline arrives.
            while ((nl = output_.find('\n')) != std::string::npos) {
                // The line is kept in a member because the returned match holds iterators into it.
                // A local string would leave them dangling, and another call that reads a line
                // makes an earlier match invalid.
                line_ = output_.substr(0, nl);
                output_.erase(0, nl + 1);
                std::smatch m;
                if (std::regex_search(line_, m, pattern)) return m;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            // Both a timeout and an interrupted poll go back to the top, where the deadline
            // decides whether to go on.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[512];
            ssize_t n = ::read(out_, buf, sizeof buf);
            // Zero means the child's output has ended, so no further line can come and the rest of
            // the time limit is not waited out.
            if (n <= 0) return std::nullopt;
            output_.append(buf, static_cast<size_t>(n));
        }
    }

    // The exit status, or nothing when the program is still running after the time limit.
    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        // Asks without blocking every 5 ms, since waitpid has no time limit of its own.
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                // The child is reaped, so its number may be reused from now on; -1 tells TearDown
                // that there is nothing left to kill.
                pid_ = -1;
                // Death by a signal is told apart from a normal exit by adding 128, as shells do.
                // A program killed by SIGTERM (15) gives 143, so it fails the checks for 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(5ms);
        }
    }

    // -1 stands for no child to look after, and in out_ for no open pipe.
    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
    std::string line_;
};

TEST_F(DevServerProcess, StartsAnswersAndStopsOnSigterm) {
    start();
    // The group in brackets captures the port, which becomes the base address of the requests.
    auto listening = waitForLine(std::regex(R"(devserver listening on 127\.0\.0\.1:(\d+))"), 20s);
    ASSERT_TRUE(listening.has_value()) << "no listening line; last output: " << line_;
    std::string base = "http://127.0.0.1:" + (*listening)[1].str();

    stage::HttpClient client;
    std::optional<stage::HttpResponse> detail, unknown;
    client.get(base + "/vostrel/player/playerDetail?playerId=10001", {},
               [&](const stage::HttpResponse& r) { detail = r; });
    client.get(base + "/vostrel/no/such", {}, [&](const stage::HttpResponse& r) { unknown = r; });
    // Both requests are under way together, and their callbacks write to locals of this test, so
    // it waits until both are filled in.
    ASSERT_TRUE(testsupport::pumpUntil(client, [&] { return detail && unknown; }));
    ASSERT_TRUE(detail->transportOk) << detail->error;
    EXPECT_EQ(json::parse(detail->body)["code"], 200);
    EXPECT_TRUE(json::parse(detail->body)["data"].contains("equipages"));
    // The unknown path is judged by the code inside the JSON body, not by the transport's status.
    EXPECT_EQ(json::parse(unknown->body)["code"], 404);

    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    // Status 0 shows that the program caught the signal and ended by itself.
    EXPECT_EQ(waitForExit(20s), 0);
}

// The built program keeps what the player does: a wish spends and wins coins that the details show.
TEST_F(DevServerProcess, KeepsThePlayersCoinsForTheRun) {
    start();
    auto listening = waitForLine(std::regex(R"(devserver listening on 127\.0\.0\.1:(\d+))"), 20s);
    ASSERT_TRUE(listening.has_value()) << "no listening line; last output: " << line_;
    std::string base = "http://127.0.0.1:" + (*listening)[1].str() + "/vostrel";
    stage::HttpClient client;
    // Gives null when the transport failed and a discarded value when the body is not JSON;
    // parsing does not throw.
    auto get = [&](const std::string& path) {
        std::optional<stage::HttpResponse> got;
        client.get(base + path, {{"playerId", "10001"}}, [&](const stage::HttpResponse& r) { got = r; });
        EXPECT_TRUE(testsupport::pumpUntil(client, [&] { return got.has_value(); }));
        return got && got->transportOk ? json::parse(got->body, nullptr, false) : json();
    };
    std::int64_t before = get("/player/playerDetail")["data"]["coin"].get<std::int64_t>();
    json won = get("/wishing/input?bizType=1");
    ASSERT_EQ(won["code"], 200);
    std::int64_t stake = get("/wishing/detail?bizType=1")["data"]["input"].get<std::int64_t>();
    // The balance must have moved by the win less the stake: with 12800 coins, a stake of 100 and
    // a win of 260 it would be 12960. All three amounts are read from the server, so the check
    // does not depend on the data's figures.
    EXPECT_EQ(get("/player/playerDetail")["data"]["coin"],
              before - stake + won["data"]["value"].get<std::int64_t>());
    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    EXPECT_EQ(waitForExit(20s), 0);
}

TEST_F(DevServerProcess, StopsOnSigint) {
    start();
    // The signal waits for this line, so that it reaches a program that is already listening
    // rather than one still starting.
    ASSERT_TRUE(waitForLine(std::regex("devserver listening on"), 20s).has_value());
    ASSERT_EQ(::kill(pid_, SIGINT), 0);
    EXPECT_EQ(waitForExit(20s), 0);
}

}  // namespace
