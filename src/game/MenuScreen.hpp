#pragma once
// The main menu: four tabs (Tournament, Multiplayer, Live Match, Career), the
// tournament sub-tabs of the four modes, Play through the training gate,
// TRAINING, RESET TOURNAMENT, share / more games / rate, and the sign-in
// toggle with the player's picture. It hosts the panels of the tabs
// (`MenuPanel`), turns a push notification's key into a tab, and asks players
// who are not signed in to sign in.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/MenuPanel.hpp"
#include "game/ScreenHost.hpp"
#include "game/basescreen/Screen.hpp"
#include "platform/display/Texture.hpp"

namespace pv {
class TextField;
}

namespace pv::game {

class CustomButton;
class CustomToggleButton;
class CustomImageLoader;

class MenuScreen : public Screen, public ScreenHost {
public:
    MenuScreen() { name = "MenuScreen"; }
    ~MenuScreen() override;

    // The Back key on the menu: asks to leave the game.
    void showExit();
    // Asks before the shown sub-tab's tournament starts again.
    void showReset();

    // The children's navigation strings go up unchanged.
    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation to) override;
    void storeToSO(const std::string& dName, const nlohmann::json& dObj) override;

    const std::string& currentTab() const { return _currentTab; }
    const std::string& currentSubTab() const { return _currentSubTab; }
    MenuPanel* panel(MenuPanelKind kind) const { return panels_[static_cast<size_t>(kind)]; }
    // A control of the menu by its name (buttons by theirs, "topBand", "logo",
    // "picture", "tabBack", "tournamentPanel", "subTabBack", "boardBack",
    // "bottomBar", "trainBadge"); null when not built.
    Node* control(const std::string& controlName) const;
    // The sign-in promotion on the root, once made.
    CustomButton* signInPromotion() const { return promotion_; }

protected:
    void build() override;
    void onShow() override;
    void onHide() override;

private:
    void buildTop();
    void buildTabs();
    void buildTournamentPanel();
    void buildBottom();
    // The tab and sub-tab labels at the largest size at which all of them fit.
    void matchTabLabelSizes();
    Node* keep(Node* n, const std::string& controlName);
    // A tab or sub-tab button, kept under its name.
    CustomButton* tabButton(Node& parent, const char* buttonName, const char* label, const Texture& normal,
                            const std::optional<Texture>& selected);

    void onTriggered(Event& e);
    void onButton(const std::string& button);
    void onSignedIn();
    void onSignedOut();
    void showSignedIn();
    void loadPicture();
    void applyPushRedirect();
    void promptSignIn();
    void showSignInPromotion();
    void updateTab();
    void updateSubTab();
    void setTrainBadge();
    void playGame();
    void pressSignIn();
    void toggleSignIn();
    void resetTournament();
    void placeSocialButtons(double raise);

    std::string _currentTab = "tournamentBtn";
    std::string _currentSubTab = "kro19Btn";
    bool isFirstTime = true;
    CustomButton* promotion_ = nullptr;  // owned by the root

    std::vector<std::pair<std::string, Node*>> controls_;
    std::vector<Node*> buttons_;         // the menu's own buttons, which its handler hears
    std::vector<TextField*> tabLabels_;  // tabs and sub-tabs, drawn at one size
    std::array<MenuPanel*, 7> panels_{};
    std::array<CustomButton*, 4> tabs_{};
    std::array<CustomButton*, 4> subTabs_{};
    CustomToggleButton* fSignBtn_ = nullptr;
    CustomImageLoader* picture_ = nullptr;
    Node* tournamentPanel_ = nullptr;
    Node* bottomBar_ = nullptr;
    Node* playBtn_ = nullptr;
    Node* resetBtn_ = nullptr;
    Node* trainBadge_ = nullptr;
    Node* trainBtn_ = nullptr;
    Node* shareBtn_ = nullptr;
    Node* moreBtn_ = nullptr;
    Node* rateUsBtn_ = nullptr;
};

}  // namespace pv::game
