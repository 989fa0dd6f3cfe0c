#pragma once
// A viewport over a larger content that the finger drags, with inertia after
// release and elastic edges. Children go into `content()`; the container
// measures as its viewport whatever the content's size.
//
// A touch that starts on a button inside still presses it; once the finger
// has moved past the drag threshold the list takes the touch over and the
// button is told to forget it ("touchCancel"), so a drag never triggers it.
//
// Events (not bubbling): "scroll" on every change of position, "scrollStart"
// when a drag or a fling begins, "scrollComplete" when the list comes to rest.
#include <memory>
#include <optional>

#include "platform/display/Clock.hpp"
#include "platform/display/Node.hpp"
#include "platform/display/Ticker.hpp"

namespace pv {

class Quad;

// Auto: scrolls along an axis only when the content is larger than the
// viewport there; On: always (a short content bounces); Off: never.
enum class ScrollPolicy { Auto, On, Off };

class ScrollContainer : public Node {
public:
    ScrollContainer(double viewportWidth = 0, double viewportHeight = 0);
    ~ScrollContainer() override;

    Node* content() const { return content_; }
    // Adding to the container adds to its content.
    template <class T>
    T* addChild(std::unique_ptr<T> child) {
        return content_->addChild(std::move(child));
    }
    template <class T, class... Args>
    T* make(Args&&... args) {
        return content_->make<T>(std::forward<Args>(args)...);
    }

    double viewportWidth() const { return viewW_; }
    double viewportHeight() const { return viewH_; }
    void setViewportSize(double w, double h);
    // Setting the size sets the viewport (the content is not scaled).
    void setWidth(double w) override { setViewportSize(w, viewH_); }
    void setHeight(double h) override { setViewportSize(viewW_, h); }

    ScrollPolicy horizontalScrollPolicy() const { return policyH_; }
    ScrollPolicy verticalScrollPolicy() const { return policyV_; }
    void setHorizontalScrollPolicy(ScrollPolicy p) { policyH_ = p; }
    void setVerticalScrollPolicy(ScrollPolicy p) { policyV_ = p; }
    // Elastic: a drag may pull past an edge and the list springs back; else it stops there.
    bool elastic() const { return elastic_; }
    void setElastic(bool e) { elastic_ = e; }
    double dragThreshold() const { return threshold_; }
    void setDragThreshold(double stageUnits) { threshold_ = stageUnits > 0 ? stageUnits : 0; }
    // Thin bars along the bottom and right edges showing where the viewport lies.
    void setFixedScrollBars(bool on);

    double horizontalScrollPosition() const { return posH_; }
    double verticalScrollPosition() const { return posV_; }
    void setHorizontalScrollPosition(double h) {
        stopScrolling();
        setPositions(h, posV_);
    }
    void setVerticalScrollPosition(double v) {
        stopScrolling();
        setPositions(posH_, v);
    }
    double minHorizontalScrollPosition() const { return 0; }
    double minVerticalScrollPosition() const { return 0; }
    double maxHorizontalScrollPosition() const;
    double maxVerticalScrollPosition() const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    // Moves to the position (clamped to the range), at once or eased over `duration` seconds.
    void scrollToPosition(double h, double v, double duration = 0);
    // Ends any fling or animation and brings the position back into range.
    void stopScrolling();
    // Dragging, flinging, springing back or animating.
    bool isScrolling() const { return dragging_ || motion_ != Motion::None; }
    bool isDragging() const { return dragging_; }

    void onRemovedFromStage() override;
    void describe(nlohmann::json& j) const override;
    // One step of the fling or animation (the clock drives it; public for tests).
    bool step(double dt);

protected:
    std::optional<Rect> contentBounds() const override { return Rect{0, 0, viewW_, viewH_}; }
    void layoutBeforeDraw() override;

private:
    enum class Motion { None, Fling, Animate };
    void onTouch(const Touch& t);
    void beginDrag(const Touch& t, Vec2 local);
    void endDrag();
    void setPositions(double h, double v);
    bool ensureDriver();
    void settle();
    bool outOfRange() const;
    void updateBars();
    double dragged(double start, double delta, double max) const;
    bool stepAxis(double& pos, double& vel, double max, double dt) const;

    Node* content_;
    double viewW_, viewH_;
    double posH_ = 0, posV_ = 0;
    ScrollPolicy policyH_ = ScrollPolicy::Auto, policyV_ = ScrollPolicy::Auto;
    bool elastic_ = true;
    double threshold_ = 8;

    std::optional<int> touchId_;
    bool dragging_ = false, dragH_ = false, dragV_ = false;
    bool cancelling_ = false;
    Vec2 startGlobal_, startLocal_;
    double startH_ = 0, startV_ = 0;
    double lastH_ = 0, lastV_ = 0;
    double velH_ = 0, velV_ = 0;  // units a second

    Motion motion_ = Motion::None;
    double animFromH_ = 0, animFromV_ = 0, animToH_ = 0, animToV_ = 0, animTime_ = 0, animDuration_ = 0;
    Ticker ticker_;

    Quad* barH_ = nullptr;
    Quad* barV_ = nullptr;
};

// Lays the children of `parent` out one after another by their bounds, `gap`
// units apart, starting at 0 (a list's "renew its layout").
void layoutVertical(Node& parent, double gap = 0);
void layoutHorizontal(Node& parent, double gap = 0);

}  // namespace pv
