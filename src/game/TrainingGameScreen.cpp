#include "game/TrainingGameScreen.hpp"

#include "game/basescreen/EmptyPage.hpp"
#include "game/data/EventName.hpp"

namespace pv::game {

void TrainingGameScreen::build() { make<EmptyPage>("Training", "training_page")->setVisible(true); }

void TrainingGameScreen::leave(const std::string& target) {
    ScreenHost* host = hostOf(*this);
    destroyLater();
    if (host) host->communicatorEvent(target);
}

}  // namespace pv::game
