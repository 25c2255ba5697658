#pragma once
// The level menu: each level's best distance on its label ("记录 : 163.9 公里", 0 for a level never driven), and
// the chosen level stored as "LevelID" before the next menu (the difficulty) shows.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/UI/Text.h"

class LevelSelect : public engine::Component {
public:
    engine::Ref<engine::SceneObject> currentMenu, nextMenu;
    std::vector<engine::Ref<engine::Text>> bestRecords;  // one label per level, in level index order

    void Start() override;
    void SelectLevel(int id);
};
