/*
 * Brings the game up on a stage and takes its shared services down again. The constructor runs in
 * dependency order: settings, desktop services, the HTTP client, fonts and canvas sizes come
 * first, then the screen root, dialogs and splash that use them. After that, control arrives
 * through broadcast child messages, which are relayed to a host or start the ad and tracking
 * services. Much of the state sits in globals such as `StaticKeyEngine::key`, which the destructor
 * clears only in part.
 */
#include "game/PVL.hpp"

#include <SDL.h>

#include "game/EngineRoot.hpp"
#include "game/PreLoader.hpp"
#include "game/Settings.hpp"
#include "game/custom/MultiAlign.hpp"
#include "game/custom/Controls.hpp"
#include "game/data/GameEvents.hpp"
#include "game/data/StaticKeyEngine.hpp"
#include "game/remoting/Gateway.hpp"
#include "game/services/AdLeader.hpp"
#include "game/services/GAtrack.hpp"
#include "game/services/desktop/DesktopServices.hpp"
#include "game/util/CommonMethods.hpp"
#include "game/util/ToastLumo.hpp"
#include "platform/display/FontLibrary.hpp"
#include "platform/net/HttpImageFetcher.hpp"
#include "platform/runtime/Application.hpp"
#include "platform/store/DataDir.hpp"
#include "platform/ui/Dialogs.hpp"

namespace pv::game {

PVL::PVL(Application& app) : app_(app) {
    registerSettings();
    auto& k = StaticKeyEngine::key;
    Stage& stage = app.stage();
    services::installDesktopServices(app);

    // Remote calls and profile pictures share the game's one HTTP client.
    gateway_ = remoting::Gateway::start(app);
    CustomImageLoader::sharedCache() =
        std::make_shared<ImageCache>(app.renderer(), std::make_shared<HttpImageFetcher>(gateway_->sharedClient()));

    // The outline fonts ship with the program; text can be drawn from the start.
    fonts_ = std::make_unique<FontLibrary>();
    // With an error code passed in, a missing fonts folder gives an empty loop instead of an
    // exception.
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(app.options().assetsDir / "fonts", ec)) {
        // A font is registered under its file name without the extension, so "Title.ttf" becomes
        // "Title". The comparison is case-sensitive: "Title.TTF" is skipped.
        auto ext = entry.path().extension();
        if (ext == ".ttf" || ext == ".otf") fonts_->addFontFile(entry.path().stem().string(), entry.path());
    }
    FontLibrary::setCurrent(fonts_.get());

    // The device's full-screen size and the canvas rule.
    k.STAGE_WIDTH = static_cast<uint32_t>(app.screenWidth());
    k.STAGE_HEIGHT = static_cast<uint32_t>(app.screenHeight());
    k.APP_WIDTH = 800;
    k.APP_HEIGHT = 480;
    Canvas canvas = Canvas::forScreen(k.STAGE_WIDTH, k.STAGE_HEIGHT);
    k.ALIGN_TYPE = canvas.alignType;
    k.LUMO_WIDTH = canvas.width;
    k.LUMO_HEIGHT = canvas.height;
    // Device pixels per canvas unit: a screen 1600 pixels wide on a canvas 800 wide gives 2. The
    // splash below takes the inverse, 0.5, because it is laid out in device pixels.
    k.contentScaleFactor = k.STAGE_WIDTH / canvas.width;
    stage.setStageSize(canvas.width, canvas.height);
    stage.setBackgroundColor(0x000000);

    // The splash lies above the screens until it removes itself.
    auto splash =
        std::make_unique<PreLoader>(app.renderer(), app.options().assetsDir / "splash", k.STAGE_WIDTH, k.STAGE_HEIGHT,
                                    canvas.width / k.STAGE_WIDTH, dataDirectory(app.options().dataDir) / kPictureCache);
    PreLoader* preloader = splash.get();
    k.preloader = preloader;

    auto root = std::make_unique<EngineRoot>(app, preloader);
    root->setX(canvas.rootX);
    root_ = stage.addChild(std::move(root));
    stage.start();

    stage.broadcasts().addEventListener(GameEvent::CHILD_MESSAGE, [this](Event& e) { onChildMessage(e.data); });

    ToastLumo::instance.init(stage);
    DialogStyle dialogLook;
    dialogLook.font = StaticKeyEngine::Bluefish;  // the game's display font
    dialogs_ = stage.make<DialogLayer>(dialogLook);
    CommonMethods::fun.attach(&app, dialogs_);
    // Added last so that it covers the root and the dialogs; the stage owns it from here on.
    stage.addChild(std::move(splash));
    CommonMethods::fun.startPush();
}

// The body runs before the members are destroyed, so the global font pointer is cleared while
// `fonts_` still exists. It is cleared only if it still points to this object's library.
PVL::~PVL() {
    services::releaseServices();
    CommonMethods::fun.attach(nullptr, nullptr);
    ToastLumo::instance.release();
    CustomImageLoader::sharedCache().reset();
    if (FontLibrary::current() == fonts_.get()) FontLibrary::setCurrent(nullptr);
}

void PVL::onChildMessage(const nlohmann::json& data) {
    // The order matters: `data` is const, and indexing a missing key of a const object is
    // undefined, so `contains` has to come first.
    if (!data.is_object() || !data.contains("msg") || !data["msg"].is_string()) return;
    const std::string msg = data["msg"].get<std::string>();
    // Alone on the device there is no host, and its messages reach nobody.
    if (msg == GameEvent::KILL_INSTALLER) {
        if (host_) host_->killMe();
    } else if (msg == GameEvent::CHILD_ASSESTS_PROGRESS) {
        if (host_ && data.contains("progressCnt") && data["progressCnt"].is_number())
            host_->childAssetsProgress(data["progressCnt"].get<double>());
    } else if (msg == GameEvent::ADD_COMMON_LIB) {
        services::AdLeader::ad.init(app_.stage());
        services::GAtrack::track.init();
    }
}

// A missing or non-boolean "isTesting" leaves the current value alone; the string "true" changes
// nothing.
void PVL::setData(const nlohmann::json& obj) {
    if (obj.is_object() && obj.contains("isTesting") && obj["isTesting"].is_boolean())
        StaticKeyEngine::key.isTesting = obj["isTesting"].get<bool>();
}

}  // namespace pv::game
