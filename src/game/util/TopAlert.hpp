#pragma once
// The slide-in alert of a waiting two-player opponent. One instance, `mc`,
// made by the class itself and added to the root; hidden until opened.
#include <memory>
#include <string>

#include "game/basescreen/Screen.hpp"

namespace pv {
class TextField;
}

namespace pv::game {

class CustomImageLoader;

class TopAlert : public Screen {
public:
    TopAlert() { name = "TopAlert"; }
    ~TopAlert() override;
    static TopAlert* mc;  // set while the instance lives
    static std::unique_ptr<TopAlert> create();

    // Another player (`fbID`, `fbName`) waits at a two-player table.
    void openAlert(const std::string& fbID, const std::string& fbName);
    void closeAlert();
    void join();
    // The alert comes to rest at the top edge, or just below `node` (a sibling:
    // the star counter) when that shows where the alert would lie.
    void keepClearOf(const Node& node);
    // Where an alert opened now comes to rest.
    double restingY() const;

    const std::string& messageText() const;
    const std::string& pictureSource() const;

protected:
    void build() override;

private:
    void hideAlert();
    TextField* message_ = nullptr;
    CustomImageLoader* picture_ = nullptr;
    const Node* clearOf_ = nullptr;
    Token clearOfLife_;
};

// Text from another player made safe to show inside the HTML subset.
std::string escapeHtml(const std::string& text);

}  // namespace pv::game
