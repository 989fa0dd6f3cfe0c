#include "game/StarHud.hpp"

#include "game/ScreenHost.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/Stage.hpp"

namespace pv::game {

namespace {
std::optional<Texture> texture(const char* name) {
    auto* assets = StaticKeyEngine::key.MAIN_ASSETMANAGER;
    return assets ? assets->getTexture(name) : std::nullopt;
}
}  // namespace

void StarHud::build() {
    label_ = make<CustomImage>(texture("star_label"));
    label_->name = "star_label";
    label_->position(MultiAlign::TOP_RIGHT, -210, 5);
    // The count fills the white pill of the label (66 x 26, 48 right of its x),
    // centred in it, in the game's display font.
    auto* count = make<CustomTextField>(66, 30, "0", StaticKeyEngine::Bluefish, 22, 0x0B1226, true);
    count->name = "starCount";
    count->setAutoScale(true);
    count->position(MultiAlign::TOP_LEFT, label_->x() + 48, 15);
    count_ = count;
}

const std::string& StarHud::shownCount() const {
    static const std::string none;
    return count_ ? count_->text() : none;
}

Node* StarHud::countText() const { return count_; }

void StarHud::redraw() {
    if (count_) count_->setText(std::to_string(UserData::key.AVAILABLE_STARS));
}

void StarHud::onShow() {
    redraw();
    if (!stage()) return;
    listen(&stage()->broadcasts(), GameEvent::UPDATE_STARS, [this](Event& e) { onUpdateStars(e.data); });
}

void StarHud::onUpdateStars(const nlohmann::json& payload) {
    if (!label_ || !count_) return;
    if (payload.is_object() && payload.contains("alignType")) {
        // A payload with an align type only moves the counter.
        const auto& a = payload["alignType"];
        if (a == "left") {
            label_->position(MultiAlign::TOP_LEFT, 10, 0);
            count_->setPosition(label_->x() + 48, 10);
        } else if (a == "right") {
            label_->position(MultiAlign::TOP_RIGHT, -210, 5);
            count_->setPosition(label_->x() + 48, 15);
        }
        return;
    }
    // Compares what it shows with the balance: one store per change seen.
    if (count_->text() == std::to_string(UserData::key.AVAILABLE_STARS)) return;
    redraw();
    if (auto* host = hostOf(*this)) host->storeToSO("userData", UserData::key.getDynamicData());
}

}  // namespace pv::game
