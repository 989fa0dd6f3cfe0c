#pragma once
// The global state of a run: canvas and screen sizes, the asset store, the
// device, the player's mute choice, which kind of screen is up, and what a push
// notification hands to the menu. One instance, `StaticKeyEngine::key`.
#include <cstdint>
#include <string>

namespace pv {
class AssetStore;
}

namespace pv::game {

class PreLoader;

class StaticKeyEngine {
public:
    static StaticKeyEngine key;

    bool isTesting = true;
    uint32_t APP_WIDTH = 0;
    uint32_t APP_HEIGHT = 0;
    uint32_t DEFAULT_WIDTH = 960;
    uint32_t DEFAULT_HEIGHT = 540;
    uint32_t ALIGN_TYPE = 1;
    double contentScaleFactor = 1;
    AssetStore* MAIN_ASSETMANAGER = nullptr;  // owned by the root screen
    bool IS_MUTE = false;
    PreLoader* preloader = nullptr;  // the splash owns itself
    uint32_t STAGE_WIDTH = 0;
    uint32_t STAGE_HEIGHT = 0;
    double LUMO_WIDTH = 0;
    double LUMO_HEIGHT = 0;
    static constexpr const char* FlorencesansBlack = "FlorencesansBlack";
    static constexpr const char* Font00222 = "Font00222";
    static constexpr const char* Bluefish = "Bluefish";
    static constexpr const char* Vera = "Vera";
    static constexpr const char* BluefishBMF = "bluefishBMF";
    static constexpr const char* VeraBMF = "VeraBMF";
    std::string ONESINAL_SCREENKEY;
    bool IS_OLD_USER = false;
    std::string ONESIGNAL_MSG;
    std::string DEVICE_OS;
    std::string DEVICE_VERSION;
    bool isMultiPlayerRunning = false;
    bool isMultiPlayerJoinScreen = false;
    bool isGameRunning = false;
    bool IS_STAGE_ACTIVE = true;

    // Tests share one process; each starts from the values of a fresh run.
    static void resetForTests();
};

}  // namespace pv::game
