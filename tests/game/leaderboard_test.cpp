// The team ranking boards of the menu's tournament tab, against the stand-in
// game server run as its own process on loopback, in a headless game on the
// virtual clock: what the cards show, when the boards ask, which replies they
// keep, the strengths they write and the reset they carry.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "ServerProcess.hpp"
#include "game/basescreen/sub/LeaderBoard.hpp"
#include "game/basescreen/sub/TeamTable.hpp"
#include "game/remoting/RemoteConnectionService.hpp"
#include "game/remoting/RemoteMethods.hpp"
#include "menu_support.hpp"
#include "platform/display/TextField.hpp"
#include "platform/net/HttpClient.hpp"

using nlohmann::json;

namespace pv::game::test {
namespace {

constexpr const char* kServer = PV_BINARY_DIR "/pitchvale-gameserver";

// ---------------------------------------------------------------- replies

struct ReplyCase {
    const char* name;
    json reply;
    size_t count;
    bool kept;
    std::optional<size_t> strayRow = std::nullopt;  // the one row of a kept reply that shows no team
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

json row(json id, json name = "Side", json score = 100) {
    return {{"team_id", std::move(id)}, {"team_name", std::move(name)}, {"team_score", std::move(score)}};
}

// Three sound rows of a three-team table, with one row replaced.
json threeWith(size_t at, json replacement) {
    json rows = json::array({row(2, "B", 900), row("3", "C", 800.5), row(1, "A", 700)});
    rows[at] = std::move(replacement);
    return rows;
}

class RankingReplies : public ::testing::TestWithParam<ReplyCase> {};

// Any list long enough is kept; a row that names no team of the mode or brings
// no number comes back stray and the others keep their teams.
TEST_P(RankingReplies, AreKeptWhenLongEnoughWithStrayRowsMarked) {
    const ReplyCase& c = GetParam();
    auto rows = readTeamRanking(c.reply, c.count);
    ASSERT_EQ(rows.has_value(), c.kept) << c.reply.dump();
    if (!rows) return;
    ASSERT_EQ(rows->size(), c.count);
    for (size_t i = 0; i < rows->size(); ++i) {
        const TeamRankRow& r = (*rows)[i];
        EXPECT_EQ(r.stray(), c.strayRow == i) << i << " " << c.reply.dump();
        if (r.stray()) {
            EXPECT_EQ(r.team_score, "") << i;
        } else {
            EXPECT_GE(r.team_id, 1) << i;
            EXPECT_FALSE(r.team_score.empty()) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Board, RankingReplies,
    ::testing::Values(ReplyCase{"SoundRows", threeWith(0, row(2, "B", 900)), 3, true},
                      ReplyCase{"IdAsDigits", threeWith(0, row("2")), 3, true},
                      ReplyCase{"IdAsWholeReal", threeWith(0, row(2.0)), 3, true},
                      ReplyCase{"RealScore", threeWith(0, row(2, "B", 12.25)), 3, true},
                      ReplyCase{"ExtraRowsAreNotRead",
                                [] {
                                    json r = threeWith(0, row(2));
                                    r.push_back("junk");
                                    return r;
                                }(),
                                3, true},
                      ReplyCase{"TooFewRows", json::array({row(1), row(2)}), 3, false},
                      ReplyCase{"NotAList", json{{"team_id", 1}}, 3, false}, ReplyCase{"Null", nullptr, 3, false},
                      ReplyCase{"RowNotAnObject", threeWith(1, json::array({1, "A", 5})), 3, true, 1},
                      ReplyCase{"IdZero", threeWith(1, row(0)), 3, true, 1},
                      ReplyCase{"IdPastTheTeams", threeWith(1, row(4)), 3, true, 1},
                      ReplyCase{"IdNegative", threeWith(1, row(-1)), 3, true, 1},
                      ReplyCase{"IdFraction", threeWith(1, row(1.5)), 3, true, 1},
                      ReplyCase{"IdTextNotDigits", threeWith(1, row("3a")), 3, true, 1},
                      ReplyCase{"IdHuge", threeWith(1, row(json(uint64_t{1} << 63))), 3, true, 1},
                      ReplyCase{"IdMissing", threeWith(1, json{{"team_name", "C"}, {"team_score", 1}}), 3, true, 1},
                      ReplyCase{"NameNotText", threeWith(2, row(1, 42)), 3, true, 2},
                      ReplyCase{"ScoreAsText", threeWith(2, row(1, "A", "700")), 3, true, 2},
                      ReplyCase{"ScoreNull", threeWith(2, row(1, "A", nullptr)), 3, true, 2}),
    [](const ::testing::TestParamInfo<ReplyCase>& i) { return std::string(i.param.name); });

TEST(RankingReplies, ScoresShowAsTheyCame) {
    auto rows = readTeamRanking(threeWith(0, row(2, "B", 900)), 3);
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0].team_score, "900");
    EXPECT_EQ((*rows)[1].team_score, "800.5");
    EXPECT_EQ((*rows)[1].team_id, 3);
}

TEST(RankingReplies, AStrayRowKeepsAName) {
    auto rows = readTeamRanking(threeWith(1, row(9, "Nowhere", 5)), 3);
    ASSERT_TRUE(rows);
    EXPECT_TRUE((*rows)[1].stray());
    EXPECT_EQ((*rows)[1].team_name, "Nowhere");
}

// ---------------------------------------------------------------- the stand-in's file

// The stand-in's database, opened beside it to read the ranking it gives and to
// spoil or add to its rows.
class ServerFile {
public:
    explicit ServerFile(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) db_ = nullptr;
        if (db_) sqlite3_busy_timeout(db_, 2000);
    }
    ~ServerFile() { sqlite3_close(db_); }
    ServerFile(const ServerFile&) = delete;
    ServerFile& operator=(const ServerFile&) = delete;

    void exec(const std::string& sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << sql;
    }
    struct Team {
        int id;
        std::string name;
        long long score;
    };
    // A table's teams, best first, as "pitchvale.getRank" gives them.
    std::vector<Team> ranking(const std::string& table) {
        std::vector<Team> out;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_,
                           "SELECT team_id, team_name, score FROM team_score WHERE table_name = ?"
                           " ORDER BY score DESC, team_id",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back({sqlite3_column_int(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                           sqlite3_column_int64(st, 2)});
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// The stand-in names every side as the game's own team tables do, also in a
// file an older build seeded with other names, whose totals stay.
TEST(StandInRanking, NamesTheSidesAsTheGameDoes) {
    pv::test::TempDir dir;
    const std::string db = (dir.path() / "server.db").string();
    long long renamedScore = 0;
    {
        pv::test::ServerProcess first(kServer, {"--db", db});
        ASSERT_TRUE(first.running());
        ServerFile file(db);
        for (const ModeTable* mode : {&kro19Mode(), &kro18Mode(), &qv19Mode(), &testMode()}) {
            const auto teams = file.ranking(std::string(mode->tableName));
            ASSERT_EQ(teams.size(), static_cast<size_t>(mode->teamCount())) << mode->tableName;
            for (const auto& t : teams) EXPECT_EQ(t.name, mode->teams[t.id - 1].name) << mode->tableName;
        }
        file.exec(
            "UPDATE team_score SET team_name = 'Harbourside', score = score + 7"
            " WHERE table_name = 'kro_2019' AND team_id = 1");
        for (const auto& t : file.ranking("kro_2019"))
            if (t.id == 1) renamedScore = t.score;
    }
    pv::test::ServerProcess again(kServer, {"--db", db});
    ASSERT_TRUE(again.running());
    ServerFile file(db);
    for (const auto& t : file.ranking("kro_2019"))
        if (t.id == 1) {
            EXPECT_EQ(t.name, kro19Mode().teams[0].name);
            EXPECT_EQ(t.score, renamedScore);
        }
}

// ---------------------------------------------------------------- the boards

class RankingBoards : public MenuRun {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << kServer;
        settings["game-server"] = server.gateway();
        // The stand-in has made its file by the time it names its port.
        file = std::make_unique<ServerFile>(dbPath());
    }
    std::filesystem::path dbPath() const { return serverDir.path() / "server.db"; }

    // The game on the menu, first run's picture gone, with the player's run
    // of the league (team 3, 120 runs) unless told otherwise.
    void startMenu(int kro19Team = 3) {
        start(
            [kro19Team] {
                kro19screen::KRO19Data::key.currentTeamId = kro19Team;
                kro19screen::KRO19Data::key.totalScores = kro19Team ? 120 : 0;
            },
            true);
        dismissPromotion();
    }
    LeaderBoard* board(MenuPanelKind k) { return dynamic_cast<LeaderBoard*>(menu()->panel(k)); }

    // One exchange with the stand-in's test pages.
    std::optional<HttpResponse> ask(const std::string& path, std::optional<std::string> post = std::nullopt) {
        std::optional<HttpResponse> got;
        HttpClient client;
        auto done = [&](const HttpResponse& r) { got = r; };
        if (post)
            client.post(server.base() + path, std::vector<uint8_t>(post->begin(), post->end()), "application/json",
                        done);
        else client.get(server.base() + path, done);
        for (int i = 0; i < 300 && !got; ++i) {
            client.wait(10);
            client.pump();
        }
        return got;
    }
    // "pitchvale.getRank" calls the server has taken for a table.
    int rankCalls(const std::string& table) {
        auto got = ask("/debug/calls");
        if (!got || !got->ok) return -1;
        int n = 0;
        for (const json& c : json::parse(got->body, nullptr, false))
            if (c.value("method", "") == "pitchvale.getRank" && c["args"] == json::array({table})) ++n;
        return n;
    }
    // The next ranking request is answered as `mode` says ("late" waits for `release`).
    void hook(const std::string& mode) {
        auto got = ask("/debug/next", json{{"method", "pitchvale.getRank"}, {"mode", mode}}.dump());
        ASSERT_TRUE(got && got->ok);
    }
    void release() {
        auto got = ask("/debug/release", "");
        ASSERT_TRUE(got && got->ok);
    }
    // Frames until the board has no request on its way.
    bool settle(LeaderBoard* b) {
        for (int i = 0; i < 600 && b->requestsInFlight() > 0; ++i) frames(1);
        return b->requestsInFlight() == 0;
    }
    // The runtime's virtual clock moved on at once (nothing on the menu waits for it), then a frame.
    void pass(double seconds) {
        app->timers().advance(seconds);
        frames(1);
    }
    // Frames until the stand-in has taken `n` ranking requests for the table.
    bool serverHas(const std::string& table, int n) {
        for (int i = 0; i < 300 && rankCalls(table) < n; ++i) frames(1);
        return rankCalls(table) == n;
    }

    // The cards show the stand-in's ranking of the table, with "Your Score" on `mine`.
    void expectCardsShow(LeaderBoard* b, const ModeTable& mode, int mine, const std::string& runs) {
        const auto teams = file->ranking(std::string(mode.tableName));
        ASSERT_EQ(teams.size(), static_cast<size_t>(mode.teamCount()));
        ASSERT_EQ(b->cardCount(), teams.size());
        for (size_t i = 0; i < teams.size(); ++i) {
            auto card = b->card(i);
            EXPECT_EQ(card.name, teams[i].name) << i;
            EXPECT_EQ(card.score, std::to_string(teams[i].score)) << i;
            EXPECT_EQ(card.logo, teamLogoName(mode.logoFolder, mode.teams[teams[i].id - 1].logo)) << i;
            EXPECT_EQ(card.yours, teams[i].id == mine) << i;
            if (card.yours) { EXPECT_EQ(card.yourScore, runs); }
        }
    }

    pv::test::TempDir serverDir;
    pv::test::ServerProcess server{kServer, {"--hooks", "--db", (serverDir.path() / "server.db").string()}};
    std::unique_ptr<ServerFile> file;
};

TEST_F(RankingBoards, FirstShowingAsksAndTheReplyFillsTheCards) {
    startMenu();
    LeaderBoard* qv = board(MenuPanelKind::QV19Board);
    ASSERT_NE(qv, nullptr);
    EXPECT_EQ(rankCalls("qv_2019"), 0);  // a board not shown asks nothing
    hook("late");
    tap("qv19Btn");
    EXPECT_EQ(qv->requestsInFlight(), 1u);
    EXPECT_TRUE(qv->overlayShown());
    ASSERT_TRUE(serverHas("qv_2019", 1));
    release();
    ASSERT_TRUE(settle(qv));
    EXPECT_EQ(rankCalls("qv_2019"), 1);
    EXPECT_FALSE(qv->overlayShown());
    expectCardsShow(qv, qv19Mode(), 0, "");

    // The menu's own board was asked for at its first showing, and shows the
    // player's runs on his side's card, whose id came as text.
    LeaderBoard* kro = board(MenuPanelKind::KRO19Board);
    EXPECT_EQ(rankCalls("kro_2019"), 1);
    expectCardsShow(kro, kro19Mode(), 3, "120");
    EXPECT_TRUE(json::parse(kro->leaderData())[0]["team_id"].is_string());
}

TEST_F(RankingBoards, TheOverlaySaysWhyAndTakesTheTouchesUntilARankingComes) {
    hook("drop");
    startMenu();
    LeaderBoard* kro = board(MenuPanelKind::KRO19Board);
    ASSERT_TRUE(kro->overlayShown());
    std::vector<std::string> texts;
    std::function<void(const Node&)> collect = [&](const Node& n) {
        if (auto* t = dynamic_cast<const TextField*>(&n)) texts.push_back(t->text());
        for (auto& c : n.children()) collect(*c);
    };
    collect(*kro->overlay());
    EXPECT_EQ(texts, std::vector<std::string>{LeaderBoard::kOverlayText});

    auto hitsCard = [&] {
        Rect r = kro->cardNode(0)->boundsIn(nullptr);
        for (Node* n = app->stage().hitTest({r.x + r.width / 2, r.y + r.height / 2}); n; n = n->parent())
            if (n == kro->cardNode(0)) return true;
        return false;
    };
    EXPECT_FALSE(hitsCard());
    // The dropped request brought nothing; the next showing asks again at once.
    tap("qv19Btn");
    tap("kro19Btn");
    ASSERT_TRUE(settle(kro));
    EXPECT_EQ(rankCalls("kro_2019"), 2);
    EXPECT_FALSE(kro->overlayShown());
    EXPECT_TRUE(hitsCard());
}

// Counted from the request: a reply that took 20 s leaves 10 s before the next.
TEST_F(RankingBoards, AskAtMostOncePerThirtySecondsOnceARankingIsHeld) {
    startMenu();
    LeaderBoard* qv = board(MenuPanelKind::QV19Board);
    hook("late");
    tap("qv19Btn");
    ASSERT_TRUE(serverHas("qv_2019", 1));
    pass(20);
    release();
    ASSERT_TRUE(settle(qv));
    ASSERT_FALSE(qv->overlayShown());
    tap("kro19Btn");
    tap("qv19Btn");  // within 30 s of the request, with its reply held
    EXPECT_EQ(qv->requestsInFlight(), 0u);
    pass(9);
    tap("kro19Btn");
    tap("qv19Btn");
    EXPECT_EQ(qv->requestsInFlight(), 0u);
    EXPECT_EQ(rankCalls("qv_2019"), 1);
    pass(1.5);
    tap("kro19Btn");
    tap("qv19Btn");
    ASSERT_TRUE(settle(qv));
    EXPECT_EQ(rankCalls("qv_2019"), 2);
}

TEST_F(RankingBoards, BeforeAnyReplyEveryShowingAsksAndEachReplyIsTaken) {
    hook("late");
    startMenu();  // the menu's own board asks at its first showing
    LeaderBoard* kro = board(MenuPanelKind::KRO19Board);
    tap("qv19Btn");
    ASSERT_TRUE(settle(board(MenuPanelKind::QV19Board)));
    hook("late");
    tap("kro19Btn");
    EXPECT_EQ(kro->requestsInFlight(), 2u);
    EXPECT_TRUE(kro->overlayShown());
    ASSERT_TRUE(serverHas("kro_2019", 2));
    release();
    ASSERT_TRUE(settle(kro));
    EXPECT_EQ(rankCalls("kro_2019"), 2);
    expectCardsShow(kro, kro19Mode(), 3, "120");
}

TEST_F(RankingBoards, ShortRepliesAreDroppedAndTheBoardStaysAsItWas) {
    startMenu();
    LeaderBoard* qv = board(MenuPanelKind::QV19Board);
    // Too few rows: the nation last in id order is missing.
    file->exec("DELETE FROM team_score WHERE table_name = 'qv_2019' AND team_id = 10");
    tap("qv19Btn");
    ASSERT_TRUE(settle(qv));
    EXPECT_EQ(rankCalls("qv_2019"), 1);  // a dropped reply asks nothing again by itself
    EXPECT_TRUE(qv->overlayShown());
    EXPECT_EQ(qv->leaderData(), "");
    EXPECT_EQ(qv->card(0).name, qv19Mode().teams[0].name);  // still the teams in id order

    file->exec("INSERT INTO team_score VALUES ('qv_2019', 10, 'West Indies', 2100)");
    tap("kro19Btn");
    tap("qv19Btn");
    ASSERT_TRUE(settle(qv));
    ASSERT_FALSE(qv->overlayShown());
    expectCardsShow(qv, qv19Mode(), 0, "");
    const std::string held = qv->leaderData();

    // A held ranking stays when a later reply is short.
    file->exec("DELETE FROM team_score WHERE table_name = 'qv_2019' AND team_id = 4");
    pass(31);
    tap("kro19Btn");
    tap("qv19Btn");
    ASSERT_TRUE(settle(qv));
    EXPECT_EQ(rankCalls("qv_2019"), 3);
    EXPECT_EQ(qv->leaderData(), held);
    EXPECT_FALSE(qv->overlayShown());
}

// A row naming no team of the cup, on top of the ranking: its card shows the
// neutral look, every other card its team, and the strengths follow the good
// rows alone.
TEST_F(RankingBoards, AStrayRowShowsANeutralCardAndTheRestKeepTheirTeams) {
    startMenu();
    LeaderBoard* qv = board(MenuPanelKind::QV19Board);
    file->exec("INSERT INTO team_score VALUES ('qv_2019', 11, 'Nowhere', 99999)");
    const auto teams = file->ranking("qv_2019");
    ASSERT_EQ(teams.front().id, 11);
    auto& cup = qv19screen::QV19Data::key.teamPower;
    const ModeTable& mode = qv19Mode();
    qv19screen::QV19Data::key.currentTeamId = teams[2].id;
    tap("qv19Btn");
    ASSERT_TRUE(settle(qv));
    EXPECT_FALSE(qv->overlayShown());
    EXPECT_NE(qv->leaderData(), "");

    const auto stray = qv->card(0);
    EXPECT_EQ(stray.logo, LeaderBoard::kStrayLogo);
    EXPECT_EQ(stray.name, "Nowhere");
    EXPECT_EQ(stray.score, "");
    EXPECT_FALSE(stray.yours);
    double expected = 1;
    for (size_t i = 1; i < qv->cardCount(); ++i) {
        const auto card = qv->card(i);
        EXPECT_EQ(card.name, teams[i].name) << i;
        EXPECT_EQ(card.score, std::to_string(teams[i].score)) << i;
        EXPECT_EQ(card.logo, teamLogoName(mode.logoFolder, mode.teams[teams[i].id - 1].logo)) << i;
        EXPECT_EQ(card.yours, i == 2) << i;
        EXPECT_NEAR(cup.at(teams[i].id), expected, 1e-12) << i;
        expected *= 0.98;
    }
    // The last nation fell off the ten rows read and keeps its strength.
    EXPECT_EQ(cup.at(teams.back().id), 1);
}

TEST_F(RankingBoards, NamesAreShownAsPlainText) {
    file->exec(
        "UPDATE team_score SET team_name = '<b>Bold</b> & co', score = 99999"
        " WHERE table_name = 'kro_2019' AND team_id = 5");
    startMenu();
    LeaderBoard* kro = board(MenuPanelKind::KRO19Board);
    ASSERT_TRUE(settle(kro));
    EXPECT_EQ(kro->card(0).name, "<b>Bold</b> & co");
    bool found = false;
    std::function<void(const Node&)> look = [&](const Node& n) {
        if (auto* t = dynamic_cast<const TextField*>(&n); t && t->text() == "<b>Bold</b> & co") {
            found = true;
            EXPECT_FALSE(t->isHtml());
            EXPECT_EQ(t->plainText(), "<b>Bold</b> & co");
        }
        for (auto& c : n.children()) look(*c);
    };
    look(*kro->cardNode(0));
    EXPECT_TRUE(found);
}

// Strengths of the league and the cup follow the ranking order; the test board changes none.
TEST_F(RankingBoards, StrengthsFollowTheRankingOrder) {
    startMenu();
    auto& cup = qv19screen::QV19Data::key.teamPower;
    for (const auto& [id, power] : cup) EXPECT_EQ(power, 1) << id;
    tap("qv19Btn");
    ASSERT_TRUE(settle(board(MenuPanelKind::QV19Board)));
    double expected = 1;
    for (const auto& team : file->ranking("qv_2019")) {
        EXPECT_NEAR(cup.at(team.id), expected, 1e-12) << team.id;
        expected *= 0.98;
    }

    const auto& league = kro19screen::KRO19Data::key.teamPower;
    expected = 1;
    for (const auto& team : file->ranking("kro_2019")) {
        EXPECT_NEAR(league.at(team.id), expected, 1e-12) << team.id;
        expected *= 0.98;
    }

    const auto cupBefore = cup;
    const auto leagueBefore = league;
    const auto seasonBefore = kro18screen::KRO18Data::key.teamPower;
    tap("testMatchBtn");
    ASSERT_TRUE(settle(board(MenuPanelKind::TestMatchBoard)));
    EXPECT_FALSE(board(MenuPanelKind::TestMatchBoard)->overlayShown());
    EXPECT_EQ(cup, cupBefore);
    EXPECT_EQ(league, leagueBefore);
    EXPECT_EQ(kro18screen::KRO18Data::key.teamPower, seasonBefore);
}

TEST_F(RankingBoards, ATeamWithoutStrengthUsesUpNoFactor) {
    startMenu();
    auto& league = kro18screen::KRO18Data::key.teamPower;
    const auto teams = file->ranking("kro_2018");
    league[teams[0].id] = 0;  // the best side has no strength
    tap("kro18Btn");
    ASSERT_TRUE(settle(board(MenuPanelKind::KRO18Board)));
    EXPECT_EQ(league.at(teams[0].id), 0);
    EXPECT_NEAR(league.at(teams[1].id), 1, 1e-12);
    EXPECT_NEAR(league.at(teams[2].id), 0.98, 1e-12);
}

TEST_F(RankingBoards, ResetKeepsTheBoardsTeamUntilItsNextUpdate) {
    startMenu();
    LeaderBoard* kro = board(MenuPanelKind::KRO19Board);
    ASSERT_TRUE(settle(kro));
    ASSERT_TRUE(ctl("resetBtn")->visible());
    tap("resetBtn");
    dialogs()->press(0);  // "Yes"
    EXPECT_EQ(kro19screen::KRO19Data::key.currentTeamId, 0);
    EXPECT_EQ(kro->getCurrentTeamId(), 3);
    tap("qv19Btn");
    tap("kro19Btn");
    EXPECT_EQ(kro->getCurrentTeamId(), 0);
    for (size_t i = 0; i < kro->cardCount(); ++i) EXPECT_FALSE(kro->card(i).yours) << i;
}

// Runs added to a side's total on the server show on the board once 30 s
// have passed since its last request.
TEST_F(RankingBoards, RunsAddedOnTheServerShowAfterThirtySeconds) {
    startMenu();
    LeaderBoard* kro = board(MenuPanelKind::KRO19Board);
    ASSERT_TRUE(settle(kro));
    const auto before = file->ranking("kro_2019");
    const auto last = before.back();
    ASSERT_NE(last.id, before.front().id);

    // The way a match screen reports the player's runs for his side.
    bool answered = false;
    auto report = remoting::openConnection(remoting::method::updateScore);
    report->addEventListener(remoting::RemoteConnectionService::READY, [&](Event&) { answered = true; });
    report->send(remoting::method::updateScore, last.id, 10000, "kro_2019");
    for (int i = 0; i < 300 && !answered; ++i) frames(1);
    ASSERT_TRUE(answered);

    tap("qv19Btn");
    tap("kro19Btn");
    EXPECT_EQ(kro->card(0).name, before.front().name);  // not yet 30 s
    pass(31);
    tap("qv19Btn");
    tap("kro19Btn");
    ASSERT_TRUE(settle(kro));
    EXPECT_EQ(kro->card(0).name, last.name);
    EXPECT_EQ(kro->card(0).score, std::to_string(last.score + 10000));
}

}  // namespace
}  // namespace pv::game::test
