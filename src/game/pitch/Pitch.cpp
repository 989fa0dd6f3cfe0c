/*
 * Plays one delivery at a time: addBallOne releases the ball, tick moves and tests it, and
 * removeBall ends the delivery once the ball is off the field. In between, the ball's hit, run and
 * wicket flags decide which collision tests still apply. tick counts physics steps while advance
 * counts seconds, and both append to events_, which grows until takeEvents empties it. A catch
 * spans the two: tick detects it, and a delay run down by advance ends the delivery later.
 */
#include "game/pitch/Pitch.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/pitch/DeliveryType.hpp"
#include "game/pitch/RanScore.hpp"

namespace pv::game::pitch {

Pitch::Pitch(Random& random, PitchConfig config, PitchTextureSizes textures)
    : random_(random),
      config_(config),
      ball_(config.stageHeight, textures.ball),
      batsman_(batsmanEntry(config.stageHeight)),
      fielder_(config.stageHeight, textures.fielderFrame),
      power_(config.stageHeight),
      stumps_(stumpsBoxTransform(config.stumpsOffset, config.stageHeight)) {
    for (size_t i = 0; i < zones_.size(); ++i) zones_[i] = runZoneTransform(kRunZones[i], config.stageHeight);
    // zoneInPlay_ starts all false, so without this call no zone could score before startMatch.
    setSuperBallZones(false);
    fielder_.setScale(config.fielderScale);
}

void Pitch::setServerPlan(std::vector<int> mpBallsArr, std::vector<double> mpCatcherArr) {
    mpBalls_ = std::move(mpBallsArr);
    mpCatcher_ = std::move(mpCatcherArr);
}

void Pitch::startMatch() {
    stop();
    ball_.updateColor(true);
    fielder_.resetFrame();
    fielder_.setScale(config_.fielderScale);
    fielder_.setVisible(false);
    power_.reset();
    setSuperBallZones(false);
    batsman_.setPaused(false);
    batsman_.setCurrentFrame(0);
    needle_ = 90;
    stumpsDown_ = false;
    // Unread events of an earlier innings are dropped here; stop() leaves them for takeEvents.
    events_.clear();
}

// A delivery cut off here emits no DeliveryEnded, so a caller must not wait for one after
// stopping.
void Pitch::stop() {
    ball_.setVisible(false);
    delays_.clear();
    fielder_.stopTweens();
    power_.stop();
    batsman_.stopAnimation();
    inPlay_ = false;
}

void Pitch::restBatsman() {
    batsman_.stopAnimation();
    batsman_.setCurrentFrame(0);
}

void Pitch::setSuperBallZones(bool superBall) {
    // With superBall false, zone 4 gives false == false and is in play, while zone 5 gives true ==
    // false and is out.
    for (size_t i = 0; i < zoneInPlay_.size(); ++i) zoneInPlay_[i] = (int(i) >= zone::win) == superBall;
}

bool Pitch::zoneInPlay(int index) const {
    return index >= 0 && index < int(zoneInPlay_.size()) && zoneInPlay_[size_t(index)];
}

// An index outside 0 to 6 throws std::out_of_range here, whereas zoneInPlay just answers false.
Rect Pitch::zoneBox(int index) const {
    return zoneTransform(index).boundsInParent(runZoneRect(kRunZones.at(size_t(index))));
}

int Pitch::chooseType() {
    if (config_.multiPlayer) {
        // addBallOne has already counted this ball, so ball 1 reads entry 0. An entry of 0, or
        // none, falls through to the random choice; 13 gives type 2 and -3 gives type 8.
        long i = long(card_._ballsCnt) - 1;
        if (i >= 0 && i < long(mpBalls_.size()) && mpBalls_[size_t(i)] != 0) {
            // A negative server value would leave a remainder without a row.
            return ((mpBalls_[size_t(i)] % 11) + 11) % 11;
        }
    }
    double r = random_.next();
    if (config_.deliveryChoice == DeliveryChoice::Uniform) return int(std::floor(r * 11)) % 11;
    // With draws below 1, ball 1 is type 0, ball 3 is type 0 to 2, and all eleven types are
    // possible only from ball 11 on.
    return int(std::floor(r * card_._ballsCnt)) % 11;
}

void Pitch::addBallOne() {
    needle_ = 90;
    // removeBall turns a result that is still pending into a dot, so this must be reset for each
    // ball.
    card_._lastBallResult = ball_result::pending;
    if (config_.keepScore) {
        ++card_._ballsCnt;
        ++card_._cBatsmanBalls;
    }
    ball_.setVisible(true);
    int type = chooseType();
    ball_.init(type);
    inPlay_ = true;
    emit({PitchEventType::BallReleased, type});
}

int Pitch::getCatcherY() { return ranScore(random_, -390, -150); }

void Pitch::setCatcherPos(bool isTie, bool isMoveAni) {
    if (!config_.expert) {
        fielder_.setVisible(false);
        return;
    }
    fielder_.resetFrame();
    fielder_.stopTweens();
    double scale = config_.fielderScale, pulseTo = config_.fielderPulseScale, dy;
    std::optional<double> serverHeight;
    if (config_.multiPlayer) {
        // The fielder is placed before addBallOne counts the next ball, so the count itself is the
        // next ball's index: after three balls, entry 3 belongs to the fourth. A non-finite height
        // is ignored and a random one drawn.
        size_t i = size_t(card_._ballsCnt);
        if (i < mpCatcher_.size() && std::isfinite(mpCatcher_[i])) serverHeight = std::clamp(mpCatcher_[i], 0.0, 100.0);
    }
    // Training comes before a server height, and that before the super ball's smaller fielder. At
    // stage height 480 the training range is -180 to -150.
    if (config_.fielderHeights == FielderHeights::Training) {
        dy = ranScore(random_, int(std::trunc(-config_.stageHeight + 300)), -150);
    } else if (serverHeight) {
        // 0 percent gives -150, 50 gives -275 and 100 gives -400.
        dy = -(*serverHeight / 100 * 250 + 150);
    } else if (isTie) {
        scale = 0.5;
        pulseTo = 0.6;
        dy = ranScore(random_, -380, -250);
    } else {
        dy = isMoveAni ? getCatcherY() : ranScore(random_, -380, -150);
    }
    fielder_.place(scale, dy, isMoveAni, pulseTo);
}

bool Pitch::swing() { return inPlay_ && batsman_.swing(); }

void Pitch::powerBegan() {
    if (config_.expert) power_.began();
}

void Pitch::powerEnded() {
    if (config_.expert) power_.ended();
}

void Pitch::tick() {
    ++ticks_;
    batsman_.updateBat();
    // A caught ball is hidden, so ticks pass it by while inPlay_ stays true until the catch's
    // delay runs out.
    if (!ball_.visible()) return;
    ball_.movement();
    checkCollision();
    removeBall();
}

// Each outcome returns, so one call yields at most one of them. The order settles ties: a ball
// meeting stumps and bat together is bowled, and one meeting fielder and zone together is caught.
void Pitch::checkCollision() {
    const Rect box = ball_.box();
    if (!ball_.hit && !ball_.wicket && !stumpsDown_ && boxesMeet(box, stumpsBounds())) return bowled();
    if (config_.expert && ball_.hit && !ball_.run && !ball_.wicket && fielder_.atFrameZero() &&
        boxesMeet(box, fielder_.box()))
        return caught();
    const double x = ball_.x();
    // Maps x 25 to 425 onto -90 to 90 degrees, so x 325 gives 45. The needle holds its last value
    // once the batsman's frame reaches kHitFirst.
    if (!ball_.hit && x > kDialFrom && x < kDialTo && batsman_.currentFrame() < Batsman::kHitFirst)
        needle_ = (x - kDialFrom) / (kDialTo - kDialFrom) * 180 - 90;
    if (x > kBatFrom && x < kBatTo && !ball_.hit && batsman_.canhit && boxesMeet(box, batsman_.batBox()))
        return hitBall();
    if (ball_.hit && !ball_.run && !ball_.wicket) {
        // When the box meets two zones in play, the lower index wins, so six is taken before four.
        for (int i = 0; i < int(zones_.size()); ++i) {
            if (zoneInPlay(i) && boxesMeet(box, zoneBox(i))) return reachZone(i);
        }
    }
}

void Pitch::currentBallResult(BallResult value) {
    card_._lastBallResult = value;
    emit({PitchEventType::Result, value});
}

void Pitch::bowled() {
    ball_.wicket = true;
    stumpsDown_ = true;
    emit({PitchEventType::Bowled});
    if (config_.keepScore) {
        // Counted before the bookkeeping, which compares the count with _totalWicket to recognise
        // the last wicket.
        ++card_._wicketCnt;
        card_.dismissalBookkeeping();
        emit({PitchEventType::BatsmanOut});
    }
    currentBallResult(ball_result::out);
}

// The wicket and the result count at once, but the batsman's bookkeeping and BatsmanOut wait for
// onResetCatcher, catchEndSeconds later.
void Pitch::caught() {
    ball_.hit = false;
    ball_.wicket = true;
    ball_.setVisible(false);
    fielder_.startCatch();
    if (config_.keepScore) ++card_._wicketCnt;
    emit({PitchEventType::Caught});
    currentBallResult(ball_result::out);
    delays_.push_back({config_.catchEndSeconds, Pending::CatchEnd});
}

void Pitch::onResetCatcher() {
    if (config_.keepScore) {
        card_.dismissalBookkeeping();
        emit({PitchEventType::BatsmanOut});
    }
    // 900 lies beyond kFieldRight (880), which is what lets removeBall end the delivery below.
    ball_.setPosition(900, ball_.y());
    ball_.setVisible(true);
    removeBall();
}

void Pitch::hitBall() {
    emit({PitchEventType::Hit});
    ball_.hit = true;
    const int force = batsman_.force;
    ball_.xSpeed = -6.0 * force;
    if (config_.expert) {
        ball_.ySpeed = power_.ratio() * config_.launchPower;
    } else {
        // The index is capped below because a draw of exactly 1 would point one past the last
        // entry.
        size_t i = size_t(std::floor(random_.next() * double(forceByLuck.size())));
        ball_.ySpeed = forceByLuck[std::min(i, forceByLuck.size() - 1)] + 0.1 * force;
    }
    if (ball_.ySpeed < -1) delays_.push_back({kTrailDelay, Pending::StartParticle});
    // The speed is held to 20 to 40: a force of -2 gives 12 and is raised to 20, -5 gives 30, and
    // -8 gives 48 and is cut to 40.
    if (ball_.xSpeed > 40) ball_.xSpeed = 40;
    if (ball_.xSpeed < 20) ball_.xSpeed = 20;
    // A second step in the same tick, now at the new speeds; fielder and zones are first tested on
    // the next tick.
    ball_.movement();
}

void Pitch::reachZone(int index) {
    // Closes the fielder and zone tests, so a delivery scores in one zone at most.
    ball_.run = true;
    const int runs = kRunZones[size_t(index)].runs;
    if (config_.keepScore) {
        if (index == zone::six) ++card_._total6s;
        if (index == zone::four) ++card_._total4s;
        card_._score += runs;
    }
    emit({PitchEventType::ZoneReached, runs, index});
    currentBallResult(runs);
    // The loss zone is worth 0 runs: it reports a result but leaves the batsman's score alone.
    if (config_.keepScore && runs > 0) {
        int milestone = card_.scoringBookkeeping(runs);
        if (milestone == 50) emit({PitchEventType::Fifty, 50});
        if (milestone == 100) emit({PitchEventType::Hundred, 100});
    }
}

bool Pitch::removeBall() {
    // The inPlay_ test keeps a delivery from ending twice.
    if (!inPlay_ || !(ball_.x() < kFieldLeft || ball_.x() > kFieldRight)) return false;
    ball_.setVisible(false);
    stumpsDown_ = false;
    if (config_.restartStanceAtEnd) batsman_.startStance();
    else batsman_.setCurrentFrame(0);
    if (card_._lastBallResult == ball_result::pending) currentBallResult(ball_result::dot);
    // Read and cleared together, so a milestone travels with the end of its own delivery only.
    int milestone = card_._centuryValue;
    card_._centuryValue = 0;
    inPlay_ = false;
    emit({PitchEventType::DeliveryEnded, card_._lastBallResult, -1, milestone});
    return true;
}

void Pitch::advance(double seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    batsman_.advance(seconds);
    power_.advance(seconds);
    fielder_.advance(seconds);
    // Taken out first: what fires may end the delivery and schedule nothing new,
    // but must not see itself again.
    std::vector<Delay> due;
    for (auto it = delays_.begin(); it != delays_.end();) {
        it->remaining -= seconds;
        if (it->remaining <= 0) {
            due.push_back(*it);
            it = delays_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Delay& d : due) {
        if (d.what == Pending::StartParticle) {
            // No trail starts if the ball was caught or left the field within the delay.
            if (!ball_.visible()) continue;
            ball_.startParticle();
            emit({PitchEventType::TrailStarted});
        } else {
            onResetCatcher();
        }
    }
}

std::vector<PitchEvent> Pitch::takeEvents() {
    std::vector<PitchEvent> out;
    out.swap(events_);
    return out;
}

}  // namespace pv::game::pitch
