/*
 * Fills the engine's type registry with the race behaviours, each under a string name, along with
 * the fields, methods and routines that can be reached by name. Every member entry pairs a string
 * with a member pointer, so the compiler checks the member but not the spelling of the string.
 * Code relies on some of these strings: ScoreManager starts "Finished" by name and StartingHelp
 * starts "disableHelp" the same way. State with no entry, such as ScoreManager::raceEnding, is
 * reached from C++ only.
 */
#include "game/RaceTypes.h"

#include "engine/TypeRegistry.h"
#include "game/CameraFollow.h"
#include "game/CameraShake.h"
#include "game/CoinCounter.h"
#include "game/EngineSound.h"
#include "game/NearMiss.h"
#include "game/ControlMode.h"
#include "game/InputSystem.h"
#include "game/RacerController.h"
#include "game/HealthTrigger.h"
#include "game/N2Trigger.h"
#include "game/NextTrigger.h"
#include "game/RoadManager.h"
#include "game/ScoreManager.h"
#include "game/SpeedEffects.h"
#include "game/Speedometer.h"
#include "game/StartingHelp.h"

void RegisterRaceTypes() {
    // A static local runs the lambda on the first call only, so calling the function again adds
    // nothing twice. The language makes other threads wait until it is done, and if an Add throws,
    // the next call starts again from the top.
    static const bool done = [] {
        auto& r = engine::TypeRegistry::Instance();
        r.Add<RoadManager>("RoadManager").Field("roadIndex", &RoadManager::roadIndex);
        r.Add<NextTrigger>("NextTrigger")
            .Field("roadPrefabs", &NextTrigger::roadPrefabs)
            .Field("root", &NextTrigger::root)
            .Field("manager", &NextTrigger::manager)
            .Field("startDelay", &NextTrigger::startDelay);
        r.Add<N2Trigger>("N2Trigger");
        r.Add<HealthTrigger>("HealthTrigger");
        // Some of these fields do not keep a value given before the race: StartRace zeroes flag,
        // flag2 and GameOver, reads difficulty from the saved progress and looks player up by tag.
        // With the defaults the clock of difficulty 3 runs 30 ticks of 1 second of game time,
        // about 15 real seconds at double speed, and AddTime(true) adds 10 / 2 = 5 ticks.
        r.Add<ScoreManager>("ScoreManager")
            .Field("playerHealthSlider", &ScoreManager::playerHealthSlider)
            .Field("distanceText", &ScoreManager::distanceText)
            .Field("timeDownTXT", &ScoreManager::timeDownTXT)
            .Field("totalCoins", &ScoreManager::totalCoins)
            .Field("timeSeccond", &ScoreManager::timeSeccond)
            .Field("awardedTime", &ScoreManager::awardedTime)
            .Field("timeDownInterval", &ScoreManager::timeDownInterval)
            .Field("player", &ScoreManager::player)
            .Field("lostMenu", &ScoreManager::lostMenu)
            .Field("currentRecord", &ScoreManager::currentRecord)
            .Field("bestRecord", &ScoreManager::bestRecord)
            .Field("current", &ScoreManager::current)
            .Field("timeLimitPanel", &ScoreManager::timeLimitPanel)
            .Field("healthPanel", &ScoreManager::healthPanel)
            .Field("flag", &ScoreManager::flag)
            .Field("flag2", &ScoreManager::flag2)
            .Field("GameOver", &ScoreManager::GameOver)
            .Field("difficulty", &ScoreManager::difficulty)
            .Field("levelCount", &ScoreManager::levelCount)
            .Field("coinCounter", &ScoreManager::coinCounter)
            .Method("ManageRecords", &ScoreManager::ManageRecords)
            .Method("AddTime", &ScoreManager::AddTime)
            .Routine("Finished", &ScoreManager::Finished);
        r.Add<CoinCounter>("CoinCounter")
            .Field("coinsText", &CoinCounter::coinsText)
            .Field("gainText", &CoinCounter::gainText)
            .Field("gainSeconds", &CoinCounter::gainSeconds)
            .Field("gainRise", &CoinCounter::gainRise)
            .Method("Paid", &CoinCounter::Paid);
        r.Add<ControlMode>("ControlMode")
            .Field("inputSystem", &ControlMode::inputSystem)
            .Field("mobileControls", &ControlMode::mobileControls)
            .Field("helpText", &ControlMode::helpText)
            .Field("keyboardHelp", &ControlMode::keyboardHelp)
            .Field("mobileHelp", &ControlMode::mobileHelp)
            .Field("keyboardKeys", &ControlMode::keyboardKeys);
        // With the default factor of 7.2, a car moving at 10 units per second shows 72.
        r.Add<Speedometer>("Speedometer")
            .Field("speedText", &Speedometer::speedText)
            .Field("unitsToKmh", &Speedometer::unitsToKmh);
        // The fades are rates, not durations: at the defaults the lines reach 0.8 in 0.8 / 6,
        // about 0.13 real seconds, and vanish in 0.8 / 3, about 0.27.
        r.Add<SpeedEffects>("SpeedEffects")
            .Field("speedLines", &SpeedEffects::speedLines)
            .Field("fadeIn", &SpeedEffects::fadeIn)
            .Field("fadeOut", &SpeedEffects::fadeOut);
        r.Add<EngineSound>("EngineSound")
            .Field("layers", &EngineSound::layers)
            .Field("topSpeed", &EngineSound::topSpeed)
            .Field("volume", &EngineSound::volume)
            .Field("idleShare", &EngineSound::idleShare)
            .Field("response", &EngineSound::response);
        r.Add<NearMiss>("NearMiss")
            .Field("tyreClip", &NearMiss::tyreClip)
            .Field("hornClip", &NearMiss::hornClip)
            .Field("tyreVolume", &NearMiss::tyreVolume)
            .Field("hornVolume", &NearMiss::hornVolume)
            .Field("nearGap", &NearMiss::nearGap)
            .Field("minSpeed", &NearMiss::minSpeed)
            .Field("reach", &NearMiss::reach)
            .Field("cooldown", &NearMiss::cooldown)
            .Field("count", &NearMiss::count);
        // The string must stay equal to the one StartingHelp::Start passes to StartRoutine.
        r.Add<StartingHelp>("StartingHelp").Routine("disableHelp", &StartingHelp::disableHelp);
        r.Add<CameraFollow>("CameraFollow")
            .Field("target", &CameraFollow::target)
            .Field("zOffset", &CameraFollow::zOffset)
            .Field("isFinished", &CameraFollow::isFinished)
            .Field("started", &CameraFollow::started);
        // The strings repeat the members' own spelling, "totationTemp" included, as "timeSeccond"
        // does above. Renaming a member leaves its string as it was, and changing the string
        // breaks whoever looks it up by the old one.
        r.Add<CameraShake>("CameraShake")
            .Field("ShakeY", &CameraShake::ShakeY)
            .Field("ShakeYSpeed", &CameraShake::ShakeYSpeed)
            .Field("rotateZ", &CameraShake::rotateZ)
            .Field("totationTemp", &CameraShake::totationTemp)
            .Field("velocity", &CameraShake::velocity)
            .Field("parent", &CameraShake::parent)
            .Method("setShakeY", &CameraShake::setShakeY)
            .Method("setShakeR", &CameraShake::setShakeR);
        return true;
    }();
    (void)done;
}
