/*
 * Builds the card's nodes once and fills them from a kept copy of the match data. That data may
 * arrive before or after the nodes exist: updateData stores it and calls refresh, which does
 * nothing until build has made the container, and build ends with its own refresh. A finished
 * touch hides the screen first and then tells the host.
 */
#include "game/basescreen/BaseChaseScreen.hpp"

#include "game/ScreenHost.hpp"
#include "game/custom/Controls.hpp"
#include "game/custom/Texts.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/GAtrack.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/EventType.hpp"

namespace pv::game {

namespace {
// Gives no texture when the asset manager is not set yet, so callers must handle an empty result.
std::optional<Texture> texture(const std::string& name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}

const char* cardPicture(bool expert) { return expert ? "chase/bg_expert" : "chase/bg_begginer"; }

// The card picture is 480 x 300; its boxes for the texts, in its own units.
constexpr double kCardWidth = 480, kCardHeight = 300;
struct Slot {
    double x, y, w, h;
};
// The team boxes mirror each other: 24 units of margin outside, and a gap from 24 + 178 = 202 to
// 278 between them.
constexpr Slot kTeam1{24, 72, 178, 36}, kTeam2{278, 72, 178, 36}, kTarget{202, 134, 120, 50}, kBalls{60, 220, 150, 32},
    kWickets{270, 220, 150, 32};

}  // namespace

void BaseChaseScreen::build() {
    auto& k = StaticKeyEngine::key;
    _container = make<CustomSprite>();
    _container->name = "container";

    _bgDark = _container->make<CustomQuad>(k.LUMO_WIDTH, k.LUMO_HEIGHT, 0x000000);
    _bgDark->name = "bgDark";
    _bgDark->setAlpha(0.7);
    _bgDark->position(MultiAlign::CENTER_MIDDLE);

    _bg = _container->make<CustomImage>(texture(cardPicture(false)));
    _bg->name = "bg";
    _bg->position(MultiAlign::CENTER_MIDDLE);
    // The corner comes from the fixed card size, not from the loaded picture, so the texts keep
    // their places even without a texture. With a corner at (100, 50), team1Txt would sit at (124,
    // 122).
    const Vec2 card = MultiAlign::getMultiPos(MultiAlign::CENTER_MIDDLE, kCardWidth, kCardHeight);

    auto text = [&](const Slot& s, const char* nodeName, int size, uint32_t colour, HAlign align) {
        auto* t = _container->make<CustomTextField>(s.w, s.h, "", StaticKeyEngine::Vera, size, colour, true);
        t->name = nodeName;
        t->setAutoScale(true);
        t->setHAlign(align);
        t->setPosition(card.x + s.x, card.y + s.y);
        return t;
    };
    _team1Txt = text(kTeam1, "team1Txt", 22, 0xFFFFFF, HAlign::Right);
    _team2Txt = text(kTeam2, "team2Txt", 22, 0xFFFFFF, HAlign::Left);
    _targetTxt = text(kTarget, "targetTxt", 36, 0x0B1226, HAlign::Left);
    _ballTxt = text(kBalls, "ballTxt", 22, 0xFFFFFF, HAlign::Center);
    _wicketTxt = text(kWickets, "wicketTxt", 22, 0xFFFFFF, HAlign::Center);
    // Must follow the creation of the picture and all five texts: refresh tests only the container
    // before it uses them.
    refresh();
    if (visible()) onShow();  // shown before it reached the stage
}

void BaseChaseScreen::updateData(const std::string& myTN, const std::string& oppTN, uint32_t targetScore,
                                 uint32_t totalBalls, uint32_t totalWicket, bool isExper) {
    // The values fill Card in its declaration order, so reordering fields of the same type there
    // would swap them silently.
    card_ = {myTN, oppTN, targetScore, totalBalls, totalWicket, isExper};
    refresh();
}

void BaseChaseScreen::refresh() {
    if (!_container) return;  // built later, from the kept data
    // If the texture is not found, the former picture stays while the texts still change.
    if (auto tex = texture(cardPicture(card_.isExper))) {
        _bg->setTexture(*tex);
        _bg->readjustSize();
    }
    _team1Txt->setText(card_.myTN);
    _team2Txt->setText(card_.oppTN);
    _targetTxt->setText(std::to_string(card_.targetScore));
    _ballTxt->setText(std::to_string(card_.totalBalls));
    _wicketTxt->setText(std::to_string(card_.totalWicket));
}

void BaseChaseScreen::onShow() {
    listen(_container, EventType::TOUCH, [this](Event& e) { onTouch(e); });
}

void BaseChaseScreen::onTouch(Event& e) {
    // Began and moved phases are ignored, so one press closes the card once, on release.
    if (!e.touch || e.touch->phase != TouchPhase::Ended) return;
    setVisible(false);
    services::GAtrack::track.setEvent("ChaseScore.Continue", "Button");
    // Without a host the card still hides, but no event goes out.
    if (auto* host = hostOf(*this)) host->communicatorEvent(GameEvent::CHASE_REMOVED);
}

std::string BaseChaseScreen::team1Text() const { return textOf(_team1Txt); }
std::string BaseChaseScreen::team2Text() const { return textOf(_team2Txt); }
std::string BaseChaseScreen::targetText() const { return textOf(_targetTxt); }
std::string BaseChaseScreen::ballText() const { return textOf(_ballTxt); }
std::string BaseChaseScreen::wicketText() const { return textOf(_wicketTxt); }
std::string BaseChaseScreen::pictureName() const { return _bg ? _bg->texture().name() : std::string{}; }

}  // namespace pv::game
