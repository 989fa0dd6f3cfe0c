#pragma once
// The main menu on a headless game: panels that record what the menu asks of
// them, a social network the test answers for, and taps on the menu's controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NavigationFaults.hpp"
#include "OfflineSettings.hpp"
#include "ServerProcess.hpp"
#include "game/EngineRoot.hpp"
#include "game/MenuPanel.hpp"
#include "game/MenuScreen.hpp"
#include "game/PVL.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/kro18screen/data/KRO18Data.hpp"
#include "game/kro19screen/data/KRO19Data.hpp"
#include "game/qv19screen/data/QV19Data.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/GGames.hpp"
#include "game/services/social/SocialNetwork.hpp"
#include "game/testscreen/data/TestMatchData.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/SoundManager.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/store/KeyValueStore.hpp"
#include "platform/ui/Dialogs.hpp"
#include "../support/TempDir.hpp"
#include "OverlayHost.hpp"
#include "ServiceDoubles.hpp"
#include "BuildPaths.hpp"

namespace pv::game::test {

inline const char* panelName(MenuPanelKind k) {
    switch (k) {
        case MenuPanelKind::KRO18Board:
            return "kro18Board";
        case MenuPanelKind::KRO19Board:
            return "kro19Board";
        case MenuPanelKind::QV19Board:
            return "qv19Board";
        case MenuPanelKind::TestMatchBoard:
            return "testBoard";
        case MenuPanelKind::LiveList:
            return "live";
        case MenuPanelKind::Lobby:
            return "lobby";
        case MenuPanelKind::CareerBoard:
            return "career";
    }
    return "?";
}

// Every call the menu makes on a panel, as "panel operation" lines.
class RecordingPanel : public MenuPanel {
public:
    RecordingPanel(MenuPanelKind kind, std::vector<std::string>& log) : kind_(kind), log_(log) {
        name = panelName(kind);
    }
    void setVisible(bool v) override {
        if (v != visible()) log_.push_back(name + (v ? " shown" : " hidden"));
        MenuPanel::setVisible(v);
    }
    void updateLeader() override {
        log_.push_back(name + " updateLeader" + (_redirectChildTab.empty() ? "" : " " + _redirectChildTab));
        _redirectChildTab.clear();
    }
    int getCurrentTeamId() const override {
        log_.push_back(name + " getCurrentTeamId");
        return teamId;
    }
    void resetAllData() override { log_.push_back(name + " resetAllData"); }
    void updateLobby() override { log_.push_back(name + " updateLobby"); }
    void connectHub() override { log_.push_back(name + " connectHub"); }
    void closeSocket() override { log_.push_back(name + " closeSocket"); }

    int teamId = 0;

private:
    MenuPanelKind kind_;
    std::vector<std::string>& log_;
};

// A social network that does what the test says, at once.
class MenuTestNetwork : public services::SocialNetwork {
public:
    bool supported() const override { return true; }
    void init(const std::string&, Listener l) override { listener = std::move(l); }
    bool authenticated() const override { return authed; }
    // What the stand-in servers of the test take for the player signed in.
    std::string accessToken() const override {
        return UserData::key.FB_ID.empty() ? std::string() : pv::test::testToken(UserData::key.FB_ID);
    }
    void login(const std::string&) override { ++logins; }
    void logout() override {
        ++logouts;
        authed = false;
        if (listener) listener(services::SocialEvent::LoggedOut);
    }
    void requestOwnProfile(const std::vector<std::string>&,
                           std::function<void(services::ProfileAnswer)> done) override {
        done(std::vector<services::SocialProfile>{{"77", "Asha", "asha@example.org", "Pune"}});
    }
    void shareDialog(const services::ShareContent&, std::function<void(services::ShareResult)>) override {}
    void openPage(const std::string&) override {}
    // Pictures from a closed port on this machine: they fail at once, where a
    // name to look up could keep a test waiting as long as the resolver likes.
    std::string pictureUrl(const std::string& id, const std::string& type, int w, int h) const override {
        return "http://127.0.0.1:1/" + id + "/picture?type=" + type + "&width=" + std::to_string(w) +
               "&height=" + std::to_string(h);
    }
    // The network reports a finished login.
    void loggedIn() {
        authed = true;
        if (listener) listener(services::SocialEvent::LoggedIn);
    }

    bool authed = false;
    int logins = 0, logouts = 0;
    Listener listener;
};

class MenuRun : public ::testing::Test {
protected:
    // Makes the game; `beforeLoad` runs before the store is read and the menu
    // first shown. Recording panels unless `realPanels`; a script runs with `app->run()`.
    void makeGame(const std::function<void()>& beforeLoad = {}, bool realPanels = false,
                  const std::string& script = {}) {
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
        resetModeRecords();
        if (!realPanels)
            setMenuPanelMaker([this](MenuPanelKind k) {
                auto p = std::make_unique<RecordingPanel>(k, log);
                panels[static_cast<size_t>(k)] = p.get();
                return p;
            });
        auto net = std::make_unique<MenuTestNetwork>();
        network = net.get();
        services::GGames::ins.setNetwork(std::move(net), "test-app");
        services::GAtrack::track.setService(std::make_unique<pv::test::RecordingAnalytics>(analytics), "UA-TEST");
        Options o;
        o.headless = true;
        o.screenWidth = screenWidth;
        o.screenHeight = screenHeight;
        o.dataDir = dir.path() / "data";
        o.assetsDir = PV_SOURCE_ASSETS;
        for (const auto& [name, value] : settings) o.settings[name] = value;
        if (!script.empty()) {
            o.script = dir.path() / "run.script";
            o.outDir = dir.path() / "out";
            std::filesystem::create_directories(o.outDir);
            std::ofstream(*o.script) << script;
        }
        app = std::make_unique<Application>(o);
        game = std::make_unique<PVL>(*app);
        services::GGames::ins.init();
        if (beforeLoad) beforeLoad();
    }
    // The game loaded, the menu shown and the splash gone.
    void start(const std::function<void()>& beforeLoad = {}, bool realPanels = false) {
        makeGame(beforeLoad, realPanels);
        for (int i = 0; i < 600 && !root()->loaded(); ++i) app->frame();
        ASSERT_TRUE(root()->loaded());
        ASSERT_TRUE(menu()->visible());
        // The splash takes the touches until it goes, 2 s after loading.
        for (int i = 0; i < 300 && StaticKeyEngine::key.preloader; ++i) app->frame();
        frames(1);
    }
    void TearDown() override {
        setMenuPanelMaker({});
        game.reset();
        app.reset();
        SoundManager::key.setMuteState(false);
        StaticKeyEngine::resetForTests();
        UserData::resetForTests();
        // The records are process-wide: the next test starts from fresh runs.
        resetModeRecords();
    }
    static void resetModeRecords() {
        kro19screen::KRO19Data::resetForTests();
        kro18screen::KRO18Data::resetForTests();
        qv19screen::QV19Data::resetForTests();
        testscreen::TestMatchData::resetForTests();
    }

    EngineRoot* root() { return game->root(); }
    MenuScreen* menu() { return root()->menu(); }
    DialogLayer* dialogs() { return game->dialogs(); }
    RecordingPanel* rec(MenuPanelKind k) { return panels[static_cast<size_t>(k)]; }
    Node* ctl(const std::string& n) {
        Node* c = menu()->control(n);
        EXPECT_NE(c, nullptr) << n;
        return c;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame();
    }
    // A finger down and up on the middle of the node, as the player taps it.
    void tap(Node* n) {
        ASSERT_NE(n, nullptr);
        test::tap(*app, *n);
        frames(1);
    }
    void tap(const std::string& control) { tap(ctl(control)); }
    // The first-run sign-in picture covers the middle of the menu.
    void dismissPromotion() {
        if (auto* p = menu()->signInPromotion()) p->setVisible(false);
    }
    // Shows the menu again, as the root does on "menu_page".
    void reshowMenu() {
        ExpectNavigationFaults hideAll({"nowhere"});
        root()->communicatorEvent("nowhere");
        root()->communicatorEvent("menu_page");
    }
    std::optional<std::string> stored(const std::string& key) {
        auto kv = KeyValueStore::open(dir.path() / "data", "pitchvale", nullptr, KeyValueStore::OpenMode::ReadOnly);
        if (!kv) return std::nullopt;
        auto v = kv->get(key);
        if (!v || !v->is_string()) return std::nullopt;
        return v->get<std::string>();
    }
    // The menu's button events sent since the last look.
    std::vector<std::string> buttonEvents() {
        std::vector<std::string> out;
        for (auto& l : analytics)
            if (l.rfind("event MenuScreen.", 0) == 0) out.push_back(l.substr(17));
        analytics.clear();
        return out;
    }
    // The calls recorded since the last look, without the visibility lines.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.find(" shown") == std::string::npos && l.find(" hidden") == std::string::npos) out.push_back(l);
        log.clear();
        return out;
    }

    pv::test::TempDir dir;
    // The device's screen; a small one makes long animated runs cheap to draw.
    int screenWidth = 960, screenHeight = 540;
    // Run-time settings of the game ("game-server" -> URL, ...); the outside
    // services offline unless a test names its own.
    std::map<std::string, std::string> settings = offlineSettings();
    std::unique_ptr<Application> app;
    std::unique_ptr<PVL> game;
    MenuTestNetwork* network = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> analytics;  // "view NAME", "event CATEGORY|ACTION"
    std::array<RecordingPanel*, 7> panels{};
};

}  // namespace pv::game::test
