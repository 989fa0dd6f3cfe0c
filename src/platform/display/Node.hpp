#pragma once
// The one class of the display tree: every node has a transform, alpha,
// visibility and children in z order (first child at the bottom). Leaves draw
// content by overriding `draw` and `contentBounds`.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Clock.hpp"
#include "platform/display/Event.hpp"
#include "platform/geom/Geom.hpp"

namespace pv {

class Stage;
class RenderContext;

class Node : public EventDispatcher {
public:
    Node();
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;

    // ---- transform and look ----
    double x() const { return tf_.x; }
    double y() const { return tf_.y; }
    void setX(double v) {
        if (tf_.x != v) {
            tf_.x = v;
            transformChanged();
        }
    }
    void setY(double v) {
        if (tf_.y != v) {
            tf_.y = v;
            transformChanged();
        }
    }
    void setPosition(double px, double py) {
        setX(px);
        setY(py);
    }
    double scaleX() const { return tf_.scaleX; }
    double scaleY() const { return tf_.scaleY; }
    void setScaleX(double v) {
        if (tf_.scaleX != v) {
            tf_.scaleX = v;
            transformChanged();
        }
    }
    void setScaleY(double v) {
        if (tf_.scaleY != v) {
            tf_.scaleY = v;
            transformChanged();
        }
    }
    void setScale(double v) {
        setScaleX(v);
        setScaleY(v);
    }
    double rotation() const { return tf_.rotation; }  // degrees, clockwise
    void setRotation(double deg) {
        if (tf_.rotation != deg) {
            tf_.rotation = deg;
            transformChanged();
        }
    }
    double pivotX() const { return tf_.pivotX; }
    double pivotY() const { return tf_.pivotY; }
    void setPivotX(double v) {
        if (tf_.pivotX != v) {
            tf_.pivotX = v;
            transformChanged();
        }
    }
    void setPivotY(double v) {
        if (tf_.pivotY != v) {
            tf_.pivotY = v;
            transformChanged();
        }
    }
    void setPivot(double px, double py) {
        setPivotX(px);
        setPivotY(py);
    }
    const Transform2D& transform() const { return tf_; }
    void setTransform(const Transform2D& t) {
        if (t.x == tf_.x && t.y == tf_.y && t.scaleX == tf_.scaleX && t.scaleY == tf_.scaleY &&
            t.rotation == tf_.rotation && t.pivotX == tf_.pivotX && t.pivotY == tf_.pivotY)
            return;
        tf_ = t;
        transformChanged();
    }

    double alpha() const { return alpha_; }
    void setAlpha(double a);
    bool visible() const { return visible_; }
    virtual void setVisible(bool v);
    bool touchable() const { return touchable_; }
    void setTouchable(bool t) { touchable_ = t; }
    uint32_t color() const { return color_; }  // tint 0xRRGGBB multiplied into the content
    void setColor(uint32_t rgb) {
        if (color_ != rgb) {
            color_ = rgb;
            markDirty();
        }
    }
    bool blendEnabled() const { return blend_; }
    void setBlendEnabled(bool b) {
        if (blend_ != b) {
            blend_ = b;
            markDirty();
        }
    }
    // Children are clipped to this rectangle of the node's own space (axis-aligned on screen).
    const std::optional<Rect>& clipRect() const { return clip_; }
    void setClipRect(std::optional<Rect> r) {
        if (r == clip_) return;
        clip_ = r;
        markDirty();
    }

    // ---- geometry ----
    const Matrix& localMatrix() const;
    // Transform from this node's space into `space` (nullptr: the stage / root space).
    Matrix matrixTo(const Node* space) const;
    // Bounds in `space` (nullptr: root space); default: the parent.
    Rect bounds() const { return boundsIn(parent_); }
    Rect boundsIn(const Node* space) const;
    // Bounds of the node's own content and its children in its own space.
    Rect localBounds() const;
    double width() const { return bounds().width; }
    double height() const { return bounds().height; }
    // Scales the node so that its bounds in the parent get this size.
    virtual void setWidth(double w);
    virtual void setHeight(double h);
    Vec2 localToGlobal(Vec2 p) const { return matrixTo(nullptr).apply(p); }
    Vec2 globalToLocal(Vec2 p) const { return matrixTo(nullptr).inverted().apply(p); }

    // ---- tree ----
    template <class T>
    T* addChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        insertChild(std::unique_ptr<Node>(std::move(child)), children_.size());
        return raw;
    }
    template <class T>
    T* addChildAt(std::unique_ptr<T> child, size_t index) {
        T* raw = child.get();
        insertChild(std::unique_ptr<Node>(std::move(child)), index);
        return raw;
    }
    template <class T, class... Args>
    T* make(Args&&... args) {
        return addChild(std::make_unique<T>(std::forward<Args>(args)...));
    }

    std::unique_ptr<Node> removeChild(Node* child);
    std::unique_ptr<Node> removeFromParent();
    void removeChildren();
    // Detaches the node and deletes it at the next safe point (end of the
    // current event or frame), so it may be called from the node's own callbacks.
    void destroyLater();

    Node* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    size_t numChildren() const { return children_.size(); }
    Node* childAt(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    int childIndex(const Node* child) const;
    void setChildIndex(Node* child, size_t index);
    void raiseToTop() {
        if (parent_) parent_->setChildIndex(this, parent_->numChildren() - 1);
    }
    Node* getChildByName(const std::string& n) const;
    bool contains(const Node* n) const;
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    // ---- events ----
    // Runs listeners on this node and, for bubbling events, on each ancestor.
    void dispatchEvent(Event& e);
    void dispatchEventWith(const std::string& type, bool bubbles = false, nlohmann::json data = nullptr);

    // ---- time ----
    // The clock of this subtree: the node's own if set, else its parent's.
    Clock* clock() const;
    void setClock(Clock* c) { ownClock_ = c; }
    Token lifeToken() const { return life_; }
    // Tweens and delayed calls owned by this node: they end with it, and with
    // every token given.
    Tween& tween(double duration, EaseFn ease = ease::linear, std::vector<Token> tokens = {});
    TaskId delayedCall(double seconds, std::function<void()> fn, std::vector<Token> tokens = {});
    void cancelTweens();  // every tween and delayed call this node owns

    // ---- hooks ----
    virtual void onAddedToStage() {}
    // Extra members of this node in a tree dump ("text", "texture", ...).
    virtual void describe(nlohmann::json&) const {}
    virtual void onRemovedFromStage() {}

    // ---- drawing and hit testing ----
    void render(RenderContext& ctx, const Matrix& parentMatrix, double parentAlpha);
    // The deepest visible, touchable node at p (in this node's space), or null.
    virtual Node* hitTest(Vec2 p);
    // Asks for the next frame to be drawn, unless the node or an ancestor is hidden.
    void markDirty();
    // Visible, and so are all its ancestors.
    bool shownOnStage() const;

protected:
    // Own content: drawn before the children, in the node's space.
    virtual void draw(RenderContext&, const Matrix&, double) {}
    virtual std::optional<Rect> contentBounds() const { return std::nullopt; }
    virtual bool hitContent(Vec2 p) const;
    void transformChanged() {
        matrixDirty_ = true;
        worldValid_ = false;
        markDirty();
    }
    // Nodes that keep parts of themselves in step with their content (a scroll
    // list's bars) ask for `layoutBeforeDraw`: it runs before a changed frame
    // is drawn, so that drawing itself never changes the tree.
    void setLayoutBeforeDraw(bool on);
    virtual void layoutBeforeDraw() {}

private:
    friend class Stage;
    void insertChild(std::unique_ptr<Node> child, size_t index);
    void setStageRecursive(Stage* s);

    Transform2D tf_;
    mutable Matrix matrix_;
    mutable bool matrixDirty_ = true;
    // The rotation's cosine and sine, worked out again only when it turns.
    mutable double trigRotation_ = 0, cos_ = 1, sin_ = 0;
    // The matrix into root space of the last frame drawn, and the parent's it came from.
    Matrix world_, worldParent_;
    bool worldValid_ = false;
    double alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool blend_ = true;
    uint32_t color_ = 0xFFFFFF;
    std::optional<Rect> clip_;

    Node* parent_ = nullptr;
    Stage* stage_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    Clock* ownClock_ = nullptr;
    bool layoutBeforeDraw_ = false;
    std::shared_ptr<const void> life_;
};

// The C++ class name of a node without namespaces (for dumps and messages).
std::string nodeClassName(const Node& n);

}  // namespace pv
