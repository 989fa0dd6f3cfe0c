#pragma once
// The match screen of the league and cup modes: the mode's choices put into the
// innings (team, kit, skill, overs, target), the stage and both logos on the
// score board, the target card, and at the end the stage rule, the message,
// the career update of the base and the mode record stored. The rules
// themselves are display-free (gameflow/MatchRules.hpp); a mode's screen gives
// only its rules, its analytics prefix and its own stage hooks.
//
// The record is stored when a match starts with a new target (the target and
// the opponent noted as interrupted) and after every match (both cleared). A
// match left before its end, by Back or by the process ending, is therefore
// played again against the same side for the same target.
#include <memory>
#include <string>

#include "game/basescreen/BaseGameScreen.hpp"
#include "game/basescreen/gameflow/MatchRules.hpp"
#include "game/util/PitchNodes.hpp"

namespace pv::game {

class TournamentGameScreen : public BaseGameScreen {
public:
    MatchRules& rules() const { return *rules_; }
    // What the score board shows (tests, dumps).
    std::string stageText() const;
    std::string team1Logo() const;
    std::string team2Logo() const;
    const std::string& tournamentState() const { return _tournamentState; }
    const std::string& tournamentMessage() const { return _tournamentMsg; }
    const std::string& tournamentName() const { return _tournamentName; }
    const pitch::ShirtColor& shirtColor() const { return _teamShirtColor; }
    int targetScore() const { return _targetScore; }

protected:
    TournamentGameScreen(std::unique_ptr<MatchRules> rules, std::string pagePrefix);

    // The mode's own stage hooks, made once after the page is built.
    virtual std::unique_ptr<PoolResultUpdate> makePoolHook() = 0;
    virtual std::unique_ptr<QFResultUpdate> makePlayoffHook() = 0;

    void build() override;
    void onShow() override;
    void onHide() override;
    void gameCalculation() override;
    void finalUpdate() override;

private:
    void takeModeChoices();
    void storeRecord();
    static void setLogo(CustomImage* image, const std::string& picture);

    std::unique_ptr<MatchRules> rules_;
    std::string pagePrefix_;
};

// A mode's screen: its rules kind on its record, and its own stage hooks on the
// game's one seeded random source.
template <class Rules, class Data, class Pool, class Playoff>
class TournamentGameScreenOf : public TournamentGameScreen {
protected:
    explicit TournamentGameScreenOf(std::string pagePrefix)
        : TournamentGameScreen(std::make_unique<Rules>(Data::key), std::move(pagePrefix)) {}

    std::unique_ptr<PoolResultUpdate> makePoolHook() override { return std::make_unique<Pool>(pitchRandom()); }
    std::unique_ptr<QFResultUpdate> makePlayoffHook() override { return std::make_unique<Playoff>(pitchRandom()); }
};

}  // namespace pv::game
