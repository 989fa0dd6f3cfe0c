#pragma once
#include <string>
#include <vector>

#include "../common/Sql.hpp"

namespace gameserver {

// The team-score tables the game reads and feeds, with their teams in id order.
struct TeamTable {
    std::string name;
    std::vector<std::string> teams;
};
const std::vector<TeamTable>& teamTables();
const TeamTable* findTeamTable(const std::string& name);

// Creates the tables when missing and fills a new database with the seed data.
void prepareDatabase(standin::Database& db);

}  // namespace gameserver
