#pragma once

#include "bots/Zerk_PlayerDefaultBotControl.h"
#include "contracts/Zerk_BotNavPoint.h"
#include "gamemodes/Zerk_GMB_Deathmatch.h"
#include "match/Zerk_IngameMain.h"
#include "platform/nav/NavAgent.h"
#include "player/PlayerRig.h"
#include "support/Must.h"

namespace Zerk::Testing {

// A weapon manager whose weapon in hand has the ammunition state and handling class a test sets.
class StubWeapons : public Zerk_WeaponManagerBase {
public:
    int WeaponState(Zerk_PlayerBehaviour&) const override { return state; }
    int WeaponType(Zerk_PlayerBehaviour&) const override { return type; }
    int state = 0;
    int type = 0;
};

// One bot in a free-for-all match on a 60 x 60 floor, driven by the default bot control on the
// fixed clock: the control fills the input record, then movement and look run as on the master.
class BotRig : public PlayerRig {
protected:
    BotRig() {
        rt.activeScene().find("Floor")->getComponent<Physics::BoxCollider>()->setSize({60, 1, 60});
        SceneObject& match = rt.createObject("Match");
        match.setActive(false);
        main = &match.addComponent<Zerk_IngameMain>();
        main->currentGameModeBehaviour = &deathmatch;
    }

    Zerk_PlayerBehaviour& spawnBot(glm::vec3 at, float yaw = 0) {
        Zerk_PlayerBehaviour& b = spawnIn(at, yaw);
        b.isController = false;
        b.isBot = true;
        b.weaponManager = AssetRef<Zerk_WeaponManagerBase>(&weapons);
        driving->InitializeControls(b);
        driver->script = [this, &b](Zerk_PlayerInput&) {
            driving->WriteToPlayerInput(b);
        };
        bot = &b;
        return b;
    }
    // A player standing still (nobody drives it).
    Zerk_PlayerBehaviour& spawnIn(glm::vec3 at, float yaw = 0) {
        Zerk_PlayerBehaviour& p = spawn(at);
        p.object().transform().setRotation(euler(0, yaw, 0));
        p.main = Ref<Zerk_IngameMain>(main);
        p.myTeam = 0;
        return p;
    }
    void navPoint(glm::vec3 at) {
        SceneObject& o = rt.createObject("NavPoint");
        o.transform().setPosition(at);
        main->botNavPoints.emplace_back(o);
    }
    SceneObject& wall(glm::vec3 centre, glm::vec3 size) {
        SceneObject& o = rt.createObject("Wall");
        o.transform().setPosition(centre);
        o.addComponent<Physics::BoxCollider>().setSize(size);
        return o;
    }
    // Every player keeps its place, so that distances stay as set.
    void standStill() { movement.walkSpeed = movement.sprintSpeed = movement.crouchSpeed = 0; }
    Zerk_BotControlRuntimeData& mind() {
        return must(runtimeDataAs<Zerk_BotControlRuntimeData>(bot->botControlsRuntimeData.get()),
                    "the bot's control data");
    }
    NavAgent& agent() { return must(mind().nma.get(), "the bot's navigation agent"); }
    glm::vec3 position() const { return bot->object().transform().position(); }

    // Runs `s` seconds, calling `each` after every frame.
    void run(double s, const std::function<void()>& each) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) {
            rt.step(kFrame);
            each();
        }
    }

    Zerk_GMB_Deathmatch deathmatch;
    Zerk_PlayerDefaultBotControl control;
    // The control spawnBot gives the bot.
    const Zerk_PlayerDefaultBotControl* driving = &control;
    StubWeapons weapons;
    Zerk_IngameMain* main = nullptr;
    Zerk_PlayerBehaviour* bot = nullptr;
};

} // namespace Zerk::Testing
