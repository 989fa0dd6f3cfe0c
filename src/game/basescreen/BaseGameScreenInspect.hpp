/*
 * Gives read access to a match screen through static one-line getters that reach straight into its
 * members and into the pitch, driver and node set it holds. The screen is taken as const, yet the
 * nodes come back as plain pointers, so a caller can still alter them; the pitch and its scorecard
 * come back as const references. Nothing is cached, so each call shows the screen as it is at that
 * moment.
 */
#pragma once
// What tests, dumps and the development match read of a match screen: its
// nodes, texts and innings. Game code calls the screen's own header; nothing
// here is promised to it.
//
//     using I = BaseGameScreenInspect;
//     EXPECT_TRUE(I::paused(*match));
//     EXPECT_EQ(I::text(*match, I::runsTextField(*match)), "12/1");
#include <string>

#include "game/basescreen/BaseGameScreen.hpp"

namespace pv::game {

struct BaseGameScreenInspect {
    // The driver's own flag, which pauseGame sets and resumeGame clears. It is a surer sign of a
    // pause than the dark layer, which the review panel uses as well.
    static bool paused(const BaseGameScreen& s) { return s._driver.paused(); }
    static bool superBallStarted(const BaseGameScreen& s) { return s._isSuperBall; }
    static bool videoAvailable(const BaseGameScreen& s) { return s._videoAvailable; }
    static bool reviewPending(const BaseGameScreen& s) { return s._reviewPending; }
    static bool ticking(const BaseGameScreen& s) { return s._driver.ticking(); }
    // Dereferences the pitch without a test, so the screen must already have one. The reference is
    // good only as long as that pitch object lives.
    static const pitch::Pitch& pitchCore(const BaseGameScreen& s) { return *s._pitch; }
    static const pitch::Scorecard& scorecard(const BaseGameScreen& s) { return s._pitch->scorecard(); }
    static int tickMs(const BaseGameScreen& s) { return s._driver.tickMs(); }
    static Ball* ballNode(const BaseGameScreen& s) { return s._nodes.ball; }
    static Batsman* batsmanNode(const BaseGameScreen& s) { return s._nodes.batsman; }
    static CustomFrameClip* fielderNode(const BaseGameScreen& s) { return s._nodes.fielder; }
    static CustomQuad* zoneNode(const BaseGameScreen& s, int index) { return s._nodes.zone(index); }
    static CustomQuad* stumpsNode(const BaseGameScreen& s) { return s._nodes.stumpsBox; }
    static CustomFrameClip* stumpsClip(const BaseGameScreen& s) { return s._nodes.stumpsClip; }
    // Its touchable flag also decides whether the swing key does anything.
    static CustomQuad* tapArea(const BaseGameScreen& s) { return s._nodes.tapArea; }
    static TimingDial* dial(const BaseGameScreen& s) { return s._nodes.dial; }
    static RadialImage* powerFill(const BaseGameScreen& s) { return s._nodes.powerFill; }
    // While this node is hidden the power keys are ignored, both on press and on release.
    static Node* powerMeter(const BaseGameScreen& s) { return s._nodes.powerMeter; }
    static CustomSprite* powerGlow(const BaseGameScreen& s) { return s._nodes.powerGlow; }
    static CustomSprite* reviewPanel(const BaseGameScreen& s) { return s._reviewPanel; }
    static CustomButton* reviewButton(const BaseGameScreen& s, const std::string& name);
    // Shared by the pause and review panels: after a resume it stays visible if the review panel
    // is still open.
    static CustomQuad* darkLayer(const BaseGameScreen& s) { return s._darkBg; }
    // The pause panel (its picture, "Tap to continue" and RESUME).
    static CustomSprite* pauseText(const BaseGameScreen& s) { return s._pausePanel; }
    static CustomButton* resumeButton(const BaseGameScreen& s) { return s._resumeBtn; }
    // Can be null, as pauseGame and resumeGame test it before use. When present, its selected
    // state follows the pause.
    static CustomToggleButton* pauseButton(const BaseGameScreen& s) { return s._pauseBtn; }
    static CustomToggleButton* muteButton(const BaseGameScreen& s) { return s._muteBtn; }
    static CustomFrameClip* countdownClip(const BaseGameScreen& s) { return s._nodes.countdown; }
    static CustomImage* tiePicture(const BaseGameScreen& s) { return s._tieImg; }
    static CustomImage* superBallPicture(const BaseGameScreen& s) { return s._superBallImg; }
    static CustomImage* sign(const BaseGameScreen& s, int zone) { return s._nodes.sign(zone); }
    static CustomFrameClip* milestoneClip(const BaseGameScreen& s) { return s._centuryAni; }
    static CustomTextField* milestoneText(const BaseGameScreen& s) { return s._centuryTxt; }
    // While this screen is visible, key presses neither swing nor start the power, but a power key
    // release still counts.
    static BaseChaseScreen* chaseScreen(const BaseGameScreen& s) { return s._chaseScreen; }
    static BaseEndScreen* endScreen(const BaseGameScreen& s) { return s._endScreen; }
    static CupAnimation* cupAnimation(const BaseGameScreen& s) { return s._cupAnimation; }
    static CustomTextField* runsTextField(const BaseGameScreen& s) { return s._runsTxt; }
    static CustomTextField* oversTextField(const BaseGameScreen& s) { return s._oversTxt; }
    static CustomTextField* targetTextField(const BaseGameScreen& s) { return s._targetTxt; }
    static CustomTextField* batsmanTextField(const BaseGameScreen& s) { return s._cBatsmanTxt; }
    // 0 runs needed, 1 balls left, 2 wickets left.
    static CustomTextField* needTextField(const BaseGameScreen& s, int i) {
        // Only 0 and 1 are told apart; 2 and every other index give the wickets field, so a wrong
        // index does not show up as null.
        return i == 0 ? s._needRuns : i == 1 ? s._needBalls : s._needWicket;
    }
    static std::string text(const BaseGameScreen& s, const CustomTextField* t);
    static int finalUpdates(const BaseGameScreen& s) { return s._finalUpdates; }
};

}  // namespace pv::game
