#include "contracts/Zerk_WeaponBase.h"
#include "platform/content/LoadContent.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Template.h"
#include "platform/render/UiDrawer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "shell/ContentTypes.h"
#include "support/TempDir.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Zerk::Testing {
namespace {

// The game's own content/ folder, read with every type the game registers.
struct RepositoryLoad {
    RepositoryLoad() {
        registerAllContentTypes(registry);
        log.setConsole(false);
        load = loadContent(sourceDir() / "content", registry, log);
    }
    std::string firstError() const { return load.errors.empty() ? "" : load.errors[0].text(); }

    TypeRegistry registry;
    Log log;
    ContentLoad load;
};

// The game's content must load whole and build its first scene: a type added to content without
// its registration fails here first.
TEST(RepositoryContent, LoadsWholeAndBuildsTheFirstScene) {
    const RepositoryLoad repository;
    const ContentLoad& load = repository.load;
    ASSERT_TRUE(load) << repository.firstError();
    ASSERT_FALSE(load.content->buildList().empty());
    EXPECT_EQ(load.content->buildList()[0], "StartScreen");

    Runtime runtime;
    runtime.log().setConsole(false);
    load.content->installInto(runtime);
    Scene& start = runtime.scenes().loadScene(0);
    EXPECT_EQ(start.name(), "StartScreen");
    runtime.step(1.0 / 60.0);
    runtime.scenes().loadScene("MainMenu");
    runtime.step(1.0 / 60.0);
    runtime.shutdown();
}

// Room a name keeps from either side of its cell, in canvas units.
constexpr float kMargin = 4;

// Every weapon of the game's content has its name on one line of the HUD's weapon list cell, in
// the font the window draws with (a name that wraps spills out of the cell), and the list has room
// for a cell per loadout slot (cells past its end run off the screen).
TEST(RepositoryContent, EveryWeaponNameFitsItsCellAndEverySlotFitsTheWeaponList) {
    const RepositoryLoad repository;
    const ContentLoad& load = repository.load;
    ASSERT_TRUE(load) << repository.firstError();
    Runtime runtime;
    runtime.log().setConsole(false);
    load.content->installInto(runtime);

    const Template* icon = load.content->findTemplate("WeaponIcon");
    ASSERT_NE(icon, nullptr);
    SceneObject& cell = runtime.instantiate(*icon);
    Text* label = cell.getComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    const float width = label->object().getComponent<RectTransform>()->size().x - 2 * kMargin;
    const std::vector<const Zerk_WeaponBase*> weapons = load.content->assetsOf<Zerk_WeaponBase>();
    ASSERT_GE(weapons.size(), 5u);
    const UiTextMeasure measure;
    label->setText("Assault Rifle Assault Rifle");
    ASSERT_GT(measure.lineCount(*label, width), 1) << "the measure breaks a text too long for it";
    int slots = 0;
    for (const Zerk_WeaponBase* weapon : weapons) {
        label->setText(weapon->weaponName);
        EXPECT_EQ(measure.lineCount(*label, width), 1)
            << '"' << weapon->weaponName << "\" at " << label->fontSize << " in " << width;
        for (int slot : weapon->canFitIntoSlots)
            slots = std::max(slots, slot + 1);
    }

    const Template* hud = load.content->findTemplate("PlayerHud");
    ASSERT_NE(hud, nullptr);
    const LayoutGroup* list = nullptr;
    for (const LayoutGroup* group :
         runtime.instantiate(*hud).getComponentsInChildren<LayoutGroup>())
        list = group->object().name() == "hud_weapons" ? group : list;
    ASSERT_NE(list, nullptr);
    const float cellWidth = cell.getComponent<RectTransform>()->size().x;
    const float spacing = list->spacing;
    EXPECT_GE(list->object().getComponent<RectTransform>()->size().x,
              static_cast<float>(slots) * cellWidth + static_cast<float>(slots - 1) * spacing)
        << slots << " slots of " << cellWidth;
    runtime.shutdown();
}

} // namespace
} // namespace Zerk::Testing
