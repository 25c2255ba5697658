/*
 * Binds the names used in data to C++ members, one chained block per behaviour. Each block adds a
 * type to the shared registry under a string, then attaches fields, methods and routines as
 * pointers to members. The compiler checks the pointers but not the strings, so a renamed member
 * shows up at build time while a changed string does not. The registration has to run before
 * anything looks these names up.
 */
#include "game/CarTypes.h"

#include "engine/AudioSource.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/WheelCollider.h"
#include "engine/Render/Camera.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/TypeRegistry.h"
#include "engine/UI/Slider.h"
#include "game/CarWheels.h"
#include "game/FrontCrash.h"
#include "game/InputSystem.h"
#include "game/RacerController.h"
#include "game/SpawnPoint.h"
#include "game/TimedObjectDestroyer.h"
#include "game/TrafficCar.h"
#include "game/TrafficHealth.h"

void RegisterCarTypes() {
    auto& r = engine::TypeRegistry::Instance();
    // The strings repeat the member spellings exactly, underscores and capitals included. Renaming
    // a member here means either keeping the old string or changing the data that uses it.
    r.Add<RacerController>("RacerController")
        .Field("maxPower", &RacerController::maxPower)
        .Field("maxSteer", &RacerController::maxSteer)
        .Field("steerSpeed", &RacerController::steerSpeed)
        .Field("COM", &RacerController::COM)
        .Field("wheel_Colliders", &RacerController::wheel_Colliders)
        .Field("wheel_Transforms", &RacerController::wheel_Transforms)
        .Field("boostParticle1", &RacerController::boostParticle1)
        .Field("boostParticle2", &RacerController::boostParticle2)
        .Field("speedUpgrades", &RacerController::speedUpgrades)
        .Field("carBody", &RacerController::carBody)
        .Field("recoilValue", &RacerController::recoilValue)
        .Field("recoilSpeed", &RacerController::recoilSpeed)
        .Method("WheelAlign", &RacerController::WheelAlign)
        .Method("CameraFOV", &RacerController::CameraFOV);
    // wheelColliders and wheels are matched by index in CarWheels::Place, so data must list them
    // in the same order; entries beyond the shorter list are not placed. The racer reference and
    // the eased steering angle are left out because the component sets them at run time.
    r.Add<CarWheels>("CarWheels")
        .Field("wheelColliders", &CarWheels::wheelColliders)
        .Field("wheels", &CarWheels::wheels)
        .Field("steeringWheels", &CarWheels::steeringWheels)
        .Field("showSteer", &CarWheels::showSteer)
        .Field("visibleDistance", &CarWheels::visibleDistance);
    r.Add<SpawnPoint>("SpawnPoint").Field("cars", &SpawnPoint::cars);
    // BoostBar is registered with Routine, unlike the three methods before it, so it is started as
    // a routine and not called as a plain method.
    r.Add<InputSystem>("InputSystem")
        .Field("controllType", &InputSystem::controllType)
        .Field("autoSwitch", &InputSystem::autoSwitch)
        .Field("boostBar", &InputSystem::boostBar)
        .Field("nitroBurst", &InputSystem::nitroBurst)
        .Field("boostUpgrade", &InputSystem::boostUpgrade)
        .Method("Steer", &InputSystem::Steer)
        .Method("SteerUp", &InputSystem::SteerUp)
        .Method("Boost", &InputSystem::Boost)
        .Routine("BoostBar", &InputSystem::BoostBar);
    r.Add<TrafficCar>("TrafficCar").Field("moveSpeed", &TrafficCar::moveSpeed).Field("isActive", &TrafficCar::isActive);
    // ChangeHealth here and ChargeHealth on FrontCrash differ by one letter. They are separate
    // names on separate types, so a lookup by string must use the right one.
    r.Add<TrafficHealth>("TrafficHealth")
        .Field("totalHealth", &TrafficHealth::totalHealth)
        .Field("healthColor", &TrafficHealth::healthColor)
        .Field("damageParticle", &TrafficHealth::damageParticle)
        .Field("deadModel", &TrafficHealth::deadModel)
        .Field("awardedCoins", &TrafficHealth::awardedCoins)
        .Method("ChangeHealth", &TrafficHealth::ChangeHealth);
    // totalHealth is also registered on TrafficHealth; the two entries point at different members,
    // each under its own type.
    r.Add<FrontCrash>("FrontCrash")
        .Field("totalHealth", &FrontCrash::totalHealth)
        .Field("healthUpgrade", &FrontCrash::healthUpgrade)
        .Field("collisionDamage", &FrontCrash::collisionDamage)
        .Field("collisionVelocity", &FrontCrash::collisionVelocity)
        .Field("force", &FrontCrash::force)
        .Field("crashParticle", &FrontCrash::crashParticle)
        .Field("crashSound", &FrontCrash::crashSound)
        .Field("deadPrefab", &FrontCrash::deadPrefab)
        .Field("deadExplosion", &FrontCrash::deadExplosion)
        .Field("doShake", &FrontCrash::doShake)
        .Field("damage", &FrontCrash::damage)
        .Field("particleCount", &FrontCrash::particleCount)
        .Field("deadVelocity", &FrontCrash::deadVelocity)
        .Method("PlayerDead", &FrontCrash::PlayerDead)
        .Method("ChargeHealth", &FrontCrash::ChargeHealth);
    r.Add<TimedObjectDestroyer>("TimedObjectDestroyer").Field("lifeTime", &TimedObjectDestroyer::lifeTime);
}
