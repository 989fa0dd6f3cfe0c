#pragma once
// The root of the display tree and the framework instance: the display clock,
// the broadcast channel, touch routing, dirty tracking and rendering.
#include <map>
#include <memory>
#include <vector>

#include "platform/display/Node.hpp"
#include "platform/display/RenderContext.hpp"

struct SDL_Renderer;

namespace pv {

class Stage : public Node {
public:
    Stage(double width, double height);
    ~Stage() override;

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setStageSize(double w, double h) {
        width_ = w;
        height_ = h;
        setDirty();
    }
    uint32_t backgroundColor() const { return bg_; }
    void setBackgroundColor(uint32_t rgb) {
        bg_ = rgb;
        setDirty();
    }

    // The display framework's clock of tweens and delayed calls.
    Clock& clock() { return clock_; }
    // Synchronous application-wide events ("UPDATE_STARS", "GAME_PAUSE", ...).
    EventDispatcher& broadcasts() { return broadcasts_; }
    void broadcast(const std::string& type, nlohmann::json data = nullptr) {
        broadcasts_.dispatchEventWith(type, std::move(data));
    }

    // Started: the clock runs, touches are routed and frames are drawn.
    void start();
    void stop();
    bool started() const { return started_; }

    void setDirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    // Advances the display clock (when started) and frees deferred deletions.
    void advanceTime(double dt);
    // Draws into the renderer when something changed (or when forced); returns
    // whether it drew.
    bool render(SDL_Renderer* r, int pixelWidth, int pixelHeight, bool force = false);
    int lastDrawCalls() const { return lastDrawCalls_; }
    // Off: one draw call per picture, as simple drawing does (comparisons).
    void setBatching(bool on) { batching_ = on; }

    // Touches in display-stage units.
    void touch(int id, TouchPhase phase, Vec2 global);
    // Key presses go to every listener of "keyDown" on the stage; returns whether
    // one prevented the default action.
    bool key(int keyCode);

    void deferDelete(std::unique_ptr<Node> n) { graveyard_.push_back(std::move(n)); }
    void collectGarbage() { graveyard_.clear(); }

    Node* hitTest(Vec2 p) override;

    // Nodes whose layoutBeforeDraw runs before each changed frame (see Node).
    void watchLayout(Node* n) { layoutNodes_.push_back({n, n->lifeToken()}); }
    void forgetLayout(Node* n) {
        std::erase_if(layoutNodes_, [n](const auto& w) { return w.first == n; });
    }

private:
    double width_, height_;
    uint32_t bg_ = 0x000000;
    Clock clock_;
    EventDispatcher broadcasts_;
    bool started_ = true;
    bool dirty_ = true;
    int lastDrawCalls_ = 0;
    GeometryBuffer geometry_;  // reused by every frame
    bool batching_ = true;
    struct ActiveTouch {
        Node* target;
        Token life;
    };
    std::map<int, ActiveTouch> touches_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<std::pair<Node*, Token>> layoutNodes_;
};

}  // namespace pv
