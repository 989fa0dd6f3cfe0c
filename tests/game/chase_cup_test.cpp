// The target card and the trophy animation, hosted on a headless game.
#include <gtest/gtest.h>

#include <cmath>

#include "OverlayHost.hpp"
#include "ShellFixture.hpp"
#include "game/basescreen/BaseChaseScreen.hpp"
#include "game/util/CupAnimation.hpp"

using namespace pv;
using namespace pv::game;
using pv::game::test::OverlayHost;

namespace {
class Overlay : public test::Shell {
protected:
    void start() {
        Shell::start(480, 270);  // the canvas of a 16:9 phone, with few pixels to draw per frame
        frames(121);             // the splash, which takes the touches, is gone 2 s after loading
        host = root()->addChild(std::make_unique<OverlayHost>());
        chase = host->addChild(std::make_unique<BaseChaseScreen>());
        cup = host->addChild(std::make_unique<CupAnimation>());
    }
    OverlayHost* host = nullptr;
    BaseChaseScreen* chase = nullptr;
    CupAnimation* cup = nullptr;
};
}  // namespace

TEST_F(Overlay, TargetCardShowsTheChaseAndLeavesWhenTheFingerLifts) {
    start();
    EXPECT_FALSE(chase->visible());
    chase->updateData("Mumbai Mavericks", "Delhi Dynamos", 47, 30, 3, true);
    chase->setVisible(true);
    EXPECT_EQ(chase->team1Text(), "Mumbai Mavericks");
    EXPECT_EQ(chase->team2Text(), "Delhi Dynamos");
    EXPECT_EQ(chase->targetText(), "47");
    EXPECT_EQ(chase->ballText(), "30");
    EXPECT_EQ(chase->wicketText(), "3");
    EXPECT_EQ(chase->pictureName(), "chase/bg_expert");

    // A press anywhere (the dark layer covers the stage) does nothing until lifted.
    const Vec2 corner{5, 5};
    app->touch(1, TouchPhase::Began, corner);
    frames(2);
    EXPECT_TRUE(chase->visible());
    EXPECT_TRUE(host->events.empty());
    app->touch(1, TouchPhase::Ended, corner);
    EXPECT_FALSE(chase->visible());
    EXPECT_EQ(host->events, std::vector<std::string>{"CHASE_REMOVED"});

    // Hidden, it no longer listens; the next filling takes the beginner card.
    app->touch(2, TouchPhase::Began, corner);
    app->touch(2, TouchPhase::Ended, corner);
    EXPECT_EQ(host->events.size(), 1u);
    chase->updateData("A", "B", 0, 12, 1);
    EXPECT_EQ(chase->pictureName(), "chase/bg_begginer");
    EXPECT_EQ(chase->targetText(), "0");
}

TEST_F(Overlay, TargetCardFilledBeforeItReachesTheStageKeepsItsData) {
    start();
    auto card = std::make_unique<BaseChaseScreen>();
    card->updateData("Kings", "Royals", 120, 60, 10);
    card->setVisible(true);
    BaseChaseScreen* shown = host->addChild(std::move(card));
    EXPECT_EQ(shown->targetText(), "120");
    tap(*app, *host);
    EXPECT_EQ(host->events, std::vector<std::string>{"CHASE_REMOVED"});
}

TEST(CupName, OnlyTheFirstExpertMarkGoes) {
    const std::pair<const char*, const char*> cases[] = {
        {"kro19_5over_e", "kro19_5over"},
        {"kro18_2over_e", "kro18_2over"},
        {"qv19_10over", "qv19_10over"},
        {"kro19_2over", "kro19_2over"},
        {"a_e_e", "a_e"},
        {"x_ex_e", "xx_e"},
        {"", ""},
    };
    for (auto& [key, picture] : cases) EXPECT_EQ(CupAnimation::cupName(key), picture) << key;
}

TEST_F(Overlay, CupBouncesHopsAndZoomsOutInTwoPointEightSeconds) {
    start();
    const double midY = app->stage().stageHeight() / 2;
    cup->play("kro19_5over");
    Image* img = cup->cupImage();
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(cup->visible());
    EXPECT_EQ(img->texture().name(), "kro19_5over");
    EXPECT_DOUBLE_EQ(img->scaleX(), 0);
    EXPECT_DOUBLE_EQ(img->x(), 400);
    EXPECT_DOUBLE_EQ(img->y(), midY);
    // Its centre stands at the point, whatever its scale.
    EXPECT_DOUBLE_EQ(img->pivotX(), img->texture().width() / 2);

    frames(60);  // 1 s: grown
    EXPECT_NEAR(img->scaleX(), 1, 1e-9);
    EXPECT_NEAR(img->y(), midY, 1e-9);
    frames(12);  // 1.2 s: at the bottom of the first hop
    EXPECT_NEAR(img->y(), midY + 100, 1e-6);
    frames(12);  // 1.4 s: back up
    EXPECT_NEAR(img->y(), midY, 1e-6);
    frames(12);
    EXPECT_NEAR(img->y(), midY + 100, 1e-6);
    frames(12);  // 1.8 s: hops done, at its first height
    EXPECT_NEAR(img->y(), midY, 1e-6);
    EXPECT_NEAR(img->alpha(), 1, 1e-9);
    frames(59);
    EXPECT_TRUE(cup->visible());
    EXPECT_TRUE(host->events.empty());
    frames(1);  // 2.8 s
    EXPECT_FALSE(cup->visible());
    EXPECT_NEAR(img->scaleX(), 3, 1e-6);
    EXPECT_NEAR(img->alpha(), 0.3, 1e-6);
    EXPECT_EQ(host->events, std::vector<std::string>{"CUP_ANIMATION_COMPLETED"});
    frames(200);
    EXPECT_EQ(host->events.size(), 1u);
}

TEST_F(Overlay, StoppedOrReplayedCupSendsNothingOfTheAbandonedRun) {
    start();
    cup->play("qv19_10over");
    frames(100);
    cup->stop();
    EXPECT_FALSE(cup->visible());
    frames(200);
    EXPECT_TRUE(host->events.empty());

    cup->play(CupAnimation::cupName("kro18_2over_e"));
    EXPECT_EQ(cup->cupImage()->texture().name(), "kro18_2over");
    frames(120);
    cup->play("kro19_10over");  // starts again from the beginning
    EXPECT_DOUBLE_EQ(cup->cupImage()->scaleX(), 0);
    frames(167);
    EXPECT_TRUE(host->events.empty());
    frames(1);
    EXPECT_EQ(host->events, std::vector<std::string>{"CUP_ANIMATION_COMPLETED"});
}

TEST_F(Overlay, CupWithoutItsPictureStillEndsOnTime) {
    start();
    cup->play("no_such_cup");
    EXPECT_FALSE(cup->cupImage()->visible());
    frames(168);
    EXPECT_EQ(host->events, std::vector<std::string>{"CUP_ANIMATION_COMPLETED"});
}
