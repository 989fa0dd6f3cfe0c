#pragma once
// A small scene of the display layer itself: pictures, quads, a mesh, tweens
// and a tap target. Used by headless runs and tests before any game screen.
namespace pv {
class Application;
class AssetStore;
void buildDemoScene(Application& app, AssetStore* assets);
}  // namespace pv
