/*
 * Advances the table by simulated matches: a shuffle gives the pairing order, a draw against one
 * side's strength gives the winner, and both rows are then updated together. The matchdays and the
 * closing sweep take their draws from the caller's Random, so adding, dropping or reordering a
 * draw shifts the later results of a seed.
 */
#include "game/basescreen/gameflow/PoolSimulation.hpp"

#include <algorithm>
#include <cmath>

namespace pv::game {

std::vector<int> shuffleIds(std::vector<int> ids, Random& random) {
    std::vector<int> order;
    order.reserve(ids.size());
    while (!ids.empty()) {
        const double last = static_cast<double>(ids.size() - 1);
        // Rounding gives the two end places half the chance of an inner one: with 3 ids, a draw
        // below 0.25 picks index 0, from 0.25 up to 0.75 index 1, and above that index 2.
        const auto pick = std::min(static_cast<size_t>(std::floor(random.next() * last + 0.5)), ids.size() - 1);
        order.push_back(ids[pick]);
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return order;
}

void PoolSimulation::updateWinLoss(int winId, int lossId, bool doRunRate) {
    TeamPoolRow* winner = record_.row(winId);
    TeamPoolRow* loser = record_.row(lossId);
    // Checked before the first write, so a result is booked on both rows or on neither.
    if (!winner || !loser || winner == loser) return;
    ++winner->played;
    ++loser->played;
    appendPlayedId(winner->playedIds, lossId);
    appendPlayedId(loser->playedIds, winId);
    if (doRunRate) {
        const double m = random_.next() * 2;
        winner->runrate += m;
        loser->runrate -= m;
    }
    ++winner->win;
    winner->points += 2;
    ++loser->loss;
}

int PoolSimulation::getWinnerPorbId(int aId, int bId) {
    const auto it = record_.teamPower.find(aId);
    const double strength = it == record_.teamPower.end() ? 0 : it->second;
    // The strength of bId plays no part. With 0.8 for aId, a draw of 0.5 gives aId and 0.9 gives
    // bId; a team without an entry counts as 0.
    return random_.next() > strength ? bId : aId;
}

int PoolSimulation::playMatchday(bool exclusion) {
    const int n = record_.mode().matchesEach;
    const int m = record_.mode().meetings;
    const int p = record_.currentTeamId;
    const int o = record_.currentOppId;

    std::vector<int> eligible;
    for (int id : record_.teamPoolA) {
        const TeamPoolRow* r = record_.row(id);
        if (!r || r->played >= n) continue;
        if (exclusion && (id == p || id == o)) continue;
        eligible.push_back(id);
    }

    std::vector<int> order = shuffleIds(std::move(eligible), random_);

    int played = 0;
    while (order.size() >= 2) {
        const int first = order.front();
        const auto met = parsePlayedIds(record_.row(first)->playedIds).value_or(std::vector<int>{});
        const auto partner =
            std::find_if(order.begin() + 1, order.end(), [&](int id) { return !isPlayedTwoGames(id, met, m); });
        if (partner == order.end()) break;
        const int second = *partner;
        const int winner = getWinnerPorbId(first, second);
        updateWinLoss(winner, winner == first ? second : first, true);
        // The partner goes first, because erasing the front would invalidate its iterator.
        order.erase(partner);
        order.erase(order.begin());
        ++played;
    }
    return played;
}

void PoolSimulation::playClosingSweep() {
    const int n = record_.mode().matchesEach;
    auto short_of_matches = [&] {
        return std::any_of(record_.teamPoolA_data.begin(), record_.teamPoolA_data.end(),
                           [n](const auto& e) { return e.second.played < n; });
    };
    while (short_of_matches()) {
        if (playMatchday(false) == 0) break;
    }
}

}  // namespace pv::game
