#pragma once
// The multiplayer stand-in's state: the tables it offers, each player's
// two-player record, who waits at which table and every match ball by ball,
// so a match broken off by a restart resumes. The live part (tables, waiting
// players, running matches) is held in memory and answered from there; SQLite
// is its durable record, read back at start-up. Each write is one durable
// transaction, and memory changes only once it has committed.
//
// Stars are not kept here: fees and prizes move the players' one balance in
// the accounts (Accounts.hpp). A match's moves are queued in the same
// transaction as the match change that causes them (its start, its verdict)
// and then applied to the accounts, exactly once; moves left over by a crash
// are applied at the next start. Failures throw std::runtime_error.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Accounts.hpp"
#include "../common/Sql.hpp"

namespace mpserver {

struct Table {
    int64_t id = 0;
    std::string roomName, tableName;
    int64_t entryPoints = 0, winPoints = 0, noOfBalls = 6, maxPlayer = 2;
};

struct Record {
    int64_t wins = 0, losses = 0, ties = 0;
};

struct Match {
    int64_t id = 0, tableId = 0;
    std::string first, second;  // the waiting player, the one who joined him
    std::vector<int64_t> catchers, deliveries;
    int64_t fee = 0;  // the entry fee asked of each player
    // Ball codes by player, element 0 for ball 1.
    std::map<std::string, std::vector<int64_t>> balls;
    const std::string& opponentOf(const std::string& player) const { return player == first ? second : first; }
    const std::vector<int64_t>& ballsOf(const std::string& player) const;
};

struct BallTotals {
    int64_t runs = 0, wickets = 0;
};
BallTotals totals(const std::vector<int64_t>& codes);
// The winners of a match played to its last ball.
std::vector<std::string> playedWinners(const Match& m);

struct Verdict {
    std::vector<std::string> winners;  // two ids: a tie
    int64_t chip = 0;                  // the prize, or on a tie the fee given back
};

class Store {
public:
    // ":memory:" for a run without a file. `accountsPath`: the game server's
    // database; empty keeps the accounts in this store's own file.
    explicit Store(const std::string& path, const std::string& accountsPath = {});
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::vector<Table>& tables() const { return tables_; }
    const Table* tableByRoom(const std::string& room) const;
    const Table* table(int64_t id) const;

    Record record(const std::string& fbId);
    Account account(const std::string& fbId) { return accounts_.account(fbId); }

    std::optional<std::string> waiting(int64_t tableId) const;
    // The table the player waits at, if any.
    std::optional<int64_t> waitingTableOf(const std::string& fbId) const;
    void setWaiting(int64_t tableId, const std::string& fbId);
    void clearWaiting(int64_t tableId);
    // Counts the changes of who waits where: a table list made at one count
    // holds until it moves on.
    uint64_t waitingChanges() const { return waitingChanges_; }

    const Match* runningMatch(int64_t tableId, const std::string& fbId) const;
    // The player's running match at any table.
    const Match* runningMatchOf(const std::string& fbId) const;
    std::vector<int64_t> runningMatchIds() const;
    const Match* match(int64_t id) const;

    // Starts a match and takes both entry fees.
    const Match& startMatch(const Table& t, const std::string& first, const std::string& second,
                            const std::vector<int64_t>& catchers, const std::vector<int64_t>& deliveries);
    // Records the player's next ball. The ball that completes the match is
    // written in one transaction with the verdict, which is returned.
    std::optional<Verdict> addBall(int64_t matchId, const std::string& fbId, int64_t code);
    // Ends a running match before its last ball in favour of those who stayed:
    // one gets the prize; both (nobody came back) get their fees back.
    Verdict endEarly(int64_t matchId, const std::vector<std::string>& stayed);

    // Applies the moves still queued (the accounts were busy); false while some remain.
    bool applyQueuedMoves();

private:
    void migrate();
    void seed();
    void load();
    void settleCompleteMatches();
    Verdict finish(const Match& m, std::vector<std::string> winners, const char* endedBy);
    void forget(int64_t matchId);
    std::string moveKey(int64_t matchId, const char* kind, const std::string& fbId) const;
    void queueMove(const std::string& key, const std::string& fbId, int64_t amount, const std::string& refundOf = {});

    standin::Database db_;
    Accounts accounts_;
    std::string storeId_;
    bool movesQueued_ = false;
    std::vector<Table> tables_;
    std::map<int64_t, std::string> waiting_;
    uint64_t waitingChanges_ = 0;
    std::map<int64_t, Match> running_;
    std::multimap<std::string, int64_t> byPlayer_;
    std::unordered_map<std::string, Record> records_;
};

}  // namespace mpserver
