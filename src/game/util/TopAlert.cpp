/*
 * Builds a panel with a close button, a picture, a message and a JOIN button, parked above the top
 * edge until openAlert fills it and slides it down. The alert then leaves in one of three ways:
 * the timed hideAlert, closeAlert from its button, or join, which also sends the host to the menu
 * page. Visibility doubles as the busy flag, so a second opening while one shows is dropped.
 */
#include "game/util/TopAlert.hpp"

#include "game/ScreenHost.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/services/ProfilePictures.hpp"
#include "game/util/CommonMethods.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/EventType.hpp"
#include "platform/runtime/Application.hpp"

namespace pv::game {

TopAlert* TopAlert::mc = nullptr;

std::unique_ptr<TopAlert> TopAlert::create() {
    auto alert = std::make_unique<TopAlert>();
    mc = alert.get();
    return alert;
}

TopAlert::~TopAlert() {
    // Cleared only if it still points here, so that destroying an older alert does not wipe out
    // the pointer to a newer one.
    if (mc == this) mc = nullptr;
}

// Goes through the input once and writes to a separate string, so the ampersand of an entity just
// written is not escaped again: <b> becomes &lt;b&gt;. Bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

namespace {
std::optional<Texture> texture(const char* name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}
}  // namespace

void TopAlert::build() {
    auto* panel = make<CustomImage>(texture("border_box"));
    panel->name = "panel";
    panel->setWidth(400);
    panel->setHeight(60);
    panel->position(MultiAlign::TOP_MIDDLE, 0, 0);

    // Without its texture the button is left out and the rest of the alert is still built; the
    // JOIN button below follows the same rule.
    if (auto closeTex = texture("notify_close_btn")) {
        auto* close = make<CustomButton>(*closeTex);
        close->name = "tCloseBtn";
        close->position(MultiAlign::TOP_MIDDLE, -180, 0);
        close->addEventListener(EventType::TRIGGERED, [this](Event&) { closeAlert(); });
    }

    picture_ = make<CustomImageLoader>();
    picture_->name = "picture";
    picture_->setSize(50, 50);
    picture_->position(MultiAlign::TOP_MIDDLE, -140, 5);

    auto* backing = make<CustomQuad>(215, 50, 0x000000);
    backing->position(MultiAlign::TOP_MIDDLE, -8, 5);

    auto* message = make<CustomTextField>(215, 50, "", StaticKeyEngine::Vera, 20, 0xFFFFFF);
    message->name = "message";
    message->setAutoScale(true);
    message->setHAlign(HAlign::Left);
    // The message carries its own line breaks and font tag, which is why openAlert must escape the
    // player's name before adding it.
    message->setIsHtml(true);
    message->position(MultiAlign::TOP_MIDDLE, -8, 5);
    message_ = message;

    if (auto btnTex = texture("btn")) {
        auto* joinBtn = make<CustomButton>(*btnTex);
        joinBtn->name = "tJoinBtn";
        joinBtn->setWidth(100);
        auto label = std::make_unique<TextField>(100, 40, "JOIN", StaticKeyEngine::VeraBMF, 20, 0xFFFFFF);
        label->setY(-2);
        joinBtn->setLabel(std::move(label));
        joinBtn->position(MultiAlign::TOP_MIDDLE, 125, 5);
        joinBtn->addEventListener(EventType::TRIGGERED, [this](Event&) { join(); });
    }
    // The panel is 60 high, so at -100 it ends 40 above the top edge.
    setY(-100);
}

const std::string& TopAlert::messageText() const {
    static const std::string none;
    return message_ ? message_->text() : none;
}

const std::string& TopAlert::pictureSource() const {
    static const std::string none;
    return picture_ ? picture_->source() : none;
}

void TopAlert::openAlert(const std::string& fbID, const std::string& fbName) {
    // Not over the player's own two-player match, from its join panel to its
    // result: the alert's JOIN would abandon it.
    const auto& k = StaticKeyEngine::key;
    if (visible() || k.isMultiPlayerRunning || k.isMultiPlayerJoinScreen) return;
    std::string base;
    if (auto* app = CommonMethods::fun.app()) base = app->options().setting("picture-base");
    if (picture_) picture_->setSource(profilePictureUrl(base, fbID, "square", 50, 50));
    if (message_)
        message_->setText(escapeHtml(fbName) +
                          "<br><font color='#FFCC00'>is waiting in multiplayer game</font><br>Click Join & Play!");
    // Worked out once per opening: a node that appears or moves later does not shift an alert
    // already on its way.
    const double restY = restingY();
    setY(-100);
    setVisible(true);
    raiseToTop();
    tween(1.0).to(TweenProp::Y, restY);
    // Not bound to this showing: an earlier opening's hide still comes at its time.
    delayedCall(7.0, [this] { hideAlert(); });
}

// Holds a plain pointer without owning the node; the life token beside it tells restingY whether
// the pointer may still be followed.
void TopAlert::keepClearOf(const Node& node) {
    clearOf_ = &node;
    clearOfLife_ = node.lifeToken();
}

// Gives 0, the top edge, unless the node is alive, shares this alert's parent, is visible along
// with all its ancestors, and overlaps the alert's box. The expiry test has to come before
// anything reads the node.
double TopAlert::restingY() const {
    constexpr double kGap = 2;
    if (!clearOf_ || clearOfLife_.expired() || !parent() || clearOf_->parent() != parent()) return 0;
    for (const Node* n = clearOf_; n; n = n->parent())
        if (!n->visible()) return 0;
    // The alert's box as it would stand at the top edge, beside the other's box.
    Rect mine = boundsIn(parent());
    // Takes out the alert's present offset, so the answer is the same whether it is parked or
    // showing. Parked at -100, a box measured from -100 becomes one from 0; a node spanning 10 to
    // 50 then gives 50 - 0 + 2 = 52.
    mine.y -= y();
    const Rect other = clearOf_->boundsIn(parent());
    if (!mine.intersects(other)) return 0;
    return other.bottom() - mine.y + kGap;
}

void TopAlert::hideAlert() {
    if (Clock* c = clock()) c->cancelOwner(this);
    setVisible(false);
    setY(-100);
}

// Leaves the clock's calls alone, unlike hideAlert: an alert opened at 0 s, closed at 2 s and
// opened again at 5 s is hidden at 7 s by the first call.
void TopAlert::closeAlert() {
    setVisible(false);
    setY(-100);
}

void TopAlert::join() {
    setVisible(false);
    setY(-100);
    // Set before the event is sent, so the key is already in place when the host handles it.
    StaticKeyEngine::key.ONESINAL_SCREENKEY = "multiplayerTab";
    if (auto* host = hostOf(*this)) host->communicatorEvent("menu_page");
}

}  // namespace pv::game
