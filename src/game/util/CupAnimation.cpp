/*
 * Plays the cup's entrance and tells the screen host when it is over. play resets the picture,
 * starts three tweens that follow one another by their delays, and sets a separate timer that
 * hides the node and sends the event. The end therefore depends on the timer and not on the
 * picture or its tweens.
 */
#include "game/util/CupAnimation.hpp"

#include "game/ScreenHost.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/Stage.hpp"

namespace pv::game {

namespace {
std::optional<Texture> texture(const std::string& name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}
}  // namespace

std::string CupAnimation::cupName(const std::string& tournamentKey) {
    std::string name = tournamentKey;
    // Removes the first "_e" only: "cup_e_2" becomes "cup_2", and a key without it is returned
    // unchanged.
    if (auto at = name.find("_e"); at != std::string::npos) name.erase(at, 2);
    return name;
}

void CupAnimation::build() { makeCup(); }

void CupAnimation::makeCup() {
    if (_cupImg) return;
    _cupImg = make<CustomImage>(texture("kro18_2over"));
    _cupImg->name = "cupImg";
    setPicture("kro18_2over");
}

void CupAnimation::setPicture(const std::string& tName) {
    // A missing picture still runs its time, so the match goes on to its result.
    auto tex = texture(tName);
    _cupImg->setVisible(tex.has_value());
    if (!tex) return;
    _cupImg->setTexture(*tex);
    _cupImg->readjustSize();
    // The pivot in the middle makes the cup grow and fade about its centre; it depends on the new
    // texture's size, so it is set again for each picture.
    _cupImg->setPivot(tex->width() / 2, tex->height() / 2);
}

void CupAnimation::play(const std::string& tName) {
    // Lets play work even if build has not run yet.
    makeCup();
    stop();
    setPicture(tName);
    setVisible(true);

    const double stageHeight = stage() ? stage()->stageHeight() : StaticKeyEngine::key.LUMO_HEIGHT;
    const double y = stageHeight / 2;
    _cupImg->setScale(1);
    // An earlier run leaves the cup enlarged and at alpha 0.3, so both are put back here.
    _cupImg->setAlpha(1);
    _cupImg->setPosition(400, y);
    _cupImg->setScale(0);

    const Token run = showing();
    _cupImg->tween(kGrow, ease::outBounce, {run}).scaleTo(1);
    // One pass and three repeats, alternating in direction, make four hops: down, up, down, up.
    // The cup is back at y after 4 * kHop, which is the delay the fade below counts on; change the
    // two together.
    _cupImg->tween(kHop, ease::linear, {run}).delay(kGrow).to(TweenProp::Y, y + kHopDrop).repeat(3).reverse();
    _cupImg->tween(kFade, ease::inBounce, {run}).delay(kGrow + 4 * kHop).fadeTo(0.3).scaleTo(3);
    later(kDuration, [this] {
        // Hidden before the event goes out, so the host's reaction already finds the cup gone.
        setVisible(false);
        if (auto* host = hostOf(*this)) host->communicatorEvent(GameEvent::CUP_ANIMATION_COMPLETED);
    });
}

}  // namespace pv::game
