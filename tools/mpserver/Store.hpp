#pragma once
// The multiplayer stand-in's state in SQLite: the tables it offers, its
// players' records, who waits at which table, and every match ball by ball,
// so a match broken off by a restart resumes. Each write is one durable
// transaction. Failures throw std::runtime_error.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace mpserver {

struct Table {
    int64_t id = 0;
    std::string roomName, tableName;
    int64_t entryPoints = 0, winPoints = 0, noOfBalls = 6, maxPlayer = 2;
};

struct Player {
    std::string fbId, name;
    int64_t stars = 0, wins = 0, losses = 0, ties = 0;
};

struct Match {
    int64_t id = 0, tableId = 0;
    std::string first, second;  // the waiting player, the one who joined him
    std::vector<int64_t> catchers, deliveries;
    bool running = true;
    // Ball codes by player, element 0 for ball 1.
    std::map<std::string, std::vector<int64_t>> balls;
    const std::string& opponentOf(const std::string& id) const { return id == first ? second : first; }
};

class Store {
public:
    explicit Store(const std::string& path);  // ":memory:" for a run without a file
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::vector<Table> tables();
    std::optional<Table> tableByRoom(const std::string& room);
    std::optional<Table> table(int64_t id);

    // Made with the starting balance on first sight.
    Player player(const std::string& fbId);

    std::optional<std::string> waiting(int64_t tableId);
    void setWaiting(int64_t tableId, const std::string& fbId);
    void clearWaiting(int64_t tableId);
    // Every table the player waits at.
    void clearWaitingOf(const std::string& fbId);

    std::optional<Match> runningMatch(int64_t tableId, const std::string& fbId);
    // Starts a match and takes both entry fees (a balance never goes below 0).
    Match startMatch(const Table& t, const std::string& first, const std::string& second,
                     const std::vector<int64_t>& catchers, const std::vector<int64_t>& deliveries);
    void addBall(int64_t matchId, const std::string& fbId, int64_t ballNo, int64_t code);
    // Ends the match: results and prizes, in one transaction.
    void finishMatch(int64_t matchId, const std::vector<std::string>& winners, int64_t winnerChip);

    static constexpr int64_t kStartingStars = 1000;

private:
    void exec(const std::string& sql);
    void seed();
    sqlite3* db_ = nullptr;
};

}  // namespace mpserver
