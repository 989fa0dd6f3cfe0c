/*
 * Takes the game from an empty stage to a running menu, then switches screens for it. Being added
 * to the stage starts the asset load; a clock step feeds it and moves the splash until the ratio
 * reaches 1. Completion binds the stretch grids, builds the screens, reads the local store into
 * them, shows the menu and then attaches the key and background listeners, in that order.
 * Navigation hides what is up and shows one target. Training, live and multiplayer screens are
 * made on demand, so their pointers can be null. State shared with other classes sits in
 * StaticKeyEngine::key.
 */
#include "game/EngineRoot.hpp"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "game/MenuScreen.hpp"
#include "game/PreLoader.hpp"
#include "game/StarHud.hpp"
#include "game/TrainingGameScreen.hpp"
#include "game/basescreen/ScoreReports.hpp"
#include "game/data/EventName.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/data/UserData.hpp"
#include "game/kro18screen/KRO18MainScreen.hpp"
#include "game/kro19screen/KRO19MainScreen.hpp"
#include "game/livematch/LiveMainScreen.hpp"
#include "game/multiplayer/MPMainScreen.hpp"
#include "game/qv19screen/QV19MainScreen.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/GGames.hpp"
#include "game/testscreen/TestMainScreen.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/SoundManager.hpp"
#include "game/util/TopAlert.hpp"
#include "platform/display/AssetStore.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/FontLibrary.hpp"
#include "platform/display/Stage.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/store/DataDir.hpp"

namespace pv::game {

namespace {
// Marks a grid side that spans the whole texture. bindScale9Grids swaps it for the texture's own
// width or height, which the table cannot know before the picture is loaded.
constexpr double kFull = -1;

// Drives the asset store a step per frame on the display clock.
class LoadDriver : public Animatable {
public:
    // The step answers true while loading work is left, and advance hands that answer to the clock
    // unchanged.
    explicit LoadDriver(std::function<bool()> step) : step_(std::move(step)) {}
    bool advance(double) override { return step_(); }

private:
    std::function<bool()> step_;
};
}  // namespace

// Rows are texture, x, y, width, height of the part that stretches. "menu/glass_curve" with 40, 0,
// 45, kFull keeps its first 40 units and whatever lies past 85 unstretched across, and stretches
// over its full height.
const std::vector<EngineRoot::Scale9>& EngineRoot::scale9Table() {
    static const std::vector<Scale9> table{
        {"level/curve_box", 95, 95, 10, 10},
        {"border_box", 30, 30, 5, 5},
        {"menu/glass_curve", 40, 0, 45, kFull},
        {"menu/glass_squre", 40, 40, 45, 45},
        {"menu/strip_01", 11, 12, 1, 5},
        {"menu/score_lable", 10, 0, 2, kFull},
        {"buttom_hud", 60, 0, 10, kFull},
        {"selection/red_bar", 35, 0, 5, kFull},
        {"level/bg_blue", 20, 0, 5, kFull},
        {"level/bg_green", 20, 0, 5, kFull},
        {"level/bg_orange", 20, 0, 5, kFull},
        {"side_bar", 0, 60, kFull, 10},
        {"menu/bottom_hud", 60, 0, 5, kFull},
        {"menu/bottom_green", 35, 0, 5, kFull},
        {"menu/bottom_black", 14, 0, 5, kFull},
        {"menu/yellow_box", 15, 15, 5, 5},
        {"live/buttom_hud", 14, 0, 5, kFull},
        {"live/content_bg", 20, 20, 5, 5},
        {"menu/btn2_normal", 140, 0, 10, kFull},
        {"menu/btn2_select", 140, 0, 10, kFull},
        {"gamescreen/bottom_bg_over", 40, 0, 10, kFull},
        {"gamescreen/bottom_bg", 20, 0, 10, kFull},
        {"btn", 30, 0, 5, kFull},
    };
    return table;
}

EngineRoot::EngineRoot(Application& app, PreLoader* preloader)
    : app_(app), preloader_(preloader), store_(dataDirectory(app.options().dataDir)) {
    name = "EngineRoot";
}

EngineRoot::~EngineRoot() {
    // The reports hold a callback into this root's storeToSO, so they stop before store_ and the
    // rest are torn down.
    ScoreReports::key.stop();
    removeChildren();  // screens go before the asset store they draw from
    // The shared pointer is cleared only while it still names this root's store; one set since by
    // another owner stays.
    if (StaticKeyEngine::key.MAIN_ASSETMANAGER == assets_.get()) StaticKeyEngine::key.MAIN_ASSETMANAGER = nullptr;
}

void EngineRoot::onAddedToStage() {
    auto& k = StaticKeyEngine::key;
    k.DEVICE_VERSION = app_.version();
    // Lower case makes the match independent of how the runtime spells the name: "Android"
    // contains "and". A platform matching neither test leaves DEVICE_OS as it was.
    std::string platform = app_.platform();
    std::transform(platform.begin(), platform.end(), platform.begin(), ::tolower);
    if (platform.find("and") != std::string::npos) k.DEVICE_OS = "android";
    else if (platform.find("ios") != std::string::npos) k.DEVICE_OS = "ios";
    loadAssetManager();
}

void EngineRoot::loadAssetManager() {
    // Pictures are rasterised at the screen's density (GPU pixels per canvas
    // unit), so art is as sharp as text; past 2 they only cost memory.
    double scale = 1;
    // Without a renderer, a stage or a usable output size the scale stays 1, so loading works
    // without a window too.
    int pw = 0, ph = 0;
    if (app_.renderer() && SDL_GetRendererOutputSize(app_.renderer(), &pw, &ph) == 0 && pw > 0 && ph > 0 && stage())
        scale = std::min(pw / stage()->stageWidth(), ph / stage()->stageHeight());
    // Cut to three decimals, then held between 1 and 2: 1.23456 gives 1.234, 0.8 gives 1 and 2.25
    // gives 2. The smaller of the two axis ratios came in, so pictures are not made denser than
    // the tighter axis can show.
    scale = std::clamp(std::floor(scale * 1000) / 1000, 1.0, 2.0);
    StaticKeyEngine::key.contentScaleFactor = scale;
    AssetStore::Options o;
    o.scale = scale;
    o.packed16 = true;
    o.strict = app_.options().strictAssets;
    o.cacheDir = dataDirectory(app_.options().dataDir) / kPictureCache;
    // Frames of animations are mostly empty canvas around the moving parts.
    o.trimPrefixes = {"batsman/",          "gamescreen/catch/", "gamescreen/century/",
                      "gamescreen/hint/",  "gamescreen/out/",   "gamescreen/score_board_animation/",
                      "gamescreen/start/", "gamescreen/stick/"};
    // What the menu does not show loads behind it (every match needs it), or
    // when a screen first draws it (the modes' pages, the live list, the
    // wheel: many runs never open them).
    o.laterPrefixes = {"batsman/", "chase/", "endscreen/", "gamescreen/"};
    // Pictures under these folders are not part of the load the splash waits for. A new folder
    // that the menu draws from must stay out of this list and the one before it.
    o.onDemandPrefixes = {"kro_teams/", "level/", "live/", "national_teams/", "selection/", "spingame/"};
    // The splash screen loads its own pictures before the store exists.
    o.skipPrefixes = {"splash/"};
    assets_ = std::make_unique<AssetStore>(app_.renderer(), o);
    // Published before anything is queued, because screens and helpers find the store through this
    // key and not through the root.
    StaticKeyEngine::key.MAIN_ASSETMANAGER = assets_.get();
    app_.setAssetStore(assets_.get());
    assets_->enqueue(app_.options().assetsDir);
    Clock* c = clock();
    if (!c) return;
    // One driver serves both phases. Until loaded_ is set it reports progress to the splash; after
    // that it runs on with the smaller argument (4 in place of 12) for the pictures left for
    // later, and ends when none is pending.
    c->add(std::make_unique<LoadDriver>([this] {
               // Headless runs keep virtual time: a fixed share of the folder per
               // frame, so a script sees the same frames on any machine.
               double ratio = app_.options().headless ? assets_->loadFiles(24) : assets_->loadStep(loaded_ ? 4 : 12);
               if (!loaded_) onProgress(ratio);
               return !loaded_ || assets_->pending();
           }),
           {lifeToken()}, this);
}

void EngineRoot::onProgress(double ratio) {
    if (preloader_) preloader_->updateMasking(ratio);
    // Complete when the whole part of the ratio is 1, and only once.
    if (std::floor(ratio) == 1 && !loaded_) {
        // Set before the completion work, so loaded() already answers true inside it and a further
        // progress call cannot start it again.
        loaded_ = true;
        onLoadComplete();
    }
}

// The order matters. Grids are bound before the screens draw from the textures, the screens exist
// before the store's readers call into them, and the stored record is read before the menu shows
// it. Listeners come after that, so a key press cannot reach a screen that is not built yet.
void EngineRoot::onLoadComplete() {
    if (Stage* st = stage()) st->broadcast(GameEvent::CHILD_MESSAGE, {{"msg", GameEvent::ADD_COMMON_LIB}});
    if (auto* fonts = FontLibrary::current()) {
        fonts->registerBitmapFont(StaticKeyEngine::BluefishBMF, StaticKeyEngine::Bluefish, 32);
        fonts->registerBitmapFont(StaticKeyEngine::VeraBMF, StaticKeyEngine::Vera, 32);
    }
    bindScale9Grids();
    setScreens();
    setShareObject();
    services::GGames::ins.init();
    showMenuScreen();
    CommonMethods::fun.storeUserDataToOneSignal();
    attachListeners();
    // The splash covers the menu for two more seconds. After the shutter opens, both pointers to
    // the preloader are dropped, so nothing here touches it again.
    delayedCall(2.0, [this] {
        if (preloader_) preloader_->openShutter();
        preloader_ = nullptr;
        StaticKeyEngine::key.preloader = nullptr;
    });
    // Runs at once, while the shutter is still closed; the delayed call above has not fired yet.
    if (onReady) onReady();
}

void EngineRoot::bindScale9Grids() {
    for (const Scale9& s : scale9Table()) {
        auto tex = assets_->getTexture(s.texture);
        // A texture the store does not hold is passed over, and its picture simply has no grid.
        if (!tex) continue;
        // "side_bar" (0, 60, kFull, 10) on a texture 30 wide becomes the grid 0, 60, 30, 10: it
        // stretches in height within that band, and across its whole width.
        Rect grid{s.x, s.y, s.w == kFull ? tex->width() : s.w, s.h == kFull ? tex->height() : s.h};
        assets_->setScale9Grid(s.texture, grid);
    }
}

// Children are stacked in the order they are made: backdrop, side bars, menu, mode screens, star
// HUD, top alert. Moving a line here changes what covers what.
void EngineRoot::setScreens() {
    auto& k = StaticKeyEngine::key;
    commonBg_ = make<CustomImage>(assets_->getTexture("menu_bg"));
    commonBg_->name = "commonBg";
    commonBg_->setBlendEnabled(false);
    commonBg_->position(MultiAlign::BOTTOM_MIDDLE);
    commonBg_->setVisible(false);

    leftBar_ = make<CustomImage>(assets_->getTexture("side_bar"));
    leftBar_->name = "leftBar";
    leftBar_->setAlpha(0.5);
    leftBar_->setHeight(k.LUMO_HEIGHT);
    leftBar_->position(MultiAlign::CENTER_LEFT, -100);
    leftBar_->setVisible(false);

    rightBar_ = make<CustomImage>(assets_->getTexture("side_bar"));
    rightBar_->name = "rightBar";
    rightBar_->setAlpha(0.5);
    rightBar_->setHeight(k.LUMO_HEIGHT);
    // The same picture as on the left, mirrored. Both offsets, -100 there and 200 here, push the
    // bar outwards from the middle.
    rightBar_->setScaleX(-1);
    rightBar_->position(MultiAlign::CENTER_RIGHT, 200);
    rightBar_->setVisible(false);

    menu_ = make<MenuScreen>();
    kro19_ = make<kro19screen::KRO19MainScreen>();
    kro18_ = make<kro18screen::KRO18MainScreen>();
    qv19_ = make<qv19screen::QV19MainScreen>();
    test_ = make<testscreen::TestMainScreen>();
    starHud_ = make<StarHud>();
    topAlert_ = addChild(TopAlert::create());
    // Dereferences the HUD, so the HUD has to be made before the alert.
    topAlert_->keepClearOf(*starHud_);
    // The daily spin's reminder needs the device's local notifications.
    CommonMethods::fun.registerNotifications();
}

void EngineRoot::setShareObject() {
    ModeReaders readers;
    // These readers use the mode screens without a null check, which holds because setScreens ran
    // before.
    readers.kro19Data = [this](const std::string& s) { kro19_->setDynamicData(s); };
    readers.kro18Data = [this](const std::string& s) { kro18_->setDynamicData(s); };
    readers.qv19Data = [this](const std::string& s) { qv19_->setDynamicData(s); };
    readers.testMatchData = [this](const std::string& s) { test_->setDynamicData(s); };
    // In place before the store is read, so a notice raised during that read already has a
    // receiver.
    store_.onNotice = [](const std::string& title, const std::string& text) {
        CommonMethods::fun.displayNotification(title, text);
    };
    store_.setShareObject(readers);
    // Started after the store is read, since it takes its saved text from there. The callback
    // captures this root; the destructor's stop() ends that tie.
    ScoreReports::key.start([this](const std::string& k, const nlohmann::json& v) { storeToSO(k, v); },
                            store_.readText(ScoreReports::STORE_KEY));
    if (!store_.openReport().empty()) SDL_Log("store: %s", store_.openReport().c_str());
}

void EngineRoot::storeToSO(const std::string& dName, const nlohmann::json& dObj) { store_.storeToSO(dName, dObj); }

void EngineRoot::setStarHudVisible(bool v) {
    if (starHud_) starHud_->setVisible(v);
}

void EngineRoot::setCommonBgVisible(bool v) {
    // The backdrop and the side bars go together. They are null until setScreens has run, and a
    // call before that does nothing.
    for (Node* n : {static_cast<Node*>(commonBg_), static_cast<Node*>(leftBar_), static_cast<Node*>(rightBar_)})
        if (n) n->setVisible(v);
}

// Turns on what belongs to the menu and hides nothing; communicatorEvent hides the other screens
// before it calls this.
void EngineRoot::showMenuScreen() {
    if (starHud_) starHud_->setVisible(true);
    if (menu_) menu_->setVisible(true);
    for (Node* n : {static_cast<Node*>(rightBar_), static_cast<Node*>(leftBar_), static_cast<Node*>(commonBg_)})
        if (n) n->setVisible(true);
    services::GAtrack::track.setPage("MenuPage");
}

// Read the training screen through this and not through training_, which may still hold the
// address of a screen that is gone. The child list is searched for the address, so a stale pointer
// is not followed.
TrainingGameScreen* EngineRoot::training() {
    // A training that removed itself is forgotten (compared by address only).
    if (training_ && childIndex(training_) < 0) training_ = nullptr;
    return training_;
}

// The star HUD and the backdrop go dark as well. A screen that wants them turns them back on
// through setStarHudVisible and setCommonBgVisible.
void EngineRoot::disableAllScreen() {
    for (Node* n : {static_cast<Node*>(menu_), static_cast<Node*>(test_), static_cast<Node*>(kro18_),
                    static_cast<Node*>(kro19_), static_cast<Node*>(qv19_), static_cast<Node*>(commonBg_),
                    static_cast<Node*>(rightBar_), static_cast<Node*>(leftBar_), static_cast<Node*>(starHud_)})
        if (n) n->setVisible(false);
    if (auto* t = training()) t->setVisible(false);
    if (live_) live_->setVisible(false);
    if (mp_) mp_->setVisible(false);
}

template <class T>
T* EngineRoot::showOnTop(T*& slot) {
    if (!slot) {
        slot = make<T>();
        if (starHud_) starHud_->raiseToTop();
    }
    slot->setVisible(true);
    return slot;
}

void EngineRoot::communicatorEvent(Navigation to) {
    // Hiding comes first, so the target is the one screen switched on afterwards.
    disableAllScreen();
    switch (to) {
        case Navigation::MenuPage:
            showMenuScreen();
            break;
        case Navigation::GoKro19:
            kro19_->setVisible(true);
            break;
        case Navigation::GoKro18:
            kro18_->setVisible(true);
            break;
        case Navigation::GoQv19:
            qv19_->setVisible(true);
            break;
        case Navigation::GoTestMatch:
            test_->setVisible(true);
            break;
        case Navigation::GoTrainingScreen:
            // A training screen that removed itself reads as null here, and a fresh one is made;
            // one still in the child list is shown again.
            if (!training()) training_ = make<TrainingGameScreen>();
            training_->setVisible(true);
            break;
        case Navigation::GoLiveScreen:
            // Made on the first visit and kept. The new child lands on top of the HUD, so the HUD
            // is raised once at that moment; later visits leave the stacking alone.
            if (!live_) {
                live_ = make<livematch::LiveMainScreen>();
                if (starHud_) starHud_->raiseToTop();
            }
            live_->setVisible(true);
            break;
        case Navigation::GoMultiPlayerScreen:
            if (!mp_) {
                mp_ = make<multiplayer::MPMainScreen>();
                if (starHud_) starHud_->raiseToTop();
            }
            mp_->setVisible(true);
            break;
        default:
            break;  // any other leaves every screen hidden
    }
}

// Keys come from the stage, background changes from the application. Without a stage neither is
// attached.
void EngineRoot::attachListeners() {
    Stage* st = stage();
    if (!st) return;
    st->addEventListener(EventType::KEY_DOWN, [this](Event& e) { onKey(e); });
    app_.events().addEventListener(EventType::DEACTIVATE, [this](Event&) { onDeactivate(); });
    app_.events().addEventListener(EventType::ACTIVATE, [this](Event&) { onActivate(); });
}

void EngineRoot::onKey(Event& e) {
    if (e.defaultPrevented()) return;  // an open dialog took it
    auto& k = StaticKeyEngine::key;
    // In a two-player match or its join screen the key is swallowed: back does not leave and menu
    // or home does not exit.
    if (k.isMultiPlayerRunning || k.isMultiPlayerJoinScreen) {
        e.preventDefault();
        return;
    }
    if (e.keyCode == keys::Back) {
        e.preventDefault();
        backScreen();
    } else if (e.keyCode == keys::Menu || e.keyCode == keys::Home) {
        e.preventDefault();
        app_.exit(0);
    }
}

void EngineRoot::backScreen() {
    // The menu is tested first, so back on a visible menu asks about leaving the app whatever
    // isGameRunning says. Next comes a running match, which is paused and asked about; any other
    // screen returns to the menu without a question.
    if (menu_ && menu_->visible()) {
        menu_->showExit();
    } else if (StaticKeyEngine::key.isGameRunning) {
        if (Stage* st = stage()) st->broadcast(GameEvent::GAME_PAUSE);
        gameBackConfirm();
    } else {
        communicatorEvent(EventName::MENU_PAGE);
    }
}

void EngineRoot::gameBackConfirm() {
    CommonMethods::fun.showYesNo("Confirm?", "Are you sure want to back? Note: Game is running.", "Yes", "No",
                                 [this, life = lifeToken()](bool yes) {
                                     // The answer can come after this root is destroyed, and the
                                     // token is tested before the call into it. "No" changes
                                     // nothing here.
                                     if (yes && !life.expired()) communicatorEvent(EventName::MENU_PAGE);
                                 });
}

void EngineRoot::onDeactivate() {
    auto& k = StaticKeyEngine::key;
    // A two-player match is left running: no pause, no mute, and the stage keeps drawing.
    if (k.isMultiPlayerRunning) return;
    // A match must not play on unseen: its tick runs on the runtime's timers.
    if (k.isGameRunning)
        if (Stage* st = stage()) st->broadcast(GameEvent::GAME_PAUSE);
    k.IS_STAGE_ACTIVE = false;
    SoundManager::key.setMuteState(true);
    // Stopping comes after the pause was broadcast, so the match has received it while the stage
    // was still running.
    if (Stage* st = stage()) st->stop();
    app_.setKeepRunningInBackground(true);
}

// Undoes the flag, the mute and the stage stop, but broadcasts no resume: this method does not
// restart a match that onDeactivate paused.
void EngineRoot::onActivate() {
    StaticKeyEngine::key.IS_STAGE_ACTIVE = true;
    app_.setKeepRunningInBackground(false);
    SoundManager::key.setMuteState(false);
    if (Stage* st = stage()) st->start();
}

}  // namespace pv::game
