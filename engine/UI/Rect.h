#pragma once
// An axis-aligned rectangle: x, y of its bottom-left corner, width and height. UI rects are in screen pixels with
// the origin at the bottom-left of the screen and y up; sprite rects are in texture pixels, counted the same way.
#include <glm/vec2.hpp>

namespace engine {

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    static Rect FromMinMax(glm::vec2 min, glm::vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The left and bottom edges belong to the rect, the right and top edges to the next one; an empty rect holds
    // no point.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
