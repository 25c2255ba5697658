#pragma once
// A bare Bullet world holding copies of what the engine's physics world simulates at one moment: its bodies
// (with their raycast vehicles), static colliders and triggers, with copies of their shapes (the engine's go when
// their entries do). It is stepped the way the engine steps its world — the vehicles updated before the step,
// their wheels cast with the engine's own box ray test — without any of the engine's work around it (components,
// Transforms, parking, events), so that its step time is the floor the engine's step is compared with. Each body
// is pushed every step against its damping, as the game pushes its cars along every frame, so the traffic keeps
// moving as it does in the race.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Physics/PhysicsRays.h"   // the engine's wheel rays, used by the copy too
#include "engine/Physics/PhysicsWorld.h"  // the engine world's Bullet entries, copied here

namespace bench {

struct BareBulletCopy {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;  // updated before each step, as the engine does
    struct Push {
        btRigidBody* body;
        btVector3 force;
    };
    std::vector<Push> pushes;
    float step = 0.02f;

    explicit BareBulletCopy(engine::PhysicsWorld& from, float fixedStep = 0.02f) : step(fixedStep) {
        world.setGravity(from.world.getGravity());
        world.setForceUpdateAllAabbs(false);
        for (auto& actor : from.active) {
            btCollisionObject* source = actor->collisionObject.get();
            if (!actor->inWorld || !source || !source->getBroadphaseHandle()) continue;
            const int group = source->getBroadphaseHandle()->m_collisionFilterGroup;
            const int mask = source->getBroadphaseHandle()->m_collisionFilterMask;
            if (btRigidBody* rigid = btRigidBody::upcast(source))
                CopyBody(*actor, *rigid, group, mask);
            else
                CopyStatic(*source, group, mask);
        }
    }
    ~BareBulletCopy() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    BareBulletCopy(const BareBulletCopy&) = delete;
    BareBulletCopy& operator=(const BareBulletCopy&) = delete;

    void Step() {
        for (const Push& p : pushes) p.body->applyCentralForce(p.force);
        for (auto& v : vehicles)
            if (v->getRigidBody()->isActive()) v->updateVehicle(step);
        world.stepSimulation(step, 0, step);
    }

private:
    // The engine builds boxes, compounds of boxes and empty shapes.
    btCollisionShape* CopyShape(const btCollisionShape* source) {
        std::unique_ptr<btCollisionShape> copy;
        if (auto* box = dynamic_cast<const btBoxShape*>(source)) {
            auto b = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin());
            b->setMargin(box->getMargin());
            copy = std::move(b);
        } else if (auto* compound = dynamic_cast<const btCompoundShape*>(source)) {
            auto c = std::make_unique<btCompoundShape>(true, compound->getNumChildShapes());
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                c->addChildShape(compound->getChildTransform(i), CopyShape(compound->getChildShape(i)));
            copy = std::move(c);
        } else {
            copy = std::make_unique<btEmptyShape>();
        }
        shapes.push_back(std::move(copy));
        return shapes.back().get();
    }

    void CopyBody(engine::PhysicsActor& actor, btRigidBody& rigid, int group, int mask) {
        const float mass = rigid.getInvMass() > 0 ? 1.f / rigid.getInvMass() : 0.f;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, CopyShape(rigid.getCollisionShape()), rigid.getLocalInertia());
        auto copy = std::make_unique<btRigidBody>(info);
        copy->setUserPointer(rigid.getUserPointer());
        copy->setWorldTransform(rigid.getWorldTransform());
        copy->setCollisionFlags(rigid.getCollisionFlags());
        copy->setFlags(rigid.getFlags());
        copy->setDamping(rigid.getLinearDamping(), rigid.getAngularDamping());
        copy->setFriction(rigid.getFriction());
        copy->setRestitution(rigid.getRestitution());
        copy->setLinearFactor(rigid.getLinearFactor());
        copy->setAngularFactor(rigid.getAngularFactor());
        copy->setCcdMotionThreshold(rigid.getCcdMotionThreshold());
        copy->setCcdSweptSphereRadius(rigid.getCcdSweptSphereRadius());
        copy->setSleepingThresholds(rigid.getLinearSleepingThreshold(), rigid.getAngularSleepingThreshold());
        world.addRigidBody(copy.get(), group, mask);
        copy->setGravity(rigid.getGravity());
        copy->setLinearVelocity(rigid.getLinearVelocity());
        copy->setAngularVelocity(rigid.getAngularVelocity());
        copy->forceActivationState(rigid.getActivationState());
        if (mass > 0) {
            // The force that keeps the horizontal velocity against the damping over one step.
            btVector3 v = rigid.getLinearVelocity();
            v.setY(0);
            const float kept = std::pow(1.f - rigid.getLinearDamping(), step);
            pushes.push_back({copy.get(), v * (mass * (1.f - kept) / step)});
        }
        if (actor.vehicle) {
            btRaycastVehicle::btVehicleTuning tuning;
            auto raycaster = std::make_unique<engine::WheelRaycaster>(broadphase, copy.get());
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, copy.get(), raycaster.get());
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int i = 0; i < actor.vehicle->getNumWheels(); ++i) {
                const btWheelInfo& w = actor.vehicle->getWheelInfo(i);
                vehicle->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS,
                                  w.m_suspensionRestLength1, w.m_wheelsRadius, tuning, w.m_bIsFrontWheel);
                vehicle->getWheelInfo(i) = w;  // tuning, steering, engine force and brake as they are now
            }
            raycasters.push_back(std::move(raycaster));
            vehicles.push_back(std::move(vehicle));
        }
        objects.push_back(std::move(copy));
    }

    void CopyStatic(btCollisionObject& source, int group, int mask) {
        std::unique_ptr<btCollisionObject> copy;
        if (btGhostObject::upcast(&source))
            copy = std::make_unique<btGhostObject>();
        else
            copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(CopyShape(source.getCollisionShape()));
        copy->setUserPointer(source.getUserPointer());
        copy->setWorldTransform(source.getWorldTransform());
        copy->setCollisionFlags(source.getCollisionFlags());
        copy->setFriction(source.getFriction());
        copy->setRestitution(source.getRestitution());
        world.addCollisionObject(copy.get(), group, mask);
        copy->setActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(copy));
    }
};

}  // namespace bench
