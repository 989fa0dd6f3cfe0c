#pragma once
// The innings' counters and the batsman's bookkeeping, and the rule that says
// what follows a delivery. The match screen's modes read and set these fields
// (targets, balls, wickets, the best score) under their usual names.
#include <string>

#include "game/pitch/Types.hpp"

namespace pv::game::pitch {

struct Scorecard {
    // Set by the mode before the innings.
    int _totalBalls = 0;  // 0: no limit (test and live)
    int _targetScore = 0;
    int _totalWicket = 0;
    // Counted by the pitch.
    int _ballsCnt = 0;       // counted at release; the super ball counts
    int _cBatsmanBalls = 0;  // faced by the current batsman
    int _score = 0;
    int _wicketCnt = 0;
    int _total6s = 0, _total4s = 0;
    int _total50s = 0, _total100s = 0;
    int _highScore = 0;  // best individual score; negative means not out
    int _cBatsmanScore = 0;
    int _pBatsmanScore = 0;  // before the latest scoring shot
    BallResult _lastBallResult = ball_result::pending;
    int _centuryValue = 0;  // 50 or 100 when this delivery made a milestone
    // What the current-batsman text shows.
    std::string batsmanText = "C.Batsman: 0*";

    // The base values of a match: 6 balls, target 6, 3 wickets, all counts 0,
    // the best score from the player's career record.
    void gameCalculation(int careerHighScore);
    // A shot worth one run or more; returns the milestone it made (0, 50 or 100).
    int scoringBookkeeping(int runs);
    // After a wicket: the batsman's score stays on the last wicket, else resets.
    void dismissalBookkeeping();
};

enum class InningsStep { NextBall, SuperBall, End };

// What follows a delivery that has ended (and its milestone pause, if any).
InningsStep afterDelivery(const Scorecard& card, bool isTestMatch, bool isMultiPlayer, bool superBallStarted);

}  // namespace pv::game::pitch
