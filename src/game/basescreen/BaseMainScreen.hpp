#pragma once
// A mode container: the pages of one mode (selection, fixtures, match, as far
// as the mode has them), one shown at a time, each with the root's common
// background and star counter set for it and its page view reported under the
// container's prefix (`_gameType`).
//
// Navigation: "level_page" shows the mode's next page (`showLevelScreen`, which
// each container decides), "start_game" the match screen, "menu_page" goes up
// to the root; any other string leaves every page hidden. After every page
// change but the start of a match a pending foreground push text shows.
//
// A container builds its pages once, when first added to the tree
// (`setScreen`), and shows its first page on every showing (`showFirstPage`).
#include <memory>
#include <string>

#include "game/ScreenHost.hpp"
#include "game/basescreen/Screen.hpp"

namespace pv::game {

class BaseSelectScreen;
class PoolRecord;

class BaseMainScreen : public Screen, public ScreenHost {
public:
    explicit BaseMainScreen(std::string gameType = "kro17");

    // Hiding hides every page; showing shows the first page, also when the
    // container was shown already.
    void setVisible(bool v) override;

    // The stored text of the mode's key, read at start-up.
    virtual void setDynamicData(const std::string& data) = 0;

    using ScreenHost::communicatorEvent;
    void communicatorEvent(Navigation to) override;
    void storeToSO(const std::string& dName, const nlohmann::json& dObj) override;

    const std::string& gameType() const { return _gameType; }
    BaseSelectScreen* selectScreen() const { return _selectScreen; }
    Node* levelScreen() const { return _levelScreen; }
    Node* gameScreen() const { return _gameScreen; }
    // The page shown, or null.
    Node* currentPage() const;

protected:
    void build() override { setScreen(); }
    void onHide() override { disableAllScreen(); }

    // Creates the pages (with `addPage`) and sets the three page fields.
    virtual void setScreen() = 0;
    // The page the mode's state calls for when the container shows.
    virtual void showFirstPage() = 0;

    void showSelectScreen();
    virtual void showLevelScreen();
    void showGameScreen();

    // Adds a page, hidden, on top of the pages before it.
    template <class T>
    T* addPage(std::unique_ptr<T> page) {
        page->setVisible(false);
        return addChild(std::move(page));
    }

    BaseSelectScreen* _selectScreen = nullptr;
    // Typed as nodes: a mode's fixtures page and match screen may be any page.
    Node* _levelScreen = nullptr;
    Node* _gameScreen = nullptr;
    std::string _gameType;

private:
    void disableAllScreen();
    void showPage(Node* page, bool commonBg, const std::string& pageName);
};

// The league and cup containers: the selection page while their record has no
// team, else the fixtures page.
class BasePoolMainScreen : public BaseMainScreen {
public:
    void setDynamicData(const std::string& data) override;

protected:
    BasePoolMainScreen(std::string gameType, PoolRecord& record)
        : BaseMainScreen(std::move(gameType)), record_(record) {}
    void showFirstPage() override { showLevelScreen(); }
    void showLevelScreen() override;

private:
    PoolRecord& record_;
};

}  // namespace pv::game

namespace pv::game {

// The live and two-player containers: a match screen only; "level_page" (the
// result screen's Next) returns to the menu.
class BaseMatchMainScreen : public BaseMainScreen {
public:
    // They keep nothing in the local store.
    void setDynamicData(const std::string&) override {}

protected:
    using BaseMainScreen::BaseMainScreen;
    void showFirstPage() override { showGameScreen(); }
    void showLevelScreen() override;
};

}  // namespace pv::game
