/*
 * Keeps the batsman's figures after shots and wickets, and chooses what follows a delivery. The
 * pitch raises _score, _wicketCnt and _ballsCnt itself, before these functions read them.
 */
#include "game/pitch/Scorecard.hpp"

#include <cstdlib>

namespace pv::game::pitch {

void Scorecard::gameCalculation(int careerHighScore) {
    *this = Scorecard{};
    _totalBalls = 6;
    _targetScore = 6;
    _totalWicket = 3;
    _highScore = careerHighScore;
}

int Scorecard::scoringBookkeeping(int runs) {
    int milestone = 0;
    _cBatsmanScore += runs;
    // The sign marks not out: passing a best of 40 with 44 stores -44, and dismissal at 44 turns
    // it into 44.
    if (_cBatsmanScore > std::abs(_highScore)) _highScore = -_cBatsmanScore;
    // Comparing with the score before this shot makes the milestone count once: 48 to 52 crosses
    // fifty, 52 to 54 does not.
    if (_cBatsmanScore >= 50 && _pBatsmanScore < 50) {
        ++_total50s;
        milestone = 50;
    }
    if (_cBatsmanScore >= 100 && _pBatsmanScore < 100) {
        // The hundred replaces the fifty the same batsman made on his way.
        ++_total100s;
        if (_total50s > 0) --_total50s;
        milestone = 100;
    }
    if (milestone) _centuryValue = milestone;
    _pBatsmanScore = _cBatsmanScore;
    batsmanText = "C.Batsman: " + std::to_string(_cBatsmanScore) + "*";
    return milestone;
}

void Scorecard::dismissalBookkeeping() {
    if (std::abs(_highScore) == _cBatsmanScore) _highScore = _cBatsmanScore;
    if (_wicketCnt == _totalWicket) {
        batsmanText = "C.Batsman: " + std::to_string(_cBatsmanScore);
    } else {
        _cBatsmanScore = _pBatsmanScore = _cBatsmanBalls = 0;
        batsmanText = "C.Batsman: 0*";
    }
}

InningsStep afterDelivery(const Scorecard& c, bool isTestMatch, bool isMultiPlayer, bool superBallStarted) {
    // Two-player innings run on balls alone; wickets and target are ignored.
    if (isMultiPlayer) return c._totalBalls > c._ballsCnt ? InningsStep::NextBall : InningsStep::End;
    bool ballsAndRunsLeft = c._totalBalls > c._ballsCnt && c._score < c._targetScore;
    bool wicketsLeft = c._wicketCnt < c._totalWicket;
    if ((isTestMatch || ballsAndRunsLeft) && wicketsLeft) return InningsStep::NextBall;
    // One run short with all balls used, such as 5 of 6 after six balls, earns the super ball
    // once.
    if (!superBallStarted && wicketsLeft && c._score == c._targetScore - 1 && c._ballsCnt == c._totalBalls &&
        !isTestMatch)
        return InningsStep::SuperBall;
    return InningsStep::End;
}

}  // namespace pv::game::pitch
