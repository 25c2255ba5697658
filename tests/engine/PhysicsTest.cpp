// Physics on Bullet: bodies, colliders, triggers, wheels and their callbacks, through the engine's frames.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "EngineTestSupport.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/WheelCollider.h"
#include "engine/Scene.h"

using engine::BoxCollider;
using engine::Rigidbody;
using engine::SceneObject;
using engine::WheelCollider;
using enginetest::EngineTest;

namespace {

class PhysicsTest : public EngineTest {
protected:
    PhysicsTest() { engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine)); }
};

TEST_F(PhysicsTest, ComponentsReadTheirFieldsFromFiles) {
    auto json = nlohmann::json::parse(R"({
        "name": "Car", "tag": "Player",
        "components": [
            {"type": "engine.Rigidbody", "fields": {"mass": 1200, "drag": 0.1, "angularDrag": 2, "useGravity": false, "isKinematic": true}},
            {"type": "engine.BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0], "isTrigger": true}}
        ],
        "children": [{"name": "Wheel", "components": [{"type": "engine.WheelCollider", "fields": {
            "radius": 0.4, "suspensionDistance": 0.3, "suspensionStiffness": 30, "damping": 3, "friction": 2,
            "rollInfluence": 0.2, "center": [0, 0.1, 0]}}]}]
    })");
    auto car = engine::ReadObjectTree(engine.GetAssets(), "Car.json", json, "/object");
    auto* body = car->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 1200.f);
    EXPECT_FLOAT_EQ(body->drag, 0.1f);
    EXPECT_EQ(body->angularDrag, 2.f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    auto* box = car->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, glm::vec3(2, 1, 4));
    EXPECT_EQ(box->center, glm::vec3(0, 0.5f, 0));
    EXPECT_TRUE(box->isTrigger);
    auto* wheel = car->FindChild("Wheel")->GetComponent<WheelCollider>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->radius, 0.4f);
    EXPECT_FLOAT_EQ(wheel->suspensionDistance, 0.3f);
    EXPECT_EQ(wheel->suspensionStiffness, 30.f);
    EXPECT_EQ(wheel->damping, 3.f);
    EXPECT_EQ(wheel->friction, 2.f);
    EXPECT_FLOAT_EQ(wheel->rollInfluence, 0.2f);
    EXPECT_EQ(wheel->center, glm::vec3(0, 0.1f, 0));
    EXPECT_EQ(engine::TypeRegistry::Instance().Find("engine.Collider")->Creatable(), false);
}

}  // namespace
