#pragma once
// The training on a headless game: opened by the root as the menu opens it,
// driven by taps on its own buttons, with the ball of each attempt put where
// the outcome a test wants must happen, and the verdict dialog answered.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/TrainingGameScreen.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/data/EventName.hpp"
#include "game/util/CommonMethods.hpp"
#include "match_support.hpp"
#include "platform/store/KeyValueStore.hpp"
#include "platform/ui/Dialogs.hpp"

namespace pv::game::test {

// Where the attempt's ball goes.
enum class Aim { Bowled, Caught, NoZone, One, Two, Three, Four, Six };

class TrainingShell : public MatchShell {
protected:
    void startTraining() {
        startMatchShell();
        open();
    }
    // "traing_screen" as the menu sends it.
    TrainingGameScreen* open() {
        root()->communicatorEvent(EventName::GO_TRAINING_SCREEN);
        training = root()->training();
        return training;
    }
    void signIn() {
        UserData::key.FB_ID = "fb_train";
        UserData::key.FB_NAME = "Train Player";
        UserData::key.EMAIL_ID = "train@example.com";
        UserData::key.COUNTRY = "IN";
    }
    DialogLayer* dialogs() const { return CommonMethods::fun.dialogs(); }
    bool dialogOpen() const { return dialogs() && dialogs()->isOpen(); }
    std::string verdict() const { return dialogs() ? dialogs()->currentText() : std::string(); }

    void tapHelp() { tap(*app, *training->helpPicture()); }

    // Puts the ball of the attempt where the next tick gives `a`. The zones are
    // aimed at through their boxes, so the aim follows the pitch's geometry.
    void aim(Aim a) {
        pitch::Pitch& p = training->pitchCore();
        pitch::BallFlight& b = p.ball();
        b.gravity = 0;
        b.ySpeed = 0;
        auto flyInto = [&](const Rect& box) {
            b.hit = true;
            b.xSpeed = 20;
            b.setPosition(box.x + box.width / 2 - b.xSpeed, box.y + box.height / 2);
        };
        const double H = p.config().stageHeight;
        switch (a) {
            case Aim::Bowled: {
                const Rect s = p.stumpsBounds();
                b.hit = false;
                b.xSpeed = -10;
                b.setPosition(s.x + s.width / 2 + 10, s.y + s.height / 2);
                break;
            }
            case Aim::Caught:
                flyInto(p.fielder().box());
                break;
            case Aim::NoZone:
                flyInto({880, H - 300, 40, 10});
                break;
            case Aim::One:
                flyInto(p.zoneBox(pitch::zone::one));
                break;
            case Aim::Two:
                flyInto(p.zoneBox(pitch::zone::two));
                break;
            case Aim::Three:
                flyInto(p.zoneBox(pitch::zone::three));
                break;
            case Aim::Four:
                flyInto(p.zoneBox(pitch::zone::four));
                break;
            case Aim::Six:
                flyInto({720, H - 420, 10, 10});
                break;  // inside the six box only
        }
    }
    // Play, the countdown, and the ball put to `a`.
    bool throwBall(Aim a) {
        if (!training || !training->playButton() || !training->playButton()->visible()) return false;
        tap(*app, *training->playButton());
        if (!until([&] { return training->pitchCore().deliveryInPlay() && training->pitchCore().ball().visible(); },
                   10))
            return false;
        aim(a);
        return true;
    }
    // The same, and the wait for the verdict.
    bool attempt(Aim a) {
        return throwBall(a) && until([&] { return dialogOpen(); }, 10);
    }
    // The verdict's first button (0) or "Skip" (1).
    void answer(size_t button) {
        dialogs()->press(button);
        step();
    }

    std::optional<nlohmann::json> storedRecord() {
        auto kv = KeyValueStore::open(dir, "pitchvale", nullptr, KeyValueStore::OpenMode::ReadOnly);
        if (!kv) return std::nullopt;
        auto v = kv->get("userData");
        if (!v || !v->is_string()) return std::nullopt;
        return nlohmann::json::parse(v->get<std::string>(), nullptr, false);
    }
    // The reports waiting in the outbox, as it stores them.
    nlohmann::json outbox() const { return nlohmann::json::parse(ScoreReports::key.storedText(), nullptr, false); }

    void TearDown() override {
        MatchShell::TearDown();
        ScoreReports::resetForTests();
        TrainingGameScreen::GO_DIRECT_SKIP_PAGE.clear();
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
    }

    TrainingGameScreen* training = nullptr;
};

}  // namespace pv::game::test
