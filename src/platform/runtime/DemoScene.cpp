/*
 * Fills the stage with a coloured field, a rotating square and a tap target that changes colour;
 * the asset store is not used.
 */
#include "platform/runtime/DemoScene.hpp"

#include "platform/display/AssetStore.hpp"
#include "platform/display/EventType.hpp"
#include "platform/display/Image.hpp"
#include "platform/runtime/Application.hpp"

namespace pv {

void buildDemoScene(Application& app, AssetStore*) {
    Stage& stage = app.stage();
    stage.setStageSize(800, 480);
    stage.setBackgroundColor(0x0B1E3A);

    auto* field = stage.make<Quad>(800, 200, 0x2E7D32);
    field->name = "field";
    field->setY(280);

    auto* sun = stage.make<Quad>(80, 80, 0xFFC107);
    sun->name = "spinner";
    // The pivot is the middle of the 80x80 quad, so the position places its centre: it spans 360
    // to 440 across and turns in place.
    sun->setPivot(40, 40);
    sun->setPosition(400, 140);
    sun->tween(2.0).to(TweenProp::Rotation, 360).repeat(-1);

    auto* button = stage.make<Quad>(160, 60, 0x1565C0);
    button->name = "button";
    button->setPosition(320, 380);
    button->addEventListener(EventType::TOUCH, [button](Event& e) {
        if (e.touch && e.touch->phase == TouchPhase::Ended)
            button->setColor(button->color() == 0x1565C0 ? 0xC62828 : 0x1565C0);
    });
}

}  // namespace pv
