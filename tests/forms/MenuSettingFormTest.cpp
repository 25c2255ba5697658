// The two plain forms open from their shipped templates by their table rows; the menu form keeps its opener
// only while it is open.
#include <gtest/gtest.h>

#include "FormTestSupport.h"
#include "forms/MenuForm.h"
#include "forms/SettingForm.h"

using formtest::FormWorld;
using VeloraGame::MenuForm;
using VeloraGame::SettingForm;
using VeloraGame::UIFormId;

TEST(MenuSettingFormTest, OpenFromTheirRowsAndTheMenuFormForgetsItsOpenerOnClose) {
    FormWorld world;
    int opener = 0;
    MenuForm* menu = world.Open<MenuForm>(static_cast<UIFormId>(200), &opener);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(static_cast<void*>(menu->m_ProcedureMenu), static_cast<void*>(&opener));
    menu->Close(true);
    EXPECT_EQ(menu->m_ProcedureMenu, nullptr);

    SettingForm* setting = world.Open<SettingForm>(static_cast<UIFormId>(201), nullptr);
    ASSERT_NE(setting, nullptr);
    EXPECT_TRUE(setting->Available());
}
