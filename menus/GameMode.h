#pragma once
// The difficulty menu: shows the realistic-control option as saved, saves it at the end of the frame the toggle
// changes in, and on a difficulty stores it, shows the loading panel and loads the chosen level ("LevelID", the
// first level when the stored index is outside levelNames) asynchronously in place of the garage. A second press
// while the level loads starts nothing; a load that fails hides the panel again so another can be tried.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/UI/Toggle.h"

class GameMode : public engine::Component {
public:
    engine::Ref<engine::SceneObject> loading;  // shown while the level loads
    std::vector<std::string> levelNames;        // scene names, by level index
    engine::Ref<engine::Toggle> realisticControl;

    void Start() override;
    void SelectDifficulty(int level);
    void SetRealisticControl();
    engine::Routine save_Control();

    bool Loading() const { return m_loading; }

private:
    bool m_loading = false;
};
