/*
 * Places the run zones and the stumps box relative to the stage's edges.
 */
#include "game/pitch/PitchGeometry.hpp"

namespace pv::game::pitch {

Transform2D runZoneTransform(const RunZone& zone, double stageHeight) {
    Transform2D t;
    t.rotation = zone.rotation;
    // Measured before placing, for its size only. Zone three at height 480 gets y = 480 - 70 - 244
    // = 166.
    Rect turned = t.boundsInParent(runZoneRect(zone));
    t.x = kStageWidth - turned.width + zone.offset.x;
    t.y = stageHeight - turned.height + zone.offset.y;
    return t;
}

Transform2D stumpsBoxTransform(Vec2 bottomLeftOffset, double stageHeight) {
    Transform2D t;
    t.x = bottomLeftOffset.x;
    t.y = stageHeight - kStumpsBoxHeight + bottomLeftOffset.y;
    return t;
}

}  // namespace pv::game::pitch
