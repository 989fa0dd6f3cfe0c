#pragma once
// Leaves that draw: coloured rectangles, pictures (stretching by their
// texture's scale-9 grid), triangle meshes and frame animations.
#include <functional>
#include <map>
#include <vector>

#include "platform/display/Node.hpp"
#include "platform/display/RenderContext.hpp"
#include "platform/display/Texture.hpp"
#include "platform/display/Ticker.hpp"

namespace pv {

class Quad : public Node {
public:
    Quad(double w, double h, uint32_t rgb = 0xFFFFFF) : w_(w), h_(h) { setColor(rgb); }
    double quadWidth() const { return w_; }
    double quadHeight() const { return h_; }
    void setSize(double w, double h) {
        if (w == w_ && h == h_) return;
        w_ = w;
        h_ = h;
        markDirty();
    }

protected:
    void draw(RenderContext& ctx, const Matrix& m, double a) override;
    std::optional<Rect> contentBounds() const override { return Rect{0, 0, w_, h_}; }

private:
    double w_, h_;
};

class Image : public Node {
public:
    explicit Image(Texture tex = {});
    const Texture& texture() const { return tex_; }
    void setTexture(Texture t);
    // Resets the size to the texture's own.
    void readjustSize();
    // With a scale-9 grid, corners keep their size while the centre stretches:
    // the grid is applied against the node's scale.
    void setWidth(double w) override;
    void setHeight(double h) override;
    void describe(nlohmann::json& j) const override {
        if (tex_) j["texture"] = tex_.name();
    }

protected:
    void draw(RenderContext& ctx, const Matrix& m, double a) override;
    std::optional<Rect> contentBounds() const override { return Rect{0, 0, w_, h_}; }

private:
    void drawScale9(RenderContext& ctx, const Matrix& m, double a, const Rect& grid);
    Texture tex_;
    double w_ = 0, h_ = 0;
    // The picture's corners as last drawn, kept while the picture and size stay
    // (and once its pixels exist: a picture made on demand knows its frame then).
    MeshVertex corners_[4];
    enum class Corners { Unknown, Shown, Empty } cornersState_ = Corners::Unknown;
};

// Triangles in node space, optionally textured.
class Mesh : public Node {
public:
    Mesh() = default;
    std::vector<MeshVertex>& vertices() {
        markDirty();
        return verts_;
    }
    std::vector<int>& indices() {
        markDirty();
        return idx_;
    }
    const std::vector<MeshVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return idx_; }
    void setTexture(std::optional<Texture> t) {
        if (t.has_value() == tex_.has_value() && (!t || t->samePicture(*tex_))) return;
        tex_ = std::move(t);
        markDirty();
    }
    const std::optional<Texture>& texture() const { return tex_; }
    // Bounds reported when no vertex exists yet (a mesh that draws nothing still
    // has a box, e.g. an empty pie).
    void setFrame(std::optional<Rect> r) { frame_ = r; }

protected:
    void draw(RenderContext& ctx, const Matrix& m, double a) override;
    std::optional<Rect> contentBounds() const override;

private:
    std::vector<MeshVertex> verts_;
    std::vector<int> idx_;
    std::optional<Texture> tex_;
    std::optional<Rect> frame_;
};

// A list of textures played at a frame rate on the node's clock.
class FrameClip : public Image {
public:
    explicit FrameClip(std::vector<Texture> frames, double fps = 12);
    ~FrameClip() override;

    size_t numFrames() const { return frames_.size(); }
    size_t currentFrame() const { return current_; }
    void setCurrentFrame(size_t f);
    double fps() const { return fps_; }
    void setFps(double f) { fps_ = f > 0 ? f : 1; }
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    void play();
    void pause();
    void stop();  // pause and rewind
    bool playing() const { return playing_; }
    // Runs when the clip reaches `frame` while playing.
    void setFrameAction(size_t frame, std::function<void()> fn) { actions_[frame] = std::move(fn); }
    // Runs each time the last frame has shown for its time ("complete").
    std::function<void()> onComplete;
    // Advances the clip by dt seconds (the clock calls this while playing).
    void advance(double dt);

    void onAddedToStage() override;
    void onRemovedFromStage() override;

private:
    void schedule();
    std::vector<Texture> frames_;
    double fps_;
    size_t current_ = 0;
    double frameTime_ = 0;
    bool loop_ = true;
    bool playing_ = false;
    Ticker ticker_;
    std::map<size_t, std::function<void()>> actions_;
};

}  // namespace pv
